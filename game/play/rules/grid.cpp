/*
 * Reads and writes a flat array of cell side values and turns cell strings into them. Text is
 * split at "|", each field is read as an integer, the four numbers are classed into a kind of
 * cell, and storeCell puts the sides in the grid. Coordinates are checked in the accessors, so
 * neighbours of border cells can be read without a check first. The arrow frames come from the
 * parsed cell, not from the grid.
 */
#include "game/play/rules/grid.h"

#include <array>
#include <climits>
#include <cstdio>

// Static storage starts as zeros, which read as plain floor; clearGrid has to run before unloaded
// cells read as 128.
int _map[MAP_VALUES];

namespace rules {

int sideValue(int x, int y, int s, const int* grid) {
    if (!inGrid(x, y) || s < 0 || s > 3) return SIDE_VALUE_WALL;
    return grid[cellIndex(x, y, s)];
}

void setSideValue(int x, int y, int s, int value, int* grid) {
    if (!inGrid(x, y) || s < 0 || s > 3) return;
    grid[cellIndex(x, y, s)] = value;
}

void setAllSides(int x, int y, int value, int* grid) {
    for (int s = 0; s < 4; ++s) setSideValue(x, y, s, value, grid);
}

void clearGrid(int* grid) {
    for (int i = 0; i < MAP_VALUES; ++i) grid[i] = SIDE_VALUE_WALL;
}

void split(const std::string& text, const std::string& separator, std::vector<std::string>& out) {
    if (separator.empty()) {
        out.push_back(text);
        return;
    }
    std::size_t pos = 0;
    // Each pass adds the text before a match, so "a||b" gives "a" and "b", while "|a" gives an
    // empty field and then "a".
    for (;;) {
        std::size_t match = text.find(separator, pos);
        if (match == std::string::npos) {
            out.push_back(text.substr(pos));
            return;
        }
        out.push_back(text.substr(pos, match - pos));
        // Skip the whole run of separator characters after the match.
        pos = text.find_first_not_of(separator, match + separator.size());
        if (pos == std::string::npos) return;
    }
}

int readCellInt(const std::string& field) {
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t' || field[i] == '\n' || field[i] == '\r' ||
                                field[i] == '\v' || field[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    long long v = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        v = v * 10 + (field[i] - '0');
        // Capping at INT_MAX + 1 keeps the next v * 10 within long long, and still lets a negated
        // value reach INT_MIN exactly.
        if (v > INT_MAX) v = INT_MAX + 1LL;  // saturate, keep reading digits
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

ParsedCell parseCellFields(const std::vector<std::string>& fields) {
    ParsedCell cell;
    if (!fields.empty() && !fields[0].empty() && fields[0][0] == 'S') {
        // Scenery keeps the default 128 on its sides, so storing it leaves nothing to walk on.
        cell.kind = ParsedCell::Kind::Scenery;
        cell.frame = fields[0] + ".png";
        return cell;
    }
    int w[4] = {0, 0, 0, 0};
    cell.missingFields = fields.size() < 4;
    // Masking turns a field "130" into 2. Fields that are missing keep the 0 from the initialiser.
    for (std::size_t s = 0; s < 4 && s < fields.size(); ++s) w[s] = readCellInt(fields[s]) & ~(128 | 256 | 512 | 1024);
    // Only field 0 is tested, and for the exact value; the sides then all take that value,
    // whatever the other fields held.
    if (w[0] == SIDE_VALUE_START) {
        cell.kind = ParsedCell::Kind::Start;
        for (int& v : cell.sides) v = SIDE_VALUE_START;
    } else if (w[0] == SIDE_VALUE_EXIT) {
        cell.kind = ParsedCell::Kind::Exit;
        for (int& v : cell.sides) v = SIDE_VALUE_EXIT;
    } else if (w[0] == 0 && w[1] == 0 && w[2] == 0 && w[3] == 0) {
        cell.kind = ParsedCell::Kind::Floor;
        for (int& v : cell.sides) v = 0;
    } else {
        cell.kind = ParsedCell::Kind::Path;
        for (int s = 0; s < 4; ++s) cell.sides[s] = w[s];
    }
    return cell;
}

ParsedCell parseCellString(const std::string& text) {
    std::vector<std::string> fields;
    split(text, "|", fields);
    return parseCellFields(fields);
}

void storeCell(int x, int y, const ParsedCell& cell, int* grid) {
    for (int s = 0; s < 4; ++s) setSideValue(x, y, s, cell.sides[s], grid);
}

std::vector<CellArrow> arrowsOfCell(const ParsedCell& cell) {
    std::vector<CellArrow> arrows;
    if (cell.kind != ParsedCell::Kind::Path) return arrows;
    // "<side letter><bit>.png", formatted once: a large grid asks for tens
    // of thousands of them.
    static const std::array<std::array<std::string, 4>, 4> names = [] {
        static const char letters[4] = {'A', 'B', 'C', 'D'};
        std::array<std::array<std::string, 4>, 4> n;
        for (int s = 0; s < 4; ++s)
            for (int d = 0; d < 4; ++d) {
                char name[16];
                std::snprintf(name, sizeof name, "%c%d.png", letters[s], 2 << d);
                n[s][d] = name;
            }
        return n;
    }();
    arrows.reserve(12);
    for (int s = 0; s < 4; ++s) {
        for (int d = 0; d < 4; ++d) {
            int bit = 2 << d;
            // Each side has arrows only for the three bits other than its own.
            if (d == s) continue;
            // Side B with value 6 yields only "B2.png", because its own bit, 4, was skipped above.
            if (!(cell.sides[s] & bit)) continue;
            arrows.push_back({s, bit, names[s][d]});
        }
    }
    return arrows;
}

}  // namespace rules
