/*
 * Checks the mail box screen against a mail service started by the test: fetching, listing five to
 * a page, reading, liking, and what remains after a failed fetch. OpenMail sets the language and
 * the server before it opens the scene; AwaitAnswers then runs frames until the log shows the
 * expected number of answers, and only after that are the lines read. The stored mail and the read
 * and like marks live in PrefsStore, so they outlast a reopened scene. Parsing and dates are
 * tested without a scene, and the last test runs the game's executable.
 */
#include "engine/core/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/Email.h"
#include "game/EmailItem.h"
#include "game/ScreensTestSupport.h"
#include "support/MailService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Oskelle::Email;
using Oskelle::LocalizationManager;
using Clock = std::chrono::steady_clock;

// Compared with the whole text of the native call after a failed fetch, so it must match the
// screen's message character for character.
constexpr const char* kFailed = "获取邮件失，请检查你的网络或联系游戏发布商";
constexpr const char* kBox = "Screen/MailBox";
// A prefix, not a full path: Line(1, "/Date") adds the index and the child, giving
// ".../Line1/Date".
constexpr const char* kLines = "Screen/MailBox/MailPanel/ListPanel/Line";

/// The shipped mail box screen ("MailBox") against the development mail service.
class EmailTest : public Testing::GameTest
{
protected:
    // The variable can name a mail server, as MailRun shows, so one left in the environment could
    // take the place of the server that OpenMail sets.
    EmailTest() { unsetenv("OSKELLE_MAIL_SERVER"); }

    /// Opens the mail box in `language`, its service at `server` with a total bound of `timeout` seconds.
    void OpenMail(const std::string& server, LocalizationManager::eSupportLanguage language = LocalizationManager::SimpleChinese,
                  float timeout = 2)
    {
        // All settings come before Open, because the screen decides on opening whether to show the
        // mail box and send its request.
        services->localizationManager->SetCurrentLanguage(language);
        auto entry = services->GetEntryData();
        entry->SetString("MailServer", server);
        entry->SetFloat("MailConnectTimeout", 1);
        entry->SetFloat("MailTimeout", timeout);
        Open("MailBox");
    }
    /// Runs frames until the service answered `count` times in all; the longest frame's real seconds.
    double AwaitAnswers(std::size_t count)
    {
        // The count is a running total for the test, not the answers since the last call: a test
        // that waited for 1 waits for 2 next, also across a reopened scene.
        double longest = 0;
        const auto start = Clock::now();
        // The service answers in real time, however fast the frames run, so the wait is bounded by
        // the real clock and sleeps a little between frames. The sleep lies outside the measured
        // span and does not count towards the longest frame.
        while (Answers() < count && Clock::now() - start < std::chrono::seconds(10))
        {
            const auto before = Clock::now();
            Frames(1);
            longest = std::max(longest, std::chrono::duration<double>(Clock::now() - before).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(Answers(), count);
        Frames(1);
        return longest;
    }
    std::size_t Answers() const
    {
        // The text must stay spelled as the game logs it. Failed requests count too: the failure
        // cases wait for one such line each.
        auto texts = log.Texts(Engine::Log::Level::Info);
        return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), "Server responed"));
    }
    Email* Box() { return At(kBox)->GetComponent<Email>(); }
    std::string TextOf(const std::string& path) { return At(path)->GetComponent<Engine::Text>()->text; }
    std::string Line(int i, const std::string& child = "") { return kLines + std::to_string(i) + child; }
    // Gives one flag for each of the five lines of a page, in order, read from the line object
    // itself.
    std::vector<bool> LinesShown()
    {
        std::vector<bool> shown;
        for (int i = 0; i < 5; ++i)
            shown.push_back(At(Line(i))->activeSelf());
        return shown;
    }
    void Select(int line) { Box()->SelectedItem(At(Line(line))->GetComponent<Oskelle::EmailItem>()); }
    bool Likeable() { return At("Screen/MailBox/MailPanel/ContentPanel/Like/Heart")->GetComponent<Engine::Button>()->interactable; }

    // Built anew with the fixture for each test, so likes counted in one test do not reach the
    // next.
    Testing::MailService service{Testing::Fixture("mail/mails.json")};
};

TEST_F(EmailTest, ListsReadsAndLikesAgainstTheService)
{
    OpenMail(service.address());
    AwaitAnswers(1);
    EXPECT_TRUE(log.Has(Engine::Log::Level::Info, "request Email Data!"));
    EXPECT_THAT(LinesShown(), ElementsAre(true, true, true, false, false));
    EXPECT_EQ(TextOf(Line(0, "/Date")), "2025/12/26");
    EXPECT_EQ(TextOf(Line(2, "/Date")), "2025/1/1");
    EXPECT_TRUE(At(Line(1, "/Unread"))->activeSelf());
    EXPECT_EQ(TextOf("Screen/MailBox/MailButton/Badge/Count"), "3");
    EXPECT_FALSE(At("Screen/MailBox/MailPanel/NextPage")->activeSelf()) << "the first page is not full";

    Click(Line(1));
    EXPECT_EQ(Box()->GetCurrentEmailIndex(), 1);
    EXPECT_EQ(TextOf("Screen/MailBox/MailPanel/ContentPanel/ContentBox/Content"),
              "第二章上线啦：在黑暗的房间里找一找钥匙吧。");
    EXPECT_EQ(TextOf("Screen/MailBox/MailPanel/ContentPanel/LikeCount"), "12");
    EXPECT_TRUE(At(Line(1, "/Strike"))->activeSelf());
    EXPECT_FALSE(At(Line(1, "/Unread"))->activeSelf());
    // The read mark's key carries the line's place in the list, 1, and not the mail's id.
    EXPECT_EQ(Engine::PrefsStore::GetInt("kReadIndex1"), 1);
    EXPECT_TRUE(log.Has(Engine::Log::Level::Info, "kReadIndex1 Selected!"));
    EXPECT_EQ(TextOf("Screen/MailBox/MailButton/Badge/Count"), "2");

    ASSERT_TRUE(Likeable());
    Click("Screen/MailBox/MailPanel/ContentPanel/Like/Heart");
    // The like and the fetch after it add a single answer to the total, so 2 is awaited and not 3.
    AwaitAnswers(2); // the like, then the mails fetched again
    EXPECT_EQ(service.Get("/likes"), R"({"27":1})");
    EXPECT_EQ(TextOf("Screen/MailBox/MailPanel/ContentPanel/LikeCount"), "13");
    // Unlike the read mark, which stores 1, the like mark stores the liked mail's id, 27, under
    // the place's key.
    EXPECT_EQ(Engine::PrefsStore::GetInt("kLikeIndex1"), 27);
    EXPECT_FALSE(Likeable());
    // The heart no longer takes clicks, so the handler is called directly to show that it refuses
    // a second like by itself. The frames give a wrongly sent request time to go out.
    Box()->OnLikeClicked();
    Frames(5);
    EXPECT_EQ(service.Get("/likes"), R"({"27":1})") << "once only";

    // A restart keeps the like and the read mark.
    Open("MailBox");
    AwaitAnswers(3);
    Select(1);
    EXPECT_FALSE(Likeable());
    Select(0);
    EXPECT_TRUE(Likeable());
}

TEST_F(EmailTest, AnyFailureKeepsTheStoredMailAndShowsTheNativeMessage)
{
    const std::string stored = Testing::ReadFile(Testing::Fixture("mail/mails.json"));
    struct Case
    {
        const char* name;
        std::string server;
        bool storedBefore;
    };
    // The cases cover a missing answer, an error status, unusable or oversized bodies, a redirect
    // and a refused connection. Only the last starts without stored mail, which is where the
    // fallback text comes in.
    const Case cases[] = {
        {"no answer", service.address() + "/hang", true},
        {"500", service.address() + "/error", true},
        {"malformed JSON", service.address() + "/malformed", true},
        {"nested too deep", service.address() + "/deep", true},
        {"endless body", service.address() + "/endless", true},
        {"redirect to another host", service.address() + "/redirect", true},
        {"first start, nobody listening", "http://127.0.0.1:9", false},
    };
    // Counts on across the cases, because the log is not emptied between them; only the recorded
    // native calls are.
    std::size_t answers = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        native->Clear();
        // Removed first, so that no case sees the mail left by the one before.
        Engine::PrefsStore::DeleteKey("kEmailData");
        if (c.storedBefore)
            Engine::PrefsStore::SetString("kEmailData", stored);
        OpenMail(c.server, LocalizationManager::SimpleChinese, 0.5f);
        const double longest = AwaitAnswers(++answers);
        // A frame that waited for the hanging service would last about 0.5 s; half of that tells
        // waiting from ordinary work.
        EXPECT_LT(longest, 0.25) << "no frame waits for the service (whose bound is 0.5 s); frame times are measured by bench_mail";
        EXPECT_THAT(native->CallTexts(), ElementsAre(std::string("NativeShowMessage(") + kFailed + ")"));
        if (c.storedBefore)
        {
            EXPECT_EQ(Engine::PrefsStore::GetString("kEmailData"), stored) << "the stored mail is left as it was";
            EXPECT_THAT(LinesShown(), ElementsAre(true, true, true, false, false));
        }
        else
        {
            // With nothing stored, the fallback is itself stored and listed as one mail. Its time
            // of 0 gives the date 1970/1/1.
            EXPECT_EQ(Engine::PrefsStore::GetString("kEmailData"), Email::FallbackText());
            EXPECT_EQ(Email::FallbackText(), R"({"result":[{"id":1,"content":"Network Failed","created_at":0,)"
                                             R"("like_count":0}],"code":"200","msg":"Server Failed"})");
            EXPECT_THAT(LinesShown(), ElementsAre(true, false, false, false, false));
            EXPECT_EQ(TextOf(Line(0, "/Date")), "1970/1/1");
        }
    }
}

TEST_F(EmailTest, OtherLanguagesHideTheMailBoxAndAskNothing)
{
    for (auto language : {LocalizationManager::English, LocalizationManager::TraditionalChinese})
    {
        OpenMail(service.address(), language);
        Frames(10);
        EXPECT_FALSE(At(kBox)->activeSelf());
        EXPECT_TRUE(Shown("Screen/Note"));
    }
    // The log covers both languages, so this one check after the loop is enough.
    EXPECT_FALSE(log.Has(Engine::Log::Level::Info, "request Email Data!"));
}

TEST_F(EmailTest, FiveMailsFillAPageAndLeadToAnEmptyOne)
{
    Testing::MailService five(Testing::Fixture("mail/five.json"));
    OpenMail(five.address());
    AwaitAnswers(1);
    EXPECT_THAT(LinesShown(), ElementsAre(true, true, true, true, true));
    // The next-page button follows from a full page, not from a sixth mail, so it can lead to an
    // empty page.
    EXPECT_TRUE(At("Screen/MailBox/MailPanel/NextPage")->activeSelf());
    EXPECT_FALSE(At("Screen/MailBox/MailPanel/PreviousPage")->activeSelf());
    Box()->NextPage();
    EXPECT_THAT(LinesShown(), ElementsAre(false, false, false, false, false));
    EXPECT_FALSE(At("Screen/MailBox/MailPanel/NextPage")->activeSelf());
    EXPECT_TRUE(At("Screen/MailBox/MailPanel/PreviousPage")->activeSelf());
    Box()->PreviousPage();
    // The second call is made on the first page: the page id goes from 1 to 0 and then stays at 0.
    Box()->PreviousPage();
    EXPECT_EQ(Box()->GetPageId(), 0);
}

TEST_F(EmailTest, ReadMarksBelongToPlacesInTheList)
{
    // Mail 31 was read while it was first; a newer mail in front of it now takes that place.
    Engine::PrefsStore::SetInt("kReadIndex0", 1);
    OpenMail(service.address());
    AwaitAnswers(1);
    EXPECT_FALSE(At(Line(0, "/Unread"))->activeSelf());
    EXPECT_TRUE(At(Line(1, "/Unread"))->activeSelf());
    // The default of -1 tells a missing key from a stored 0: counting the unread mails must have
    // written the 0.
    EXPECT_EQ(Engine::PrefsStore::GetInt("kReadIndex2", -1), 0) << "counting stores the missing marks";
}

TEST(EmailData, AnswersAreReadLenientlyButNothingElse)
{
    // An unknown field is ignored, an empty mail takes default values, a numeric code becomes
    // text, and a missing msg gets its default.
    auto data = Email::EmailData::Parse(R"({"result":[{"id":7,"content":"你好","created_at":86400,"extra":1},{}],"code":200})");
    ASSERT_TRUE(data);
    ASSERT_EQ(data->result.size(), 2u);
    EXPECT_EQ(data->result[0].id, 7);
    EXPECT_EQ(data->result[0].created_at, 86400);
    EXPECT_EQ(data->result[1].content, "");
    EXPECT_EQ(data->code, "200");
    EXPECT_EQ(data->msg, "Unknow");
    // Leniency ends at wrong types: msg may not be a number although code may, and an id must be a
    // whole number that fits. A missing or non-list result and cut-off text fail as well, and each
    // failure has to give an error text.
    for (const char* bad : {"", "[]", "{}", R"({"result":{}})", R"({"result":[1]})", R"({"result":[{"id":"7"}]})",
                            R"({"result":[{"id":1.5}]})", R"({"result":[{"content":3}]})", R"({"result":[],"msg":2})",
                            R"({"result":[{"id":99999999999999999999}]})", R"({"result":[)"})
    {
        std::string error;
        EXPECT_FALSE(Email::EmailData::Parse(bad, &error)) << bad;
        EXPECT_NE(error, "") << bad;
    }
    EXPECT_FALSE(Email::EmailData::Parse(R"({"result":[)" + std::string(20, '[') + std::string(20, ']') + "]}"));
    EXPECT_EQ(Email::ShortDate(0), "1970/1/1");
    // 951782400 / 86400 is day 11016, the leap day of 2000. For -1 the day must be rounded down,
    // to the last day of 1969; rounding towards zero would give 1970/1/1.
    EXPECT_EQ(Email::ShortDate(951782400), "2000/2/29");
    EXPECT_EQ(Email::ShortDate(-1), "1969/12/31");
}

} // namespace

namespace
{

// The game's executable, headless, opens the mail box against the service: a mail read and liked by touches.
TEST(MailRun, TheRunnerReadsAndLikesAMail)
{
    Testing::TempDataFolder data;
    Testing::MailService service(Testing::Fixture("mail/mails.json"));
    const auto out = data.File("run");
    // The server is passed in the environment and the locale is Chinese, since the mail box asks
    // nothing in other languages. The first touch selects the second line and the next one presses
    // its heart; the print comes later, to leave time for the new fetch.
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY OSKELLE_MAIL_SERVER=" + service.address() + " " +
        std::string(OSKELLE_BINARY_DIR) + "/oskelle --headless --screenshots 1 --size 640x360 --frames 300 --locale "
        "zh-CN --scene MailBox --out " + out.string() + " --data-dir " + (out / "data").string() +
        " --command \"at 0.1 load MailBox\" --command \"at 1.5 touch 195 181\" --command \"at 2 touch 425 79\""
        " --command \"at 4.5 print Screen/MailBox/MailPanel/ContentPanel/LikeCount\" 2>&1";
    Testing::ShellOutput run = Testing::Shell(command);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string logFile = Testing::ReadFile(out / "oskelle.log");
    EXPECT_THAT(logFile, HasSubstr("kReadIndex1 Selected!"));
    EXPECT_THAT(logFile, HasSubstr("\"text\":\"13\"")) << "the like counted by the service, fetched again";
    EXPECT_EQ(service.Get("/likes"), R"({"27":1})");
}

} // namespace
