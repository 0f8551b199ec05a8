// The engine gallery: one screen that shows every kind of thing the engine
// draws, laid out on the 960 × 640 design area like the game's screens.
// The golden screenshot tests and the frame benchmark run it.
//
// Content it reads (under the content root): the chapter sheet
// "images/test/1/map.plist" (frames S0..S6, CH1..CH8, UIb_arrow.png), the
// label atlas "fonts/UI_item_lv_num.plist", the bitmap font
// "fonts/UI_prompt_word.fnt" and the result-screen buttons
// "images/completeLayer/UIf_replay*.png", "UIf_continue*.png".  A missing
// file leaves its piece out (with the engine's log line), never the screen.
#pragma once

#include <string>

namespace eng {
class Scene;
class Node;
}

namespace pelvar {

struct GalleryOptions {
    // Extra sprites from the sheet, spread over the window (benchmarks).
    int extraSprites = 0;
};

// Node tags of the gallery's pieces, for tests that move or remove one.
enum GalleryTag {
    kGalleryLayer = 100,
    kGalleryTiles = 101,     // the sprite batch of sheet tiles
    kGalleryHero = 102,      // the walking hero
    kGalleryArrow = 103,     // the rotated-in-sheet arrow
    kGalleryAtlas = 104,     // label atlas
    kGalleryText = 105,      // bitmap-font label
    kGalleryMenu = 106,
    kGalleryList = 107,
    kGalleryColours = 108,   // the colour layers
    kGalleryExtras = 109,    // benchmark sprites
    kGalleryTileFirst = 110  // tiles 110..115 inside kGalleryTiles
};

// Loads the gallery's sheet and builds the scene (autoreleased).
eng::Scene* createGalleryScene(const GalleryOptions& options = {});

// The gallery layer of a gallery scene (nullptr for another scene).
eng::Node* galleryLayer(eng::Scene* scene);

}  // namespace pelvar
