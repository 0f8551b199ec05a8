/*
 * Defines the tune paths; the extern declaration in the included header gives this const array
 * external linkage.
 */
#include "game/progress/tables/sound_tables.h"

const char* const bigLevelMusic[4] = {
    "sound/bgm_home.ogg",
    "sound/bgm_school.ogg",
    "sound/bgm_dormitory.ogg",
    "sound/bgm_job.ogg",
};
