// The hint arrow must stand apart from the stop arrows for every player, not
// only by its colour: it carries a dark outline and pulses, so it reads on
// the brown floor in grey and for red-green colour-blind players whatever
// the palette.  The stop arrows keep their plain look.
#pragma once

namespace eng {
class Sprite;
}

// Outline and pulse on an arrow drawn at restScale.
void markHintArrow(eng::Sprite* arrow, float restScale);
// Back to a plain arrow at restScale (nothing happens to an unmarked one).
void clearHintMark(eng::Sprite* arrow, float restScale);
bool isHintMarked(const eng::Sprite* arrow);

// Tags of the marks, for tests: the pulse action, and the outline copies
// (children of the arrow, drawn behind it).
constexpr int kHintPulseActionTag = 9100;
constexpr int kHintOutlineTag = 9101;
