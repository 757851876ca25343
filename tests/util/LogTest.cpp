// The console log: a capture sees the lines written while it lives, and the level filter drops lines.
#include <gtest/gtest.h>

#include "platform/util/Log.h"

namespace isles {
namespace {

// Checks the log through captures, which collect lines for as long as they are in scope. Echo and
// the minimum level are static settings that outlive a test, so the fixture puts both back for
// whatever runs next in the process.
class LogTest : public testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    void TearDown() override {
        Log::SetMinLevel(LogLevel::Info);
        Log::SetEcho(true);
    }
};

TEST_F(LogTest, CaptureSeesLinesWithTheirLevels) {
    LogCapture log;
    Log::Info("Upgrade applied!");
    Log::Warning("[UniqueID] Assigned runtime ID to Gate");
    Log::Error("Upgrade applied!");
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[1].level, LogLevel::Warning);
    // Counts whole messages whatever their level: the Info and the Error line make 2. Contains
    // also wants the whole message, so "Upgrade" alone fails below.
    EXPECT_EQ(log.Count("Upgrade applied!"), 2);
    EXPECT_TRUE(log.ContainsSubstring("runtime ID"));
    EXPECT_FALSE(log.Contains("Upgrade"));
    log.Clear();
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LogTest, MinLevelFiltersLines) {
    LogCapture log;
    Log::SetMinLevel(LogLevel::Warning);
    Log::Info("dropped");
    Log::Warning("kept");
    Log::Error("kept too");
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_FALSE(log.Contains("dropped"));
    LogLevel parsed = LogLevel::Info;
    EXPECT_TRUE(Log::ParseLevel("error", parsed));
    EXPECT_EQ(parsed, LogLevel::Error);
    EXPECT_FALSE(Log::ParseLevel("loud", parsed));
}

TEST_F(LogTest, NestedCapturesStack) {
    LogCapture outer;
    {
        LogCapture inner;
        Log::Info("inner line");
        EXPECT_TRUE(inner.Contains("inner line"));
    }
    Log::Info("outer line");
    EXPECT_TRUE(outer.Contains("outer line"));
    // Only the innermost capture gets a line; the outer one resumes once the inner is destroyed.
    EXPECT_FALSE(outer.Contains("inner line"));
}

}  // namespace
}  // namespace isles
