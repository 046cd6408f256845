/*
 * Turns a MapDesign into a finished board map on a grid of pointy-topped hexagonal cells: discs
 * become continents, continents are split into regions, and regions receive outlines, links, rule
 * data and marker positions. Generate runs the steps in a fixed order, and each step reads what
 * earlier ones left in the shared cell arrays, regions_ and smoothed_. Cells are plain indices and
 * vertices are integer keys, so neighbouring polygons agree exactly on their common points.
 * Randomness comes from hashing coordinates with the design's seed, so one design gives the same
 * map again. ToJson and Summary only read the result and belong after a successful Generate.
 */
#include "tools/mapgen/MapGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <queue>
#include <set>
#include <sstream>

namespace {

// Cell circumradius in world units; about 19 cells make a region with room for five players' pieces.
constexpr double kCell = 0.55;
// Cell centres sit at (X * kHx, 3 * r * kHy) and vertices on multiples of kHx and kHy. One integer
// lattice therefore describes both, and positions can be compared without floating-point error.
const double kHx = kCell * std::sqrt(3.0) / 2.0;  // half the distance between cell centres in a row
constexpr double kHy = kCell / 2.0;
// Centres reach about 33 * 0.476 = 15.7 units to each side in x and 15 * 0.825 = 12.4 in y, so
// land of a design beyond that is cut off.
constexpr int kMaxX = 33;  // cells with |X| <= kMaxX and |r| <= kMaxR; the outer ring stays water
constexpr int kMaxR = 15;
constexpr double kJitter = 0.08;  // moves every shared vertex alike, so borders still match
constexpr double kCoastNoise = 0.16;
constexpr double kRouteOffshore = 0.3;
constexpr int kSmoothingPasses = 3;

// Where the views put coin chests after the first one, and how far apart pieces must stand.
constexpr double kChestStepX = 0.91;
constexpr double kChestStepY = -0.07;
// Width and height scale the distance between two pieces, which makes the zone kept free around a
// piece an ellipse, wider than it is high.
constexpr double kPieceWidth = 1.35;
constexpr double kPieceHeight = 0.8;
constexpr double kTokenSpacing = 0.75;

// Steps to the six neighbours in doubled coordinates: a step along a row changes X by 2, a step to
// the next row changes X by 1. Direction k points at 60 k degrees, and the outline code relies on
// this order.
const int kDirX[6] = {2, 1, -1, -2, -1, 1};
const int kDirR[6] = {0, 1, 1, 0, -1, -1};
// Corner offsets in units of kHx and kHy, counterclockwise. They must stay in step with the
// direction table, because Outline, SmoothBorders and LinkWater pair corner k with direction k +
// 1.
const int kCornerX[6] = {1, 0, -1, -1, 0, 1};
const int kCornerY[6] = {1, 2, 1, -1, -2, -1};

// Mixes two integers and a seed into a repeatable value in [0, 1). The arithmetic is unsigned, so
// overflow wraps and negative coordinates convert in a defined way. The largest h is 2^32 - 1, so
// the result stays below 1.
double Hash01(int a, int b, unsigned seed) {
    uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<uint32_t>(a) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(b) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h / 4294967296.0;
}

// Smooth noise in the range -1 to 1: hashed values at the four surrounding lattice points are
// blended with the weight 3f^2 - 2f^3, which is flat at both ends, so no creases show at lattice
// lines. Scale is the lattice spacing in world units.
double ValueNoise(double x, double y, double scale, unsigned seed) {
    x /= scale;
    y /= scale;
    // Floor instead of a plain cast, because a cast rounds towards zero and would fold the lattice
    // squares on both sides of 0 into one.
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    const double fx = x - ix;
    const double fy = y - iy;
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    auto v = [&](int dx, int dy) { return Hash01(ix + dx, iy + dy, seed) * 2 - 1; };
    const double top = v(0, 1) + (v(1, 1) - v(0, 1)) * sx;
    const double bottom = v(0, 0) + (v(1, 0) - v(0, 0)) * sx;
    return bottom + (top - bottom) * sy;
}

double Round3(double v) {
    const double r = std::round(v * 1000.0) / 1000.0;
    // Turns negative zero into plain zero: -0.0004 rounds to -0.0, which would otherwise be
    // printed with its sign.
    return r == 0 ? 0.0 : r;
}

}  // namespace

// Both cell arrays start at -1, meaning water in the first and no region in the second. They cover
// the full rectangle of 67 * 31 slots, although the parity rule of ValidCell leaves about half of
// them unused.
MapGenerator::MapGenerator(MapDesign spec) : spec_(std::move(spec)) {
    width_ = 2 * kMaxX + 1;
    height_ = 2 * kMaxR + 1;
    continentOfCell_.assign(width_ * height_, -1);
    regionOfCell_.assign(width_ * height_, -1);
}

// Inverse of the row and column split used throughout: with a width of 67, cell (0, 0) gets index
// 15 * 67 + 33 = 1038. It does no range check, so test with ValidCell first.
int MapGenerator::CellIndex(int X, int r) const {
    return (r + kMaxR) * width_ + (X + kMaxX);
}

// X and r must have the same parity, since every second row is shifted by half a cell. Comparing
// the remainder with 0 also works for negative sums, where an odd one gives -1.
bool MapGenerator::ValidCell(int X, int r) const {
    return std::abs(X) <= kMaxX && std::abs(r) <= kMaxR && (X + r) % 2 == 0;
}

MapGenerator::Point MapGenerator::CellCentre(int cell) const {
    const int r = cell / width_ - kMaxR;
    const int X = cell % width_ - kMaxX;
    return {X * kHx, 3 * r * kHy};
}

// Entry k is the neighbour in direction k, or -1 beyond the grid. The entries keep their places,
// so callers can tell which edge faces which neighbour.
std::array<int, 6> MapGenerator::Neighbours(int cell) const {
    const int r = cell / width_ - kMaxR;
    const int X = cell % width_ - kMaxX;
    std::array<int, 6> out{};
    for (int k = 0; k < 6; ++k) {
        const int nx = X + kDirX[k];
        const int nr = r + kDirR[k];
        out[k] = ValidCell(nx, nr) ? CellIndex(nx, nr) : -1;
    }
    return out;
}

// Corner k lies at 30 + 60 k degrees; the edge from corner k to corner k + 1 faces direction k + 1.
std::pair<int, int> MapGenerator::VertexKey(int cell, int corner) const {
    const int r = cell / width_ - kMaxR;
    const int X = cell % width_ - kMaxX;
    return {X + kCornerX[corner], 3 * r + kCornerY[corner]};
}

// Falls back to the jittered position while smoothed_ has no entry, so an outline taken before
// SmoothBorders differs from one taken after it.
MapGenerator::Point MapGenerator::VertexPosition(std::pair<int, int> key) const {
    const auto smoothed = smoothed_.find(key);
    if (smoothed != smoothed_.end()) return smoothed->second;
    return JitteredPosition(key);
}

// The shift depends on the key and the seed alone, never on the cell that asks. Different seed
// offsets keep the x and y shifts independent, each at most 0.08.
MapGenerator::Point MapGenerator::JitteredPosition(std::pair<int, int> key) const {
    const double jx = (Hash01(key.first, key.second, spec_.seed + 101) * 2 - 1) * kJitter;
    const double jy = (Hash01(key.first, key.second, spec_.seed + 202) * 2 - 1) * kJitter;
    return {Round3(key.first * kHx + jx), Round3(key.second * kHy + jy)};
}

// Compares squared distances, which order the same way as distances. On a tie the earlier cell in
// the list wins; an empty list gives -1, which callers must not use as an index.
int MapGenerator::NearestCell(Point p, const std::vector<int>& among) const {
    int best = -1;
    double bestD = std::numeric_limits<double>::max();
    for (int c : among) {
        const Point q = CellCentre(c);
        const double d = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
        if (d < bestD) {
            bestD = d;
            best = c;
        }
    }
    return best;
}

// Call it once per object: SplitRegions appends to regions_, and cells keep the owner they were
// given. On failure it returns false with the reason in error, and the map is left half built.
bool MapGenerator::Generate(std::string* error) {
    if (!BuildContinents(error) || !SplitRegions(error)) return false;
    // Sorting comes before everything that stores region indices, because it renumbers the
    // regions. Smoothing needs the cell-to-region table that OrderRegions fills.
    OrderRegions();
    SmoothBorders();
    for (size_t ci = 0; ci < continents_.size(); ++ci) {
        // The outlines are traced again here because the vertices have moved since SplitRegions
        // checked them. Continent and region polygons now draw on the same smoothed points.
        std::vector<int> cells;
        for (int ri : continents_[ci].regions) {
            cells.insert(cells.end(), regions_[ri].cells.begin(), regions_[ri].cells.end());
        }
        if (!Outline(cells, &continents_[ci].polygon, error)) {
            *error = "continent " + std::to_string(ci + 1) + ": " + *error;
            return false;
        }
    }
    for (auto& region : regions_) {
        if (!Outline(region.cells, &region.polygon, error)) return false;
    }
    // Land links go first, as LinkWater skips pairs that are already linked. Markers need the
    // start flag, coins and goods from PlaceRuleData, and reachability needs both kinds of link.
    LinkLand();
    return PlaceRuleData(error) && LinkWater(error) && PlaceMarkers(error) && CheckReachable(error);
}

// Assigns cells to continents in three passes: claim by disc, drop stray pieces, fill lakes.
// Afterwards each continent is one connected piece, and the sea left over is connected to the
// grid's edge.
bool MapGenerator::BuildContinents(std::string* error) {
    const int cells = width_ * height_;
    continents_.clear();
    for (const auto& c : spec_.continents) continents_.push_back({c.victoryPoints, {}, {}});
    for (int c = 0; c < cells; ++c) {
        const int r = c / width_ - kMaxR;
        const int X = c % width_ - kMaxX;
        if (!ValidCell(X, r)) continue;
        bool edge = false;
        for (int n : Neighbours(c)) edge |= n < 0;
        if (edge) continue;  // the outer ring stays water so that every outline closes on the grid
        const Point p = CellCentre(c);
        const double noise =
            0.65 * ValueNoise(p.x, p.y, 2.6, spec_.seed) + 0.35 * ValueNoise(p.x, p.y, 1.2, spec_.seed + 7);
        // A cell is land if its distance to some disc, divided by that disc's radius, is below
        // this limit. The noise weights add up to 1, so the limit stays within 0.84 to 1.16. With
        // noise 0.5 a disc of radius 4 reaches 1.08 * 4 = 4.32 units, with noise -0.5 only 3.68.
        double best = 1 + kCoastNoise * noise;
        for (size_t ci = 0; ci < spec_.continents.size(); ++ci) {
            for (const Disc& d : spec_.continents[ci].discs) {
                const double value = std::hypot(p.x - d.x, p.y - d.y) / d.r;
                // Lowering best with each hit gives the cell to the disc it lies deepest in,
                // relative to the radius, even across continents. On a tie the earlier disc keeps
                // it.
                if (value < best) {
                    best = value;
                    continentOfCell_[c] = static_cast<int>(ci);
                }
            }
        }
    }
    // Each continent keeps its largest piece; stray bits become sea.
    for (size_t ci = 0; ci < spec_.continents.size(); ++ci) {
        // Flood fill with an explicit stack numbers the connected pieces of this continent. A cell
        // is marked when pushed, not when popped, so it is counted once.
        std::vector<int> component(cells, -1);
        std::vector<size_t> sizes;
        for (int c = 0; c < cells; ++c) {
            if (continentOfCell_[c] != static_cast<int>(ci) || component[c] != -1) continue;
            const int id = static_cast<int>(sizes.size());
            std::vector<int> stack{c};
            component[c] = id;
            size_t size = 0;
            while (!stack.empty()) {
                const int cur = stack.back();
                stack.pop_back();
                ++size;
                for (int n : Neighbours(cur)) {
                    if (n >= 0 && continentOfCell_[n] == static_cast<int>(ci) && component[n] == -1) {
                        component[n] = id;
                        stack.push_back(n);
                    }
                }
            }
            sizes.push_back(size);
        }
        if (sizes.empty()) {
            *error = "continent " + std::to_string(ci + 1) + " has no land";
            return false;
        }
        // With equal sizes the first piece found is kept.
        const int keep = static_cast<int>(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
        for (int c = 0; c < cells; ++c) {
            if (continentOfCell_[c] == static_cast<int>(ci) && component[c] != keep) continentOfCell_[c] = -1;
        }
    }
    // Lakes become land of the continent that borders them most.
    std::vector<char> seen(cells, 0);
    // Flood fills the water. This runs after stray pieces have been removed, so the water they
    // left behind is judged as well.
    for (int c = 0; c < cells; ++c) {
        const int r = c / width_ - kMaxR;
        const int X = c % width_ - kMaxX;
        if (!ValidCell(X, r) || continentOfCell_[c] != -1 || seen[c]) continue;
        std::vector<int> pocket;
        std::vector<int> stack{c};
        seen[c] = 1;
        bool open = false;
        std::map<int, int> shore;
        while (!stack.empty()) {
            const int cur = stack.back();
            stack.pop_back();
            pocket.push_back(cur);
            for (int n : Neighbours(cur)) {
                if (n < 0) {
                    // The fill goes on after reaching the grid's edge, so that the whole sea is
                    // marked as seen and none of its cells starts a new pocket.
                    open = true;
                } else if (continentOfCell_[n] != -1) {
                    // Counts shared cell edges rather than cells: a land cell touching two cells
                    // of the pocket adds 2.
                    ++shore[continentOfCell_[n]];
                } else if (!seen[n]) {
                    seen[n] = 1;
                    stack.push_back(n);
                }
            }
        }
        if (open || shore.empty()) continue;
        // On equal counts the continent with the lower index wins, as the map is ordered by index.
        // The pocket is connected and touches its owner, so the owner stays in one piece.
        const int owner = std::max_element(shore.begin(), shore.end(), [](const auto& a, const auto& b) {
                              return a.second < b.second;
                          })->first;
        for (int p : pocket) continentOfCell_[p] = owner;
    }
    return true;
}

// Balanced growth: the group with the fewest cells for its weight takes its frontier cell nearest to
// its seed. Every group stays connected, sizes follow the weights, and shapes stay compact.
std::vector<int> MapGenerator::Grow(const std::vector<int>& cells, const std::vector<int>& seeds,
                                    const std::vector<double>& weights) const {
    // Returns a group number for each grid cell, -1 for cells outside the given list or cut off
    // from the seeds. Seeds must be valid cell indices and weights above zero.
    const int total = width_ * height_;
    std::vector<int> group(total, -1);
    std::vector<char> allowed(total, 0);
    for (int c : cells) allowed[c] = 1;
    using Entry = std::pair<double, int>;
    // One queue per group, nearest cell on top. A cell can wait in several queues, or more than
    // once in one; entries taken in the meantime are not searched for but dropped when they reach
    // the top.
    std::vector<std::priority_queue<Entry, std::vector<Entry>, std::greater<>>> frontier(seeds.size());
    std::vector<int> counts(seeds.size(), 0);
    auto take = [&](size_t g, int c) {
        group[c] = static_cast<int>(g);
        ++counts[g];
        const Point s = CellCentre(seeds[g]);
        for (int n : Neighbours(c)) {
            if (n >= 0 && allowed[n] && group[n] == -1) {
                const Point p = CellCentre(n);
                frontier[g].push({(p.x - s.x) * (p.x - s.x) + (p.y - s.y) * (p.y - s.y), n});
            }
        }
    };
    for (size_t g = 0; g < seeds.size(); ++g) {
        // A seed that is outside the list or already taken leaves its group empty. Its queue then
        // stays empty too, and the loop below passes it over.
        if (allowed[seeds[g]] && group[seeds[g]] == -1) take(g, seeds[g]);
    }
    while (true) {
        int best = -1;
        double bestRatio = 0;
        for (size_t g = 0; g < seeds.size(); ++g) {
            while (!frontier[g].empty() && group[frontier[g].top().second] != -1) frontier[g].pop();
            if (frontier[g].empty()) continue;
            // The lowest ratio grows next: 6 cells at weight 2 give 3, 4 cells at weight 1 give 4,
            // so the first group moves. A group that is walled in drops out and the others share
            // the rest, so sizes can end up uneven.
            const double ratio = counts[g] / weights[g];
            if (best < 0 || ratio < bestRatio) {
                best = static_cast<int>(g);
                bestRatio = ratio;
            }
        }
        if (best < 0) break;
        const int c = frontier[best].top().second;
        frontier[best].pop();
        take(best, c);
    }
    return group;
}

// Splits each continent into its wanted number of regions and checks that continents and regions
// are single pieces without holes, so a bad design fails before any later work.
bool MapGenerator::SplitRegions(std::string* error) {
    std::vector<int> wanted;
    for (const auto& c : spec_.continents) wanted.push_back(c.regions);
    const int total = width_ * height_;
    for (size_t ci = 0; ci < continents_.size(); ++ci) {
        std::vector<int> cells;
        for (int c = 0; c < total; ++c) {
            if (continentOfCell_[c] == static_cast<int>(ci)) cells.push_back(c);
        }
        const int n = wanted[ci];
        // Requires ten cells per region on average; a continent of 5 regions needs at least 50
        // cells.
        if (static_cast<int>(cells.size()) < n * 10) {
            *error = "continent " + std::to_string(ci + 1) + " has " + std::to_string(cells.size()) +
                     " cells, too few for " + std::to_string(n) + " regions";
            return false;
        }
        std::vector<Point> outline;
        // Only the success of this outline matters, its points are dropped. It catches a continent
        // that encloses another one, which the lake filling cannot repair.
        if (!Outline(cells, &outline, error)) {
            *error = "continent " + std::to_string(ci + 1) + ": " + *error;
            return false;
        }
        // Spread the seeds, then relax them to the centres of their regions a few times.
        Point centroid;
        for (int c : cells) {
            centroid.x += CellCentre(c).x / cells.size();
            centroid.y += CellCentre(c).y / cells.size();
        }
        // The first seed is the cell nearest to the centroid, since the centroid itself may lie in
        // a bay. Each further seed is the cell farthest from its closest seed, so seeds are
        // distinct as long as there are more cells than seeds.
        std::vector<int> seeds{NearestCell(centroid, cells)};
        while (static_cast<int>(seeds.size()) < n) {
            int far = -1;
            double farD = -1;
            for (int c : cells) {
                double d = std::numeric_limits<double>::max();
                for (int s : seeds) {
                    const Point a = CellCentre(c);
                    const Point b = CellCentre(s);
                    d = std::min(d, std::hypot(a.x - b.x, a.y - b.y));
                }
                if (d > farD) {
                    farD = d;
                    far = c;
                }
            }
            seeds.push_back(far);
        }
        const std::vector<double> weights(n, 1.0);
        std::vector<int> group;
        // Each round regrows the groups and moves each seed to the middle of its group. Distinct
        // seeds mean that a group holds at least its own seed, so mine is not empty and
        // NearestCell finds a cell.
        for (int iteration = 0; iteration < 10; ++iteration) {
            group = Grow(cells, seeds, weights);
            for (int g = 0; g < n; ++g) {
                std::vector<int> mine;
                Point mid;
                for (int c : cells) {
                    if (group[c] == g) mine.push_back(c);
                }
                for (int c : mine) {
                    mid.x += CellCentre(c).x / mine.size();
                    mid.y += CellCentre(c).y / mine.size();
                }
                // Snapping to a cell of the group keeps the seed inside it even when the mean of a
                // curved group falls outside. Groups do not overlap, so the new seeds stay
                // distinct.
                seeds[g] = NearestCell(mid, mine);
            }
        }
        // The last round moved the seeds after grouping, so the groups are grown once more to
        // match them.
        group = Grow(cells, seeds, weights);
        for (int g = 0; g < n; ++g) {
            Region region;
            region.continent = static_cast<int>(ci);
            for (int c : cells) {
                if (group[c] == g) region.cells.push_back(c);
            }
            // Growth keeps a region connected but does not stop it from closing around another
            // one; this rejects such a hole.
            if (!Outline(region.cells, &region.polygon, error)) {
                *error = "a region of continent " + std::to_string(ci + 1) + ": " + *error;
                return false;
            }
            regions_.push_back(std::move(region));
        }
    }
    return true;
}

// Collects the cell edges that face outside the set and chains them into one loop. It reads the
// shared vertex positions but changes nothing else, and the polygon is written only on success.
bool MapGenerator::Outline(const std::vector<int>& cells, std::vector<Point>* polygon,
                           std::string* error) const {
    std::set<int> inSet(cells.begin(), cells.end());
    std::map<std::pair<int, int>, std::pair<int, int>> next;
    for (int c : cells) {
        const auto nb = Neighbours(c);
        for (int k = 0; k < 6; ++k) {
            const int across = nb[(k + 1) % 6];
            if (across >= 0 && inSet.count(across)) continue;
            // Edges run counterclockwise around their cell, so the inside lies to the left and the
            // end of one border edge is the start of the next. Inner edges are skipped, so what
            // remains closes into loops.
            next[VertexKey(c, k)] = VertexKey(c, (k + 1) % 6);
        }
    }
    if (next.empty()) {
        *error = "no outline";
        return false;
    }
    // On a hexagonal grid no vertex is passed twice, so one loop means a simple outline without holes.
    std::vector<std::pair<int, int>> loop;
    // Starting from the smallest key makes the result independent of the order of the cells.
    auto at = next.begin()->first;
    do {
        loop.push_back(at);
        at = next.at(at);
    } while (at != loop.front() && loop.size() <= next.size());
    // Being shorter than the map means that other loops exist. Six cells around an empty one give
    // 18 outer and 6 inner edges: the walk returns after 18 of 24, so the set is refused.
    if (loop.size() != next.size()) {
        *error = "the outline has a hole or several pieces";
        return false;
    }
    polygon->clear();
    // The walk stops on returning to its start, so the first point is not repeated at the end.
    for (const auto& key : loop) polygon->push_back(VertexPosition(key));
    return true;
}

// Sets each region's position, sorts the regions and then rebuilds each table that refers to them
// by index. Sorting regions_ again later would break links, routes and the cell table.
void MapGenerator::OrderRegions() {
    for (auto& region : regions_) {
        Point mid;
        for (int c : region.cells) {
            mid.x += CellCentre(c).x / region.cells.size();
            mid.y += CellCentre(c).y / region.cells.size();
        }
        // The position is a cell centre rather than the mean, so it lies on the region's own land
        // even if the region is curved.
        const Point p = CellCentre(NearestCell(mid, region.cells));
        region.position = {Round3(p.x), Round3(p.y)};
    }
    // Reading order inside each continent: top band first, left to right.
    std::stable_sort(regions_.begin(), regions_.end(), [](const Region& a, const Region& b) {
        if (a.continent != b.continent) return a.continent < b.continent;
        // Bands are 3 units high and counted downwards from the top: y = 4 gives floor(-1.33) = -2
        // and y = 1 gives floor(-0.33) = -1, so the higher region comes first.
        const int bandA = static_cast<int>(std::floor(-a.position.y / 3.0));
        const int bandB = static_cast<int>(std::floor(-b.position.y / 3.0));
        if (bandA != bandB) return bandA < bandB;
        return a.position.x < b.position.x;
    });
    for (auto& continent : continents_) continent.regions.clear();
    for (size_t i = 0; i < regions_.size(); ++i) {
        auto& continent = continents_[regions_[i].continent];
        regions_[i].indexInContinent = static_cast<int>(continent.regions.size());
        continent.regions.push_back(static_cast<int>(i));
        for (int c : regions_[i].cells) regionOfCell_[c] = static_cast<int>(i);
    }
}

// Rounds off the zigzag of cell edges: every vertex on exactly one border line (coast or region border)
// moves towards its two neighbours on that line, while vertices where three lines meet stay put. A
// vertex keeps one position for every polygon that uses it, so shared borders still match.
void MapGenerator::SmoothBorders() {
    // Maps each border vertex to the vertices it is joined to. An inner border is met from both of
    // its cells, and the set keeps those two visits from counting twice.
    std::map<std::pair<int, int>, std::set<std::pair<int, int>>> lines;
    for (int c = 0; c < width_ * height_; ++c) {
        if (regionOfCell_[c] < 0) continue;
        const auto nb = Neighbours(c);
        for (int k = 0; k < 6; ++k) {
            const int across = nb[(k + 1) % 6];
            if (across >= 0 && regionOfCell_[across] == regionOfCell_[c]) continue;
            const auto a = VertexKey(c, k);
            const auto b = VertexKey(c, (k + 1) % 6);
            lines[a].insert(b);
            lines[b].insert(a);
        }
    }
    std::map<std::pair<int, int>, Point> position;
    for (const auto& [key, next] : lines) position[key] = JitteredPosition(key);
    for (int pass = 0; pass < kSmoothingPasses; ++pass) {
        // New positions go into a copy, so a pass reads only the previous one's values and the
        // result does not depend on the order of the vertices.
        auto moved = position;
        for (const auto& [key, next] : lines) {
            if (next.size() != 2) continue;
            const Point a = position[*next.begin()];
            const Point b = position[*next.rbegin()];
            const Point p = position[key];
            // Half its own place plus a quarter of each neighbour's: a vertex at height 0.2
            // between two at height 0 moves to 0.1, so each pass softens the zigzag further.
            moved[key] = {0.5 * p.x + 0.25 * (a.x + b.x), 0.5 * p.y + 0.25 * (a.y + b.y)};
        }
        position = std::move(moved);
    }
    smoothed_.clear();
    // Rounding waits until the last pass, so errors do not add up between passes.
    for (const auto& [key, p] : position) smoothed_[key] = {Round3(p.x), Round3(p.y)};
}

// Two regions are linked if they share at least one cell edge, also across continents. The scan
// sees each border from both sides, so the pair enters in both orders and links are symmetric; the
// set removes repeats.
void MapGenerator::LinkLand() {
    std::set<std::pair<int, int>> pairs;
    for (int c = 0; c < width_ * height_; ++c) {
        if (regionOfCell_[c] < 0) continue;
        for (int n : Neighbours(c)) {
            if (n >= 0 && regionOfCell_[n] >= 0 && regionOfCell_[n] != regionOfCell_[c]) {
                pairs.insert({regionOfCell_[c], regionOfCell_[n]});
            }
        }
    }
    for (const auto& [a, b] : pairs) regions_[a].links.push_back({b, false});
}

// Marks the start region, then the coin regions, then the good-token regions. The order matters,
// since each step avoids what earlier ones have marked.
bool MapGenerator::PlaceRuleData(std::string* error) {
    std::vector<int> land;
    for (int c = 0; c < width_ * height_; ++c) {
        if (regionOfCell_[c] >= 0) land.push_back(c);
    }
    // A design point in the sea picks the nearest land cell, so a point need not lie exactly on
    // its region.
    auto regionAt = [&](DesignPoint p) { return regionOfCell_[NearestCell({p.x, p.y}, land)]; };
    const int start = regionAt(spec_.start);
    regions_[start].isStart = true;
    for (const auto& coin : spec_.coins) {
        const int r = regionAt(coin.at);
        if (r == start || regions_[r].coins > 0) {
            *error = "coins placed on the start region or twice on one region";
            return false;
        }
        regions_[r].coins = coin.coins;
    }
    // Good-token slots spread over the map, away from the start and from coin regions.
    std::vector<Point> taken{regions_[start].position};
    // Each slot goes to the free region farthest from its closest taken position. Only the start
    // and earlier slots push others away; coin regions are skipped but do not repel.
    for (int k = 0; k < spec_.goodTokenSlots; ++k) {
        int best = -1;
        double bestD = -1;
        for (size_t i = 0; i < regions_.size(); ++i) {
            const auto& r = regions_[i];
            if (r.isStart || r.coins > 0 || r.hasGood) continue;
            double d = std::numeric_limits<double>::max();
            for (const Point& t : taken) d = std::min(d, std::hypot(r.position.x - t.x, r.position.y - t.y));
            // On equal distance the region with the lower index wins, which keeps the choice
            // repeatable.
            if (d > bestD) {
                bestD = d;
                best = static_cast<int>(i);
            }
        }
        if (best < 0) {
            *error = "not enough regions for the good-token slots";
            return false;
        }
        regions_[best].hasGood = true;
        taken.push_back(regions_[best].position);
    }
    return true;
}

// Adds the sea links of the design. Links that make no sense and routes that cross land become
// warnings, so a design with such flaws still yields a map.
bool MapGenerator::LinkWater(std::string* error) {
    std::vector<int> land;
    for (int c = 0; c < width_ * height_; ++c) {
        if (regionOfCell_[c] >= 0) land.push_back(c);
    }
    // Which regions touch each vertex: a route leaves from a stretch of coast that is the region's alone.
    std::map<std::pair<int, int>, std::set<int>> touching;
    for (int c : land) {
        for (int k = 0; k < 6; ++k) touching[VertexKey(c, k)].insert(regionOfCell_[c]);
    }
    // Returns coast vertices that touch this region alone, so a route does not start at the point
    // where two regions meet. If there are none, all of its coast vertices are used.
    auto coast = [&](const Region& region) {
        const int self = regionOfCell_[region.cells.front()];
        std::set<std::pair<int, int>> keys;
        for (int c : region.cells) {
            const auto nb = Neighbours(c);
            for (int k = 0; k < 6; ++k) {
                const int across = nb[(k + 1) % 6];
                if (across >= 0 && regionOfCell_[across] >= 0) continue;
                keys.insert(VertexKey(c, k));
                keys.insert(VertexKey(c, (k + 1) % 6));
            }
        }
        std::vector<Point> own;
        std::vector<Point> all;
        for (const auto& key : keys) {
            all.push_back(VertexPosition(key));
            if (touching[key] == std::set<int>{self}) own.push_back(VertexPosition(key));
        }
        return own.empty() ? all : own;
    };
    for (const auto& link : spec_.waterLinks) {
        const int a = regionOfCell_[NearestCell({link.from.x, link.from.y}, land)];
        const int b = regionOfCell_[NearestCell({link.to.x, link.to.y}, land)];
        const auto linked = [&](int from, int to) {
            for (const auto& l : regions_[from].links) {
                if (l.first == to) return true;
            }
            return false;
        };
        // The test covers links of both kinds, so a water link given twice is also left out.
        // Checking one direction is enough because links are stored on both sides.
        if (a == b || linked(a, b)) {
            std::ostringstream s;
            s << "map " << spec_.number << ": water link from (" << link.from.x << ", " << link.from.y
              << ") to (" << link.to.x << ", " << link.to.y
              << ") joins one region or land neighbours; left out";
            warnings_.push_back(s.str());
            continue;
        }
        const auto coastA = coast(regions_[a]);
        const auto coastB = coast(regions_[b]);
        Point pa, pb;
        // Tries each pair of coast vertices for the shortest crossing. Regions sharing a vertex
        // are land neighbours on this grid and were left out above, so no common vertex can bring
        // the distance used as divisor below to zero.
        double best = std::numeric_limits<double>::max();
        for (const Point& p : coastA) {
            for (const Point& q : coastB) {
                const double d = std::hypot(p.x - q.x, p.y - q.y);
                if (d < best) {
                    best = d;
                    pa = p;
                    pb = q;
                }
            }
        }
        // Ends are pulled 0.3 off the coast, but by no more than a quarter of the gap. A gap of 2
        // uses 0.3; a gap of 0.8 uses 0.2 at each end and keeps a route of 0.4.
        const double offshore = std::min(kRouteOffshore, best * 0.25);
        const Point u{(pb.x - pa.x) / best, (pb.y - pa.y) / best};
        const Point start{Round3(pa.x + u.x * offshore), Round3(pa.y + u.y * offshore)};
        const Point end{Round3(pb.x - u.x * offshore), Round3(pb.y - u.y * offshore)};
        // Samples the route between 15 and 85 percent of its length.
        for (int i = 3; i < 18; ++i) {  // the ends lie off the coast, close to the regions beside them
            const Point p{start.x + (end.x - start.x) * i / 20.0, start.y + (end.y - start.y) * i / 20.0};
            const int c = NearestCell(p, land);
            const Point q = CellCentre(c);
            const int r = regionOfCell_[c];
            // The limit of about 0.30 is less than a cell's inner radius of 0.48, so a route that
            // merely grazes a coast raises no warning. After the first hit the check stops, and
            // the route is kept.
            if (std::hypot(p.x - q.x, p.y - q.y) < kCell * 0.55 && r != a && r != b) {
                std::ostringstream s;
                s << "map " << spec_.number << ": the sea route near (" << p.x << ", " << p.y
                  << ") crosses land";
                warnings_.push_back(s.str());
                break;
            }
        }
        regions_[a].links.push_back({b, true});
        regions_[b].links.push_back({a, true});
        // Both regions store the route, each from its own side, so start lies at the region that
        // holds it.
        regions_[a].routes.push_back({b, start, end});
        regions_[b].routes.push_back({a, end, start});
    }
    for (auto& region : regions_) {
        // Land links come before water links, each kind by region index, since false sorts before
        // true.
        std::sort(region.links.begin(), region.links.end(), [](const auto& x, const auto& y) {
            return std::make_pair(x.second, x.first) < std::make_pair(y.second, y.first);
        });
    }
    return true;
}

// Tries full spacing first and tightens it by a tenth per attempt: 1, 0.9, 0.81 and so on to 0.53,
// seven attempts in all. The next value, 0.48, is below the limit and makes generation fail.
bool MapGenerator::PlaceMarkers(std::string* error) {
    for (size_t i = 0; i < regions_.size(); ++i) {
        double spacing = 1.0;
        while (!PlaceMarkersInRegion(regions_[i], spacing)) {
            spacing *= 0.9;
            if (spacing < 0.5) {
                *error = "no room for the markers of region " + std::to_string(i);
                return false;
            }
        }
        if (spacing < 1.0) {
            std::ostringstream s;
            s << "map " << spec_.number << ": markers of continent " << regions_[i].continent + 1
              << " region " << regions_[i].indexInContinent + 1 << " stand closer (" << spacing << ")";
            warnings_.push_back(s.str());
        }
    }
    return true;
}

// Greedy placement: each marker takes the first cell in order of preference where it fits. It
// returns false as soon as one does not fit; markers set by then are cleared when the caller tries
// again.
bool MapGenerator::PlaceMarkersInRegion(Region& region, double spacing) {
    region.markers.clear();
    const int self = regionOfCell_[region.cells.front()];
    // Breadth-first search from the border cells inwards, giving each cell its number of steps
    // from the region's edge.
    std::map<int, int> depth;
    std::queue<int> queue;
    for (int c : region.cells) {
        bool border = false;
        for (int n : Neighbours(c)) border |= n < 0 || regionOfCell_[n] != self;
        if (border) {
            depth[c] = 0;
            queue.push(c);
        }
    }
    while (!queue.empty()) {
        const int c = queue.front();
        queue.pop();
        for (int n : Neighbours(c)) {
            if (n >= 0 && regionOfCell_[n] == self && !depth.count(n)) {
                depth[n] = depth[c] + 1;
                queue.push(n);
            }
        }
    }
    Point mid;
    for (int c : region.cells) {
        mid.x += CellCentre(c).x / region.cells.size();
        mid.y += CellCentre(c).y / region.cells.size();
    }
    std::vector<int> order = region.cells;
    auto score = [&](int c) {
        const Point p = CellCentre(c);
        // Lower is better: near the middle and away from the border. Depth counts up to 2, so a
        // cell 1.5 from the middle at depth 2 scores 1.5 - 2.4 = -0.9 and beats a border cell at
        // distance 0.5.
        return std::hypot(p.x - mid.x, p.y - mid.y) - 1.2 * std::min(depth[c], 2);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return score(a) < score(b); });

    // A player's place holds an army and a city side by side; tokens and chests are smaller.
    std::vector<std::pair<Point, bool>> occupied;
    // Two places at spacing 1 cannot take adjacent cells of a row: 0.95 / 1.35 = 0.71 is below 1.
    // Diagonal neighbours can, as (0.35, 1.03) has length 1.09. If either piece is a token or
    // chest, 0.75 of the spacing is enough.
    auto fits = [&](Point p, bool place) {
        for (const auto& [o, otherPlace] : occupied) {
            const double need = spacing * (place && otherPlace ? 1.0 : kTokenSpacing);
            if (std::hypot((p.x - o.x) / kPieceWidth, (p.y - o.y) / kPieceHeight) < need) return false;
        }
        return true;
    };
    // A cell centre of the region passes by itself, so this test matters for the further chests of
    // a row, which lie between centres and could reach over the border.
    auto inRegion = [&](Point p) {
        const int c = NearestCell(p, region.cells);
        const Point q = CellCentre(c);
        return std::hypot(p.x - q.x, p.y - q.y) < 0.36;
    };
    // Zero chests means a player's place, any other number a row of that many pieces. The row is
    // accepted or refused as a whole.
    auto place = [&](const std::string& name, int chests) {
        const bool isPlace = chests == 0;
        for (int c : order) {
            const Point p = CellCentre(c);
            std::vector<Point> row{p};
            // Three chests stand at offsets (0, 0), (0.91, -0.07) and (1.82, -0.14) from the cell
            // centre.
            for (int k = 1; k < chests; ++k) row.push_back({p.x + k * kChestStepX, p.y + k * kChestStepY});
            bool ok = true;
            for (const Point& q : row) ok = ok && fits(q, isPlace) && inRegion(q);
            if (!ok) continue;
            // The whole row is blocked for later markers, although only the first position is
            // stored. Adding it after the check also keeps chests of one row from being tested
            // against each other.
            for (const Point& q : row) occupied.push_back({q, isPlace});
            region.markers.push_back({name, {Round3(p.x), Round3(p.y)}});
            return true;
        }
        return false;
    };
    // The start region needs one place more than the others. Places are set first because they are
    // the largest and get the best cells; tokens fill what is left.
    const int slots = region.isStart ? 6 : 5;
    for (int i = 0; i < slots; ++i) {
        if (!place("PositionMarker " + std::to_string(i), 0)) return false;
    }
    if (region.coins > 0 && !place("CoinTokenPositionMarker", region.coins)) return false;
    if (region.hasGood && !place("GoodTokenPositionMarker", 1)) return false;
    return place("MountainTokenPositionMarker", 1) && place("RegionPositionMarker", 1);
}

// Depth-first search over land and water links from the start region. It reports the first region
// not reached, with numbers counted from 1.
bool MapGenerator::CheckReachable(std::string* error) const {
    std::vector<char> seen(regions_.size(), 0);
    std::vector<int> stack;
    for (size_t i = 0; i < regions_.size(); ++i) {
        if (regions_[i].isStart) {
            seen[i] = 1;
            stack.push_back(static_cast<int>(i));
        }
    }
    while (!stack.empty()) {
        const int r = stack.back();
        stack.pop_back();
        for (const auto& l : regions_[r].links) {
            if (!seen[l.first]) {
                seen[l.first] = 1;
                stack.push_back(l.first);
            }
        }
    }
    for (size_t i = 0; i < regions_.size(); ++i) {
        if (!seen[i]) {
            *error = "continent " + std::to_string(regions_[i].continent + 1) + " region " +
                     std::to_string(regions_[i].indexInContinent + 1) + " cannot be reached from the start";
            return false;
        }
    }
    return true;
}

// Writes continents and regions in their sorted order, and keys in the order they are inserted, so
// equal maps give equal text.
nlohmann::ordered_json MapGenerator::ToJson() const {
    using nlohmann::ordered_json;
    auto point = [](Point p) { return ordered_json::array({p.x, p.y}); };
    ordered_json map;
    map["number"] = spec_.number;
    char name[16];
    // Pads the number to two digits, so 7 becomes "Map 07"; snprintf cuts off what does not fit
    // the buffer.
    std::snprintf(name, sizeof name, "Map %02d", spec_.number);
    map["name"] = name;
    map["isSeaMap"] = spec_.isSeaMap;
    map["isCrystalMap"] = spec_.isCrystalMap;
    map["cityPower"] = spec_.cityPower;
    ordered_json continents = ordered_json::array();
    for (size_t ci = 0; ci < continents_.size(); ++ci) {
        const auto& continent = continents_[ci];
        ordered_json c;
        c["name"] = "Continent " + std::to_string(ci + 1);
        c["victoryPoints"] = continent.victoryPoints;
        ordered_json outline = ordered_json::array();
        for (const Point& p : continent.polygon) outline.push_back(point(p));
        c["polygon"] = outline;
        ordered_json regions = ordered_json::array();
        for (int ri : continent.regions) {
            const Region& region = regions_[ri];
            ordered_json r;
            r["name"] = "Region " + std::to_string(region.indexInContinent + 1);
            r["position"] = point(region.position);
            ordered_json polygon = ordered_json::array();
            for (const Point& p : region.polygon) polygon.push_back(point(p));
            r["polygon"] = polygon;
            r["isStartCity"] = region.isStart;
            r["coinsOnStart"] = region.coins;
            r["hasGoodToken"] = region.hasGood;
            ordered_json links = ordered_json::array();
            for (const auto& [target, overWater] : region.links) {
                // Internal region indices are translated into a continent and an index within it,
                // both counted from 0, whereas the names count from 1. Sea routes use the same
                // form.
                links.push_back({{"continent", regions_[target].continent},
                                 {"region", regions_[target].indexInContinent},
                                 {"overWater", overWater}});
            }
            r["connections"] = links;
            ordered_json markers = ordered_json::array();
            for (const Marker& m : region.markers)
                markers.push_back({{"name", m.name}, {"position", point(m.position)}});
            r["markers"] = markers;
            ordered_json routes = ordered_json::array();
            for (const Route& route : region.routes) {
                routes.push_back({{"continent", regions_[route.target].continent},
                                  {"region", regions_[route.target].indexInContinent},
                                  {"start", point(route.start)},
                                  {"end", point(route.end)}});
            }
            r["seaRoutes"] = routes;
            regions.push_back(r);
        }
        c["regions"] = regions;
        continents.push_back(c);
    }
    map["continents"] = continents;
    return map;
}

// Builds a one-line description for logs or a console. Region ids in it are (continent, region)
// pairs counted from 0, unlike the names in the JSON.
std::string MapGenerator::Summary() const {
    std::ostringstream s;
    int water = 0;
    int goods = 0;
    std::string start;
    std::string coins;
    std::map<int, int> sizes;
    int smallest = std::numeric_limits<int>::max();
    int largest = 0;
    for (const auto& r : regions_) {
        // Adds 1 for each water link and 0 for each land link. Both ends store the link, so the
        // total is halved for output.
        for (const auto& l : r.links) water += l.second;
        goods += r.hasGood;
        const std::string id =
            "(" + std::to_string(r.continent) + "," + std::to_string(r.indexInContinent) + ")";
        if (r.isStart) start = id;
        if (r.coins > 0) coins += id + "x" + std::to_string(r.coins) + " ";
        smallest = std::min(smallest, static_cast<int>(r.cells.size()));
        largest = std::max(largest, static_cast<int>(r.cells.size()));
    }
    s << "Map " << spec_.number << ": " << regions_.size() << " regions, " << continents_.size()
      << " continents [";
    for (size_t ci = 0; ci < continents_.size(); ++ci) {
        s << (ci ? " " : "") << continents_[ci].regions.size() << "r/" << continents_[ci].victoryPoints
          << "vp";
    }
    s << "], sea " << spec_.isSeaMap << ", crystal " << spec_.isCrystalMap << ", city power "
      << spec_.cityPower << ", start " << start << ", coins " << coins << "goods " << goods
      << ", water links " << water / 2 << ", cells per region " << smallest << ".." << largest;
    return s.str();
}
