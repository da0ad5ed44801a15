#pragma once

#include "engine/assets/Assets.h"
#include "engine/reflect/AssetRef.h"
#include "engine/render/CameraView.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <vector>

namespace Engine
{

/// What a camera does with its target before drawing.
enum class CameraClearFlags
{
    SolidColor, ///< fills the target with the background colour
    DepthOnly,  ///< draws over what is there (a 2D picture has no depth to clear)
    Nothing,
};

/// An orthographic camera on a scene object, looking along +z from the object's position (the object's rotation
/// is not applied). Every live camera draws each frame, in order of `depth`: cameras with a target texture
/// first, into their targets, then the others onto the screen. The main camera is the first live camera
/// whose object has the tag "MainCamera". Screen points are pixels of the camera's target (the screen, or
/// its target texture) from the lower-left corner; z of a screen point is the distance in front of the camera.
class Camera : public Component
{
public:
    /// Half the height of the visible area, in world units.
    float orthographicSize = 5;
    Color backgroundColor{49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    /// Drawing order among cameras with the same kind of target: lower first.
    float depth = 0;
    /// Layers (bits of GameObject::layer) whose renderers this camera draws.
    std::uint32_t cullingMask = 0xffffffffu;
    /// Distances in front of the camera between which renderers are drawn.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    /// Where it draws; none: the screen.
    AssetRef<RenderTexture> targetTexture;

    static void Bind(TypeBuilder<Camera>& t);

    /// Whether it projects orthographically. Every camera of this engine does; code that needs an
    /// orthographic view (screen rectangles in world units) asks, so that it refuses any other projection.
    bool IsOrthographic() const { return true; }

    /// The main camera of the current world (World::Current()), or null.
    static Camera* main();
    /// The main camera of a world: the first live camera, in the order they became live, tagged "MainCamera".
    static Camera* Main(const World& world);
    /// Every live camera of a world, in the order they became live.
    static std::vector<Camera*> AllCameras(const World& world);

    /// Size in pixels of what it draws into: its target texture, or the screen of its world's render
    /// subsystem (the default resolution, 1280 x 720, without one).
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    /// The camera as the renderer takes it: placement from the transform, size of its target.
    CameraView View() const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const { return View().ScreenToWorldPoint(screen); }
    Vector3 WorldToScreenPoint(Vector3 world) const { return View().WorldToScreenPoint(world); }
    /// Viewport points run from (0, 0) at the lower-left corner to (1, 1) at the upper-right one.
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Ray ScreenPointToRay(Vector2 screen) const { return View().ScreenPointToRay(screen); }
    Ray ScreenPointToRay(Vector3 screen) const { return ScreenPointToRay(Vector2{screen.x, screen.y}); }
    /// The visible part of the x-y plane.
    Rect WorldRect() const { return View().WorldRect(); }

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
