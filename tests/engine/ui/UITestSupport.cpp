/*
 * Drives the interface in tests and records what it reports. The input helpers inject an event and
 * then run a frame, so that each step of a gesture is seen in a frame of its own. Widget callbacks
 * and scene touches append lines to one shared list, in the order they happen, which tests can
 * compare with what they expect. The fixture empties that list at both ends of a test.
 */
#include "UITestSupport.h"

#include "engine/assets/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <fmt/format.h>

namespace Testing
{

ENGINE_REGISTER_TYPE(WidgetRecorder);
ENGINE_REGISTER_TYPE(SceneTouchListener);

namespace
{
/// Reads the input injected for a frame at its start, before the interface looks at it.
class InputFeed final : public Engine::Subsystem
{
public:
    void OnFrameStart(Engine::World& world) override { Engine::Input::Update(float(world.time().unscaledDeltaTime())); }
};

const char* PhaseName(Engine::TouchPhase phase)
{
    // There is no default label, so a compiler that checks switches can point out a phase added to
    // the enum later.
    switch (phase)
    {
    case Engine::TouchPhase::Began:
        return "began";
    case Engine::TouchPhase::Moved:
        return "moved";
    case Engine::TouchPhase::Stationary:
        return "stationary";
    case Engine::TouchPhase::Ended:
        return "ended";
    case Engine::TouchPhase::Cancelled:
        return "cancelled";
    }
    return "?";
}
} // namespace

std::vector<std::string>& WidgetRecorder::Reports()
{
    // One list for the whole process, shared by both listener types and created on first use; it
    // outlives every world, hence the clearing in UITest.
    static std::vector<std::string> reports;
    return reports;
}

void WidgetRecorder::Bind(Engine::TypeBuilder<WidgetRecorder>& t)
{
    // Handlers are registered under these strings, so renaming one breaks whatever looks it up by
    // name.
    t.Method<Engine::Button*>("Clicked", &WidgetRecorder::Clicked)
        .Method<Engine::Toggle*>("Toggled", &WidgetRecorder::Toggled)
        .Method<Engine::Dropdown*>("Chose", &WidgetRecorder::Chose)
        .Method<Engine::Slider*>("Slid", &WidgetRecorder::Slid);
}

void WidgetRecorder::Clicked(Engine::Button* button)
{
    // A null button is reported as "clicked none"; the other handlers need a non-null widget.
    Reports().push_back("clicked " + (button ? button->gameObject().name() : "none"));
}

void WidgetRecorder::Toggled(Engine::Toggle* toggle)
{
    Reports().push_back(fmt::format("toggled {} {}", toggle->gameObject().name(), toggle->isOn ? "on" : "off"));
}

void WidgetRecorder::Chose(Engine::Dropdown* dropdown)
{
    Reports().push_back(fmt::format("chose {}", dropdown->value));
}

void WidgetRecorder::Slid(Engine::Slider* slider)
{
    Reports().push_back(fmt::format("slid {}", slider->value));
}

void SceneTouchListener::Bind(Engine::TypeBuilder<SceneTouchListener>&) {}

void SceneTouchListener::Update()
{
    // Adds one line per scene touch per frame, so a finger held for several frames is reported
    // several times. A world without the UI subsystem reports nothing.
    if (auto* ui = Engine::UISubsystem::Of(world()))
        for (const Engine::Touch& touch : ui->SceneTouches())
            WidgetRecorder::Reports().push_back(fmt::format("touch {}", PhaseName(touch.phase)));
}

UITest::UITest(int width, int height) : MediaWorldTest(width, height)
{
    WidgetRecorder::Reports().clear();
    ui = &Engine::InstallUISubsystem(world);
}

UITest::~UITest()
{
    // Input state is static and would otherwise carry held buttons or touches into the next test.
    Engine::Input::Reset();
    WidgetRecorder::Reports().clear();
}

void UITest::Load(const std::string& file)
{
    // A failed assertion returns from Load only; the calling test goes on unless it checks for the
    // failure itself.
    ASSERT_TRUE(world.scenes().LoadSceneFile(Fixture("ui/" + file), Engine::LoadMode::Additive));
    EXPECT_EQ(log.Count(Engine::Log::Level::Error), 0u)
        << ::testing::PrintToString(log.Texts(Engine::Log::Level::Error));
    EXPECT_EQ(log.Count(Engine::Log::Level::Warning), 0u)
        << ::testing::PrintToString(log.Texts(Engine::Log::Level::Warning));
    // One frame runs so that the loaded objects are laid out before a test reads their positions.
    Frames(1);
}

Engine::GameObject* UITest::Object(const std::string& path)
{
    Engine::GameObject* o = world.Find(path);
    // The failure is recorded but not fatal, so callers can still receive null.
    EXPECT_NE(o, nullptr) << "no object " << path;
    return o;
}

Engine::Vector2 UITest::Centre(const std::string& path)
{
    Engine::GameObject* o = Object(path);
    auto* r = o ? o->GetComponent<Engine::RectTransform>() : nullptr;
    if (!r)
        return {};
    const auto corners = r->GetTargetCorners();
    // The midpoint of a diagonal is the centre even of a rotated rectangle: (690, 550) and (790,
    // 590) give (740, 570).
    return (corners[0] + corners[2]) * 0.5f;
}

void UITest::Tap(Engine::Vector2 at)
{
    // Press and release need separate frames, and both use touch id 1 so that they belong to the
    // same finger.
    Engine::Input::InjectTouch(1, Engine::TouchPhase::Began, at);
    Frames(1);
    Engine::Input::InjectTouch(1, Engine::TouchPhase::Ended, at);
    Frames(1);
}

void UITest::Click(Engine::Vector2 at)
{
    Engine::Input::InjectMouseButton(0, true, at);
    Frames(1);
    Engine::Input::InjectMouseButton(0, false, at);
    Frames(1);
}

void UITest::DragTouch(Engine::Vector2 from, Engine::Vector2 to, int steps)
{
    Engine::Input::InjectTouch(1, Engine::TouchPhase::Began, from);
    Frames(1);
    // Counting from 1 skips a move to the starting point and makes the last one land on `to`: four
    // steps from x 0 to 100 visit 25, 50, 75 and 100. With zero steps the touch ends at `to`
    // without any move.
    for (int i = 1; i <= steps; ++i)
    {
        Engine::Input::InjectTouch(1, Engine::TouchPhase::Moved,
                                   Engine::Vector2::Lerp(from, to, float(i) / float(steps)));
        Frames(1);
    }
    Engine::Input::InjectTouch(1, Engine::TouchPhase::Ended, to);
    Frames(1);
}

} // namespace Testing
