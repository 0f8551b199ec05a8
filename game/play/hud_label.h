// A read-out of the play HUD drawn with a label-atlas font (digits and ':').
//
// It wraps the engine's LabelAtlas and keeps its text even when the font
// cannot be loaded (a content error the font cache logs once), so a play
// and its tests never depend on the picture.  The content size is the drawn
// text's size in points (0 x 0 without the font).
#pragma once

#include <string>

#include "engine/scene/node.h"
#include "engine/ui/labels.h"

class HudLabel : public eng::Node {
public:
    static HudLabel* create(const std::string& text, const std::string& fontPlist);
    bool init(const std::string& text, const std::string& fontPlist);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    eng::LabelAtlas* atlas() const { return atlas_; }

private:
    std::string text_;
    eng::LabelAtlas* atlas_ = nullptr;  // child, or null without the font
};
