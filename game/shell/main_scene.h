// The main scene's layer: it holds the one screen shown between the title
// and a play (chapter selection, stage selection, shops, the play layer) at
// z-order 2.  Screens never create each other: a screen asks this layer for
// the next one with a change operation and then removes itself.
#pragma once

#include "engine/scene/layer.h"

class MapLayer;

// The play layer ChangeToMapLayer created last (not cleared on removal;
// used only by calls that come from that play layer).
extern MapLayer* mapLayer;

class MainScene : public eng::Layer {
public:
    static constexpr int kSceneTag = 1000;
    static constexpr int kLayerTag = 1001;
    static constexpr int kCoinShopTag = 1002;
    static constexpr int kMapLayerTag = 1024;

    // A scene (tag 1000) holding a MainScene layer (tag 1001) that starts on
    // the chapter selection.
    static eng::Scene* scene();
    // The same scene opened straight on a play of a stage (a developer entry).
    static eng::Scene* sceneForStage(int bigLevelIndex, int stage);
    static MainScene* create();
    bool init() override;

    void ChangeToMapLayer(int bigLevelIndex, int stage);
    void ReStartMapLayer(int bigLevelIndex, int stage);

    // Leaves the play for a selection screen: removes the play layer,
    // restarts the title music when music is on, then as
    // ChangeToModeSelectLayerFromShopLayer(origin, value, 0).
    void ChangeToModeSelectLayerFromMapLayer(int origin, int value);
    // A new chapter selection with big level `bigLevelIndex` in front.
    void ChangeToModeSelectLayerFromSmallLayer(int bigLevelIndex);
    // The item shop opened from a selection screen.  False (and nothing
    // added) when the shop could not be built: the caller then stays.
    bool ChangeToShopLayer(int origin, int value);
    // Back from a shop: next 0 returns to the screen of `origin` (3 chapter
    // selection at row `value`, 4 stage selection of big level `value`), 1
    // opens the item shop, 2 the coin shop (tag 1002).
    void ChangeToModeSelectLayerFromShopLayer(int origin, int value, int next);
    // A new stage selection of big level index 0..3.
    void ChangeToSmallModeSelectLayer(int bigLevelIndex);
    void ChangeToStartScene();
    // Hands a paid coin pack to the shop open on the main scene: route 2 the
    // coin shop inside the play layer (tag 1003), routes 3 and 4 the coin
    // shop of the selection screens (tag 1002).  True when a shop took it.
    bool callPayResult(int pack, int route, int ignored);

    // The first screen of a new main scene (the chapter selection).
    void addFirstScreen();
};
