/*
 * Checks two score displays against values worked out by hand. The bar tests build a level in
 * memory, pass it to ProgressBar::Show, then read back the text and the anchor's x, which runs
 * from -500 when empty to 0 when full. The meter tests set hp on a Progress component and count
 * the lit marks, or compare the calls its event lists make with a recorder's shared log.
 */
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "leveldata/LevelData.h"
#include "support/SceneTestSupport.h"
#include "ui/Progress.h"
#include "ui/ProgressBar.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using Engine::Log;

namespace
{

/// A level with one task of `scoring` states tagged "score" (and one that is not), `reached` of them reached.
LevelData LevelWith(int scoring, int reached)
{
    LevelData level;
    level.name = "test_task";
    TaskData task;
    task.taskID = "task";
    // An untagged state that must stay out of the total; it also means a level with zero scoring
    // states still has a task with a state in it.
    task.states.push_back({});
    for (int i = 0; i < scoring; ++i)
    {
        TaskData::State s;
        s.stateID = "s" + std::to_string(i);
        // Odd states carry "score" as one word among others and must count too: with 4 states and
        // 3 reached, the expected 75% needs all four in the total.
        s.tag = i % 2 ? "test score" : "score";
        task.states.push_back(s);
    }
    level.rootTask.childrenTaskData.push_back(task);
    // `reached` may exceed `scoring`, which gives entries that name no state of the task, as the
    // 150% case needs.
    for (int i = 0; i < reached; ++i)
        level.scoreTasks.push_back("task.s" + std::to_string(i));
    return level;
}

class ScoreWidgetsTest : public Testing::WorldTest
{
protected:
    ScoreWidgetsTest()
    {
        auto& root = scene.CreateObject("Bar");
        bar = &root.AddComponent<ProgressBar>();
        auto& shown = root.CreateChild("Ui");
        shown.SetActive(false);
        auto& anchor = shown.CreateChild("Anchor");
        // Show replaces only x, so the 7 is overwritten; y is nonzero so that a reset to zero
        // would be noticed.
        anchor.transform().SetLocalPosition({7, 3, 1});
        value = &shown.CreateChild("Value").AddComponent<Engine::Text>();
        bar->ui = Engine::Ref<Engine::GameObject>(&shown);
        bar->anchor = Engine::Ref<Engine::Transform>(&anchor.transform());
        bar->tValue = Engine::Ref<Engine::Text>(value);
    }
    ProgressBar* bar;
    Engine::Text* value;
};

TEST_F(ScoreWidgetsTest, TheBarShowsTheShareOfReachedScoringStates)
{
    struct Case
    {
        int scoring, reached;
        const char* text;
        float x;
    };
    // The anchor's x is -500 * (1 - share): 3 of 4 gives -125, 1 of 3 gives -333.333. At 3 of 2
    // the text still says 150%, but x stops at 0.
    for (const Case& c : {Case{4, 3, "75%", -125}, Case{4, 0, "0%", -500}, Case{3, 3, "100%", 0},
                          Case{3, 1, "33%", -333.333f}, Case{2, 3, "150%", 0}})
    {
        SCOPED_TRACE(c.text);
        LevelData level = LevelWith(c.scoring, c.reached);
        bar->Show(&level);
        EXPECT_TRUE(bar->ui->activeSelf());
        EXPECT_EQ(value->text, c.text);
        EXPECT_NEAR(bar->anchor->localPosition().x, c.x, 0.01f);
        EXPECT_EQ(bar->anchor->localPosition().y, 3) << "y and z stay";
    }
    EXPECT_EQ(log.Count(Log::Level::Warning), 0u);
}

// Nothing to reach: an empty bar, not a division by zero, and one warning however often it is shown.
TEST_F(ScoreWidgetsTest, ALevelWithoutScoringStatesShowsAnEmptyBarWithOneWarning)
{
    LevelData level = LevelWith(0, 0);
    bar->Show(&level);
    bar->Show(&level);
    EXPECT_EQ(value->text, "0%");
    EXPECT_FLOAT_EQ(bar->anchor->localPosition().x, -500);
    EXPECT_EQ(log.Count(Log::Level::Warning), 1u);
    EXPECT_EQ(log.Count(Log::Level::Error), 0u);
    bar->Hide();
    EXPECT_FALSE(bar->ui->activeSelf());
}

class MeterTest : public Testing::WorldTest
{
protected:
    MeterTest()
    {
        auto& root = scene.CreateObject("Meter");
        meter = &root.AddComponent<Progress>();
        for (int i = 0; i < 5; ++i)
            meter->sparkleList.emplace_back(&root.CreateChild("Mark" + std::to_string(i)));
        Frames(1);
    }
    int Lit() const
    {
        int n = 0;
        for (const auto& mark : meter->sparkleList)
            n += mark->activeSelf();
        return n;
    }
    Progress* meter;
};

// Marks light by rounding to the nearest, halves to the even neighbour; Hide puts them out from the start.
TEST_F(MeterTest, MarksLightByTheShareOfTheValueHalvesToEven)
{
    struct Case
    {
        int hp, lit;
    };
    // With five marks one mark is worth 20 hp: 50 gives 2.5 and 30 gives 1.5, both rounding to 2,
    // while 10 gives 0.5, rounding to 0, and 70 gives 3.5, rounding to 4.
    for (const Case& c : {Case{50, 2}, Case{30, 2}, Case{10, 0}, Case{70, 4}, Case{100, 5}, Case{0, 0}})
    {
        meter->AssignHp(c.hp);
        EXPECT_EQ(Lit(), c.lit) << "hp " << c.hp;
    }
    // The last case left all marks dark, so mark 2 being active afterwards shows that Hide also
    // lights the marks beyond the two it puts out.
    meter->type = Progress::eType::Hide;
    meter->AssignHp(50);
    EXPECT_FALSE(meter->sparkleList[1]->activeSelf());
    EXPECT_TRUE(meter->sparkleList[2]->activeSelf());
}

TEST_F(MeterTest, ChangesStayInTheBoundsAndFireTheirListsOnlyWhileLive)
{
    // The call log is shared between tests, so earlier entries would break the exact comparison
    // below.
    Testing::Calls().clear();
    auto& recorder = scene.CreateObject("Log").AddComponent<Testing::Recorder>();
    meter->OnHpChanged.Add(recorder, "Say", Engine::CallArg::Text("changed"));
    meter->OnHpReachMax.Add(recorder, "Say", Engine::CallArg::Text("max"));
    meter->OnHpReachMin.Add(recorder, "Say", Engine::CallArg::Text("min"));
    meter->AddHp(40);
    EXPECT_EQ(meter->hp, 100);
    meter->MinusHp(250);
    EXPECT_EQ(meter->hp, 0);
    // Order matters: each change reports "changed" before the bound it reached.
    EXPECT_THAT(Testing::Calls(), ::testing::ElementsAre("recorder:Say changed", "recorder:Say max",
                                                         "recorder:Say changed", "recorder:Say min"));
    meter->SetEnabled(false);
    meter->AssignHp(60);
    EXPECT_EQ(meter->hp, 0);
}

} // namespace
