#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "tools/artgen/Art.h"

namespace artgen {

namespace {

constexpr const char* kUI = "UIAtlas";
constexpr double kS = 64;

// The menus' glyphs: white on clear, so the button's ink colour tints them; strokes are round and bold.
Svg Glyph() {
    return Svg(kS, kS);
}

const std::string kW = "#FFFFFF";

void Line(Svg& s, const std::string& d, double w = 8) {
    s.Path(d, Stroke(kW, w));
}

}  // namespace

void MakeMenuIcons(const Context& c) {
    {
        Svg s = Glyph();  // back: an arrow to the left
        Line(s, "M50 32 L16 32");
        Line(s, "M30 16 L14 32 L30 48");
        c.out.Write(kUI, "ic_menu_back", s);
    }
    {
        Svg s = Glyph();
        Line(s, "M40 12 L20 32 L40 52", 9);
        c.out.Write(kUI, "ic_menu_left", s);
    }
    {
        Svg s = Glyph();
        Line(s, "M24 12 L44 32 L24 52", 9);
        c.out.Write(kUI, "ic_menu_right", s);
    }
    {
        Svg s = Glyph();
        Line(s, "M32 12 L32 52", 9);
        Line(s, "M12 32 L52 32", 9);
        c.out.Write(kUI, "ic_menu_plus", s);
    }
    {
        Svg s = Glyph();
        Line(s, "M16 16 L48 48", 9);
        Line(s, "M48 16 L16 48", 9);
        c.out.Write(kUI, "ic_menu_close", s);
    }
    {
        Svg s = Glyph();
        Line(s, "M12 34 L26 48 L52 18", 10);
        c.out.Write(kUI, "ic_menu_check", s);
    }
    {
        Svg s = Glyph();  // info: a ringed "i"
        s.Circle(32, 32, 26, Stroke(kW, 6));
        s.Circle(32, 19, 4.5, Fill(kW));
        Line(s, "M32 29 L32 46", 7);
        c.out.Write(kUI, "ic_menu_info", s);
    }
    {
        Svg s = Glyph();  // dice: a rounded square with five pips
        s.Rect(8, 8, 48, 48, 10, Stroke(kW, 6));
        for (const auto& [x, y] :
             std::vector<std::pair<double, double>>{{22, 22}, {42, 22}, {32, 32}, {22, 42}, {42, 42}})
            s.Circle(x, y, 4.5, Fill(kW));
        c.out.Write(kUI, "ic_menu_dice", s);
    }
    {
        Svg s = Glyph();  // settings: a cog of eight teeth around a ring
        for (int i = 0; i < 8; ++i) {
            const double a = i * std::numbers::pi / 4;
            const double x1 = 32 + std::cos(a) * 17, y1 = 32 + std::sin(a) * 17;
            const double x2 = 32 + std::cos(a) * 27, y2 = 32 + std::sin(a) * 27;
            Line(s, "M" + Num(x1) + " " + Num(y1) + " L" + Num(x2) + " " + Num(y2), 9);
        }
        s.Circle(32, 32, 15, Stroke(kW, 8));
        c.out.Write(kUI, "ic_menu_settings", s);
    }
    {
        Svg s = Glyph();  // language: a globe with meridian and parallels
        s.Circle(32, 32, 25, Stroke(kW, 5));
        s.Path("M32 7 Q16 32 32 57 Q48 32 32 7 Z", Stroke(kW, 4));
        Line(s, "M8 32 L56 32", 4);
        Line(s, "M12 20 L52 20", 3.5);
        Line(s, "M12 44 L52 44", 3.5);
        c.out.Write(kUI, "ic_menu_language", s);
    }
}

}  // namespace artgen
