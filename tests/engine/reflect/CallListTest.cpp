/*
 * Checks lists of named calls on components and objects: how entries are added or read from JSON,
 * fired, changed in mid-fire and written back. The fixture builds Target components in a scene,
 * fires lists at them and compares the lines they leave in the shared Events() log, so the order
 * of that log is the order of the calls. Echo and Rewriter are helper components for lists that
 * fire themselves again or are replaced while firing. Refused entries are checked through the text
 * of the errors logged.
 */
#include "../TestComponents.h"
#include "engine/reflect/CallList.h"
#include "engine/scene/GameObject.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>

using namespace Engine;
using ::testing::ElementsAre;
using Testing::Events;
using Testing::Target;

namespace
{

/// Fires its list again from inside the list, `times` times.
class Echo : public Component
{
public:
    struct TriggerEvent : CallList<Echo>
    {
    };
    TriggerEvent onEcho;
    // Counts down past zero: a run that starts at 2 leaves it at -1, so set it again before
    // another run.
    int times = 0;
    static void Bind(TypeBuilder<Echo>& t) { t.Field("onEcho", &Echo::onEcho).Method("Echo", &Echo::DoEcho); }
    // Lowers the count before firing, so the nested call sees the smaller number. With times = 2
    // it records 2, 1 and 0, and the call that finds 0 does not fire again.
    void DoEcho()
    {
        Events().push_back("echo " + std::to_string(times));
        if (times-- > 0)
            onEcho.Invoke(this);
    }
};
ENGINE_REGISTER_TYPE(Echo);

/// Replaces the entries of a list while it fires.
class Rewriter : public Component
{
public:
    // Both pointers are used unchecked in Rewrite, so set them before the list fires.
    Target::TriggerEvent* list = nullptr;
    Target* target = nullptr;
    static void Bind(TypeBuilder<Rewriter>& t) { t.Method("Rewrite", &Rewriter::Rewrite); }
    // Clears the very list whose entry is calling it, then adds a different entry. A firing that
    // walked the live entries would lose its place here.
    void Rewrite()
    {
        Events().push_back("rewrote");
        list->Clear();
        list->Add(*target, "Say", CallArg::Text("added"));
    }
};
ENGINE_REGISTER_TYPE(Rewriter);

class CallListTest : public Testing::WorldTest
{
protected:
    // The event log is shared by the tests, so lines left by an earlier one would spoil the
    // comparisons.
    CallListTest() { Testing::ClearEvents(); }

    // The name serves as object name and as label: JSON entries find the object by it, and
    // recorded events start with it, as in "b:Add 1".
    Target& Make(const std::string& name)
    {
        auto& t = scene.CreateObject(name).AddComponent<Target>();
        t.label = name;
        return t;
    }

    // Gives back what Read reports: false as soon as one entry is refused, even though the good
    // entries are kept. Objects named in the JSON must already be in the scene.
    bool Load(Target::TriggerEvent& list, const char* json)
    {
        Testing::NameReader reader(scene, "calls.json");
        return list.Read(nlohmann::json::parse(json), reader, Target::TriggerEvent::Firing());
    }
};

TEST_F(CallListTest, FiresEntriesInOrderWithFixedArgumentsOrTheFiringComponent)
{
    Target& a = Make("a");
    Target& b = Make("b");
    Target::TriggerEvent list;
    EXPECT_FALSE(list.IsSetUp());
    list.Invoke(&a); // never set up: nothing happens
    ASSERT_TRUE(list.Add(b, "Add", CallArg::Int(1)));
    ASSERT_TRUE(list.AddFiring(b, "Take"));
    // An entry may aim at the object itself instead of a component. This call leaves no event, so
    // its effect is read from activeSelf below.
    ASSERT_TRUE(list.Add(b.gameObject(), "SetActive", CallArg::Flag(false)));
    ASSERT_TRUE(list.Add(a, "Say", CallArg::Text("done")));
    list.Invoke(&a);
    EXPECT_THAT(Events(), ElementsAre("b:Add 1", "b:Take a", "a:Say done"));
    EXPECT_FALSE(b.gameObject().activeSelf());
    // A wrong argument kind is refused when the entry is added, not when the list fires.
    EXPECT_FALSE(list.Add(a, "Add", CallArg::Text("x")));
    EXPECT_TRUE(log.Has(Log::Level::Error, "Call list: \"a:Target\" has no operation \"Add\" taking text argument"));
}

TEST_F(CallListTest, SkipsTargetsThatWereDestroyed)
{
    Target& a = Make("a");
    Target& b = Make("b");
    Target::TriggerEvent list;
    list.Add(b, "Count");
    list.Add(a, "Count");
    // The destroyed target belongs to the first entry, so the test also shows that a skipped call
    // does not end the firing.
    DestroyImmediate(&b.gameObject());
    list.Invoke(&a);
    EXPECT_THAT(Events(), ElementsAre("a:Count"));
}

TEST_F(CallListTest, AFiringKeepsTheEntriesItBeganWithWhenTheListChanges)
{
    Target& a = Make("a");
    Target& b = Make("b");
    auto& rewriter = b.gameObject().AddComponent<Rewriter>();
    rewriter.list = &a.onFire;
    rewriter.target = &a;
    a.onFire.Add(rewriter, "Rewrite");
    a.onFire.Add(b, "Count");
    // Rewrite runs first and swaps the entries for a single "Say", yet the old "Count" still
    // follows and "Say" waits for the next firing.
    a.Fire();
    EXPECT_THAT(Events(), ElementsAre("rewrote", "b:Count"));
    Events().clear();
    a.Fire();
    EXPECT_THAT(Events(), ElementsAre("a:Say added"));
}

TEST_F(CallListTest, ListsThatFireThemselvesAgainRunNestedAndStopWhenTooDeep)
{
    auto& echo = scene.CreateObject("Echo").AddComponent<Echo>();
    echo.onEcho.Add(echo, "Echo");
    echo.times = 2;
    echo.DoEcho();
    EXPECT_THAT(Events(), ElementsAre("echo 2", "echo 1", "echo 0"));

    Target& loop = Make("loop");
    loop.onFire.Add(loop, "Fire");
    // Placed after "Fire", so it runs as the nested calls return. The 64 levels that were let in
    // each count once, while the call beyond them is refused and logs the single error.
    loop.onFire.Add(loop, "Count");
    loop.Fire();
    EXPECT_EQ(loop.count, CallListBase::maxDepth);
    EXPECT_EQ(log.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(log.Has(Log::Level::Error, "Call list stopped: calls nested 64 deep (a list that keeps firing itself?)"));
}

TEST_F(CallListTest, AListMayDestroyItsOwnOwnerWhileItFires)
{
    Target& owner = Make("owner");
    Target& other = Make("other");
    // The first entry destroys the component that holds the list, so the remaining three run after
    // their list is gone.
    owner.onFire.Add(owner, "DestroyObjectNow");
    owner.onFire.Add(other, "Count");
    owner.onFire.AddFiring(other, "Take");
    owner.onFire.Add(other, "Say", CallArg::Text("after"));
    owner.Fire();
    EXPECT_THAT(Events(), ElementsAre("other:Count", "other:Say after"))
        << "the entries outlive their list; the firing component is gone, so its call is skipped";
    EXPECT_EQ(world.Find("owner"), nullptr);

    Target& deferred = Make("deferred");
    // Unlike "DestroyObjectNow", this leaves the object alive for the rest of the firing, so the
    // next entry still reaches it.
    deferred.onFire.Add(deferred, "DestroySelf");
    deferred.onFire.Add(deferred, "Count");
    Events().clear();
    deferred.Fire();
    // Lets the postponed destruction happen before the object is looked up.
    Frames(1);
    EXPECT_THAT(Events(), ElementsAre("deferred:Count"));
    EXPECT_EQ(world.Find("deferred"), nullptr);
}

TEST_F(CallListTest, EntriesAreCheckedAgainstTheRegistryWhenRead)
{
    Make("lamp");
    Target::TriggerEvent list;
    // Seven of the nine entries are wrong, each in its own way; the first and the last are good.
    // Errors count entries from zero, so "call 1" is the "Explode" entry.
    EXPECT_FALSE(Load(list, R"([
        {"target": "lamp", "method": "Add", "int": 2},
        {"target": "lamp", "method": "Explode"},
        {"target": "lamp", "method": "Add", "text": "two"},
        {"target": "lamp", "method": "Count", "firing": true},
        {"target": "nobody", "method": "Count"},
        {"target": "lamp", "method": "Add", "int": 1, "float": 2},
        {"target": "lamp", "targetType": "Everything", "method": "Count"},
        {"target": "lamp", "method": "Count", "when": "now"},
        {"target": "lamp", "method": "Take", "firing": true}
    ])"));
    EXPECT_THAT(log.Texts(Log::Level::Error),
                ElementsAre("calls.json: call 1: neither \"lamp\" nor a component on it has an operation \"Explode\"",
                            "calls.json: call 2: operation \"Add\" of Target takes no text argument",
                            "calls.json: call 3: operation \"Count\" of Target cannot take the firing object",
                            "calls.json: call 4: no object or component with id \"nobody\"",
                            "calls.json: call 5: a call takes at most one argument",
                            "calls.json: call 6: object \"lamp\" has no Everything",
                            "calls.json: call 7: unknown key \"when\" in a call"));
    ASSERT_EQ(list.size(), 2u);
    Target& firing = Make("firing");
    list.Invoke(&firing);
    EXPECT_THAT(Events(), ElementsAre("lamp:Add 2", "lamp:Take firing"));
    // The entries named just "lamp", but are written with the component that owns the operation,
    // "lamp:Target". The argument keeps the key of its kind.
    EXPECT_EQ(list.Write().dump(), R"([{"target":"lamp:Target","method":"Add","int":2},)"
                                   R"({"target":"lamp:Target","method":"Take","firing":true}])");
}

TEST_F(CallListTest, AColourArgumentIsReadAsAListOrAHexTextAndWrittenBackAsAList)
{
    Make("lamp");
    Target::TriggerEvent list;
    EXPECT_FALSE(Load(list, R"([
        {"target": "lamp", "method": "Paint", "color": [1, 0.5, 0.25, 0.75]},
        {"target": "lamp", "method": "Paint", "color": "#FF0000"},
        {"target": "lamp", "method": "Paint", "color": "orange"},
        {"target": "lamp", "method": "Add", "color": [1, 1, 1, 1]}
    ])"));
    EXPECT_THAT(log.Texts(Log::Level::Error),
                ElementsAre("calls.json: call 2, \"color\": expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\"",
                            "calls.json: call 3: operation \"Add\" of Target takes no colour argument"));
    // No entry here passes on the firing component, so null will do.
    list.Invoke(nullptr);
    // Six hex digits carry no alpha, which then reads as 1.
    EXPECT_THAT(Events(), ElementsAre("lamp:Paint 1 0.5 0.25 0.75", "lamp:Paint 1 0 0 1"));
    // These fractions are exact in binary, so the printed text can be compared as it is.
    EXPECT_EQ(list.Write()[0]["color"].dump(), "[1.0,0.5,0.25,0.75]");
}

} // namespace
