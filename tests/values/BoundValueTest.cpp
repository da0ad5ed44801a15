/*
 * Checks how a value keeps itself in a shared GenericData asset and in that asset's JSON file.
 * Bound builds a value on an inactive object so that its fields can be set first, and Wake then
 * activates the object, which makes the value take its stored entry or put in its default. Later
 * changes are compared in the value, in store and in the text from File. The order of steps
 * matters, because what the asset and the file hold at the moment of Wake decides what a value
 * starts from.
 */
#include "ValueTestSupport.h"

#include "engine/core/Files.h"
#include "engine/scene/GameObject.h"
#include "values/GenericData.h"

#include <gmock/gmock.h>

#include <memory>

using namespace Engine;
using Oskelle::GameObjectValue;
using Oskelle::GenericData;
using Type = Oskelle::GameObjectValue::Type;
using ::testing::ElementsAre;
using Testing::Heard;

namespace
{

/// Values bound to one shared data asset named "Progress", whose value file is "Progress.json" in the data
/// folder.
class BoundValueTest : public Testing::ValueTest
{
protected:
    std::shared_ptr<GenericData> store = std::make_shared<GenericData>("Progress");
    std::filesystem::path file = data.File("Progress.json");

    /// A value on an inactive object, bound to the asset; it is created when Wake is called.
    GameObjectValue& Bound(Type type, std::string name)
    {
        GameObject& o = holder.CreateChild(name);
        o.SetActive(false);
        auto& v = o.AddComponent<GameObjectValue>();
        v.type = type;
        v.variableName = std::move(name);
        // The asset is shared by pointer, so values bound in the same test see one another's
        // entries.
        v.data = {"Progress", store};
        return v;
    }
    static void Wake(GameObjectValue& v) { v.gameObject().SetActive(true); }
    std::string File() const { return Testing::ReadFile(file); }
};

TEST_F(BoundValueTest, AValueStartsFromTheStoredValueOrStoresItsDefault)
{
    ASSERT_TRUE(Files::WriteText(file, R"({"version":"1.0.0","stringDict":[{"key":"title","value":"stored"}]})"));
    GameObjectValue& title = Bound(Type::String, "title");
    title.strVar = "editor default";
    NoteOn(title.OnAwakeTriggerEvent, "awake");
    Wake(title);
    EXPECT_EQ(title.strVar, "stored");
    EXPECT_THAT(Heard(), ElementsAre("awake"));

    // A key the asset lacks takes the editor default, in the asset but not yet in the file.
    GameObjectValue& coins = Bound(Type::Integer, "coins");
    coins.IntVar = 3;
    Wake(coins);
    EXPECT_EQ(coins.IntVar, 3);
    EXPECT_EQ(store->GetInteger("coins"), 3);
    EXPECT_EQ(store->GetString("title"), "stored") << "the second value read the file into the asset again";
    EXPECT_EQ(File(), R"({"version":"1.0.0","stringDict":[{"key":"title","value":"stored"}]})");

    // Every change writes the whole asset.
    title.AddString("!");
    // The text is compared exactly, so the order of the lists and the empty arrays for unused ones
    // belong to the expectation.
    EXPECT_EQ(File(), R"({"version":"1.0.0","intDict":[{"key":"coins","value":3}],"boolDict":[],)"
                      R"("stringDict":[{"key":"title","value":"stored!"}],"floatDict":[],"gameObjectDict":[],)"
                      R"("vector3Dict":[]})");

    // A value made later starts from what the earlier ones saved.
    GameObjectValue& coinsAgain = Bound(Type::Integer, "coins");
    // coinsAgain is bound before this addition but woken after it; its 3 + 4 = 7 shows that the
    // entry is read at Wake, not when the component is added or its data assigned.
    coins.AddInteger(4);
    Wake(coinsAgain);
    EXPECT_EQ(coinsAgain.IntVar, 7);
}

TEST_F(BoundValueTest, EverySavedTypeGoesToItsOwnList)
{
    GameObjectValue& b = Bound(Type::Boolean, "b");
    GameObjectValue& f = Bound(Type::Float, "f");
    GameObjectValue& v = Bound(Type::Vector3, "v");
    for (GameObjectValue* value : {&b, &f, &v})
        Wake(*value);
    b.AssignBoolean(true);
    f.AssignFloat(0.1f);
    v.AssignVector3({1, -2, 0.5f});
    EXPECT_EQ(File(), R"({"version":"1.0.0","intDict":[],"boolDict":[{"key":"b","value":true}],"stringDict":[],)"
                      R"("floatDict":[{"key":"f","value":0.1}],"gameObjectDict":[],)"
                      R"("vector3Dict":[{"key":"v","value":{"x":1,"y":-2,"z":0.5}}]})");
    // Comparisons never save.
    std::filesystem::remove(file);
    b.CompareBoolean(true);
    f.Compare(&f);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(BoundValueTest, ATypeThatIsNotSavedIsLoggedAndTheChangeStillGoesOut)
{
    GameObjectValue& c = Bound(Type::Color, "tint");
    Wake(c);
    // Removed after Wake, so that the file found below must have been written by Lerp.
    std::filesystem::remove(file);
    NoteOn(c.OnTriggerEvent, "changed");
    c.Lerp(0.5f);
    EXPECT_TRUE(log.Has(Log::Level::Error, "Color: Save type not supported!"));
    EXPECT_TRUE(std::filesystem::exists(file)) << "the asset is saved anyway";
    EXPECT_THAT(Heard(), ElementsAre("changed"));

    GameObjectValue& list = Bound(Type::List, "list");
    Wake(list);
    list.AssignValue(&c);
    EXPECT_TRUE(log.Has(Log::Level::Error, "List: Save type not supported!"));
}

TEST_F(BoundValueTest, AnUnreadableValueFileLeavesTheAssetAsItWasAndIsKeptAside)
{
    // The 9 is put into the asset alone; the IntVar of coins is left unset, so reading 9 later
    // proves where it came from.
    store->SetInteger("coins", 9);
    ASSERT_TRUE(Files::WriteText(file, "{ not json"));
    GameObjectValue& coins = Bound(Type::Integer, "coins");
    Wake(coins);
    EXPECT_EQ(coins.IntVar, 9) << "the value goes on from the asset's contents";
    EXPECT_FALSE(std::filesystem::exists(file)) << "moved aside";
    EXPECT_EQ(log.Count(Log::Level::Error), 1u);
    // With the unreadable file out of the way saving works again: 9 + 1 = 10 goes to the asset and
    // to a new file.
    coins.AddInteger(1);
    EXPECT_EQ(store->GetInteger("coins"), 10);
    EXPECT_NE(File().find(R"({"key":"coins","value":10})"), std::string::npos);
}

} // namespace
