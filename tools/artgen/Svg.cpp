/*
 * Turns pictures built in memory into files: the shape text gathered in an Svg gets its root
 * element from Text, and Output stores the result in a folder per atlas. Output also saves raw
 * pixel images as PNG, with a JSON file beside each for the placement data that an SVG carries in
 * its data- attributes. The free functions supply polygon corners, stroked digits and blended
 * colours to the code that draws. Failures to save an image are thrown, and the sprite count rises
 * after the throwing checks.
 */
#include "tools/artgen/Svg.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <stdexcept>

namespace artgen {

std::string Svg::Text() const {
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(w_) + "\" height=\"" +
                    Num(h_) + "\" viewBox=\"0 0 " + Num(vw_) + " " + Num(vh_) + "\" data-pivot=\"" +
                    Num(pivot_.x) + " " + Num(pivot_.y) + "\"";
    if (ppu_ > 0) s += " data-ppu=\"" + Num(ppu_) + "\"";
    if (screen_.x > 0) s += " data-screen=\"" + Num(screen_.x) + " " + Num(screen_.y) + "\"";
    if (flat_) s += " data-flat=\"1\"";
    if (hasBorder_) {
        s += " data-border=\"" + Num(border_.l) + " " + Num(border_.b) + " " + Num(border_.r) + " " +
             Num(border_.t) + "\"";
    }
    return s + ">\n" + body_ + "</svg>\n";
}

std::vector<Pt> StarPoints(double cx, double cy, double rOuter, double rInner, int points) {
    std::vector<Pt> out;
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate outer and inner, half a point apart. With y down, -pi/2 is straight
        // up: 5 points give 10 corners 36 degrees apart, the first on the outer radius.
        const double a = -M_PI / 2 + i * M_PI / points;
        const double r = i % 2 ? rInner : rOuter;
        out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return out;
}

std::vector<Pt> RegularPoints(double cx, double cy, double r, int sides, double startDeg) {
    std::vector<Pt> out;
    for (int i = 0; i < sides; ++i) {
        const double a = (startDeg + 360.0 * i / sides) * M_PI / 180;
        out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return out;
}

namespace {

// Glyphs on a 6 x 10 grid, y down from the top.
const std::map<char, std::string>& Glyphs() {
    static const std::map<char, std::string> g = {
        {'0', "M3 0 Q6 0 6 5 Q6 10 3 10 Q0 10 0 5 Q0 0 3 0 Z"},
        {'1', "M1.2 2.2 L3.6 0 L3.6 10"},
        {'2', "M0.4 2.4 Q0.8 0 3 0 Q5.8 0 5.8 2.8 Q5.8 4.8 0.2 10 L6 10"},
        {'3', "M0.6 0.3 L5.6 0.3 L2.6 4.3 Q6 4.3 6 7.1 Q6 10 3 10 Q1 10 0.2 8.7"},
        {'4', "M4.4 10 L4.4 0 L0 6.8 L6 6.8"},
        {'5', "M5.6 0.2 L1 0.2 L0.5 4.6 Q1.8 3.8 3 3.8 Q6 3.8 6 6.9 Q6 10 3 10 Q1 10 0.2 8.7"},
        {'6', "M5 0.4 Q3.2 0 1.6 1.8 Q0 3.8 0 6.6 Q0 10 3 10 Q6 10 6 7 Q6 4.2 3 4.2 Q1.1 4.2 0.1 6"},
        {'7', "M0 0.2 L6 0.2 L2 10"},
        {'8',
         "M3 4.6 Q0.5 4.6 0.5 2.3 Q0.5 0 3 0 Q5.5 0 5.5 2.3 Q5.5 4.6 3 4.6 Q0 4.6 0 7.3 Q0 10 3 10 Q6 10 "
         "6 7.3 Q6 4.6 3 4.6 Z"},
        {'9', "M1 9.6 Q2.8 10 4.4 8.2 Q6 6.2 6 3.4 Q6 0 3 0 Q0 0 0 3 Q0 5.8 3 5.8 Q5 5.8 5.9 4"},
        {'+', "M3 2 L3 8 M0 5 L6 5"},
        {'-', "M0.5 5 L5.5 5"},
        {'x', "M0.6 3 L5.4 9 M5.4 3 L0.6 9"},
        {'?', "M0.4 2.6 Q0.4 0 3 0 Q5.6 0 5.6 2.6 Q5.6 4.4 3 5.6 L3 6.8 M3 9.7 L3 9.8"},
    };
    return g;
}

constexpr double kAdvance = 8.4;

}  // namespace

double NumberWidth(const std::string& text, double h) {
    // The last glyph has no gap after it, so 2.4 comes off: "12" at h 20 is (16.8 - 2.4) * 2 =
    // 28.8. Empty text needs its own case, or the width would be negative.
    return text.empty() ? 0 : (kAdvance * static_cast<double>(text.size()) - 2.4) * h / 10;
}

double DrawNumber(Svg& svg, const std::string& text, double x, double y, double h, const std::string& colour,
                  const std::string& outline, double weight) {
    const double k = h / 10;
    std::string d;
    double pen = 0;
    for (char c : text) {
        auto it = Glyphs().find(c);
        if (it == Glyphs().end()) throw std::runtime_error(std::string("no glyph for ") + c);
        // pen counts in glyph units, hence the factor k. Moving up by h puts grid row 10, the foot
        // of the digits, on the baseline y.
        svg.Begin(Translate(x + pen * k, y - h) + " " + Scale(k));
        // The outline goes first so that the colour covers its middle, leaving 0.55 of weight
        // visible on either side. Both widths are divided by k because the group's scale
        // multiplies them again.
        if (!outline.empty()) svg.Path(it->second, Stroke(outline, weight * 2.1 / k));
        svg.Path(it->second, Stroke(colour, weight / k));
        svg.End();
        pen += kAdvance;
    }
    return NumberWidth(text, h);
}

std::string Mix(const std::string& a, const std::string& b, double t) {
    auto parse = [](const std::string& s, int i) { return std::stoi(s.substr(1 + 2 * i, 2), nullptr, 16); };
    char buf[8];
    int c[3];
    // Both colours must be "#RRGGBB" and t within 0..1, which keeps each channel to two digits.
    // Halfway from #000000 to #FF8000 gives 128, 64, 0, so "#804000".
    for (int i = 0; i < 3; ++i) c[i] = static_cast<int>(std::lround(parse(a, i) * (1 - t) + parse(b, i) * t));
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c[0], c[1], c[2]);
    return buf;
}

void Output::Write(const std::string& atlas, const std::string& name, const Svg& svg) {
    const auto dir = root_ / atlas;
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / (name + ".svg"));
    out << svg.Text();
    // A failed open is caught here too, since a stream that did not open stays failed through the
    // insertion.
    if (!out) throw std::runtime_error("cannot write " + (dir / (name + ".svg")).string());
    ++count_;
}

void Output::WritePng(const std::string& atlas, const std::string& name, int w, int h,
                      const std::vector<unsigned char>& rgba, Pt pivot, double ppu, Pt screen) {
    const auto dir = root_ / atlas;
    std::filesystem::create_directories(dir);
    // The surface borrows the pixels of rgba instead of copying them, so rgba must hold w * h * 4
    // bytes and outlive the save; freeing the surface leaves them alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba.data()), w, h, 32,
                                                        w * 4, SDL_PIXELFORMAT_RGBA32);
    const auto path = dir / (name + ".png");
    const bool ok = s && IMG_SavePNG(s, path.string().c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) throw std::runtime_error("cannot write " + path.string());
    std::ofstream meta(dir / (name + ".png.json"));
    meta << "{\"pivot\": [" << Num(pivot.x) << ", " << Num(pivot.y) << "], \"ppu\": " << Num(ppu)
         << ", \"screen\": [" << Num(screen.x) << ", " << Num(screen.y) << "]}\n";
    ++count_;
}

}  // namespace artgen
