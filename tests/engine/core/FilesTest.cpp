#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "support/TestSupport.h"

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

using Engine::Files;
using Engine::Log;

namespace
{

class FilesTest : public Testing::EngineTest
{
};

TEST_F(FilesTest, WriteReplacesWholeFileAndKeepsPreviousVersion)
{
    auto file = data.File("level.json");
    ASSERT_TRUE(Files::WriteText(file, "first"));
    ASSERT_TRUE(Files::WriteText(file, "second"));
    EXPECT_EQ(*Files::ReadText(file), "second");
    EXPECT_EQ(*Files::ReadText(Files::PreviousVersion(file)), "first");
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST_F(FilesTest, WriterKilledMidWriteLeavesPreviousFileIntact)
{
    auto file = data.File("progress.json");
    ASSERT_TRUE(Files::WriteText(file, "{\"old\":true}"));
    std::string big(1 << 20, 'x');
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        Files::SetMidWriteHookForTests([] { ::raise(SIGKILL); });
        Files::WriteText(file, big);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(*Files::ReadText(file), "{\"old\":true}");
    // The next write goes through despite the leftover temporary file.
    ASSERT_TRUE(Files::WriteText(file, "{\"new\":true}"));
    EXPECT_EQ(*Files::ReadText(file), "{\"new\":true}");
}

TEST_F(FilesTest, AFailedWriteHandsItsReasonToTheCallerAndKeepsTheOldFile)
{
    auto file = data.File("tracking.json");
    ASSERT_TRUE(Files::WriteText(file, "old"));
    // The temporary file vanishes before it can be renamed over the old one.
    Files::SetMidWriteHookForTests([&] { std::filesystem::remove(file.string() + ".tmp"); });
    std::string error;
    EXPECT_FALSE(Files::WriteText(file, "new text", &error));
    Files::SetMidWriteHookForTests({});
    EXPECT_NE(error.find("cannot replace " + file.string()), std::string::npos) << error;
    EXPECT_EQ(log.Count(Log::Level::Error), 0u) << "the caller reports it";
    EXPECT_EQ(*Files::ReadText(file), "old");
}

TEST_F(FilesTest, ReaderFallsBackToPreviousVersionWithWarning)
{
    auto file = data.File("values.json");
    ASSERT_TRUE(Files::WriteText(file, "{\"a\":1}"));
    ASSERT_TRUE(Files::WriteText(file, "{\"a\":"));
    bool fromPrevious = false;
    auto text = Files::ReadTextOrPrevious(
        file, [](std::string_view t) { return Engine::Json::Parse(t).has_value(); }, &fromPrevious);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "{\"a\":1}");
    EXPECT_TRUE(fromPrevious);
    EXPECT_TRUE(log.Has(Log::Level::Warning, file.string() + " is unreadable, going on from its previous version"));
}

TEST_F(FilesTest, KeepAsideMovesFileToDistinctNames)
{
    auto file = data.File("broken.json");
    ASSERT_TRUE(Files::WriteText(file, "garbage"));
    auto first = Files::KeepAside(file);
    ASSERT_TRUE(Files::WriteText(file, "garbage again"));
    auto second = Files::KeepAside(file);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(Testing::ReadFile(*first), "garbage");
    EXPECT_EQ(Testing::ReadFile(*second), "garbage again");
}

TEST_F(FilesTest, MissingFileReadsAsNoneWithoutMessage)
{
    EXPECT_FALSE(Files::ReadText(data.File("absent.json")));
    EXPECT_TRUE(log.Entries().empty());
}

TEST(Json, ParsesCommentsAndRejectsBrokenOrHostileDocuments)
{
    auto doc = Engine::Json::Parse("// a scene\n{ /* objects */ \"a\": [1, 2] }");
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["a"][1], 2);

    std::string error;
    EXPECT_FALSE(Engine::Json::Parse("{\"a\": ", &error));
    EXPECT_FALSE(error.empty());

    std::string deep(100000, '[');
    EXPECT_FALSE(Engine::Json::Parse(deep, &error));
    EXPECT_EQ(error, "nesting deeper than 128 levels");

    EXPECT_FALSE(Engine::Json::Parse(std::string(64, ' '), &error, {.maxBytes = 10}));
    EXPECT_EQ(error, "the document is 64 bytes, more than the limit of 10");
}

} // namespace

namespace
{

class BackgroundWritesTest : public Testing::EngineTest
{
protected:
    ~BackgroundWritesTest() override
    {
        Files::FlushBackgroundWrites();
        Files::SetMidWriteHookForTests({});
    }
};

TEST_F(BackgroundWritesTest, WritesWaitingBehindOneInFlightAreCoalescedAndTheNewestWins)
{
    auto file = data.File("level.json");
    std::mutex m;
    std::condition_variable cv;
    bool inFlight = false, release = false;
    int writes = 0;
    Files::SetMidWriteHookForTests(
        [&]
        {
            std::unique_lock lock(m);
            ++writes;
            inFlight = true;
            cv.notify_all();
            cv.wait(lock, [&] { return release; });
        });
    Files::WriteTextInBackground(file, "1");
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return inFlight; });
    }
    for (const char* text : {"2", "3", "4"})
        Files::WriteTextInBackground(file, text); // returns while "1" is still being written
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    EXPECT_EQ(*Files::ReadText(file), "4"); // reading waits for the file's writes
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(*Files::ReadText(Files::PreviousVersion(file)), "1");
}

TEST_F(BackgroundWritesTest, AFailedWriteIsLoggedLeavesTheFileAndIsTriedAgainWithTheNewestBytes)
{
    auto file = data.File("level.json");
    ASSERT_TRUE(Files::WriteText(file, "old"));
    const auto blocker = file.string() + ".tmp"; // the temporary file cannot be made while a folder has its name
    std::filesystem::create_directory(blocker);
    Files::WriteTextInBackground(file, "new");
    Files::FlushBackgroundWrites();
    EXPECT_TRUE(log.Has(Log::Level::Error, "cannot write " + file.string() + ": Is a directory"));
    EXPECT_TRUE(log.Has(Log::Level::Warning, file.string() + " will be written again in a moment"));
    EXPECT_EQ(Testing::ReadFile(file), "old");
    Files::WriteTextInBackground(file, "newer");
    std::filesystem::remove(blocker);
    Files::FlushBackgroundWrites(); // a quit or a pause tries once more without waiting for the pause
    EXPECT_EQ(Testing::ReadFile(file), "newer");
}

} // namespace
