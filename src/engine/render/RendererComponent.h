#pragma once

#include "engine/reflect/Registry.h"
#include "engine/render/Affine2.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{

class Camera;
class Renderer;
class Transform;

/// Components that want to know when a renderer on their object comes into or goes out of view implement
/// this. The render subsystem calls every such component of the renderer's object, enabled or not, after the
/// frame's drawing: OnBecameVisibleTo/OnBecameInvisibleTo for each camera that starts or stops seeing the
/// renderer, then OnBecameVisible when the first camera starts seeing it and OnBecameInvisible when the last
/// one stops. A renderer that is disabled, deactivated or left without anything to draw stops being seen.
/// Destroying objects inside a notification is safe (Destroy is deferred).
class VisibilityListener
{
public:
    virtual ~VisibilityListener() = default;
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnBecameVisibleTo(Camera&) {}
    virtual void OnBecameInvisibleTo(Camera&) {}
};

/// The base of everything a camera draws: sprites, sprite masks, shapes and text meshes. A live renderer is
/// drawn every frame by every live camera whose culling mask holds its object's layer and that sees its
/// bounds, back to front by sorting layer, order in the layer, then farther world z first.
class RendererComponent : public Component
{
public:
    /// A layer of SortingLayers; unknown names are drawn as "Default".
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    /// How it is blended; null (a missing material) draws as the default material.
    std::shared_ptr<const Material> sharedMaterial = Material::Default();
    /// How it reacts to sprite masks (sprite masks themselves ignore it).
    MaskInteraction maskInteraction = MaskInteraction::None;

    static void Bind(TypeBuilder<RendererComponent>& t);

    /// World-space bounding rectangle of what it draws (at its position, empty, when it has nothing to draw).
    Rect bounds() const;
    /// The same in the object's own units, before its transform.
    virtual Rect localBounds() const = 0;
    /// Whether a camera saw it in the last frame drawn.
    bool isVisible() const;
    bool IsVisibleTo(const Camera& camera) const;

    /// The object's local-to-world placement seen along z: position, rotation and scale of the whole chain.
    static Affine2 WorldPlacement(const Transform& transform);

    // Drawing, called by the render subsystem.
    /// Whether there is anything to draw (a sprite, a text, a shape).
    virtual bool HasContent() const = 0;
    /// Adds what it draws to the list; `placement` is WorldPlacement of its transform, `depth` its world z.
    virtual void Draw(DrawList& list, Renderer& renderer, const Affine2& placement, float depth) = 0;

    void OnEnable() final;
    void OnDisable() final;

    /// Live renderers of every world, in the order they were created (ties of the drawing order go by it).
    static const std::vector<Ref<RendererComponent>>& LiveRenderers();

protected:
    RendererComponent();
    /// The style every drawing of this renderer starts from: sorting, material and mask interaction.
    SpriteStyle BaseStyle(float depth) const;

private:
    friend class RenderSubsystem;
    struct Seen
    {
        Ref<Camera> camera;
        bool before = false; ///< saw it in the last frame drawn
        bool now = false;    ///< sees it in the frame being drawn
    };
    /// Renderers that stopped being live while seen, for the next frame drawn to report.
    static std::vector<Ref<RendererComponent>>& StoppedWhileVisible();

    std::vector<Seen> _visibleTo;
    std::uint64_t _sequence;
    /// Live, so listed by LiveRenderers.
    bool _listedLive = false;
    /// Still has an entry in the live list (which may be waiting to be dropped).
    bool _inLiveList = false;
};

} // namespace Engine
