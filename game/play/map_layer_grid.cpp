// Loading the stage grid into `_map`, the cell sprites, and the start and
// exit set-up (hero facing, start arrow, exit picture, closed gate).
#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/resources/plist.h"
#include "engine/resources/sprite_frame.h"
#include "game/play/map_layer.h"
#include "game/play/rules/walk.h"
#include "game/shell/layout.h"

namespace {
eng::Vec2 cellCentre(unsigned x, unsigned y) {
    const float T = TILE_SIZE();
    return {float(x) * T + T / 2, float(y) * T + T / 2};
}
std::string key(const char* prefix, unsigned n) { return prefix + std::to_string(n); }

// The cells of a row by column: byColumn[x] is the value of the key "td<x>"
// for x < cells (nullptr when the row has none), as row.find(key("td", x))
// gives it, found in one pass over the row instead of a look-up per cell.
void indexRow(const eng::PlistValue& row, unsigned cells, const eng::PlistValue* byColumn[]) {
    for (const auto& [name, value] : row.dict()) {
        // Only the names key() writes: "td", then digits without a leading zero.
        if (name.size() < 3 || name.size() > 5 || name[0] != 't' || name[1] != 'd') continue;
        if (name[2] == '0' && name.size() > 3) continue;
        unsigned x = 0;
        bool digits = true;
        for (std::size_t i = 2; i < name.size() && digits; ++i) {
            digits = name[i] >= '0' && name[i] <= '9';
            x = x * 10 + unsigned(name[i] - '0');
        }
        if (digits && x < cells) byColumn[x] = &value;
    }
}

// While mapini lays out a grid, the arrows wait here for allSpriteMap and
// go in once, sorted by key: inserted one by one, in the grid's row order,
// each would walk a tree of tens of thousands of scattered nodes.
std::vector<std::pair<int, eng::Sprite*>>* pendingArrows = nullptr;

void addPendingArrows(std::vector<std::pair<int, eng::Sprite*>>& arrows) {
    // Sorted by column (x = key / 1000), keeping the order within a column:
    // laid row by row, a column's arrows come in by row and side already,
    // so this sorts them by key.  Arrows of one key keep the order they were
    // laid in.  The insertion below is right for any order; only its speed
    // depends on this one.
    std::size_t start[MAP_CELLS + 1] = {};
    for (const auto& a : arrows) {
        const unsigned x = unsigned(a.first) / 1000u;
        if (x >= unsigned(MAP_CELLS)) {
            start[0] = arrows.size() + 1;  // not a grid key: sort the plain way
            break;
        }
        ++start[x + 1];
    }
    if (start[0] == 0) {
        for (int x = 0; x < MAP_CELLS; ++x) start[x + 1] += start[x];
        std::vector<std::pair<int, eng::Sprite*>> byColumn(arrows.size());
        for (const auto& a : arrows) byColumn[start[unsigned(a.first) / 1000u]++] = a;
        arrows.swap(byColumn);
    } else {
        std::stable_sort(arrows.begin(), arrows.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    auto at = allSpriteMap.end();
    for (const auto& [k, sprite] : arrows) {
        if (at == allSpriteMap.end() || at->first != k)
            at = allSpriteMap.emplace_hint(allSpriteMap.end(), k, std::list<eng::Sprite*>());
        at->second.push_back(sprite);
    }
    arrows.clear();
}

// Index 0..3 of an arrow bit 2, 4, 8 or 16.
unsigned arrowBitIndex(int bit) {
    unsigned i = 0;
    while (i < 3 && (2 << i) != bit) ++i;
    return i;
}
}  // namespace

void MapLayer::setPath(eng::Sprite* sprite, unsigned side, unsigned x, unsigned y) {
    if (!sprite) return;
    const int k = int(rules::junctionKey(int(x), int(y), int(side)));
    if (pendingArrows)
        pendingArrows->emplace_back(k, sprite);
    else
        allSpriteMap[k].push_back(sprite);
    sprite->setPosition(cellCentre(x, y));
    sprite->setScale(mapScaleRat);
    addChild(sprite, 0);
}

void MapLayer::addTileWithDate(const std::vector<std::string>& fields, unsigned x, unsigned y) {
    if (x >= unsigned(MAP_CELLS) || y >= unsigned(MAP_CELLS)) {
        eng::log("content error: stage grid \"%s\": cell (%u, %u) lies outside the 100 x 100 grid",
                 mapFilePath.c_str(), x, y);
        return;
    }
    const eng::Vec2 p = cellCentre(x, y);
    rules::ParsedCell cell = rules::parseCellFields(fields);
    if (cell.missingFields) {
        std::string text;
        for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? "|" : "") + fields[i];
        eng::log("content error: stage grid \"%s\": cell td%u of tr%u (\"%s\") has fewer than four fields; "
                 "the missing ones read as 0",
                 mapFilePath.c_str(), x, y, text.c_str());
    }
    // The rules' grid gets the cell before any picture is made, so a sprite that cannot be created
    // does not change what the rules know about the maze.
    rules::storeCell(int(x), int(y), cell);
    switch (cell.kind) {
        case rules::ParsedCell::Kind::Start:
            // Works only because mapini creates the hero before it reads the grid.
            if (_char) _char->setCHPos(p);
            break;
        case rules::ParsedCell::Kind::Exit: {
            // A provisional picture: rotateExit puts the right one in its place once the whole
            // grid is stored.
            eng::Sprite* exitSprite = eng::Sprite::createWithSpriteFrameName("pedos0_1_0.png");
            // The exit stays a node even without its picture: the door
            // sequence and the view centring need its place and tag.
            if (!exitSprite) exitSprite = eng::Sprite::create();
            if (!exitSprite) break;
            exitSprite->setScale(mapScaleRat);
            exitSprite->setPosition(p);
            addChild(exitSprite, 0);
            _exitSprite = exitSprite;
            break;
        }
        case rules::ParsedCell::Kind::Scenery:
            if (eng::Sprite* scenery = eng::Sprite::createWithSpriteFrameName(cell.frame)) {
                scenery->setPosition(p);
                scenery->setScale(mapScaleRat);
                addChild(scenery);
            }
            break;
        case rules::ParsedCell::Kind::Floor:
            break;
        case rules::ParsedCell::Kind::Path:
            for (const rules::CellArrow& arrow : rules::arrowsOfCell(cell)) {
                // One cache look-up per frame name; a missing frame is
                // looked up (and logged) each time, as any other sprite.
                eng::SpriteFrame*& known = arrowFrames_[arrow.side & 3][arrowBitIndex(arrow.bit)];
                eng::Sprite* sprite = nullptr;
                if (known) {
                    sprite = eng::Sprite::createWithSpriteFrame(known);
                } else {
                    sprite = eng::Sprite::createWithSpriteFrameName(arrow.frame);
                    // `known` is a reference into arrowFrames_, so this fills the slot and later
                    // cells with the same side and bit skip the look-up by name.
                    if (sprite) known = sprite->displayFrame();
                }
                // Without its picture an arrow is still registered, so that
                // colouring, hiding and the hint keep working.
                if (!sprite) sprite = eng::Sprite::create();
                if (!sprite) continue;
                // The tag is the exit bit this arrow stands for; hiding the gate's arrows and
                // marking the hint both select by it.
                sprite->setTag(arrow.bit);
                setPath(sprite, unsigned(arrow.side), x, y);
            }
            break;
    }
}

void MapLayer::mapini(bool /*recover*/) {
    rules::clearGrid();

    _char = Character::create("CH1.png");
    if (!_char) _char = Character::createBlank();  // the play goes on without the picture
    _char->initAnimation();
    _char->setScale(mapScaleRat);
    addChild(_char, 10);
    reset();

    for (auto& side : arrowFrames_)
        for (auto& frame : side) frame = nullptr;
    eng::PlistValue grid;
    bool read = false;
    if (gridFileRead_) {
        grid = std::move(gridFile_);  // parsed by readGridFile for this play
        gridFile_ = eng::PlistValue();
        gridFileRead_ = false;
        read = true;
    } else {
        read = eng::readPlistFile(mapFilePath, grid);
    }
    std::vector<std::pair<int, eng::Sprite*>> arrows;
    struct Pending {
        explicit Pending(std::vector<std::pair<int, eng::Sprite*>>& a) { pendingArrows = &a; }
        ~Pending() { pendingArrows = nullptr; }
    } pending(arrows);
    std::vector<std::string> fields;  // one cell's, reused
    if (read && grid.isDict()) {
        const unsigned rows = std::min(unsigned(grid.size()), unsigned(MAP_CELLS));
        for (unsigned y = 0; y < rows; ++y) {
            const eng::PlistValue* row = grid.find(key("tr", y));
            if (!row || !row->isDict()) {
                eng::log("content error: stage grid \"%s\" has no row tr%u", mapFilePath.c_str(), y);
                continue;
            }
            const unsigned cells = std::min(unsigned(row->size()), unsigned(MAP_CELLS));
            const eng::PlistValue* byColumn[MAP_CELLS] = {};
            indexRow(*row, cells, byColumn);
            for (unsigned x = 0; x < cells; ++x) {
                const eng::PlistValue* cell = byColumn[x];
                if (!cell || !cell->isString()) {
                    eng::log("content error: stage grid \"%s\": row tr%u has no cell td%u", mapFilePath.c_str(), y,
                             x);
                    continue;
                }
                fields.clear();
                rules::split(cell->asString(), "|", fields);
                addTileWithDate(fields, x, y);
            }
        }
    }
    addPendingArrows(arrows);
    for (auto& side : arrowFrames_)
        for (auto& frame : side) frame = nullptr;
    rotateChar();
    rotateExit();
}

// Without a start cell nothing happens. With one, the view is centred on the hero and the arrow is
// added; turning him and placing the arrow also need a way out of the start.
void MapLayer::rotateChar() {
    const rules::StartInfo start = rules::findStart();
    if (start.startCells == 0 || !_char) return;
    movePosToView(_char->position());

    eng::Sprite* arrow = eng::Sprite::createWithSpriteFrameName("UIb_arrow.png");
    if (!arrow) arrow = eng::Sprite::create();
    const float T = TILE_SIZE();
    const float x = float(start.x), y = float(start.y);
    if (arrow) {
        arrow->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        arrow->setScale(mapScaleRat);
        arrow->setPosition(eng::Vec2(0, 0));
        // Added fully transparent, so it stays unseen until its opacity is raised.
        arrow->setOpacity(0);
        arrow->setTag(101);
        addChild(arrow, 20);
    }
    if (!start.found) return;  // no way out: he keeps facing up
    _char->rotateToSide(Side(start.facing));
    if (!arrow) return;
    // The arrow lies one and a half tiles from the start cell's centre, on the far edge of the
    // next cell. For a start at (3, 5) facing 0, the centre is at 5.5 T and the arrow at 7 T;
    // facing 2 puts it at 4 T. The rotation is 90 degrees times the facing.
    switch (start.facing) {
        case 2:
            arrow->setRotation(180);
            arrow->setPosition(eng::Vec2(x * T + T / 2, (y - 1) * T));
            break;
        case 0:
            arrow->setRotation(0);
            arrow->setPosition(eng::Vec2(x * T + T / 2, (y + 2) * T));
            break;
        case 3:
            arrow->setRotation(270);
            arrow->setPosition(eng::Vec2((x - 1) * T, y * T + T / 2));
            break;
        case 1:
            arrow->setRotation(90);
            arrow->setPosition(eng::Vec2((x + 2) * T, y * T + T / 2));
            break;
        default: break;
    }
}

// Integer division gives ten consecutive levels the same picture set: level 23 with tag 1 yields
// "pedos2_1_0.png" when locked and "pedos2_1_3.png" when open.
std::string MapLayer::GetExitImageName(unsigned tag, bool locked) const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "pedos%d_%u_", currentLevel / 10, tag);
    return std::string(buf) + (locked ? "0.png" : "3.png");
}

void MapLayer::FreshSpritesImage(eng::Sprite* sprite, const std::string& frameName) {
    if (!sprite) return;
    // If the frame is not in the cache, the sprite keeps the picture it has.
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().spriteFrameByName(frameName))
        sprite->setDisplayFrame(frame);
}

void MapLayer::rotateExit() {
    const rules::ExitInfo exit = rules::findExit();
    if (!exit.found || !exit.oriented) return;
    if (_exitSprite) {
        _exitSprite->setTag(exit.tag);
        FreshSpritesImage(_exitSprite, GetExitImageName(unsigned(exit.tag), gameLock));
    }
    if (!gameLock) return;
    rules::GateRecord record;
    // The first two entries are the cell of the mechanism item, which tipToGO also takes as its
    // target while the gate is closed.
    record.data[0] = gameLockDate[0];
    record.data[1] = gameLockDate[1];
    rules::closeGate(exit, record);
    gateClosed_ = record.closed;
    if (!gateClosed_) return;
    // Copied only after the gate has really closed; otherwise entries 2 to 7 keep their earlier
    // values.
    for (int i = 2; i < 8; ++i) gameLockDate[i] = record.data[i];
    // The gate's junction has a separate arrow list for each entry side, so the arrows towards the
    // exit are hidden in all four. They stay registered and can be made visible again.
    for (int s = 0; s < 4; ++s) {
        auto it = allSpriteMap.find(int(rules::junctionKey(exit.gateX, exit.gateY, s)));
        if (it == allSpriteMap.end()) continue;
        for (eng::Sprite* sprite : it->second)
            if (sprite->tag() == exit.bit) sprite->setVisible(false);
    }
}
