/*
 * Checks the value component: assigning, clamping, comparing, drawing at random, copying, lists by
 * name, printing, driving a transform and the data component that groups values. Events are
 * followed through words: NoteOn and Watch make a call list add its word to the shared list behind
 * Heard, which keeps growing until a test clears it. A change is expected to fire OnTriggerEvent
 * and then the listeners of delegateOnNumberChanged, while a comparison fires one of the three
 * other lists and announces nothing. Errors are checked through the captured log.
 */
#include "ValueTestSupport.h"

#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Text.h"
#include "values/GameObjectValueData.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <limits>

using namespace Engine;
using Oskelle::GameObjectValue;
using Oskelle::GameObjectValueData;
using Type = Oskelle::GameObjectValue::Type;
using ::testing::ElementsAre;
using Testing::Heard;

namespace
{

class GameObjectValueTest : public Testing::ValueTest
{
protected:
    /// Notes "changed" on every change and "equal", "less", "greater" on the comparison lists.
    void Watch(GameObjectValue& v)
    {
        NoteOn(v.OnTriggerEvent, "changed");
        NoteOn(v.OnTriggerEvent1, "equal");
        NoteOn(v.OnTriggerEvent2, "less");
        NoteOn(v.OnTriggerEvent3, "greater");
    }
};

TEST_F(GameObjectValueTest, AssignmentsAndAdditionsClampWithTheUpperBoundWinningWhenInverted)
{
    struct Case
    {
        const char* what;
        bool min, max;
        std::int32_t start, lower, upper;
        // A pointer to the method, so that one table can run both AddInteger and AssignInteger.
        void (GameObjectValue::*op)(std::int32_t);
        std::int32_t argument, expected;
    };
    // The lower bound is applied first and the upper one last: with 5 and 1 as bounds, 3 is raised
    // to 5 and then cut to 1. The sum is formed in 32 bits before any clamping, so the largest
    // integer plus 1 becomes the smallest, which the lower bound 0 then lifts to 0.
    const Case ints[] = {
        {"add up to the bound", false, true, 8, 0, 10, &GameObjectValue::AddInteger, 5, 10},
        {"add down to the bound", true, false, 8, 0, 10, &GameObjectValue::AddInteger, -20, 0},
        {"unbounded add", false, false, 8, 0, 10, &GameObjectValue::AddInteger, -20, -12},
        {"inverted bounds", true, true, 0, 5, 1, &GameObjectValue::AssignInteger, 3, 1},
        {"wraps in 32 bits", false, false, std::numeric_limits<std::int32_t>::max(), 0, 0, &GameObjectValue::AddInteger,
         1, std::numeric_limits<std::int32_t>::min()},
        {"wraps, then clamps", true, false, std::numeric_limits<std::int32_t>::max(), 0, 0,
         &GameObjectValue::AddInteger, 1, 0},
    };
    for (const Case& c : ints)
    {
        GameObjectValue& v = Make(Type::Integer);
        v.min = c.min, v.max = c.max, v.IntVar = c.start, v.IntVar3 = c.lower, v.IntVar4 = c.upper;
        (v.*c.op)(c.argument);
        EXPECT_EQ(v.IntVar, c.expected) << c.what;
    }

    GameObjectValue& f = Make(Type::Float);
    f.min = f.max = true;
    // floatVar1 is the lower and floatVar2 the upper bound, so 3 goes to 5 and then to 1.
    f.floatVar1 = 5, f.floatVar2 = 1;
    f.AssignFloat(3);
    EXPECT_EQ(f.floatVar, 1) << "both bounds set the wrong way round: the upper one wins";
    f.floatVar1 = 0, f.floatVar2 = 10;
    f.AddFloat(20);
    EXPECT_EQ(f.floatVar, 10);
    // Division and multiplication are not clamped; division by zero follows floating-point rules.
    f.MultiplyFloat(3);
    // The upper bound of 10 is still set, yet 10 * 3 stays at 30.
    EXPECT_EQ(f.floatVar, 30);
    f.DividedByFloat(0);
    EXPECT_EQ(f.floatVar, std::numeric_limits<float>::infinity());
    f.floatVar = 4;
    // DivideFloat divides its argument by the value, 2 / 4 = 0.5, the reverse of DividedByFloat
    // above, which divides the value by its argument.
    f.DivideFloat(2);
    EXPECT_EQ(f.floatVar, 0.5f);
}

TEST_F(GameObjectValueTest, ComparisonsFireOneListAndNeitherChangeNorAnnounce)
{
    GameObjectValue& v = Make(Type::Integer);
    v.IntVar = 5;
    Watch(v);
    int announced = 0;
    v.delegateOnNumberChanged.Add(this, [&](GameObjectValue*) { ++announced; });

    // The lists describe the argument, not the value: 3 against a value of 5 fires "less" and 7
    // fires "greater".
    v.CompareInteger(3);
    v.CompareInteger(7);
    v.CompareInteger(5);
    EXPECT_THAT(Heard(), ElementsAre("less", "greater", "equal"));

    Heard().clear();
    GameObjectValue& b = Make(Type::Boolean);
    Watch(b);
    // Booleans and texts have no order here. A difference fires the "less" list in either case,
    // even for "ABC", and texts are compared with regard to case.
    b.CompareBoolean(false);
    b.CompareBoolean(true);
    GameObjectValue& s = Make(Type::String);
    s.strVar = "abc";
    Watch(s);
    s.CompareString("abc");
    s.CompareString("ABC");
    EXPECT_THAT(Heard(), ElementsAre("equal", "less", "equal", "less"));

    // Objects: two nones are the same, and a destroyed object counts as none.
    Heard().clear();
    GameObjectValue& g = Make(Type::GameObject);
    Watch(g);
    g.ComplareGameObjectNULL();
    GameObject& thing = scene.CreateObject("Thing");
    GameObjectValue& other = Make(Type::GameObject);
    other.gameObjectVar = &thing;
    g.CompareGameObject(&other);
    g.gameObjectVar = &thing;
    g.CompareGameObject(&other);
    // g still refers to the object that is destroyed here, and from now on it equals a null
    // argument.
    DestroyImmediate(&thing);
    g.CompareGameObject(nullptr);
    EXPECT_THAT(Heard(), ElementsAre("equal", "less", "equal", "equal"));
    EXPECT_EQ(announced, 0);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(GameObjectValueTest, CompareGoesByTheCommonTypeOfTheTwoValues)
{
    GameObjectValue& v = Make(Type::Integer);
    v.IntVar = 5;
    Watch(v);
    GameObjectValue& arg = Make(Type::Integer);
    arg.IntVar = 9;
    v.Compare(&arg);
    // As in CompareInteger, the word is about the argument: 9 is greater than 5.
    EXPECT_THAT(Heard(), ElementsAre("greater"));

    GameObjectValue& text = Make(Type::String);
    Watch(text);
    GameObjectValue& same = Make(Type::String);
    Heard().clear();
    text.Compare(&same);
    EXPECT_THAT(Heard(), ElementsAre("equal")) << "two empty texts";

    Heard().clear();
    v.Compare(&same);
    EXPECT_TRUE(log.Has(Log::Level::Error, "Invalid Type!"));
    GameObjectValue& f1 = Make(Type::Float);
    Watch(f1);
    GameObjectValue& f2 = Make(Type::Float);
    // Both types agree this time, so the error is a different one: Compare has no way to order two
    // floats.
    f1.Compare(&f2);
    EXPECT_TRUE(log.Has(Log::Level::Error, "Compare type not support"));
    v.Compare(nullptr);
    EXPECT_TRUE(log.Has(Log::Level::Error, "Root/Values/Default: Compare needs a GameObjectValue, got none"));
    // None of the three failed comparisons fired a list; the clear above removed the earlier
    // words.
    EXPECT_TRUE(Heard().empty());
}

TEST_F(GameObjectValueTest, TheWrongTypeIsLoggedAndNothingChangesOrFires)
{
    GameObjectValue& v = Make(Type::Integer);
    Watch(v);
    int announced = 0;
    v.delegateOnNumberChanged.Add(this, [&](GameObjectValue*) { ++announced; });
    v.AssignString("x");
    v.AssignBoolean(true);
    v.AssignFloat(2);
    v.Lerp(0.5f);
    v.CompareString("x");
    v.AssignGameObjectNULL();
    // Six calls, six errors: each refused call logs exactly one line.
    EXPECT_EQ(log.Count(Log::Level::Error), 6u);
    EXPECT_EQ(log.Texts(Log::Level::Error)[0], "Invalid Type!");
    EXPECT_TRUE(v.strVar.empty());
    EXPECT_FALSE(v.boolVar);
    EXPECT_EQ(v.floatVar, 0);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(announced, 0);
    // DivideFloat and MultiplyFloat do not look at the type.
    v.MultiplyFloat(2);
    // floatVar was 0 and stays 0 after doubling, so the announcement goes by the call and not by a
    // difference in the value.
    EXPECT_EQ(announced, 1);
}

TEST_F(GameObjectValueTest, OperationsActOnlyWhileLive)
{
    GameObjectValue& v = Make(Type::Vector3);
    Watch(v);
    GameObject& mark = scene.CreateObject("Mark");
    mark.transform().SetPosition({1, 2, 3});

    // The object is still active and only the component is disabled. AssignVector3 needs both and
    // is refused, while AssignPosition goes through.
    v.SetEnabled(false);
    v.AssignVector3({9, 9, 9});
    EXPECT_EQ(v.vector3Var, Vector3::Zero());
    // AssignPosition asks only for an active object.
    v.AssignPosition(&mark.transform());
    EXPECT_EQ(v.vector3Var, (Vector3{1, 2, 3}));
    // RandomNew asks only for an enabled component.
    v.SetEnabled(true);
    // Equal bounds leave RandomNew a single possible outcome, so the test can name it.
    v.vector3Var1 = {1, 1, 1};
    v.vector3Var2 = {1, 1, 1};
    v.gameObject().SetActive(false);
    v.RandomNew();
    EXPECT_EQ(v.vector3Var, (Vector3{1, 1, 1}));
    mark.transform().SetPosition({4, 5, 6});
    v.AssignPosition(&mark.transform());
    v.AssignVector3({9, 9, 9});
    EXPECT_EQ(v.vector3Var, (Vector3{1, 1, 1}));
    // One change comes from AssignPosition on the disabled component and one from RandomNew on the
    // inactive object; the refused calls add none.
    EXPECT_THAT(Heard(), ElementsAre("changed", "changed"));
    EXPECT_TRUE(log.Entries().empty()) << "a value that is not live is silent";
}

TEST_F(GameObjectValueTest, AssignValueAndAddValueCopyOnlyTheirOwnTypesFieldAndAlwaysAnnounce)
{
    GameObjectValue& source = Make(Type::String);
    // The source is a String with its other fields filled in: the type of the receiving value
    // decides which field is copied, and the source's own type is not looked at.
    source.IntVar = 4, source.floatVar = 1.5f, source.boolVar = true, source.vector3Var = {1, 2, 3};
    source.colorVar = {0.5f, 0.5f, 0.5f, 1};
    source.gameObjectVar = &root;

    GameObjectValue& b = Make(Type::Boolean);
    Watch(b);
    b.AssignValue(&source);
    EXPECT_FALSE(b.boolVar) << "booleans are not copied";
    EXPECT_THAT(Heard(), ElementsAre("changed"));

    GameObjectValue& i = Make(Type::Integer);
    // The bound of 2 is below both outcomes, so the 4 and the 4 + 4 = 8 show that neither method
    // clamps.
    i.max = true, i.IntVar4 = 2;
    i.AssignValue(&source);
    EXPECT_EQ(i.IntVar, 4) << "not clamped";
    i.AddValue(&source);
    EXPECT_EQ(i.IntVar, 8);
    GameObjectValue& c = Make(Type::Color);
    c.AssignValue(&source);
    EXPECT_EQ(c.colorVar, source.colorVar);
    GameObjectValue& g = Make(Type::GameObject);
    g.AssignValue(&source);
    EXPECT_EQ(g.gameObjectVar.Get(), &root);
    GameObjectValue& v = Make(Type::Vector3);
    v.AssignValue(&source);
    v.AddValue(&source);
    EXPECT_EQ(v.vector3Var, (Vector3{2, 4, 6}));
    GameObjectValue& f = Make(Type::Float);
    f.AssignValue(&source);
    f.AddValue(&source);
    EXPECT_EQ(f.floatVar, 1.5f) << "floats are assigned, not added";
}

TEST_F(GameObjectValueTest, LerpClampsItsParameter)
{
    GameObjectValue& c = Make(Type::Color);
    c.colorVar1 = {0, 0, 0, 0};
    c.colorVar2 = {1, 0.5f, 0.25f, 1};
    // 2 is treated as 1 and gives colorVar2 exactly; -1 is treated as 0 and gives colorVar1.
    c.Lerp(2);
    EXPECT_EQ(c.colorVar, c.colorVar2);
    c.Lerp(-1);
    EXPECT_EQ(c.colorVar, c.colorVar1);
    c.Lerp(0.5f);
    EXPECT_EQ(c.colorVar, (Color{0.5f, 0.25f, 0.125f, 0.5f}));
}

TEST_F(GameObjectValueTest, RandomNewDrawsByType)
{
    GameObjectValue& s = Make(Type::String);
    Watch(s);
    s.strVar = "abc";
    s.RandomNew();
    // The shuffled order is not predictable, so the test sorts the characters and checks that none
    // was lost or doubled.
    std::string sorted = s.strVar;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, "abc");
    s.strVar = "";
    s.RandomNew();
    EXPECT_EQ(s.strVar, "");
    EXPECT_THAT(Heard(), ElementsAre("changed", "changed")) << "an empty text still fires";
    // Characters, not bytes, are shuffled.
    s.strVar = "一二三四";
    for (int n = 0; n < 5; ++n)
    {
        s.RandomNew();
        std::u32string chars = Utf8::Decode(s.strVar);
        std::sort(chars.begin(), chars.end());
        // Sorting goes by code point, which puts 三 before 二, unlike the order of counting.
        EXPECT_EQ(Utf8::Encode(chars), "一三二四");
    }

    GameObjectValue& i = Make(Type::Integer);
    i.IntVar3 = 3, i.IntVar4 = 6;
    i.min = i.max = true; // RandomNew does not clamp
    // The lower bound can be drawn and the upper one cannot, which leaves 3, 4 and 5 at places 0
    // to 2. With an even draw, the chance that 60 rounds miss one of them is about 8 in 100
    // billion.
    bool seen[3] = {};
    for (int n = 0; n < 60; ++n)
    {
        i.RandomNew();
        ASSERT_TRUE(i.IntVar >= 3 && i.IntVar < 6) << i.IntVar;
        seen[i.IntVar - 3] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    i.IntVar4 = 3;
    i.RandomNew();
    EXPECT_EQ(i.IntVar, 3) << "equal bounds";
    // The bounds are now 7 and 3. The first can still be drawn and the second still cannot, so the
    // outcome is 4 to 7.
    i.IntVar3 = 7;
    i.RandomNew();
    EXPECT_TRUE(i.IntVar > 3 && i.IntVar <= 7) << "inverted bounds draw between them: " << i.IntVar;

    GameObjectValue& v = Make(Type::Vector3);
    // Each component is drawn between its own two bounds: y has equal ones and must be 5, and z
    // has them the wrong way round.
    v.vector3Var1 = {0, 5, -1};
    v.vector3Var2 = {1, 5, -2};
    for (int n = 0; n < 20; ++n)
    {
        v.RandomNew();
        EXPECT_TRUE(v.vector3Var.x >= 0 && v.vector3Var.x <= 1);
        EXPECT_EQ(v.vector3Var.y, 5);
        EXPECT_TRUE(v.vector3Var.z >= -2 && v.vector3Var.z <= -1);
    }

    GameObjectValue& b = Make(Type::Boolean);
    Watch(b);
    // The words left by the shuffled text have to go, or the check for silence below would fail.
    Heard().clear();
    b.RandomNew();
    EXPECT_TRUE(log.Has(Log::Level::Error, "Invalid Type!"));
    EXPECT_TRUE(Heard().empty());
}

TEST_F(GameObjectValueTest, ListsMatchEntriesByNameAndGlobalsHandOutObjects)
{
    GameObjectValue& globals = Make(Type::List, "Globals");
    GameObjectValue& first = Make(Type::Integer, "score");
    first.IntVar = 1;
    NoteOn(first.OnTriggerEvent, "first changed");
    GameObjectValue& second = Make(Type::Integer, "score");
    second.IntVar = 7;

    globals.AddToList(&first);
    // The entry named "score" exists already, so the 7 is copied into first and fires its change
    // list; second itself does not enter the list.
    globals.AddToList(&second);
    ASSERT_EQ(globals.listVar.size(), 1u) << "the second value of that name is copied, not added";
    EXPECT_EQ(globals.listVar[0].Get(), &first);
    EXPECT_EQ(first.IntVar, 7);
    EXPECT_THAT(Heard(), ElementsAre("first changed"));

    GameObjectValue& door = Make(Type::GameObject, "door");
    door.gameObjectVar = &holder;
    globals.AddToList(&door);
    EXPECT_EQ(globals.listVar.size(), 2u);

    // GetGlobal: the asking value takes the object of the entry of its name.
    GameObjectValue& asking = Make(Type::GameObject, "door");
    globals.GetGlobal(&asking);
    EXPECT_EQ(asking.gameObjectVar.Get(), &holder);
    GameObjectValue& missing = Make(Type::GameObject, "window");
    missing.gameObjectVar = &root;
    globals.GetGlobal(&missing);
    EXPECT_TRUE(log.Has(Log::Level::Error, "Root/Values/Globals GetGlobal windowreturn null!!"));
    EXPECT_EQ(missing.gameObjectVar.Get(), &root) << "unchanged";

    // Removal by name; an entry whose value was destroyed is passed over.
    globals.RemoveFromList(&asking);
    ASSERT_EQ(globals.listVar.size(), 1u);
    // The list keeps its now empty entry. It matches no name, so again is added beside it and the
    // size becomes 2.
    DestroyImmediate(&first);
    GameObjectValue& again = Make(Type::Integer, "score");
    globals.AddToList(&again);
    EXPECT_EQ(globals.listVar.size(), 2u);
    // No entry is called "window", so this removes nothing.
    globals.RemoveFromList(&missing);
    EXPECT_EQ(globals.listVar.size(), 2u);

    GameObjectValue& notAList = Make(Type::Integer);
    notAList.AddToList(&again);
    EXPECT_TRUE(notAList.listVar.empty());
    EXPECT_TRUE(log.Has(Log::Level::Error, "Invalid Type!"));
}

TEST_F(GameObjectValueTest, PrintWritesIntegersAndTextsIntoTextComponents)
{
    auto& label = scene.CreateObject("Label").AddComponent<Testing::Label>();
    auto& mesh = scene.CreateObject("Mesh").AddComponent<Engine::TextMesh>();
    auto& ui = scene.CreateObject("Interface").AddComponent<Engine::Text>();
    GameObjectValue& i = Make(Type::Integer);
    i.IntVar = -42;
    i.SetEnabled(false); // Print has no guard
    i.Print(&label);
    EXPECT_EQ(label.text, "-42");
    // The count shows that the label was written by a call, not by setting its field from outside.
    EXPECT_EQ(label.texts, 1) << "through its SetText";
    GameObjectValue& s = Make(Type::String);
    s.strVar = "分数";
    s.Print(&mesh);
    EXPECT_EQ(mesh.text, "分数");
    i.Print(&ui);
    EXPECT_EQ(ui.text, "-42");
    GameObjectValue& f = Make(Type::Float);
    f.floatVar = 2;
    f.Print(&label);
    // The "-42" is still the one from the first Print; the float left the label alone.
    EXPECT_EQ(label.text, "-42") << "other types print nothing";
    i.Print(&recorder);
    EXPECT_TRUE(log.Has(Log::Level::Error, "Root/Values/Default: Print needs a text component, got Recorder"));
}

TEST_F(GameObjectValueTest, AVector3DrivesItsTransformEachFrame)
{
    GameObject& moved = scene.CreateObject("Moved");
    GameObjectValue& v = Make(Type::Vector3);
    v.transformVar = &moved.transform();
    v.vector3Var = {1, 2, 3};
    // IntVar chooses what the vector drives: untouched it is the position, with 2 the local scale
    // and with 1 the rotation in degrees.
    Frames(1);
    EXPECT_EQ(moved.transform().position(), (Vector3{1, 2, 3}));
    v.IntVar = 2;
    Frames(1);
    EXPECT_EQ(moved.transform().localScale(), (Vector3{1, 2, 3}));
    v.IntVar = 1;
    v.vector3Var = {0, 0, 90};
    Frames(1);
    // The angle is read back from the rotation of the transform, which may round, so a small
    // difference is allowed.
    EXPECT_NEAR(moved.transform().eulerAngles().z, 90, 1e-3f);
    v.IntVar = 7;
    v.vector3Var = {5, 5, 5};
    // A disabled value no longer writes to its transform, so (5, 5, 5) does not arrive and the
    // first position remains.
    v.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(moved.transform().position(), (Vector3{1, 2, 3}));
}

TEST_F(GameObjectValueTest, LifeCallListsFireInOrderAndRandomRunsOnTheFirstFrame)
{
    GameObject& o = scene.CreateObject("Life");
    o.SetActive(false);
    auto& v = o.AddComponent<GameObjectValue>();
    v.type = Type::Integer;
    v.random = true;
    // The upper bound is not drawn, so 10 is the sole outcome and the check at the end is exact.
    v.IntVar3 = 10, v.IntVar4 = 11;
    NoteOn(v.OnAwakeTriggerEvent, "awake");
    NoteOn(v.OnEnableTriggerEvent, "enable");
    NoteOn(v.OnStartTriggerEvent, "start");
    NoteOn(v.OnDisableTriggerEvent, "disable");
    NoteOn(v.OnTriggerEvent, "changed");
    o.SetActive(true);
    Frames(1);
    o.SetActive(false);
    // "changed" comes from the random draw, which runs after the start list.
    EXPECT_THAT(Heard(), ElementsAre("awake", "enable", "start", "changed", "disable"));
    EXPECT_EQ(v.IntVar, 10);
}

TEST_F(GameObjectValueTest, ListenersHearEveryChangeAfterTheCallList)
{
    GameObjectValue& v = Make(Type::Integer);
    NoteOn(v.OnTriggerEvent, "call list");
    // Its address alone is used, as the key under which the listener is added and later removed.
    int owner = 0;
    v.delegateOnNumberChanged.Add(&owner, [&](GameObjectValue* changed)
                                  { Heard().push_back("listener " + std::to_string(changed->IntVar)); });
    v.AssignInteger(3);
    v.delegateOnNumberChanged.Remove(&owner);
    v.AssignInteger(4);
    EXPECT_THAT(Heard(), ElementsAre("call list", "listener 3", "call list"));
}

TEST_F(GameObjectValueTest, ValueDataCopiesObjectsByName)
{
    auto& data = holder.AddComponent<GameObjectValueData>();
    GameObjectValue& a = Make(Type::GameObject, "a");
    GameObjectValue& b = Make(Type::GameObject, "b");
    data.Add(&a);
    data.Add(&b);
    data.Add(&a);
    EXPECT_EQ(data.Count(), 3);
    // The list held a, b, a. Removing takes one occurrence, so b moves to the front and the second
    // a stays.
    data.Remove(&a);
    EXPECT_EQ(data.list[0].Get(), &b) << "the first occurrence goes";

    GameObject& source = scene.CreateObject("Source");
    auto& src = source.AddComponent<GameObjectValueData>();
    GameObjectValue& srcA = Make(Type::GameObject, "a");
    srcA.gameObjectVar = &root;
    GameObjectValue& srcC = Make(Type::GameObject, "c");
    srcC.gameObjectVar = &source;
    // The source lists its values in another order than the target and has a "c" the target lacks,
    // so matching by position would give a the wrong object.
    src.Add(&srcC);
    src.Add(&srcA);
    GameObjectValue& pointer = Make(Type::GameObject, "pointer");
    // CopyFrom also accepts a value that points to an object; it then reads the data component on
    // that object.
    pointer.gameObjectVar = &source;
    data.CopyFrom(&pointer);
    EXPECT_EQ(a.gameObjectVar.Get(), &root);
    EXPECT_FALSE(b.gameObjectVar) << "no entry of that name";

    // True means that the method was found and called. The unsuitable argument is reported by the
    // method itself, through the log.
    EXPECT_TRUE(Registry::Invoke(data, "CopyFrom", CallArg::ComponentArg(&recorder)));
    EXPECT_TRUE(log.Has(Log::Level::Error,
                        "Root/Values: CopyFrom needs a GameObjectValue or a GameObjectValueData, got Recorder"));

    // Taken before the values are destroyed: a Ref turns false when its target is gone, whereas
    // the plain references a and b must not be used after RemoveAndDestroyAll.
    Ref<GameObjectValue> aRef = a, bRef = b, cRef = srcC;
    data.RemoveAndDestroyAll();
    EXPECT_EQ(data.Count(), 0);
    EXPECT_FALSE(aRef || bRef) << "destroyed at once";
    src.RemoveAll();
    EXPECT_EQ(src.Count(), 0);
    EXPECT_TRUE(cRef) << "RemoveAll keeps the values";
}

} // namespace
