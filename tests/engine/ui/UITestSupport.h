#pragma once

#include "../media/MediaTestSupport.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISubsystem.h"
#include "engine/world/World.h"
#include "support/TestSupport.h"

#include <string>
#include <vector>

namespace Engine
{
class Button;
class Dropdown;
class Slider;
class Toggle;
} // namespace Engine

namespace Testing
{

/// Records what widgets report through their call lists: "clicked Play", "toggled Music on", "chose 2",
/// "slid 0.5"; and the touches a scene touch listener was given.
class WidgetRecorder : public Engine::Component
{
public:
    static std::vector<std::string>& Reports();

    static void Bind(Engine::TypeBuilder<WidgetRecorder>& t);
    void Clicked(Engine::Button* button);
    void Toggled(Engine::Toggle* toggle);
    void Chose(Engine::Dropdown* dropdown);
    void Slid(Engine::Slider* slider);
};

/// A scene component that takes the touches the interface left: records "touch <phase>" for each of them
/// every frame.
class SceneTouchListener : public Engine::Component
{
public:
    static void Bind(Engine::TypeBuilder<SceneTouchListener>& t);
    void Update() override;
};

/// A headless world with the media subsystems (800 x 600 unless given), then the interface.
class UITest : public MediaWorldTest
{
protected:
    explicit UITest(int width = 800, int height = 600);
    ~UITest() override;

    /// Loads a scene file from tests/fixtures/ui and runs one frame so that it is laid out.
    void Load(const std::string& file);
    /// The active object at a path; null (and the test fails) when there is none.
    Engine::GameObject* Object(const std::string& path);
    /// The middle of an object's rectangle on the screen.
    Engine::Vector2 Centre(const std::string& path);
    /// A tap of one finger, down in one frame and up in the next.
    void Tap(Engine::Vector2 at);
    /// A click of the primary mouse button.
    void Click(Engine::Vector2 at);
    /// A finger pressed at `from`, moved to `to` in `steps` frames and lifted there.
    void DragTouch(Engine::Vector2 from, Engine::Vector2 to, int steps = 4);

    Engine::UISubsystem* ui = nullptr;
};

} // namespace Testing
