// A stage grid file read into a grid of side values, cell by cell as the
// play layer loads it, without pictures (for the autoplayer's route and
// other callers that need the maze before any play exists).
#pragma once

#include <string>
#include <vector>

#include "game/play/rules/grid.h"

// Reads "images/test/<b>/map_<b>_<s>.plist"-style `path` (through the
// content root) into `grid` (resized to MAP_VALUES, every other cell 128).
// False when the file is no property-list dictionary.
bool loadStageGrid(const std::string& path, std::vector<int>& grid);

// The grid file of big level `big` (1..4), stage `small` (1..9).
std::string stageGridPath(int big, int small);
