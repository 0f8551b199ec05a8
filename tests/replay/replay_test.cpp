// Record and replay through the pelvar command line.
//
// The fixtures are real sessions, recorded headless at 480 x 320:
//   won-1-2   pelvar --headless --size 480x320 --stage 1-2 --autoplay
//             --record won-1-2.session --screenshot won-1-2.png
//   lost-1-6  pelvar --headless --size 480x320 --stage 1-6 --autoplay
//             --route "2 4 8 2 4 8 2 4 8 2 4 8 2 4 8 2 4 8 2 4 8 2 4 8"
//             --record lost-1-6.session --screenshot lost-1-6.png
//             (a route round and round until the steps run out)
// with the game's log lines of that run beside them (tags and the
// autoplayer's own lines left out).  After an intended change to the play,
// record them again the same way.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/platform/headless_session.h"
#include "golden.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The game's lines: without the log tag, the autoplayer's report and the
// headless runner's frame count.
std::string gameLines(const std::string& log) {
    std::istringstream in(log);
    std::string out, line;
    while (std::getline(in, line)) {
        if (line.size() > 2 && line[0] == '[') {
            const auto close = line.find("] ");
            if (close != std::string::npos) line = line.substr(close + 2);
        }
        if (line.rfind("autoplay ", 0) == 0 || line.rfind("headless: ", 0) == 0) continue;
        out += line + "\n";
    }
    return out;
}

int run(const std::string& args) { return std::system((std::string(PELVAR_EXE) + " " + args).c_str()); }

}  // namespace

TEST(Replay, TheCommittedWonAndLostPlaysReachTheirLinesAndTheirLastPicture) {
    for (const std::string name : {"won-1-2", "lost-1-6"}) {
        const std::string fixture = std::string(REPLAY_FIXTURES) + "/" + name;
        const std::string shot = name + "-replayed.png", log = name + "-replayed.log";
        // The replay has no autoplayer to give up on the lost play: it exits 0.
        ASSERT_EQ(run("--replay " + fixture + ".session --screenshot " + shot + " 2>" + log), 0) << name;
        EXPECT_EQ(gameLines(readFile(log)), readFile(fixture + ".log")) << name;
        eng::test::Image want, got;
        ASSERT_TRUE(eng::test::loadImage(fixture + ".png", want));
        ASSERT_TRUE(eng::test::loadImage(shot, got)) << name;
        const eng::test::ImageDiff d = eng::test::diffImages(want, got, 0);
        EXPECT_TRUE(d.sameSize) << name;
        EXPECT_EQ(d.differing, 0) << name << ": first at " << d.firstX << "," << d.firstY;

        // The fast mode replays the same play: the same lines, no pixels.
        ASSERT_EQ(run("--no-draw --replay " + fixture + ".session 2>" + log), 0) << name;
        EXPECT_EQ(gameLines(readFile(log)), readFile(fixture + ".log")) << name << " without drawing";
    }
}

TEST(Replay, ASessionRecordedFromSavedSettingsRepeatsThemAndItsInput) {
    // A store with progress in it: the first runs win 1-1 and 1-2 and keep them.
    for (const char* f : {"saved.db", "saved.db-wal", "saved.db-shm"}) std::remove(f);
    ASSERT_EQ(run("--no-draw --stage 1-1 --autoplay --settings saved.db >/dev/null 2>&1"), 0);
    ASSERT_EQ(run("--no-draw --stage 1-2 --autoplay --settings saved.db >/dev/null 2>&1"), 0);
    // The recorded run begins from that store and plays 1-3.
    ASSERT_EQ(run("--no-draw --size 480x320 --stage 1-3 --autoplay --settings saved.db --record from-saved.session "
                  "2>recorded.log"),
              0);
    const std::string session = readFile("from-saved.session");
    eng::SessionRecord record;
    std::string error;
    ASSERT_TRUE(eng::parseSessionRecord(session, record, error)) << error;
    EXPECT_GT(record.endFrame, 300u);
    EXPECT_EQ(record.windowPoints.width, 480);
    EXPECT_EQ(record.start, "stage 1-3 notutorial");
    std::string coins, stages;
    for (const eng::SessionSetting& s : record.settings) {
        if (s.key == "COINS") coins = s.value;
        if (s.key == "SMALLLEVEL_CONFIG_01") stages = s.value;
    }
    EXPECT_NE(coins, "") << session;
    EXPECT_EQ(stages.substr(0, 3), "bdd") << "1-1 and 1-2 won before: " << session;
    EXPECT_GT(record.events.size(), 8u) << "the autoplayer's taps";

    // The replay starts from the recorded settings on a fresh store, not
    // from saved.db: the same lines come out.
    for (const char* f : {"saved.db", "saved.db-wal", "saved.db-shm"}) std::remove(f);
    ASSERT_EQ(run("--no-draw --replay from-saved.session 2>replayed.log"), 0);
    EXPECT_EQ(gameLines(readFile("replayed.log")), gameLines(readFile("recorded.log")));
    EXPECT_NE(readFile("replayed.log").find("game win..."), std::string::npos);
}

TEST(Replay, FormatRoundTripsAndRefusesWhatItDoesNotKnow) {
    eng::SessionRecord r;
    r.windowPoints = {844, 390};
    r.scaleFactor = 3;
    r.seed = 12345;
    r.start = "stage 4-7 notutorial";
    r.settings = {{eng::SessionSetting::Type::Integer, "COINS", "3000"},
                  {eng::SessionSetting::Type::Bool, "MUSIC", "1"},
                  {eng::SessionSetting::Type::Text, "SMALLLEVEL_CONFIG_01", "bdd b%\n\xe5\x85\x83"},
                  {eng::SessionSetting::Type::Text, "EMPTY", ""}};
    r.events = {{3, eng::SessionEvent::Kind::Down, 0, {0.1f, 389.9f}},
                {4, eng::SessionEvent::Kind::Move, 0, {1.0f / 3, 2}},
                {4, eng::SessionEvent::Kind::Up, 0, {1.0f / 3, 2}},
                {9, eng::SessionEvent::Kind::Back, 0, {}},
                {9, eng::SessionEvent::Kind::Background, 0, {}},
                {9, eng::SessionEvent::Kind::Foreground, 0, {}}};
    r.endFrame = 20;
    eng::SessionRecord back;
    std::string error;
    ASSERT_TRUE(eng::parseSessionRecord(eng::formatSessionRecord(r), back, error)) << error;
    EXPECT_EQ(eng::formatSessionRecord(back), eng::formatSessionRecord(r));
    ASSERT_EQ(back.settings.size(), 4u);
    EXPECT_EQ(back.settings[2].value, "bdd b%\n\xe5\x85\x83");
    EXPECT_EQ(back.settings[3].value, "");
    EXPECT_EQ(back.events[1].point.x, 1.0f / 3) << "points come back exactly";

    const std::string head = "pelvar-session 1\nwindow 960 640 1\nseed 1\nstart title\n";
    const struct {
        std::string text;
        int line;
    } bad[] = {
        {"", 1},
        {"pelvar-session 2\nend 0\n", 1},
        {head, 4},                                        // cut short: no end
        {head + "5 down 0 1 2\n3 up 0 1 2\nend 9\n", 6},  // frames go back
        {head + "5 fly\nend 9\n", 5},
        {head + "5 down 0 1\nend 9\n", 5},
        {head + "5 back 0 1 2\nend 9\n", 5},
        {head + "setting int COINS lots\nend 9\n", 5},
        {head + "setting text K %G1\nend 9\n", 5},
        {head + "12 down 0 1 2\nend 9\n", 6},            // ends before its last event
        {head + "end 9\n3 down 0 1 2\n", 6},
        {"pelvar-session 1\nwindow 0 640 1\nend 1\n", 2},
        {"pelvar-session 1\nstart stage 1-2 fast\nend 1\n", 2},
    };
    for (const auto& b : bad) {
        eng::SessionRecord out;
        EXPECT_FALSE(eng::parseSessionRecord(b.text, out, error)) << b.text;
        EXPECT_EQ(error.rfind("line " + std::to_string(b.line) + ":", 0), 0u) << b.text << " -> " << error;
    }
    // The command line says which file and line, and runs nothing.
    writeFile("bad.session", head + "5 fly\nend 9\n");
    const std::string cmd = std::string(PELVAR_EXE) + " --replay bad.session --screenshot none.png 2>bad.log";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    EXPECT_NE(readFile("bad.log").find("bad.session: line 5"), std::string::npos) << readFile("bad.log");
    EXPECT_FALSE(std::ifstream("none.png").good());
}
