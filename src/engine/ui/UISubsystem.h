#pragma once

#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/reflect/Ref.h"
#include "engine/render/Affine2.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UICanvas.h"
#include "engine/world/Subsystem.h"

#include <vector>

namespace Engine
{

class GameObject;
class Graphic;
class Renderer;
class Texture;
class UICanvas;
class World;

/// A graphic under a screen point. Pointers are good for the current call only.
struct UIRaycastHit
{
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
    UICanvas* canvas = nullptr;
};

/// The interface of a world: lays out its canvases, hands the pointer to widgets before the scene sees it,
/// and draws the screen canvases over the scene (world canvases are drawn by the cameras).
///
/// Add it after the media subsystems (InstallUISubsystem): at the start of every frame, after input is read,
/// it lays out every
/// canvas and sends the pointer events of the frame: each touch, and on desktop platforms the mouse, is a
/// pointer that enters and leaves widgets, presses, releases, clicks and drags them (see PointerEvents.h). A
/// press that begins over a raycast target belongs to the interface until it ends: IsTouchConsumed tells
/// the scene's touch handling to leave it alone, and SceneTouches gives the touches the scene may take. So
/// a touch on a button never also touches what lies below it.
///
/// When drawing, after the cameras have drawn the scene, it lays the canvases out again and draws the screen
/// canvases onto the screen of the world's render subsystem.
///
/// Main thread only.
class UISubsystem final : public Subsystem
{
public:
    /// Pixels a pointer moves from where it was pressed before a drag begins.
    static constexpr float DragThreshold = 10;

    /// The interface of `world`, which owns it (InstallUISubsystem adds it).
    explicit UISubsystem(World& world) : _world(&world) {}

    /// The interface subsystem of a world, or null.
    static UISubsystem* Of(const World& world);
    /// The one of the current world (World::Current()), or null.
    static UISubsystem* Current();

    /// The size canvases lay out for: the screen of the world's render subsystem, unless set here.
    PixelSize screenSize() const;
    /// Lays out for this size from now on, whatever the screen is; zero follows the screen again.
    void SetScreenSize(PixelSize size) { _screenSize = size; }
    /// The size canvases of a world lay out for: its interface subsystem's, else its screen's, else
    /// RenderSubsystem::DefaultResolution.
    static PixelSize ScreenSizeOf(const World& world);

    /// Every live raycast target under a screen point (pixels from the lower-left corner), top first, as of
    /// the last layout.
    std::vector<UIRaycastHit> RaycastAll(Vector2 screen) const;
    /// Whether any raycast target is under the screen point.
    bool IsPointerOverUI(Vector2 screen) const;
    /// Whether any raycast target is under the mouse, which touch devices move with the first touch.
    bool IsPointerOverUI() const;
    /// Whether the touch with this finger id began over a raycast target this press; it then belongs to the
    /// interface until it ends (the frame it ends included).
    bool IsTouchConsumed(int fingerId) const;
    /// Whether the current press of the primary mouse button began over a raycast target (in the frames it
    /// is held and the frame it is released).
    bool IsMousePressConsumed() const { return _mousePressConsumed; }
    /// Input's touches that no widget took.
    std::vector<Touch> SceneTouches() const;

    /// Lays out every canvas of the world now (it happens at the start of every frame and before drawing).
    void UpdateLayout(World& world);
    /// Draws the world's screen canvases over what `renderer` drew into `target` (the screen for null),
    /// laid out anew.
    void DrawScreenCanvases(World& world, Renderer& renderer, const Texture* target = nullptr);

    void OnFrameStart(World& world) override;
    void OnDraw(World& world) override;

private:
    struct Pointer
    {
        PointerEvent event;
        /// The object under it and the ancestors that had the enter event, leaf first.
        std::vector<Ref<GameObject>> hovered;
        bool pressed = false;
        bool consumed = false;
        bool eligibleForClick = false;
        bool seen = false;
    };
    struct CanvasLayout
    {
        Ref<UICanvas> canvas;
        std::vector<PlacedGraphic> graphics; ///< drawing order
    };

    GameObject* TopHit(Vector2 screen) const;
    Pointer& PointerFor(int id);
    void ProcessPointers();
    void Press(Pointer& p, Vector2 position);
    void Move(Pointer& p, Vector2 position);
    void Release(Pointer& p, Vector2 position, bool cancelled);
    void Drag(Pointer& p);
    void Hover(Pointer& p, GameObject* target);

    const World* _world;
    PixelSize _screenSize;
    std::vector<CanvasLayout> _canvases;
    DrawList _list;
    std::vector<Pointer> _pointers;
    bool _mousePressConsumed = false;
};

/// Adds the interface subsystem to a world, after its media subsystems (InstallMediaSubsystems); a world that
/// has one keeps it.
UISubsystem& InstallUISubsystem(World& world);

} // namespace Engine
