/*
 * Drives the widgets of one scene with injected touches and mouse input and checks what they tell
 * their listeners. A test looks up a widget by its path, taps or drags at a position taken from
 * the laid-out rectangle, and lets frames run; the widget then calls its list, and the recorder in
 * the scene appends a line to a shared list of reports. The expectations compare that list, often
 * as a whole, so a report too many fails a test as surely as a missing one. Widget fields, tints
 * and the object tree are checked beside it.
 */
#include "UITestSupport.h"
#include "../TestComponents.h"

#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Engine;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using Testing::WidgetRecorder;

namespace
{

// The reports reference is bound before the constructor body runs, so it is ready when the scene
// loads. Loading runs a frame, which the tests need because Centre reads rectangles that have been
// laid out.
class Widgets : public Testing::UITest
{
protected:
    Widgets() { Load("widgets.scene.json"); }
    // A reference to the recorder's own list, not a copy: later reports appear in it, and clearing
    // it here clears what the recorder appends to.
    std::vector<std::string>& reports = WidgetRecorder::Reports();
};

// Goes through touch first and the mouse second, with idle frames between them. The second
// comparison covers the whole list, so a click repeated during the idle frames would show up as a
// third entry.
TEST_F(Widgets, ClickFiresTheButtonsListOnce)
{
    Tap(Centre("Canvas/Play"));
    EXPECT_THAT(reports, ElementsAre("clicked Play"));
    Frames(3);
    Click(Centre("Canvas/Play"));
    EXPECT_THAT(reports, ElementsAre("clicked Play", "clicked Play"));
}

// A click whose list takes the button with it at once (as a scene loaded at once does) tells the code side nothing.
TEST_F(Widgets, AClickThatDestroysTheButtonAtOnceEndsThere)
{
    // Fetched before the click, because the object is gone afterwards. Neither play nor button may
    // be used once Click has returned; the last check asks the world by path instead.
    GameObject* play = Object("Canvas/Play");
    auto* button = play->GetComponent<Button>();
    auto& target = play->AddComponent<Testing::Target>();
    // Asserted, because without this entry the click would destroy nothing and the checks below
    // would be about another case.
    ASSERT_TRUE(button->onClick.Add(target, "DestroyObjectNow"));
    int heard = 0;
    // Code-side listeners come after the call list. The list destroys the button here, so this one
    // must not be called with a reference to a dead button.
    button->delegateOnClick.Add(this, [&](Button&) { ++heard; });
    button->Click();
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(world.Find("Canvas/Play"), nullptr);
}

// A click needs both the press and the release on the same enabled button. The three attempts
// break one condition each: released elsewhere, pressed elsewhere, and disabled.
TEST_F(Widgets, PressesThatDoNotEndOnTheButtonOrMeetItDisabledDoNotClick)
{
    const Vector2 play = Centre("Canvas/Play");
    DragTouch(play, {700, 500});
    DragTouch({700, 500}, play); // the scene's touch, not the button's
    Object("Canvas/Play")->GetComponent<Button>()->SetInteractable(false);
    Tap(play);
    // The drag that began beside the button belongs to the scene, whose listener writes touch
    // lines into the same list. The list is therefore not empty, and only the click's absence can
    // be checked.
    EXPECT_THAT(reports, Not(Contains("clicked Play")));
}

TEST_F(Widgets, ButtonIsTintedWhileHoveredAndPressed)
{
    auto* button = Object("Canvas/Play")->GetComponent<Button>();
    auto* image = Object("Canvas/Play")->GetComponent<Image>();
    EXPECT_EQ(image->stateTint(), button->colors.normalColor);
    Input::InjectMouseMove(Centre("Canvas/Play"));
    Frames(1);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Highlighted);
    EXPECT_EQ(image->stateTint(), button->colors.highlightedColor);
    Input::InjectMouseButton(0, true, Centre("Canvas/Play"));
    Frames(1);
    EXPECT_EQ(image->stateTint(), button->colors.pressedColor);
    // Both inputs are queued before the next frame: the button is let go and the pointer leaves
    // it, so neither pressed nor highlighted applies any more.
    Input::InjectMouseButton(0, false, Centre("Canvas/Play"));
    Input::InjectMouseMove({700, 500});
    Frames(2);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Normal);
    // No frame runs between this call and the check, so the disabled tint has to be applied by
    // SetInteractable itself.
    button->SetInteractable(false);
    EXPECT_EQ(image->stateTint(), button->colors.disabledColor);
}

TEST_F(Widgets, ToggleFlipsAndReports)
{
    auto* toggle = Object("Canvas/Music")->GetComponent<Toggle>();
    auto* check = Object("Canvas/Music/Checkmark")->GetComponent<Image>();
    ASSERT_TRUE(toggle->isOn);
    Tap(Centre("Canvas/Music"));
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(check->enabled());
    Tap(Centre("Canvas/Music"));
    EXPECT_TRUE(toggle->isOn);
    EXPECT_TRUE(check->enabled());
    // Turns the toggle off silently, so the following SetIsOn(false) finds the value it wants
    // already there. The two taps remain the only reports.
    toggle->SetIsOnWithoutNotify(false);
    toggle->SetIsOn(false); // no change, no report
    EXPECT_THAT(reports, ElementsAre("toggled Music off", "toggled Music on"));
}

TEST_F(Widgets, DropdownOpensSelectsOptionTwoAndReportsTwo)
{
    auto* dropdown = Object("Canvas/Language")->GetComponent<Dropdown>();
    auto* caption = Object("Canvas/Language/Label")->GetComponent<Text>();
    EXPECT_EQ(caption->text, "English");
    Tap(Centre("Canvas/Language"));
    ASSERT_TRUE(dropdown->IsExpanded());
    GameObject* list = world.Find("Canvas/Dropdown List");
    ASSERT_NE(list, nullptr);
    Frames(1); // the item prototype is gone at the end of the frame
    ASSERT_EQ(list->childCount(), 3u);
    // An item's name is made of its index and its option's text, which is how the paths below
    // address single items.
    EXPECT_EQ(list->GetChild(2)->name(), "Item 2: 繁體中文");
    EXPECT_EQ(list->GetChild(2)->GetChild(0)->GetComponent<Text>()->text, "繁體中文");
    // The list hangs below the drop-down, one item high per option.
    EXPECT_EQ(Centre("Canvas/Dropdown List/Item 0: English"), (Vector2{400, 160}));
    // Screen y grows upwards: item 0 sits at 160 and item 2 at 80, so each item is (160 - 80) / 2
    // = 40 high.
    EXPECT_EQ(Centre("Canvas/Dropdown List/Item 2: 繁體中文"), (Vector2{400, 80}));
    // The item of the current value, here 0, opens switched on.
    EXPECT_TRUE(list->GetChild(0)->GetComponent<Toggle>()->isOn);

    Tap(Centre("Canvas/Dropdown List/Item 2: 繁體中文"));
    EXPECT_THAT(reports, ElementsAre("chose 2"));
    EXPECT_EQ(dropdown->value, 2);
    EXPECT_EQ(caption->text, "繁體中文");
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(world.Find("Canvas/Dropdown List"), nullptr);
}

TEST_F(Widgets, DropdownListClosesOnAClickBesideItWithoutAChoice)
{
    auto* dropdown = Object("Canvas/Language")->GetComponent<Dropdown>();
    Tap(Centre("Canvas/Language"));
    ASSERT_TRUE(dropdown->IsExpanded());
    Tap(Centre("Canvas/Play")); // the cover over the canvas takes it, not the button
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_THAT(reports, IsEmpty());
    // Three options make 2 the highest index, so 7 becomes 2. The closed list left the value at 0,
    // so this is a change and is reported like a choice by touch.
    dropdown->SetValue(7); // clamped to the last option
    EXPECT_EQ(dropdown->value, 2);
    EXPECT_THAT(reports, ElementsAre("chose 2"));
}

// Breaks the template in two ways, first by taking the Toggle off its item and then by removing
// the template reference. Both must end before anything is added to the canvas, otherwise a
// left-over cover would go on catching touches.
TEST_F(Widgets, DropdownThatCannotMakeItsListSaysWhyAndStaysClosed)
{
    auto* dropdown = Object("Canvas/Language")->GetComponent<Dropdown>();
    GameObject* item = dropdown->listTemplate->gameObject().GetChild(0);
    DestroyImmediate(item->GetComponent<Toggle>());
    Tap(Centre("Canvas/Language"));
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Dropdown Canvas/Language: the list template has no item with a Toggle"));
    dropdown->listTemplate = nullptr;
    // Called directly rather than by a tap, so the second warning comes from Show alone.
    dropdown->Show();
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Dropdown Canvas/Language: no list template in a canvas to open"));
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(world.Find("Canvas/Blocker"), nullptr);
    EXPECT_THAT(reports, IsEmpty());
}

// The track runs from x 200 at value 0 to x 600 at value 1, so the slider's centre at x 400 stands
// for 0.5.
TEST_F(Widgets, SliderDraggedToItsMiddleReportsHalf)
{
    auto* slider = Object("Canvas/Volume")->GetComponent<Slider>();
    ASSERT_EQ(slider->value, 0);
    const Vector2 handle = Centre("Canvas/Volume/Handle Slide Area/Handle");
    EXPECT_EQ(handle, (Vector2{200, 300}));
    DragTouch(handle, Centre("Canvas/Volume"));
    EXPECT_FLOAT_EQ(slider->value, 0.5f);
    ASSERT_FALSE(reports.empty());
    // The drag takes several frames and may report values on the way, so only the last report is
    // fixed.
    EXPECT_EQ(reports.back(), "slid 0.5");
    // The fill reaches the handle.
    auto* fill = Object("Canvas/Volume/Fill Area/Fill")->GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(fill->GetTargetCorners()[2].x, 400);
}

TEST_F(Widgets, SliderJumpsToAPressAndKeepsToItsRange)
{
    auto* slider = Object("Canvas/Volume")->GetComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    Tap({500, 300}); // three quarters along: 7.5 rounds to 8
    EXPECT_FLOAT_EQ(slider->value, 8);
    // Pressing at 500 gives 8 again, which is no change and adds no report. Beyond the end at 600
    // the value stays at 10, reported once however many frames the drag goes on.
    DragTouch({500, 300}, {900, 300}); // past the end
    EXPECT_FLOAT_EQ(slider->value, 10);
    slider->direction = Slider::Direction::RightToLeft;
    // 2.4 becomes 2 because whole numbers apply to values set by code as well. Counted from the
    // right end, the handle belongs at 600 - 0.2 * 400 = 520.
    slider->SetValue(2.4f);
    EXPECT_FLOAT_EQ(slider->value, 2);
    EXPECT_NEAR(Centre("Canvas/Volume/Handle Slide Area/Handle").x, 520, 0.01f); // 0.2 from the right end
    EXPECT_THAT(reports, ElementsAre("slid 8", "slid 10", "slid 2"));
}

// Shows who gets a press: one that starts on a widget is the interface's until it ends, and one
// that starts beside the widgets goes to the scene's listener, which writes a line for each frame
// of the touch.
TEST_F(Widgets, TouchOnAButtonDoesNotReachTheSceneBelow)
{
    Tap(Centre("Canvas/Play"));
    EXPECT_THAT(reports, ElementsAre("clicked Play"));
    reports.clear();
    Tap({700, 500});
    EXPECT_THAT(reports, ElementsAre("touch began", "touch ended"));
    reports.clear();

    // The press belongs to the interface until it ends, also where it is dragged off the button.
    Input::InjectTouch(1, TouchPhase::Began, Centre("Canvas/Play"));
    Frames(1);
    // The finger's id is read back from the input instead of being taken as the 1 that was
    // injected.
    EXPECT_TRUE(ui->IsTouchConsumed(Input::GetTouch(0).fingerId));
    Input::InjectTouch(1, TouchPhase::Moved, {700, 500});
    Frames(1);
    // Being over the interface follows the present position, while being consumed follows where
    // the press began. Here the first is false although the touch still belongs to the interface.
    EXPECT_FALSE(ui->IsPointerOverUI());
    Input::InjectTouch(1, TouchPhase::Ended, {700, 500});
    Frames(1);
    // Empty for two reasons: the finger was lifted off the button, so there is no click, and the
    // touch was consumed, so the scene heard nothing.
    EXPECT_THAT(reports, IsEmpty());

    // The mouse's press on desktop platforms alike.
    Input::InjectMouseButton(0, true, Centre("Canvas/Play"));
    Frames(1);
    EXPECT_TRUE(ui->IsMousePressConsumed());
    EXPECT_TRUE(ui->IsPointerOverUI());
    Input::InjectMouseButton(0, false, Centre("Canvas/Play"));
    Frames(1);
    EXPECT_THAT(reports, ElementsAre("clicked Play"));
}

} // namespace
