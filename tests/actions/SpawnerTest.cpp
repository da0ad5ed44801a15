#include "actions/Spawner.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/SceneTestSupport.h"
#include "values/GameObjectValue.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

using namespace Oskelle;
using Testing::Calls;
using ::testing::ElementsAre;

namespace
{

/// The scene Spawners (see its file); frames of 0.02 s.
class SpawnerTest : public Testing::SceneTest
{
protected:
    SpawnerTest() : SceneTest("actions") { Load("Spawners"); }
    Spawner& Of(const std::string& name) { return *Object(name)->GetComponent<Spawner>(); }
    /// The names of the children of an object, from the `from`-th on.
    std::vector<std::string> Children(const std::string& path, std::size_t from = 0)
    {
        std::vector<std::string> names;
        Engine::GameObject* o = Object(path);
        for (std::size_t i = from; i < o->childCount(); ++i)
            names.push_back(o->GetChild(i)->name());
        return names;
    }
};

// Three copies a tenth of a second apart after a first delay, each at its template's placement (hidden at once,
// the copies active), then the end of the series, once.
TEST_F(SpawnerTest, ASeriesMakesItsCountOfCopiesAndThenEnds)
{
    Frames(1);
    EXPECT_FALSE(Object("Three/Pebble")->activeSelf());
    EXPECT_THAT(Calls(), ElementsAre("log:Say three began"));
    Frames(30);
    EXPECT_THAT(Calls(), ElementsAre("log:Say three began", "log:Say three made", "log:Say three made",
                                     "log:Say three made", "log:Say three done"));
    EXPECT_EQ(Object("Three")->childCount(), 1u) << "without a root the copies are at the top level";
    std::vector<Engine::GameObject*> copies;
    for (Engine::GameObject* o : Object("Three")->scene().rootObjects())
        if (o->name() == "Pebble(Clone)")
            copies.push_back(o);
    ASSERT_EQ(copies.size(), 3u);
    for (Engine::GameObject* copy : copies)
    {
        EXPECT_TRUE(copy->activeSelf());
        EXPECT_EQ(copy->transform().position(), Engine::Vector3(2.5f, 1.5f, 0)) << "a radius of 0: exactly there";
        EXPECT_EQ(copy->transform().localScale(), Engine::Vector3(2, 2, 1));
    }
}

// In rotation the templates come 0, 1, 2, 0, ..., the first in the very call, each a unit from its template, under
// the root; the copy just made is handed to a value; Play during a series starts it again.
TEST_F(SpawnerTest, TemplatesInRotationFromTheFirstCallOn)
{
    Frames(1);
    Of("Rotation").Play();
    EXPECT_THAT(Children("Copies"), ElementsAre("A(Clone)"));
    Frames(16);
    EXPECT_THAT(Children("Copies"), ElementsAre("A(Clone)", "B(Clone)", "C(Clone)", "A(Clone)"));
    for (std::size_t i = 0; i < 4; ++i)
    {
        const Engine::Vector3 p = Object("Copies")->GetChild(i)->transform().position();
        EXPECT_NEAR(std::hypot(p.x, p.y), 1, 1e-5);
    }
    EXPECT_EQ(Object("Newest")->GetComponent<GameObjectValue>()->gameObjectVar.Get(), Object("Copies")->GetChild(3));
    Of("Rotation").Stop();
    Frames(20);
    EXPECT_EQ(Object("Copies")->childCount(), 4u) << "stopped; the copies stay";
    Of("Rotation").Play(2);
    EXPECT_THAT(Children("Copies", 4), ElementsAre("C(Clone)"));
}

// Tracked copies report when the last of them is destroyed, once.
TEST_F(SpawnerTest, TrackedCopiesReportWhenAllAreGone)
{
    Frames(1);
    std::vector<Engine::GameObject*> copies;
    for (Engine::GameObject* o : Object("Tracked")->scene().rootObjects())
        if (o->name() == "Box(Clone)")
            copies.push_back(o);
    ASSERT_EQ(copies.size(), 2u);
    ASSERT_TRUE(copies[0]->GetComponent<SpawnerItem>());
    Engine::Destroy(copies[0]);
    Frames(1);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "log:Say all gone"), 0);
    Engine::Destroy(copies[1]);
    Frames(1);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "log:Say all gone"), 1);
}

} // namespace
