/*
 * Plays a stage as a graph whose nodes are the places where the hero waits for a tap, together
 * with the goods he holds, and whose edges are taps. MazePlay turns one tap into an outcome by
 * running followTap and collecting goods as cells are entered. On top of it, solve runs a
 * cheapest-first search for one route, while explore visits every reachable state and then works
 * backwards from the winning ones. Both key their tables by packState, and both return an empty
 * result when no start was found.
 */
#include "game/play/rules/solver.h"

#include <algorithm>
#include <map>
#include <queue>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace rules {

// Layout from the low end: facing in bits 0-7, y in 8-15, x in 16-23, taken from 24 up;
// unpackState must mirror it. Two states are the same node only when all four match, so a cell
// revisited with more goods counts as new.
std::uint64_t packState(const HeroState& s) {
    return (std::uint64_t(s.taken) << 24) | (std::uint64_t(s.x) << 16) | (std::uint64_t(s.y) << 8) |
           std::uint64_t(s.facing);
}

HeroState unpackState(std::uint64_t key) {
    HeroState s;
    s.facing = int(key & 0xff);
    s.y = int((key >> 8) & 0xff);
    s.x = int((key >> 16) & 0xff);
    s.taken = unsigned(key >> 24);
    return s;
}

MazePlay::MazePlay(const int* grid, const int (&goods)[7]) : grid_(grid) {
    for (int i = 0; i < 7; ++i) goods_[i] = goods[i];
    start_ = findStart(grid_);
    exit_ = findExit(grid_);
    // The closed copy is made only when slot 3 holds the item and the exit has an orientation; the
    // caller's grid is not modified. The record is dropped because the gate opens by switching
    // back to grid_, not through openGate.
    if (hasGoods(3) && exit_.oriented) {
        closedGrid_.assign(grid_, grid_ + MAP_VALUES);
        GateRecord record;
        closeGate(exit_, record, closedGrid_.data());
    }
}

HeroState MazePlay::initialState() const {
    HeroState s;
    s.x = start_.x;
    s.y = start_.y;
    s.facing = start_.facing;
    return s;
}

const int* MazePlay::gridFor(unsigned taken) const {
    // The value 8 is the bit of slot 3, so picking up that item switches later lookups to the open
    // grid.
    if (!closedGrid_.empty() && !(taken & 8u)) return closedGrid_.data();
    return grid_;
}

unsigned MazePlay::possiblePaths(const HeroState& s) const {
    const CellAhead a = lookingAt(s.x, s.y, s.facing);
    return unsigned(sideValue(a.x, a.y, a.entrySide, gridFor(s.taken)));
}

void MazePlay::enterCell(int x, int y, unsigned& taken, MoveOutcome& out) const {
    if (!inGrid(x, y)) return;
    out.cells.emplace_back(x, y);
    ++out.cellsWalked;
    for (int slot = 0; slot < 7; ++slot) {
        if ((taken & (1u << slot)) || !hasGoods(slot)) continue;
        // A slot value of 305 means x 3, y 5.
        if (goods_[slot] / 100 == x && goods_[slot] % 100 == y) {
            // Smoke changes nothing of the maze, so it is not part of the state.
            if (slot < 4) taken |= 1u << slot;
            out.pickups.push_back(slot);
        }
    }
}

MoveOutcome MazePlay::tap(const HeroState& from, unsigned bit) const {
    MoveOutcome out;
    unsigned taken = from.taken;
    // The walk itself is the game's; the tool only adds the goods.
    const TapTrace t = followTap(from.x, from.y, from.facing, bit, gridFor(taken), [&](int x, int y) {
        enterCell(x, y, taken, out);
        // Returning the grid after each cell lets the gate open in the middle of a walk, not just
        // at the next stop.
        return gridFor(taken);
    });
    out.end.x = t.x;
    out.end.y = t.y;
    out.end.facing = t.facing;
    out.end.taken = taken;
    switch (t.end) {
        case TapTrace::End::Won: out.kind = MoveOutcome::Kind::Won; break;
        case TapTrace::End::Stopped: out.kind = MoveOutcome::Kind::Stopped; break;
        case TapTrace::End::Looped: out.kind = MoveOutcome::Kind::Looped; break;
        case TapTrace::End::LeftGrid: out.kind = MoveOutcome::Kind::LeftGrid; break;
    }
    return out;
}

std::string Route::bits() const {
    std::string text;
    for (const RouteStep& st : steps) {
        if (!text.empty()) text += ' ';
        text += std::to_string(st.bit);
    }
    return text;
}

std::vector<unsigned> Route::exitBits() const {
    std::vector<unsigned> out;
    for (const RouteStep& st : steps) out.push_back(st.bit);
    return out;
}

namespace {
// Slots 0 to 2. Each must hold something for AllCollectibles to be met, since enterCell never sets
// the bit of an empty slot.
constexpr unsigned kCollectibles = 7u;

// Stops are compared first, so {1, 50} beats {2, 3}; cells only break ties.
struct Cost {
    int stops, cells;
    bool operator<(const Cost& o) const { return std::tie(stops, cells) < std::tie(o.stops, o.cells); }
    bool operator>(const Cost& o) const { return o < *this; }
};
}  // namespace

Route solve(const MazePlay& play, RouteGoal goal) {
    Route best;
    if (!play.startFound()) return best;
    struct Node {
        Cost cost;
        std::uint64_t parent;
        unsigned bit;
        bool done;
    };
    std::unordered_map<std::uint64_t, Node> nodes;
    using Item = std::pair<Cost, std::uint64_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    const HeroState s0 = play.initialState();
    const std::uint64_t k0 = packState(s0);
    nodes[k0] = {{0, 0}, k0, 0, false};
    open.push({{0, 0}, k0});
    Cost bestCost{1 << 30, 1 << 30};
    std::uint64_t bestFrom = 0;
    unsigned bestBit = 0;
    while (!open.empty()) {
        auto [cost, key] = open.top();
        open.pop();
        Node& node = nodes[key];
        // Improved states are pushed again rather than updated in the queue, so older, dearer
        // entries are dropped here.
        if (node.done || node.cost < cost || cost > node.cost) continue;
        node.done = true;
        // Entries come out in rising cost and no tap lowers it, so nothing left in the queue can
        // beat the best win.
        if (!(cost < bestCost)) break;
        const HeroState s = unpackState(key);
        const unsigned paths = play.possiblePaths(s);
        if (paths & (SIDE_VALUE_WALL | SIDE_VALUE_START | SIDE_VALUE_EXIT)) continue;
        for (int d = 0; d < 4; ++d) {
            const unsigned bit = unsigned(exitBitOfDirection(d));
            if (!(paths & bit)) continue;
            const MoveOutcome out = play.tap(s, bit);
            if (out.kind == MoveOutcome::Kind::Won) {
                const bool ok = goal == RouteGoal::AnyWin || (out.end.taken & kCollectibles) == kCollectibles;
                // The winning tap adds cells but no stop.
                const Cost c{cost.stops, cost.cells + out.cellsWalked};
                if (ok && c < bestCost) {
                    bestCost = c;
                    bestFrom = key;
                    bestBit = bit;
                }
            } else if (out.kind == MoveOutcome::Kind::Stopped) {
                const Cost c{cost.stops + 1, cost.cells + out.cellsWalked};
                const std::uint64_t nk = packState(out.end);
                auto it = nodes.find(nk);
                if (it == nodes.end() || c < it->second.cost) {
                    nodes[nk] = {c, key, bit, false};
                    open.push({c, nk});
                }
            }
        }
    }
    if (bestCost.stops == (1 << 30)) return best;
    // Rebuild the taps from the start.
    std::vector<std::pair<std::uint64_t, unsigned>> chain;
    chain.emplace_back(bestFrom, bestBit);
    // Each node's parent has one stop fewer, so this ends at the start key. A node's bit is the
    // tap made in its parent, hence the two are paired.
    for (std::uint64_t k = bestFrom; k != k0;) {
        const Node& n = nodes[k];
        chain.emplace_back(n.parent, n.bit);
        k = n.parent;
    }
    std::reverse(chain.begin(), chain.end());
    best.found = true;
    for (const auto& [from, bit] : chain) {
        RouteStep st;
        st.from = unpackState(from);
        st.bit = bit;
        // The search kept no outcomes, so each tap is played again.
        st.outcome = play.tap(st.from, bit);
        best.cellsWalked += st.outcome.cellsWalked;
        best.steps.push_back(st);
    }
    // Three taps make two stops, as the last tap ends at the exit.
    best.stops = int(best.steps.size()) - 1;
    return best;
}

bool Reach::cellEntered(int x, int y) const {
    return inGrid(x, y) && entered[std::size_t(x * MAP_CELLS + y)] != 0;
}

Reach explore(const MazePlay& play) {
    Reach reach;
    if (!play.startFound()) return reach;
    std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> predecessors;
    std::unordered_set<std::uint64_t> visited, canWin;
    std::set<std::pair<int, int>> loops, left;
    std::vector<std::uint64_t> queue{packState(play.initialState())};
    visited.insert(queue[0]);
    // Indexed rather than iterated, because the loop appends to the queue while it runs.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const HeroState s = unpackState(queue[i]);
        reach.states.push_back(s);
        const unsigned paths = play.possiblePaths(s);
        if (paths & (SIDE_VALUE_WALL | SIDE_VALUE_START | SIDE_VALUE_EXIT)) continue;
        for (int d = 0; d < 4; ++d) {
            const unsigned bit = unsigned(exitBitOfDirection(d));
            if (!(paths & bit)) continue;
            const MoveOutcome out = play.tap(s, bit);
            for (const auto& c : out.cells) reach.entered[std::size_t(c.first * MAP_CELLS + c.second)] = 1;
            for (int slot : out.pickups) reach.slotReached[slot] = true;
            switch (out.kind) {
                case MoveOutcome::Kind::Won: canWin.insert(queue[i]); break;
                case MoveOutcome::Kind::Looped: loops.insert({out.end.x, out.end.y}); break;
                case MoveOutcome::Kind::LeftGrid: left.insert({s.x, s.y}); break;
                case MoveOutcome::Kind::Stopped: {
                    const std::uint64_t nk = packState(out.end);
                    // Recorded for every stopping tap, even into a state already visited, or the
                    // backward pass would miss some ways to win.
                    predecessors[nk].push_back(queue[i]);
                    if (visited.insert(nk).second) queue.push_back(nk);
                    break;
                }
                case MoveOutcome::Kind::NoMove: break;
            }
        }
    }
    // Back from every state that can win.
    std::vector<std::uint64_t> back(canWin.begin(), canWin.end());
    for (std::size_t i = 0; i < back.size(); ++i) {
        for (std::uint64_t p : predecessors[back[i]])
            if (canWin.insert(p).second) back.push_back(p);
    }
    // Any win counts here, whatever goods were taken; a state is stuck even if it still has exits
    // to tap.
    for (std::uint64_t k : queue)
        if (!canWin.count(k)) reach.stuck.push_back(k);
    reach.loops.assign(loops.begin(), loops.end());
    reach.leftGrid.assign(left.begin(), left.end());
    return reach;
}

}  // namespace rules
