/*
 * Checks a counter that is raised and lowered by its users and counts as playing while it is above
 * zero. The fixture's listeners write the count into a list at the moment they are called, so the
 * tests can compare order, number and value of the calls in one go. One count can be registered as
 * the instance, and the last test follows that registration through the lives of several counts.
 */
#include "services/PlayingCount.h"
#include "support/TestSupport.h"

#include <limits>
#include <string>
#include <vector>

using Engine::Log;
using Oskelle::PlayingCount;

namespace
{

/// A count with listeners that record "add <count>" and "remove <count>".
class PlayingCountTest : public Testing::EngineTest
{
protected:
    PlayingCountTest()
    {
        // The listeners read the count during the call, so "add 1" for the first raise shows that
        // they are told after the number has changed.
        count.delegateOnAddPlaying.Add(this, [this](PlayingCount& c) { told.push_back(Told("add", c)); });
        count.delegateOnRemovePlaying.Add(this, [this](PlayingCount& c) { told.push_back(Told("remove", c)); });
    }
    static std::string Told(const char* what, const PlayingCount& c)
    {
        return std::string(what) + " " + std::to_string(c.playingCount());
    }

    PlayingCount count;
    std::vector<std::string> told;
};

// RemovePlaying returns true when the count is 0 afterwards. From 2 the first lowering gives 1,
// returns false and tells nobody, which is why the list has two "add" entries but no "remove 1".
TEST_F(PlayingCountTest, StaysPlayingUntilEveryRaiseIsLoweredAndNeverGoesBelowZero)
{
    EXPECT_FALSE(count.IsPlaying());
    EXPECT_TRUE(count.AddPlaying());
    EXPECT_TRUE(count.AddPlaying());
    EXPECT_FALSE(count.RemovePlaying()) << "one raise is still up";
    EXPECT_TRUE(count.IsPlaying());
    EXPECT_TRUE(count.RemovePlaying());
    EXPECT_FALSE(count.IsPlaying());
    EXPECT_TRUE(count.RemovePlaying()) << "a lowering at 0 stays at 0 and tells the lowering listeners again";
    EXPECT_EQ(count.playingCount(), 0);
    EXPECT_EQ(told, (std::vector<std::string>{"add 1", "add 2", "remove 0", "remove 0"}));

    // After a lowering below 0 one raise is enough to play.
    EXPECT_TRUE(count.AddPlaying());
    EXPECT_EQ(count.playingCount(), 1);
    EXPECT_EQ(log.Count(Log::Level::Error), 0u);
}

TEST_F(PlayingCountTest, RemoveAllPlayingEndsPlayingWithoutTellingAnyone)
{
    count.AddPlaying();
    count.AddPlaying();
    // Drops the two "add" entries, so anything in the list afterwards comes from RemoveAllPlaying.
    told.clear();
    count.RemoveAllPlaying();
    EXPECT_EQ(count.playingCount(), 0);
    EXPECT_TRUE(told.empty());
}

TEST_F(PlayingCountTest, ARaiseThatLeavesNoPositiveCountIsAnError)
{
    struct Case
    {
        int start;
        int after;
    };
    // From -2 a raise gives -1 and from -1 it gives 0; neither is above zero, so both return false
    // with an error. The largest int stays as it is and does not overflow. No listener is told in
    // any of the three cases.
    for (Case c : {Case{-2, -1}, Case{-1, 0}, Case{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}})
    {
        log.Clear();
        PlayingCount odd(c.start);
        odd.delegateOnAddPlaying.Add(this, [this](PlayingCount& p) { told.push_back(Told("add", p)); });
        EXPECT_FALSE(odd.AddPlaying()) << c.start;
        EXPECT_EQ(odd.playingCount(), c.after) << c.start;
        EXPECT_EQ(log.Texts(Log::Level::Error), std::vector<std::string>{"Canvas.PlayingCount is not correct!"});
    }
    EXPECT_TRUE(told.empty());
}

// A count that goes clears the registration only if it is the registered one. When "level" has
// taken the place of "count" and then goes, the instance is null and does not fall back to
// "count".
TEST_F(PlayingCountTest, TheRegisteredCountIsTheInstanceUntilItGoes)
{
    EXPECT_EQ(PlayingCount::Instance(), nullptr);
    PlayingCount::SetInstance(&count);
    {
        PlayingCount other;
    }
    EXPECT_EQ(PlayingCount::Instance(), &count) << "another count going leaves the registration alone";
    {
        PlayingCount level;
        PlayingCount::SetInstance(&level);
        EXPECT_EQ(PlayingCount::Instance(), &level);
    }
    EXPECT_EQ(PlayingCount::Instance(), nullptr) << "the registered count unregisters when it goes";
}

} // namespace
