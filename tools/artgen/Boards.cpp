/*
 * Turns each map template into its sprites: a vector board with sea, coasts, routes, land and
 * decorations, then white glow and selection shapes computed per pixel, then small map pictures
 * for the menus. Map points are in world units with the origin at the board's centre and y
 * upwards, while SVG and pixel rows run downwards, so the drawing code flips y. The maps are made
 * on parallel threads that share the palette and the Output, so Output has to accept concurrent
 * calls, also for the atlases the maps have in common.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>

#include "rules/MapTemplate.h"
#include "tools/artgen/Art.h"

namespace artgen {

namespace {

// World units, centred on the origin: x runs from -17 to 17 and y from -13 to 13. The menu
// pictures rely on this size, since 34 x 26 at 16 pixels per unit gives their 544 x 416.
constexpr double kBoardW = 34, kBoardH = 26;

// Starts inverted, so the first point added sets all four sides. With no points it stays inverted
// and its width and height are negative.
struct Box {
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    void Add(const MapPoint& p) {
        minX = std::min(minX, static_cast<double>(p.x));
        maxX = std::max(maxX, static_cast<double>(p.x));
        minY = std::min(minY, static_cast<double>(p.y));
        maxY = std::max(maxY, static_cast<double>(p.y));
    }
};

// Even-odd test: a ray from the point towards larger x flips the flag at each edge it crosses. An
// empty outline gives false, because the loop body never runs.
bool Inside(const std::vector<MapPoint>& poly, double x, double y) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
        // The first condition holds only when the edge's ends lie on different sides of y, so yj -
        // yi can't be zero in the division that follows.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// Distance to the nearest edge of the outline, the closing edge included.
double EdgeDistance(const std::vector<MapPoint>& poly, double x, double y) {
    // Compares squared distances and takes one root at the end. The result has no sign, so callers
    // use Inside to tell which side of the outline a point is on.
    double best = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const auto& a = poly[i];
        const auto& b = poly[(i + 1) % poly.size()];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len2 = dx * dx + dy * dy;
        // Position of the nearest point along the edge, 0 at a and 1 at b; an edge of zero length
        // counts as the point a. For the edge (0,0) to (4,0) and the point (6,3), t is 1.5, is
        // clamped to 1, and the distance is measured to (4,0).
        double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double px = a.x + t * dx - x, py = a.y + t * dy - y;
        best = std::min(best, px * px + py * py);
    }
    return std::sqrt(best);
}

// A soft shape on the box fitted to the outline (plus one pixel), white with alpha by edge distance.
// Four samples a pixel keep the outline smooth.
template <typename AlphaOf>
void SoftShape(const Context& c, const std::string& atlas, const std::string& name,
               const std::vector<MapPoint>& poly, MapPoint pivotAt, AlphaOf alphaOf) {
    // Soft edges carry no detail finer than a few pixels: 25 per unit keeps a board's glows small.
    const double ppu = 25;
    Box b;
    for (const auto& p : poly) b.Add(p);
    // The 2 extra pixels leave a margin on both sides, so the outline's smoothed edge isn't cut
    // off. A shape 3.5 units wide needs 87.5 pixels, rounded up to 88, and gets 90.
    const int w = static_cast<int>(std::ceil((b.maxX - b.minX) * ppu)) + 2;
    const int h = static_cast<int>(std::ceil((b.maxY - b.minY) * ppu)) + 2;
    // World position of the image's top left corner; rows then count down from y1.
    const double x0 = b.minX - 1 / ppu, y1 = b.maxY + 1 / ppu;
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4, 0);
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            double a = 0;
            for (int s = 0; s < 4; ++s) {
                // The samples sit at 0.25 and 0.75 of the pixel in both directions: s % 2 picks
                // the column, s / 2 the row.
                const double wx = x0 + (px + 0.25 + 0.5 * (s % 2)) / ppu;
                const double wy = y1 - (py + 0.25 + 0.5 * (s / 2)) / ppu;
                // Samples outside add nothing, so a pixel cut by the outline gets a part of the
                // alpha. With two of four samples inside at 0.9 each, the mean is 0.45 and the
                // stored byte 115.
                if (Inside(poly, wx, wy)) a += alphaOf(EdgeDistance(poly, wx, wy));
            }
            auto* q = &rgba[(static_cast<std::size_t>(py) * w + px) * 4];
            // Transparent pixels are white too, so smoothing a scaled sprite mixes no dark fringe
            // into its edge.
            q[0] = q[1] = q[2] = 255;
            q[3] = static_cast<unsigned char>(std::lround(std::clamp(a / 4, 0.0, 1.0) * 255));
        }
    }
    const double fullW = w / ppu, fullH = h / ppu;
    // The pivot is a fraction of the image measured from its bottom left corner. It may fall
    // outside 0 to 1, as with a continent glow whose pivot is the board's centre.
    const Pt pivot{(pivotAt.x - x0) / fullW, (pivotAt.y - (y1 - fullH)) / fullH};
    c.out.WritePng(atlas, name, w, h, rgba, pivot, ppu, {static_cast<double>(w), static_cast<double>(h)});
}

double Hash(int a, int b) {
    unsigned v = static_cast<unsigned>(a) * 73856093u ^ static_cast<unsigned>(b) * 19349663u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    return (v % 10000) / 10000.0;
}

// Moves the origin to the board's top left corner and flips y. At 16 pixels per unit the world
// point (0,0) becomes (272,208), and (-17,13) becomes (0,0).
std::string PolyPath(const std::vector<MapPoint>& poly, double ppu) {
    std::string d;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        d += (i ? " L" : "M") + Num((poly[i].x + kBoardW / 2) * ppu) + " " +
             Num((kBoardH / 2 - poly[i].y) * ppu);
    }
    return d + " Z";
}

// Free spots of a region for decorations: inside, away from its edges and from every marker.
std::vector<MapPoint> FreeSpots(const MapRegionTemplate& r, int want) {
    // Tries points on a 0.35 grid, ranks them by how much room they have, and picks greedily from
    // the roomiest down.
    Box b;
    for (const auto& p : r.polygon) b.Add(p);
    std::vector<std::pair<double, MapPoint>> cand;
    for (double y = b.minY + 0.3; y < b.maxY; y += 0.35) {
        for (double x = b.minX + 0.3; x < b.maxX; x += 0.35) {
            if (!Inside(r.polygon, x, y)) continue;
            // Room to spare beyond the required gaps, 0.45 to an edge and 0.8 to a marker; the
            // tightest one counts. A point 1.2 from the edge and 1.0 from a marker scores
            // min(0.75, 0.2) = 0.2 and is kept.
            double d = EdgeDistance(r.polygon, x, y) - 0.45;
            for (const auto& m : r.markers)
                d = std::min(d, std::hypot(m.position.x - x, m.position.y - y) - 0.8);
            if (d > 0) cand.push_back({d, {static_cast<float>(x), static_cast<float>(y)}});
        }
    }
    std::sort(cand.begin(), cand.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<MapPoint> out;
    // Spots stay more than 1 unit apart, so decorations don't pile up in the widest part. A small
    // or crowded region yields fewer than wanted, or none.
    for (const auto& [d, p] : cand) {
        bool far = true;
        for (const auto& o : out) far = far && std::hypot(o.x - p.x, o.y - p.y) > 1.0;
        if (far) out.push_back(p);
        if (static_cast<int>(out.size()) == want) break;
    }
    return out;
}

// The origin is the foot of the trunk and the tree grows towards negative y, so (x, y) is where it
// stands.
void Pine(Svg& s, const Palette& p, double x, double y, double k) {
    const auto& ol = p.N("outline");
    const auto& g = p.goods.at("tree");
    s.Begin(Translate(x, y) + " " + Scale(k));
    s.Ellipse(0, 0, 18, 5, Fill(p.N("shadow"), p.shadowOpacity));
    s.Rect(-4, -16, 8, 16, 2, FillStroke(p.N("wood"), ol, 3));
    s.Path("M0 -70 L22 -36 L12 -36 L28 -14 L-28 -14 L-12 -36 L-22 -36 Z", FillStroke(g.main, ol, 3));
    s.Path("M0 -70 L22 -36 L12 -36 L28 -14 L0 -14 Z", Fill(g.dark));
    // The dark half has no stroke and covers the inner part of the first outline, so the outline
    // is drawn again on top.
    s.Path("M0 -70 L22 -36 L12 -36 L28 -14 L-28 -14 L-12 -36 L-22 -36 Z", Stroke(ol, 3));
    s.End();
}

// Shades the continent's own colour with black, 12% for the hill and 25% for its dark side, so
// hills suit whatever land they stand on.
void Hill(Svg& s, const Palette& p, double x, double y, double k, const std::string& land) {
    const auto& ol = p.N("outline");
    s.Begin(Translate(x, y) + " " + Scale(k));
    s.Path("M-40 0 Q-20 -34 4 -30 Q26 -34 40 0 Z", FillStroke(Mix(land, "#000000", 0.12), ol, 3));
    s.Path("M4 -30 Q26 -34 40 0 L10 0 Q18 -16 4 -30 Z", Fill(Mix(land, "#000000", 0.25)));
    s.Path("M-40 0 Q-20 -34 4 -30 Q26 -34 40 0 Z", Stroke(ol, 3));
    s.End();
}

void Crystal(Svg& s, const Palette& p, double x, double y, double k) {
    const auto& ol = p.N("outline");
    s.Begin(Translate(x, y) + " " + Scale(k));
    s.Ellipse(0, 0, 26, 6, Fill(p.N("shadow"), p.shadowOpacity));
    s.Path("M0 -66 L12 -44 L6 0 L-6 0 L-12 -44 Z", FillStroke(p.N("crystal"), ol, 3));
    s.Path("M0 -66 L12 -44 L6 0 L0 0 Z", Fill(p.N("crystal_dark")));
    s.Path("M-16 -30 L-8 -20 L-10 0 L-20 0 L-24 -20 Z", FillStroke(p.N("crystal_light"), ol, 3));
    s.Path("M16 -36 L24 -24 L20 0 L10 0 L10 -24 Z", FillStroke(p.N("crystal"), ol, 3));
    // Drawn after the side crystals, so the middle one keeps an unbroken edge where they touch it.
    s.Path("M0 -66 L12 -44 L6 0 L-6 0 L-12 -44 Z", Stroke(ol, 3));
    s.End();
}

// The whole board in world units at ppu pixels per unit; details only when they will be seen.
void DrawBoard(Svg& s, const Context& c, const MapTemplate& m, double ppu, bool details) {
    const auto& p = c.pal;
    const double W = kBoardW * ppu, H = kBoardH * ppu;
    s.Rect(0, 0, W, H, 0, Fill(p.N("sea")));
    if (details) {
        // The map number feeds the hash for the positions, so maps get different wave patterns. A
        // wave is 0.3 to 0.7 units long.
        for (int i = 0; i < 140; ++i) {
            const double x = Hash(m.number, i) * W, y = Hash(i, m.number + 7) * H;
            const double l = (0.3 + 0.4 * Hash(i, i)) * ppu;
            s.Path("M" + Num(x) + " " + Num(y) + " Q" + Num(x + l / 2) + " " + Num(y - 0.12 * ppu) + " " +
                       Num(x + l) + " " + Num(y),
                   Stroke(p.N("sea_light"), 0.045 * ppu));
        }
    }
    // All coasts come before any land, so one continent's wide rim can't cover its neighbour. A
    // stroke is centred on the outline: the 0.7 wide shallows reach 0.35 units out to sea and the
    // 0.22 wide beach 0.11.
    for (std::size_t ci = 0; ci < m.continents.size(); ++ci) {
        const auto& k = m.continents[ci];
        const auto d = PolyPath(k.polygon, ppu);
        s.Path(d, FillStroke(p.N("sea_light"), p.N("sea_light"), 0.7 * ppu));
        s.Path(d, FillStroke(p.N("parchment"), p.N("parchment"), 0.22 * ppu));
    }
    // Sea routes between over-water neighbours: dashed white.
    for (std::size_t ci = 0; ci < m.continents.size(); ++ci) {
        for (std::size_t ri = 0; ri < m.continents[ci].regions.size(); ++ri) {
            // The end with the lower (continent, region) pair draws the link: region (0,2) draws
            // its route to (1,0), and (1,0) skips the one back. A link listed only at its higher
            // end would not appear. Land is painted later and covers any part of a line that runs
            // over it.
            for (const auto& route : m.continents[ci].regions[ri].seaRoutes) {
                // Each link is listed at both ends; draw it once.
                if (std::pair(route.continent, route.region) <
                    std::pair(static_cast<int>(ci), static_cast<int>(ri))) {
                    continue;
                }
                const double x1 = (route.start.x + kBoardW / 2) * ppu,
                             y1 = (kBoardH / 2 - route.start.y) * ppu;
                const double x2 = (route.end.x + kBoardW / 2) * ppu, y2 = (kBoardH / 2 - route.end.y) * ppu;
                s.Raw("<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" +
                      Num(y2) + "\" stroke=\"#FFFFFF\" stroke-width=\"" + Num(0.07 * ppu) +
                      "\" stroke-dasharray=\"" + Num(0.2 * ppu) + " " + Num(0.16 * ppu) +
                      "\" stroke-linecap=\"round\" opacity=\"0.85\"/>");
            }
        }
    }
    for (std::size_t ci = 0; ci < m.continents.size(); ++ci) {
        const auto& k = m.continents[ci];
        // Colours repeat when there are more continents than land colours; the palette needs at
        // least one, or the remainder divides by zero.
        const auto& land = p.land[ci % p.land.size()];
        for (std::size_t ri = 0; ri < k.regions.size(); ++ri) {
            // Varies a region's tone by up to 6% either way. A hash of 0.8 gives 0.036, a touch of
            // white; 0.2 gives -0.036, the same amount of black.
            const double shade = (Hash(static_cast<int>(ci), static_cast<int>(ri)) - 0.5) * 0.12;
            const auto tone = shade > 0 ? Mix(land, "#FFFFFF", shade) : Mix(land, "#000000", -shade);
            s.Path(PolyPath(k.regions[ri].polygon, ppu), Fill(tone));
        }
        // Borders wait until all of the continent's regions are filled, as a neighbour's fill
        // would hide half of a border drawn earlier.
        for (const auto& r : k.regions) {
            s.Path(PolyPath(r.polygon, ppu), Stroke(Mix(land, p.N("outline"), 0.55), 0.05 * ppu));
        }
        s.Path(PolyPath(k.polygon, ppu), Stroke(p.N("outline"), 0.08 * ppu));
    }
    if (details) {
        for (std::size_t ci = 0; ci < m.continents.size(); ++ci) {
            const auto& land = p.land[ci % p.land.size()];
            for (std::size_t ri = 0; ri < m.continents[ci].regions.size(); ++ri) {
                const auto& r = m.continents[ci].regions[ri];
                int i = 0;
                for (const auto& spot : FreeSpots(r, 3)) {
                    // The drawings grow upwards from their foot, so the foot is set 0.3 units
                    // below the spot to centre them on it.
                    const double x = (spot.x + kBoardW / 2) * ppu,
                                 y = (kBoardH / 2 - spot.y) * ppu + 0.3 * ppu;
                    // Ties the size to the world scale: a pine 70 high comes to 0.56 units at any
                    // ppu.
                    const double k = ppu / 100 * 0.8;
                    // Gives 0, 1 or 2, so about one spot in three gets a hill and the others a
                    // pair of pines. The call also advances i, which the next test depends on.
                    const int kind = static_cast<int>(Hash(static_cast<int>(ci * 31 + ri), i++) * 3);
                    // As i has already moved on, 1 means the first spot, the roomiest in the
                    // region. Each region of a crystal map with a free spot thus gets one crystal.
                    if (m.isCrystalMap && i == 1) {
                        Crystal(s, p, x, y, k);
                    } else if (kind == 0) {
                        Hill(s, p, x, y, k, land);
                    } else {
                        Pine(s, p, x, y, k);
                        Pine(s, p, x + 0.28 * ppu, y + 0.1 * ppu, k * 0.8);
                    }
                }
            }
        }
    }
}

}  // namespace

namespace {

// Throws if the map can't be loaded; MakeBoards catches that inside the thread.
void MakeBoard(const Context& c, int n) {
    const auto& ol = c.pal.N("outline");
    {
        char nn[24];
        std::snprintf(nn, sizeof nn, "%02d", n);
        std::string error;
        const auto m = MapTemplate::Load(c.mapsDir + "/map" + nn + ".json", &error);
        if (!m) throw std::runtime_error(error);
        const std::string atlas = std::string("Board") + nn;
        const double ppu = c.pal.worldPixelsPerUnit;
        Svg board(kBoardW * ppu, kBoardH * ppu);
        board.Ppu(ppu);
        DrawBoard(board, c, *m, ppu, true);
        c.out.Write(atlas, "board", board);
        for (std::size_t ci = 0; ci < m->continents.size(); ++ci) {
            const auto& k = m->continents[ci];
            // Alpha is 0.5 at the outline and falls to 0 one unit inwards, so 0.4 units in it is
            // 0.3. The pivot at the board's centre lets the glow be placed at the same point as
            // the board.
            SoftShape(c, atlas, "glow_c" + std::to_string(ci), k.polygon, MapPoint{0, 0},
                      [](double d) { return d < 1 ? (1 - d) * 0.5 : 0.0; });
            for (std::size_t ri = 0; ri < k.regions.size(); ++ri) {
                const auto& r = k.regions[ri];
                // Glow and selection share this suffix, built from zero-based indices, so
                // reordering regions in a map file renames their sprites.
                const std::string id = "_c" + std::to_string(ci) + "_r" + std::to_string(ri);
                SoftShape(c, atlas, "glow" + id, r.polygon, r.position,
                          [](double d) { return d < 1 ? (1 - d) * 0.5 : 0.0; });
                // Selection: a light wash with a bright rim that fades inwards over a third of a unit.
                SoftShape(c, atlas, "selection" + id, r.polygon, r.position,
                          [](double d) { return d < 0.33 ? 0.3 + 0.6 * (1 - d / 0.33) : 0.3; });
            }
        }
        // Pictures of the map for the menus: the list (MapsLowAtlas), the room list icon (UIAtlas).
        for (const char* a : {"MapsLowAtlas", "MapsAtlas"}) {
            Svg pic(544, 416, kBoardW * 16, kBoardH * 16);
            DrawBoard(pic, c, *m, 16, false);
            pic.Rect(2, 2, kBoardW * 16 - 4, kBoardH * 16 - 4, 18, Stroke(ol, 6));
            c.out.Write(a, std::string("map") + nn, pic);
        }
        Svg icon(136, 104, kBoardW * 4, kBoardH * 4);
        DrawBoard(icon, c, *m, 4, false);
        // The thin dark line runs along the middle of the gold one and leaves 0.9 of gold on
        // either side.
        icon.Rect(1, 1, kBoardW * 4 - 2, kBoardH * 4 - 2, 8, Stroke(c.pal.N("gold"), 3));
        icon.Rect(1, 1, kBoardW * 4 - 2, kBoardH * 4 - 2, 8, Stroke(ol, 1.2));
        c.out.Write("UIAtlas", std::string("ic_map_") + nn, icon);
    }
}

}  // namespace

// One thread per map: the soft shapes are computed pixel by pixel.
void MakeBoards(const Context& c) {
    std::vector<std::thread> pool;
    // One slot per thread, sized before any starts: each thread writes only its own, so no lock is
    // needed, and the slots are read after the joins.
    std::vector<std::string> errors(7);
    for (int n = 1; n <= 7; ++n) {
        // n is captured by value because the loop goes on changing it; c and errors may be
        // references because the threads are joined before this function returns.
        pool.emplace_back([&c, &errors, n] {
            try {
                MakeBoard(c, n);
            } catch (const std::exception& e) {
                // An exception that left the thread's function would end the whole program, so its
                // text is kept for the calling thread.
                errors[static_cast<std::size_t>(n - 1)] = e.what();
            }
        });
    }
    // Join all before throwing, since destroying a thread that is still joinable terminates the
    // program. If several maps fail, the lowest number is the one reported.
    for (auto& t : pool) t.join();
    for (const auto& e : errors) {
        if (!e.empty()) throw std::runtime_error(e);
    }
}

}  // namespace artgen
