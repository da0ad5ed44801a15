/*
 * Loads a scene from the fixture folder and checks that values wired together in it update one
 * another. A change to one input runs through the formula to its result, and from there to a
 * label, a copy and a value file, all before the call returns. The steps build on each other, so
 * their order matters.
 */
#include "ValueTestSupport.h"

#include "engine/assets/Assets.h"
#include "engine/scene/GameObject.h"
#include "values/GameObjectOperation.h"

using namespace Engine;
using Oskelle::GameObjectOperation;
using Oskelle::GameObjectValue;

namespace
{

class ValueSceneTest : public Testing::WorldTest
{
protected:
    ValueSceneTest() { Assets::SetFolder(Testing::Fixture("values")); }
    // Sets the normal folder back and drops what was loaded from the fixtures, so later tests do
    // not get these assets from the cache.
    ~ValueSceneTest() override
    {
        Assets::SetFolder(OSKELLE_ASSETS_DIR);
        Assets::Clear();
    }

    // One object carries several value components, so they are told apart by variableName; null
    // means no match. The object itself must be in the scene.
    GameObjectValue* Value(Scene& s, std::string_view object, std::string_view name)
    {
        for (GameObjectValue* v : s.Find(object)->GetComponents<GameObjectValue>())
            if (v->variableName == name)
                return v;
        return nullptr;
    }
};

TEST_F(ValueSceneTest, AFormulaWiredByCallListsFollowsItsInputs)
{
    ASSERT_TRUE(world.scenes().LoadScene("Formulas"));
    Scene& s = *world.scenes().activeScene();
    Frames(1);
    ASSERT_TRUE(log.Texts(Log::Level::Error).empty()) << ::testing::PrintToString(log.Texts(Log::Level::Error));

    GameObjectValue* a = Value(s, "Values", "a");
    GameObjectValue* sum = Value(s, "Values", "sum");
    GameObjectValue* copy = Value(s, "Values", "copy");
    auto* label = s.Find("Hud")->GetComponent<Testing::Label>();
    ASSERT_TRUE(a && sum && copy && label);
    EXPECT_EQ(sum->type, GameObjectValue::Type::Integer);
    EXPECT_EQ(sum->description, "a + b + bonus, at most 100");
    EXPECT_EQ(sum->IntVar, 5) << "computed when the operation was created";
    EXPECT_EQ(label->text, "5");
    EXPECT_EQ(copy->IntVar, 5);

    // The sum goes from 5 to 7 as a becomes 4, with b at 3 and the bonus still 0.
    a->AssignInteger(4);
    EXPECT_EQ(sum->IntVar, 7);
    a->CompareInteger(4); // equal: the bonus goes up
    EXPECT_EQ(sum->IntVar, 17);
    EXPECT_EQ(label->text, "17");
    EXPECT_EQ(copy->IntVar, 17);
    // No save is called here: changing the copy has already written the file.
    EXPECT_EQ(Testing::ReadFile(data.File("Scores.json")),
              R"({"version":"1.0.0","intDict":[{"key":"copy","value":17}],"boolDict":[],"stringDict":[],)"
              R"("floatDict":[],"gameObjectDict":[],"vector3Dict":[]})");
    EXPECT_TRUE(log.Has(Log::Level::Info, "Assigned variable bonus = 10"));
    // Called by name through the registry. 95 + 3 + 10 is 108, which the result cuts to 100.
    EXPECT_TRUE(Registry::Invoke(*a, "AssignInteger", CallArg::Int(95)));
    EXPECT_EQ(sum->IntVar, 100) << "the result's own bound";

    // The list value found the door for the value that asked for it on its first frame.
    GameObjectValue* asking = s.Find("Globals")->GetComponents<GameObjectValue>()[2];
    EXPECT_EQ(asking->gameObjectVar.Get(), s.Find("Hud"));
}

} // namespace
