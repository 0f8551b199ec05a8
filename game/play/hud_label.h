// A read-out of the play HUD drawn with a label-atlas font (digits and ':').
//
// The text is kept even when the font cannot be loaded (a content error the
// font cache logs once), so the play and its tests never depend on the
// picture; the content size is the drawn text's size in points.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/node.h"
#include "engine/ui/atlas_font.h"

class HudLabel : public eng::Node {
public:
    static HudLabel* create(const std::string& text, const std::string& fontPlist);
    bool init(const std::string& text, const std::string& fontPlist);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

private:
    void rebuild();

    std::string text_;
    std::shared_ptr<const eng::AtlasFont> font_;
};
