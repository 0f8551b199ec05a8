// Creation of the play layer and the stage set-up: HUD, sheets, background,
// grid, goods and budgets.
#include <cstdio>

#include "engine/core/log.h"
#include "engine/resources/plist.h"
#include "engine/resources/sprite_frame.h"
#include "engine/scene/actions.h"
#include "engine/scene/director.h"
#include "game/play/map_layer.h"
#include "game/play/play_scale.h"
#include "game/play/stage_data.h"
#include "game/shell/main_scene.h"
#include "game/progress/settings.h"
#include "game/progress/tables/stage_tables.h"
#include "game/shell/layout.h"

GameState gameState = GameStateReady;
// Big level index times ten plus the stage number: index 2, stage 5 gives 25 and is shown as 3:5.
// Readers take it apart again with / 10 and % 10.
int currentLevel = 1;
int timeSeconds = 0;
int remainingSteps = 0;
int timeToShowTip = 15;
// One bit per goods slot of collectSprite: bits 0 to 2 for the three collectibles, bit 3 for the
// mechanism item, bits 4 to 6 for the optional goods.
int boundingLock = 0;
bool gameLock = false;
int gameLockDate[8] = {0, 0, 0, 0, 0, 0, 0, 0};
bool isTeaching = false;
bool isRecoverGame = false;
unsigned int COUNT_HEIGHT = 0;
unsigned int COUNT_WINDTH = 0;
std::string mapFilePath;
unsigned int _possiblePaths = 0;
// Layer position saved before the view moves to the exit door, so that the view can be put back
// afterwards.
eng::Vec2 _orginPoint;
Character* _char = nullptr;
eng::Sprite* _exitSprite = nullptr;
eng::LayerColor* TopLayer = nullptr;
std::map<int, std::list<eng::Sprite*>> allSpriteMap;
eng::Sprite* collectSprite[7] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
int extenSkillCount[4] = {1, 2, 3, 45};
bool isCompleteSuccess = false;
int CompleteResult = 0;
int CompleteRedStarResult = 0;
int addCoins = 0;
int addScore = 0;

namespace {
// The format string must hold exactly as many int conversions as there are arguments. Text that
// does not fit in 255 characters is cut off, not overrun.
std::string format(const char* fmt, int a) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a);
    return buf;
}
std::string format(const char* fmt, int a, int b) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}
std::string format(const char* fmt, int a, int b, int c) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}
}  // namespace

MapLayer* MapLayer::create() { return eng::createAutoreleased<MapLayer>(); }

MapLayer::~MapLayer() {
    // The globals point into this layer's tree; a later reader must not see
    // freed sprites, nor this layer once it is gone.
    if (mapLayer == this) mapLayer = nullptr;
    if (TopLayer && TopLayer->parent() == this) {
        TopLayer = nullptr;
        allSpriteMap.clear();  // this layer's arrows
    }
    if (_char && _char->parent() == this) _char = nullptr;
    if (_exitSprite && _exitSprite->parent() == this) _exitSprite = nullptr;
    for (auto& s : collectSprite)
        if (s && s->parent() == this) s = nullptr;
}

bool MapLayer::init() {
    if (!eng::Layer::init()) return false;
    PER_WIDTH = 80;
    extenSkillCount[0] = 1;
    extenSkillCount[1] = 2;
    extenSkillCount[2] = 3;
    extenSkillCount[3] = 45;
    currentLevel = 1;
    isCompleteSuccess = false;
    CompleteResult = CompleteRedStarResult = addCoins = addScore = 0;
    timeToShowTip = 15;
    allSpriteMap.clear();
    _char = nullptr;
    _exitSprite = nullptr;
    for (auto& s : collectSprite) s = nullptr;

    enableTouch(-127, true);
    setKeypadEnabled(true);
    eng::Director& director = eng::Director::instance();
    winSize_ = director.winSize();
    builtWidth_ = winSize_.width;
    pictureFactor_ = director.contentScaleFactor();
    viewScale_ = 1;
    computePlayLayerRatios(winSize_.width, director.contentScaleFactor());

    TopLayer = eng::LayerColor::create(eng::Color4B(0, 0, 0, 0), winSize_.width, winSize_.height);
    TopLayer->setPosition(eng::Vec2(0, 0));
    addChild(TopLayer, 40);
    return true;
}

// Adds a picture to TopLayer, which must exist already. The result is null when the picture cannot
// be made, so a stored button may be null too.
eng::Sprite* MapLayer::hudSprite(const std::string& file, eng::Vec2 anchor, eng::Vec2 pos) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (!sprite) return nullptr;  // content error, logged by the texture cache
    sprite->setAnchorPoint(anchor);
    sprite->setScale(mapScaleRat);
    sprite->setPosition(pos);
    TopLayer->addChild(sprite);
    return sprite;
}

// Positions are design units times r, measured from the window edges, while pictures are scaled by
// s. The texts given to the labels are samples; initExternDate() and initAllDatas() write the real
// values later, so this must run before them.
void MapLayer::buildHud() {
    const float r = mapDistanceRat, s = mapScaleRat;
    const float W = winSize_.width, H = winSize_.height;
    // Bars edge to edge until the whole width is covered, whatever the
    // picture's width and the window's ratio.
    if (eng::Sprite* bar = hudSprite(hudTopBarPictures[big_], eng::Vec2(0, 1), eng::Vec2(0, H))) {
        // With a scaled width of 480 and a window 1000 wide, copies go to x = 480 and 960. The
        // test for step >= 1 stops a picture without width from looping forever, since x would
        // never grow.
        const float step = bar->contentSize().width * s;
        for (float x = step; step >= 1 && x < W; x += step)
            hudSprite(hudTopBarPictures[big_], eng::Vec2(0, 1), eng::Vec2(x, H));
    }
    pauseButton = hudSprite("images/mapLayer/UIb_pause.png", eng::Vec2(0, 1), eng::Vec2(20 * r, H - 6 * r));
    hudSprite(hudLevelPlatePictures[big_], eng::Vec2(1, 1), eng::Vec2(W - 22 * r, H - 6 * r));

    levelLabel = HudLabel::create("1:5", "fonts/UI_level_white_num.plist");
    levelLabel->setAnchorPoint(eng::Vec2(1, 1));
    levelLabel->setScale(s);
    levelLabel->setPosition(eng::Vec2(W - 40 * r, H - 16 * r));
    TopLayer->addChild(levelLabel);

    hudSprite("images/mapLayer/UIb_playtime.png", eng::Vec2(0, 1), eng::Vec2(268 * r, H - 12 * r));
    hudSprite("images/mapLayer/UIb_step_number.png", eng::Vec2(0, 1), eng::Vec2(116 * r, H - 12 * r));

    // x is the left edge in design units, and half the scaled size of the sample text is added to
    // reach its middle. With r and s at 0.5, x = 324 and a text 60 wide, that is 162 + 15 = 177.
    auto readOut = [&](const char* text, float x) {
        HudLabel* label = HudLabel::create(text, "fonts/UI_time_browm_num.plist");
        label->setScale(s);
        int w = int(label->contentSize().width), h = int(label->contentSize().height);
        label->setPosition(eng::Vec2(x * r + float(w) * s / 2, H - 16 * r - float(h) * s / 2));
        TopLayer->addChild(label);
        return label;
    };
    timeLabel = readOut("11:50", 324);
    stepLabel = readOut("100", 172);

    // Item order is tip, step, time, clean. The same index is used for extenSkillCount,
    // extenSkillLabels, the item sounds and the pointers of showClickMeTip(), whose x positions
    // repeat the 112 spacing, so a change of order or spacing must be made in all of them.
    const char* buttons[4] = {"images/mapLayer/UIb_tip.png", "images/mapLayer/UIb_step.png",
                              "images/mapLayer/UIb_time.png", "images/mapLayer/UIb_clean.png"};
    eng::Sprite** slots[4] = {&tipButton, &stepButton, &timeButton, &cleanButton};
    for (int i = 0; i < 4; ++i) {
        *slots[i] = hudSprite(buttons[i], eng::Vec2(0, 0), eng::Vec2((22 + 112 * float(i)) * r, 6 * r));
        HudLabel* count = HudLabel::create("11", "fonts/UI_item_lv_num.plist");
        count->setAnchorPoint(eng::Vec2(0.5f, 0));
        count->setScale(s);
        count->setPosition(eng::Vec2((100 + 112 * float(i)) * r, 14 * r));
        TopLayer->addChild(count);
        extenSkillLabels[i] = count;
    }
}

// Reads the stage's grid and measures it. The counts are zeroed first, so a failed read leaves an
// empty map instead of the size of the stage before.
bool MapLayer::readGridFile() {
    eng::PlistValue& grid = gridFile_;
    grid = eng::PlistValue();
    COUNT_HEIGHT = 0;
    COUNT_WINDTH = 0;
    gridFileRead_ = eng::readPlistFile(mapFilePath, grid);
    if (!gridFileRead_ || !grid.isDict()) {
        eng::log("content error: stage grid \"%s\" cannot be read", mapFilePath.c_str());
        return false;
    }
    const eng::PlistValue* row0 = grid.find("tr0");
    if (!row0 || !row0->isDict()) {
        eng::log("content error: stage grid \"%s\" has no row 0 (tr0)", mapFilePath.c_str());
        return false;
    }
    // Every top-level key counts as a row, and the width is taken from row 0 alone; the other rows
    // are not measured here.
    COUNT_HEIGHT = unsigned(grid.size());
    COUNT_WINDTH = unsigned(row0->size());
    // Only 100 x 100 cells fit the grid; a larger file must not size the
    // background and the scroll bounds beyond them.
    if (COUNT_HEIGHT > unsigned(MAP_CELLS) || COUNT_WINDTH > unsigned(MAP_CELLS)) {
        eng::log("content error: stage grid \"%s\" has %u rows of %u cells; only %d x %d fit the grid",
                 mapFilePath.c_str(), COUNT_HEIGHT, COUNT_WINDTH, MAP_CELLS, MAP_CELLS);
        // Cut down only after logging, so the message shows the file's real size. An oversized
        // grid still counts as loaded.
        if (COUNT_HEIGHT > unsigned(MAP_CELLS)) COUNT_HEIGHT = unsigned(MAP_CELLS);
        if (COUNT_WINDTH > unsigned(MAP_CELLS)) COUNT_WINDTH = unsigned(MAP_CELLS);
    }
    return true;
}

// Covers the map with 480 x 320 design-unit tiles; the + 1 before truncation covers a part tile at
// the edge. With r = 1, 10 rows of 80 give 800 / 320 + 1 = 3.5, so 3 tile rows. An unread grid has
// counts of 0 and still gets one tile.
void MapLayer::buildBackground() {
    const float r = mapDistanceRat;
    int rows = int(float(COUNT_HEIGHT) * PER_WIDTH / (320 * r) + 1);
    int cols = int(float(COUNT_WINDTH) * PER_WIDTH / (480 * r) + 1);
    std::string file = format("images/test/%d/map_bg.png", big_ + 1);
    for (int j = 0; j < rows; ++j) {
        for (int k = 0; k < cols; ++k) {
            eng::Sprite* tile = eng::Sprite::create(file);
            if (!tile) return;  // one content error is enough
            SetSpriteScaleAndPostion(tile, mapScaleRat, eng::Vec2(480 * r * float(k), 320 * r * float(j)));
            addChild(tile);
        }
    }
}

void MapLayer::placeGoods() {
    StageData data = stageDataFor(currentLevel);
    const float s = mapScaleRat;
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* shadow = eng::Sprite::createWithSpriteFrameName(data.silhouette);
        if (!shadow) continue;
        shadow->setAnchorPoint(eng::Vec2(1, 1));
        shadow->setScale(s);
        shadow->setPosition(collectibleSlot(i));
        TopLayer->addChild(shadow);
    }
    const float T = TILE_SIZE();
    for (int i = 0; i < 7; ++i) {
        int v = data.goods[i];
        std::string picture;
        if (i < 3) {
            picture = data.collectible;
        } else if (i == 3) {
            if (!gameLock) continue;
            picture = data.mechanism;
            boundingLock += 8;
            gameLockDate[0] = v / 100;
            gameLockDate[1] = v % 100;
        } else {
            if (v == 0) continue;
            picture = "UIb_spray.png";
            boundingLock += 1 << i;
        }
        eng::Sprite* goods = eng::Sprite::createWithSpriteFrameName(picture);
        // A missing picture still leaves a (blank) goods on its tile, so the
        // stage can be finished and graded as designed.
        if (!goods) goods = eng::Sprite::create();
        if (!goods) continue;
        goods->setScale(s);
        goods->setPosition(eng::Vec2(float(v / 100) * T + T / 2, float(v % 100) * T + T / 2));
        addChild(goods);
        goods->runAction(eng::RepeatForever::create(
            eng::Sequence::create(PlayScaleTo::create(0.6f, 0.8f), PlayScaleTo::create(0.6f, 1))));
        collectSprite[i] = goods;
    }
}

eng::Vec2 MapLayer::collectibleSlot(int i) const {
    static const float xs[3] = {630, 698, 764};
    const float r = mapDistanceRat;
    return eng::Vec2(xs[i < 0 ? 0 : (i > 2 ? 2 : i)] * r, winSize_.height - 6 * r);
}

// Replaces the placeholders with the stored item counts and the stage's budgets, seconds in
// budget[0] and steps in budget[2]. currentLevel must be set and the HUD built before this.
void MapLayer::initAllDatas() {
    int counts[4] = {0, 0, 0, 0};
    DB_Get_BuyCounts(counts[0], counts[1], counts[2], counts[3]);
    for (int i = 0; i < 4; ++i) {
        extenSkillCount[i] = counts[i];
        if (extenSkillLabels[i]) FreshLables(extenSkillLabels[i], counts[i]);
    }
    StageData data = stageDataFor(currentLevel);
    timeSeconds = data.budget[0];
    remainingSteps = data.budget[2];
    FreshRemainingTimes(timeSeconds);
    FreshRemainingSteps(remainingSteps);
}

// Turns a fresh layer into a given stage, called after init(). The order matters: the level number
// selects the stage data, the sheets must be in the frame cache before sprites are made by frame
// name, and the grid must be measured before the background is laid.
void MapLayer::initExternDate(int bigLevelIndex, int stageNumber) {
    // Clamped to 0..3 because it indexes the HUD picture tables. The stage number is not checked.
    big_ = bigLevelIndex < 0 ? 0 : (bigLevelIndex > 3 ? 3 : bigLevelIndex);
    stage_ = stageNumber;
    currentLevel = big_ * 10 + stage_;
    isTeaching = DB_GET_IS_TEACHING(currentLevel);
    if (isTeaching) DB_SET_IS_TEACHING(currentLevel);

    buildHud();

    ChangeGameState(GameStateReady);
    ChangeGameState(GameStateRunning);
    // The set-up ends in the held state, so the stage does not start running while it is still
    // being built.
    ChangeGameState(GameStateHeld);

    scheduleUpdate();
    schedule([this](float dt) { RemainingTime(dt); }, 1.0f, "RemainingTime");

    if (eng::SpriteBatchNode* batch = eng::SpriteBatchNode::create(format("images/test/%d/map.png", big_ + 1)))
        addChild(batch);
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile(format("images/test/%d/map.plist", big_ + 1));
    // Folder and file names count big levels from 1: index 0, stage 3 reads
    // images/test/1/map_1_3.plist.
    mapFilePath = format("images/test/%d/map_%d_%d.plist", big_ + 1, big_ + 1, stage_);

    gridLoaded_ = readGridFile();
    buildBackground();

    if (levelLabel) levelLabel->setString(format("%d:%d", big_ + 1, stage_));
    initAllDatas();

    StageData data = stageDataFor(currentLevel);
    gameLock = data.hasMechanism();
    // placeGoods() writes the mechanism's cell only when the stage has one, so the last stage's
    // cell must be wiped here.
    for (int& v : gameLockDate) v = 0;
    if (gameLock && !data.effectBase.empty()) {
        std::string base = data.effectBase;
        if (auto* batch = eng::SpriteBatchNode::create("images/effects/" + base + ".png")) addChild(batch);
        eng::SpriteFrameCache::instance().addSpriteFramesWithFile("images/effects/" + base + ".plist");
    }

    mapini(isRecoverGame);

    boundingLock = 7;
    placeGoods();

    if (isBackMusic) playBackgroundMusic();

    // Without a grid there is no maze to play: no comic and no countdown on
    // an empty map; the play stays held under the pause overlay, whose
    // restart and quit are the ways out.
    if (!gridLoaded_) {
        openPauseLayer();
        return;
    }
    openConversation(big_ + 1, stage_);
}
