// The per-stage numbers a play reads from the constant tables: goods
// placement, budgets and the goods pictures.  Tests and tools may put a
// stage of their own in place of the table row (a fixture grid with its own
// goods), without touching the tables.
#pragma once

#include <string>

struct StageData {
    int goods[7] = {0, 0, 0, 0, 0, 0, 0};  // v = column * 100 + row, 0 = empty
    int budget[4] = {0, 0, 0, 0};          // time, time graded, steps, steps graded
    std::string collectible;               // sprite-frame names
    std::string silhouette;
    std::string mechanism;
    std::string effectBase;
    bool hasMechanism() const { return goods[3] != 0; }
};

// The row of currentLevel (0..39), or the override when one is installed.
StageData stageDataFor(int level);
// Installs an override used for every stage until cleared (nullptr).
void setStageDataOverride(const StageData* data);
