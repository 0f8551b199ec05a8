// Where the player's texts are shown, and how a text is fitted to its place.
//
// Each box names the bitmap font its texts use, the width a line may take
// and the number of lines the box has room for, both in the font's pixels
// at one pixel per point of the 960 x 640 design (the label and its board
// scale together, so the figures hold at every window size).  English texts
// are wrapped at spaces to the width; Chinese texts carry their own breaks.
#pragma once

#include <string>

enum class TextBox {
    Dialogue,      // the comic box: 880 x 216, text 50 points in
    TutorialBoard, // the speech bubble and the teaching board: 612 x 176, text 144 in
    MessagePopup,  // the message and shop popups: 576 x 300, text 56 in, a 160-point band
    ShopRow,       // an item or coin-pack row: from 184 to the buy button at 640
    ResultHint,    // the hint band of the result board, 720 wide, one line
    PauseHint,     // the hint line of the pause panel, 700 wide, one line
};

struct TextBoxSize {
    const char* font;
    float width;
    int lines;
};

TextBoxSize textBoxSize(TextBox box);

// The text as the box shows it: wrapped to the box's width (only texts with
// spaces change).  Without the font the text comes back unchanged.
std::string fitText(TextBox box, const std::string& text);
