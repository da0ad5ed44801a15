/*
 * Checks the text codes that pass between the game and the native side: coin requests and answers,
 * analytics events and shared content. Code joins the fields of a value into one text and Parse
 * splits it again; the tests cover separators inside a field and codes with fields missing. A coin
 * request that does not parse yields nothing, whereas a short answer or shared content keeps the
 * fields it has and logs a warning.
 */
#include "native/NativeCodes.h"
#include "support/TestSupport.h"

using Engine::Log;
using namespace Oskelle;

namespace
{

class NativeCodesTest : public Testing::EngineTest
{
};

TEST_F(NativeCodesTest, CoinRequestRoundTripsAndKeepsSemicolonsInItsText)
{
    CoinRequest request{.placementId = "kRewardVideo", .count = 1, .text = "Watch; get a coin", .type = 0};
    // The free text may hold semicolons, so it is whatever lies between the first two fields and
    // the last one.
    EXPECT_EQ(request.Code(), "kRewardVideo;1;Watch; get a coin;0");
    auto parsed = CoinRequest::Parse(request.Code());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->placementId, "kRewardVideo");
    EXPECT_EQ(parsed->count, 1);
    EXPECT_EQ(parsed->text, "Watch; get a coin");
    EXPECT_EQ(parsed->type, 0);
    EXPECT_EQ(CoinRequest::Parse(";0;;-2")->type, -2);
}

TEST_F(NativeCodesTest, MalformedCoinRequestsAreRejected)
{
    // Too few fields fail, and a number must fill its field: "one", an empty type and "1 " with a
    // space are refused.
    for (std::string_view code : {"", "kRewardHint", "kRewardHint;1;text", "kRewardHint;one;text;0",
                                  "kRewardHint;1;text;", "kRewardHint;1 ;text;0"})
    {
        Engine::LogCapture capture;
        EXPECT_FALSE(CoinRequest::Parse(code)) << code;
        EXPECT_TRUE(capture.Has(Log::Level::Warning, fmt::format("Malformed coin request '{}'", code))) << code;
    }
}

TEST_F(NativeCodesTest, CoinAnswerRewardsOnlyYes)
{
    EXPECT_TRUE(CoinAnswer::Parse("kRewardHint;yes").IsRewarded());
    EXPECT_FALSE(CoinAnswer::Parse("kRewardHint;no").IsRewarded());
    // An extra semicolon is enough to lose the reward: only the exact "yes" counts.
    EXPECT_FALSE(CoinAnswer::Parse("kRewardHint;yes;").IsRewarded());
    EXPECT_EQ(CoinAnswer::Parse("kRewardNewLevel;yes").placementId, "kRewardNewLevel");
    EXPECT_EQ(log.Count(Log::Level::Warning), 0u);

    CoinAnswer bare = CoinAnswer::Parse("kRewardHint");
    EXPECT_EQ(bare.placementId, "kRewardHint");
    EXPECT_FALSE(bare.IsRewarded());
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Malformed coin answer 'kRewardHint'"));
}

TEST_F(NativeCodesTest, AnalyticsEventFormatAndParse)
{
    AnalyticsEvent start{.name = "level_start"};
    start.Add("level_id", "2").Add("level_duration", "0");
    EXPECT_EQ(start.Code(), "level_start:level_id,2:level_duration,0");
    EXPECT_EQ(AnalyticsEvent{.name = "level_finish"}.Code(), "level_finish");

    // Each field is split at its first comma, so the reason keeps the second one; a field without
    // a comma gets an empty value.
    AnalyticsEvent failed = AnalyticsEvent::Parse("level_failed:level_id,0:level_duration,12.5:reason,fall, hard:bare");
    EXPECT_EQ(failed.name, "level_failed");
    using Fields = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(failed.fields,
              (Fields{{"level_id", "0"}, {"level_duration", "12.5"}, {"reason", "fall, hard"}, {"bare", ""}}));
    EXPECT_TRUE(AnalyticsEvent::Parse("").fields.empty());
}

TEST_F(NativeCodesTest, SharedContentSplitsIntoFourFields)
{
    // Only the first three bars divide, so the address keeps its own.
    SharedContent content = SharedContent::Parse("Oskelle|Chapter 1|/data/Snapshot.jpg|https://example.org/a|b");
    EXPECT_EQ(content.title, "Oskelle");
    EXPECT_EQ(content.text, "Chapter 1");
    EXPECT_EQ(content.picturePath, "/data/Snapshot.jpg");
    EXPECT_EQ(content.address, "https://example.org/a|b");
    EXPECT_EQ(content.Code(), "Oskelle|Chapter 1|/data/Snapshot.jpg|https://example.org/a|b");
    EXPECT_EQ(log.Count(Log::Level::Warning), 0u);

    SharedContent shortContent = SharedContent::Parse("Oskelle|Chapter 1");
    EXPECT_EQ(shortContent.text, "Chapter 1");
    EXPECT_EQ(shortContent.picturePath, "");
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Shared content 'Oskelle|Chapter 1' has 2 fields, expected 4"));
}

} // namespace
