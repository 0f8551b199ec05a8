// A content file that arrives after start-up (the browser downloads the
// content in parts): a look-up that misses asks the installed waiter, and
// tries once more when it says the file has come.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/files.h"

namespace {

// Points the content root at a new temporary directory and installs a waiter that records the
// paths it is asked for and, while deliver is true, writes the file on the spot. The lookup
// functions are wrapped in one signature, so both tests put the same checks to each of them. The
// waiter is a plain function, so it shares its state with the tests through these variables, which
// SetUp sets again.
std::string dir;
std::vector<std::string> asked;
bool deliver = true;

bool waiter(const std::string& full) {
    asked.push_back(full);
    if (!deliver) return false;
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the lookup tries again.
    std::ofstream(full, std::ios::binary) << "late";
    return true;
}

class LateFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array.
        char tmpl[] = "/tmp/pelvar-late-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        eng::files::setContentRoot(dir);
        asked.clear();
        deliver = true;
        eng::files::setLateFileWaiter(&waiter);
    }
    void TearDown() override {
        eng::files::setLateFileWaiter(nullptr);
        // rmdir removes only an empty directory; removing a file that a test did not create just
        // fails without harm.
        for (const char* f : {"/here.txt", "/late.txt"}) std::remove((dir + f).c_str());
        ::rmdir(dir.c_str());
    }
};

// Each way of looking a file up, as a row.
struct Lookup {
    const char* name;
    bool (*run)(const std::string& path, std::string& content);
};
// exists has no content to return, so its row reports "late" on a hit and fits the same
// expectations as the readers.
const Lookup kLookups[] = {
    {"exists", [](const std::string& p, std::string& c) { c = eng::files::exists(p) ? "late" : ""; return !c.empty(); }},
    {"readAll",
     [](const std::string& p, std::string& c) {
         std::vector<std::uint8_t> bytes;
         const bool ok = eng::files::readAll(p, bytes);
         // Copied even on failure, so bytes left behind by a failed read would show up in the
         // test.
         c.assign(bytes.begin(), bytes.end());
         return ok;
     }},
    {"readText", [](const std::string& p, std::string& c) { return eng::files::readText(p, c); }},
};

TEST_F(LateFileTest, AMissAsksTheWaiterAndAFileThatCameIsRead) {
    for (const Lookup& l : kLookups) {
        // The previous row's waiter left the file there; without this the next lookup would find
        // it and ask nobody.
        std::remove((dir + "/late.txt").c_str());
        asked.clear();
        std::string content;
        EXPECT_TRUE(l.run("late.txt", content)) << l.name;
        EXPECT_EQ(content, "late") << l.name;
        ASSERT_EQ(asked.size(), 1u) << l.name;
        EXPECT_EQ(asked[0], dir + "/late.txt") << l.name << ": the waiter hears the full path";
    }
}

TEST_F(LateFileTest, AFileThatIsNotComingFailsAtOnceAndAPresentFileNeverWaits) {
    std::ofstream(dir + "/here.txt") << "late";
    deliver = false;
    for (const Lookup& l : kLookups) {
        asked.clear();
        std::string content;
        EXPECT_FALSE(l.run("missing.txt", content)) << l.name;
        EXPECT_TRUE(content.empty()) << l.name;
        // Exactly one request: a refusal must not lead to a second try.
        EXPECT_EQ(asked.size(), 1u) << l.name;
        asked.clear();
        EXPECT_TRUE(l.run("here.txt", content)) << l.name;
        EXPECT_TRUE(asked.empty()) << l.name;
    }
    eng::files::setLateFileWaiter(nullptr);
    asked.clear();
    std::string content;
    EXPECT_FALSE(eng::files::readText("missing.txt", content));
    EXPECT_TRUE(asked.empty()) << "without a waiter a miss is final";
}

}  // namespace
