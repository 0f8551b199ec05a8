// The play screen: one stage of the maze, its HUD, the hero, the goods, the
// clock and the step budget.
//
// One class split by concern into files:
//   map_layer_setup.cpp  creation, stage set-up, HUD, background, goods
//   map_layer_grid.cpp   grid loading, cell sprites, start and exit set-up
//   map_layer_walk.cpp   walks, automatic walk-on, stops, the gate door
//   map_layer_input.cpp  touches, taps to directions, scrolling, view centring
//   map_layer_clock.cpp  play state, countdown, clock, steps, goods pickup
//   map_layer_settlement.cpp  win, loss, settlement, result overlay, the
//                        ways out of a play
//   map_layer_tutorial.cpp  the tutorial of the first stages, item pointers
//   map_layer_sound.cpp  music and effects
//   map_layer_items.cpp  the four items
//   map_layer_hint.cpp   the hint search from the junction ahead
//   map_layer_pause.cpp  the pause overlay and the shops opened in play
//   map_layer_hooks.cpp  the comic dialogue and the title screen
//
// The layer itself is moved to scroll the map; the HUD layer `TopLayer` is
// always at the negative of that position so its children stay fixed on the
// screen.  All of it runs on the engine's main thread.
#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include "engine/resources/plist.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "game/play/character.h"
#include "game/play/hud_label.h"
#include "game/play/rules/grid.h"

class GameCompleteLayer;
class MainScene;

enum GameState {
    GameStateReady = 0,
    GameStateRunning = 1,
    GameStateHeld = 2,
    GameStateWon = 3,
    GameStateLost = 4,
};

// ---- process-wide state of the one play at a time ---------------------------
extern GameState gameState;
extern int currentLevel;       // big level index * 10 + stage
extern int timeSeconds;
extern int remainingSteps;
extern int timeToShowTip;      // idle seconds before the tip pointer; not reset per stage
extern int boundingLock;       // bit i = goods slot i still on the map
extern bool gameLock;          // the gate is still closed
extern int gameLockDate[8];    // item cell, gate cell, gate's saved sides 0, 1, 3, 2
extern bool isTeaching;        // this play runs the tutorial
extern bool isRecoverGame;
extern unsigned int COUNT_HEIGHT;
extern unsigned int COUNT_WINDTH;
extern std::string mapFilePath;
extern unsigned int _possiblePaths;
extern eng::Vec2 _orginPoint;
extern Character* _char;
extern eng::Sprite* _exitSprite;
extern eng::LayerColor* TopLayer;
extern std::map<int, std::list<eng::Sprite*>> allSpriteMap;
extern eng::Sprite* collectSprite[7];
extern int extenSkillCount[4];
// Result of the play, filled by the settlement.
extern bool isCompleteSuccess;
extern int CompleteResult;
extern int CompleteRedStarResult;
extern int addCoins;
extern int addScore;

// Tags on TopLayer of the collectibles taken, 1..3 in the order taken (the
// item pointers hold 201..205).
constexpr int kTakenCollectibleTag = 210;
// The flight of a collectible just taken to its place in the top band.
constexpr int kCollectibleFlightTag = 220;
// On the play layer: the countdown picture on show, the pass or fail stamp.
constexpr int kCountdownTag = 400;
constexpr int kStampTag = 401;

class MapLayer : public eng::Layer {
public:
    static MapLayer* create();
    bool init() override;
    ~MapLayer() override;

    // ---- set-up (map_layer_setup.cpp) ----
    void initExternDate(int bigLevelIndex, int stage);
    void initAllDatas();
    eng::Size windowSize() const { return winSize_; }

    // ---- window resizes (map_layer_resize.cpp) ----
    // A play keeps its own points (its map, hero, walks and HUD, laid out
    // for the window width it was created at) and is shown scaled by
    // viewScale() to fill a window that changed size; its window in those
    // points is windowSize().  Overlays on it (Layers other than the HUD)
    // are drawn at 1 / viewScale(), so they lay themselves out in window
    // points as everywhere else.
    void onWindowResized(const eng::Size& window) override;
    eng::Affine nodeToParentTransform() const override;
    using eng::Layer::addChild;
    void addChild(eng::Node* child, int zOrder, int tag) override;
    float viewScale() const { return viewScale_; }
    // A point in window points (a touch) in the play's own points.
    eng::Vec2 playPoint(eng::Vec2 windowPoint) const { return windowPoint * (1.0f / viewScale_); }
    // A scroll position of the layer kept inside the map for the window: the
    // bounds of a drag, a resize and the view's origin alike.
    eng::Vec2 clampedToMap(eng::Vec2 p) const;

    // ---- grid (map_layer_grid.cpp) ----
    void mapini(bool recover);
    void addTileWithDate(const std::vector<std::string>& fields, unsigned x, unsigned y);
    void setPath(eng::Sprite* sprite, unsigned side, unsigned x, unsigned y);
    void rotateChar();
    void rotateExit();
    std::string GetExitImageName(unsigned tag, bool locked) const;
    void FreshSpritesImage(eng::Sprite* sprite, const std::string& frameName);

    // ---- walking (map_layer_walk.cpp) ----
    void walkByPath(unsigned bit);
    void charWillBeginWalking();
    void rotateNode(eng::Node* node, int d);
    void reset();
    void charDidFinishWalking();
    void PlayAnimationByTimer1(int n, const std::string& base, const std::string& last, float delay,
                               const std::vector<int>& indices, eng::Sprite* sprite, const std::string& format,
                               bool loop);
    void callbackWhenAngleSpriteRelease(eng::Node* node, eng::Sprite* effect);
    void callbackWhenTheDoreOpen(eng::Node* node, eng::Sprite* backdrop);

    // ---- input and view (map_layer_input.cpp) ----
    void onEnter() override;
    // Logs "exit mapLayer" and drops the big level's sheet frames from the
    // frame cache (the next play loads its own).
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void keyBackClicked() override;
    void movePosToView(eng::Vec2 p);
    // Which way a tap at a window point points from the centre of the cell
    // ahead of the hero: 0..3, or -1 for no direction.
    int tapDirection(eng::Vec2 windowPoint) const;

    // ---- clock and state (map_layer_clock.cpp) ----
    void ChangeGameState(GameState state);
    void update(float dt) override;  // goods pickup, every frame
    void RemainingTime(float dt);
    void callbackGameBegin();
    void play321Action(int index);
    void CallbackWhen321(eng::Node* node, int index);
    // Where a countdown picture stands, for the window and scroll of now.
    eng::Vec2 countdownPosition(const eng::Node* image) const;
    // The pass/fail stamp's place: a fixed point of the window, whatever the scroll.
    eng::Vec2 stampPosition() const;
    void GameStartToSHOWArrow();
    void callbackGameContinue();
    void FreshRemainingTimes(int seconds);
    void FreshRemainingSteps(int steps);
    void FreshLables(HudLabel* label, int value);
    void FreshTimeAndStepsAction(eng::Node* node);
    void CallbackToRemoveClean(eng::Node* node);
    // How many collectibles this play has taken (0..3).
    int collectiblesTaken() const;
    // The place in the top band (on TopLayer) of collectible i (0..2) once
    // taken: where its silhouette stands.
    eng::Vec2 collectibleSlot(int i) const;

    // ---- end of play (map_layer_settlement.cpp) ----
    void GameWinToDo();
    void GameLostToDo();
    // Grades the play, writes the record, unlocks the next stage, adds the
    // coins, then shakes the layer under the stamp; the result overlay
    // opens 2.18 s later.
    void GameCountTodo();
    // Grades the play and writes the record, the unlock and the coins, once
    // per play (the first half of the settlement, without the show).
    void recordResult();
    // Whether this play's result has been written.
    bool resultRecorded() const { return resultRecorded_; }
    void CallbackToChangeToCompleteLayerPlaySound();
    void CallbackToChangeToCompleteLayer();
    // The result overlay (tag 1101, z-order 50) at the HUD's position.
    GameCompleteLayer* changeToCompleteLayer(int level, bool success, int stars, int hearts, int coins, int score);
    // The item shop over the play; false when it could not be opened.
    bool changeToShopLayer();
    // The ways out below first record a win that is still waiting for
    // Continue on the pause overlay, as its settlement would have.
    // Replay (false) or the next stage (true); Continue after 4-9 opens the
    // chapter selection with its fifth entry in front.
    void ReStartMapLayer(bool next);
    void callbackBackToStartScene();
    // 3: the chapter selection at this chapter; 4: its stage selection.
    void callbackBackToModeSelect(int kind);

    // ---- tutorial and item pointers (map_layer_tutorial.cpp) ----
    // The end of the countdown on a tutorial play: the script from its
    // first step; the play stays held until the script ends.
    void startTutorial();
    // Shows the script step at teachingIndex (a board or a speech bubble)
    // and moves on to the next one.
    void SetTeaching();
    // A board (false) or a bubble (true) was tapped away: walk the hero,
    // spend a tip to show the way, show the next step, or end the script.
    void teach_callback(bool fromBubble);
    // Item pointers on TopLayer (tags 201 + item): 0 tip, 1 step, 2 time
    // (3 clean for removal only); 1 and 2 also light the warning overlay
    // (tag 205), which stays while either of them is shown.
    void showClickMeTip(int pointer);
    void removeShowClickMeTip(int pointer);
    // Whether the pointer of an item is on TopLayer now.
    bool isClickMeTipShown(int pointer) const;
    int teachingIndex = 0;  // the next script step
    // The pointers shown, held so that removal takes the pointer itself and
    // never another HUD node under the same tag.
    eng::RefPtr<eng::Sprite> clickMeTips[4];

    // ---- sound (map_layer_sound.cpp) ----
    // Event effect n (1..11), once, while effects are on.
    void PlaySondEffect(int effect);
    // The item's effect (0 tip, 1 step, 2 time, 3 clean), once.
    void playMenuSoundEffect(int item);
    void StopALLSondEffect();
    // Low-time and low-steps warning: at 3 steps left a looping alarm,
    // otherwise a time warning at 15 and 5 seconds left.
    void PlaySondEffectTimeAndSteps();
    // Warning upkeep just before an item adds time or steps.
    void PlaySondEffectTimeAndStepsWhenADD(bool timeAdded, bool stepsAdded);
    // This big level's tune, looping, while music is on.
    void playBackgroundMusic();

    // ---- items and the hint search (map_layer_items.cpp, map_layer_hint.cpp) ----
    // An item button tapped: 0 tip, 1 step, 2 time, 3 clean.
    void useItem(int item);
    // One item spent: its count less one, its label, all four counts stored.
    void spendItem(int item);
    // The message overlay over the play (an item used up, nothing to clean).
    void showItemMessage(const std::string& text);
    // Marks red the exit of the junction ahead that starts the shortest
    // route to the exit (or, while the gate is closed, to the mechanism
    // item).  Does nothing while the hero walks.  The exit marked, or 0.
    unsigned tipToGO();

    // ---- pause overlay and shops opened in play (map_layer_pause.cpp) ----
    // The pause overlay (z-order 50) at the HUD's position; the play is
    // already held.
    void openPauseLayer();
    // Takes the pause overlay away (with clean-up) if it is open: a play
    // that ends under it shows its stamp and result alone.
    void closePauseLayer();
    // The coin shop over the play (tag 1003, z-order 50); false when it
    // could not be opened.
    bool changeToShopPayLayer();
    // A paid coin pack the host reported, for the coin shop open here (tag
    // 1003); nothing when none is open.
    void removeShopPayLayerFromThis(int pack);
    // From the shops and the pause overlay.  a = -1: a shop opened from the
    // result overlay closes (b 0: the result overlay again) or switches (b 1:
    // the item shop, b 2: the coin shop).  Otherwise item a was bought: the
    // four counts are reloaded from the store and shown.
    void BuyGoodsCallBackByShopLayer(int a, int b);

    // ---- comic and title (map_layer_hooks.cpp) ----
    void openConversation(int big, int stage);
    void onPlayLayerEntered();

    // ---- HUD (created by the set-up) ----
    eng::Sprite* pauseButton = nullptr;
    eng::Sprite* tipButton = nullptr;
    eng::Sprite* stepButton = nullptr;
    eng::Sprite* timeButton = nullptr;
    eng::Sprite* cleanButton = nullptr;
    HudLabel* levelLabel = nullptr;
    HudLabel* timeLabel = nullptr;
    HudLabel* stepLabel = nullptr;
    HudLabel* extenSkillLabels[4] = {nullptr, nullptr, nullptr, nullptr};

    // ---- touch state ----
    bool isClickToGo = false;
    bool isDoMove = false;
    bool isCheckMoved = false;
    eng::Vec2 beginTouchPoint;

    // Big level index and stage of this play.
    int bigLevelIndex() const { return big_; }
    int stage() const { return stage_; }
    // The grid file was read with row 0 (a play without it cannot start).
    bool gridLoaded() const { return gridLoaded_; }
    // Whether the door sequence is between its two parts.
    bool doorSequenceRunning() const { return doorRunning_; }

private:
    void buildHud();
    void buildBackground();
    void placeGoods();
    bool readGridFile();
    eng::Sprite* hudSprite(const std::string& file, eng::Vec2 anchor, eng::Vec2 pos);
    // Arrows of (cell, side): colour, scale and z-order.
    void colourArrows(int key, eng::Color3B colour, int z);
    eng::Vec2 overlayPosition() const;
    MainScene* mainScene() const;
    // "images/test/<big level 1..4>/map.plist".
    std::string bigLevelSheet() const;

    void recordWinLeftUnsettled();
    bool isOverlay(const eng::Node* child) const;
    void relayoutHud(eng::Size old);
    // The window moved to another content scale factor: every picture of
    // the play measures itself again and takes k times its scale.
    void rescalePictures(float k);

    eng::Size winSize_;
    float builtWidth_ = 0;  // the window width the play was created for
    float viewScale_ = 1;
    float pictureFactor_ = 1;  // the content scale factor the pictures are scaled for
    int big_ = 0;
    int stage_ = 1;
    bool gridLoaded_ = false;
    // The stage grid as readGridFile parsed it, kept until mapini has laid
    // out its cells so the file is parsed once per play, not twice.
    eng::PlistValue gridFile_;
    bool gridFileRead_ = false;
    // Arrow frames found so far while mapini lays out the cells, by entry
    // side and bit (2 << d): tens of thousands of arrows share sixteen names.
    eng::SpriteFrame* arrowFrames_[4][4] = {};
    bool doorRunning_ = false;
    bool resultRecorded_ = false;
    // The set-up closed a gate (gameLockDate[2..7] hold what to restore).
    bool gateClosed_ = false;
    // The big level's sheet frames were dropped when the layer left.
    bool sheetReleased_ = false;
};
