// Files that survive a kill: the target is the old file or the new one, never half of one, and
// an unreadable file is moved aside rather than lost.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/util/AtomicFile.h"

namespace isles {
namespace {

namespace fs = std::filesystem;

// Runs the atomic write, the move aside and the user data folder lookup against the real file
// system and environment, then checks what is left. The fixture gives its tests a folder path of
// their own, removed before and after, and they judge a write by reading the target and its
// temporary back. A missing file reads as an empty string here, so a match with some text also
// shows that the file exists. The last test uses no files, but changes process-wide environment
// variables and puts them back.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class AtomicFileTest : public testing::Test {
protected:
    void SetUp() override {
        // Test name and process id keep runs side by side out of each other's folder. The path is
        // only cleared, not created, so the first write in a test has to make the folder itself.
        dir = fs::path(testing::TempDir()) /
              ("atomic-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(AtomicFileTest, WritesMakeTheFolderAndReplaceTheOldFileLeavingNoTemporary) {
    fs::path target = dir / "world" / "save.json";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target, "first", error)) << error;
    ASSERT_TRUE(WriteFileAtomically(target, "second, longer than the first", error)) << error;
    EXPECT_EQ(Read(target), "second, longer than the first");
    EXPECT_FALSE(fs::exists(TemporaryFileFor(target)));
}

// A kill after the temporary file is written and flushed but before the rename.
TEST_F(AtomicFileTest, AKillBeforeTheRenameKeepsTheOldFileAndTheNextWriteStillWorks) {
    fs::path target = dir / "save.json";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target, "old", error));
    int calls = 0;
    // The comma operator counts the call and then yields false, which makes the write stop before
    // its rename and report failure, as a kill there would leave things.
    EXPECT_FALSE(WriteFileAtomically(target, "new", error, [&] { return ++calls, false; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Read(TemporaryFileFor(target)), "new") << "the temporary is complete when the rename would come";
    ASSERT_TRUE(WriteFileAtomically(target, "newer", error)) << "a left-over temporary is written over";
    EXPECT_EQ(Read(target), "newer");
}

TEST_F(AtomicFileTest, AFolderThatCannotBeMadeFailsWithAReasonAndWritesNothing) {
    fs::create_directories(dir);
    // The unnamed stream closes at the end of this statement, so the plain file is on disk before
    // the write below tries to use it as a folder.
    std::ofstream(dir / "plain") << "a file where a folder should be";
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir / "plain" / "save.json", "x", error));
    EXPECT_NE(error.find("plain"), std::string::npos) << error;
}

TEST_F(AtomicFileTest, MovingAsideKeepsTheBytesUnderADatedNameAndNeverOverwritesAnEarlierOne) {
    fs::path target = dir / "save.json";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target, "{broken", error));
    fs::path first = MoveAside(target);
    ASSERT_FALSE(first.empty());
    EXPECT_FALSE(fs::exists(target));
    // With a start position of 0, rfind can match only at the front, so this is a "starts with"
    // test.
    EXPECT_EQ(first.filename().string().rfind("save.json.bad-", 0), 0u) << first;
    EXPECT_EQ(Read(first), "{broken");

    ASSERT_TRUE(WriteFileAtomically(target, "{also broken", error));
    fs::path second = MoveAside(target);  // most likely within the same second
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(Read(first), "{broken");
    EXPECT_EQ(Read(second), "{also broken");
    EXPECT_TRUE(MoveAside(dir / "missing.json").empty());
}

TEST(UserDataFolder, FollowsXdgDataHomeElseTheHomeFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied because setenv may invalidate what getenv returned. After the loop the old pointers
    // serve only to tell set from unset.
    std::string keepXdg = oldXdg ? oldXdg : "", keepHome = oldHome ? oldHome : "";
    for (const Case& c : {Case{"/data", "/home/p", "/data/isles"}, Case{nullptr, "/home/p", "/home/p/.local/share/isles"},
                          Case{"", "/home/p", "/home/p/.local/share/isles"}}) {
        if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
        else unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        // EXPECT rather than ASSERT: a failed case must not return before the variables are
        // restored.
        EXPECT_EQ(UserDataFolder("isles"), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
    if (oldXdg) setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    if (oldHome) setenv("HOME", keepHome.c_str(), 1);
}

}  // namespace
}  // namespace isles
