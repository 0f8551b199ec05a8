/*
 * Hands a play its stage numbers: an installed override answers for whatever level is asked,
 * otherwise the level's row is copied out of the constant tables into a fresh StageData.
 */
#include "game/play/stage_data.h"

#include <memory>

#include "game/progress/tables/stage_tables.h"

namespace {
std::unique_ptr<StageData> overrideData;
}

void setStageDataOverride(const StageData* data) {
    if (data)
        overrideData = std::make_unique<StageData>(*data);
    else
        overrideData.reset();
}

StageData stageDataFor(int level) {
    if (overrideData) return *overrideData;
    StageData d;
    // An unknown level gets zeros and empty names, so hasMechanism() is false for it.
    if (level < 0 || level >= 40) return d;
    for (int i = 0; i < 7; ++i) d.goods[i] = goodsPlacementTable[level][i];
    for (int i = 0; i < 4; ++i) d.budget[i] = stageBudgetTable[level][i];
    d.collectible = collectiblePictures[level] ? collectiblePictures[level] : "";
    d.silhouette = collectibleSilhouettes[level] ? collectibleSilhouettes[level] : "";
    d.mechanism = mechanismPictures[level] ? mechanismPictures[level] : "";
    d.effectBase = mechanismEffectBases[level] ? mechanismEffectBases[level] : "";
    return d;
}
