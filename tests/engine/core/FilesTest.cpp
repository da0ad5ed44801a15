/*
 * Drives whole-file writes, reads and record recovery against real files in a test's data folder.
 * A write goes through a ".tmp" neighbour that is renamed over the target, while the replaced text
 * stays on as the previous version, and the tests interrupt that path with a killed process, a
 * mid-write hook and injected call failures. Records add a check function: text that fails it is
 * moved aside and the previous version is read. The mid-write hook belongs to Files, not to one
 * write, so tests must take it out again. The parser's limits and the queue of background writes
 * are covered at the end.
 */
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "support/FileFaults.h"
#include "support/TestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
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

// The kill has to strike a real process, so the write runs in a forked child while the parent
// inspects the file it leaves.
TEST_F(FilesTest, WriterKilledMidWriteLeavesPreviousFileIntact)
{
    auto file = data.File("progress.json");
    ASSERT_TRUE(Files::WriteText(file, "{\"old\":true}"));
    std::string big(1 << 20, 'x');
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child sets the hook in its own copy of memory, so the parent's later writes run
        // without it. SIGKILL cannot be caught, so no clean-up code gets to run in the child.
        Files::SetMidWriteHookForTests([] { ::raise(SIGKILL); });
        Files::WriteText(file, big);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Had the hook not fired, the child would have reached _exit(0), and a normal exit fails here
    // instead of passing as an intact file.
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
    // An empty function takes the hook out. It must go before the test ends, because the lambda
    // holds `file` by reference.
    Files::SetMidWriteHookForTests({});
    EXPECT_NE(error.find("cannot replace " + file.string()), std::string::npos) << error;
    // With an error pointer passed in, the reason goes to the caller and the log stays free of
    // errors, so one failure is not reported twice.
    EXPECT_EQ(log.Count(Log::Level::Error), 0u) << "the caller reports it";
    EXPECT_EQ(*Files::ReadText(file), "old");
}

/// A record reader's check: a JSON document.
bool IsJson(std::string_view text, std::string& problem) { return Engine::Json::Parse(text, &problem).has_value(); }

TEST_F(FilesTest, DamagedRecordIsKeptAsideAndItsPreviousVersionReadInstead)
{
    using From = Files::Record::From;
    auto file = data.File("values.json");
    EXPECT_EQ(Files::ReadRecord(file, IsJson).from, From::Missing);

    ASSERT_TRUE(Files::WriteText(file, "{\"a\":1}"));
    // The cut-off text is written as a normal version, which pushes the good {"a":1} into the
    // previous version, where the read below finds it.
    ASSERT_TRUE(Files::WriteText(file, "{\"a\":"));
    auto record = Files::ReadRecord(file, IsJson);
    EXPECT_EQ(record.from, From::Previous);
    EXPECT_EQ(record.text, "{\"a\":1}");
    EXPECT_FALSE(record.problem.empty());
    ASSERT_TRUE(record.keptAs);
    EXPECT_EQ(Testing::ReadFile(*record.keptAs), "{\"a\":");
    // The damaged file was moved, not copied. Its old place is empty, so the following write has
    // no damaged text to turn into a previous version.
    EXPECT_FALSE(std::filesystem::exists(file));
    // The damage never becomes the previous version: the next write leaves the good one there.
    ASSERT_TRUE(Files::WriteText(file, "{\"a\":2}"));
    EXPECT_EQ(Testing::ReadFile(Files::PreviousVersion(file)), "{\"a\":1}");

    ASSERT_TRUE(Files::WriteText(Files::PreviousVersion(file), "also broken"));
    ASSERT_TRUE(Files::WriteText(file, "broken"));
    // With the previous version gone too, there is nothing usable left. That gives Nothing,
    // whereas Missing at the top meant there had been no file at all.
    std::filesystem::remove(Files::PreviousVersion(file));
    EXPECT_EQ(Files::ReadRecord(file, IsJson).from, From::Nothing);
}

TEST_F(FilesTest, OnlyRegularFilesAreReadAndTheirSizeIsCheckedFirst)
{
    // Whatever goes wrong here must not wait: a blocking read fails the test at once.
    ::alarm(20);
    auto folder = data.File("folder.json");
    std::filesystem::create_directory(folder);
    auto fifo = data.File("pipe.json");
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so the
    // kind of file must be found out without such an open.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    auto sparse = data.File("huge.json");
    {
        int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // 1 << 30 is 1073741824 bytes, sixteen times the limit of 67108864 (64 MiB) quoted in the
        // expected reason.
        ASSERT_EQ(::ftruncate(fd, off_t(1) << 30), 0); // 1 GiB that takes no room on the disk
        ::close(fd);
    }
    struct Case
    {
        std::filesystem::path file;
        std::string reason;
    };
    const Case cases[] = {
        {folder, "it is a folder, not a file"},
        {fifo, "it is not a regular file"},
        {sparse, "it is 1073741824 bytes, more than the limit of 67108864"},
    };
    for (const Case& c : cases)
    {
        // The log is compared as a whole list below, so messages of the round before must not
        // remain in it.
        log.Clear();
        Files::ReadProblem problem;
        EXPECT_FALSE(Files::ReadText(c.file, &problem)) << c.file;
        // The flag sets a file that is absent apart from one that is there but refused; callers of
        // ReadText can treat the two differently.
        EXPECT_FALSE(problem.missing);
        EXPECT_EQ(problem.reason, c.reason);
        EXPECT_EQ(log.Texts(Log::Level::Error), std::vector<std::string>{"cannot read " + c.file.string() + ": " + c.reason});
    }
    ::alarm(0);
}

// Two failures are stacked: first the file cannot be opened, then it cannot be renamed either.
// Without a copy kept aside, a later write would destroy the only data there is.
TEST_F(FilesTest, UnreadableFileIsReportedAndAFileThatCannotBeMovedIsNeverWrittenOver)
{
    auto file = data.File("progress.json");
    ASSERT_TRUE(Files::WriteText(file, "{\"kept\":true}"));
    Testing::FileFaults faults;
    faults.FailOpenForReading(file, EACCES);
    Files::ReadProblem problem;
    EXPECT_FALSE(Files::ReadText(file, &problem));
    EXPECT_EQ(problem.reason, "Permission denied");
    EXPECT_TRUE(log.Has(Log::Level::Error, "cannot read " + file.string() + ": Permission denied"));

    // Neither readable nor movable: it stays, and writes to it are refused for the rest of the run.
    faults.FailEvery(Testing::FileFaults::Call::Rename, EBUSY);
    auto record = Files::ReadRecord(file, IsJson);
    EXPECT_EQ(record.from, Files::Record::From::Nothing);
    EXPECT_EQ(record.problem, "it cannot be read: Permission denied");
    EXPECT_FALSE(record.keptAs);
    // The faults are gone from here on, so the refused write below comes from what Files remembers
    // about this path and not from a failing call.
    faults.Reset();
    EXPECT_FALSE(Files::WriteText(file, "{}"));
    EXPECT_EQ(Testing::ReadFile(file), "{\"kept\":true}");
    EXPECT_TRUE(log.Has(Log::Level::Error, "cannot write " + file.string() +
                                               ": the file there could not be read or moved aside, so it is kept as it is"));
}

// Walks through a write by failure point: one undisturbed run counts the system calls, then each
// call is made to fail in turn, once with a full disk and once with an I/O error.
TEST_F(FilesTest, EveryFailedCallOfAWriteLeavesTheOldOrTheNewFile)
{
    auto file = data.File("walk.json");
    const std::string before = "old state", after = "new state";
    Testing::FileFaults faults;
    ASSERT_TRUE(Files::WriteText(file, before));
    // Drops the calls recorded by the first write, so that the count covers just the write that
    // replaces an existing file, the same kind as in the loop.
    faults.Reset();
    ASSERT_TRUE(Files::WriteText(file, after));
    const std::size_t calls = faults.Calls().size();
    // A recorder that caught nothing would leave the loop without rounds and the test passing; six
    // calls with two errors each give at least twelve rounds.
    ASSERT_GE(calls, 6u);
    for (std::size_t n = 1; n <= calls; ++n)
        for (int error : {ENOSPC, EIO})
        {
            // Brings back the old text while no fault is set, since the round before may have left
            // either text in the file.
            ASSERT_TRUE(Files::WriteText(file, before));
            faults.Reset();
            faults.FailCall(n, error);
            bool written = Files::WriteText(file, after);
            faults.Reset();
            std::string why = "call " + std::to_string(n) + " failing with " + std::strerror(error);
            // The return value must match the disk: true goes with the new text, false with the
            // old one. A failed call need not fail the write, so both answers are allowed.
            EXPECT_EQ(Testing::ReadFile(file), written ? after : before) << why;
            std::string prev = Testing::ReadFile(Files::PreviousVersion(file));
            // Either text is right here. Restoring `before` can push the last round's `after` into
            // the previous version, and the write under test may fail before it replaces that.
            EXPECT_TRUE(prev == before || prev == after) << why << ": " << prev;
            EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp")) << "call " << n;
        }
}

// The same path is kept aside twice. The second move must pick another name, or it would overwrite
// the first kept copy.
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
    // An absent file is an ordinary answer, as on a first start, so it leaves no entry of any
    // level in the log.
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

    // 100000 open brackets would take a recursive parser equally deep into the stack; the depth
    // limit has to answer first.
    std::string deep(100000, '[');
    EXPECT_FALSE(Engine::Json::Parse(deep, &error));
    EXPECT_EQ(error, "nesting deeper than 128 levels");

    EXPECT_FALSE(Engine::Json::Parse(std::string(64, ' '), &error, {.maxBytes = 10}));
    EXPECT_EQ(error, "the document is 64 bytes, more than the limit of 10");
}

TEST(Json, NestingIsCountedOnlyOutsideTextsAndComments)
{
    // Wraps `inner` in `depth` arrays: nested(3) gives [[[1]]].
    auto nested = [](int depth, std::string inner = "1")
    { return std::string(size_t(depth), '[') + inner + std::string(size_t(depth), ']'); };
    std::string error;
    EXPECT_TRUE(Engine::Json::Parse(nested(128)));
    EXPECT_FALSE(Engine::Json::Parse(nested(129), &error));
    EXPECT_EQ(error, "nesting deeper than 128 levels");
    // Objects count as levels like arrays do: one object around 128 arrays makes 129.
    EXPECT_FALSE(Engine::Json::Parse("{\"a\":" + nested(128) + "}", &error));
    // Brackets inside texts (escaped quotes included) and comments are no nesting.
    std::string brackets(200, '[');
    // The text holds an escaped quote and then 200 brackets. A scan that took that quote for the
    // end of the text would count them on top of the 127 real levels.
    EXPECT_TRUE(Engine::Json::Parse(nested(127, "\"\\\"" + brackets + "\"")));
    EXPECT_TRUE(Engine::Json::Parse("// " + brackets + "\n" + nested(128) + "/* " + brackets + " */"));
    // The limit itself is still allowed: three levels pass with maxDepth 3, four do not.
    EXPECT_TRUE(Engine::Json::Parse(nested(3), nullptr, {.maxDepth = 3}));
    EXPECT_FALSE(Engine::Json::Parse(nested(4), nullptr, {.maxDepth = 3}));
}

} // namespace

namespace
{

class BackgroundWritesTest : public Testing::EngineTest
{
protected:
    // Runs even when an assertion ended the test early. Queued writes are finished before the hook
    // is taken out, so neither reaches into the next test.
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
    // Holds a write halfway until `release` is set. The flag then stays true, so the second write
    // passes through without stopping.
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
        // "1" must have begun before more is queued; otherwise it could itself be replaced by a
        // newer text and the count of two writes would not hold.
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
    // Four texts, two writes: "1" was under way, and "4" took the place of the waiting "2" and
    // "3". The counter can be read without the lock because the read above waited for the writes.
    EXPECT_EQ(writes, 2);
    // Had "2" or "3" reached the disk, it would stand here instead of "1".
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
    // Replaces the "new" that still waits for its retry, so that text never has to reach the disk.
    Files::WriteTextInBackground(file, "newer");
    std::filesystem::remove(blocker);
    Files::FlushBackgroundWrites(); // a quit or a pause tries once more without waiting for the pause
    EXPECT_EQ(Testing::ReadFile(file), "newer");
}

} // namespace
