/*
 * Sets up the store and audio around a play, drives its item buttons by touch, and reads the
 * outcome back from the store, the log, the play's children and the audio record. Tests call
 * storeCounts before opening a play, because the play reads its counts at the start. The tap and
 * read helpers need an open play or its log.
 */
#include "items_fixture.h"


#include <cstdlib>

#include "engine/audio/audio.h"
#include "game/progress/settings.h"
#include "game/story/message_layer.h"

void ItemsFixture::SetUp() {
    PlayFixture::SetUp();
    store_ = std::make_unique<testsupport::ScratchStore>();
    ASSERT_TRUE(store_->ok());
    audio_ = std::make_unique<testsupport::RecordingAudio>();
    audio = audio_->backend();
    isBackMusic = true;
    isSoundEffect = true;
    // The tutorial of stages 1-1 to 1-4 counts as seen: these plays start
    // at once after the countdown.
    for (int stage = 1; stage <= 4; ++stage) DB_SET_IS_TEACHING(stage);
}

void ItemsFixture::TearDown() {
    // The base goes first, while the audio backend and the store still exist; they are released
    // last.
    PlayFixture::TearDown();
    isBackMusic = true;
    isSoundEffect = true;
    audio_.reset();
    store_.reset();
}

void ItemsFixture::storeCounts(int tip, int step, int time, int clean) {
    const int counts[4] = {tip, step, time, clean};
    DB_Set_BuyCounts(counts);
}

std::array<int, 4> ItemsFixture::storedCounts() const {
    std::array<int, 4> c{};
    DB_Get_BuyCounts(c[0], c[1], c[2], c[3]);
    return c;
}

// The array follows the order of the stored counts: 0 tip, 1 step, 2 time, 3 clean.
void ItemsFixture::tapItem(int item) {
    eng::Sprite* buttons[4] = {play->tipButton, play->stepButton, play->timeButton, play->cleanButton};
    eng::Sprite* b = buttons[item];
    ASSERT_NE(b, nullptr);
    const eng::Size cs = b->contentSize();
    // Taps the button's middle, turned from its own coordinates into world ones.
    tap(b->convertToWorldSpace(eng::Vec2(cs.width / 2, cs.height / 2)));
    frames(1);
}

std::string ItemsFixture::messages() const {
    // The fixture content has no message font, so the texts are read from
    // the play's log line of each message it opens.
    const std::string prefix = "play: message \"";
    std::string all;
    // The final - 1 drops the closing quote.
    for (const eng::LogLine& l : logs.lines())
        if (l.message.compare(0, prefix.size(), prefix) == 0)
            all += (all.empty() ? "" : "|") + l.message.substr(prefix.size(), l.message.size() - prefix.size() - 1);
    return all;
}

int ItemsFixture::messageCount() const {
    int n = 0;
    for (eng::Node* child : play->children())
        if (dynamic_cast<MessageLayer*>(child)) ++n;
    return n;
}

std::size_t ItemsFixture::played(const std::string& path) const {
    return audio->count(eng::AudioCall::Kind::PlayEffect, path);
}

// Paused effects do not count, and loop must match too, which tells the looping step alarm from
// the one-shot time warning on the same path.
std::size_t ItemsFixture::sounding(const std::string& path, bool loop) const {
    std::size_t n = 0;
    for (const auto& [id, e] : audio->effects())
        if (e.path == path && e.loop == loop && !e.paused) ++n;
    return n;
}
