/*
 * Steps a Spawner through loaded scenes frame by frame and compares the copies it leaves with the
 * calls a recorder received. With the Spawners scene the copies land under Pile, so its children
 * tell how many were made and in which order, and the waits are sized from a delay of 25 frames a
 * copy. The on-awake scene has no such parent, so its copies are looked up among the root objects.
 * Calls accumulates from the start of a test and is cleared before a later stretch is checked on
 * its own.
 */
#include "triggers/Spawner.h"
#include "engine/math/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/SceneTestSupport.h"
#include "values/GameObjectValue.h"

#include <gmock/gmock.h>

#include <cmath>
#include <set>

using namespace Oskelle;
using Testing::Calls;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace
{

/// The scene Spawners, one frame in (frames of 0.02 s: a delay of 0.5 s is 25 frames).
class SpawnerTest : public Testing::SceneTest
{
protected:
    SpawnerTest() : SceneTest("triggers") { Frames(1); }

    // Members are initialised in declaration order, so the scene has to be declared before the two
    // references that look objects up in it; the constructor body runs its frame after all three.
    Engine::Scene& loaded = Load("Spawners");
    Spawner& maker = *Object("Maker")->GetComponent<Spawner>();
    Engine::GameObject& pile = *Object("Pile");

    /// The names of the copies under Pile, in order.
    std::vector<std::string> Copies() const
    {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < pile.childCount(); ++i)
            names.push_back(pile.GetChild(i)->name());
        return names;
    }
};

TEST_F(SpawnerTest, ASeriesMakesItsCountOfCopiesThenReportsItsEnd)
{
    EXPECT_FALSE(Object("Maker/A")->activeSelf()) << "templates are hidden when the spawner is created";
    maker.Play();
    EXPECT_THAT(Calls(), ElementsAre("log:Say began"));
    Frames(24);
    EXPECT_EQ(pile.childCount(), 0u);
    // 84 frames in all reach past the copies due at frames 25, 50 and 75 and the report of the
    // end.
    Frames(60);
    EXPECT_THAT(Calls(), ElementsAre("log:Say began", "log:Say spawned", "log:Say spawned", "log:Say spawned",
                                     "log:Say max"));
    EXPECT_THAT(Copies(), ElementsAre("A(Clone)", "A(Clone)", "A(Clone)")) << "the default mode keeps the cursor";
    Engine::GameObject* first = pile.GetChild(0);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->transform().position(), (Engine::Vector3{11, 0, 0})) << "a radius of 0: the template's place";
    EXPECT_EQ(first->transform().localScale(), (Engine::Vector3{2, 2, 1}));
    EXPECT_EQ(Object("Newest")->GetComponent<GameObjectValue>()->gameObjectVar.Get(), pile.GetChild(2));

    Calls().clear();
    Frames(200);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(SpawnerTest, ModesChooseTheTemplateAndImmediateSpawnsInsidePlay)
{
    maker.imediate = true;
    maker.mode = Spawner::Mode::loop;
    maker.loop = true;
    maker.Play();
    EXPECT_THAT(Copies(), ElementsAre("A(Clone)")) << "the first copy in the same call";
    // One copy was made inside Play and four delays add four more, so the cursor passes C and
    // wraps round to A and B.
    Frames(25 * 4);
    EXPECT_THAT(Copies(), ElementsAre("A(Clone)", "B(Clone)", "C(Clone)", "A(Clone)", "B(Clone)"));

    maker.Stop();
    maker.mode = Spawner::Mode::random;
    // A fixed seed makes the draws repeat from run to run; otherwise the check that all three
    // templates turn up could fail by chance.
    Engine::Random::InitState(1);
    maker.Play(0);
    Frames(25 * 20);
    maker.Stop();
    const std::vector<std::string> copies = Copies();
    // The first five copies come from the loop run above and are skipped, leaving the immediate
    // one and the twenty made in 20 delays.
    const std::set<std::string> seen(copies.begin() + 5, copies.end());
    EXPECT_EQ(seen.size(), 3u) << "twenty-one random copies use every template";
    EXPECT_THAT(Calls(), ::testing::Not(::testing::Contains("log:Say max"))) << "never with loop";
}

TEST_F(SpawnerTest, CopiesLieOnTheCircleAroundTheirTemplate)
{
    maker.radius = 2;
    maker.imediate = true;
    maker.Play();
    Frames(60);
    ASSERT_EQ(pile.childCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        const Engine::Vector3 p = pile.GetChild(i)->transform().position();
        // Template A stands at (11, 0), so the distance is measured from there: (13, 0) gives 2
        // and passes, while (12, 0) gives 1 and fails.
        EXPECT_NEAR(std::hypot(p.x - 11, p.y), 2, 1e-4);
        EXPECT_EQ(p.z, 0);
    }
}

TEST_F(SpawnerTest, PlayRestartsTheSeriesWithoutDrawingTheCountAgain)
{
    maker.minCount = 1;
    maker.maxCount = 9;
    maker.SetEnabled(false);
    maker.SetEnabled(true);
    maker.Play();
    Frames(30);
    maker.Play();
    Frames(25 * 12);
    // The first Play got one copy out in its 30 frames before the second cut it off; that one is
    // taken away. With a count of 4 the pile holds 5 here and 9 after the third Play, and 9 - 1 -
    // 4 is 4 again.
    const std::size_t drawn = pile.childCount() - 1;
    EXPECT_GE(drawn, 1u);
    EXPECT_LE(drawn, 9u);
    maker.Play();
    Frames(25 * 12);
    EXPECT_EQ(pile.childCount() - 1 - drawn, drawn) << "the restarted series makes the same number";
}

TEST_F(SpawnerTest, TrackedCopiesReportWhenTheLastIsDestroyed)
{
    maker.trackItem = true;
    maker.imediate = true;
    maker.Play();
    Frames(60);
    ASSERT_EQ(pile.childCount(), 3u);
    Calls().clear();
    Engine::Destroy(pile.GetChild(0));
    Engine::Destroy(pile.GetChild(1));
    Frames(1);
    EXPECT_TRUE(Calls().empty());
    Engine::Destroy(pile.GetChild(0));
    Frames(1);
    EXPECT_THAT(Calls(), ElementsAre("log:Say all gone"));
}

TEST_F(SpawnerTest, TrackedCopiesOutlivingTheirSpawnerTellNobody)
{
    maker.trackItem = true;
    maker.imediate = true;
    maker.Play();
    ASSERT_EQ(pile.childCount(), 1u);
    // The copy hangs under Pile and outlives the spawner, whose series is still unfinished. Once
    // the next frame has run, maker refers to a destroyed object and must not be used.
    Engine::Destroy(Object("Maker"));
    Frames(1);
    Engine::Destroy(pile.GetChild(0));
    Frames(1);
    EXPECT_EQ(pile.childCount(), 0u);
    EXPECT_THAT(Calls(), ElementsAre("log:Say began", "log:Say spawned"));
}

TEST_F(SpawnerTest, AMissingTemplateIsReportedAndSpawnsNothing)
{
    struct Case
    {
        int id;
        bool destroyB;
    } cases[] = {{7, false}, {1, true}};
    // Index 7 lies past the three templates, while 1 is a valid index whose object is gone. The
    // destroying case comes last because both share one scene.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        if (c.destroyB)
            Engine::DestroyImmediate(Object("Maker/B"));
        log.Clear();
        maker.imediate = true;
        maker.loop = false;
        maker.Play(c.id);
        Frames(60);
        EXPECT_EQ(pile.childCount(), 0u);
        EXPECT_TRUE(log.Has(Engine::Log::Level::Error, "Maker Spawner: template " + std::to_string(c.id) + " is missing"));
    }
    maker.PlayInEditor();
    EXPECT_TRUE(log.Has(Engine::Log::Level::Error,
                        "Maker in Editor Spawner using  PlayInEditor() is not used use Play() in stead!"));
}

// Enabled with PlayOnAwake and without a root: three copies a tenth of a second apart after a first delay, each at
// its template's placement at the top level, then the end of the series, once.
class SpawnerOnAwakeTest : public Testing::SceneTest
{
protected:
    SpawnerOnAwakeTest() : SceneTest("triggers") { Load("SpawnersOnAwake"); }
};

TEST_F(SpawnerOnAwakeTest, StartsWhenEnabledAndPutsCopiesAtTheTopLevel)
{
    Frames(1);
    EXPECT_FALSE(Object("Three/Pebble")->activeSelf());
    EXPECT_THAT(Calls(), ElementsAre("log:Say three began"));
    Frames(30);
    EXPECT_THAT(Calls(), ElementsAre("log:Say three began", "log:Say three made", "log:Say three made",
                                     "log:Say three made", "log:Say three done"));
    // The single child is the template itself, which shows that no copy was put under the spawner.
    EXPECT_EQ(Object("Three")->childCount(), 1u);
    std::vector<Engine::GameObject*> copies;
    for (Engine::GameObject* o : Object("Three")->scene().rootObjects())
        if (o->name() == "Pebble(Clone)")
            copies.push_back(o);
    ASSERT_EQ(copies.size(), 3u);
    for (Engine::GameObject* copy : copies)
    {
        EXPECT_TRUE(copy->activeSelf());
        EXPECT_EQ(copy->transform().position(), (Engine::Vector3{2.5f, 1.5f, 0}));
        EXPECT_EQ(copy->transform().localScale(), (Engine::Vector3{2, 2, 1}));
    }
}

} // namespace
