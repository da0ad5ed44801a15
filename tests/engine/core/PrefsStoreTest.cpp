#include "engine/core/Files.h"
#include "engine/core/PrefsStore.h"
#include "support/TestSupport.h"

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
    PrefsStore::Reload();
    EXPECT_FALSE(PrefsStore::HasKey("Coins"));
}

TEST_F(PrefsStoreTest, BrokenFileFallsBackAndIsKeptAside)
{
    PrefsStore::SetInt("Coins", 5);
    ASSERT_TRUE(PrefsStore::Save());
    // Only a broken version exists: it is kept aside and the store starts empty.
    auto file = data.File("prefs.json");
    ASSERT_TRUE(Engine::Files::WriteText(file, "{not json"));
    std::filesystem::remove(Engine::Files::PreviousVersion(file));
    PrefsStore::Reload();
    EXPECT_FALSE(PrefsStore::HasKey("Coins"));
    EXPECT_TRUE(log.Has(Engine::Log::Level::Error, "the stored preferences " + file.string() +
                                                       " are unreadable; starting from empty preferences"));
    bool keptAside = false;
    for (auto& e : std::filesystem::directory_iterator(data.Path()))
        keptAside |= e.path().filename().string().starts_with("prefs.json.corrupt-");
    EXPECT_TRUE(keptAside);
}

TEST_F(PrefsStoreTest, BrokenNewestVersionFallsBackToPrevious)
{
    PrefsStore::SetInt("Coins", 5);
    ASSERT_TRUE(PrefsStore::Save());
    ASSERT_TRUE(Engine::Files::WriteText(data.File("prefs.json"), "{\"strings\":"));
    PrefsStore::Reload();
    EXPECT_EQ(PrefsStore::GetInt("Coins"), 5);
}

} // namespace
