// atlaspack: rasterises each atlas folder of sources (SVG through SDL2_image, or PNG with a .png.json of
// its pivot) and packs it into one image and its description, as engine::SpriteAtlas loads them.
#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "tools/atlaspack/SvgCheck.h"

namespace fs = std::filesystem;

namespace {

// Each sprite has both margins on all four sides, so two neighbours stand (1 + 1) * 2 = 4 pixels
// apart.
constexpr int kPad = 1;  // edge pixels copied outwards so that filtering never reads a neighbour
constexpr int kGap = 1;  // then a transparent pixel
constexpr int kMaxSide = 8192;

// Writes an RGBA32 sheet unfiltered: the packed art is flat colour that deflates as well without the
// row filters, and reads two to three times faster without undoing them (the launch waits for the menu's).
bool WritePng(SDL_Surface* sheet, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = false;
    // libpng reports an error by jumping back to setjmp, which then returns nonzero and skips the
    // block. written is set after the last call that can jump, so after an error it is still
    // false.
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(sheet->w), static_cast<png_uint_32>(sheet->h), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        // The sheet's rows go out as they are, so the surface has to be RGBA32, whose bytes stand
        // in the order PNG expects.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_write_info(png, info);
        // Rows are found by the pitch, which may be larger than four bytes times the width.
        for (int y = 0; y < sheet->h; ++y)
            png_write_row(png, static_cast<png_const_bytep>(sheet->pixels) +
                                   static_cast<std::ptrdiff_t>(y) * sheet->pitch);
        png_write_end(png, info);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose stands first so that the file is closed even after a failed write. Its result counts
    // because the last buffered bytes may fail to reach the disk only here.
    return std::fclose(file) == 0 && written;
}

// One source on its way to the sheet. PackAtlas sets file and name, Load fills in the picture and
// its settings or leaves a reason in error, and Pack sets x and y, the place of the picture itself
// without its margin. The item owns image until PackAtlas releases it.
struct Item {
    fs::path file;
    std::string name;
    SDL_Surface* image = nullptr;  // RGBA32
    // The pivot is a fraction of the picture, measured from the left and from the bottom. A ppu of
    // 0 means that the source names none, as a screen size of 0 does below.
    double pivotX = 0.5, pivotY = 0.5, ppu = 0;
    double screenW = 0, screenH = 0;
    std::vector<double> border;
    bool flat = false;
    int x = 0, y = 0;
    std::string error;
};

void Usage(std::ostream& o) {
    o << "usage: atlaspack --in DIR --out DIR [--jobs N]\n"
         "  Packs every folder DIR/<atlas>/ of .svg and .png sources into OUT/<atlas>.png and "
         "OUT/<atlas>.json.\n"
         "  A source that cannot be read or drawn stops the run with its file named (exit 1).\n";
}

// Reads up to the first thing that is not a number: "0.5 0.25" gives two values, "0.5,0.25" only
// one. Callers therefore look at the count.
std::vector<double> Numbers(const std::string& s) {
    std::vector<double> out;
    std::istringstream in(s);
    double v;
    while (in >> v) out.push_back(v);
    return out;
}

// A board sprite keeps only its drawn pixels; the pivot moves with the cut, so it lands where it did.
void Trim(Item& it) {
    const auto* px = static_cast<const unsigned char*>(it.image->pixels);
    const int W = it.image->w, H = it.image->h;
    // x0 and y0 are the first drawn column and row, x1 and y1 one past the last. They start
    // inverted so that the first drawn pixel sets all four; Load turns away pictures without one,
    // for which w and h would come out negative.
    int x0 = W, y0 = H, x1 = 0, y1 = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // The fourth byte of an RGBA32 pixel is its alpha.
            if (px[y * it.image->pitch + x * 4 + 3] == 0) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
        }
    }
    if (x0 == 0 && y0 == 0 && x1 == W && y1 == H) return;
    const int w = x1 - x0, h = y1 - y0;
    SDL_Surface* cut = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        std::memcpy(static_cast<unsigned char*>(cut->pixels) + y * cut->pitch,
                    px + (y0 + y) * it.image->pitch + x0 * 4, static_cast<std::size_t>(w) * 4);
    }
    // In a picture 100 wide with its pivot at 0.5 and columns 20 to 59 kept, the pivot becomes (50
    // - 20) / 40 = 0.75, the same spot of the art. It may fall outside 0 to 1 if the pivot lay in
    // the part cut off.
    it.pivotX = (it.pivotX * W - x0) / w;
    // Rows count from the top but the pivot from the bottom, so what is taken off is the H - y1
    // rows cut below.
    it.pivotY = (it.pivotY * H - (H - y1)) / h;
    // The screen size shrinks by the same share as the picture, so the scale it is drawn at stays
    // the same.
    if (it.screenW > 0) it.screenW *= double(w) / W, it.screenH *= double(h) / H;
    SDL_FreeSurface(it.image);
    it.image = cut;
}

// Runs on the drawing threads and touches nothing but its own item. A failure is told by error,
// not by the result, and image may be set even then.
void Load(Item& it) {
    std::ifstream in(it.file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    SDL_Surface* raw = nullptr;
    if (it.file.extension() == ".svg") {
        std::string why;
        // Comes before the drawing, which needs the root's width and height to know its size in
        // pixels.
        const auto root = atlaspack::CheckSvg(text, &why);
        if (!root) {
            it.error = why;
            return;
        }
        const auto& a = root->attributes;
        if (a.count("data-pivot")) {
            const auto v = Numbers(a.at("data-pivot"));
            // A pivot that does not consist of two numbers is passed over and the centre stays;
            // the screen size is treated likewise.
            if (v.size() == 2) it.pivotX = v[0], it.pivotY = v[1];
        }
        // atof gives 0 for text that is no number, which again means no scale of its own.
        if (a.count("data-ppu")) it.ppu = std::atof(a.at("data-ppu").c_str());
        if (a.count("data-screen")) {
            const auto v = Numbers(a.at("data-screen"));
            if (v.size() == 2) it.screenW = v[0], it.screenH = v[1];
        }
        if (a.count("data-border")) it.border = Numbers(a.at("data-border"));
        // The attribute's presence is enough; its value is not read.
        it.flat = a.count("data-flat") > 0;
        // The stream reads straight from text without copying it, so text has to live until the
        // stream is closed.
        SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
        raw = IMG_LoadSizedSVG_RW(rw, root->width, root->height);
        SDL_RWclose(rw);
    } else {
        SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
        raw = IMG_LoadPNG_RW(rw);
        SDL_RWclose(rw);
        // For sun.png this is sun.png.json, which has to exist even if it holds no more than {}.
        std::ifstream meta(it.file.string() + ".json");
        const auto doc = nlohmann::json::parse(meta, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            it.error = "no readable " + it.file.filename().string() + ".json beside it";
            if (raw) SDL_FreeSurface(raw);
            return;
        }
        // The pointer /pivot/0 is the first element of the array pivot; a missing one gives the
        // default, here the centre.
        it.pivotX = doc.value("/pivot/0"_json_pointer, 0.5);
        it.pivotY = doc.value("/pivot/1"_json_pointer, 0.5);
        it.ppu = doc.value("ppu", 0.0);
        it.screenW = doc.value("/screen/0"_json_pointer, 0.0);
        it.screenH = doc.value("/screen/1"_json_pointer, 0.0);
    }
    if (!raw) {
        it.error = std::string("cannot be drawn: ") + IMG_GetError();
        return;
    }
    // Trim, Blit and WritePng all count on four bytes a pixel with alpha last, whatever format the
    // decoder gave.
    it.image = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!it.image) {
        it.error = "cannot be converted";
        return;
    }
    // A picture that draws no pixel at all is a broken source, not art.
    bool any = false;
    const auto* px = static_cast<const unsigned char*>(it.image->pixels);
    for (int y = 0; y < it.image->h && !any; ++y) {
        for (int x = 0; x < it.image->w && !any; ++x) any = px[y * it.image->pitch + x * 4 + 3] != 0;
    }
    if (!any) {
        it.error = "draws nothing";
        return;
    }
    // Only sprites with a scale of their own are cut, and not those that are flat or have a
    // border, which keep their full size. The test above has made sure that there is a pixel to
    // keep.
    if (it.ppu > 0 && !it.flat && it.border.empty()) Trim(it);
}

// Shelf packing, tallest first, into the narrowest power-of-two-ish width that keeps the image squarish.
bool Pack(std::vector<Item*>& items, int& outW, int& outH) {
    // The margin on each side, so a picture of 10 x 10 takes up 14 x 14 of the sheet.
    const int cell = kPad + kGap;
    double area = 0;
    int widest = 0;
    for (auto* it : items) {
        area += double(it->image->w + 2 * cell) * (it->image->h + 2 * cell);
        widest = std::max(widest, it->image->w + 2 * cell);
    }
    // With the tallest first, the first sprite of a shelf sets its height and the others fit under
    // it. Names break ties, so the same sources give the same sheet.
    std::sort(items.begin(), items.end(), [](const Item* a, const Item* b) {
        return a->image->h != b->image->h ? a->image->h > b->image->h : a->name < b->name;
    });
    // The side of a square of the total area with 8 per cent more for the waste at the ends of
    // shelves. An area of 10000 gives 103.9, so 104; the next line rounds up to a multiple of 4.
    int width = std::max(widest, static_cast<int>(std::ceil(std::sqrt(area * 1.08))));
    width = (width + 3) / 4 * 4;
    // The margins count too: a picture 8192 wide would need 8196 and does not fit.
    if (width > kMaxSide) return false;
    int x = 0, y = 0, shelf = 0;
    for (auto* it : items) {
        const int w = it->image->w + 2 * cell, h = it->image->h + 2 * cell;
        // The width is at least that of the widest cell, so a sprite that starts a new shelf fits
        // on it.
        if (x + w > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        it->x = x + cell;
        it->y = y + cell;
        x += w;
        shelf = std::max(shelf, h);
    }
    outW = width;
    // y is the top of the last shelf, so that shelf's height is still to be added.
    outH = (y + shelf + 3) / 4 * 4;
    return outH <= kMaxSide;
}

void Blit(SDL_Surface* dst, const Item& it) {
    auto* d = static_cast<unsigned char*>(dst->pixels);
    const auto* s = static_cast<const unsigned char*>(it.image->pixels);
    const int w = it.image->w, h = it.image->h;
    for (int y = -kPad; y < h + kPad; ++y) {
        // Clamping repeats the edge: row -1 is read from row 0 and row h from row h - 1, which
        // draws the ring of kPad pixels. The kGap beyond it is left untouched.
        const int sy = std::clamp(y, 0, h - 1);
        for (int x = -kPad; x < w + kPad; ++x) {
            const int sx = std::clamp(x, 0, w - 1);
            std::memcpy(d + (it.y + y) * dst->pitch + (it.x + x) * 4, s + sy * it.image->pitch + sx * 4, 4);
        }
    }
}

int PackAtlas(const fs::path& dir, const fs::path& out, int jobs, std::ostream& log, std::ostream& err) {
    const std::string atlas = dir.filename().string();
    std::vector<Item> items;
    for (const auto& e : fs::directory_iterator(dir)) {
        const auto ext = e.path().extension();
        if (ext != ".svg" && ext != ".png") continue;
        Item it;
        it.file = e.path();
        it.name = e.path().stem().string();
        items.push_back(std::move(it));
    }
    // Directory order is unspecified; by name, the errors and the sprites of the description come
    // out in the same order each time. The vector does not grow after this point, so references
    // and pointers into it stay valid.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (int j = 0; j < jobs; ++j) {
        pool.emplace_back([&] {
            // The atomic counter gives each index to one thread, so no two threads work on the
            // same item and no lock is needed.
            for (std::size_t i; (i = next++) < items.size();) Load(items[i]);
        });
    }
    for (auto& t : pool) t.join();
    int failures = 0;
    // Read after the join. All the bad sources are listed in one run, not just the first.
    for (const auto& it : items) {
        if (!it.error.empty()) {
            err << "atlaspack: " << it.file.string() << ": " << it.error << "\n";
            ++failures;
        }
    }
    auto release = [&] {
        // SDL_FreeSurface does nothing for null, so items that never got a picture need no test.
        for (auto& it : items) SDL_FreeSurface(it.image);
    };
    if (failures) {
        release();
        return 1;
    }
    if (items.empty()) {
        err << "atlaspack: " << dir.string() << ": no sources\n";
        return 1;
    }
    // Pack sorts these pointers by height and writes the positions through them, while items
    // itself stays in order of name.
    std::vector<Item*> order;
    for (auto& it : items) order.push_back(&it);
    int w = 0, h = 0;
    if (!Pack(order, w, h)) {
        err << "atlaspack: " << atlas << ": does not fit in " << kMaxSide << " x " << kMaxSide << "\n";
        release();
        return 1;
    }
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // Clears every pixel to transparent, which is what the gaps and the unused ends of the shelves
    // remain.
    SDL_memset(sheet->pixels, 0, static_cast<std::size_t>(sheet->pitch) * h);
    for (const auto& it : items) Blit(sheet, it);
    // The atlas's pixels per unit is the one most of its sprites use; the others carry their own.
    std::map<double, int> ppuCount;
    for (const auto& it : items) ++ppuCount[it.ppu > 0 ? it.ppu : 100];
    // Sprites that name no scale were counted under 100. On a tie max_element keeps the first, and
    // the map is ordered by key, so the smaller scale wins: two sprites at 64 and two at 100 give
    // 64.
    const double ppu = std::max_element(ppuCount.begin(), ppuCount.end(), [](auto& a, auto& b) {
                           return a.second < b.second;
                       })->first;
    nlohmann::json doc;
    doc["image"] = atlas + ".png";
    doc["pixelsPerUnit"] = ppu;
    doc["sprites"] = nlohmann::json::array();
    for (const auto& it : items) {
        nlohmann::json s;
        s["name"] = it.name;
        s["rect"] = {it.x, it.y, it.image->w, it.image->h};
        s["pivot"] = {it.pivotX, it.pivotY};
        if (it.ppu > 0 && it.ppu != ppu) s["pixelsPerUnit"] = it.ppu;
        if (it.screenW > 0) s["screen"] = {it.screenW, it.screenH};
        // A border of other than four numbers is left out of the description.
        if (it.border.size() == 4) s["border"] = it.border;
        if (it.flat) s["flat"] = true;
        doc["sprites"].push_back(s);
    }
    const auto png = out / (atlas + ".png");
    const bool saved = WritePng(sheet, png.string());
    SDL_FreeSurface(sheet);
    release();
    if (!saved) {
        err << "atlaspack: cannot write " << png.string() << "\n";
        return 1;
    }
    // Written only after the image has been saved, so a failed image does not get a new
    // description.
    std::ofstream(out / (atlas + ".json")) << doc.dump(1) << "\n";
    log << "atlaspack: " << atlas << ": " << items.size() << " sprites, " << w << " x " << h << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string in, out;
    int jobs = 4;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            Usage(std::cout);
            return 0;
        }
        // A next word that begins with two dashes counts as an option, not as a value.
        const bool hasValue = i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0;
        if ((a == "--in" || a == "--out" || a == "--jobs") && hasValue) {
            const std::string v = argv[++i];
            if (a == "--in") in = v;
            if (a == "--out") out = v;
            if (a == "--jobs") {
                // atoi gives 0 for text that is no number, which the range check then refuses.
                jobs = std::atoi(v.c_str());
                if (jobs < 1 || jobs > 64) {
                    std::cerr << "atlaspack: --jobs takes 1 to 64\n";
                    Usage(std::cerr);
                    return 2;
                }
            }
            continue;
        }
        std::cerr << "atlaspack: bad option or missing value: " << a << "\n";
        Usage(std::cerr);
        return 2;
    }
    if (in.empty() || out.empty()) {
        std::cerr << "atlaspack: --in and --out are required\n";
        Usage(std::cerr);
        return 2;
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    std::vector<fs::path> dirs;
    // An input folder that cannot be opened sets ec and leaves the list empty instead of throwing.
    for (const auto& e : fs::directory_iterator(in, ec)) {
        if (e.is_directory()) dirs.push_back(e.path());
    }
    if (ec || dirs.empty()) {
        std::cerr << "atlaspack: no atlas folders in " << in << "\n";
        return 1;
    }
    std::sort(dirs.begin(), dirs.end());
    // Atlases in parallel (the large ones are bound by PNG writing), two drawing threads each.
    std::vector<std::ostringstream> logs(dirs.size()), errs(dirs.size());
    std::vector<int> rcs(dirs.size(), 0);
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    // PackAtlas is given two threads, so the default of 4 jobs packs two atlases at a time. With
    // --jobs 1 one atlas is still packed, with its two threads.
    for (int j = 0; j < std::max(1, jobs / 2); ++j) {
        pool.emplace_back([&] {
            for (std::size_t i; (i = next++) < dirs.size();)
                rcs[i] = PackAtlas(dirs[i], out, 2, logs[i], errs[i]);
        });
    }
    for (auto& t : pool) t.join();
    int rc = 0;
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        std::cout << logs[i].str();
        std::cerr << errs[i].str();
        // One failed atlas makes the exit code 1, but the others are packed all the same.
        rc |= rcs[i];
    }
    return rc;
}
