/*
 * Checks that a log capture records what is logged while it lives, and that an inner capture does
 * not take messages away from the outer one.
 */
#include "support/TestSupport.h"

using Engine::Log;
using Engine::LogCapture;

TEST(LogCapture, NestedCapturesSeeMessagesOfTheirLifetime)
{
    Log::SetConsole(false);
    LogCapture outer;
    Log::Info("before");
    {
        LogCapture inner;
        Log::Warning("count {} of {}", 1, 2);
        EXPECT_EQ(inner.Entries().size(), 1u);
        EXPECT_TRUE(inner.Has(Log::Level::Warning, "count 1 of 2"));
        EXPECT_FALSE(inner.Has(Log::Level::Info, "count 1 of 2"));
    }
    Log::Error("after");
    EXPECT_EQ(outer.Texts(Log::Level::Info), std::vector<std::string>{"before"});
    // The warning was logged inside the inner scope.
    EXPECT_EQ(outer.Count(Log::Level::Warning), 1u);
    EXPECT_TRUE(outer.HasSubstring(Log::Level::Error, "aft"));
}
