/*
 * Draws the help window's eight pictures and three white menu glyphs as SVG, all from fixed
 * coordinates. Each page function starts from Frame, which gives a card of 640 by 320, then paints
 * over it with small helpers that append shapes to the same Svg, and finally hands it to the
 * context's writer under its own name. SVG paints in the order of the calls, so shadows, seas and
 * lands have to come before the figures standing on them. The pages share nothing but the palette
 * and the writer, both reached through the context.
 */
#include <cmath>

#include "tools/artgen/Art.h"

namespace artgen {

namespace {

constexpr const char* kMenu = "Menu";
// The page functions place things by literal coordinates made for this size, so changing it moves
// the frame but not the contents.
constexpr double kW = 640, kH = 320;

// The card every help picture sits on: parchment with a wooden rim.
Svg Frame(const Palette& p) {
    Svg s(kW, kH);
    s.Rect(4, 8, kW - 8, kH - 12, 22, Fill(p.N("shadow"), p.shadowOpacity));
    s.Rect(4, 4, kW - 8, kH - 12, 22, FillStroke(p.N("parchment"), p.N("wood_dark"), 6));
    return s;
}

// A sea field inside the frame.
void Sea(Svg& s, const Palette& p, double x, double y, double w, double h) {
    s.Rect(x, y, w, h, 16, Fill(p.N("sea")));
    // The waves are scattered by remainders, not by random numbers, so each run gives the same
    // picture. For the 592 by 272 sea at (24, 22), i = 4 gives 548 mod 522 = 26 and 284 mod 242 =
    // 42, which puts the wave's start at (70, 82). A wave is 56 units long, so w must stay well
    // above 70.
    for (int i = 0; i < 9; ++i) {
        const double wx = x + 20 + std::fmod(i * 137.0, w - 70), wy = y + 18 + std::fmod(i * 71.0, h - 30);
        s.Path("M" + Num(wx) + " " + Num(wy) + " q14 -7 28 0 q14 7 28 0", Stroke(p.N("sea_light"), 4));
    }
}

// The same outline is painted twice: a wide light stroke first, then the coloured land with its
// thin line. Strokes are centred on the path, so 7 units of light less 2 of outline leave a shore
// about 5 units wide.
void Land(Svg& s, const Palette& p, const std::string& d, const std::string& colour) {
    s.Path(d, FillStroke(p.N("sea_light"), p.N("sea_light"), 14));
    s.Path(d, FillStroke(colour, p.N("outline"), 4));
}

// A small banner on a pole in a player colour: who controls a region.
void Flag(Svg& s, const Palette& p, const ColourSet& c, double x, double y) {
    const auto& ol = p.N("outline");
    s.Line(x, y, x, y - 44, Stroke(ol, 4));
    s.Path("M" + Num(x + 2) + " " + Num(y - 44) + " L" + Num(x + 30) + " " + Num(y - 35) + " L" + Num(x + 2) +
               " " + Num(y - 26) + " Z",
           FillStroke(c.main, ol, 3));
}

// An empty value leaves the coin's face blank. Otherwise the number is centred by taking half its
// measured width off cx and setting its lower edge half its height below cy: with r = 24 the
// height is 22.8 and the lower edge lies at cy + 11.4.
void Coin(Svg& s, const Palette& p, double cx, double cy, double r, const std::string& value) {
    const auto& ol = p.N("outline");
    s.Circle(cx, cy + 3, r, Fill(p.N("shadow"), p.shadowOpacity));
    s.Circle(cx, cy, r, FillStroke(p.N("gold"), ol, 3));
    s.Circle(cx, cy, r * 0.74, Stroke(p.N("gold_dark"), 3));
    if (!value.empty()) {
        const double h = r * 0.95;
        DrawNumber(s, value, cx - NumberWidth(value, h) / 2, cy + h / 2, h, "#FFFFFF", ol, 4);
    }
}

// A gold arrow from (x1, y) to (x2, y).
void Arrow(Svg& s, const Palette& p, double x1, double x2, double y) {
    const auto& ol = p.N("outline");
    // The head takes the last 22 units and is 44 tall against the shaft's 18, so x2 must lie more
    // than 22 to the right of x1 or the shaft folds back into the head.
    const std::string d = "M" + Num(x1) + " " + Num(y - 9) + " L" + Num(x2 - 22) + " " + Num(y - 9) + " L" +
                          Num(x2 - 22) + " " + Num(y - 22) + " L" + Num(x2) + " " + Num(y) + " L" +
                          Num(x2 - 22) + " " + Num(y + 22) + " L" + Num(x2 - 22) + " " + Num(y + 9) + " L" +
                          Num(x1) + " " + Num(y + 9) + " Z";
    s.Path(d, FillStroke(p.N("gold"), ol, 3));
}

void Star(Svg& s, const Palette& p, double cx, double cy, double r) {
    s.Path(PathOf(StarPoints(cx, cy + 3, r, r * 0.45, 5)), Fill(p.N("shadow"), p.shadowOpacity));
    s.Path(PathOf(StarPoints(cx, cy, r, r * 0.45, 5)), FillStroke(p.N("gold"), p.N("outline"), 3));
}

// Base is the y of the foot and h the height; half the width is 0.8 of h, so h = 110 gives a
// mountain 176 wide. The outline is drawn again at the end because the shaded right face, which
// has no stroke, covers the inner half of the first one.
void Mountain(Svg& s, const Palette& p, double cx, double base, double h) {
    const auto& ol = p.N("outline");
    const double w = h * 0.8;
    s.Path("M" + Num(cx - w) + " " + Num(base) + " L" + Num(cx) + " " + Num(base - h) + " L" + Num(cx + w) +
               " " + Num(base) + " Z",
           FillStroke(p.N("stone"), ol, 3));
    s.Path("M" + Num(cx) + " " + Num(base - h) + " L" + Num(cx + w) + " " + Num(base) + " L" +
               Num(cx + w * 0.3) + " " + Num(base) + " Z",
           Fill(p.N("stone_dark")));
    s.Path("M" + Num(cx - w * 0.32) + " " + Num(base - h * 0.6) + " L" + Num(cx) + " " + Num(base - h) +
               " L" + Num(cx + w * 0.32) + " " + Num(base - h * 0.6) + " L" + Num(cx + w * 0.1) + " " +
               Num(base - h * 0.68) + " L" + Num(cx - w * 0.12) + " " + Num(base - h * 0.58) + " Z",
           Fill("#FFFFFF"));
    s.Path("M" + Num(cx - w) + " " + Num(base) + " L" + Num(cx) + " " + Num(base - h) + " L" + Num(cx + w) +
               " " + Num(base) + " Z",
           Stroke(ol, 3));
}

// A card of the row: parchment face with its good on top and its action below.
void Card(Svg& s, const Palette& p, double x, double y, double w, const std::string& good,
          const std::string& action) {
    const auto& ol = p.N("outline");
    const double h = w * 1.4;
    s.Rect(x, y + 4, w, h, 10, Fill(p.N("shadow"), p.shadowOpacity));
    s.Rect(x, y, w, h, 10, FillStroke(p.N("parchment"), ol, 3));
    s.Rect(x + 6, y + 6, w - 12, h * 0.42, 7, Fill(p.N("parchment_dark")));
    // DrawGood is given a centre and DrawActionIcon a top left corner. The icon is centred all the
    // same, since 0.18 + 0.64 + 0.18 makes the full width: 14.4, 51.2 and 14.4 on a card 80 wide.
    DrawGood(s, p, good, x + w / 2, y + h * 0.24, w * 0.62);
    DrawActionIcon(s, p, action, x + w * 0.18, y + h * 0.5, w * 0.64);
}

void Goal(const Context& c) {
    const auto& p = c.pal;
    Svg s = Frame(p);
    // Region, continent and goods add up to the victory points.
    s.Circle(110, 130, 58, FillStroke(p.N("parchment_dark"), p.N("wood"), 3));
    Land(s, p, "M74 150 L84 100 L126 90 L150 118 L140 164 L96 170 Z", p.land[0]);
    Flag(s, p, p.Player(1), 110, 150);
    s.Circle(250, 130, 58, FillStroke(p.N("parchment_dark"), p.N("wood"), 3));
    Land(s, p, "M206 140 Q200 100 230 92 Q252 74 274 92 Q302 96 296 132 Q302 166 262 170 Q232 178 214 160 Z",
         p.land[1]);
    // The inner borders meet at (246, 128) and end exactly on corners of the outline above, so a
    // change to one path needs the same change in the other.
    s.Path("M230 92 L246 128 L274 92 M246 128 L214 160 M246 128 L262 170 M246 128 L296 132",
           Stroke(p.N("wood"), 3));
    DrawCrest(s, p, p.Player(1), 226, 104, 48);
    s.Circle(390, 130, 58, FillStroke(p.N("parchment_dark"), p.N("wood"), 3));
    DrawGood(s, p, "carrot", 362, 146, 58);
    DrawGood(s, p, "ruby", 416, 146, 58);
    DrawGood(s, p, "tree", 390, 106, 58);
    // Plus signs midway between the circle centres at 110, 250 and 390. With a radius of 58 the
    // gaps run from 168 to 192 and from 308 to 332, which the 24-unit bars just span.
    for (double x : {180.0, 320.0}) {
        s.Path("M" + Num(x - 12) + " 130 L" + Num(x + 12) + " 130 M" + Num(x) + " 118 L" + Num(x) + " 142",
               Stroke(p.N("outline"), 7));
    }
    Arrow(s, p, 462, 520, 130);
    Star(s, p, 572, 130, 50);
    // The rounds: a row of pips, the last one gold.
    for (int i = 0; i < 10; ++i) {
        const double x = 150 + i * 36;
        s.Circle(x, 254, 11, FillStroke(i == 9 ? p.N("gold") : p.N("parchment_dark"), p.N("outline"), 3));
    }
    DrawNumber(s, "10", 516, 268, 30, p.N("outline"), "", 5);
    c.out.Write(kMenu, "help_1", s);
}

void Regions(const Context& c) {
    const auto& p = c.pal;
    Svg s = Frame(p);
    Sea(s, p, 24, 22, kW - 48, kH - 48);
    const std::string continent =
        "M70 250 Q50 150 110 90 Q190 40 300 60 Q420 40 520 80 Q590 120 570 200 Q560 270 460 268 Q330 286 200 "
        "272 Q100 280 70 250 Z";
    Land(s, p, continent, p.land[2]);
    s.Path("M250 62 Q240 160 230 276 M410 50 Q400 160 430 270", Stroke(p.N("outline"), 3));
    // Left: red 2 against blue 1, red holds it. Middle: a tie, nobody. Right: a red city holds it.
    const auto& red = p.Player(1);
    const auto& blue = p.Player(3);
    DrawSoldierIcon(s, p, red.main, red.dark, 110, 190, 62);
    DrawSoldierIcon(s, p, red.main, red.dark, 160, 200, 62);
    DrawSoldierIcon(s, p, blue.main, blue.dark, 130, 130, 56);
    Flag(s, p, red, 200, 150);
    DrawSoldierIcon(s, p, red.main, red.dark, 300, 180, 62);
    DrawSoldierIcon(s, p, blue.main, blue.dark, 360, 180, 62);
    s.Path("M316 110 L344 110 M316 122 L344 122", Stroke(p.N("outline"), 6));
    DrawCastle(s, p, red.main, red.dark, 440, 110, 96);
    DrawSoldierIcon(s, p, blue.main, blue.dark, 520, 160, 50);
    Flag(s, p, red, 462, 112);
    DrawCrest(s, p, red, 540, 40, 56);
    c.out.Write(kMenu, "help_2", s);
}

void Bid(const Context& c) {
    const auto& p = c.pal;
    Svg s = Frame(p);
    // Pile i belongs to colour set sets[i]. The crown and the arrow below are placed by hand for
    // the middle pile, at 130 + 190 = 320, so they do not follow if another pile becomes the
    // highest.
    const int piles[3] = {2, 5, 3};
    const int sets[3] = {2, 1, 3};
    for (int i = 0; i < 3; ++i) {
        const double x = 130 + i * 190;
        DrawCrest(s, p, p.Player(sets[i]), x - 40, 36, 80);
        // Coins are painted from the bottom up, 18 apart while each is 28 tall, so a higher coin
        // overlaps the one beneath. The fifth has its centre at 268 - 72 = 196, clear of the crown
        // that ends at 150.
        for (int k = 0; k < piles[i]; ++k) {
            s.Ellipse(x, 268 - k * 18, 40, 14, FillStroke(p.N("gold"), p.N("outline"), 3));
            s.Ellipse(x, 264 - k * 18, 28, 8, Stroke(p.N("gold_dark"), 2.5));
        }
    }
    // The winner's pile is crowned and leads to the first turn.
    s.Path("M292 150 L300 120 L312 138 L320 112 L328 138 L340 120 L348 150 Z",
           FillStroke(p.N("gold"), p.N("outline"), 3));
    s.Circle(450, 130, 26, FillStroke(p.N("paper"), p.N("outline"), 3));
    DrawNumber(s, "1", 450 - NumberWidth("1", 28) / 2, 144, 28, p.N("outline"), "", 5);
    Arrow(s, p, 356, 420, 130);
    c.out.Write(kMenu, "help_3", s);
}

void Cards(const Context& c) {
    const auto& p = c.pal;
    Svg s = Frame(p);
    // Three parallel lists: entry i of each describes card i, so they must keep the same order and
    // a length that matches the loop.
    const char* goods[6] = {"tree", "carrot", "iron", "coal", "ruby", "jocer"};
    const char* actions[6] = {"add", "move", "build", "sea_move", "kill", "add"};
    const char* costs[6] = {"0", "1", "1", "2", "2", "3"};
    for (int i = 0; i < 6; ++i) {
        const double x = 38 + i * 96;
        Card(s, p, x, 34, 80, goods[i], actions[i]);
        Coin(s, p, x + 40, 184, 24, costs[i]);
    }
    // A coin lying in a region goes to the armies that move in.
    Land(s, p, "M170 300 L180 236 L300 228 L330 300 Z", p.land[3]);
    Land(s, p, "M340 300 L350 232 L470 240 L480 300 Z", p.land[4]);
    DrawSoldierIcon(s, p, p.Player(1).main, p.Player(1).dark, 230, 266, 48);
    Coin(s, p, 420, 266, 17, "");
    // A dark stroke of 9 under a white one of 4 gives the path a border of 2.5 on each side.
    s.Path("M260 258 Q330 226 392 254", Stroke(p.N("outline"), 9));
    s.Path("M260 258 Q330 226 392 254", Stroke("#FFFFFF", 4));
    c.out.Write(kMenu, "help_4", s);
}

void Armies(const Context& c) {
    const auto& p = c.pal;
    Svg s = Frame(p);
    Sea(s, p, 24, 22, kW - 48, kH - 48);
    const auto& red = p.Player(1);
    Land(s, p, "M50 260 Q40 120 120 70 Q220 40 300 80 L310 270 Q180 290 50 260 Z", p.land[0]);
    Land(s, p, "M316 80 Q400 40 500 70 Q600 110 590 210 Q580 280 470 276 Q380 280 326 270 Z", p.land[1]);
    // Placed at a city, moved next door, a city to build where an army stands.
    DrawCastle(s, p, red.main, red.dark, 80, 90, 110);
    DrawSoldierIcon(s, p, red.main, red.dark, 220, 200, 64);
    s.Circle(250, 150, 20, FillStroke(p.N("gold"), p.N("outline"), 3));
    s.Path("M240 150 L260 150 M250 140 L250 160", Stroke(p.N("outline"), 6));
    s.Path("M250 214 Q320 170 396 200", Stroke(p.N("outline"), 11));
    s.Path("M250 214 Q320 170 396 200", Stroke("#FFFFFF", 5));
    s.Path("M386 184 L410 204 L380 214 Z", FillStroke("#FFFFFF", p.N("outline"), 3));
    DrawSoldierIcon(s, p, red.main, red.dark, 440, 200, 64);
    DrawCastle(s, p, p.N("parchment"), p.N("parchment_dark"), 470, 76, 96);
    s.Circle(560, 160, 20, FillStroke(p.N("gold"), p.N("outline"), 3));
    s.Path("M550 160 L570 160 M560 150 L560 170", Stroke(p.N("outline"), 6));
    c.out.Write(kMenu, "help_5", s);
}

void SeaMaps(const Context& c) {
    const auto& p = c.pal;
    Svg s = Frame(p);
    Sea(s, p, 24, 22, kW - 48, kH - 48);
    Land(s, p, "M40 250 Q30 120 110 80 Q200 60 220 150 Q230 240 160 270 Q80 290 40 250 Z", p.land[5]);
    Land(s, p, "M440 110 Q500 50 580 90 Q620 160 590 230 Q540 290 470 260 Q420 200 440 110 Z", p.land[6]);
    // The route over water and the ship that takes the armies across for a coin.
    s.Path("M200 170 Q320 120 450 160", FillStroke("", p.N("paper"), 5));
    // Written raw because of the dash pattern; the curve repeats the pale one beneath it and has
    // to stay identical to it.
    s.Raw("<path d=\"M200 170 Q320 120 450 160\" fill=\"none\" stroke=\"" + p.N("outline") +
          "\" stroke-width=\"3\" stroke-dasharray=\"14 12\"/>");
    DrawShip(s, p, p.Player(1).main, 320, 200, 130);
    Coin(s, p, 320, 78, 26, "1");
    DrawSoldierIcon(s, p, p.Player(1).main, p.Player(1).dark, 130, 170, 64);
    c.out.Write(kMenu, "help_6", s);
}

void Goods(const Context& c) {
    const auto& p = c.pal;
    Svg s = Frame(p);
    const char* goods[5] = {"ruby", "coal", "tree", "iron", "carrot"};
    // Row g goes with goods[g] and column k with points[k]: under the star marked 6 stand 4 for
    // ruby and 8 for carrot.
    const int steps[5][4] = {{1, 2, 3, 4}, {2, 3, 4, 5}, {2, 4, 5, 6}, {2, 4, 6, 7}, {3, 5, 7, 8}};
    const char* points[4] = {"1", "2", "3", "6"};
    for (int k = 0; k < 4; ++k) {
        // The same column formula is used for the circles further down; both must change together
        // to keep each star above its column.
        const double x = 200 + k * 110;
        Star(s, p, x, 46, 34);
        DrawNumber(s, points[k], x - NumberWidth(points[k], 20) / 2, 58, 20, "#FFFFFF", p.N("outline"), 4);
    }
    for (int g = 0; g < 5; ++g) {
        const double y = 104 + g * 44;
        DrawGood(s, p, goods[g], 80, y, 48);
        s.Rect(130, y - 4, 460, 8, 4, Fill(p.N("parchment_dark")));
        for (int k = 0; k < 4; ++k) {
            const double x = 200 + k * 110;
            const std::string n = std::to_string(steps[g][k]);
            s.Circle(x, y, 17, FillStroke(p.N("paper"), p.N("outline"), 3));
            DrawNumber(s, n, x - NumberWidth(n, 16) / 2, y + 8, 16, p.N("outline"), "", 3.5);
        }
    }
    c.out.Write(kMenu, "help_7", s);
}

void Mountains(const Context& c) {
    const auto& p = c.pal;
    Svg s = Frame(p);
    const auto& red = p.Player(1);
    const auto& blue = p.Player(3);
    // A mountain region keeps one army; Settlers pay a neighbour to use his city; Builders' goods.
    Land(s, p, "M30 280 L40 120 L120 70 L200 110 L210 280 Z", p.land[7]);
    Mountain(s, p, 120, 200, 110);
    DrawSoldierIcon(s, p, red.main, red.dark, 124, 240, 56);
    DrawCastle(s, p, blue.main, blue.dark, 250, 70, 110);
    DrawSoldierIcon(s, p, red.main, red.dark, 300, 226, 56);
    Coin(s, p, 246, 226, 20, "2");
    DrawGood(s, p, "tree", 420, 90, 56);
    DrawGood(s, p, "carrot", 480, 90, 56);
    DrawGood(s, p, "carrot", 540, 90, 56);
    DrawGood(s, p, "iron", 600, 90, 56);
    Arrow(s, p, 400, 470, 230);
    DrawCastle(s, p, red.main, red.dark, 490, 160, 110);
    c.out.Write(kMenu, "help_8", s);
}

// The main menu's help, credits and achievements glyphs, white on clear like the menus' other glyphs (the
// button tints them): a ringed question mark, a laurel star and a cup.
void HelpGlyphs(const Context& c) {
    const std::string w = "#FFFFFF";
    Svg help(64, 64);
    help.Circle(32, 32, 26, Stroke(w, 6));
    help.Path("M23 25 Q23 14 32 14 Q41 14 41 23 Q41 29 34 32 Q32 33 32 38", Stroke(w, 7));
    help.Circle(32, 48, 4.5, Fill(w));
    c.out.Write("UIAtlas", "ic_menu_help", help);
    Svg credits(64, 64);
    credits.Path(PathOf(StarPoints(32, 27, 17, 7.5, 5)), FillStroke(w, w, 3));
    credits.Path("M12 26 Q10 44 26 54 M52 26 Q54 44 38 54", Stroke(w, 5));
    c.out.Write("UIAtlas", "ic_menu_credits", credits);
    // Achievements: a cup with two handles on a stem and foot.
    Svg cup(64, 64);
    cup.Path("M18 10 L46 10 L46 24 Q46 40 32 40 Q18 40 18 24 Z", FillStroke(w, w, 3));
    cup.Path("M18 16 Q7 16 8 25 Q9 33 19 33 M46 16 Q57 16 56 25 Q55 33 45 33", Stroke(w, 5));
    cup.Path("M32 40 L32 48", Stroke(w, 7));
    cup.Rect(18, 48, 28, 8, 3, Fill(w));
    c.out.Write("UIAtlas", "ic_menu_achievements", cup);
}

}  // namespace

// The pictures of the eight help pages, in the page order of the help window, and the help and credits
// glyphs of the main menu.
void MakeHelpPictures(const Context& c) {
    // The page a picture belongs to is set by the name inside each function, help_1 to help_8, not
    // by the order of these calls.
    HelpGlyphs(c);
    Goal(c);
    Regions(c);
    Bid(c);
    Cards(c);
    Armies(c);
    SeaMaps(c);
    Goods(c);
    Mountains(c);
}

}  // namespace artgen
