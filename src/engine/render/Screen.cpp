/*
 * Answers questions about the screen by forwarding them to the current world's render subsystem,
 * looked up anew on each call so that a change of world takes effect at once. Without one, sizes
 * fall back to the default resolution, full screen reads as false, and setting the resolution or
 * capturing logs a warning. The sleep setting needs no world: it is kept here and handed straight
 * to the window code.
 */
#include "engine/render/Screen.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSubsystem.h"
#include "engine/render/Window.h"
#include "engine/world/World.h"

namespace Engine
{

namespace
{
RenderSubsystem* Current()
{
    World* world = World::Current();
    return world ? world->GetSubsystem<RenderSubsystem>() : nullptr;
}

// The last value asked for through SetSleepAllowed; it is not read back from the system.
bool sleepIsAllowed = true;
} // namespace

int Screen::width()
{
    RenderSubsystem* render = Current();
    return render ? render->screenSize().width : RenderSubsystem::DefaultResolution.width;
}

int Screen::height()
{
    RenderSubsystem* render = Current();
    return render ? render->screenSize().height : RenderSubsystem::DefaultResolution.height;
}

bool Screen::fullScreen()
{
    RenderSubsystem* render = Current();
    return render && render->isFullScreen();
}

void Screen::SetResolution(int width, int height, bool fullScreen)
{
    if (RenderSubsystem* render = Current())
        render->SetResolution(width, height, fullScreen);
    else
        Log::Warning("Cannot set the resolution to {} x {}: nothing is drawn", width, height);
}

PixelSize Screen::displaySize()
{
    RenderSubsystem* render = Current();
    return render ? render->displaySize() : RenderSubsystem::DefaultResolution;
}

void Screen::SetSleepAllowed(bool allowed)
{
    sleepIsAllowed = allowed;
    Window::SetScreenSleep(allowed);
}

bool Screen::sleepAllowed()
{
    return sleepIsAllowed;
}

std::optional<Picture> Screen::Capture()
{
    if (RenderSubsystem* render = Current())
        return render->CaptureScreen();
    Log::Warning("Cannot capture the screen: nothing is drawn");
    return std::nullopt;
}

} // namespace Engine
