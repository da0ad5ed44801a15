/*
 * Checks the type registry, which reads and writes the fields of components and plain records as
 * JSON and calls operations by name. The fixture puts an Everything component on "Holder" and a
 * Target on "Lamp"; JSON is read into the first, its references point at the second, and called
 * operations show up in the shared Events() log. Misfits are checked from two sides: the exact
 * error text, and the old value still being in place.
 */
#include "../TestComponents.h"
#include "engine/assets/Assets.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/world/SceneFile.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>

using namespace Engine;
using ::testing::ElementsAre;
using Testing::Events;
using Testing::Everything;
using Testing::Target;

namespace
{

// The asset folder is one setting for the whole program: the constructor points it at the fixtures
// and the destructor must put it back for the tests that follow.
class RegistryTest : public Testing::WorldTest
{
protected:
    RegistryTest()
    {
        Testing::ClearEvents();
        Assets::SetFolder(Testing::Fixture("assets"));
    }
    ~RegistryTest() override { Assets::SetFolder(OSKELLE_ASSETS_DIR); }

    // The object names matter, since the JSON in these tests refers to "Holder" and "Lamp" by
    // name.
    Everything& everything = scene.CreateObject("Holder").AddComponent<Everything>();
    Target& target = scene.CreateObject("Lamp").AddComponent<Target>();

    // Reads into the one shared component. Fields the JSON leaves out keep their value, so what
    // one call sets is still there for the next call in the same test.
    bool Read(const char* json)
    {
        Testing::NameReader reader(scene, "test.json");
        return Registry::ReadFields(*everything.type(), &static_cast<Component&>(everything),
                                    nlohmann::json::parse(json), reader);
    }
};

TEST_F(RegistryTest, FieldsOfEveryKindReadFromJson)
{
    // One document touches many field kinds at once. Should it be refused, the logged errors are
    // printed, as the result alone would not tell which field failed.
    ASSERT_TRUE(Read(R"({
        "flag": true, "number": -7, "small": 200, "amount": 0.5, "precise": 2.25, "text": "hello",
        "mode": "Fast", "v2": [1, 2], "v3": {"x": 1, "z": 3}, "v4": [1, 2, 3, 4],
        "color": "#FF000080", "rotation": [0, 0, 90],
        "other": "Lamp", "target": "Lamp", "note": "Notes/hello",
        "step": {"name": "walk", "duration": 1.5, "actor": "Lamp", "marks": [1, 2]},
        "steps": [{"name": "a"}, {"name": "b", "duration": 2}],
        "switches": [true, false, true], "objects": ["Lamp", null, "Holder"],
        "onEvent": [{"target": "Lamp", "method": "Add", "int": 4}],
        "lists": [[{"target": "Lamp", "method": "Count"}], []]
    })")) << ::testing::PrintToString(log.Texts(Log::Level::Error));
    const Everything& e = everything;
    EXPECT_TRUE(e.flag);
    EXPECT_EQ(e.number, -7);
    // 200 fits this field while 300 is refused as out of range in the test of misfits below.
    EXPECT_EQ(e.small, 200);
    EXPECT_FLOAT_EQ(e.amount, 0.5f);
    EXPECT_DOUBLE_EQ(e.precise, 2.25);
    EXPECT_EQ(e.text, "hello");
    EXPECT_EQ(e.mode, Testing::Mode::Fast);
    EXPECT_EQ(e.v2, (Vector2{1, 2}));
    // The object form may leave out an axis: y was not given and is 0.
    EXPECT_EQ(e.v3, (Vector3{1, 0, 3}));
    EXPECT_EQ(e.v4, (Vector4{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(e.color.r, 1);
    // The last two hex digits are the alpha: 0x80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(e.color.a, 128 / 255.0f, 1e-6f);
    // The angle was turned into a rotation and back, hence the tolerance.
    EXPECT_NEAR(e.rotation.EulerAngles().z, 90, 1e-3f);
    // The same text "Lamp" gives the object for this field and its Target component for the next
    // one: the type of the field decides.
    EXPECT_EQ(e.other.Get(), &target.gameObject());
    EXPECT_EQ(e.target.Get(), &target);
    ASSERT_TRUE(e.note);
    EXPECT_EQ(e.note->text, "hello from a text asset\n");
    EXPECT_EQ(e.step.name, "walk");
    EXPECT_EQ(e.step.actor.Get(), &target.gameObject());
    EXPECT_EQ(e.step.marks, (std::vector<int>{1, 2}));
    ASSERT_EQ(e.steps.size(), 2u);
    EXPECT_FLOAT_EQ(e.steps[1].duration, 2);
    EXPECT_EQ(e.switches, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(e.objects.size(), 3u);
    // A null entry stays in the list as an empty reference, so the entries after it keep their
    // index.
    EXPECT_FALSE(e.objects[1]);
    ASSERT_EQ(e.lists.size(), 2u);
    // An empty JSON array sets a call list up with no entries, which differs from a list that was
    // never set up.
    EXPECT_TRUE(e.lists[1].IsSetUp());
    EXPECT_TRUE(e.lists[1].empty());

    e.onEvent.Invoke(&target);
    e.lists[0].Invoke(&target);
    EXPECT_THAT(Events(), ElementsAre("target:Add 4", "target:Count"));

    // Written back: enums by name, references by path, fields in declaration order.
    auto written = Registry::WriteFields(*everything.type(), &static_cast<Component&>(everything));
    EXPECT_EQ(written["mode"], "Fast");
    EXPECT_EQ(written["other"], "Lamp");
    // A component reference is written with its type, although it was read from plain "Lamp".
    EXPECT_EQ(written["target"], "Lamp:Target");
    EXPECT_EQ(written["note"], "Notes/hello");
    EXPECT_EQ(written["onEvent"][0]["int"], 4);
    // Sorted keys would begin with "amount"; "flag" shows that the order of declaration is kept.
    EXPECT_EQ(written.begin().key(), "flag");
}

TEST_F(RegistryTest, ValuesThatDoNotFitAreReportedWithTheEntryAndLeftAsTheyWere)
{
    struct Case
    {
        const char* json;
        const char* message;
    };
    // Each entry must give exactly one error. The nested "nmae" case shows how the path to the
    // fault is spelled out, by list index and then field.
    const Case cases[] = {
        {R"({"flag": 1})", "test.json: field \"flag\": expected true or false"},
        {R"({"number": 1.5})", "test.json: field \"number\": expected an integer"},
        {R"({"small": 300})", "test.json: field \"small\": 300 is out of range"},
        {R"({"amount": "x"})", "test.json: field \"amount\": expected a number"},
        {R"({"mode": "Medium"})", "test.json: field \"mode\": \"Medium\" is not a value of Mode"},
        {R"({"mode": 3})", "test.json: field \"mode\": 3 is not a value of Mode"},
        {R"({"v3": [1]})", "test.json: field \"v3\": expected 2 to 3 numbers"},
        {R"({"color": "red"})", "test.json: field \"color\": expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\""},
        {R"({"other": "Nobody"})", "test.json: field \"other\": no object with id \"Nobody\""},
        {R"({"target": "Holder"})", "test.json: field \"target\": no component of the needed type for \"Holder\""},
        {R"({"note": "../secret"})",
         "test.json: field \"note\": Resource path \"../secret\" is not allowed: it must be relative and stay inside "
         "the resource folder"},
        {R"({"steps": [{"name": "a"}, {"nmae": "b"}]})", "test.json: field \"steps\"[1], field \"nmae\": unknown field \"nmae\" of Testing::Step"},
        {R"({"colour": [1, 1, 1]})", "test.json: field \"colour\": unknown field \"colour\" of Everything"},
    };
    // The log is emptied for each case so that one message can be expected. number and mode get
    // known values first, so a refused read that still wrote to them would show as something other
    // than 42 or Slow.
    for (const Case& c : cases)
    {
        log.Clear();
        everything.number = 42;
        everything.mode = Testing::Mode::Slow;
        EXPECT_FALSE(Read(c.json)) << c.json;
        EXPECT_THAT(log.Texts(Log::Level::Error), ElementsAre(c.message)) << c.json;
        EXPECT_EQ(everything.number, 42);
        EXPECT_EQ(everything.mode, Testing::Mode::Slow);
    }
    // 5 is the number behind Fast, while 3 in the cases above belongs to no value of the enum.
    EXPECT_TRUE(Read(R"({"mode": 5})")) << "enums also by number";
    EXPECT_EQ(everything.mode, Testing::Mode::Fast);
}

TEST_F(RegistryTest, OperationsAreFoundByNameAndArgumentKind)
{
    EXPECT_TRUE(Registry::Invoke(target, "Count"));
    EXPECT_TRUE(Registry::Invoke(target, "Add", CallArg::Int(2)));
    EXPECT_TRUE(Registry::Invoke(target, "Scale", CallArg::Int(2))) << "an integer reaches a float operation";
    EXPECT_TRUE(Registry::Invoke(target, "Say", CallArg::Text("hi")));
    EXPECT_TRUE(Registry::Invoke(target, "Toggle", CallArg::Flag(true)));
    EXPECT_TRUE(Registry::Invoke(target, "Point", CallArg::ObjectArg(&everything.gameObject())));
    EXPECT_TRUE(Registry::Invoke(target, "Take", CallArg::ComponentArg(&target)));
    // This call and the next leave no event, so their effect is read from the flags below.
    EXPECT_TRUE(Registry::Invoke(target, "SetEnabled", CallArg::Flag(false))) << "inherited from Component";
    EXPECT_TRUE(Registry::Invoke(target.gameObject(), "SetActive", CallArg::Flag(false)));
    EXPECT_THAT(Events(), ElementsAre("target:Count", "target:Add 2", "target:Scale 2.000000", "target:Say hi",
                                      "target:Toggle on", "target:Point Holder", "target:Take target"));
    EXPECT_FALSE(target.enabled());
    EXPECT_FALSE(target.gameObject().activeSelf());

    // Four ways to be refused: unknown name, wrong kind of argument, no argument, and a component
    // of the wrong type. The target is disabled and inactive by now, and the errors still speak of
    // the operation, not of that state.
    EXPECT_FALSE(Registry::Invoke(target, "Explode"));
    EXPECT_FALSE(Registry::Invoke(target, "Add", CallArg::Text("two")));
    EXPECT_FALSE(Registry::Invoke(target, "Add"));
    EXPECT_FALSE(Registry::Invoke(target, "Take", CallArg::ComponentArg(&everything)));
    EXPECT_THAT(log.Texts(Log::Level::Error),
                ElementsAre("Unknown operation \"Explode\" of Target on \"Lamp\"",
                            "Operation \"Add\" of Target on \"Lamp\" takes no text argument",
                            "Operation \"Add\" of Target on \"Lamp\" needs an argument",
                            "Operation \"Take\" of Target on \"Lamp\" takes a Testing::Target, not a Everything"));
}

TEST_F(RegistryTest, SendMessageCallsEveryComponentThatHasTheOperation)
{
    // A second component of the same type on one object. The label tells the two apart in the log,
    // and the message reaches them in the order they were added.
    auto& second = target.gameObject().AddComponent<Target>();
    second.label = "second";
    EXPECT_TRUE(target.gameObject().SendMessage("Say", CallArg::Text("x")));
    EXPECT_THAT(Events(), ElementsAre("target:Say x", "second:Say x"));
    // False means that no component took the call; the error names the object instead of a single
    // type.
    EXPECT_FALSE(target.gameObject().SendMessage("Jump"));
    EXPECT_TRUE(log.Has(Log::Level::Error, "No component of \"Lamp\" has an operation \"Jump\" taking no argument"));
}

TEST_F(RegistryTest, TypesCarryPriorityBaseFieldsAndFactories)
{
    const TypeInfo* early = Registry::Find("EarlyProbe");
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->priority, -10);
    EXPECT_NE(early->FindField("label"), nullptr) << "fields of the registered base";
    // IsA climbs more than one step: from EarlyProbe to Probe and on to Component.
    EXPECT_TRUE(early->IsA(*Registry::Find("Probe")));
    EXPECT_TRUE(early->IsA(*Registry::Find("Component")));
    EXPECT_EQ(Registry::Find("NoSuchType"), nullptr);
    // Looking up by C++ type and asking the component give the same TypeInfo pointer, so types can
    // be compared by address.
    EXPECT_EQ(Registry::Find(typeid(Target)), target.type());
    EXPECT_EQ(target.typeName(), "Target");

    // Here the class is known only through its TypeInfo; the cast below proves that the real class
    // was built and not its base.
    Component* made = scene.CreateObject("Made").AddComponent(*early);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<Testing::EarlyProbe*>(made), nullptr);
    // Asking for a Transform in this way gives null and no component.
    EXPECT_EQ(scene.Find("Made")->AddComponent(*Registry::Find("Transform")), nullptr);
    // Step is a plain record, not a component, yet its fields are described in the same way.
    EXPECT_EQ(Registry::Of<Testing::Step>()->FindField("duration")->type->kind, FieldKind::Float);
}

TEST_F(RegistryTest, PlainRecordsReadOverExistingValuesAndWriteInDeclarationOrder)
{
    Testing::Step step;
    step.name = "keep";
    step.duration = 3;
    // "name" is absent and keeps "keep"; "duration" goes from 3 to 4.
    ASSERT_TRUE(Registry::ReadRecord(step, nlohmann::json::parse(R"({"duration": 4, "marks": [7]})"), "step.json"));
    EXPECT_EQ(step.name, "keep");
    EXPECT_FLOAT_EQ(step.duration, 4);
    // The empty reference is written as null instead of being left out, and the float keeps its
    // decimal point.
    EXPECT_EQ(Registry::WriteRecord(step).dump(), R"({"name":"keep","duration":4.0,"actor":null,"marks":[7]})");
    EXPECT_FALSE(Registry::ReadRecord(step, nlohmann::json::parse("[1]"), "step.json"));
    EXPECT_TRUE(log.Has(Log::Level::Error, "step.json: expected an object with the fields of Testing::Step"));
}

} // namespace
