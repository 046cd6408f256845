/*
 * Draws the interface artwork as vector pictures and hands each one to the output object in the
 * context under the UIAtlas name. MakeInterface is the driver: it makes a canvas, calls the shared
 * helpers to paint on it, adds details of its own and writes the result under a sprite name. The
 * helpers take the canvas by reference and do not write it themselves. SVG paints in call order,
 * so shadows come first, then rims, faces and glyphs, and reordering calls changes what is
 * covered. Colours come mostly from the palette. The three functions outside the unnamed namespace
 * can also be used by other drawing code, as MatchHud.cpp does with the soldier.
 */
#include "tools/artgen/Art.h"

namespace artgen {

namespace {

constexpr const char* kUI = "UIAtlas";

// Lives in a 128-unit box and is symmetric about x = 64, with its tip at y = 122. DrawCrest paints
// a second, smaller shield over it with sides 8 units further in (24 and 104), so a change here
// needs the same change there or the gold rim becomes uneven.
const std::string kShield = "M16 14 L112 14 L112 62 Q112 100 64 122 Q16 100 16 62 Z";

// A round badge: outline ring, gold rim, coloured face.
void Badge(Svg& s, const Palette& p, double cx, double cy, double r, const std::string& face) {
    // The shadow sits 6% of the radius lower, so the picture reaches cy + 1.06 r. With cy = 64 and
    // r = 58 that is about 125.5, just inside a 128 box; a larger radius there would be cut off.
    s.Circle(cx, cy + r * 0.06, r, Fill(p.N("shadow"), p.shadowOpacity));
    s.Circle(cx, cy, r, FillStroke(p.N("gold"), p.N("outline"), p.outlineWidth));
    s.Circle(cx, cy, r * 0.8, FillStroke(face, p.N("outline"), p.outlineWidth * 0.8));
}

// A nine-slice panel: rounded body, rim, one flat shadow step at the bottom.
Svg Panel(const Palette& p, double w, double h, double r, const std::string& body, const std::string& rim,
          double border) {
    // Returned by value and not yet written, so a caller can paint more on it first, as the pop-up
    // frame does.
    Svg s(w, h);
    const auto& ol = p.N("outline");
    // Same size as the rim but 4 units lower. For h = 72 the rim ends at 66 and the shadow at 70,
    // which leaves the 4-unit step in view.
    s.Rect(2, 6, w - 4, h - 8, r, Fill(p.N("shadow"), p.shadowOpacity));
    s.Rect(2, 2, w - 4, h - 8, r, FillStroke(rim, ol, p.outlineWidth));
    // The inset is 7 units from the rim on all four sides. The height loses 22 and not 18 because
    // the rim itself already ends 6 units above the canvas edge.
    s.Rect(9, 9, w - 18, h - 22, r * 0.7, Fill(body));
    // The border must be at least r + 6 to keep the rounded bottom corners out of the stretched
    // part, and twice the border must stay below both w and h so that a middle remains. The tab
    // has r = 14 and border 24: 20 fits within 24, and 48 is less than 64.
    s.Border(border, border, border, border);
    return s;
}

void Check(Svg& s, double cx, double cy, double k, const std::string& c, const std::string& ol) {
    const std::string d = "M" + Num(cx - 22 * k) + " " + Num(cy) + " L" + Num(cx - 6 * k) + " " +
                          Num(cy + 16 * k) + " L" + Num(cx + 24 * k) + " " + Num(cy - 16 * k);
    // The same path is stroked wide in the outline colour and then narrow in c, leaving a rim of
    // 4.5 k on each side. Swapping the two strokes would hide the coloured one.
    s.Path(d, Stroke(ol, 20 * k));
    s.Path(d, Stroke(c, 11 * k));
}

// Coordinates are fixed for an 80 by 80 canvas, so the caller must supply one of that size. The
// music flag picks the glyph; the on flag adds sound waves to the loudspeaker only, while its
// absence puts a slash across either glyph.
void Speaker(Svg& s, const Palette& p, bool on, bool music) {
    const auto& ol = p.N("outline");
    Badge(s, p, 40, 40, 36, p.N("wood"));
    if (music) {
        s.Path("M32 54 L32 24 L56 18 L56 48", Stroke(ol, 8));
        s.Path("M32 54 L32 24 L56 18 L56 48", Stroke("#FFFFFF", 4));
        // The note heads follow the stems so that they cover the stem ends.
        s.Ellipse(27, 55, 7, 5.5, FillStroke("#FFFFFF", ol, 2.5));
        s.Ellipse(51, 49, 7, 5.5, FillStroke("#FFFFFF", ol, 2.5));
    } else {
        s.Path("M18 33 L28 33 L42 20 L42 60 L28 47 L18 47 Z", FillStroke("#FFFFFF", ol, 3));
        if (on) {
            s.Path("M50 30 Q56 40 50 50 M56 24 Q66 40 56 56", Stroke(ol, 7));
            s.Path("M50 30 Q56 40 50 50 M56 24 Q66 40 56 56", Stroke("#FFFFFF", 3.5));
        }
    }
    if (!on) {
        // Drawn after the glyph, otherwise the glyph would hide the slash.
        s.Line(18, 62, 62, 18, Stroke(ol, 11));
        s.Line(18, 62, 62, 18, Stroke(p.players[0].main, 6));
    }
}

}  // namespace

// Places the crest by its top left corner, unlike DrawSoldierIcon, which takes a centre. The
// design is in 128 units and is scaled to size: 88 at (20, 20) is centred on 20 + 44 = 64.
void DrawCrest(Svg& s, const Palette& p, const ColourSet& c, double x, double y, double size) {
    const auto& ol = p.N("outline");
    // SVG applies the rightmost transform first, so the shield is scaled and then moved, and x and
    // y stay in the caller's units.
    s.Begin(Translate(x, y) + " " + Scale(size / 128));
    s.Path(kShield, Fill(p.N("shadow"), p.shadowOpacity));
    // The inner group lifts everything but the shadow by 4 design units, which lets the shadow
    // show below the tip. Both groups need their own End.
    s.Begin(Translate(0, -4));
    s.Path(kShield, FillStroke(p.N("gold"), ol, p.outlineWidth * 1.3));
    s.Path("M24 22 L104 22 L104 62 Q104 94 64 113 Q24 94 24 62 Z", Fill(c.main));
    // Shades the right half only, starting at the centre line x = 64; the low opacity lets the
    // main colour through.
    s.Path("M64 22 L104 22 L104 62 Q104 94 64 113 Z", Fill(c.dark, 0.35));
    s.Path("M24 22 L104 22 L104 34 L24 34 Z", Fill(c.light));
    DrawMarkerShape(s, c.marker, 64, 86, 13, FillStroke(c.ink, ol, 2.5));
    // The edge is stroked last because the shade and the light band reach right up to it and would
    // cover the inner half of the line.
    s.Path("M24 22 L104 22 L104 62 Q104 94 64 113 Q24 94 24 62 Z", Stroke(ol, p.outlineWidth * 0.8));
    s.End();
    s.End();
}

// Centres the figure on (cx, cy) in a box of the given size, drawn in 100 design units. The main
// colour serves both body and plume; dark covers the right side of the body. Size must be above
// zero, since the outline width is divided by the scale.
void DrawSoldierIcon(Svg& s, const Palette& p, const std::string& main, const std::string& dark, double cx,
                     double cy, double size) {
    const auto& ol = p.N("outline");
    const double k = size / 100;
    // Dividing by k cancels the scaling below, so the outline comes out 0.9 times the palette
    // width at any size. At size 50, k is 0.5 and w is 1.8 times the palette width, which the
    // group halves again. An enclosing group, such as the one in DrawActionIcon, still scales it.
    const double w = p.outlineWidth / k * 0.9;
    // The shift by 50 k turns the centre into a corner: size 86 at (64, 70) starts at (21, 27).
    s.Begin(Translate(cx - 50 * k, cy - 50 * k) + " " + Scale(k));
    s.Path("M24 96 L24 70 Q24 52 50 52 Q76 52 76 70 L76 96 Z", FillStroke(main, ol, w));
    s.Path("M50 52 Q76 52 76 70 L76 96 L58 96 Z", Fill(dark));
    // The dark side has just covered part of the body's outline, so the outline is stroked again
    // without a fill.
    s.Path("M24 96 L24 70 Q24 52 50 52 Q76 52 76 70 L76 96 Z", Stroke(ol, w));
    // Painting runs from body to head to helmet to plume, each overlapping the one before.
    s.Circle(50, 34, 18, FillStroke(p.N("skin"), ol, w));
    s.Path("M31 32 Q31 12 50 12 Q69 12 69 32 Z", FillStroke(p.N("stone"), ol, w));
    s.Path("M44 14 Q52 0 68 6 Q60 8 56 14 Z", FillStroke(main, ol, w * 0.8));
    s.End();
}

// Picks a scene by the action name and draws it in a 128-unit box whose top left corner lands on
// (x, y). The lambdas paint inside the open group, so their coordinates are design units too.
void DrawActionIcon(Svg& s, const Palette& p, const std::string& action, double x, double y, double size) {
    const auto& ol = p.N("outline");
    // Indexing is by position, so the palette must hold at least three players. Here entry 0 acts
    // and entry 2 is the opponent.
    const auto& red = p.players[0];
    const auto& blue = p.players[2];
    s.Begin(Translate(x, y) + " " + Scale(size / 128));
    // A disc of radius 20 with arms of 10 around its centre: at (98, 96) it covers x from 78 to
    // 118, within the 128 box.
    auto plus = [&](double cx, double cy) {
        s.Circle(cx, cy, 20, FillStroke(p.N("gold"), ol, 3));
        s.Path("M" + Num(cx - 10) + " " + Num(cy) + " L" + Num(cx + 10) + " " + Num(cy) + " M" + Num(cx) +
                   " " + Num(cy - 10) + " L" + Num(cx) + " " + Num(cy + 10),
               Stroke(ol, 6));
    };
    auto arrow = [&](const std::string& colour) {
        const std::string d = "M14 104 Q64 72 98 92 L92 78 L118 98 L88 112 L94 100 Q64 84 20 112 Z";
        s.Path(d, FillStroke(colour, ol, 3));
    };
    // Names are compared as text and the last branch takes whatever is left. The
    // use_opponents_city action arrives there, and so would a misspelt name, without an error. A
    // new action needs its branch before that one.
    if (action == "add") {
        DrawSoldierIcon(s, p, red.main, red.dark, 56, 64, 100);
        plus(98, 96);
    } else if (action == "move") {
        DrawSoldierIcon(s, p, red.main, red.dark, 54, 52, 84);
        arrow("#FFFFFF");
    } else if (action == "sea_move") {
        s.Path("M4 100 Q20 90 36 100 Q52 110 68 100 Q84 90 100 100 Q116 110 124 104 L124 124 L4 124 Z",
               FillStroke(p.N("sea"), ol, 3));
        DrawShip(s, p, "#FFFFFF", 60, 54, 104);
        s.Path("M78 22 L112 22 L104 12 M112 22 L104 32", Stroke(ol, 8));
        s.Path("M78 22 L112 22 L104 12 M112 22 L104 32", Stroke("#FFFFFF", 4));
    } else if (action == "build") {
        DrawCastle(s, p, red.main, red.dark, 6, 4, 104);
        plus(100, 96);
    } else if (action == "kill") {
        DrawSoldierIcon(s, p, blue.main, blue.dark, 54, 60, 96);
        // The sword is described upright and tilted as a whole by 40 degrees about the centre of
        // the box. This group is closed separately, before the End shared by all branches.
        s.Begin(Rotate(40, 64, 64));
        s.Path("M59 4 L59 88 L64 100 L69 88 L69 4 Z", FillStroke(p.N("steel"), ol, 3));
        s.Rect(46, 88, 36, 8, 3, FillStroke(p.N("gold"), ol, 3));
        s.Rect(59, 96, 10, 20, 3, FillStroke(p.N("wood"), ol, 3));
        s.End();
    } else {  // use an opponent's city: a city in another colour with an open hand of welcome
        DrawCastle(s, p, blue.main, blue.dark, 20, 2, 92);
        // Drawn after the castle so that the visiting soldier stands in front of it.
        DrawSoldierIcon(s, p, red.main, red.dark, 34, 90, 60);
        s.Path("M70 104 Q84 84 104 92 L98 80 L122 100 L94 114 L100 102 Q86 98 76 110 Z",
               FillStroke(p.N("gold"), ol, 3));
    }
    s.End();
}

// Produces the sprites one after another; the blocks limit each canvas to its own scope, so short
// names can be reused. Sprite names are plain text that whoever loads the atlas has to match, so
// renaming one here means renaming it there.
void MakeInterface(const Context& c) {
    const auto& p = c.pal;
    const auto& ol = p.N("outline");
    for (const auto& set : p.players) {
        // The number from the set becomes the suffix of four sprite names, so it must differ
        // between players or their names would collide.
        const std::string n = std::to_string(set.set);
        Svg crest(128, 128);
        DrawCrest(crest, p, set, 0, 0, 128);
        c.out.Write(kUI, "ic_shield_player" + n, crest);
        // The second pair of numbers gives the drawing units: the crest is still drawn 128 wide
        // but fills a picture of 64.
        Svg small(64, 64, 128, 128);
        DrawCrest(small, p, set, 0, 0, 128);
        c.out.Write(kUI, "ic_online_player" + n, small);
        // The active player's mark: a ring of light in the colour around the crest.
        Svg active(96, 96, 128, 128);
        // Radius 60 under an opaque disc of 52 leaves a translucent halo about 8 units wide.
        active.Circle(64, 64, 60, Fill(set.light, 0.55));
        active.Circle(64, 64, 52, FillStroke(set.main, ol, 3));
        DrawCrest(active, p, set, 20, 20, 88);
        c.out.Write(kUI, "ic_active_player" + n, active);
        Svg bar(96, 96, 128, 128);
        Badge(bar, p, 64, 64, 58, set.main);
        // The figure wears the light colour because the badge behind it already has the main one.
        DrawSoldierIcon(bar, p, set.light, set.dark, 64, 70, 86);
        DrawMarkerShape(bar, set.marker, 100, 100, 14, FillStroke("#FFFFFF", ol, 3));
        c.out.Write(kUI, "bar_icon_player" + n, bar);
    }
    {
        Svg bar(96, 96, 128, 128);
        Badge(bar, p, 64, 64, 58, p.N("stone"));
        DrawSoldierIcon(bar, p, p.N("stone_dark"), p.N("outline"), 64, 70, 86);
        bar.Circle(100, 100, 18, FillStroke(p.N("parchment"), ol, 3));
        // DrawNumber takes the left edge, so half the text width is subtracted to centre it on
        // 100. The size given to NumberWidth must match the one drawn, here 20, or the mark drifts
        // sideways.
        DrawNumber(bar, "?", 100 - NumberWidth("?", 20) / 2, 110, 20, ol, "", 4);
        c.out.Write(kUI, "bar_icon_player_unknown", bar);
    }
    // Computer players: a visored helmet with one to three pips for the level.
    const char* levels[] = {"ic_ai", "ic_ai_easy", "ic_ai_medium", "ic_ai_hard"};
    // The index selects the name and is also the number of stars, so the order of the names
    // matters and the bound must equal their count. Level 0, plain ic_ai, gets no star.
    for (int lv = 0; lv < 4; ++lv) {
        Svg s(96, 96, 128, 128);
        Badge(s, p, 64, 64, 58, p.N("stone_dark"));
        s.Path("M30 76 Q30 30 64 30 Q98 30 98 76 L98 92 L30 92 Z", FillStroke(p.N("stone"), ol, 4));
        s.Rect(38, 58, 52, 10, 4, Fill(ol));
        s.Circle(52, 63, 3.5, Fill(p.N("gold")));
        s.Circle(76, 63, 3.5, Fill(p.N("gold")));
        for (int k = 0; k < lv; ++k) {
            // Centres the row on x = 64 with steps of 22: one star at 64, two at 53 and 75, three
            // at 42, 64 and 86. Dividing by 2.0 matters; with integer division two stars would
            // land at 64 and 86.
            s.Path(PathOf(StarPoints(64 + (k - (lv - 1) / 2.0) * 22, 104, 11, 5, 5)),
                   FillStroke(p.N("gold"), ol, 2.5));
        }
        c.out.Write(kUI, levels[lv], s);
    }
    // Each text serves both as the key DrawActionIcon compares and as the end of the sprite name,
    // so the two change together.
    for (const char* a : {"add", "move", "sea_move", "build", "kill", "use_opponents_city"}) {
        Svg s(128, 128);
        DrawActionIcon(s, p, a, 0, 0, 128);
        c.out.Write(kUI, std::string("ic_action_") + a, s);
    }
    // The bound is inclusive: four coins, zero among them.
    for (int v = 0; v <= 3; ++v) {
        Svg s(64, 64);
        s.Circle(32, 34, 28, Fill(p.N("shadow"), p.shadowOpacity));
        s.Circle(32, 31, 28, FillStroke(p.N("gold"), ol, 3));
        s.Circle(32, 31, 21, Stroke(p.N("gold_dark"), 3));
        const std::string t = std::to_string(v);
        DrawNumber(s, t, 32 - NumberWidth(t, 26) / 2, 44, 26, "#FFFFFF", ol, 4.4);
        c.out.Write(kUI, "coin_value" + t, s);
    }
    {
        Svg s(64, 64);
        s.Path("M10 44 L18 16 L42 10 L56 26 L50 52 L24 56 Z", FillStroke(p.land[0], ol, 3));
        s.Line(30, 44, 30, 14, Stroke(ol, 3));
        s.Path("M31 15 L46 20 L31 26 Z", FillStroke(p.players[0].main, ol, 2));
        c.out.Write(kUI, "ic_user_region", s);
        Svg k(64, 64);
        k.Path("M6 38 Q4 18 22 14 Q34 4 46 14 Q62 16 58 36 Q62 54 40 56 Q24 62 14 52 Q2 50 6 38 Z",
               FillStroke(p.land[1], ol, 3));
        k.Path("M22 14 L30 34 L46 14 M30 34 L14 52 M30 34 L40 56 M30 34 L58 36", Stroke(p.N("wood"), 2.2));
        // The contour is stroked again to cover the ends of the inner borders, which run out to
        // the coast.
        k.Path("M6 38 Q4 18 22 14 Q34 4 46 14 Q62 16 58 36 Q62 54 40 56 Q24 62 14 52 Q2 50 6 38 Z",
               Stroke(ol, 3));
        c.out.Write(kUI, "ic_user_continent", k);
        Svg g(64, 64);
        DrawGood(g, p, "carrot", 22, 40, 40);
        DrawGood(g, p, "ruby", 42, 40, 40);
        DrawGood(g, p, "tree", 32, 24, 40);
        c.out.Write(kUI, "ic_user_goods", g);
    }
    {
        Svg s(48, 48);
        s.Path("M8 6 L42 24 L8 42 L16 24 Z", FillStroke(p.N("gold"), ol, 3));
        c.out.Write(kUI, "listPointer", s);
        Svg m(64, 64);
        m.Circle(24, 30, 18, FillStroke(p.N("gold"), ol, 3));
        m.Circle(40, 34, 18, FillStroke(p.N("gold"), ol, 3));
        // Two level bars across the overlapping coins form an equals sign.
        m.Path("M30 30 L50 30 M30 38 L50 38", Stroke(ol, 4));
        c.out.Write(kUI, "ic_remis_money", m);
    }
    {
        // Goods track cells, tinted with the good's colour by the HUD: a collected good is a white pill (the
        // tint fills it), one from a token the same pill striped, an empty cell a faint slot.
        Svg frame(128, 32);
        // White takes on a tint fully when colours are multiplied, while the dark outline stays
        // dark.
        frame.Rect(2, 2, 124, 28, 13, FillStroke("#FFFFFF", ol, 3));
        frame.Rect(8, 6, 112, 6, 3, Fill("#FFFFFF", 0.5));
        frame.Border(16, 14, 16, 14);
        c.out.Write(kUI, "goods_progress", frame);
        Svg bg(128, 32);
        bg.Rect(2, 2, 124, 28, 13, Fill(p.N("wood_dark"), 0.18));
        bg.Rect(3.5, 3.5, 121, 25, 12, FillStroke("none", Mix(p.N("wood_dark"), "#FFFFFF", 0.35), 2));
        bg.Border(16, 14, 16, 14);
        c.out.Write(kUI, "goods_progress_background", bg);
        Svg tex(128, 32);
        tex.Rect(2, 2, 124, 28, 13, Fill("#FFFFFF"));
        // Stripes start at x = 18, 36, 54, 72 and 90, and the last one ends at 110. The pill is
        // straight from 15 to 113, so none of them pokes out of a rounded end; starting at 0 or
        // going on to 6 would.
        for (int i = 1; i < 6; ++i) {  // inside the rounded ends
            const double x = i * 18.0;
            tex.Path(PathOf({{x, 30}, {x + 8, 30}, {x + 20, 2}, {x + 12, 2}}), Fill("#000000", 0.28));
        }
        // The stripes touch the top and bottom edges of the pill, so the outline goes over them,
        // with no fill that would hide them.
        tex.Rect(2, 2, 124, 28, 13, FillStroke("none", ol, 3));
        tex.Border(16, 14, 16, 14);
        c.out.Write(kUI, "goods_progress_texture", tex);
    }
    // Round HUD buttons.
    auto roundButton = [&](const std::string& name, const std::string& face, auto&& glyph) {
        Svg s(112, 112);
        s.Circle(56, 60, 50, Fill(p.N("shadow"), p.shadowOpacity));
        s.Circle(56, 55, 50, FillStroke(p.N("gold"), ol, 3));
        s.Circle(56, 55, 42, FillStroke(face, ol, 2.5));
        s.Path("M20 50 Q56 6 92 50 Q56 30 20 50 Z", Fill("#FFFFFF", 0.18));
        glyph(s);
        c.out.Write(kUI, name, s);
    };
    // With a standard map, at throws if the good is absent, so the palette must define "tree";
    // several buttons and toggles below depend on it as well.
    roundButton("btn_confirm", p.goods.at("tree").main,
                [&](Svg& s) { Check(s, 56, 55, 1.1, "#FFFFFF", ol); });
    roundButton("btn_skip", p.N("wood"), [&](Svg& s) {
        const std::string d = "M34 36 L54 55 L34 74 M58 36 L78 55 L58 74";
        // Widths 17 and 9 leave an ink rim of 4 units on each side of the white.
        s.Path(d, Stroke(ol, 17));
        s.Path(d, Stroke("#FFFFFF", 9));
    });
    // The card row's controls: close an enlarged card, add the ship to a move, read about a card.
    roundButton("btn_close", p.players[0].main, [&](Svg& s) {
        const std::string d = "M38 37 L74 73 M74 37 L38 73";
        s.Path(d, Stroke(ol, 17));
        s.Path(d, Stroke("#FFFFFF", 9));
    });
    roundButton("btn_add_ship", p.N("sea"), [&](Svg& s) {
        DrawShip(s, p, "#FFFFFF", 50, 60, 58);
        s.Circle(80, 36, 14, FillStroke(p.goods.at("tree").main, ol, 3));
        s.Path("M80 28 L80 44 M72 36 L88 36", Stroke("#FFFFFF", 4));
    });
    roundButton("btn_read_more", p.N("wood"), [&](Svg& s) {
        const std::string d = "M42 44 Q42 30 56 30 Q70 30 70 43 Q70 52 60 56 Q56 58 56 66";
        s.Path(d, Stroke(ol, 15));
        s.Path(d, Stroke("#FFFFFF", 8));
        s.Circle(56, 80, 7, FillStroke("#FFFFFF", ol, 3));
    });
    roundButton("btn_undo", p.players[2].main, [&](Svg& s) {
        const std::string d = "M44 42 L80 42 Q88 42 88 56 Q88 72 74 72 L50 72";
        s.Path(d, Stroke(ol, 15));
        s.Path(d, Stroke("#FFFFFF", 8));
        // The arrowhead comes last and covers the start of the curved line at (44, 42).
        s.Path("M50 26 L28 42 L50 58 Z", FillStroke("#FFFFFF", ol, 3));
    });
    // The two loops yield four sprites; on = 0 with music = 1, for instance, gives
    // slider_ic_music_off.
    for (int on = 0; on < 2; ++on) {
        for (int music = 0; music < 2; ++music) {
            Svg s(80, 80);
            Speaker(s, p, on == 1, music == 1);
            c.out.Write(kUI,
                        std::string("slider_ic_") + (music ? "music" : "effects") + (on ? "_on" : "_off"), s);
        }
    }
    // Tabs of the settings and help windows: "slider_01" the chosen one, "texbox_02" the others.
    {
        Svg on = Panel(p, 192, 72, 16, p.N("parchment"), p.N("gold"), 28);
        c.out.Write(kUI, "slider_01", on);
        Svg off = Panel(p, 192, 72, 16, p.N("parchment_dark"), p.N("wood"), 28);
        c.out.Write(kUI, "texbox_02", off);
    }
    // Achievement fallbacks.
    {
        Svg lock(128, 128);
        Badge(lock, p, 64, 64, 58, p.N("stone_dark"));
        // The shackle is drawn before the body, whose top at y = 58 hides the open ends at y = 60.
        lock.Path("M46 60 L46 48 Q46 30 64 30 Q82 30 82 48 L82 60", Stroke(ol, 14));
        lock.Path("M46 60 L46 48 Q46 30 64 30 Q82 30 82 48 L82 60", Stroke(p.N("stone"), 7));
        lock.Rect(38, 58, 52, 40, 7, FillStroke(p.N("stone"), ol, 3.5));
        lock.Circle(64, 74, 6, Fill(ol));
        lock.Rect(61.5, 74, 5, 12, 2, Fill(ol));
        c.out.Write(kUI, "ic_achievements_lock", lock);
        Svg open(128, 128);
        Badge(open, p, 64, 64, 58, p.N("gold_dark"));
        open.Path("M40 30 L88 30 L84 56 Q80 74 64 76 Q48 74 44 56 Z", FillStroke(p.N("gold"), ol, 3.5));
        open.Path("M40 36 Q22 36 28 52 Q32 60 44 60 M88 36 Q106 36 100 52 Q96 60 84 60", Stroke(ol, 4));
        open.Rect(56, 76, 16, 14, 2, FillStroke(p.N("gold"), ol, 3));
        open.Rect(44, 90, 40, 10, 3, FillStroke(p.N("wood"), ol, 3));
        c.out.Write(kUI, "ic_achievements_unlocked", open);
    }
    // The UI kit: nine-slice panels, buttons, toggles, sliders, badges, pop-up frame, tooltip.
    c.out.Write(kUI, "panel_parchment", Panel(p, 192, 192, 26, p.N("parchment"), p.N("wood"), 48));
    c.out.Write(kUI, "panel_wood", Panel(p, 192, 192, 26, p.N("wood"), p.N("wood_dark"), 48));
    c.out.Write(kUI, "tooltip", Panel(p, 128, 96, 18, p.N("paper"), p.N("wood_dark"), 36));
    {
        Svg s = Panel(p, 256, 256, 30, p.N("parchment"), p.N("wood_dark"), 80);
        s.Rect(14, 14, 228, 222, 22, Stroke(p.N("gold"), 4));
        // The lower pair sits at 222 and not 232 because the panel ends higher at the bottom to
        // leave room for its shadow. With radius 13 the diamonds reach at most 37 units in from
        // the left and top and 47 from the bottom, inside the border of 80, so stretching leaves
        // them alone. The first entry names std::pair so that the rest can be bare braces.
        for (auto [x, y] : {std::pair{24.0, 24.0}, {232.0, 24.0}, {24.0, 222.0}, {232.0, 222.0}}) {
            s.Path(PathOf(RegularPoints(x, y, 13, 4)), FillStroke(p.N("gold"), ol, 3));
        }
        c.out.Write(kUI, "popup_frame", s);
    }
    // Face and rim are held by value, so an entry does not depend on the lifetime of the palette's
    // strings.
    struct ButtonStyle {
        const char* name;
        std::string face, rim;
    };
    for (const auto& b : {ButtonStyle{"btn_primary", p.goods.at("tree").main, p.N("gold")},
                          ButtonStyle{"btn_primary_pressed", p.goods.at("tree").dark, p.N("gold_dark")},
                          ButtonStyle{"btn_secondary", p.N("wood"), p.N("gold")},
                          ButtonStyle{"btn_danger", p.players[0].main, p.N("gold")},
                          ButtonStyle{"btn_disabled", p.N("stone"), p.N("stone_dark")}}) {
        Svg s(160, 88);
        // All styles share this geometry, so swapping the normal sprite for the pressed or
        // disabled one changes colours without moving the button.
        s.Rect(3, 10, 154, 74, 24, Fill(p.N("shadow"), p.shadowOpacity));
        s.Rect(3, 3, 154, 74, 24, FillStroke(b.rim, ol, 3));
        s.Rect(10, 10, 140, 60, 18, Fill(b.face));
        s.Rect(14, 13, 132, 22, 11, Fill("#FFFFFF", 0.16));
        // With a height of 88, borders of 40 leave a middle of 8 units to stretch vertically; the
        // rounded corners, radius 24, fall inside the borders.
        s.Border(40, 40, 40, 40);
        c.out.Write(kUI, b.name, s);
    }
    for (int on = 0; on < 2; ++on) {
        Svg s(120, 64);
        s.Rect(4, 8, 112, 48, 24, FillStroke(on ? p.goods.at("tree").main : p.N("stone_dark"), ol, 3));
        // The two knob positions mirror each other about x = 60, the middle of the 120-wide
        // canvas.
        s.Circle(on ? 88 : 32, 32, 22, FillStroke(p.N("parchment"), ol, 3));
        // Both colours are the same here, so the tick comes out as one plain stroke 20 × 0.5 = 10
        // units wide, without an ink rim.
        if (on) Check(s, 88, 32, 0.5, p.goods.at("tree").main, p.goods.at("tree").main);
        c.out.Write(kUI, on ? "toggle_on" : "toggle_off", s);
        Svg b(64, 64);
        b.Rect(6, 6, 52, 52, 10, FillStroke(p.N("parchment"), ol, 3));
        if (on) Check(b, 33, 31, 0.75, p.goods.at("tree").main, ol);
        c.out.Write(kUI, on ? "checkbox_on" : "checkbox_off", b);
    }
    {
        Svg track(128, 28);
        track.Rect(2, 4, 124, 20, 10, FillStroke(p.N("wood_dark"), ol, 3));
        track.Border(14, 12, 14, 12);
        c.out.Write(kUI, "slider_track", track);
        Svg fill(128, 28);
        // Same rectangle and borders as the track, so the fill lies exactly over it when both are
        // stretched alike.
        fill.Rect(2, 4, 124, 20, 10, FillStroke(p.N("gold"), ol, 3));
        fill.Rect(8, 8, 112, 5, 2.5, Fill("#FFFFFF", 0.35));
        fill.Border(14, 12, 14, 12);
        c.out.Write(kUI, "slider_fill", fill);
        Svg handle(64, 64);
        Badge(handle, p, 32, 32, 26, p.N("parchment"));
        c.out.Write(kUI, "slider_handle", handle);
    }
    {
        Svg s(48, 48);
        s.Circle(24, 24, 20, FillStroke(p.players[0].main, ol, 3));
        c.out.Write(kUI, "badge", s);
        Svg g(48, 48);
        g.Circle(24, 24, 20, FillStroke(p.N("gold"), ol, 3));
        c.out.Write(kUI, "badge_gold", g);
        Svg field = Panel(p, 128, 72, 14, p.N("paper"), p.N("parchment_dark"), 24);
        c.out.Write(kUI, "text_field", field);
        Svg tab = Panel(p, 160, 64, 14, p.N("parchment"), p.N("wood"), 24);
        c.out.Write(kUI, "tab", tab);
        Svg div(128, 12);
        div.Rect(2, 4, 124, 4, 2, Fill(p.N("wood")));
        div.Path(PathOf(RegularPoints(64, 6, 6, 4)), Fill(p.N("gold")));
        div.Border(20, 0, 20, 0);
        c.out.Write(kUI, "divider", div);
    }
    // Takes the glyph as a single path in an 80-unit box centred on (40, 40) and strokes it twice.
    // A weight of 6 gives ink 11.4 wide, so 2.7 shows on each side. The path is not filled, so
    // solid shapes need another way of drawing.
    auto iconButton = [&](const std::string& name, const std::string& d, double weight) {
        Svg s(80, 80);
        s.Circle(40, 43, 34, Fill(p.N("shadow"), p.shadowOpacity));
        s.Circle(40, 40, 34, FillStroke(p.N("wood"), ol, 3));
        s.Circle(40, 40, 28, Stroke(p.N("gold"), 3));
        s.Path(d, Stroke(ol, weight * 1.9));
        s.Path(d, Stroke("#FFFFFF", weight));
        c.out.Write(kUI, name, s);
    };
    iconButton("ic_close", "M28 28 L52 52 M52 28 L28 52", 6);
    iconButton("ic_back", "M46 24 L30 40 L46 56", 6);
    iconButton("ic_menu", "M26 30 L54 30 M26 40 L54 40 M26 50 L54 50", 5);
    iconButton("ic_info", "M40 36 L40 54 M40 26 L40 26.5", 6);
    iconButton(
        "ic_settings",
        "M40 22 L40 28 M40 52 L40 58 M22 40 L28 40 M52 40 L58 40 M27 27 L31 31 M49 49 L53 53 M27 53 L31 49 "
        "M49 31 L53 27 M40 32 Q48 32 48 40 Q48 48 40 48 Q32 48 32 40 Q32 32 40 32",
        4.5);
    {
        Svg s(96, 96);
        // Eight dots sit 45 degrees apart on a circle of radius 34. Their radius grows from 5 to
        // 10.6, and since y points down in SVG they grow clockwise, starting at the right. The
        // colours alternate, with odd dots in gold. The outermost dots stay inside the 96 canvas.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            s.Circle(48 + 34 * std::cos(a), 48 + 34 * std::sin(a), 5 + i * 0.8,
                     FillStroke(i % 2 ? p.N("gold") : p.N("parchment"), ol, 2));
        }
        c.out.Write(kUI, "loading_spinner", s);
    }
}

}  // namespace artgen
