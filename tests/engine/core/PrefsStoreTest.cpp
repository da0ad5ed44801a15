/*
 * Tests stored preferences through their full cycle: setters change values in memory, Save writes
 * them to prefs.json, and Reload drops the memory and reads the file again. The store is reached
 * through static calls, so Reload stands in for a restart of the program. The later tests damage
 * the file or block access to it and check which version the store goes on from, what it logs and
 * where the bad file is kept.
 */
#include "engine/core/Files.h"
#include "engine/core/PrefsStore.h"
#include "support/FileFaults.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <limits>

using Engine::PrefsStore;

namespace
{

class PrefsStoreTest : public Testing::EngineTest
{
};

TEST_F(PrefsStoreTest, ValuesSurviveSaveAndReload)
{
    PrefsStore::SetString("Version", "1.2");
    PrefsStore::SetInt("CurrentLevel", 3);
    PrefsStore::SetFloat("TimeScale", 0.1f);
    ASSERT_TRUE(PrefsStore::Save());
    // Without the reload the getters could answer from memory and prove nothing about the file.
    PrefsStore::Reload();
    EXPECT_EQ(PrefsStore::GetString("Version"), "1.2");
    EXPECT_EQ(PrefsStore::GetInt("CurrentLevel"), 3);
    EXPECT_EQ(PrefsStore::GetFloat("TimeScale"), 0.1f);
}

TEST_F(PrefsStoreTest, KeysDefaultsAndDeletion)
{
    EXPECT_FALSE(PrefsStore::HasKey("Music"));
    EXPECT_EQ(PrefsStore::GetString("Music", "yes"), "yes");
    PrefsStore::SetString("Music", "no");
    // A key holds one kind at a time, so asking for an integer neither converts the stored text
    // nor removes it.
    EXPECT_EQ(PrefsStore::GetInt("Music", 7), 7); // another kind reads as the default
    PrefsStore::SetInt("Music", 1);               // and setting another kind replaces it
    EXPECT_EQ(PrefsStore::GetInt("Music"), 1);
    EXPECT_TRUE(PrefsStore::HasKey("Music"));
    PrefsStore::DeleteKey("Music");
    EXPECT_FALSE(PrefsStore::HasKey("Music"));
    PrefsStore::SetInt("A", 1);
    PrefsStore::SetInt("B", 2);
    PrefsStore::DeleteAll();
    ASSERT_TRUE(PrefsStore::Save());
    PrefsStore::Reload();
    EXPECT_FALSE(PrefsStore::HasKey("A"));
    EXPECT_FALSE(PrefsStore::HasKey("B"));
}

TEST_F(PrefsStoreTest, UnsavedChangesAreNotWritten)
{
    PrefsStore::SetInt("Coins", 5);
    // Nothing was saved, so reading the file again loses the new value.
    PrefsStore::Reload();
    EXPECT_FALSE(PrefsStore::HasKey("Coins"));
}

/// The one file in the data folder whose name begins with `prefix`, or none.
std::filesystem::path FileStartingWith(const Testing::TempDataFolder& data, const std::string& prefix)
{
    for (auto& e : std::filesystem::directory_iterator(data.Path()))
        if (e.path().filename().string().starts_with(prefix))
            return e.path();
    // An empty path tells the caller that no name matched.
    return {};
}

TEST_F(PrefsStoreTest, BrokenFileFallsBackAndIsKeptAside)
{
    PrefsStore::SetInt("Coins", 5);
    ASSERT_TRUE(PrefsStore::Save());
    // Only a broken version exists: it is kept aside and the store starts empty.
    auto file = data.File("prefs.json");
    ASSERT_TRUE(Engine::Files::WriteText(file, "{not json"));
    // Writing the broken text turned the good file into the previous version. It has to go, or the
    // store would recover from it.
    std::filesystem::remove(Engine::Files::PreviousVersion(file));
    PrefsStore::Reload();
    EXPECT_FALSE(PrefsStore::HasKey("Coins"));
    auto aside = FileStartingWith(data, "prefs.json.corrupt-");
    ASSERT_FALSE(aside.empty());
    auto errors = log.Texts(Engine::Log::Level::Error);
    // The whole incident makes a single error, which names the file, the cause, the kept copy and
    // what the store goes on with.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("The stored preferences " + file.string() + " are unusable (")) << errors[0];
    EXPECT_TRUE(errors[0].ends_with("); kept as " + aside.string() + "; going on from empty preferences")) << errors[0];
}

TEST_F(PrefsStoreTest, BrokenNewestVersionFallsBackToPreviousWhichTheNextSaveKeeps)
{
    PrefsStore::SetInt("Coins", 5);
    ASSERT_TRUE(PrefsStore::Save());
    const std::string good = Testing::ReadFile(data.File("prefs.json"));
    // The cut-off text becomes the newest version and the good file moves to the previous one,
    // from which Reload then recovers 5.
    ASSERT_TRUE(Engine::Files::WriteText(data.File("prefs.json"), "{\"strings\":"));
    PrefsStore::Reload();
    EXPECT_EQ(PrefsStore::GetInt("Coins"), 5);
    EXPECT_TRUE(log.HasSubstring(Engine::Log::Level::Error, "; going on from their previous version"));
    EXPECT_EQ(Testing::ReadFile(FileStartingWith(data, "prefs.json.corrupt-")), "{\"strings\":");
    PrefsStore::SetInt("Coins", 6);
    ASSERT_TRUE(PrefsStore::Save());
    // The broken file was moved away on reload, so this save found nothing to push back and the
    // good version stayed where it was.
    EXPECT_EQ(Testing::ReadFile(Engine::Files::PreviousVersion(data.File("prefs.json"))), good);
}

TEST_F(PrefsStoreTest, StoredValuesOutOfRangeAreRefusedWithAWarning)
{
    auto file = data.File("prefs.json");
    // "Low" is one below the smallest 32-bit integer and "Max" is exactly the largest, so the
    // border is tested from both sides. One bad entry must not cost the good ones beside it.
    ASSERT_TRUE(Engine::Files::WriteText(
        file, R"({"strings":{"Name":"ok","Bad":5},"ints":{"Big":99999999999,"Low":-2147483649,"Max":2147483647,)"
              R"("Half":1.5},"floats":{"Huge":1e300,"Scale":0.5}})"));
    PrefsStore::Reload();
    EXPECT_EQ(PrefsStore::GetString("Name"), "ok");
    EXPECT_EQ(PrefsStore::GetInt("Max"), 2147483647);
    EXPECT_EQ(PrefsStore::GetFloat("Scale"), 0.5f);
    for (const char* key : {"Bad", "Big", "Low", "Half", "Huge"})
        EXPECT_FALSE(PrefsStore::HasKey(key)) << key;
    const std::string in = " in " + file.string() + " is ";
    // The order is part of the check: texts, integers, then floats, and within a kind by key, so
    // "Half" comes before "Low" although the file has them the other way round.
    EXPECT_EQ(log.Texts(Engine::Log::Level::Warning),
              (std::vector<std::string>{
                  "The stored preference \"Bad\"" + in + "5, not a text; it is left out",
                  "The stored preference \"Big\"" + in + "99999999999, not a 32-bit integer; it is left out",
                  "The stored preference \"Half\"" + in + "1.5, not a 32-bit integer; it is left out",
                  "The stored preference \"Low\"" + in + "-2147483649, not a 32-bit integer; it is left out",
                  "The stored preference \"Huge\"" + in + "1e+300, not a 32-bit float; it is left out"}));

    log.Clear();
    // Values that are not finite are refused when they are set, so they never get as far as a
    // save.
    PrefsStore::SetFloat("Scale", std::numeric_limits<float>::infinity());
    PrefsStore::SetFloat("Scale", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(PrefsStore::GetFloat("Scale"), 0.5f);
    EXPECT_EQ(log.Texts(Engine::Log::Level::Warning),
              (std::vector<std::string>{"The preference \"Scale\" cannot store inf; it keeps its value",
                                        "The preference \"Scale\" cannot store nan; it keeps its value"}));
}

TEST_F(PrefsStoreTest, AnUnreadableFileIsKeptAsideAndNotWrittenOver)
{
    PrefsStore::SetInt("Coins", 5);
    ASSERT_TRUE(PrefsStore::Save());
    // Two saves give the versions different values, 6 in the newest and 5 in the previous, so the
    // value read later shows which one was used.
    PrefsStore::SetInt("Coins", 6);
    ASSERT_TRUE(PrefsStore::Save());
    const std::string newest = Testing::ReadFile(data.File("prefs.json"));
    {
        // The fault lives just for this block; the save after it has to work with ordinary file
        // access.
        Testing::FileFaults faults;
        faults.FailOpenForReading(data.File("prefs.json"), EACCES);
        PrefsStore::Reload();
        EXPECT_EQ(PrefsStore::GetInt("Coins"), 5);
    }
    PrefsStore::SetInt("Coins", 7);
    ASSERT_TRUE(PrefsStore::Save());
    // The newest file could not be read but could still be moved, so its 6 survives under another
    // name after 7 has been saved.
    EXPECT_EQ(Testing::ReadFile(FileStartingWith(data, "prefs.json.unreadable-")), newest);
}

} // namespace
