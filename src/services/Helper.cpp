/*
 * Turns the engine's input, interface, scene and text services into one-call static helpers that
 * keep nothing between calls. A pointer query first asks whether the interface has the pointer,
 * then reads either the mouse or, on a phone, the touch list through ReadTouches. Both copying
 * overloads make the object in the parent's own world and share PlaceUnder for attaching it.
 */
#include "services/Helper.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"
#include "engine/ui/UISubsystem.h"
#include "services/LocalizationManager.h"

namespace Oskelle
{

int Helper::GetTouchPosInScreen(std::vector<Engine::Vector3>& touchPositions)
{
    touchPositions.clear();
    // The list is already empty here, so a caller that reuses its vector does not see positions of
    // an earlier frame.
    if (IsPointerOverUIObject())
        return None;
    if (!Engine::Input::IsMobilePlatform())
    {
        Engine::Vector3 mouse = Engine::Input::MousePosition();
        // The first true test decides, so a frame that reports the button as both down and held
        // counts as Began.
        int code = Engine::Input::GetMouseButtonDown(0)   ? Began
                   : Engine::Input::GetMouseButton(0)     ? Held
                   : Engine::Input::GetMouseButtonUp(0)   ? Released
                                                          : None;
        if (code != None)
            touchPositions.push_back(mouse);
        return code;
    }
    return ReadTouches(Engine::Input::Touches(), touchPositions);
}

int Helper::ReadTouches(const std::vector<Engine::Touch>& touches, std::vector<Engine::Vector3>& touchPositions)
{
    touchPositions.clear();
    int code = None;
    for (const Engine::Touch& touch : touches)
    {
        int phase = touch.phase == Engine::TouchPhase::Ended   ? Released
                    : touch.phase == Engine::TouchPhase::Moved ? Held
                    : touch.phase == Engine::TouchPhase::Began ? Began
                                                               : None;
        if (phase == None)
            continue;
        touchPositions.push_back(Engine::Vector3{touch.position.x, touch.position.y, 0});
        // Each accepted touch overwrites the code: one that began followed by one that ended gives
        // two positions and the code 2.
        code = phase;
    }
    return code;
}

bool Helper::IsPointerOverUIObject()
{
    const Engine::UISubsystem* ui = Engine::UISubsystem::Current();
    return ui && ui->IsPointerOverUI();
}

std::string Helper::GetFullPath(const Engine::GameObject* gameObject)
{
    return gameObject ? gameObject->Path() : "(missing object)";
}

namespace
{
Engine::GameObject* PlaceUnder(Engine::GameObject* copy, Engine::Transform& parent)
{
    if (!copy)
        return nullptr;
    Engine::Transform& t = copy->transform();
    // The parent is set first, so whatever attaching does to the local values is overwritten by
    // the three lines below.
    t.SetParent(&parent, true);
    t.SetLocalScale(Engine::Vector3::One());
    t.SetLocalRotation(Engine::Quaternion::Identity());
    t.SetLocalPosition({});
    return copy;
}
} // namespace

Engine::GameObject* Helper::CopyToChild(const Engine::GameObject& original, Engine::Transform& parent)
{
    return PlaceUnder(parent.world().Instantiate(original, Engine::Vector3{}, Engine::Quaternion::Identity()), parent);
}

Engine::GameObject* Helper::CopyToChild(const Engine::ObjectTemplate& original, Engine::Transform& parent)
{
    return PlaceUnder(parent.world().Instantiate(original, Engine::Vector3{}, Engine::Quaternion::Identity()), parent);
}

std::string Helper::L(std::string_view text) { return LocalizationManager::Instance().GetLocalText(text); }

} // namespace Oskelle
