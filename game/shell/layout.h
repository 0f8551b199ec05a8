// Screen adaptation: the ratios every screen lays itself out with, the
// process-wide scale values of the play layer, the maze's tile size and the
// small helpers that scale and place a node.
//
// Screens are designed for a landscape area of 960 x 640 points.  The play
// layer scales by the window width alone (its map fills the window from the
// lower left corner); every other full-screen layer fits the design area into
// the window and centres it (LayoutFrame).
#pragma once

#include <string>

#include "engine/core/geometry.h"

namespace eng {
class MenuItemImage;
class Node;
class Sprite;
}

// Published by the play layer when it is created; screens built before the
// first play see the load values.
extern float mapDistanceRat;  // window width / 960
extern float mapScaleRat;     // mapDistanceRat, doubled at content scale factor 2
extern float PER_WIDTH;       // edge of one maze cell in points (80 design points)
extern const float commonStandardRat;  // multiplier of the corner insets (1)

// Edge of one maze cell: cell (x, y) spans [x*T, (x+1)*T) x [y*T, (y+1)*T).
float TILE_SIZE();

// Sets mapDistanceRat, mapScaleRat and PER_WIDTH for a window of the given
// width and content scale factor.
void computePlayLayerRatios(float windowWidth, float contentScaleFactor);

// The layout frame of a full-screen layer or overlay.
struct LayoutFrame {
    eng::Size window;
    float r = 1;       // layout ratio
    float s = 1;       // sprite scale
    int offsetX = 0;   // where design x = 0 lands
    int offsetY = 0;
    static LayoutFrame forWindow(eng::Size window, float contentScaleFactor);
    // The frame of the director's window as it is now.
    static LayoutFrame ofRunningWindow();
    eng::Vec2 place(float x, float y) const { return {offsetX + x * r, offsetY + y * r}; }
};

// Scales the node and puts its lower left corner at p (for a centre anchor);
// the content size is truncated to whole points before halving.
void SetSpriteScaleAndPostion(eng::Node* node, float scale, eng::Vec2 p);
// Upper right corner dx, dy in from the upper right corner of an area S.
void SetSpriteScaleAndPostion_Right_top(eng::Node* node, float scale, eng::Size S, int dx, int dy);
// Upper left corner dx, dy in from the upper left corner of an area S.
void SetSpriteScaleAndPostion_Left_top(eng::Node* node, float scale, eng::Size S, int dx, int dy);

// Adds a picture file as a sprite with this anchor, scale and position;
// nullptr (nothing added) when the picture cannot be loaded.
eng::Sprite* addPicture(eng::Node* parent, const std::string& file, eng::Vec2 anchor, float scale, eng::Vec2 pos,
                        int z = 0);

// Grows a button's touch area to at least minPoints across and high at its
// own scale, evenly round its pictures, which stay where they are drawn.
// For buttons whose pictures are smaller than a fingertip on a phone.
void growTouchArea(eng::MenuItemImage* item, float minPoints);

// A screen rebuilt for a new window size takes the old one's place: `fresh`
// joins the old one's parent with its z-order, tag, position and scale, and
// the old one is removed with clean-up.  False (nothing changed) when the
// old one has no parent or there is no fresh one.
bool replaceInParent(eng::Node* old, eng::Node* fresh);

inline eng::Vec2 pointSum(eng::Vec2 a, eng::Vec2 b) { return a + b; }
inline eng::Vec2 pointDifference(eng::Vec2 a, eng::Vec2 b) { return a - b; }
