// Web Audio as the engine's audio backend (engine/platform/web_audio.cpp).
#pragma once

#include "engine/audio/audio.h"

namespace eng {

// Installs the Web Audio backend; the page starts its context on the first tap.
void installWebAudio();

}  // namespace eng
