/*
 * Keeps one process-wide list of live cameras, which OnEnable appends to and OnDisable erases
 * from, and answers look-ups by filtering that list by world. Target size comes from the texture
 * if there is one, else from the world's render subsystem, else from the default resolution. View
 * gathers settings and size into one value, and the point conversions work on that value rather
 * than on the camera's fields.
 */
#include "engine/render/Camera.h"

#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSubsystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"

#include <algorithm>

namespace Engine
{

ENGINE_REGISTER_TYPE(Camera);

namespace
{
/// Live cameras of every world, in the order they became live.
std::vector<Ref<Camera>>& LiveCameras()
{
    // Built on the first call, so it exists whenever the first camera is enabled.
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}
} // namespace

void Camera::Bind(TypeBuilder<Camera>& t)
{
    RegisterRenderAssetKinds();
    Registry::Enum<CameraClearFlags>("CameraClearFlags", {{"SolidColor", CameraClearFlags::SolidColor},
                                                          {"DepthOnly", CameraClearFlags::DepthOnly},
                                                          {"Nothing", CameraClearFlags::Nothing}});
    t.Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("targetTexture", &Camera::targetTexture);
}

Camera* Camera::main()
{
    World* world = World::Current();
    return world ? Main(*world) : nullptr;
}

Camera* Camera::Main(const World& world)
{
    // The earliest enabled match wins. Disabling and re-enabling a camera moves it to the end, so
    // another tagged camera can then become the main one. References that yield null are skipped.
    for (const Ref<Camera>& ref : LiveCameras())
        if (Camera* c = ref.Get(); c && &c->world() == &world && c->gameObject().CompareTag("MainCamera"))
            return c;
    return nullptr;
}

std::vector<Camera*> Camera::AllCameras(const World& world)
{
    std::vector<Camera*> cameras;
    for (const Ref<Camera>& ref : LiveCameras())
        if (Camera* c = ref.Get(); c && &c->world() == &world)
            cameras.push_back(c);
    return cameras;
}

void Camera::OnEnable()
{
    LiveCameras().emplace_back(this);
}

void Camera::OnDisable()
{
    auto& cameras = LiveCameras();
    // Keeps the remaining cameras in order, which Main relies on for its choice.
    cameras.erase(std::remove(cameras.begin(), cameras.end(), Ref<Camera>(this)), cameras.end());
}

int Camera::pixelWidth() const
{
    if (targetTexture)
        return targetTexture->Width();
    auto* render = world().GetSubsystem<RenderSubsystem>();
    return render ? render->screenSize().width : RenderSubsystem::DefaultResolution.width;
}

int Camera::pixelHeight() const
{
    if (targetTexture)
        return targetTexture->Height();
    auto* render = world().GetSubsystem<RenderSubsystem>();
    return render ? render->screenSize().height : RenderSubsystem::DefaultResolution.height;
}

float Camera::aspect() const
{
    int h = pixelHeight();
    // A target of no height gives 1 instead of a division by zero; 1280 x 720 gives about 1.78.
    return h > 0 ? float(pixelWidth()) / float(h) : 1.0f;
}

CameraView Camera::View() const
{
    CameraView view;
    view.position = transform().position();
    view.orthographicSize = orthographicSize;
    view.backgroundColor = backgroundColor;
    // DepthOnly and Nothing both end up as false here.
    view.clear = clearFlags == CameraClearFlags::SolidColor;
    view.nearClipPlane = nearClipPlane;
    view.farClipPlane = farClipPlane;
    // At least one pixel each way, because WorldToViewportPoint divides by these sizes.
    view.pixelWidth = std::max(pixelWidth(), 1);
    view.pixelHeight = std::max(pixelHeight(), 1);
    return view;
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const
{
    CameraView view = View();
    // In a 1280 x 720 target, (0.5, 0.5) becomes pixel (640, 360); z is a distance and is not
    // scaled.
    return view.ScreenToWorldPoint({viewport.x * view.pixelWidth, viewport.y * view.pixelHeight, viewport.z});
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const
{
    CameraView view = View();
    Vector3 screen = view.WorldToScreenPoint(world);
    return {screen.x / view.pixelWidth, screen.y / view.pixelHeight, screen.z};
}

} // namespace Engine
