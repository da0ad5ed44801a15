/*
 * Loads the scene Groups, switches objects under Brain on and off, and checks which calls their
 * events make and which group members end up active. Calls() gathers everything since it was last
 * cleared, so it is emptied just before the switch under test. A frame must run after loading
 * before the group rules apply, which the second test shows by switching once without it.
 */
#include "triggers/ActiveEventTrigger.h"
#include "engine/scene/GameObject.h"
#include "support/SceneTestSupport.h"

#include <gmock/gmock.h>

#include <utility>

using namespace Oskelle;
using Testing::Calls;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace
{

/// The scene Groups: solo SoloA (on), SoloB, SoloC; mutual PairA (on), PairB; mutual TrioA (on), TrioB, TrioC;
/// sync SyncA, SyncB, SyncC; Auto, which switches itself off; Untagged (on) and Untagged2, mutual without a tag.
class ActiveEventTriggerTest : public Testing::SceneTest
{
protected:
    ActiveEventTriggerTest() : SceneTest("triggers") {}

    /// The objects of `names` that are active, in that order.
    std::vector<std::string> ActiveOf(const std::vector<std::string>& names)
    {
        std::vector<std::string> active;
        // Goes by each object's own flag and keeps the order of the names given, so the result can
        // be compared element by element.
        for (const std::string& name : names)
            if (Object("Brain/" + name)->activeSelf())
                active.push_back(name);
        return active;
    }
};

TEST_F(ActiveEventTriggerTest, GroupsSwitchTheirOtherMembersAsTheirKindSays)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> group;
        /// Switches made one after another; the calls and the active members are those after the last.
        std::vector<std::pair<std::string, bool>> switches;
        std::vector<std::string> calls;
        std::vector<std::string> active;
    };
    const std::vector<std::string> solo{"SoloA", "SoloB", "SoloC"}, pair{"PairA", "PairB"},
        trio{"TrioA", "TrioB", "TrioC"}, sync{"SyncA", "SyncB", "SyncC"};
    // The expected calls follow one pattern: when a member is switched on, the others report first
    // and it reports last; when it is switched off, it reports first. With SoloA on, activating
    // SoloB gives "SoloA off", then "SoloB on"; deactivating TrioA gives "TrioA off", then "TrioB
    // on".
    const Case cases[] = {
        {"solo: activating one deactivates the others", solo, {{"SoloB", true}}, {"log:Say SoloA off", "log:Say SoloB on"}, {"SoloB"}},
        {"solo: deactivating one leaves the others off", solo, {{"SoloB", true}, {"SoloB", false}}, {"log:Say SoloB off"}, {}},
        {"mutual pair: deactivating the active one activates the other", pair, {{"PairA", false}},
         {"log:Say PairA off", "log:Say PairB on"}, {"PairB"}},
        {"mutual pair: activating it again deactivates the other", pair, {{"PairA", false}, {"PairA", true}},
         {"log:Say PairB off", "log:Say PairA on"}, {"PairA"}},
        {"mutual three: activating one leaves it alone on", trio, {{"TrioC", true}},
         {"log:Say TrioA off", "log:Say TrioC on"}, {"TrioC"}},
        {"mutual three: deactivating the active one activates the next in order", trio, {{"TrioA", false}},
         {"log:Say TrioA off", "log:Say TrioB on"}, {"TrioB"}},
        {"mutual three: after the last comes the first", trio, {{"TrioC", true}, {"TrioC", false}},
         {"log:Say TrioC off", "log:Say TrioA on"}, {"TrioA"}},
        {"sync: activating one activates all", sync, {{"SyncB", true}},
         {"log:Say SyncA on", "log:Say SyncC on", "log:Say SyncB on"}, {"SyncA", "SyncB", "SyncC"}},
        {"sync: deactivating one deactivates all", sync, {{"SyncB", true}, {"SyncC", false}},
         {"log:Say SyncC off", "log:Say SyncA off", "log:Say SyncB off"}, {}},
        {"no tag: no group", {"Untagged", "Untagged2"}, {{"Untagged", false}}, {"log:Say Untagged off"}, {}},
        {"switching itself off: on and off in one activation", {"Auto"}, {{"Auto", true}},
         {"log:Say Auto on", "log:Say Auto off"}, {}},
    };
    for (const Case& c : cases)
    {
        // Loaded anew for each case, so the switches of one case do not carry over into the next.
        Load("Groups");
        Frames(1);
        for (const auto& [name, active] : c.switches)
        {
            // Cleared before each switch, so only the calls of the last one remain; the earlier
            // ones merely set the stage.
            Calls().clear();
            Object("Brain/" + name)->SetActive(active);
        }
        EXPECT_THAT(Calls(), ElementsAreArray(c.calls)) << c.what;
        EXPECT_THAT(ActiveOf(c.group), ElementsAreArray(c.active)) << c.what;
    }
}

TEST_F(ActiveEventTriggerTest, GroupsBeginWhenTheBrainStarts)
{
    Load("Groups");
    Calls().clear();
    // PairA is on from the start, so this leaves both members of a mutual pair active; the
    // object's own event is still called.
    Object("Brain/PairB")->SetActive(true);
    EXPECT_THAT(Calls(), ElementsAre("log:Say PairB on"));
    EXPECT_TRUE(Object("Brain/PairA")->activeSelf()) << "no rule before the brain has started";
    Frames(1);
    Calls().clear();
    // The rule now holds and would activate PairA, but that is already on and so makes no call.
    Object("Brain/PairB")->SetActive(false);
    EXPECT_THAT(Calls(), ElementsAre("log:Say PairB off")) << "the other is already on";
    // The same switch as before the first frame now turns PairA off.
    Object("Brain/PairB")->SetActive(true);
    EXPECT_FALSE(Object("Brain/PairA")->activeSelf());
}

} // namespace
