/*
 * Simulates a sound device in memory. Each command is appended to the call list, and a small model
 * of the music and the running effects is updated beside it, so the list tells what was asked for
 * and the model what would sound. The two can differ: a refused or pointless call is still listed
 * but leaves no sound behind. Paths pass one shared check before they count as playing or
 * preloaded.
 */
#include "engine/audio/recording_audio.h"

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {
namespace {

// There is no default label, so a compiler that warns about unhandled enumerators can point at a
// new Kind; the "?" covers values outside the enumeration.
const char* kindName(AudioCall::Kind k) {
    switch (k) {
    case AudioCall::Kind::PlayMusic: return "playMusic";
    case AudioCall::Kind::StopMusic: return "stopMusic";
    case AudioCall::Kind::PauseMusic: return "pauseMusic";
    case AudioCall::Kind::ResumeMusic: return "resumeMusic";
    case AudioCall::Kind::PlayEffect: return "playEffect";
    case AudioCall::Kind::StopEffect: return "stopEffect";
    case AudioCall::Kind::PauseEffect: return "pauseEffect";
    case AudioCall::Kind::ResumeEffect: return "resumeEffect";
    case AudioCall::Kind::PauseAllEffects: return "pauseAllEffects";
    case AudioCall::Kind::ResumeAllEffects: return "resumeAllEffects";
    case AudioCall::Kind::StopAllEffects: return "stopAllEffects";
    case AudioCall::Kind::PreloadEffect: return "preloadEffect";
    case AudioCall::Kind::PreloadMusic: return "preloadMusic";
    case AudioCall::Kind::End: return "end";
    }
    return "?";
}

}  // namespace

// A looping tune reads "playMusic a.ogg looping", a pause of effect 3 reads "pauseEffect 3", and
// an effect that was refused ends in "-> 0".
std::string AudioCall::describe() const {
    std::string s = kindName(kind);
    if (!path.empty()) s += " " + path;
    if (kind == Kind::PlayMusic || kind == Kind::PlayEffect) s += loop ? " looping" : " once";
    if (kind == Kind::PlayEffect) {
        s += " -> " + std::to_string(id);
    } else if (kind == Kind::StopEffect || kind == Kind::PauseEffect || kind == Kind::ResumeEffect) {
        s += " " + std::to_string(id);
    }
    return s;
}

void RecordingAudioBackend::record(AudioCall::Kind kind, std::string path, unsigned id, bool loop) {
    calls_.push_back(AudioCall{kind, std::move(path), id, loop});
}

// An empty path is refused even with file checks off. Each refusal writes its own log line,
// repeated paths included.
bool RecordingAudioBackend::playable(const std::string& path) const {
    if (path.empty()) {
        log("sound: no file named");
        return false;
    }
    if (checkFiles_ && !files::exists(path)) {
        log("sound %s: cannot read the file", path.c_str());
        return false;
    }
    return true;
}

void RecordingAudioBackend::playMusic(const std::string& path, bool loop) {
    record(AudioCall::Kind::PlayMusic, path, 0, loop);
    // A new tune always ends the old one, whether or not the new one starts.
    music_ = MusicState::Stopped;
    // Path and loop flag are cleared along with the state, so a refused tune leaves no trace of
    // the one before it.
    musicPath_.clear();
    musicLoop_ = false;
    if (!playable(path)) return;
    music_ = MusicState::Playing;
    musicPath_ = path;
    musicLoop_ = loop;
}

void RecordingAudioBackend::stopMusic() {
    record(AudioCall::Kind::StopMusic);
    music_ = MusicState::Stopped;
    musicPath_.clear();
    musicLoop_ = false;
}

void RecordingAudioBackend::pauseMusic() {
    record(AudioCall::Kind::PauseMusic);
    // Only playing music can become paused. Pausing stopped music leaves it stopped, so a later
    // resume can't start anything.
    if (music_ == MusicState::Playing) music_ = MusicState::Paused;
}

void RecordingAudioBackend::resumeMusic() {
    record(AudioCall::Kind::ResumeMusic);
    if (music_ == MusicState::Paused) music_ = MusicState::Playing;
}

unsigned RecordingAudioBackend::playEffect(const std::string& path, bool loop) {
    // The id is drawn before recording because the call entry carries it. A refused effect uses up
    // no number: if the first play fails it answers 0, and the next good one still gets 1.
    const unsigned id = playable(path) ? nextId_++ : 0;
    record(AudioCall::Kind::PlayEffect, path, id, loop);
    if (id) effects_[id] = Effect{path, loop, false};
    return id;
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    record(AudioCall::Kind::StopEffect, {}, id);
    // Erasing an unknown id, or 0, does nothing, so stopping an effect twice is harmless.
    effects_.erase(id);
}

void RecordingAudioBackend::pauseEffect(unsigned id) {
    record(AudioCall::Kind::PauseEffect, {}, id);
    auto it = effects_.find(id);
    if (it != effects_.end()) it->second.paused = true;
}

void RecordingAudioBackend::resumeEffect(unsigned id) {
    record(AudioCall::Kind::ResumeEffect, {}, id);
    auto it = effects_.find(id);
    if (it != effects_.end()) it->second.paused = false;
}

void RecordingAudioBackend::pauseAllEffects() {
    record(AudioCall::Kind::PauseAllEffects);
    // Only effects already started are touched; one started afterwards begins unpaused.
    for (auto& kv : effects_) kv.second.paused = true;
}

void RecordingAudioBackend::resumeAllEffects() {
    record(AudioCall::Kind::ResumeAllEffects);
    // This also wakes effects that were paused one by one through pauseEffect, since a single flag
    // holds both kinds of pause.
    for (auto& kv : effects_) kv.second.paused = false;
}

void RecordingAudioBackend::stopAllEffects() {
    record(AudioCall::Kind::StopAllEffects);
    effects_.clear();
}

void RecordingAudioBackend::preloadEffect(const std::string& path) {
    record(AudioCall::Kind::PreloadEffect, path);
    if (playable(path)) preloadedEffects_.insert(path);
}

void RecordingAudioBackend::preloadMusic(const std::string& path) {
    record(AudioCall::Kind::PreloadMusic, path);
    if (playable(path)) preloadedMusic_.insert(path);
}

// The call list, the id counter and the file check setting survive, so calls made before the end
// can still be counted.
void RecordingAudioBackend::end() {
    record(AudioCall::Kind::End);
    music_ = MusicState::Stopped;
    musicPath_.clear();
    musicLoop_ = false;
    effects_.clear();
    preloadedEffects_.clear();
    preloadedMusic_.clear();
}

std::size_t RecordingAudioBackend::count(AudioCall::Kind kind) const {
    std::size_t n = 0;
    for (const AudioCall& c : calls_) n += c.kind == kind;
    return n;
}

std::size_t RecordingAudioBackend::count(AudioCall::Kind kind, const std::string& path) const {
    std::size_t n = 0;
    // The comparison binds tighter than the sum, so each match adds 1. Paths are compared as the
    // caller wrote them, without the content root.
    for (const AudioCall& c : calls_) n += c.kind == kind && c.path == path;
    return n;
}

// The pointer stays good while other effects start, as map entries don't move, but it dangles once
// this effect is stopped or finished, or all are cleared.
const RecordingAudioBackend::Effect* RecordingAudioBackend::effect(unsigned id) const {
    auto it = effects_.find(id);
    return it == effects_.end() ? nullptr : &it->second;
}

std::size_t RecordingAudioBackend::soundingEffectCount() const {
    std::size_t n = 0;
    for (const auto& kv : effects_) n += !kv.second.paused;
    return n;
}

}  // namespace eng
