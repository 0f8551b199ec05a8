// The cell grid of a stage and the parsing of its cell strings.
//
// The grid is a flat array of 100 x 100 cells x 4 side values; the value of
// side s of cell (x, y) is element (x * 100 + y) * 4 + s.  A side value
// applies to a hero who enters the cell through that side:
//   128  nothing to walk on (scenery, or never loaded)
//   0    plain floor: he walks straight across
//   2|4|8|16 combinations: the exits open to him (up, right, down, left)
//   32   the start cell, 64 the exit cell (all four sides)
//
// Every rule function takes the grid it works on, defaulting to the game's
// own `_map`, so the stage tool and the tests can keep grids of their own.
#pragma once

#include <string>
#include <vector>

constexpr int MAP_CELLS = 100;                       // columns and rows
constexpr int MAP_VALUES = MAP_CELLS * MAP_CELLS * 4;

constexpr int SIDE_VALUE_WALL = 128;
constexpr int SIDE_VALUE_START = 32;
constexpr int SIDE_VALUE_EXIT = 64;
constexpr int EXIT_BITS = 2 | 4 | 8 | 16;

// The game's grid, shared by the play layer and the rules.
extern int _map[MAP_VALUES];

namespace rules {

inline int cellIndex(int x, int y, int s) { return (x * MAP_CELLS + y) * 4 + s; }
inline bool inGrid(int x, int y) { return x >= 0 && y >= 0 && x < MAP_CELLS && y < MAP_CELLS; }

// The cell under a position measured in tiles (the hero's grid position).
// A position off the grid, or not a number, gives a cell just outside it
// (-1 or MAP_CELLS), which reads as a wall: never a negative float turned
// into an unsigned, which is undefined.
inline int cellOfTiles(float t) {
    if (!(t >= 0.0f)) return -1;
    if (t >= float(MAP_CELLS)) return MAP_CELLS;
    return int(t);
}

// Side value of (x, y); cells outside the grid read as 128 (nothing to walk on).
int sideValue(int x, int y, int s, const int* grid = _map);
void setSideValue(int x, int y, int s, int value, int* grid = _map);
void setAllSides(int x, int y, int value, int* grid = _map);

// Every side of every cell back to 128.
void clearGrid(int* grid = _map);

// Appends the fields of `text` split at `separator` to `out`.  A run of
// separators counts as one; a leading separator gives an empty first field;
// trailing separators add nothing.
void split(const std::string& text, const std::string& separator, std::vector<std::string>& out);

// Reads an integer the way the C library's atoi does: leading blanks and a
// sign allowed, reading stops at the first non-digit, no digits give 0.
// Values too large for an int saturate instead of overflowing.
int readCellInt(const std::string& field);

// One cell string, parsed.
struct ParsedCell {
    enum class Kind { Scenery, Start, Exit, Floor, Path };
    Kind kind = Kind::Scenery;
    int sides[4] = {SIDE_VALUE_WALL, SIDE_VALUE_WALL, SIDE_VALUE_WALL, SIDE_VALUE_WALL};
    std::string frame;       // scenery: the frame name "<field 0>.png"
    bool missingFields = false;  // fewer than four numeric fields (missing read as 0)
};

// Parses the fields of one cell: scenery when field 0 begins with 'S';
// otherwise four integers with bits 128, 256, 512 and 1024 cleared, where
// 32 in field 0 marks the start and 64 the exit.  Fields after the fourth
// are ignored; missing ones read as 0 and are flagged.
ParsedCell parseCellFields(const std::vector<std::string>& fields);
ParsedCell parseCellString(const std::string& cell);

// Writes a parsed cell's four side values into the grid.
void storeCell(int x, int y, const ParsedCell& cell, int* grid = _map);

// The exit-arrow frames of a path cell, in drawing order: for each entry
// side 0..3 the letters A..D followed by each exit bit, e.g. "A4.png".
struct CellArrow {
    int side;
    int bit;
    std::string frame;
};
std::vector<CellArrow> arrowsOfCell(const ParsedCell& cell);

// Key of a (cell, entry side) pair, as the arrows and the hint search use it.
inline unsigned junctionKey(int x, int y, int s) { return unsigned(x) * 1000u + unsigned(y) * 10u + unsigned(s); }
inline void decodeJunctionKey(unsigned key, int& x, int& y, int& s) {
    x = int(key / 1000u);
    y = int((key / 10u) % 100u);
    s = int(key % 10u);
}

}  // namespace rules
