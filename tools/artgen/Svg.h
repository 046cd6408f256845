#pragma once

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Small builders of SVG text in the subset the game's rasteriser draws: paths and basic shapes with flat
// fill and stroke, groups with transforms. No text, filters, clips or <use>.
namespace artgen {

struct Pt {
    double x = 0, y = 0;
};

inline std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::fabs(v) < 0.005 ? 0.0 : v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// Paint of a shape: fill colour (empty for none), stroke colour and width, opacity.
struct Paint {
    std::string fill;
    std::string stroke;
    double width = 0;
    double opacity = 1;
    std::string Attr() const {
        std::string a = " fill=\"" + (fill.empty() ? std::string("none") : fill) + "\"";
        if (!stroke.empty() && width > 0) {
            a += " stroke=\"" + stroke + "\" stroke-width=\"" + Num(width) +
                 "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
        }
        if (opacity < 1) a += " opacity=\"" + Num(opacity) + "\"";
        return a;
    }
};

inline Paint Fill(const std::string& c, double opacity = 1) {
    return {c, "", 0, opacity};
}
inline Paint FillStroke(const std::string& c, const std::string& s, double w) {
    return {c, s, w, 1};
}
inline Paint Stroke(const std::string& s, double w) {
    return {"", s, w, 1};
}

// One picture: its pixel size, its coordinate box and what the packer needs to know of it.
class Svg {
  public:
    Svg(double width, double height) : w_(width), h_(height), vw_(width), vh_(height) {}
    Svg(double width, double height, double viewW, double viewH)
        : w_(width), h_(height), vw_(viewW), vh_(viewH) {}

    // Pivot from the bottom left, 0..1.
    Svg& Pivot(double x, double y) {
        pivot_ = {x, y};
        return *this;
    }
    // Pixels per world unit of a board sprite; 0 keeps the atlas's own.
    Svg& Ppu(double ppu) {
        ppu_ = ppu;
        return *this;
    }
    // The largest size on a 1920x1080 screen, in pixels; defaults to the pixel size.
    Svg& Screen(double w, double h) {
        screen_ = {w, h};
        return *this;
    }
    // Nine-slice borders in pixels: left, bottom, right, top.
    Svg& Border(double l, double b, double r, double t) {
        border_ = {l, b, r, t};
        hasBorder_ = true;
        return *this;
    }

    // A uniform fill that the game stretches: it has no detail to lose when drawn larger.
    Svg& Flat() {
        flat_ = true;
        return *this;
    }

    Svg& Raw(const std::string& s) {
        body_ += s;
        body_ += '\n';
        return *this;
    }
    Svg& Path(const std::string& d, const Paint& p) { return Raw("<path d=\"" + d + "\"" + p.Attr() + "/>"); }
    Svg& Rect(double x, double y, double w, double h, double r, const Paint& p) {
        return Raw("<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" +
                   Num(h) + "\"" + (r > 0 ? " rx=\"" + Num(r) + "\" ry=\"" + Num(r) + "\"" : "") + p.Attr() +
                   "/>");
    }
    Svg& Circle(double cx, double cy, double r, const Paint& p) {
        return Raw("<circle cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" r=\"" + Num(r) + "\"" + p.Attr() +
                   "/>");
    }
    Svg& Ellipse(double cx, double cy, double rx, double ry, const Paint& p) {
        return Raw("<ellipse cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" rx=\"" + Num(rx) + "\" ry=\"" +
                   Num(ry) + "\"" + p.Attr() + "/>");
    }
    Svg& Poly(const std::vector<Pt>& pts, const Paint& p, bool closed = true) {
        std::string s;
        for (const auto& q : pts) s += Num(q.x) + "," + Num(q.y) + " ";
        return Raw(std::string(closed ? "<polygon" : "<polyline") + " points=\"" + s + "\"" + p.Attr() +
                   "/>");
    }
    Svg& Line(double x1, double y1, double x2, double y2, const Paint& p) {
        return Raw("<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" +
                   Num(y2) + "\"" + p.Attr() + "/>");
    }
    Svg& Begin(const std::string& transform) { return Raw("<g transform=\"" + transform + "\">"); }
    Svg& End() { return Raw("</g>"); }

    std::string Text() const;
    double width() const { return w_; }
    double height() const { return h_; }

  private:
    double w_, h_, vw_, vh_;
    Pt pivot_{0.5, 0.5};
    double ppu_ = 0;
    Pt screen_{0, 0};
    struct {
        double l, b, r, t;
    } border_{0, 0, 0, 0};
    bool hasBorder_ = false;
    bool flat_ = false;
    std::string body_;
};

inline std::string Translate(double x, double y) {
    return "translate(" + Num(x) + " " + Num(y) + ")";
}
inline std::string Rotate(double deg, double cx, double cy) {
    return "rotate(" + Num(deg) + " " + Num(cx) + " " + Num(cy) + ")";
}
inline std::string Scale(double s) {
    return "scale(" + Num(s) + ")";
}

// A polygon with rounded look: the points as a path.
inline std::string PathOf(const std::vector<Pt>& pts, bool closed = true) {
    std::string d;
    for (std::size_t i = 0; i < pts.size(); ++i) d += (i ? " L" : "M") + Num(pts[i].x) + " " + Num(pts[i].y);
    if (closed) d += " Z";
    return d;
}

// A regular star or polygon around (cx, cy), first point straight up.
std::vector<Pt> StarPoints(double cx, double cy, double rOuter, double rInner, int points);
std::vector<Pt> RegularPoints(double cx, double cy, double r, int sides, double startDeg = -90);

// Digits and a few signs drawn as round strokes in a box of height h, left edge x, baseline y (y down).
// Returns the width used.
double DrawNumber(Svg& svg, const std::string& text, double x, double y, double h, const std::string& colour,
                  const std::string& outline, double weight);
double NumberWidth(const std::string& text, double h);

// Hex colour arithmetic for shading steps.
std::string Mix(const std::string& a, const std::string& b, double t);

// Where generated art goes: <root>/<atlas>/<name>.svg (or .png with a .png.json beside it).
class Output {
  public:
    explicit Output(std::filesystem::path root) : root_(std::move(root)) {}
    void Write(const std::string& atlas, const std::string& name, const Svg& svg);
    // An RGBA image made pixel by pixel (soft glows), with its pivot and pixels per unit.
    void WritePng(const std::string& atlas, const std::string& name, int w, int h,
                  const std::vector<unsigned char>& rgba, Pt pivot, double ppu, Pt screen);
    int count() const { return count_; }
    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
    std::atomic<int> count_{0};
};

}  // namespace artgen
