// Background music of a play, one looping tune per big level index 0..3
// (home, classroom, dormitory, office).
#pragma once

extern const char* const bigLevelMusic[4];
