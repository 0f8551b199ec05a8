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

    // The other change operations; each is filled in by the screens it opens.
    void ChangeToModeSelectLayerFromMapLayer(int origin, int value);
    void ChangeToModeSelectLayerFromSmallLayer(int bigLevelIndex);
    void ChangeToShopLayer(int origin, int value);
    void ChangeToModeSelectLayerFromShopLayer(int origin, int value, int next);
    void ChangeToSmallModeSelectLayer(int bigLevelIndex);
    void ChangeToStartScene();
    static void callPayResult(int pack, int route, int ignored);

    // The first screen of a new main scene (the chapter selection).
    void addFirstScreen();
};
