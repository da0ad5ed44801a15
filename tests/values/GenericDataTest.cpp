/*
 * Tests a keyed value store that holds six lists, one for each kind of value, together with its
 * JSON form and its file. The early tests work in memory through the setters, getters and
 * removers; later ones pass the store through ToJson and ReadJson, then through Save and Load on
 * one path in the test's data folder. The failure tests damage, block or kill a write and then
 * check which file the values come from, using the log to tell a plain load from a recovery. The
 * last test goes through the shared asset cache and has to clear it when done.
 */
#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "support/FileFaults.h"
#include "support/KillLoop.h"
#include "support/TestSupport.h"
#include "values/GenericData.h"

#include <bit>
#include <cerrno>
#include <fstream>
#include <functional>
#include <cmath>
#include <limits>

using Engine::Files;
using Engine::Log;
using Oskelle::GenericData;

namespace
{

using Strings = std::vector<std::string>;

class GenericDataTest : public Testing::EngineTest
{
protected:
    // The name given here matters beyond this fixture: the recovery message in the log speaks of
    // "the values of Values".
    GenericData store{"Values"};
    // This is just a path. The file comes into being when a test writes, saves or loads it, and
    // the test for a missing file depends on that.
    std::filesystem::path file = data.File("Values.json");

    /// Files in the data folder whose name begins with `prefix`.
    Strings FilesStartingWith(const std::string& prefix) const
    {
        Strings names;
        // Searching backwards from position 0 can match at position 0 alone, so this is a prefix
        // test that does not scan the rest of the name.
        for (const auto& e : std::filesystem::directory_iterator(data.Path()))
            if (e.path().filename().string().rfind(prefix, 0) == 0)
                names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so sorting gives the same result on every run.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(GenericDataTest, MissingKeysReadAsNeutralValuesAndAreNotCreated)
{
    GenericData& d = store;
    EXPECT_EQ(d.GetInteger("a"), 0);
    EXPECT_FALSE(d.IntDictExists("a"));
    EXPECT_FALSE(d.GetBool("a"));
    EXPECT_EQ(d.GetString("a"), "");
    EXPECT_EQ(d.GetFloat("a"), 0.0f);
    EXPECT_EQ(d.GetGameObject("a"), nullptr);
    Engine::Vector3 v = d.GetVector3("a");
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    // Removing an absent key must be harmless. The check below covers the removals and the reads
    // above: none of them may insert an entry, as operator[] on a std::map would.
    d.RemoveInteger("a");
    d.RemoveVector3("a");
    EXPECT_TRUE(d.intDict.empty() && d.boolDict.empty() && d.stringDict.empty() && d.floatDict.empty() &&
                d.gameObjectDict.empty() && d.vector3Dict.empty());
}

TEST_F(GenericDataTest, SettersReplaceInPlaceAndAppendInInsertionOrder)
{
    GenericData& d = store;
    d.SetInteger("b", 1);
    d.SetInteger("a", 2);
    // The second set of "b" changes the value where it stands. Removing and appending it again
    // would give the order "a", "b" instead.
    d.SetInteger("b", 3);
    EXPECT_EQ(d.IntDictAllKeys(), (Strings{"b", "a"}));
    EXPECT_EQ(d.GetInteger("b"), 3);

    d.SetFloat("f", 0.5f);
    d.SetVector3("v", {1, 2, 3});
    d.SetVector3("v", {4, 5, 6});
    EXPECT_EQ(d.vector3Dict.size(), 1u);
    EXPECT_EQ(d.GetVector3("v").z, 6.0f);
    EXPECT_TRUE(d.FloatDictExists("f"));
    d.RemoveFloat("f");
    EXPECT_FALSE(d.FloatDictExists("f"));
}

TEST_F(GenericDataTest, StringDictStaysOrderedByKeyAndUpdatesDoNotMove)
{
    GenericData& d = store;
    // Added as "b", "a" but listed as "a", "b": unlike the integer list, this one places a new key
    // by its order, not at the end.
    d.SetString("b", "1");
    d.SetString("a", "2");
    EXPECT_EQ(d.StringDictAllKeys(), (Strings{"a", "b"}));
    d.SetString("b", "3");
    EXPECT_EQ(d.StringDictAllKeys(), (Strings{"a", "b"}));
    EXPECT_EQ(d.GetString("b"), "3");
    // Byte order: upper case before lower case, "B" before "a"; "ab" after "a".
    d.SetString("B", "");
    d.SetString("ab", "");
    EXPECT_EQ(d.StringDictAllKeys(), (Strings{"B", "a", "ab", "b"}));
}

TEST_F(GenericDataTest, DuplicateKeysFromAFileOnlyTheFirstIsSeen)
{
    GenericData& d = store;
    // Reading keeps both entries for "k", so the list holds k, x, k. Lookups take the first match,
    // hence false.
    ASSERT_TRUE(d.ReadJson(R"({"boolDict":[{"key":"k","value":false},{"key":"x","value":false},)"
                           R"({"key":"k","value":true}]})"));
    EXPECT_FALSE(d.GetBool("k"));
    d.SetBool("k", true);
    EXPECT_EQ(d.boolDict[0], (GenericData::StringBool{"k", true}));
    EXPECT_EQ(d.boolDict[2], (GenericData::StringBool{"k", true}));
    // Makes the two "k" entries differ again, so that the true read after the removal can come
    // from the second entry alone.
    d.SetBool("k", false);
    d.RemoveBool("k");
    ASSERT_EQ(d.boolDict.size(), 2u);
    EXPECT_TRUE(d.GetBool("k")) << "the second entry is found once the first is gone";
    EXPECT_EQ(d.boolDictAllKeys(), (Strings{"x", "k"}));
    // The list is now x, k, so the surviving duplicate is also the last entry.
    EXPECT_TRUE(d.IsLatestBool("k"));
}

TEST_F(GenericDataTest, IsLatestBoolLooksAtTheLastKeyOnly)
{
    GenericData& d = store;
    // An empty list has no last key, so the answer is false for any name.
    EXPECT_FALSE(d.IsLatestBool("x"));
    // The value is false on purpose: the answer depends on the key of the last entry, not on what
    // it holds.
    d.SetBool("x", false);
    EXPECT_TRUE(d.IsLatestBool("x"));
    d.SetBool("y", true);
    EXPECT_FALSE(d.IsLatestBool("x"));
    EXPECT_EQ(d.GetBoolCount(), 2);
}

TEST_F(GenericDataTest, ClearAllAndResetLeaveObjectsAndVersion)
{
    Engine::World world;
    Engine::GameObject& hero = world.scenes().CreateScene("S").CreateObject("Hero");
    GenericData& d = store;
    d.version = "2.0";
    d.SetGameObject("hero", &hero);
    d.SetInteger("i", 1);
    d.SetString("s", "x");
    d.ClearAll();
    EXPECT_TRUE(d.intDict.empty() && d.stringDict.empty());
    EXPECT_EQ(d.GetGameObject("hero"), &hero);
    EXPECT_EQ(d.version, "2.0");

    // This store has no object entries and the default version "1.0.0". The hero and "2.0"
    // surviving the Reset below therefore show that it takes over neither objects nor version.
    GenericData other;
    other.SetBool("b", true);
    other.SetVector3("v", {1, 2, 3});
    other.SetFloat("f", 2.5f);
    d.Reset(other);
    // Changed after the Reset, so an entry shared between the two stores would now read false in
    // both.
    other.SetBool("b", false);
    EXPECT_TRUE(d.GetBool("b")) << "copies, not shared entries";
    EXPECT_EQ(d.GetFloat("f"), 2.5f);
    EXPECT_EQ(d.GetGameObject("hero"), &hero);
    EXPECT_EQ(d.version, "2.0");
}

TEST_F(GenericDataTest, ValueFileIsCompactInKeyOrderWithObjectIdentities)
{
    Engine::World world;
    Engine::GameObject& hero = world.scenes().CreateScene("S").CreateObject("Hero");
    GenericData& d = store;
    d.SetInteger("i", -7);
    d.SetBool("b", true);
    d.SetString("s", "a \"q\"");
    // Written as 0.1, the short text that reads back to the same float, not as the longer digits
    // of its value widened to double.
    d.SetFloat("f", 0.1f);
    d.SetGameObject("hero", &hero);
    d.SetGameObject("none", nullptr);
    d.SetVector3("v", {1.5f, -2, 0});
    // Doubled braces stand for one brace in a fmt string, so the single {} left is filled with the
    // hero's identity. A null object is written as identity 0 and keeps its key.
    EXPECT_EQ(d.ToJson(), fmt::format(R"({{"version":"1.0.0","intDict":[{{"key":"i","value":-7}}],)"
                                      R"("boolDict":[{{"key":"b","value":true}}],)"
                                      R"("stringDict":[{{"key":"s","value":"a \"q\""}}],)"
                                      R"("floatDict":[{{"key":"f","value":0.1}}],)"
                                      R"("gameObjectDict":[{{"key":"hero","value":{{"instanceID":{}}}}},)"
                                      R"({{"key":"none","value":{{"instanceID":0}}}}],)"
                                      R"("vector3Dict":[{{"key":"v","value":{{"x":1.5,"y":-2,"z":0}}}}]}})",
                                      hero.instanceId()));
    // Empty lists are written out, not left off. Load keeps a list that the file does not mention,
    // so leaving one off would let old values survive a load.
    EXPECT_EQ(GenericData().ToJson(), R"({"version":"1.0.0","intDict":[],"boolDict":[],"stringDict":[],)"
                                      R"("floatDict":[],"gameObjectDict":[],"vector3Dict":[]})");

    GenericData back;
    // The text carries a number, not the object, so the world must still be alive here for the
    // number to lead back to the hero.
    ASSERT_TRUE(back.ReadJson(d.ToJson()));
    EXPECT_EQ(back.GetGameObject("hero"), &hero) << "the identity finds the live object";
    EXPECT_EQ(back.GetGameObject("none"), nullptr);
    EXPECT_EQ(back.intDict, d.intDict);
    EXPECT_EQ(back.stringDict, d.stringDict);
}

TEST_F(GenericDataTest, AStoredIdentityOfADestroyedObjectFindsNoneEvenWhenItsSlotIsReused)
{
    Engine::World world;
    Engine::Scene& scene = world.scenes().CreateScene("S");
    Engine::GameObject* hero = &scene.CreateObject("Hero");
    store.SetGameObject("hero", hero);
    // Taken while the hero is alive, so the text carries its real identity.
    const std::string saved = store.ToJson();
    // Taken before the destruction, because its slot index is compared with the newcomer's below.
    const Engine::Ref<Engine::GameObject> old(hero);
    Engine::DestroyImmediate(hero);
    Engine::GameObject& stranger = scene.CreateObject("Stranger");
    // A precondition for the real check: if the slot were not reused, the stale identity would
    // find nothing anyway and the test would prove little.
    ASSERT_EQ(Engine::Ref<Engine::GameObject>(stranger).RawIndex(), old.RawIndex()) << "the handle slot is reused";

    GenericData back;
    ASSERT_TRUE(back.ReadJson(saved));
    EXPECT_EQ(back.GetGameObject("hero"), nullptr) << "the stale identity does not reach the new object";
}

TEST_F(GenericDataTest, FloatsAndIntegersReadBackToTheSame32BitValue)
{
    GenericData& d = store;
    // Values that a careless text form would lose: 1/3 has no exact decimal, -0.0 carries a sign,
    // 16777217 is 2^24 + 1 and already rounds to 16777216 as a float, and the limits include the
    // smallest denormal.
    const float floats[] = {0.1f,
                            1.0f / 3.0f,
                            -0.0f,
                            16777217.0f,
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            123456.789f};
    for (size_t i = 0; i < std::size(floats); ++i)
        d.SetFloat("f" + std::to_string(i), floats[i]);
    d.SetInteger("min", std::numeric_limits<std::int32_t>::min());
    d.SetInteger("max", std::numeric_limits<std::int32_t>::max());
    d.SetVector3("v", {0.3f, 1e-30f, -7.7e30f});

    ASSERT_TRUE(d.Save(file));
    GenericData back;
    ASSERT_TRUE(back.Load(file));
    // Compares bits, because -0.0f == 0.0f holds and a plain comparison would miss a lost sign.
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.GetFloat("f" + std::to_string(i))),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << floats[i];
    EXPECT_EQ(back.GetInteger("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(back.GetInteger("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(back.GetVector3("v").y, 1e-30f);
    EXPECT_EQ(back.GetVector3("v").z, -7.7e30f);
}

TEST_F(GenericDataTest, LoadOfAMissingFileCreatesItAndKeepsTheAsset)
{
    GenericData& d = store;
    d.SetInteger("i", 5);
    ASSERT_FALSE(std::filesystem::exists(file));
    // With no file to read, Load writes the store's present values there and reports success.
    EXPECT_TRUE(d.Load(file));
    EXPECT_EQ(d.GetInteger("i"), 5);
    EXPECT_EQ(Testing::ReadFile(file), d.ToJson());
}

TEST_F(GenericDataTest, LoadReplacesListsInTheFileAndKeepsTheOthers)
{
    GenericData& d = store;
    d.SetFloat("kept", 1.5f);
    d.SetInteger("old", 1);
    // The file has one known list and one unknown key. The known list takes the place of "old",
    // while the unknown key is passed over without an error in the log.
    ASSERT_TRUE(Files::WriteText(file, R"({"version":"1.0.0","intDict":[{"key":"new","value":2}],"extra":3})"));
    EXPECT_TRUE(d.Load(file));
    EXPECT_EQ(d.IntDictAllKeys(), (Strings{"new"})) << "a list is replaced, not merged";
    EXPECT_EQ(d.GetFloat("kept"), 1.5f) << "no \"floatDict\" in the file";
    EXPECT_EQ(log.Count(Log::Level::Error), 0u);
}

TEST_F(GenericDataTest, LoadOfAnOlderVersionRewritesTheFileThenTakesTheStoredValues)
{
    GenericData& d = store;
    d.SetInteger("score", 10);
    // Taken before the load, with version "1.0.0" and score 10, since that is the text the file is
    // to hold afterwards.
    const std::string before = d.ToJson();
    ASSERT_TRUE(Files::WriteText(file, R"({"version":"0.9","intDict":[{"key":"score","value":3}]})"));
    // 0.9 is older than 1.0.0, so the file is rewritten from memory first and the values already
    // read from it are applied after. The two end up different: score 10 in the file, score 3 and
    // version "0.9" in the store.
    EXPECT_TRUE(d.Load(file));
    EXPECT_EQ(d.version, "0.9");
    EXPECT_EQ(d.GetInteger("score"), 3);
    EXPECT_EQ(Testing::ReadFile(file), before);
    EXPECT_EQ(Testing::ReadFile(Files::PreviousVersion(file)),
              R"({"version":"0.9","intDict":[{"key":"score","value":3}]})")
        << "the replaced file stays beside it";

    // A newer or equal stored version is read without rewriting.
    GenericData fresh;
    ASSERT_TRUE(Files::WriteText(file, R"({"version":"1.1","intDict":[{"key":"score","value":4}]})"));
    EXPECT_TRUE(fresh.Load(file));
    EXPECT_EQ(fresh.version, "1.1");
    EXPECT_EQ(Testing::ReadFile(file), R"({"version":"1.1","intDict":[{"key":"score","value":4}]})");
}

TEST_F(GenericDataTest, AnInvalidValueFileWithoutAGoodPreviousVersionFailsTheLoadAndIsKeptAside)
{
    struct Case
    {
        const char* text;
        // A part of the expected log message. For a bad entry it gives the path to it, such as
        // intDict[0].value.
        const char* reason;
    };
    const Case cases[] = {
        {R"({"version":"1.0.0","intDict":[{"key":"a","val)", "line 1"},
        {R"([1,2])", "the document: expected an object"},
        {R"({"intDict":[{"key":"a","value":1.5}]})", "intDict[0].value: expected a 32-bit integer"},
        {R"({"stringDict":{"key":"a"}})", "stringDict: expected an array"},
        {R"({"gameObjectDict":[{"key":"a","value":7}]})", "gameObjectDict[0].value: expected an object"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        log.Clear();
        GenericData d{"Values"};
        d.SetInteger("mine", 1);
        const std::string before = d.ToJson();
        ASSERT_TRUE(Files::WriteText(file, c.text));
        // From the second case on, the write above replaces the file saved at the end of the round
        // before and keeps that one as the previous version. Load would recover from it, so it has
        // to go.
        std::filesystem::remove(Files::PreviousVersion(file));
        EXPECT_FALSE(d.Load(file));
        EXPECT_EQ(d.ToJson(), before) << "the asset is as it was";
        // The bad file is moved, not copied, which leaves the path free for the save below.
        EXPECT_FALSE(std::filesystem::exists(file));
        Strings aside = FilesStartingWith("Values.json.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Testing::ReadFile(data.File(aside[0])), c.text);
        ASSERT_EQ(log.Count(Log::Level::Error), 1u);
        const std::string message = log.Texts(Log::Level::Error)[0];
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_NE(message.find("kept aside as " + data.File(aside[0]).string()), std::string::npos) << message;

        EXPECT_TRUE(d.Save(file));
        EXPECT_EQ(Testing::ReadFile(data.File(aside[0])), c.text) << "the later save left it alone";
        // The next case expects exactly one file kept aside, so this one must not stay.
        std::filesystem::remove(data.File(aside[0]));
    }
}

TEST_F(GenericDataTest, ADamagedOrUnreadableValueFileGoesOnFromItsPreviousVersion)
{
    GenericData saved{"Values"};
    saved.SetInteger("coins", 7);
    ASSERT_TRUE(saved.Save(file));
    saved.SetInteger("coins", 8);
    // Saving over an existing file keeps the replaced one beside it, so the file now holds 8 and
    // its previous version 7.
    ASSERT_TRUE(saved.Save(file)); // coins 7 is now the previous version
    const std::string good = Testing::ReadFile(Files::PreviousVersion(file));
    struct Case
    {
        const char* name;
        std::function<void()> damage;
        const char* reason;
        const char* asideAs;
    };
    // Declared before the cases because one of them captures it by reference.
    Testing::FileFaults faults;
    // The first case writes 64 zero bytes straight through a stream, which leaves the previous
    // version untouched. The second leaves the bytes whole and makes opening them fail. The two
    // are kept aside under different prefixes.
    const Case cases[] = {
        {"damaged", [&] { std::ofstream(file, std::ios::trunc) << std::string(64, '\0'); }, "syntax error",
         "Values.json.corrupt-"},
        {"unreadable", [&] { faults.FailOpenForReading(file, EACCES); },
         "it cannot be read: Permission denied", "Values.json.unreadable-"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Files::WriteText(file, Testing::ReadFile(file)));
        // Must come after the write above, which itself replaces the previous version. Restoring
        // it last gives each case the copy with coins 7.
        ASSERT_TRUE(Files::WriteText(Files::PreviousVersion(file), good));
        log.Clear();
        c.damage();
        GenericData d{"Values"};
        EXPECT_TRUE(d.Load(file));
        // Lifted as soon as the load is done, so the reads and the save below work on the real
        // file again.
        faults.Reset();
        EXPECT_EQ(d.GetInteger("coins"), 7);
        Strings aside = FilesStartingWith(c.asideAs);
        ASSERT_EQ(aside.size(), 1u);
        // Comparing with a std::string compares the characters; two char pointers would compare
        // addresses. The unreadable case logs two errors, and the recovery message is the last,
        // hence back() below.
        ASSERT_EQ(log.Count(Log::Level::Error), c.name == std::string("unreadable") ? 2u : 1u);
        const std::string message = log.Texts(Log::Level::Error).back();
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_TRUE(message.ends_with("kept aside as " + data.File(aside[0]).string() +
                                      "; the values of Values go on from its previous version"))
            << message;
        // The next save writes the file anew and leaves the good previous version where it is.
        d.SetInteger("coins", 9);
        // The bad file was moved aside, so this save replaces nothing and has no file to turn into
        // the previous version. That is why coins 7 stays there.
        ASSERT_TRUE(d.Save(file));
        EXPECT_EQ(Testing::ReadFile(Files::PreviousVersion(file)), good);
        std::filesystem::remove(data.File(aside[0]));
    }
}

TEST_F(GenericDataTest, AKillAtAnyMomentLeavesTheAcknowledgedValuesOrTheNextOnes)
{
    store.SetString("padding", std::string(64 << 10, 'x')); // a file long enough to be killed in the middle of
    store.SetInteger("n", 0);
    ASSERT_TRUE(store.Save(file));
    // A fixed seed gives the same sequence of random numbers on each run.
    std::mt19937 random(26);
    for (int round = 0; round < 24; ++round)
    {
        int acknowledged = Testing::KillAtRandom(
            [this](const std::function<void(int)>& acknowledge)
            {
                // Goes on from the number loaded in the round before, so numbers keep rising
                // across rounds. The loop has no end of its own and runs until it is killed.
                for (int i = store.GetInteger("n") + 1;; ++i)
                {
                    store.SetInteger("n", i);
                    // A number is acknowledged after Save has reported success, so an acknowledged
                    // number has to be found in the file later.
                    if (store.Save(file))
                        acknowledge(i);
                }
            },
            random);
        ASSERT_GT(acknowledged, 0) << "round " << round;
        log.Clear();
        ASSERT_TRUE(store.Load(file)) << "round " << round;
        // Recovery from a previous version logs an error, so an empty log shows that the file
        // itself was read.
        EXPECT_TRUE(log.Entries().empty()) << "round " << round << ": the file itself is whole";
        int n = store.GetInteger("n");
        // A kill during a save leaves the last acknowledged number; a kill between the end of a
        // save and its acknowledgement leaves one more. With 12 acknowledged, the file may hold 12
        // or 13, while 11 would be a lost save.
        EXPECT_TRUE(n == acknowledged || n == acknowledged + 1)
            << "round " << round << ": acknowledged " << acknowledged << ", saved " << n;
    }
}

TEST_F(GenericDataTest, SaveThatCannotWriteFailsAndLeavesNothing)
{
    const std::filesystem::path blocked = data.File("dir/Values.json");
    std::filesystem::create_directories(blocked); // a folder where the file should be
    EXPECT_FALSE(store.Save(blocked));
    EXPECT_TRUE(log.Has(Log::Level::Error, "Value file " + blocked.string() + " could not be written"));
}

TEST_F(GenericDataTest, AssetIsLoadedOnceByPathAndShared)
{
    auto entry = GenericData::Get("EntryData");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "EntryData");
    EXPECT_EQ(GenericData::Get("EntryData"), entry);
    // Changed in memory without a save, so the load below can see it just by returning the same
    // instance.
    entry->SetInteger("shared", 1);
    EXPECT_EQ(Engine::Assets::Load<GenericData>("EntryData")->GetInteger("shared"), 1)
        << "every user sees the same values";

    EXPECT_EQ(GenericData::Get("SceneData/NoSuchData"), nullptr);
    EXPECT_TRUE(log.HasSubstring(Log::Level::Error, "Resource \"SceneData/NoSuchData\" (generic data) not found"));
    // The cache outlives this test and holds an entry changed above; clearing it keeps that value
    // from later tests.
    Engine::Assets::Clear();
}

} // namespace
