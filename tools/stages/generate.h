// Builds stage grids: corridors on a lattice of lines through every goods
// cell, junctions where they cross, a start and an exit on stubs off the
// lattice.  Deterministic for a given stage and seed.
#pragma once

#include <cstdint>
#include <string>

#include "tools/stages/stage.h"

namespace stages {

struct GenerateOptions {
    std::uint32_t seed = 1;
    int attempts = 500;      // candidate mazes tried
    int targetStops = -1;    // wanted par; -1 picks one from the stage's place in the game
};

struct GenerateResult {
    bool ok = false;
    std::string message;
    int stops = 0, junctions = 0;
    std::uint32_t seed = 0;  // seed of the candidate kept
};

// Fills `stage.rows` / `stage.grid` with the best candidate that validates.
GenerateResult generateStage(Stage& stage, const GenerateOptions& options);

// The par wanted for a stage: grows through the game, within its step budget.
int defaultTargetStops(const Stage& stage);
// Junctions of a grid: (cell, entry side) pairs with two or more exits.
int countJunctionCells(const Stage& stage);

}  // namespace stages
