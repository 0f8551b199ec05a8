/*
 * Paints a stage into an RGB pixel buffer in memory and writes it out as a PNG. Canvas holds the
 * buffer, and its shapes all end in set(), which clips to the picture. renderStage paints in
 * layers, later ones covering earlier ones: cells, start arrow, gate, route line, goods, route
 * stops and axis labels. Cells are drawn from the stage's strings but start, exit and gate are
 * found in its grid, so both must describe the same map.
 */
#include "tools/stages/render.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace stages {

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

class Canvas {
public:
    // Three bytes a pixel, row after row from the top, with no padding between rows.
    Canvas(int w, int h, Rgb bg) : w_(w), h_(h), px_(std::size_t(w) * std::size_t(h) * 3) {
        fillRect(0, 0, w, h, bg);
    }
    // Points outside are dropped silently, so the shapes below need no bounds checks of their own.
    void set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        std::uint8_t* p = &px_[(std::size_t(y) * std::size_t(w_) + std::size_t(x)) * 3];
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
    }
    void fillRect(int x, int y, int w, int h, Rgb c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) set(i, j, c);
    }
    // The four bars lie inside the rectangle, so a thicker frame grows inwards and does not spill
    // into the next cell.
    void frameRect(int x, int y, int w, int h, int t, Rgb c) {
        fillRect(x, y, w, t, c);
        fillRect(x, y + h - t, w, t, c);
        fillRect(x, y, t, h, c);
        fillRect(x + w - t, y, t, h, c);
    }
    // A pixel belongs to the disc when its centre, at + 0.5, lies within r. The loops reach one
    // pixel beyond the radius so that truncation to int misses none.
    void disc(double cx, double cy, double r, Rgb c) {
        for (int j = int(cy - r - 1); j <= int(cy + r + 1); ++j)
            for (int i = int(cx - r - 1); i <= int(cx + r + 1); ++i)
                if ((i + 0.5 - cx) * (i + 0.5 - cx) + (j + 0.5 - cy) * (j + 0.5 - cy) <= r * r) set(i, j, c);
    }
    // Stamps overlapping discs about half a pixel apart: a length of 10 gives n = 20 and 21 discs.
    // The minimum of 1 avoids dividing by zero when both ends coincide, and the ends come out
    // round.
    void line(double x0, double y0, double x1, double y1, double width, Rgb c) {
        const double len = std::hypot(x1 - x0, y1 - y0);
        const int n = std::max(1, int(len * 2));
        for (int k = 0; k <= n; ++k) {
            const double t = double(k) / n;
            disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, c);
        }
    }
    void triangle(double ax, double ay, double bx, double by, double cx, double cy, Rgb c) {
        const int minx = int(std::floor(std::min({ax, bx, cx}))), maxx = int(std::ceil(std::max({ax, bx, cx})));
        const int miny = int(std::floor(std::min({ay, by, cy}))), maxy = int(std::ceil(std::max({ay, by, cy})));
        // The sign tells on which side of the line from (x0, y0) to (x1, y1) the point lies.
        auto edge = [](double x0, double y0, double x1, double y1, double x, double y) {
            return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
        };
        for (int j = miny; j <= maxy; ++j)
            for (int i = minx; i <= maxx; ++i) {
                const double x = i + 0.5, y = j + 0.5;
                // Inside means on the same side of all three edges. Accepting both signs lets
                // callers give the corners in either turning direction.
                const double e0 = edge(ax, ay, bx, by, x, y), e1 = edge(bx, by, cx, cy, x, y),
                             e2 = edge(cx, cy, ax, ay, x, y);
                if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) set(i, j, c);
            }
    }
    // Digits and a few letters in a 3 x 5 pixel font, scaled.
    void text(int x, int y, const std::string& s, int scale, Rgb c) {
        static const char* glyphs[] = {
            "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
            "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111",
        };
        for (char ch : s) {
            if (ch >= '0' && ch <= '9') {
                // A glyph is read row by row, three characters to a row, and a '1' fills a square
                // of scale x scale pixels.
                const char* g = glyphs[ch - '0'];
                for (int j = 0; j < 5; ++j)
                    for (int i = 0; i < 3; ++i)
                        if (g[j * 3 + i] == '1') fillRect(x + i * scale, y + j * scale, scale, scale, c);
            }
            // Three columns plus one blank. A character that is not a digit draws nothing but
            // still takes its space.
            x += 4 * scale;
        }
    }
    bool write(const std::string& path) const {
        // The 3 is the number of channels and w_ * 3 the bytes from one row to the next. The
        // library returns 0 on failure.
        return stbi_write_png(path.c_str(), w_, h_, 3, px_.data(), w_ * 3) != 0;
    }

private:
    int w_, h_;
    std::vector<std::uint8_t> px_;
};

const Rgb kBackground{38, 42, 52}, kScenery{52, 58, 70}, kDecor{64, 72, 84}, kFloor{222, 214, 190},
    kJunction{245, 236, 205}, kArrow{40, 70, 170}, kStart{60, 170, 80}, kExit{200, 50, 60},
    kGate{240, 140, 30}, kGoods{250, 200, 20}, kMechanism{40, 150, 230}, kSmoke{130, 130, 140},
    kRoute{220, 40, 200}, kLabel{180, 186, 200}, kDark{20, 20, 20};

}  // namespace

// T is the side of a cell in pixels. With T = 40 the margin is 26, so a 12 x 9 stage gives a
// picture of 532 x 412. Returns false when the file cannot be written; a null route, or one not
// found, leaves the route layers out.
bool renderStage(const Stage& stage, const Route* route, const std::string& pngPath, int T) {
    const int margin = T / 2 + 6;
    const int gw = stage.width(), gh = stage.height();
    const int W = gw * T + 2 * margin, H = gh * T + 2 * margin;
    Canvas cv(W, H, kBackground);
    // Grid (x, y) -> picture: row 0 at the bottom.
    auto left = [&](int x) { return margin + x * T; };
    // Picture rows grow downwards while grid rows grow upwards. With gh = 9, T = 40 and margin 26,
    // row 0 starts at 26 + 8 * 40 = 346 and row 8 at 26.
    auto top = [&](int y) { return margin + (gh - 1 - y) * T; };
    auto cx = [&](int x) { return left(x) + T / 2.0; };
    auto cy = [&](int y) { return top(y) + T / 2.0; };
    // Picture offset of direction d (0 up, 1 right, 2 down, 3 left).
    const double ddx[4] = {0, 1, 0, -1}, ddy[4] = {-1, 0, 1, 0};
    const int* g = stage.grid.data();
    const rules::ExitInfo exit = rules::findExit(g);
    const rules::StartInfo start = rules::findStart(g);

    for (int y = 0; y < gh; ++y) {
        // Runs to the length of this row's own strings, not to gw, so a shorter row is not read
        // past its end.
        for (int x = 0; x < int(stage.rows[std::size_t(y)].size()); ++x) {
            const rules::ParsedCell cell = rules::parseCellString(stage.rows[std::size_t(y)][std::size_t(x)]);
            const int L = left(x), Tp = top(y);
            switch (cell.kind) {
                case rules::ParsedCell::Kind::Scenery:
                    cv.fillRect(L, Tp, T, T, cell.frame == "S0.png" ? kScenery : kDecor);
                    if (cell.frame != "S0.png") cv.disc(cx(x), cy(y), T / 8.0, kScenery);
                    break;
                // Drawing one pixel in from each side leaves a thin seam of background between
                // cells.
                case rules::ParsedCell::Kind::Floor: cv.fillRect(L + 1, Tp + 1, T - 2, T - 2, kFloor); break;
                case rules::ParsedCell::Kind::Path: {
                    cv.fillRect(L + 1, Tp + 1, T - 2, T - 2, kJunction);
                    // Each (entry side, exit) pair: from the entry edge towards the exit edge.
                    for (const rules::CellArrow& a : rules::arrowsOfCell(cell)) {
                        const int d = rules::directionOfExitBit(unsigned(a.bit));
                        const double sx = cx(x) + ddx[a.side] * T * 0.42, sy = cy(y) + ddy[a.side] * T * 0.42;
                        // Offset each entry side's arrows a little so they do not overlap.
                        const double ox = ddx[(a.side + 1) % 4] * T * 0.08, oy = ddy[(a.side + 1) % 4] * T * 0.08;
                        // The offset runs at right angles to the entry side. At T = 40 it is 3.2
                        // pixels: to the right for entries from above, to the left for those from
                        // below, so opposite arrows run side by side.
                        const double mx = cx(x) + ox, my = cy(y) + oy;
                        const double ex = cx(x) + ddx[d] * T * 0.40 + ox, ey = cy(y) + ddy[d] * T * 0.40 + oy;
                        cv.line(sx + ox, sy + oy, mx, my, 3, kArrow);
                        cv.line(mx, my, ex, ey, 3, kArrow);
                        // A unit vector at right angles to the exit direction, used to spread the
                        // base of the arrowhead.
                        const double px = -ddy[d], py = ddx[d];
                        cv.triangle(ex + ddx[d] * T * 0.08, ey + ddy[d] * T * 0.08, ex + px * T * 0.07,
                                    ey + py * T * 0.07, ex - px * T * 0.07, ey - py * T * 0.07, kArrow);
                    }
                    break;
                }
                case rules::ParsedCell::Kind::Start:
                    cv.fillRect(L + 1, Tp + 1, T - 2, T - 2, kStart);
                    break;
                case rules::ParsedCell::Kind::Exit:
                    cv.fillRect(L + 1, Tp + 1, T - 2, T - 2, kExit);
                    cv.frameRect(L + T / 4, Tp + T / 4, T / 2, T / 2, 3, kJunction);
                    break;
            }
        }
    }
    // Drawn after all cells, with the tip 0.35 T ahead of the centre and the base 0.25 T behind
    // it.
    if (start.found) {
        const int d = start.facing;
        const double x0 = cx(start.x), y0 = cy(start.y), px = -ddy[d], py = ddx[d];
        cv.triangle(x0 + ddx[d] * T * 0.35, y0 + ddy[d] * T * 0.35, x0 - ddx[d] * T * 0.25 + px * T * 0.3,
                    y0 - ddy[d] * T * 0.25 + py * T * 0.3, x0 - ddx[d] * T * 0.25 - px * T * 0.3,
                    y0 - ddy[d] * T * 0.25 - py * T * 0.3, kJunction);
    }
    if (exit.oriented) {
        const int thick = stage.hasMechanism() ? 4 : 2;
        cv.frameRect(left(exit.gateX), top(exit.gateY), T, T, thick, kGate);
        if (stage.hasMechanism()) {
            // Bars across the passage the mechanism item opens.
            const int d = rules::directionOfExitBit(unsigned(exit.bit));
            // The midpoint of the gate cell's edge on the side of the exit bit; the bar crosses it
            // at right angles, 0.45 T each way.
            const double bx = cx(exit.gateX) + ddx[d] * T * 0.5, by = cy(exit.gateY) + ddy[d] * T * 0.5;
            cv.line(bx - ddy[d] * T * 0.45, by + ddx[d] * T * 0.45, bx + ddy[d] * T * 0.45, by - ddx[d] * T * 0.45, 5,
                    kGate);
        }
    }
    if (route && route->found) {
        // Starts at the cell the first step leaves from. The 0 only gives the variables a value
        // when there are no steps, as nothing is then drawn.
        double px = cx(route->steps.empty() ? 0 : route->steps[0].from.x);
        double py = cy(route->steps.empty() ? 0 : route->steps[0].from.y);
        for (const RouteStep& st : route->steps) {
            for (const auto& c : st.outcome.cells) {
                // Joins each cell to the one before it. The position carries over from step to
                // step, so the line has no breaks at the stops.
                cv.line(px, py, cx(c.first), cy(c.second), 4, kRoute);
                px = cx(c.first), py = cy(c.second);
            }
        }
    }
    for (int slot = 0; slot < 7; ++slot) {
        if (!stage.hasGoods(slot)) continue;
        const double x = cx(stage.goodsX(slot)), y = cy(stage.goodsY(slot));
        // Slots 0 to 2 are the numbered collectibles, 3 is the mechanism item and the rest are
        // smoke.
        if (slot < 3) {
            // The darker disc is slightly larger, so a rim stays visible around the yellow one.
            cv.disc(x, y, T * 0.22, kDark);
            cv.disc(x, y, T * 0.19, kGoods);
            cv.text(int(x) - 1 - T / 40, int(y) - 5 * std::max(1, T / 20) / 2, std::to_string(slot + 1),
                    std::max(1, T / 20), kDark);
        } else if (slot == 3) {
            // Two triangles sharing the vertical axis make the diamond.
            cv.triangle(x, y - T * 0.26, x + T * 0.26, y, x, y + T * 0.26, kMechanism);
            cv.triangle(x, y - T * 0.26, x - T * 0.26, y, x, y + T * 0.26, kMechanism);
        } else {
            cv.disc(x - T * 0.08, y, T * 0.15, kSmoke);
            cv.disc(x + T * 0.1, y - T * 0.05, T * 0.13, kSmoke);
        }
    }
    // The route's stops go over the goods so none is hidden.
    if (route && route->found) {
        // Begins at 1 because step 0 leaves from the start, which is no stop. The dot sits up and
        // to the right of the centre, clear of most of the goods mark.
        for (std::size_t i = 1; i < route->steps.size(); ++i) {
            const double x = cx(route->steps[i].from.x), y = cy(route->steps[i].from.y);
            cv.disc(x + T * 0.25, y - T * 0.25, T * 0.13, kRoute);
            cv.disc(x + T * 0.25, y - T * 0.25, T * 0.06, kJunction);
        }
    }
    // Column numbers along the bottom, row numbers along the left.
    const int scale = std::max(1, T / 20);
    for (int x = 0; x < gw; ++x) cv.text(left(x) + 2, H - margin + 3, std::to_string(x), scale, kLabel);
    // A digit is 5 * scale high, so lifting it by 2 * scale puts it roughly level with the middle
    // of its row.
    for (int y = 0; y < gh; ++y) cv.text(2, top(y) + T / 2 - 2 * scale, std::to_string(y), scale, kLabel);
    return cv.write(pngPath);
}

}  // namespace stages
