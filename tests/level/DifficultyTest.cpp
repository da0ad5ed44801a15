/*
 * Checks how a puzzle's difficulty is computed from K and X, turned into a hint preset, adjusted
 * by play and kept in a save file. Each test prepares the save file or stored settings first where
 * it needs them, then loads the scene and runs a frame. It then drives the component through level
 * events, direct calls or calls by name. Results are read from three places: the log lines the
 * presets write, the number left in a value component, and the JSON on disk.
 */
#include "level/Difficulty.h"
#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/PrefsStore.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "support/SceneTestSupport.h"
#include "triggers/ListEventTrigger.h"
#include "services/GlobalObject.h"
#include "values/GameObjectValue.h"

#include <gmock/gmock.h>

#include <fstream>

using namespace Oskelle;
using Engine::Log;
using Testing::Calls;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{

/// The scene Difficulty: the puzzle's difficulty (packed at K 1, X 0.5, dx 0.25) picks one of five hint presets;
/// the object Events fires the level's failure (0), hint (1) and solved (2) calls.
class DifficultyTest : public Testing::SceneTest
{
protected:
    DifficultyTest() : SceneTest("levels") {}

    // Files and settings that the puzzle should pick up must be in place before this call, because
    // it loads the scene and runs the first frame.
    void Start()
    {
        Load("Difficulty");
        Frames(1);
    }
    Difficulty& Puzzle() { return *Object("Puzzle")->GetComponent<Difficulty>(); }
    // The computed difficulty, read from the value component beside the puzzle. With K at 1 it
    // equals X in these tests.
    float D() { return Object("Puzzle")->GetComponent<GameObjectValue>()->floatVar; }
    void Event(int i) { Object("Events")->GetComponent<ListEventTrigger>()->Trigger(i); }
    /// The save file as JSON; null when it is missing or not JSON.
    nlohmann::json Saved()
    {
        // Exceptions are switched off for the parse, so a damaged file does not throw here.
        const auto text = Engine::Files::ReadText(Difficulty::SavePath());
        return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    }
    static nlohmann::json Record(const nlohmann::json& saved, const std::string& key)
    {
        // The argument must be an object holding "difficulties"; indexing a const JSON value with
        // an absent key is undefined.
        for (const auto& r : saved["difficulties"])
            if (r["key"] == key)
                return r;
        // Looking up "x" in this null yields null, which equals no number, so an absent record
        // fails the caller's expectation.
        return nullptr;
    }
};

TEST_F(DifficultyTest, TheDifficultyPicksThePresetRoundingHalvesToEven)
{
    Start();
    EXPECT_THAT(Calls(), ElementsAre("log:Say preset 2", "log:Say changed", "log:Say start"));
    EXPECT_FLOAT_EQ(D(), 0.5f);
    EXPECT_TRUE(log.HasSubstring(Log::Level::Info, "Start Called"));
    EXPECT_TRUE(log.HasSubstring(Log::Level::Info, "OverfideData Called"));

    struct Case
    {
        int presets;
        float x;
        const char* picked;
    };
    // d * (n - 1): 2, 1.5 (to 2), 0.5 (to 0), 1.5 (to 2), 1 and 0.5 (to 0).
    const Case cases[] = {{5, 0.5f, "log:Say preset 2"},  {4, 0.5f, "log:Say preset 2"},
                          {3, 0.25f, "log:Say preset 0"}, {3, 0.75f, "log:Say preset 2"},
                          {2, 1.0f, "log:Say preset 1"},  {2, 0.25f, "log:Say preset 0"}};
    ListEventTrigger& hints = *Object("Puzzle")->GetComponent<ListEventTrigger>();
    for (const Case& c : cases)
    {
        // Presets are only ever removed, so the cases must be listed with their preset counts in
        // descending order.
        while (hints.count() > c.presets)
            hints.RemoveLastTrigger();
        Calls().clear();
        // The first case sets X to the 0.5 it already has and still expects both calls, so an
        // unchanged value is recomputed too.
        Puzzle().SetX(c.x);
        EXPECT_THAT(Calls(), ElementsAre(c.picked, "log:Say changed")) << c.presets << " presets, x " << c.x;
    }
}

// Failures and hints make the puzzle easier, solving it harder, within X's bounds; the record reaches the save file
// when the scene goes, and the next run starts from the file rather than from the packed values.
TEST_F(DifficultyTest, TheDifficultyAdaptsAndIsStoredAcrossRuns)
{
    Start();
    EXPECT_EQ(Record(Saved(), "puzzle")["x"], 0.5) << "the packed set is written on the first run";
    Event(0);
    EXPECT_FLOAT_EQ(D(), 0.25f) << "failed";
    Event(1);
    EXPECT_FLOAT_EQ(D(), 0.0f) << "a hint";
    Event(1);
    EXPECT_FLOAT_EQ(D(), 0.0f) << "never below minX";
    // Each solve adds dx, so X climbs from 0 through 0.25 and 0.5 to 0.75.
    for (int solved = 0; solved < 3; ++solved)
        Event(2);
    EXPECT_FLOAT_EQ(D(), 0.75f);
    EXPECT_EQ(Record(Saved(), "puzzle")["x"], 0.5) << "changes live in memory until the component goes";

    Engine::Assets::Clear();
    Load("Difficulty");
    // Read before another frame runs, so the old scene's record must already be written when the
    // load returns.
    nlohmann::json saved = Saved();
    EXPECT_EQ(Record(saved, "puzzle")["x"], 0.75);
    const std::string text = Engine::Files::ReadText(Difficulty::SavePath()).value();
    EXPECT_EQ(text.find_first_of(" \n"), std::string::npos) << "compact: " << text;
    // Matched against the raw text because nlohmann::json sorts object keys when parsing, which
    // would hide the field order.
    EXPECT_THAT(text, HasSubstr("{\"key\":\"puzzle\",\"diff0\":0,\"k\":1,\"dk\":0.1,\"minK\":0,")) << "in field order";
    Frames(1);
    EXPECT_FLOAT_EQ(D(), 0.75f);
    EXPECT_EQ(saved["difficulties"].size(), 2u) << "the fresh record is stored beside the puzzle's";
}

TEST_F(DifficultyTest, ABrokenSaveFileIsKeptAsideAndThePackedValuesAreUsed)
{
    {
        // The temporary stream closes at the end of the statement, so the truncated text is on
        // disk before the scene loads.
        std::ofstream(Difficulty::SavePath()) << "{\"difficulties\": [{\"key\": \"puzzle\", \"x\": ";
    }
    Start();
    EXPECT_FLOAT_EQ(D(), 0.5f);
    EXPECT_TRUE(log.HasSubstring(Log::Level::Info, "DifficultyData.json could not be read"));
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(Engine::DataFolder::Path()))
        if (entry.path().filename().string().starts_with("DifficultyData.json.corrupt-"))
            kept.push_back(entry.path());
    // Stops the test here on a wrong count, since the first entry is indexed next.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_THAT(Testing::ReadFile(kept[0]), HasSubstr("\"x\": ")) << "kept as it was";
    EXPECT_EQ(Record(Saved(), "puzzle")["x"], 0.5) << "the save file holds the packed set again";
}

// The stored game-wide level 2 sets K to its lower bound and X halfway at start; a lock on X makes the lockable
// operations do nothing, not even a recomputation.
TEST_F(DifficultyTest, TheGameWideLevelAndTheLocksComeFromTheStoredSettings)
{
    ASSERT_TRUE(GlobalObject::Instance()) << "its start-up resets the stored settings first";
    Engine::PrefsStore::SetInt("GlobalDifficulty", 2);
    Engine::PrefsStore::SetString("Difficulty Lock X", "yes");
    Start();
    // The lower bound of K is 0, and halfway between X's bounds 0 and 1 is 0.5, so the difficulty
    // comes out as 0.
    EXPECT_FLOAT_EQ(Puzzle().data().k, 0.0f);
    EXPECT_FLOAT_EQ(Puzzle().data().x, 0.5f);
    EXPECT_FLOAT_EQ(D(), 0.0f);
    Calls().clear();
    Engine::Registry::Invoke(Puzzle(), "AddLockableXi", Engine::CallArg::Int(1));
    Event(0);
    EXPECT_THAT(Calls(), ::testing::IsEmpty());
    EXPECT_FLOAT_EQ(Puzzle().data().x, 0.5f);
    // Five steps of dk 0.1 lift K from 0 to 0.5.
    Engine::Registry::Invoke(Puzzle(), "AddLockableKi", Engine::CallArg::Int(5));
    EXPECT_FLOAT_EQ(Puzzle().data().k, 0.5f) << "K is not locked";
}

TEST_F(DifficultyTest, AKeyMissingFromBothAssetsGetsTheDefaultsAndResetRestoresThem)
{
    Start();
    EXPECT_TRUE(Engine::PrefsStore::HasKey("GlobalDifficulty")) << "stored when missing";
    EXPECT_EQ(Engine::PrefsStore::GetInt("GlobalDifficulty", -1), 0);
    Difficulty& fresh = *Object("Fresh")->GetComponent<Difficulty>();
    // Run once on the fresh record and again after the reset, so both must give the same nine
    // numbers.
    const auto defaults = [&]
    {
        const DifficultyData::DifficultyStruct& r = fresh.data();
        EXPECT_EQ(r.key, "fresh");
        EXPECT_EQ(std::vector<float>({r.diff0, r.k, r.dk, r.minK, r.maxK, r.x, r.dx, r.minX, r.maxX}),
                  std::vector<float>({0, 1, 0.1f, 0, 1, 0, 0.25f, 0, 1}));
    };
    defaults();
    // Ten steps of 0.25 would add 2.5, so X stops at its upper bound.
    fresh.AddXi(10);
    EXPECT_FLOAT_EQ(fresh.data().x, 1.0f) << "never above maxX";
    GameObjectValue& text = *Object("Fresh")->GetComponents<GameObjectValue>()[1];
    fresh.Print(&text);
    EXPECT_EQ(text.strVar, " d: 1.000 K: 1.000 X: 1.000");
    fresh.ResetData();
    defaults();
    EXPECT_EQ(Record(Saved(), "fresh")["x"], 0) << "a reset is saved";

    // The reset goes to 0.75 and not to the packed 0.5, which shows that the initial record and
    // the packed set are separate sources.
    Puzzle().ResetData();
    EXPECT_FLOAT_EQ(D(), 0.75f) << "the puzzle's initial record";
}

} // namespace
