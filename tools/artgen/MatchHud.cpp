#include <cmath>
#include <vector>

#include "tools/artgen/Art.h"

namespace artgen {

namespace {

constexpr const char* kUI = "UIAtlas";

// An icon on a wood disc with a gold ring: the glyph is drawn twice, ink under white.
void MenuIcon(const Context& c, const std::string& name, const std::string& glyph, double weight,
              const std::string& filled = "") {
    const Palette& p = c.pal;
    const auto& ol = p.N("outline");
    Svg s(96, 96);
    s.Circle(48, 52, 42, Fill(p.N("shadow"), p.shadowOpacity));
    s.Circle(48, 48, 42, FillStroke(p.N("wood"), ol, 3));
    s.Circle(48, 48, 35, Stroke(p.N("gold"), 3));
    if (!glyph.empty()) {
        s.Path(glyph, Stroke(ol, weight * 1.9));
        s.Path(glyph, Stroke("#FFFFFF", weight));
    }
    if (!filled.empty()) s.Path(filled, FillStroke("#FFFFFF", ol, 3));
    c.out.Write(kUI, name, s);
}

// White radial falloff: tinted, it is every soft glow of the results and the menu button.
void SoftGlow(const Context& c, const std::string& name, int size, double inner) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(size) * size * 4);
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
            double a = d <= inner ? 1 : d >= 1 ? 0 : 1 - (d - inner) / (1 - inner);
            a = a * a;
            const std::size_t k = (static_cast<std::size_t>(y) * size + x) * 4;
            rgba[k] = rgba[k + 1] = rgba[k + 2] = 255;
            rgba[k + 3] = static_cast<unsigned char>(std::lround(a * 255));
        }
    }
    c.out.WritePng(kUI, name, size, size, rgba, {0.5, 0.5}, 0, {double(size), double(size)});
}

}  // namespace

void MakeMatchHud(const Context& c) {
    const Palette& p = c.pal;
    const auto& ol = p.N("outline");

    // Tie-break cells: white where the player's colour goes.
    {
        Svg s(64, 64);
        s.Circle(32, 35, 24, Fill(p.N("shadow"), p.shadowOpacity));
        s.Circle(32, 32, 24, FillStroke("#FFFFFF", ol, 3));
        s.Circle(32, 32, 16, Stroke(ol, 2.5));
        s.Path("M27 24 L37 24 M27 32 L37 32 M27 40 L37 40", Stroke(ol, 3));
        c.out.Write(kUI, "ic_tiebreak_coins", s);
    }
    {
        Svg s(64, 64);
        DrawSoldierIcon(s, p, "#FFFFFF", "#C8C8C8", 32, 34, 58);
        c.out.Write(kUI, "ic_tiebreak_troops", s);
    }
    {
        Svg s(64, 64);
        s.Path("M8 46 L16 18 L40 12 L56 26 L50 52 L24 56 Z", FillStroke("#FFFFFF", ol, 3));
        s.Line(30, 44, 30, 12, Stroke(ol, 3));
        s.Path("M31 13 L46 18 L31 24 Z", FillStroke("#FFFFFF", ol, 2));
        c.out.Write(kUI, "ic_tiebreak_regions", s);
    }
    SoftGlow(c, "glow_soft", 96, 0.25);

    // The in-game menu: six actions and the button that opens it (help and settings framed, apart from the
    // main menu's bare glyphs of the same meaning).
    MenuIcon(c, "ic_menu_home", "M26 48 L48 28 L70 48 M32 44 L32 68 L64 68 L64 44", 5,
             "M43 68 L43 54 L53 54 L53 68 Z");
    MenuIcon(c, "ic_menu_restart", "M66 40 Q60 26 46 27 Q30 29 29 46 Q29 63 46 67 Q60 68 66 56", 5.5,
             "M70 26 L70 44 L54 42 Z");
    MenuIcon(c, "ic_menu_surrender", "M32 24 L32 72", 5,
             "M34 26 Q46 20 56 27 Q64 32 72 28 L72 50 Q64 54 56 49 Q46 42 34 48 Z");
    MenuIcon(c, "ic_menu_replay", "", 0, "M30 28 L30 68 L46 48 Z M48 28 L48 68 L66 48 Z");
    MenuIcon(c, "ic_gameplay_menu_help",
             "M36 38 Q36 26 48 26 Q60 26 60 37 Q60 45 50 50 L49 57 M49 68 L49 68.5", 6);
    MenuIcon(c, "ic_gameplay_menu_settings",
             "M48 26 L48 33 M48 63 L48 70 M26 48 L33 48 M63 48 L70 48 M33 33 L37 37 M59 59 L63 63 M33 63 "
             "L37 59 M59 37 L63 33 M48 38 Q58 38 58 48 Q58 58 48 58 Q38 58 38 48 Q38 38 48 38",
             5);
    {
        // The menu button's face; the round counter is drawn over it and the gauge around it.
        Svg s(112, 112);
        s.Circle(56, 60, 50, Fill(p.N("shadow"), p.shadowOpacity));
        s.Circle(56, 56, 50, FillStroke(p.N("gold"), ol, 3));
        s.Circle(56, 56, 41, FillStroke(p.N("wood"), ol, 2.5));
        s.Path("M22 50 Q56 10 90 50 Q56 32 22 50 Z", Fill("#FFFFFF", 0.16));
        c.out.Write(kUI, "btn_menu_round", s);
        Svg ring(112, 112);
        ring.Circle(56, 56, 50, Stroke("#FFFFFF", 9));
        c.out.Write(kUI, "gauge_ring", ring);
    }

    // The last-round banner: a ribbon whose middle stretches.
    {
        Svg s(240, 80);
        s.Path("M4 22 L36 22 L36 66 L4 66 L16 44 Z", FillStroke(p.N("wood_dark"), ol, 3));
        s.Path("M236 22 L204 22 L204 66 L236 66 L224 44 Z", FillStroke(p.N("wood_dark"), ol, 3));
        s.Rect(22, 10, 196, 52, 8, Fill(p.N("shadow"), p.shadowOpacity));
        s.Rect(22, 6, 196, 52, 8, FillStroke(p.players[0].main, ol, 3));
        s.Rect(30, 12, 180, 40, 5, Stroke(p.N("gold"), 2.5));
        s.Rect(32, 14, 176, 12, 5, Fill("#FFFFFF", 0.16));
        s.Border(60, 20, 60, 20);
        c.out.Write(kUI, "banner_last_round", s);
    }
    // The hint bubble's tail; its body is the paper tooltip panel.
    {
        // Pointing up; its base hides under the bubble's rim.
        Svg s(48, 32);
        s.Path("M4 32 L44 32 L30 2 Z", FillStroke(p.N("paper"), p.N("wood_dark"), 3));
        s.Rect(2, 27, 44, 5, 0, Fill(p.N("paper")));
        c.out.Write(kUI, "hint_tail", s);
    }
    // The countdown's hourglass.
    {
        Svg s(64, 64);
        s.Rect(14, 6, 36, 7, 3, FillStroke(p.N("wood"), ol, 3));
        s.Rect(14, 51, 36, 7, 3, FillStroke(p.N("wood"), ol, 3));
        s.Path("M19 13 L45 13 Q45 26 34 32 Q45 38 45 51 L19 51 Q19 38 30 32 Q19 26 19 13 Z",
               FillStroke(p.N("paper"), ol, 3));
        s.Path("M24 45 Q32 39 40 45 L42 49 L22 49 Z", Fill(p.N("gold")));
        c.out.Write(kUI, "ic_timer", s);
    }
}

}  // namespace artgen
