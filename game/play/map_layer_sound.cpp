// Music and sound effects of a play, and the low-time and low-steps
// warnings.  Music plays only while `isBackMusic` is set, effects only
// while `isSoundEffect` is set; with the sound switched off a play is
// silent, warnings included.
#include "engine/audio/audio.h"
#include "game/play/map_layer.h"
#include "game/progress/settings.h"
#include "game/progress/tables/sound_tables.h"

namespace {
// Event effects by number; 0 and anything past the table play nothing.
const char* const kEventEffects[] = {
    nullptr,
    "sound/bgm_click.ogg",        // 1 the pause button
    "sound/bgm_countdown_1.ogg",  // 2 15 seconds left
    "sound/bgm_countdown_2.ogg",  // 3 5 seconds left
    "sound/bgm_move.ogg",         // 4 the hero starts a walk
    "sound/bgm_pickup.ogg",       // 5 goods picked up
    "sound/bgm_pickup_ad.ogg",    // 6 the mechanism item picked up
    "sound/bgm_stratagem.ogg",    // 7 the exit door opens
    "sound/bgm_win.ogg",          // 8 result after a win
    "sound/bgm_lose.ogg",         // 9 result after a loss
    "sound/bgm_stamp.ogg",        // 10 the stamp lands
    "sound/bgm_ready.ogg",        // 11 the countdown starts
};
constexpr int kEventEffectCount = int(sizeof kEventEffects / sizeof kEventEffects[0]);

// Item effects in item order: tip, step, time, clean.
const char* const kItemEffects[4] = {
    "sound/bgm_point.ogg",
    "sound/bgm_timeadd.ogg",
    "sound/bgm_timeadd.ogg",
    "sound/bgm_cleanup.ogg",
};

// The step alarm loops until effects are stopped.
const char* const kStepAlarm = "sound/bgm_countdown_2.ogg";
}  // namespace

void MapLayer::PlaySondEffect(int effect) {
    if (!isSoundEffect) return;
    if (effect < 1 || effect >= kEventEffectCount) return;
    eng::audio::backend().playEffect(kEventEffects[effect], false);
}

void MapLayer::playMenuSoundEffect(int item) {
    if (!isSoundEffect) return;
    if (item < 0 || item > 3) return;
    eng::audio::backend().playEffect(kItemEffects[item], false);
}

void MapLayer::StopALLSondEffect() {
    if (isSoundEffect) eng::audio::backend().stopAllEffects();
}

// Called by the clock at 15 and 5 seconds left and by the step counter at 3
// steps left.  Once the step alarm runs it is the only warning: a time
// warning on top of it would be lost in the loop anyway.
void MapLayer::PlaySondEffectTimeAndSteps() {
    if (!isSoundEffect) return;
    if (remainingSteps == 3) {
        StopALLSondEffect();
        eng::audio::backend().playEffect(kStepAlarm, true);
        return;
    }
    if (remainingSteps <= 3) return;
    if (timeSeconds == 15) PlaySondEffect(2);
    else if (timeSeconds == 5) PlaySondEffect(3);
}

// Called just before an item adds its time or its steps.  Added time ends a
// time warning (unless the step alarm is the one sounding); added steps end
// the step alarm and bring back the time warning that it silenced.
void MapLayer::PlaySondEffectTimeAndStepsWhenADD(bool timeAdded, bool stepsAdded) {
    if (timeAdded && remainingSteps > 3) StopALLSondEffect();
    if (stepsAdded) {
        StopALLSondEffect();
        if (timeSeconds <= 5) PlaySondEffect(3);
        else if (timeSeconds <= 15) PlaySondEffect(2);
    }
}

void MapLayer::playBackgroundMusic() {
    if (!isBackMusic) return;
    const int big = bigLevelIndex();
    if (big < 0 || big > 3) return;
    eng::audio::backend().playMusic(bigLevelMusic[big], true);
}
