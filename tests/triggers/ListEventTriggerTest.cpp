/*
 * Drives a ListEventTrigger in a loaded scene and checks which entries fire and where its cursor,
 * currentId, ends up. What the entries say lands in the shared Calls() record, so a test clears
 * it, runs operations and compares the texts in order. Firing by index moves the cursor too, and
 * Entries() fires that way, so the cursor has to be checked before that helper runs and set again
 * after it. A GameObjectValue on the same object supplies the digits or the index to the
 * operations that take a typed value.
 */
#include "triggers/ListEventTrigger.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "support/SceneTestSupport.h"
#include "values/GameObjectValue.h"

#include <gmock/gmock.h>

#include <functional>

using namespace Oskelle;
using Engine::Log;
using Testing::Calls;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace
{

/// The scene Lists: "List" has three entries that say "0", "1" and "2" and says "last" after the last one;
/// "Other" has the entries a, an empty slot and c with its cursor on the slot.
class ListEventTriggerTest : public Testing::SceneTest
{
protected:
    ListEventTriggerTest() : SceneTest("triggers") { Load("Lists"); }

    ListEventTrigger& List(const std::string& name = "List") { return *Object(name)->GetComponent<ListEventTrigger>(); }
    GameObjectValue& Code() { return *Object("List")->GetComponent<GameObjectValue>(); }
    /// What firing each entry in turn says, by Trigger(i).
    std::vector<std::string> Entries(ListEventTrigger& list)
    {
        // Start from an empty record, so that calls left by earlier steps are not taken for
        // entries.
        Calls().clear();
        for (int i = 0; i < list.count(); ++i)
            list.Trigger(i);
        std::vector<std::string> said;
        // The last entry also sets off "last", which is no entry and is dropped. Of the others one
        // final character is kept, so "log:Say 2" becomes "2". An empty slot says nothing, so the
        // result can be shorter than count().
        for (const std::string& c : Calls())
            if (c != "log:Say last")
                said.push_back(c.substr(c.size() - 1));
        Calls().clear();
        return said;
    }
};

TEST_F(ListEventTriggerTest, StartsWithItsStartCallsOnly)
{
    // The start calls are made during the first frame; no entry of the list fires by itself.
    Frames(1);
    EXPECT_THAT(Calls(), ElementsAre("log:Say start", "log:Say random finished", "log:Say started shuffled"));
    EXPECT_EQ(List("Shuffled").count(), 3);
}

TEST_F(ListEventTriggerTest, EveryOperationMovesTheCursorAndFiresAsItsRowSays)
{
    struct Case
    {
        const char* what;
        bool loop;
        int cursor;
        std::function<void(ListEventTrigger&)> run;
        std::vector<std::string> said;
        // The value of currentId once run has returned.
        int after;
    };
    auto times = [](int n, const char* operation)
    {
        // Invokes the operation by its registered name, so the rows check the name lookup along
        // with the behaviour. The pointer is kept by value and stays valid because the names are
        // string literals.
        return [n, operation](ListEventTrigger& l)
        {
            for (int i = 0; i < n; ++i)
                Engine::Registry::Invoke(l, operation);
        };
    };
    // In the first row the cursor goes 0, 1, 2 and then stays at 2 without loop, so the fourth
    // call fires "2" again. With loop it wraps to 0 after the third call, so the fourth fires "0"
    // and leaves 1.
    const Case cases[] = {
        {"fire and step up, no loop",
         false,
         0,
         times(4, "TriggerAndIncreaseIndex"),
         {"0", "1", "2", "last", "2", "last"},
         2},
        {"fire and step up, loop", true, 0, times(4, "TriggerAndIncreaseIndex"), {"0", "1", "2", "last", "0"}, 1},
        {"step up and fire", false, 1, times(1, "IncreaseIndexAndTrigger"), {"2", "last"}, 2},
        {"fire and step down below 0, loop", true, 0, times(1, "TriggerAndDecreaseIndex"), {"0"}, 2},
        {"fire and step down below 0", false, 0, times(1, "TriggerAndDecreaseIndex"), {"0"}, 0},
        {"step down from 0 and fire, loop", true, 0, times(1, "DecreaseIndexAndTrigger"), {"2", "last"}, 2},
        {"step down from 0 and fire", false, 0, times(1, "DecreaseIndexAndTrigger"), {"0"}, 0},
        {"step down from 1, loop: the last entry", true, 1, times(1, "DecreaseIndex"), {}, 2},
        {"step down from 1", false, 1, times(1, "DecreaseIndex"), {}, 0},
        {"step up past the end, loop", true, 2, times(1, "IncreaseIndex"), {}, 0},
        {"step up past the end", false, 2, times(1, "IncreaseIndex"), {}, 2},
        {"the last entry", false, 0, times(1, "TriggerLast"), {"2", "last"}, 2},
        {"the current entry stays", false, 1, times(2, "Trigger"), {"1", "1"}, 1},
        {"an index outside fires nothing", false, 1, [](ListEventTrigger& l) { l.Trigger(5); }, {}, 1},
        {"an index fires there", false, 0, [](ListEventTrigger& l) { l.Trigger(2); }, {"2", "last"}, 2},
        {"by index, then step up", false, 0, [](ListEventTrigger& l) { l.TriggerAndIncreaseIndex(1); }, {"1"}, 2},
        {"SetIndex past the end", false, 0, [](ListEventTrigger& l) { l.SetIndex(7); }, {}, 2},
        {"SetIndex past the end, loop", true, 0, [](ListEventTrigger& l) { l.SetIndex(7); }, {}, 0},
        {"SetIndex below 0 is kept", true, 0, [](ListEventTrigger& l) { l.SetIndex(-1); }, {}, -1},
    };
    for (const Case& c : cases)
    {
        ListEventTrigger& list = List();
        // All rows share one list, so loop and cursor are set anew and nothing carries over from
        // the row before.
        list.loop = c.loop;
        list.currentId = c.cursor;
        Calls().clear();
        c.run(list);
        std::vector<std::string> said;
        for (const std::string& call : Calls())
            said.push_back(call.substr(std::string("log:Say ").size()));
        EXPECT_EQ(said, c.said) << c.what;
        EXPECT_EQ(list.currentId, c.after) << c.what;
    }
    // Holds for the whole table: even Trigger(5) on a list of three is passed over without an
    // error.
    EXPECT_THAT(log.Texts(Log::Level::Error), IsEmpty());
}

TEST_F(ListEventTriggerTest, FiringOperationsNeedALiveComponentAndCursorOperationsDoNot)
{
    ListEventTrigger& list = List();
    list.SetEnabled(false);
    Calls().clear();
    list.Trigger();
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Invalid Trigger() in List"));
    // The calls that would fire are refused while the component is disabled, with or without an
    // index.
    list.TriggerAndIncreaseIndex();
    list.Trigger(1);
    EXPECT_THAT(Calls(), IsEmpty());
    // Moving the cursor fires nothing and still works. Had the refused Trigger(1) moved the cursor
    // to 1, this step would give 2.
    list.IncreaseIndex();
    EXPECT_EQ(list.currentId, 1);

    // A cursor left outside the list fires nothing there and says so.
    list.SetEnabled(true);
    // A negative index is stored as it is, so the next Trigger() looks for entry -1 and logs an
    // error, unlike an index passed to Trigger(i).
    list.SetIndex(-1);
    list.Trigger();
    EXPECT_THAT(Calls(), IsEmpty());
    EXPECT_TRUE(log.HasSubstring(Log::Level::Error, "found no entry -1 in a list of 3"));
}

TEST_F(ListEventTriggerTest, DigitsReorderTheListWithRepeatsAndGapsAndBadDigitsChangeNothing)
{
    ListEventTrigger& list = List();
    // Each digit names a position in the present list: 2, 2, 0, 0 takes the third entry twice and
    // the first twice, and entry 1 drops out.
    Code().strVar = "2200";
    list.SetIndexOrder(&Code());
    EXPECT_THAT(Entries(list), ElementsAre("2", "2", "0", "0"));

    // A letter after a good digit, a position past the four entries, and a minus sign. The whole
    // text has to be checked before the list changes, or "1x" would leave a half-built order.
    for (const char* bad : {"1x", "7", "-1"})
    {
        log.Clear();
        Code().strVar = bad;
        list.SetIndexOrder(&Code());
        EXPECT_EQ(log.Count(Log::Level::Error), 1u) << bad;
        EXPECT_THAT(Entries(list), ElementsAre("2", "2", "0", "0")) << bad;
    }

    Code().strVar = "10";
    list.SetIndexOrder(&Code());
    EXPECT_THAT(Entries(list), ElementsAre("2", "2")) << "old 1 then old 0 of the list 2, 2, 0, 0";
}

TEST_F(ListEventTriggerTest, AShuffleWithASeedGivesTheSameOrderEveryTimeAndKeepsTheCursor)
{
    std::vector<std::string> first, second;
    for (auto* order : {&first, &second})
    {
        // Loading again restores the unshuffled order. Shuffling the already shuffled list with
        // the same seed could end in another order.
        Load("Lists");
        ListEventTrigger& fresh = List();
        // A cursor other than 0 makes a reset by the shuffle visible.
        fresh.currentId = 1;
        fresh.SetRandomSeed(42);
        fresh.RandomTriggerList();
        EXPECT_EQ(fresh.currentId, 1);
        *order = Entries(fresh);
    }
    EXPECT_EQ(first, second);
    // Sorting shows that the shuffle neither loses nor repeats an entry, without fixing which
    // order the seed gives.
    std::vector<std::string> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_THAT(sorted, ElementsAre("0", "1", "2"));
}

TEST_F(ListEventTriggerTest, EntriesMoveBetweenListsAndRemovingFromAnEmptyListIsAnError)
{
    ListEventTrigger& list = List();
    ListEventTrigger& other = List("Other");

    other.currentId = 2; // "c"
    // Appends the entry under the other list's cursor. The other list keeps it, as its three slots
    // assigned further down show.
    list.AddTrigger(&other);
    EXPECT_THAT(Entries(list), ElementsAre("0", "1", "2", "c"));

    other.currentId = 0; // "a"
    // Entries() has moved this cursor, and Insert puts the new entry in front of the one it points
    // to: "a" takes index 1 and the old "1" moves to index 2.
    list.currentId = 1;
    list.Insert(&other);
    EXPECT_THAT(Entries(list), ElementsAre("0", "a", "1", "2", "c"));

    list.RemoveAt(0);
    list.RemoveLastTrigger();
    EXPECT_THAT(Entries(list), ElementsAre("a", "1", "2"));

    // Assigning copies the other's entries (an empty slot included) and its cursor; later changes stay apart.
    other.currentId = 1;
    list.AssignList(&other);
    EXPECT_EQ(list.currentId, 1);
    other.RemoveAt(0);
    EXPECT_THAT(Entries(list), ElementsAre("a", "c"));
    EXPECT_EQ(list.count(), 3);

    // Three slots, the empty one included, so the list is empty after this loop and the two
    // removals that follow each log one error.
    for (int i = 0; i < 3; ++i)
        list.RemoveLastTrigger();
    log.Clear();
    list.RemoveLastTrigger();
    list.RemoveAt(0);
    EXPECT_EQ(log.Count(Log::Level::Error), 2u);
    EXPECT_EQ(list.count(), 0);
}

TEST_F(ListEventTriggerTest, ATypedValueGivesTheIndex)
{
    ListEventTrigger& list = List();
    // The index is read from the Integer field of the value.
    Code().IntVar = 1;
    Calls().clear();
    list.Trigger(&Code());
    list.SetIndex(&Code());
    EXPECT_THAT(Calls(), ElementsAre("log:Say 1"));
    EXPECT_EQ(list.currentId, 1);
}

} // namespace
