/*
 * Draws the six goods and writes each as a plain icon and as an on-map token, plus pale versions
 * of three goods for empty slots. One routine, DrawGood, holds all the shapes and takes its
 * colours from the palette it is given, so the empty slots need only a changed copy of the
 * palette. Card faces use the same routine, so a change to a shape shows up there as well.
 */
#include "tools/artgen/Art.h"

namespace artgen {

namespace {

// These are palette keys and also the endings of the sprite names.
const char* kGoods[] = {"jocer", "ruby", "coal", "tree", "iron", "carrot"};

}  // namespace

// Each good drawn in a 128 box centred on (cx, cy), scaled to size.
void DrawGood(Svg& s, const Palette& p, const std::string& good, double cx, double cy, double size) {
    const auto& ol = p.N("outline");
    // Throws for a name the palette lacks, so the last branch below is reached only by a good that
    // has colours, not by a mistyped name.
    const auto& g = p.goods.at(good);
    const double k = size / 128;
    // Dividing by k cancels the scaling, so outlines come out equally thick at different sizes:
    // 1.4 times outlineWidth from size 64 up. Smaller drawings take 0.8 of that, 1.12 times, so
    // the lines don't swamp the shape.
    const double w = p.outlineWidth * 1.4 / k * (size / 128 < 0.5 ? 0.8 : 1);
    // Brings the middle of the 128 box, (64, 64), to (cx, cy).
    s.Begin(Translate(cx - 64 * k, cy - 64 * k) + " " + Scale(k));
    if (good == "ruby") {
        s.Path("M34 30 L94 30 L116 54 L64 112 L12 54 Z", FillStroke(g.main, ol, w));
        s.Path("M64 112 L116 54 L94 30 L82 54 Z", Fill(g.dark));
        s.Path("M34 30 L46 54 L12 54 Z M46 54 L82 54 L64 30 Z", Fill(g.light));
        s.Path("M12 54 L116 54 M46 54 L64 112 L82 54 M34 30 L46 54 L64 30 L82 54 L94 30",
               Stroke(ol, w * 0.6));
        // The light and dark facets paint over the inner half of the first outline, so the full
        // outline comes last; the other goods end the same way.
        s.Path("M34 30 L94 30 L116 54 L64 112 L12 54 Z", Stroke(ol, w));
    } else if (good == "coal") {
        s.Path(
            "M18 96 Q10 70 34 62 Q40 40 64 46 Q84 34 100 54 Q122 62 112 92 Q100 110 64 106 Q30 112 18 96 Z",
            FillStroke(g.main, ol, w));
        s.Path("M64 46 Q84 34 100 54 Q122 62 112 92 Q100 110 64 106 Q82 84 64 46 Z", Fill(g.dark));
        s.Path("M34 62 Q40 52 52 54 L44 70 Z", Fill(g.light));
        s.Path("M64 46 Q82 84 64 106 M34 62 Q50 74 46 100", Stroke(ol, w * 0.6));
        s.Path(
            "M18 96 Q10 70 34 62 Q40 40 64 46 Q84 34 100 54 Q122 62 112 92 Q100 110 64 106 Q30 112 18 96 Z",
            Stroke(ol, w));
    } else if (good == "tree") {
        s.Rect(56, 92, 16, 26, 3, FillStroke(p.N("wood"), ol, w));
        const std::string d = "M64 8 L98 50 L84 50 L110 86 L64 94 L18 86 L44 50 L30 50 Z";
        s.Path(d, FillStroke(g.main, ol, w));
        s.Path("M64 8 L98 50 L84 50 L110 86 L64 94 Z", Fill(g.dark));
        s.Path("M52 40 L64 24 L60 46 Z", Fill(g.light));
        s.Path(d, Stroke(ol, w));
    } else if (good == "iron") {
        const std::string d = "M16 92 L34 52 L94 52 L112 92 Z";
        // The rear bar goes first, so the front one hides its lower part.
        s.Path("M28 72 L40 40 L88 40 L100 72 Z", FillStroke(g.light, ol, w));
        s.Path(d, FillStroke(g.main, ol, w));
        s.Path("M94 52 L112 92 L84 92 Z", Fill(g.dark));
        s.Path("M38 60 L56 60", Stroke(g.light, w));
        s.Path(d, Stroke(ol, w));
    } else if (good == "carrot") {
        // The leaves borrow the tree's colours, so a palette change to the tree also changes the
        // carrot.
        s.Path("M70 36 Q58 12 66 4 Q76 14 76 32 Z", FillStroke(p.goods.at("tree").main, ol, w * 0.8));
        s.Path("M78 36 Q90 10 106 12 Q100 30 84 40 Z", FillStroke(p.goods.at("tree").main, ol, w * 0.8));
        s.Path("M70 38 Q66 20 50 18 Q52 34 64 42 Z", FillStroke(p.goods.at("tree").dark, ol, w * 0.8));
        const std::string d = "M58 38 Q80 26 94 44 Q100 58 84 68 L20 116 Q12 118 14 108 Z";
        s.Path(d, FillStroke(g.main, ol, w));
        s.Path("M94 44 Q100 58 84 68 L20 116 Q50 80 94 44 Z", Fill(g.dark));
        s.Path("M52 58 L62 64 M38 78 L48 84 M66 48 L74 54", Stroke(ol, w * 0.6));
        s.Path(d, Stroke(ol, w));
    } else {  // the joker: a gold star holding the five good colours
        const auto star = StarPoints(64, 68, 58, 26, 5);
        s.Path(PathOf(star), FillStroke(g.main, ol, w));
        const char* five[] = {"ruby", "coal", "tree", "iron", "carrot"};
        for (int i = 0; i < 5; ++i) {
            // The star's points alternate between tips and inner corners, so the even ones are the
            // five tips.
            const auto& tip = star[static_cast<std::size_t>(i * 2)];
            // Puts each circle 0.6 of the way from the centre to its tip: 34.8 out for a tip at
            // 58.
            s.Circle(64 + (tip.x - 64) * 0.6, 68 + (tip.y - 68) * 0.6, 8.5,
                     FillStroke(p.goods.at(five[i]).main, ol, w * 0.6));
        }
        s.Circle(64, 68, 13, FillStroke(g.light, ol, w * 0.7));
        s.Path(PathOf(star), Stroke(ol, w));
    }
    s.End();
}

void MakeGoods(const Context& c) {
    const auto& p = c.pal;
    const auto& ol = p.N("outline");
    for (const char* g : kGoods) {
        Svg s(128, 128);
        DrawGood(s, p, g, 64, 64, 120);
        c.out.Write("GoodsAtlas", std::string("ic_goods_") + g, s);
        // The on-map token: the good on a parchment disc, 0.64 units across.
        Svg m(64, 64, 128, 128);
        // The drawing uses 128 units on 64 pixels; at 100 pixels per unit those 64 pixels make the
        // 0.64.
        m.Ppu(100);
        m.Ellipse(64, 112, 50, 12, Fill(p.N("shadow"), p.shadowOpacity));
        m.Circle(64, 60, 54, FillStroke(p.N("parchment"), ol, 6));
        m.Circle(64, 60, 44, Stroke(p.N("parchment_dark"), 4));
        DrawGood(m, p, g, 64, 60, 74);
        c.out.Write("OnMapElementsAtlas", std::string("ic_map_goods_") + g, m);
    }
    // The Builders card's empty good slots: the good's outline on a sunken socket.
    for (const char* g : {"tree", "iron", "carrot"}) {
        Svg s(128, 128);
        s.Circle(64, 64, 56, FillStroke(p.N("parchment_dark"), ol, 4));
        s.Circle(64, 64, 48, Fill(Mix(p.N("parchment_dark"), ol, 0.12)));
        // Works on a copy, because the palette in the context is shared with the other generators.
        Palette ghost = p;
        // Replaces only this good's colours. The carrot's leaves come from the tree's entry, which
        // keeps its real colours while the carrot is drawn, so only the root turns pale.
        ghost.goods[g] = {p.N("parchment"), p.N("parchment_dark"), p.N("parchment")};
        ghost.goods["tree"].main = g == std::string("tree") ? p.N("parchment") : p.goods.at("tree").main;
        DrawGood(s, ghost, g, 64, 64, 84);
        // Drawn last, over the first ring, so the socket ends up with a wood-coloured rim.
        s.Circle(64, 64, 56, Stroke(p.N("wood_dark"), 4));
        c.out.Write("GoodsAtlas", std::string("ic_extracard_") + g, s);
    }
}

}  // namespace artgen
