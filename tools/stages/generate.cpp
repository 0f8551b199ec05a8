/*
 * Turns a stage's goods positions into a maze by trial: generateStage draws seeded candidates, has
 * the built ones validated, and copies the best scorer into the stage. buildCandidate works in
 * steps that feed each other: lines on both axes, a random set of lattice edges with no dead ends,
 * a start and an exit beside nodes, then the cell strings. A step that cannot go on returns false,
 * which costs one attempt and leaves the caller's stage alone. The draws of an attempt share one
 * generator, so adding or reordering a draw changes the mazes a seed gives.
 */
#include "tools/stages/generate.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <set>
#include <vector>

#include "tools/stages/validate.h"

namespace stages {

namespace {

// A node is the crossing of column line i and row line j. Nodes are numbered column by column, so
// with ny() = 4 node (2, 1) is 2 * 4 + 1 = 9; dirs and parent in buildCandidate are indexed this
// way.
struct Lattice {
    std::vector<int> xs, ys;  // columns of the vertical lines, rows of the horizontal ones
    int nx() const { return int(xs.size()); }
    int ny() const { return int(ys.size()); }
    int node(int i, int j) const { return i * ny() + j; }
};

// Lines from 1 up to at least `last`, no further than `limit`, gaps in
// [gmin, gmax], including every row of `required` (which must be 2 apart).
bool buildLines(std::mt19937& rng, int last, int limit, int gmin, int gmax, std::vector<int> required,
                std::vector<int>& out) {
    std::sort(required.begin(), required.end());
    required.erase(std::unique(required.begin(), required.end()), required.end());
    for (std::size_t i = 1; i < required.size(); ++i)
        if (required[i] - required[i - 1] < 2) return false;
    out.clear();
    int pos = 1;
    if (!required.empty() && required[0] < 1) return false;
    if (!required.empty() && required[0] == 2) return false;  // 1 and 2 would be too close
    // The first line is fixed at 1, which keeps row or column 0 clear for a start or exit stub.
    out.push_back(1);
    std::size_t next = 0;
    while (next < required.size() && required[next] <= 1) ++next;
    while (pos < last || next < required.size()) {
        int target = next < required.size() ? required[next] : -1;
        // A required line within reach is taken directly. Only a gap of 2 is demanded here, so the
        // step can be shorter than gmin.
        if (target >= 0 && target - pos <= gmax) {
            if (target - pos < 2) return false;
            pos = target;
            ++next;
        } else {
            int gap = std::uniform_int_distribution<int>(gmin, gmax)(rng);
            // The target is more than gmax away here, so a random step cannot pass it but can stop
            // one short. From 1 with target 6 and gmax 4, a gap of 4 would land on 5; it becomes
            // max(2, 6 - 1 - 2) = 3, landing on 4 with 2 left to go.
            if (target >= 0 && target - (pos + gap) < 2 && target != pos + gap) gap = std::max(2, target - pos - 2);
            if (target >= 0 && pos + gap > target) gap = target - pos;
            if (gap < 2) return false;
            pos += gap;
            if (target == pos) ++next;
        }
        // Overshooting is an ordinary outcome of random gaps: with limit 10 and last 9, a gap of 3
        // from 8 gives 11. The candidate is dropped and another attempt draws afresh.
        if (pos > limit) return false;
        out.push_back(pos);
    }
    return true;
}

struct Candidate {
    std::vector<std::vector<std::string>> rows;
};

// Joins one value per entry side, in side order 0 to 3.
std::string cellString(const int v[4]) {
    return std::to_string(v[0]) + "|" + std::to_string(v[1]) + "|" + std::to_string(v[2]) + "|" + std::to_string(v[3]);
}

struct ChapterStyle {
    int gmin, gmax;       // line gaps
    double extraEdges;    // chance of an edge beyond the spanning tree
    double oneWay;        // chance that a junction entry loses an exit
    int extraSize;        // extra columns / rows beyond the goods
};

ChapterStyle styleFor(const Stage& stage) {
    switch (stage.big) {
        case 1: return {3, 4, 0.05, 0.0, 1};
        case 2: return {2, 4, 0.15, 0.10, 1};
        case 3: return {2, 3, 0.25, 0.20, 2};
        default: return {2, 3, 0.35, 0.25, 2};
    }
}

// Makes one random candidate for the stage's goods, or returns false when the draws lead nowhere.
// out is written only at the very end, so a failed call leaves it untouched. stage.big indexes the
// size tables below and must lie in 0 to 4.
bool buildCandidate(const Stage& stage, std::mt19937& rng, Candidate& out) {
    const ChapterStyle st = styleFor(stage);
    int maxGX = 1, maxGY = 1;
    std::vector<std::pair<int, int>> goods;
    for (int slot = 0; slot < 7; ++slot) {
        if (!stage.hasGoods(slot)) continue;
        goods.emplace_back(stage.goodsX(slot), stage.goodsY(slot));
        maxGX = std::max(maxGX, stage.goodsX(slot));
        maxGY = std::max(maxGY, stage.goodsY(slot));
    }
    // Later chapters get bigger mazes, whatever their goods need.
    static const int minW[5] = {0, 12, 14, 16, 18}, minH[5] = {0, 9, 10, 12, 13};
    // The 2 keeps the rightmost goods within the line limit of W - 2 used below. In chapter 1 with
    // maxGX = 9 the sum is 11 or 12, so the minimum of 12 decides.
    const int W = std::max(minW[stage.big], maxGX + 2 + std::uniform_int_distribution<int>(0, st.extraSize)(rng));
    const int H = std::max(minH[stage.big], maxGY + 2 + std::uniform_int_distribution<int>(0, st.extraSize)(rng));

    // Lines through every goods cell: one axis at random, the other through
    // the goods the first one misses.
    Lattice lat;
    const bool columnsFirst = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
    std::vector<int>& first = columnsFirst ? lat.xs : lat.ys;
    std::vector<int>& second = columnsFirst ? lat.ys : lat.xs;
    // The lines span the whole map, not only the goods.
    const int firstLimit = (columnsFirst ? W : H) - 2, secondLimit = (columnsFirst ? H : W) - 2;
    // Aiming one short of the limit gives the last gap some play: with W = 12 the limit is 10, and
    // the last line may land on 9 or 10.
    const int firstLast = std::max(columnsFirst ? maxGX : maxGY, firstLimit - 1);
    const int secondLast = std::max(columnsFirst ? maxGY : maxGX, secondLimit - 1);
    if (!buildLines(rng, firstLast, firstLimit, st.gmin, st.gmax, {}, first)) return false;
    std::vector<int> needed;
    for (const auto& g : goods) {
        const int a = columnsFirst ? g.first : g.second, b = columnsFirst ? g.second : g.first;
        // Goods already on a line of the first axis need nothing more; the others ask for a line
        // of the second axis through them. The binary search relies on buildLines giving ascending
        // positions.
        if (!std::binary_search(first.begin(), first.end(), a)) needed.push_back(b);
    }
    if (!buildLines(rng, secondLast, secondLimit, st.gmin, st.gmax, needed, second)) return false;
    const int nx = lat.nx(), ny = lat.ny();
    if (nx < 2 || ny < 2) return false;

    // Edges: horizontal (i,j)-(i+1,j) and vertical (i,j)-(i,j+1).
    struct Edge {
        // a is the end with the lower coordinate and b the one with the higher; the direction bits
        // set further down depend on this order.
        int a, b;
        bool horizontal;
        int i, j;
    };
    std::vector<Edge> edges;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            if (i + 1 < nx) edges.push_back({lat.node(i, j), lat.node(i + 1, j), true, i, j});
            if (j + 1 < ny) edges.push_back({lat.node(i, j), lat.node(i, j + 1), false, i, j});
        }
    const int nEdges = int(edges.size());
    std::vector<bool> required(std::size_t(nEdges), false), used(std::size_t(nEdges), false);
    for (int e = 0; e < nEdges; ++e) {
        const Edge& ed = edges[std::size_t(e)];
        for (const auto& g : goods) {
            // The comparisons are strict because goods on a node need no particular edge: nodes
            // always become path. Goods at x = 5 on a row line, between columns 4 and 7, make that
            // edge required.
            if (ed.horizontal && g.second == lat.ys[std::size_t(ed.j)] && g.first > lat.xs[std::size_t(ed.i)] &&
                g.first < lat.xs[std::size_t(ed.i + 1)])
                required[std::size_t(e)] = true;
            if (!ed.horizontal && g.first == lat.xs[std::size_t(ed.i)] && g.second > lat.ys[std::size_t(ed.j)] &&
                g.second < lat.ys[std::size_t(ed.j + 1)])
                required[std::size_t(e)] = true;
        }
    }
    // A random spanning tree that takes the required edges first.
    std::vector<int> order(static_cast<std::size_t>(nEdges));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), rng);
    // The partition is stable so that the shuffled order survives within both groups.
    std::stable_partition(order.begin(), order.end(), [&](int e) { return required[std::size_t(e)]; });
    std::vector<int> parent(std::size_t(nx * ny));
    std::iota(parent.begin(), parent.end(), 0);
    // Finds the representative of a node's connected group, shortening the parent chain as it
    // walks. Two nodes with the same root are already joined, so an edge between them closes a
    // loop.
    std::function<int(int)> findRoot = [&](int a) {
        while (parent[std::size_t(a)] != a) a = parent[std::size_t(a)] = parent[std::size_t(parent[std::size_t(a)])];
        return a;
    };
    std::uniform_real_distribution<double> unit(0, 1);
    for (int e : order) {
        const int ra = findRoot(edges[std::size_t(e)].a), rb = findRoot(edges[std::size_t(e)].b);
        if (ra != rb) {
            parent[std::size_t(ra)] = rb;
            used[std::size_t(e)] = true;
        } else if (required[std::size_t(e)] || unit(rng) < st.extraEdges) {
            // A loop-closing edge is kept when goods lie on it, as they would otherwise be off the
            // path, or by chance, which adds alternatives to the tree.
            used[std::size_t(e)] = true;
        }
    }
    // No dead ends: the hero cannot turn round.
    auto degreeOf = [&](int n) {
        int d = 0;
        for (int e = 0; e < nEdges; ++e)
            if (used[std::size_t(e)] && (edges[std::size_t(e)].a == n || edges[std::size_t(e)].b == n)) ++d;
        return d;
    };
    // One pass is enough, since adding an edge only raises degrees. With at least two lines on
    // both axes, a node has two or more edges to pick from.
    for (int n = 0; n < nx * ny; ++n) {
        while (degreeOf(n) < 2) {
            std::vector<int> options;
            for (int e = 0; e < nEdges; ++e)
                if (!used[std::size_t(e)] && (edges[std::size_t(e)].a == n || edges[std::size_t(e)].b == n))
                    options.push_back(e);
            if (options.empty()) return false;
            used[std::size_t(options[std::size_t(std::uniform_int_distribution<int>(0, int(options.size()) - 1)(rng))])] = true;
        }
    }

    // Which directions each node uses; which cells are path.
    std::vector<int> dirs(std::size_t(nx * ny), 0);  // bit d = an edge in direction d
    // Indexed [x][y], while the rows of strings built later are [y][x].
    std::vector<std::vector<int>> kind(std::size_t(W), std::vector<int>(std::size_t(H), 0));  // 0 none, 1 corridor, 2 node
    for (int e = 0; e < nEdges; ++e) {
        if (!used[std::size_t(e)]) continue;
        const Edge& ed = edges[std::size_t(e)];
        if (ed.horizontal) {
            // Directions are 0 up, 1 right, 2 down, 3 left, so the left end a gains right and the
            // right end b gains left.
            dirs[std::size_t(ed.a)] |= 1 << 1;
            dirs[std::size_t(ed.b)] |= 1 << 3;
            const int y = lat.ys[std::size_t(ed.j)];
            // Only the cells strictly between the two nodes are corridor; the nodes themselves are
            // marked 2 afterwards.
            for (int x = lat.xs[std::size_t(ed.i)] + 1; x < lat.xs[std::size_t(ed.i + 1)]; ++x) kind[std::size_t(x)][std::size_t(y)] = 1;
        } else {
            dirs[std::size_t(ed.a)] |= 1 << 0;
            dirs[std::size_t(ed.b)] |= 1 << 2;
            const int x = lat.xs[std::size_t(ed.i)];
            for (int y = lat.ys[std::size_t(ed.j)] + 1; y < lat.ys[std::size_t(ed.j + 1)]; ++y) kind[std::size_t(x)][std::size_t(y)] = 1;
        }
    }
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) kind[std::size_t(lat.xs[std::size_t(i)])][std::size_t(lat.ys[std::size_t(j)])] = 2;
    auto isGoods = [&](int x, int y) {
        for (const auto& g : goods)
            if (g.first == x && g.second == y) return true;
        return false;
    };
    auto free = [&](int x, int y) { return x >= 0 && y >= 0 && x < W && y < H && kind[std::size_t(x)][std::size_t(y)] == 0; };

    // Stubs: the start and the exit sit on a free cell next to one node.
    struct Stub {
        // dir points from the node to the stub, and (x, y) is the stub's own cell.
        int node, dir, x, y;
    };
    std::vector<Stub> starts, exits;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const int n = lat.node(i, j);
            for (int d = 0; d < 4; ++d) {
                if (dirs[std::size_t(n)] & (1 << d)) continue;
                int x = lat.xs[std::size_t(i)], y = lat.ys[std::size_t(j)];
                rules::stepInDirection(d, x, y);
                if (!free(x, y) || isGoods(x, y) || underPlayHud(H, x, y)) continue;  // hidden for good
                int pathNeighbours = 0;
                for (int k = 0; k < 4; ++k) {
                    int ax = x, ay = y;
                    rules::stepInDirection(k, ax, ay);
                    if (ax >= 0 && ay >= 0 && ax < W && ay < H && kind[std::size_t(ax)][std::size_t(ay)] != 0) ++pathNeighbours;
                }
                // A free cell that also touches another corridor or node is refused. This ties the
                // stub to its one node and keeps the orientation rule below unambiguous.
                if (pathNeighbours != 1) continue;
                starts.push_back({n, d, x, y});
                // The exit faces the node it touches: the game orients it by
                // column 0, then row 0, then a path cell below, then on its left.
                const int back = int(rules::opositeSideOfSide(unsigned(d)));  // direction from stub to node
                // A stub in column 0 has its node on the right, one in row 0 has it above.
                // Elsewhere a stub left of or below its node fits no case and can serve only as a
                // start.
                bool orients = false;
                if (x == 0) orients = back == 1;
                else if (y == 0) orients = back == 0;
                else if (back == 2) orients = true;
                else if (back == 3) orients = true;  // nothing below: only one path neighbour
                if (orients) exits.push_back({n, d, x, y});
            }
        }
    if (starts.empty() || exits.empty()) return false;
    const Stub s = starts[std::size_t(std::uniform_int_distribution<int>(0, int(starts.size()) - 1)(rng))];
    std::vector<Stub> farExits;
    // The exit must hang on another node and be some way off, in columns plus rows. A 12 x 9 map
    // of chapter 1 asks for 21 * 1 / 4 = 5, a 14 x 10 map of chapter 2 for 24 * 2 / 4 = 12.
    for (const Stub& e : exits)
        if (e.node != s.node && std::abs(e.x - s.x) + std::abs(e.y - s.y) >= (W + H) * (stage.big == 1 ? 1 : 2) / 4 && !(e.x == s.x && e.y == s.y))
            farExits.push_back(e);
    if (farExits.empty()) return false;
    const Stub ex = farExits[std::size_t(std::uniform_int_distribution<int>(0, int(farExits.size()) - 1)(rng))];

    // Cell strings.
    std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(H), std::vector<std::string>(static_cast<std::size_t>(W)));
    std::uniform_int_distribution<int> decor(1, 12);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (kind[std::size_t(x)][std::size_t(y)] == 1) {
                rows[std::size_t(y)][std::size_t(x)] = "0|0|0|0";
            } else {
                // Nodes and both stubs get a scenery string here too; the writes that follow
                // replace it.
                rows[std::size_t(y)][std::size_t(x)] = unit(rng) < 0.18 ? "S" + std::to_string(decor(rng)) : "S0";
            }
        }
    rows[std::size_t(s.y)][std::size_t(s.x)] = "32|32|32|32";
    rows[std::size_t(ex.y)][std::size_t(ex.x)] = "64|64|64|64";
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const int n = lat.node(i, j);
            // The start stub counts only as a side to come in from and the exit stub only as a way
            // out, so no node offers a way back to the start.
            int entries = dirs[std::size_t(n)] | (n == s.node ? 1 << s.dir : 0);
            int outs = dirs[std::size_t(n)] | (n == ex.node ? 1 << ex.dir : 0);
            int v[4] = {0, 0, 0, 0};
            for (int side = 0; side < 4; ++side) {
                if (!(entries & (1 << side))) continue;
                // The side the hero came in by is left out of its own exits. Take a node with
                // edges up, right and left and exit bits 2, 4, 8 and 16: side 0 offers 4 + 16 =
                // 20, side 1 offers 2 + 16 = 18 and side 3 offers 2 + 4 = 6, giving 20|18|0|6.
                int bits = 0, count = 0;
                for (int d = 0; d < 4; ++d)
                    if ((outs & (1 << d)) && d != side) bits |= rules::exitBitOfDirection(d), ++count;
                // Now and then a junction offers one way fewer from one side
                // (never the way to the exit).
                if (count >= 3 && unit(rng) < st.oneWay) {
                    // At least three exits were on offer, so at least two remain after one is
                    // dropped.
                    std::vector<int> drop;
                    for (int d = 0; d < 4; ++d)
                        if ((bits & rules::exitBitOfDirection(d)) && !(n == ex.node && d == ex.dir)) drop.push_back(d);
                    if (!drop.empty())
                        bits &= ~rules::exitBitOfDirection(drop[std::size_t(std::uniform_int_distribution<int>(0, int(drop.size()) - 1)(rng))]);
                }
                const int straight = int(rules::opositeSideOfSide(unsigned(side)));
                // A side whose only way is straight on is stored as 0, the value a corridor cell
                // has. A lone turn keeps its bit.
                v[side] = bits == rules::exitBitOfDirection(straight) ? 0 : bits;
            }
            const int x = lat.xs[std::size_t(i)], y = lat.ys[std::size_t(j)];
            rows[std::size_t(y)][std::size_t(x)] = cellString(v);
        }
    out.rows = rows;
    return true;
}

}  // namespace

// Rises in a straight line from 3 at k = 1 to 3 + 0.6 * 35 = 24 at k = 36. A graded step budget of
// 20 caps it at 12; the floor of 2 comes last and wins over that cap.
int defaultTargetStops(const Stage& stage) {
    const int k = 9 * (stage.big - 1) + stage.small;  // 1..36
    int target = int(std::lround(3 + 0.6 * (k - 1)));
    if (stage.stepsGraded()) target = std::min(target, int(stage.stepBudget() * 0.6));
    return std::max(2, target);
}

// Counts a cell once however many of its entry sides offer a choice. A side qualifies when its
// value holds exit bits alone and at least two of them.
int countJunctionCells(const Stage& stage) {
    int n = 0;
    for (int x = 0; x < stage.width(); ++x)
        for (int y = 0; y < stage.height(); ++y) {
            bool junction = false;
            for (int s = 0; s < 4; ++s) {
                const int v = rules::sideValue(x, y, s, stage.grid.data());
                if (!(v & ~EXIT_BITS) && rules::countExitBits(unsigned(v)) >= 2) junction = true;
            }
            if (junction) ++n;
        }
    return n;
}

// Keeps the lowest-scoring valid candidate. When there is none, the stage's rows and grid stay as
// they were and the message still reports how many were built. A negative targetStops asks for the
// default target.
GenerateResult generateStage(Stage& stage, const GenerateOptions& options) {
    GenerateResult best;
    const int target = options.targetStops >= 0 ? options.targetStops : defaultTargetStops(stage);
    double bestScore = 1e9;
    Stage trial = stage;
    int built = 0, valid = 0;
    for (int attempt = 0; attempt < options.attempts; ++attempt) {
        // A fresh generator per attempt makes a candidate independent of how many draws earlier
        // ones used. The arithmetic is unsigned, so large seeds wrap round.
        const std::uint32_t seed = options.seed * 1000003u + std::uint32_t(stage.level()) * 7919u + std::uint32_t(attempt);
        std::mt19937 rng(seed);
        Candidate c;
        if (!buildCandidate(stage, rng, c)) continue;
        ++built;
        setStageRows(trial, c.rows);
        trial.loadErrors.clear();
        const Report r = validateStage(trial);
        if (!r.ok()) continue;
        ++valid;
        const int junctions = countJunctionCells(trial);
        // Close to the wanted par; later chapters prefer more junctions.
        const double score = std::abs(r.route.stops - target) * 10.0 - junctions * 0.05 * stage.big;
        // A stop off target costs 10, a junction earns 0.05 times the chapter. In chapter 4,
        // missing by 1 stop with 30 junctions scores 10 - 6 = 4. On a tie the earlier attempt
        // stays.
        if (score < bestScore) {
            bestScore = score;
            best.ok = true;
            best.stops = r.route.stops;
            best.junctions = junctions;
            // This is the mixed seed that drove the generator, not options.seed.
            best.seed = seed;
            stage.rows = trial.rows;
            stage.grid = trial.grid;
        }
    }
    best.message = std::to_string(built) + " built, " + std::to_string(valid) + " valid, target par " +
                   std::to_string(target);
    if (!best.ok) best.message = "no valid maze: " + best.message;
    return best;
}

}  // namespace stages
