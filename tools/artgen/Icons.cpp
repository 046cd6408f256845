/*
 * Draws the language buttons, the achievement icons and the two promotional pictures as SVG.
 * MakeIcons runs through the language codes and calls Flag on a wooden tile, then goes through the
 * table from Motifs and has Achievement draw each entry twice, once in colour and once locked.
 * Achievement builds the medal, picks the colours and passes them to DrawMotif, which knows
 * nothing of the locked state and paints with the palette and colour set it is given. The strings
 * in the table tie these steps together: the kind chooses the branch in DrawMotif and the tier
 * chooses the rim.
 */
#include <map>

#include "tools/artgen/Art.h"

namespace artgen {

namespace {

// Flags of the interface languages in a 112 x 84 field at (8, 22).
void Flag(Svg& s, const Palette& p, const std::string& code) {
    // A code matched by none of the tests below gets the flag of the last branch, so a new
    // language needs its own branch before that one.
    const double x = 8, y = 22, w = 112, h = 84;
    // Share holds each band's part of the height and should add up to 1, with an entry per band;
    // left empty, the bands are equal. Bands are drawn 0.5 taller than their step so that no seam
    // shows between them: for {0.25, 0.5, 0.25} the steps are 21, 42 and 21, the drawn heights
    // 21.5, 42.5 and 21.5.
    auto hBands = [&](std::vector<std::string> c, std::vector<double> share = {}) {
        if (share.empty()) share.assign(c.size(), 1.0 / c.size());
        double yy = y;
        for (std::size_t i = 0; i < c.size(); ++i) {
            s.Rect(x, yy, w, h * share[i] + 0.5, 0, Fill(c[i]));
            yy += h * share[i];
        }
    };
    // w is a double, so w * i / c.size() keeps its fraction: three bands start at 0, 37.33 and
    // 74.67 from the left edge.
    auto vBands = [&](std::vector<std::string> c) {
        for (std::size_t i = 0; i < c.size(); ++i)
            s.Rect(x + w * i / c.size(), y, w / c.size() + 0.5, h, 0, Fill(c[i]));
    };
    // Butt ends matter here: round or square ones would carry the 16-wide diagonals another 8
    // units past the corners of the field.
    auto line = [&](double x1, double y1, double x2, double y2, const std::string& c, double wd) {
        s.Raw("<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" + Num(y2) +
              "\" stroke=\"" + c + "\" stroke-width=\"" + Num(wd) + "\" stroke-linecap=\"butt\"/>");
    };
    if (code == "en") {
        s.Rect(x, y, w, h, 0, Fill("#012169"));
        line(x, y, x + w, y + h, "#FFFFFF", 16);
        line(x + w, y, x, y + h, "#FFFFFF", 16);
        line(x, y, x + w, y + h, "#C8102E", 6);
        line(x + w, y, x, y + h, "#C8102E", 6);
        // The upright cross goes over the diagonals, the white bars before the narrower red ones,
        // which leaves 5 units of white on either side.
        s.Rect(x + w / 2 - 13, y, 26, h, 0, Fill("#FFFFFF"));
        s.Rect(x, y + h / 2 - 13, w, 26, 0, Fill("#FFFFFF"));
        s.Rect(x + w / 2 - 8, y, 16, h, 0, Fill("#C8102E"));
        s.Rect(x, y + h / 2 - 8, w, 16, 0, Fill("#C8102E"));
    } else if (code == "pl") {
        hBands({"#FFFFFF", "#DC143C"});
    } else if (code == "fr") {
        vBands({"#0055A4", "#FFFFFF", "#EF4135"});
    } else if (code == "de") {
        hBands({"#000000", "#DD0000", "#FFCE00"});
    } else if (code == "nl") {
        hBands({"#AE1C28", "#FFFFFF", "#21468B"});
    } else if (code == "ru") {
        hBands({"#FFFFFF", "#0039A6", "#D52B1E"});
    } else if (code == "it") {
        vBands({"#009246", "#FFFFFF", "#CE2B37"});
    } else if (code == "es") {
        hBands({"#AA151B", "#F1BF00", "#AA151B"}, {0.25, 0.5, 0.25});
    } else if (code == "jp") {
        s.Rect(x, y, w, h, 0, Fill("#FFFFFF"));
        s.Circle(x + w / 2, y + h / 2, 25, Fill("#BC002D"));
    } else if (code == "kr") {
        s.Rect(x, y, w, h, 0, Fill("#FFFFFF"));
        const double cx = x + w / 2, cy = y + h / 2, r = 21;
        // Two half discs, red above and blue below; the sweep flag, 1 or 0, sends the arc over the
        // top or under the bottom. The two smaller discs of half the radius then push red down on
        // the left and blue up on the right, which bends the straight border into an S.
        s.Path("M" + Num(cx - r) + " " + Num(cy) + " A" + Num(r) + " " + Num(r) + " 0 0 1 " + Num(cx + r) +
                   " " + Num(cy) + " Z",
               Fill("#CD2E3A"));
        s.Path("M" + Num(cx - r) + " " + Num(cy) + " A" + Num(r) + " " + Num(r) + " 0 0 0 " + Num(cx + r) +
                   " " + Num(cy) + " Z",
               Fill("#0047A0"));
        s.Circle(cx - r / 2, cy, r / 2, Fill("#CD2E3A"));
        s.Circle(cx + r / 2, cy, r / 2, Fill("#0047A0"));
        for (int i = 0; i < 4; ++i) {
            // i counts the corners row by row: i % 2 selects the right side and i / 2 the lower
            // one. Corners 0 and 3 lie on one diagonal and share a tilt, 1 and 2 take the opposite
            // one.
            const double ax = i % 2 ? x + w - 20 : x + 20, ay = i / 2 ? y + h - 18 : y + 18;
            s.Begin(Rotate(i == 0 || i == 3 ? -34 : 34, ax, ay));
            for (int b = 0; b < 3; ++b) s.Rect(ax - 9, ay - 7 + b * 5, 18, 3, 0, Fill("#000000"));
            s.End();
        }
    } else if (code == "cn") {
        s.Rect(x, y, w, h, 0, Fill("#EE1C25"));
        s.Path(PathOf(StarPoints(x + 22, y + 22, 13, 5, 5)), Fill("#FFFF00"));
        for (auto [dx, dy] : {std::pair{42.0, 9.0}, {50.0, 18.0}, {50.0, 30.0}, {42.0, 39.0}}) {
            s.Path(PathOf(StarPoints(x + dx, y + dy, 4.4, 1.8, 5)), Fill("#FFFF00"));
        }
    } else {  // tw
        s.Rect(x, y, w, h, 0, Fill("#FE0000"));
        s.Rect(x, y, w / 2, h / 2, 0, Fill("#000095"));
        s.Path(PathOf(StarPoints(x + w / 4, y + h / 4, 16, 9, 12)), Fill("#FFFFFF"));
        s.Circle(x + w / 4, y + h / 4, 8, FillStroke("#FFFFFF", "#000095", 2));
    }
    // Drawn last, so the frame covers the half unit by which the last band runs over the edge.
    s.Rect(x, y, w, h, 4, Stroke(p.N("outline"), 4));
}

// Achievement motif and its label: what the condition counts or asks for.
struct Motif {
    // The kind has to match a branch in DrawMotif, or the medal stays empty in the middle, and the
    // tier has to be one of the three named, or the lookup in Achievement throws. An empty label
    // means no number plate.
    std::string kind, label, tier;  // tier: bronze, silver, gold
    bool crossed = false;
};

// The table is keyed by the achievement's id, which also becomes part of the file name. Giving an
// id twice would silently replace the first entry.
std::map<int, Motif> Motifs() {
    std::map<int, Motif> m;
    auto set = [&](int id, std::string k, std::string l, std::string t, bool x = false) {
        m[id] = {std::move(k), std::move(l), std::move(t), x};
    };
    set(1, "crown", "1", "bronze");
    set(2, "crown", "10", "silver");
    set(3, "crown", "100", "gold");
    set(4, "crown", "500", "gold");
    set(5, "soldier", "50", "bronze");
    set(6, "soldier", "200", "silver");
    set(7, "soldier", "1000", "gold");
    set(8, "ship", "", "bronze");
    set(9, "army", "18", "gold");
    set(10, "soldier", "+6", "silver");
    set(11, "soldier", "7", "silver");
    set(12, "ship", "", "silver", true);
    set(13, "continent", "3", "silver");
    set(14, "castle", "10", "bronze");
    set(15, "castle", "50", "silver");
    set(16, "castle", "120", "gold");
    set(17, "continent_flag", "", "bronze");
    set(18, "continent", "", "silver", true);
    set(19, "flag", "", "silver");
    set(20, "continent_flag", "", "gold");
    set(21, "goods_all", "", "silver");
    set(22, "ai1", "+10", "bronze");
    set(23, "ai2", "+10", "silver");
    set(24, "ai3", "+10", "gold");
    set(25, "good_ruby", "2", "bronze");
    set(26, "good_ruby", "3", "silver");
    set(27, "good_carrot", "", "bronze");
    set(28, "region", "12", "silver");
    set(29, "good_jocer", "", "silver", true);
    set(30, "good_ruby", "", "silver", true);
    set(31, "good_iron", "", "gold", true);
    set(32, "goods_all", "6", "gold");
    set(33, "shield", "", "silver");
    set(34, "good_jocer", "", "bronze");
    set(35, "good_tree", "+", "silver");
    set(36, "star", "20", "bronze");
    set(37, "star", "25", "silver");
    set(38, "star", "30", "gold");
    set(39, "ai3", "2", "bronze");
    set(40, "ai3", "3", "silver");
    set(41, "ai3", "4", "gold");
    set(42, "ai3", "5", "gold");
    set(43, "ai3_flag", "2", "bronze");
    set(44, "ai3_flag", "3", "silver");
    set(45, "ai3_flag", "4", "gold");
    set(46, "ai3_flag", "5", "gold");
    set(47, "scales", "", "bronze");
    set(48, "scales", "", "silver");
    set(49, "scales", "", "gold");
    set(50, "scales", "10", "gold");
    set(51, "coin", "5", "bronze");
    set(52, "coin", "0", "silver");
    set(53, "crown", "3", "gold");
    set(54, "crown", "+", "silver");
    set(55, "globe", "", "bronze");
    set(56, "clock", "8", "silver");
    set(57, "star", "+6", "silver");
    set(58, "star", "+8", "gold");
    set(59, "star", "100", "bronze");
    set(60, "star", "500", "silver");
    set(61, "star", "1000", "gold");
    set(62, "crown", "5", "gold");
    set(63, "continent", "2", "silver");
    set(64, "continent", "4", "silver");
    set(65, "mountain_castle", "", "bronze");
    set(66, "mountain", "3", "silver");
    set(67, "mountain_flag", "", "gold");
    set(68, "settlers", "", "silver");
    set(69, "builders", "", "bronze");
    set(70, "builders_settlers", "", "gold");
    set(71, "builders", "", "silver", true);
    set(72, "wave", "", "bronze");
    set(73, "wave", "4", "silver");
    set(74, "ship", "", "gold", true);
    set(75, "wave_mountain", "", "gold");
    return m;
}

// The field is 128 by 128, and the label plate, which starts at y = 92, is painted over the motif
// afterwards. Palette and set should come from the caller as a matching pair, since some parts
// take their colour from p and others from c.
void DrawMotif(Svg& s, const Palette& p, const Motif& m, const ColourSet& c) {
    const auto& ol = p.N("outline");
    const auto& k = m.kind;
    auto crown = [&](double x, double y, double sc) {
        // The crown is drawn around its own origin. SVG applies the rightmost transform first, so
        // it is scaled and then moved; with a scale of 1.2 the tip at -34 lands at 64 - 40.8 =
        // 23.2. Begin needs its End, or the following shapes would be moved too.
        s.Begin(Translate(x, y) + " " + Scale(sc));
        s.Path("M-30 14 L-34 -18 L-16 -2 L0 -26 L16 -2 L34 -18 L30 14 Z", FillStroke(p.N("gold"), ol, 3.5));
        s.Rect(-30, 10, 60, 10, 3, FillStroke(p.N("gold_dark"), ol, 3));
        s.Circle(0, 0, 5, FillStroke(c.main, ol, 2));
        s.End();
    };
    auto flag = [&](double x, double y) {
        s.Line(x, y, x, y - 46, Stroke(ol, 4));
        s.Path("M" + Num(x + 1) + " " + Num(y - 46) + " L" + Num(x + 30) + " " + Num(y - 37) + " L" +
                   Num(x + 1) + " " + Num(y - 28) + " Z",
               FillStroke(c.main, ol, 3));
    };
    auto continent = [&]() {
        s.Path("M26 70 Q22 42 42 38 Q54 24 70 34 Q96 30 100 54 Q108 76 88 88 Q66 100 48 92 Q26 90 26 70 Z",
               FillStroke(p.land[0], ol, 3.5));
        s.Path("M42 38 L60 64 L70 34 M60 64 L48 92 M60 64 L100 54", Stroke(Mix(p.land[0], ol, 0.5), 2.5));
    };
    auto mountain = [&](double sc) {
        // Moving the centre to the origin and back makes the scale act about (64, 64): at 0.7 the
        // summit at y = 36 comes to 64 - 19.6 = 44.4.
        s.Begin(Translate(64, 64) + " " + Scale(sc) + " " + Translate(-64, -64));
        s.Path("M18 96 L52 36 L68 60 L80 44 L110 96 Z", FillStroke(p.N("stone"), ol, 3.5));
        s.Path("M42 54 L52 36 L62 52 L56 49 L52 56 L47 51 Z", Fill("#FFFFFF"));
        s.End();
    };
    if (k == "crown") {
        crown(64, 62, 1.2);
    } else if (k == "soldier") {
        DrawSoldierIcon(s, p, c.main, c.dark, 64, 58, 78);
    } else if (k == "castle") {
        DrawCastle(s, p, c.main, c.dark, 22, 12, 84);
    } else if (k == "army") {
        DrawCastle(s, p, c.main, c.dark, 40, 22, 60);
        DrawSoldierIcon(s, p, c.main, c.dark, 38, 72, 44);
        DrawSoldierIcon(s, p, c.main, c.dark, 90, 72, 44);
    } else if (k == "ship") {
        DrawShip(s, p, "#FFFFFF", 64, 58, 86);
    } else if (k == "continent") {
        continent();
    } else if (k == "continent_flag") {
        continent();
        flag(60, 72);
    } else if (k == "flag") {
        s.Path("M24 90 L104 90", Stroke(p.N("wood"), 6));
        flag(56, 88);
    } else if (k == "region") {
        s.Path("M30 88 L36 42 L72 32 L98 52 L92 88 L58 98 Z", FillStroke(p.land[2], ol, 3.5));
        flag(60, 78);
    } else if (k == "goods_all") {
        const char* five[] = {"ruby", "coal", "tree", "iron", "carrot"};
        for (int i = 0; i < 5; ++i) {
            const auto q = RegularPoints(64, 60, 26, 5)[static_cast<std::size_t>(i)];
            DrawGood(s, p, five[i], q.x, q.y, 34);
        }
    } else if (k.rfind("good_", 0) == 0) {
        // Five is the length of "good_", so "good_ruby" asks for "ruby"; "goods_all" has an s in
        // place of the underscore and cannot end up here.
        DrawGood(s, p, k.substr(5), 64, 58, 70);
    } else if (k.rfind("ai", 0) == 0) {
        // The level is the single digit after "ai", so "ai3_flag" gives 3. The stars are centred
        // on x = 64, 18 apart: three stand at 46, 64 and 82, two at 55 and 73, for which the
        // division by 2.0 has to keep its half.
        const int lv = k[2] - '0';
        s.Path("M36 78 Q36 32 64 32 Q92 32 92 78 L92 90 L36 90 Z", FillStroke(p.N("stone"), ol, 3.5));
        s.Rect(42, 58, 44, 9, 4, Fill(ol));
        for (int i = 0; i < lv; ++i) {
            s.Path(PathOf(StarPoints(64 + (i - (lv - 1) / 2.0) * 18, 24, 8, 3.6, 5)),
                   FillStroke(p.N("gold"), ol, 2));
        }
        if (k.find("flag") != std::string::npos) flag(88, 86);
    } else if (k == "shield") {
        DrawCrest(s, p, c, 28, 22, 72);
    } else if (k == "star") {
        s.Path(PathOf(StarPoints(64, 60, 36, 16, 5)), FillStroke(p.N("gold"), ol, 3.5));
    } else if (k == "scales") {
        s.Line(64, 28, 64, 90, Stroke(ol, 5));
        s.Line(30, 40, 98, 40, Stroke(ol, 5));
        s.Path("M18 66 L42 66 Q42 78 30 78 Q18 78 18 66 Z M86 66 L110 66 Q110 78 98 78 Q86 78 86 66 Z",
               FillStroke(p.N("gold"), ol, 3));
        s.Path("M30 40 L20 66 M30 40 L40 66 M98 40 L88 66 M98 40 L108 66", Stroke(ol, 2));
        s.Rect(48, 88, 32, 8, 3, FillStroke(p.N("wood"), ol, 3));
    } else if (k == "coin") {
        s.Circle(64, 58, 30, FillStroke(p.N("gold"), ol, 3.5));
        s.Circle(64, 58, 22, Stroke(p.N("gold_dark"), 3));
    } else if (k == "globe") {
        s.Circle(64, 58, 32, FillStroke(p.N("sea"), ol, 3.5));
        s.Path(
            "M44 40 Q56 36 60 48 Q52 56 58 66 Q48 72 40 60 Z M70 32 Q88 38 92 54 Q80 60 74 50 Q66 44 70 32 Z",
            Fill(p.land[0]));
        s.Path("M32 58 L96 58 M64 26 Q44 58 64 90 M64 26 Q84 58 64 90", Stroke(ol, 2));
    } else if (k == "clock") {
        s.Circle(64, 58, 32, FillStroke(p.N("parchment"), ol, 3.5));
        s.Path("M64 58 L64 36 M64 58 L80 66", Stroke(ol, 5));
    } else if (k == "mountain") {
        mountain(1);
    } else if (k == "mountain_castle") {
        mountain(1);
        DrawCastle(s, p, c.main, c.dark, 44, 30, 40);
    } else if (k == "mountain_flag") {
        mountain(1);
        flag(52, 40);
    } else if (k == "settlers") {
        DrawActionIcon(s, p, "use_opponents_city", 24, 16, 80);
    } else if (k == "builders") {
        DrawCastle(s, p, p.N("gold"), p.N("gold_dark"), 26, 16, 76);
    } else if (k == "builders_settlers") {
        DrawCastle(s, p, p.N("gold"), p.N("gold_dark"), 14, 20, 60);
        DrawActionIcon(s, p, "use_opponents_city", 58, 28, 56);
    } else if (k == "wave" || k == "wave_mountain") {
        if (k == "wave_mountain") mountain(0.7);
        for (int i = 0; i < 2; ++i) {
            const double y = 70 + i * 14;
            s.Path("M28 " + Num(y) + " Q40 " + Num(y - 12) + " 52 " + Num(y) + " Q64 " + Num(y + 12) +
                       " 76 " + Num(y) + " Q88 " + Num(y - 12) + " 100 " + Num(y),
                   Stroke(ol, 9));
            s.Path("M28 " + Num(y) + " Q40 " + Num(y - 12) + " 52 " + Num(y) + " Q64 " + Num(y + 12) +
                       " 76 " + Num(y) + " Q88 " + Num(y - 12) + " 100 " + Num(y),
                   Stroke(p.N("sea_light"), 4.5));
        }
    }
    if (m.crossed) {
        // Struck through after everything else so the bar lies on top. Its colour comes from the
        // palette passed in, so it turns to stone with the rest on a locked icon.
        s.Line(30, 92, 98, 24, Stroke(ol, 13));
        s.Line(30, 92, 98, 24, Stroke(p.players[0].main, 7));
    }
}

void Achievement(const Context& c, int id, const Motif& m, bool locked) {
    const auto& p = c.pal;
    const auto& ol = p.N("outline");
    static const std::map<std::string, std::pair<std::string, std::string>> tiers = {
        {"bronze", {"bronze", "bronze_dark"}},
        {"silver", {"silver", "silver_dark"}},
        {"gold", {"gold", "gold_dark"}}};
    const auto& rim = p.N(tiers.at(m.tier).first);
    const auto& rimDark = p.N(tiers.at(m.tier).second);
    // Locked icons are drawn in stone from the same motif, so the two read as one.
    Palette shown = p;
    ColourSet colour = p.players[2];
    if (locked) {
        // Only the copy is changed, as the palette itself is still needed for later icons. New
        // values are read from p, not from shown, so the order of these lines does not matter. A
        // colour not replaced here, or written as a literal such as the white snow, stays as it is
        // on the locked icon.
        for (auto& [name, g] : shown.goods) g = {p.N("stone"), p.N("stone_dark"), p.N("locked")};
        for (auto& set : shown.players) set.main = set.dark = set.light = p.N("stone_dark");
        shown.neutrals["gold"] = shown.neutrals["gold_dark"] = p.N("locked_mid");
        shown.neutrals["skin"] = shown.neutrals["wood"] = p.N("locked");
        shown.neutrals["sea"] = shown.neutrals["sea_light"] = p.N("locked_dark");
        for (auto& l : shown.land) l = p.N("locked_mid");
        colour = {0, "", p.N("stone_dark"), p.N("stone_dark"), p.N("locked"), "#FFFFFF", "circle"};
    }
    // Shapes are placed on a field of 128 while the picture measures 96, so lengths shrink to
    // three quarters.
    Svg s(96, 96, 128, 128);
    s.Circle(64, 68, 60, Fill(p.N("shadow"), p.shadowOpacity));
    s.Circle(64, 64, 60, FillStroke(locked ? p.N("stone_dark") : rim, ol, 3));
    s.Circle(64, 64, 50,
             FillStroke(locked ? p.N("locked_face") : p.N("parchment"), locked ? p.N("stone") : rimDark, 4));
    DrawMotif(s, shown, m, colour);
    if (!m.label.empty()) {
        // The plate follows the number's width with 10 units to spare on each side. It runs from y
        // = 92 to 120 and the digits from 96 to 116, which leaves 4 above and below.
        const double h = 20, w = NumberWidth(m.label, h);
        s.Rect(64 - w / 2 - 10, 92, w + 20, 28, 10, FillStroke(locked ? p.N("stone") : rimDark, ol, 3));
        DrawNumber(s, m.label, 64 - w / 2, 116, h, "#FFFFFF", ol, 3.6);
    }
    if (locked) {
        s.Circle(104, 24, 17, FillStroke(p.N("stone"), ol, 3));
        s.Path("M97 24 L97 19 Q97 12 104 12 Q111 12 111 19 L111 24", Stroke(ol, 3.5));
        s.Rect(94, 23, 20, 13, 3, FillStroke(p.N("parchment"), ol, 2.5));
    }
    char name[32];
    // Id 7 gives ic_A_007 and ic_A_007_locked; the buffer of 32 has room for any int with the
    // suffix.
    std::snprintf(name, sizeof name, "ic_A_%03d%s", id, locked ? "_locked" : "");
    c.out.Write("AchievementsIconsAtlas", name, s);
}

}  // namespace

void MakeIcons(const Context& c) {
    const auto& p = c.pal;
    const auto& ol = p.N("outline");
    for (const char* code : {"en", "pl", "fr", "de", "nl", "ru", "it", "es", "jp", "kr", "cn", "tw"}) {
        Svg s(128, 128);
        s.Rect(2, 14, 124, 100, 12, FillStroke(p.N("wood"), ol, 3));
        // This shadow lies over the wood, not under it: the tile keeps a lighter strip along its
        // top, and 4 units show below.
        s.Rect(2, 18, 124, 100, 12, Fill(p.N("shadow"), p.shadowOpacity * 0.5));
        Flag(s, p, code);
        c.out.Write("LangugagesAtlas", std::string("btn_language_") + code, s);
    }
    for (const auto& [id, m] : Motifs()) {
        Achievement(c, id, m, false);
        Achievement(c, id, m, true);
    }
    // The maker's other game: a banner and its launcher icon.
    {
        Svg promo(512, 256);
        promo.Rect(0, 0, 512, 256, 24, Fill(p.N("sea_deep")));
        promo.Path("M0 190 Q128 150 256 190 Q384 230 512 190 L512 256 L0 256 Z", Fill(p.N("sea")));
        promo.Path("M300 190 L360 70 L392 120 L420 90 L480 190 Z", FillStroke(p.N("stone"), ol, 4));
        promo.Path("M344 102 L360 70 L376 100 L368 96 L360 106 L352 98 Z", Fill("#FFFFFF"));
        for (int i = 0; i < 12; ++i)
            promo.Circle(40 + i * 37.0, 30 + (i % 3) * 14.0, 2.2, Fill("#FFFFFF", 0.8));
        // The index 4 means the palette must hold at least five colour sets.
        DrawShip(promo, p, p.players[4].main, 150, 150, 170);
        promo.Rect(4, 4, 504, 248, 22, Stroke(p.N("gold"), 6));
        c.out.Write("CrosspromotionPacker", "img_Promo_Ferrowind", promo);
        Svg icon(192, 192);
        icon.Rect(4, 4, 184, 184, 40, FillStroke(p.N("sea_deep"), ol, 4));
        DrawShip(icon, p, p.players[4].main, 96, 92, 140);
        icon.Rect(12, 12, 168, 168, 32, Stroke(p.N("gold"), 5));
        c.out.Write("CrosspromotionPacker", "ic_laucher192_ferrowind", icon);
    }
}

}  // namespace artgen
