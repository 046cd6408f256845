/*
 * Draws the pieces that stand on the map and writes each one as a named sprite to one of two
 * atlases. For soldiers, a frame number becomes a Pose, and two drawing routines render that same
 * Pose, one in full detail and one as a bold miniature. Shapes are painted back to front, so the
 * order of calls inside a sprite decides what covers what. Castles, ships and player markers have
 * their own routines that take colours and a size, and the remaining sprites are drawn in place.
 */
#include <cmath>

#include "tools/artgen/Art.h"

namespace artgen {

namespace {

constexpr const char* kOnMap = "OnMapElementsAtlas";
constexpr const char* kFrames = "TroopsFramesAtlas";

// A soldier's pose; every animation is idle plus offsets that vanish at its first and last frame.
struct Pose {
    // Lengths are in units of the 90 x 110 box: bob moves down, jump and shield move up. The
    // angles arm and plume are in degrees, and look runs from -1 to 1.
    double bob = 0, jump = 0, arm = 0, shield = 0, look = 0, plume = 0;
};

// Pads the frame number with zeros, 7 becoming "0007", so that names sort in frame order. The
// buffer holds any 32-bit int with its sign.
std::string Four(int f) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d", f);
    return b;
}

// Full-size soldier in a 90 x 110 box, feet at y 104.
void DrawSoldier(Svg& s, const Palette& p, const ColourSet& c, const Pose& q) {
    const auto& ol = p.N("outline");
    const double w = p.outlineWidth;
    // The shadow is drawn before the jump group opens, so it stays on the ground and only shrinks:
    // at a jump of 10 its half-width is 21 * 0.75 = 15.75.
    s.Ellipse(45, 104, 21 * (1 - q.jump / 40), 5, Fill(p.N("shadow"), p.shadowOpacity));
    s.Begin(Translate(0, -q.jump));
    // The feet are pulled up by a quarter of the jump on top of the jump itself, so a jump of 10
    // shortens the legs by 2.5.
    const double tuck = q.jump * 0.25;
    s.Path("M35 80 L35 " + Num(100 - tuck) + " Q35 " + Num(103 - tuck) + " 38 " + Num(103 - tuck) + " L44 " +
               Num(103 - tuck) + " L44 80 Z",
           FillStroke(p.N("wood_dark"), ol, w));
    s.Path("M47 80 L47 " + Num(103 - tuck) + " L53 " + Num(103 - tuck) + " Q56 " + Num(103 - tuck) + " 56 " +
               Num(100 - tuck) + " L56 80 Z",
           FillStroke(p.N("wood_dark"), ol, w));
    // The legs are already drawn, so the bob moves only the body and the feet stay planted. Legs
    // start at y 80 and the hem reaches 84 or lower; as bob is never negative, no gap opens
    // between them.
    s.Begin(Translate(0, q.bob));
    // Tunic with one flat shadow step at the hem, belt and buckle.
    s.Path("M31 50 Q45 45 59 50 L63 84 Q45 89 27 84 Z", FillStroke(c.main, ol, w));
    s.Path("M27.6 80 Q45 85 62.4 80 L63 84 Q45 89 27 84 Z", Fill(c.dark));
    // The outline is stroked a second time because the hem shade covers the inner half of the
    // first stroke. The helmet, blade and shield below follow the same order of fill, shade and
    // outline.
    s.Path("M31 50 Q45 45 59 50 L63 84 Q45 89 27 84 Z", Stroke(ol, w));
    s.Rect(29, 69, 32, 6, 1.5, FillStroke(p.N("wood"), ol, w * 0.7));
    s.Rect(42, 68.5, 6, 7, 1, FillStroke(p.N("gold"), ol, w * 0.6));
    // Head, eyes and helmet with its plume.
    s.Begin(Rotate(q.plume, 45, 22));
    // Drawn before the head and helmet, which hide its root while it swings about (45, 22).
    s.Path("M38 23 Q42 5 60 11 Q53 14 51 24 Z", FillStroke(c.main, ol, w));
    s.Path("M44 20 Q48 11 57 11.5 Q52 14 50.5 22 Z", Fill(c.light));
    s.End();
    s.Circle(45, 37, 13, FillStroke(p.N("skin"), ol, w));
    s.Circle(40.5 + q.look * 3, 39.5, 1.9, Fill(ol));
    s.Circle(49.5 + q.look * 3, 39.5, 1.9, Fill(ol));
    s.Path("M31 35 Q31 21 45 21 Q59 21 59 35 Z", FillStroke(p.N("stone"), ol, w));
    s.Path("M45 21 Q59 21 59 35 L52 35 Q52 24 45 21 Z", Fill(p.N("stone_dark")));
    s.Path("M31 35 Q31 21 45 21 Q59 21 59 35 Z", Stroke(ol, w));
    s.Rect(29.5, 32, 31, 5, 2, FillStroke(p.N("stone_dark"), ol, w * 0.7));
    // The nose guard shifts by 2 where the eyes shift by 3, which makes the head seem to turn
    // instead of sliding sideways.
    s.Rect(43.5 + q.look * 2, 36, 3, 7, 1, FillStroke(p.N("stone_dark"), ol, w * 0.5));
    // Sword arm, turning at the shoulder.
    s.Begin(Rotate(q.arm, 60, 54));
    // The wrist turns against the arm so that a raised sword still points up.
    s.Begin(Rotate(-q.arm * 0.85, 67, 68));
    // This group sits inside the arm's, so the two turns add up: at an arm angle of -112 the wrist
    // gives back 95.2 and the blade leans by only -16.8 degrees. The wrist's centre lies within
    // the hand drawn below, which keeps the grip in the fist.
    s.Path("M64.5 66 L64.5 30 L67 25 L69.5 30 L69.5 66 Z", FillStroke(p.N("steel"), ol, w));
    s.Path("M67 25 L69.5 30 L69.5 66 L67 66 Z", Fill(p.N("stone")));
    s.Path("M64.5 66 L64.5 30 L67 25 L69.5 30 L69.5 66 Z", Stroke(ol, w));
    s.Rect(60, 64, 14, 4.5, 2, FillStroke(p.N("gold"), ol, w * 0.7));
    s.End();
    // Only the wrist group is closed here, so the sleeve and hand take the arm's full turn. They
    // come after the sword so that the fist covers the grip.
    s.Path("M56.5 51 L63 51 L67 70 L60.5 71 Z", FillStroke(c.dark, ol, w));
    s.Circle(66.5, 70, 4.6, FillStroke(p.N("skin"), ol, w * 0.8));
    s.End();
    // Shield in the player's colour with a light stripe and a gold boss.
    s.Begin(Translate(0, -q.shield));
    // One string serves both the fill and the final outline, so the two cannot drift apart.
    const std::string shield = "M15 53 L41 53 L41 70 Q41 84 28 91 Q15 84 15 70 Z";
    s.Path(shield, FillStroke(c.main, ol, w));
    s.Path("M24.5 53 L31.5 53 L31.5 89.4 Q28 91 24.5 89.4 Z", Fill(c.light));
    s.Path("M15 70 Q15 84 28 91 Q41 84 41 70 L41 76 Q38 86 28 91 Q18 86 15 76 Z", Fill(c.dark));
    s.Path(shield, Stroke(ol, w));
    s.Circle(28, 66, 4.2, FillStroke(p.N("gold"), ol, w * 0.7));
    s.End();
    s.End();
    s.End();
}

// The miniature for the zoomed-out board: the same soldier as a bold token, read at 34 px per unit.
void DrawMiniature(Svg& s, const Palette& p, const ColourSet& c, const Pose& q) {
    const auto& ol = p.N("outline");
    // A fixed width, not the palette's: the 90 units are drawn 40.5 px wide, so 6 units come to
    // 2.7 px, enough to read when small.
    const double w = 6;
    s.Ellipse(45, 104, 26 * (1 - q.jump / 40), 6, Fill(p.N("shadow"), p.shadowOpacity));
    // There are no separate legs here, so jump and bob share one group and the whole token moves.
    // The arm angle is not used, so the salute shows only as bob and plume.
    s.Begin(Translate(0, -q.jump + q.bob));
    s.Path("M22 100 L22 62 Q22 44 45 44 Q68 44 68 62 L68 100 Q45 106 22 100 Z", FillStroke(c.main, ol, w));
    s.Path("M22 92 Q45 99 68 92 L68 100 Q45 106 22 100 Z", Fill(c.dark));
    s.Path("M22 100 L22 62 Q22 44 45 44 Q68 44 68 62 L68 100 Q45 106 22 100 Z", Stroke(ol, w));
    s.Begin(Rotate(q.plume, 45, 14));
    s.Path("M36 16 Q42 -2 64 8 Q55 11 53 20 Z", FillStroke(c.light, ol, w * 0.8));
    s.End();
    s.Circle(45, 36, 20, FillStroke(p.N("skin"), ol, w));
    s.Path("M24 34 Q24 14 45 14 Q66 14 66 34 Z", FillStroke(p.N("stone"), ol, w));
    s.Circle(39 + q.look * 4, 39, 3, Fill(ol));
    s.Circle(51 + q.look * 4, 39, 3, Fill(ol));
    // The shield lies in front of the body and is drawn last, so when it rises it slides over the
    // chin and not behind it.
    s.Begin(Translate(0, -q.shield));
    s.Path("M30 62 L60 62 L60 76 Q60 90 45 97 Q30 90 30 76 Z", FillStroke(p.N("gold"), ol, w * 0.8));
    s.Path("M36 67 L54 67 L54 77 Q54 86 45 90 Q36 86 36 77 Z", Fill(c.main));
    s.End();
    s.End();
}

// Maps frame f of n to a pose through t = f / n, which stops short of 1: frame n would equal frame
// 0, so the clip loops without showing one pose twice. Each offset is built from sines and cosines
// that are zero at t = 0, so all four animations start from the same resting pose and can follow
// one another. n must not be zero.
Pose PoseAt(int anim, int f, int n) {
    const double t = static_cast<double>(f) / n;
    // Rises smoothly from 0 to 1 at the middle of the clip and falls back, with no jerk at either
    // end.
    const double env = std::pow(std::sin(M_PI * t), 2);
    Pose q;
    switch (anim) {
        case 0:  // breathing
            // 1 - cos is never negative, so the body only sinks, by at most 2.2 units, and never
            // lifts off the legs.
            q.bob = 1.1 * (1 - std::cos(2 * M_PI * t));
            q.plume = 5 * std::sin(2 * M_PI * t);
            break;
        case 1:  // raises the sword in salute
            // Twice the frequency of the idle, so this longer clip holds two breaths.
            q.bob = 1.1 * (1 - std::cos(4 * M_PI * t));
            // The power 1.5 needs a base that is not negative, which holds because t stays within
            // 0 and 1. The arm reaches its full -112 degrees at t = 0.5.
            q.arm = -112 * std::pow(std::sin(M_PI * t), 1.5);
            q.plume = 6 * std::sin(4 * M_PI * t);
            break;
        case 2:  // looks left and right behind a raised shield
            q.bob = 1.1 * (1 - std::cos(4 * M_PI * t));
            // The eyes go to one side in the first half and to the other in the second; they pass
            // the middle at t = 0.5, just when the shield is highest.
            q.look = std::sin(2 * M_PI * t);
            q.shield = 7 * env;
            q.plume = 8 * std::sin(2 * M_PI * t);
            break;
        default:  // two little hops with a cheer
            // The absolute value turns one sine wave into two hops, peaking at 10 units at t =
            // 0.25 and 0.75 and landing at t = 0.5.
            q.jump = 10 * std::fabs(std::sin(2 * M_PI * t));
            q.arm = -35 * env;
            q.plume = -10 * std::fabs(std::sin(2 * M_PI * t));
            break;
    }
    return q;
}

// Renders each pose twice, as full soldier and as miniature, for each player set. One set takes 23
// + 46 + 40 + 23 = 132 poses, so 264 sprites in the frames atlas. The names carry set, animation
// and frame, and the two versions differ only in the "m_" part.
void MakeSoldiers(const Context& c) {
    // Indexed by the animation number that PoseAt switches on, so the order here has to match its
    // cases.
    const int frames[4] = {23, 46, 40, 23};
    const double full = c.pal.worldPixelsPerUnit;
    // The miniature is shown fully from camera size 11 up: 1080 / 22 = 49 px per unit at most.
    const double mini = 50;
    for (const auto& set : c.pal.players) {
        for (int a = 0; a < 4; ++a) {
            for (int f = 0; f < frames[a]; ++f) {
                const Pose q = PoseAt(a, f, frames[a]);
                Svg s(0.81 * full, 0.99 * full, 90, 110);
                // The pivot sits at the feet: they stand at y 104 of 110, about 0.055 of the
                // height above the bottom edge.
                s.Pivot(0.5, 0.06).Ppu(full);
                DrawSoldier(s, c.pal, set, q);
                const std::string suffix = std::to_string(set.set) + "_" + std::to_string(a) + "_" + Four(f);
                c.out.Write(kFrames, "soldier_" + suffix, s);
                // Pixel size and pixels per unit shrink together, so both versions measure 0.81 x
                // 0.99 units and one can replace the other in place.
                Svg m(0.81 * mini, 0.99 * mini, 90, 110);
                m.Pivot(0.5, 0.06).Ppu(mini).Screen(0.81 * 49.1, 0.99 * 49.1);
                DrawMiniature(m, c.pal, set, q);
                c.out.Write(kFrames, "soldier_m_" + suffix, m);
                // Frame 0 of the idle has every offset at zero, so the map atlas gets the soldier
                // standing still, under the same names.
                if (a == 0 && f == 0) {
                    c.out.Write(kOnMap, "soldier_" + suffix, s);
                    c.out.Write(kOnMap, "soldier_m_" + suffix, m);
                }
            }
        }
    }
}

// Waving city flag: white so that the view tints it; 12 frames of a seamless wave.
void MakeFlag(const Context& c) {
    const auto& ol = c.pal.N("outline");
    for (int f = 0; f < 12; ++f) {
        // Twelve steps make one full turn, so a frame 12 would equal frame 0 and the wave joins
        // up.
        const double ph = 2 * M_PI * f / 12;
        Svg s(50, 40);
        s.Pivot(0.04, 0.1).Ppu(100);
        // The sway grows with the distance from the pole, from 0.27 units at x = 4 to 3.27 at x =
        // 48. Subtracting x / 9 delays the phase along the cloth, so the wave runs from the pole
        // to the free end.
        auto y = [&](double x, double base) { return base + 3 * std::sin(ph - x / 9) * (x / 44); };
        std::vector<Pt> top, bottom;
        for (double x = 4; x <= 48; x += 4) top.push_back({x, y(x, 4)});
        // Collected from right to left, so the outline can go along the top, back along the bottom
        // and close without crossing itself.
        for (double x = 48; x >= 4; x -= 4) bottom.push_back({x, y(x, 24)});
        std::string d = "M" + Num(top[0].x) + " " + Num(top[0].y);
        for (std::size_t i = 1; i < top.size(); ++i) d += " L" + Num(top[i].x) + " " + Num(top[i].y);
        // Before the bottom edge starts at x = 48, the outline steps back to x = 40 at mid-height,
        // which cuts the swallowtail notch. It uses the same wave, so the notch moves with the
        // cloth.
        d += " L40 " + Num(y(40, 14));
        for (const auto& b : bottom) d += " L" + Num(b.x) + " " + Num(b.y);
        d += " Z";
        s.Path(d, FillStroke("#FFFFFF", ol, 2.5));
        // Drawn last, so the pole covers the edge of the cloth at x = 4.
        s.Rect(1.5, 1, 3.5, 38, 1.5, FillStroke(c.pal.N("wood"), ol, 1.8));
        c.out.Write(kOnMap, "city_flag_" + Four(f), s);
    }
}

}  // namespace

// Draws the named shape about (cx, cy). Each shape has its own factors on r, so that they look
// alike in size: with r = 16 the circle is 27.5 units across and the square 25. A name that
// matches none of the four gives the five-pointed star. Sizes all follow r, so a second call with
// a smaller r puts a matching core inside the first.
void DrawMarkerShape(Svg& s, const std::string& shape, double cx, double cy, double r, const Paint& paint) {
    if (shape == "circle") {
        s.Circle(cx, cy, r * 0.86, paint);
    } else if (shape == "square") {
        s.Rect(cx - r * 0.78, cy - r * 0.78, r * 1.56, r * 1.56, r * 0.12, paint);
    } else if (shape == "triangle") {
        s.Path(PathOf({{cx, cy - r}, {cx + r * 0.98, cy + r * 0.72}, {cx - r * 0.98, cy + r * 0.72}}), paint);
    } else if (shape == "diamond") {
        s.Path(PathOf({{cx, cy - r}, {cx + r * 0.8, cy}, {cx, cy + r}, {cx - r * 0.8, cy}}), paint);
    } else {
        s.Path(PathOf(StarPoints(cx, cy + r * 0.08, r * 1.02, r * 0.45, 5)), paint);
    }
}

// Draws a castle designed in a 128-unit box, with the box's top left corner at (x, y) and its side
// scaled to size, which must not be zero. It draws no shadow, so callers add their own where they
// want one.
void DrawCastle(Svg& s, const Palette& p, const std::string& main, const std::string& dark, double x,
                double y, double size) {
    const auto& ol = p.N("outline");
    // Cancels the scale below, so the outline keeps the palette's width at any size: at size 36, 3
    // becomes 10.67 units and is scaled back to 3.
    const double w = p.outlineWidth * 128 / size;
    s.Begin(Translate(x, y) + " " + Scale(size / 128));
    const auto& st = p.N("stone");
    const auto& sd = p.N("stone_dark");
    // Two towers with cone roofs, a crenellated wall and a gate.
    for (double tx : {14.0, 86.0}) {
        // The towers start at 14 and 86 and are 28 wide, which leaves 14 free on either side of
        // the box. Their parts are placed relative to tx, so both stay identical.
        s.Rect(tx, 44, 28, 72, 2, FillStroke(st, ol, w));
        s.Rect(tx + 18, 44, 10, 72, 0, Fill(sd));
        s.Rect(tx, 44, 28, 72, 2, Stroke(ol, w));
        s.Rect(tx + 10, 62, 8, 12, 4, FillStroke(ol, ol, w * 0.4));
        s.Path("M" + Num(tx - 4) + " 46 L" + Num(tx + 14) + " 12 L" + Num(tx + 32) + " 46 Z",
               FillStroke(main, ol, w));
        s.Path("M" + Num(tx + 14) + " 12 L" + Num(tx + 32) + " 46 L" + Num(tx + 14) + " 46 Z", Fill(dark));
        s.Path("M" + Num(tx - 4) + " 46 L" + Num(tx + 14) + " 12 L" + Num(tx + 32) + " 46 Z", Stroke(ol, w));
    }
    // The wall runs from x 40 to 88 and overlaps each tower by 2 units, so no gap shows; it is
    // drawn after them to stand in front.
    s.Path(
        "M40 66 L40 56 L47 56 L47 62 L54 62 L54 56 L61 56 L61 62 L68 62 L68 56 L75 56 L75 62 L82 62 L82 56 "
        "L88 56 L88 116 L40 116 Z",
        FillStroke(st, ol, w));
    s.Path("M52 116 L52 94 Q64 80 76 94 L76 116 Z", FillStroke(p.N("wood_dark"), ol, w));
    s.Line(64, 86, 64, 116, Stroke(ol, w * 0.5));
    s.Line(46, 76, 54, 76, Stroke(sd, w * 0.6));
    s.Line(74, 72, 82, 72, Stroke(sd, w * 0.6));
    // Banner on the keep.
    s.Line(64, 58, 64, 18, Stroke(ol, w * 1.2));
    s.Path("M65 19 L90 26 L65 34 Z", FillStroke(main, ol, w * 0.8));
    s.End();
}

// Draws a ship designed in a 120 x 100 box. Unlike DrawCastle it takes the centre of that box, and
// size is its width: size 160 gives a scale of 1.33 and a height of 133. The outline width is
// divided by the scale to stay constant. The mast comes first and the hull after the sails, so the
// hull hides the mast's foot.
void DrawShip(Svg& s, const Palette& p, const std::string& sail, double cx, double cy, double size) {
    const auto& ol = p.N("outline");
    const double k = size / 120;
    const double w = p.outlineWidth / k;
    s.Begin(Translate(cx - 60 * k, cy - 50 * k) + " " + Scale(k));
    s.Line(58, 10, 58, 74, Stroke(ol, w * 1.3));
    s.Path("M60 12 Q92 30 96 64 L60 64 Z", FillStroke(sail, ol, w));
    s.Path("M56 18 Q34 38 28 64 L56 64 Z", FillStroke(sail, ol, w));
    // The shade is mixed from the sail's own colour, so a caller passes one colour only and a
    // white sail still gets a darker strip.
    s.Path("M60 12 Q92 30 96 64 L84 64 Q80 36 60 20 Z", Fill(Mix(sail, "#000000", 0.22)));
    s.Path("M60 12 Q92 30 96 64 L60 64 Z", Stroke(ol, w));
    s.Path("M10 68 L110 68 Q104 92 86 94 L32 94 Q16 92 10 68 Z", FillStroke(p.N("wood"), ol, w));
    s.Path("M14 80 Q20 92 32 94 L86 94 Q104 92 108 78 Z", Fill(p.N("wood_dark")));
    s.Path("M10 68 L110 68 Q104 92 86 94 L32 94 Q16 92 10 68 Z", Stroke(ol, w));
    s.Path("M54 4 L74 8 L54 13 Z", FillStroke(sail, ol, w * 0.6));
    s.End();
}

// Writes all the map sprites: soldiers and flag first, then castle, marker and ship for each
// player set, then the shared pieces. Each sprite has its own Svg, so the blocks do not depend on
// each other. Colours come from the palette, and a missing one throws out of this function.
void MakePieces(const Context& c) {
    const auto& p = c.pal;
    const auto& ol = p.N("outline");
    MakeSoldiers(c);
    MakeFlag(c);
    for (const auto& set : p.players) {
        const std::string n = std::to_string(set.set);
        Svg castle(112, 112, 128, 128);
        castle.Pivot(0.5, 0.1).Ppu(100);
        // The shadow is centred on y 116, where the towers and wall end, and comes first so that
        // the castle stands on it.
        castle.Ellipse(64, 116, 54, 8, Fill(p.N("shadow"), p.shadowOpacity));
        DrawCastle(castle, p, set.main, set.dark, 0, 0, 128);
        c.out.Write(kOnMap, "Castle_player" + n, castle);

        Svg marker(36, 36, 40, 40);
        marker.Ppu(100);
        // The player is told apart by shape alone here: a white plate with a smaller dark core,
        // and no player colour.
        DrawMarkerShape(marker, set.marker, 20, 20, 16, FillStroke("#FFFFFF", ol, 3.4));
        DrawMarkerShape(marker, set.marker, 20, 20, 7.5, Fill(ol));
        c.out.Write(kOnMap, "ic_colorblind_marker_player" + n, marker);

        Svg ship(120, 100);
        ship.Pivot(0.5, 0.2).Ppu(100);
        ship.Ellipse(60, 94, 50, 6, Fill(p.N("sea_deep"), 0.6));
        DrawShip(ship, p, set.main, 60, 50, 120);
        c.out.Write(kOnMap, "ship_player" + n, ship);
    }
    {
        Svg ship(120, 100);
        ship.Pivot(0.5, 0.2).Ppu(100);
        ship.Ellipse(60, 94, 50, 6, Fill(p.N("sea_deep"), 0.6));
        DrawShip(ship, p, "#FFFFFF", 60, 50, 120);
        c.out.Write(kOnMap, "ship", ship);
    }
    // The count label's background: white, the view tints it in the owner's colour.
    {
        Svg s(52, 38);
        s.Ppu(100);
        s.Rect(2, 2, 48, 34, 11, FillStroke("#FFFFFF", ol, 3));
        c.out.Write(kOnMap, "amount_background", s);
    }
    {
        Svg s(36, 42, 36, 42);
        s.Ppu(100);
        s.Path("M10 19 L10 13 Q10 4 18 4 Q26 4 26 13 L26 19", Stroke(ol, 8));
        // The same path in a thinner stroke leaves 2 units of the dark one showing on each side as
        // an outline. The lock's body, drawn next, covers the open ends.
        s.Path("M10 19 L10 13 Q10 4 18 4 Q26 4 26 13 L26 19", Stroke(p.N("stone"), 4));
        s.Rect(4, 18, 28, 21, 4, FillStroke(p.N("gold"), ol, 3));
        s.Circle(18, 27, 3, Fill(ol));
        s.Rect(16.7, 27, 2.6, 7, 1, Fill(ol));
        c.out.Write(kOnMap, "ic_unit_locked", s);
    }
    {
        Svg s(40, 120, 40, 120);
        s.Pivot(0.5, 0.1).Ppu(100);
        s.Path("M16 36 L16 104 L20 116 L24 104 L24 36 Z", FillStroke(p.N("steel"), ol, 3));
        s.Path("M20 36 L24 36 L24 104 L20 116 Z", Fill(p.N("stone")));
        s.Path("M16 36 L16 104 L20 116 L24 104 L24 36 Z", Stroke(ol, 3));
        s.Rect(4, 30, 32, 7, 3, FillStroke(p.N("gold"), ol, 3));
        s.Rect(16, 8, 8, 22, 3, FillStroke(p.N("wood"), ol, 3));
        s.Circle(20, 7, 5, FillStroke(p.N("gold"), ol, 3));
        c.out.Write(kOnMap, "sword", s);
    }
    {
        Svg s(80, 70, 80, 70);
        s.Pivot(0.5, 0.1).Ppu(100);
        s.Ellipse(40, 64, 34, 5, Fill(p.N("shadow"), p.shadowOpacity));
        s.Path("M8 30 Q8 8 40 8 Q72 8 72 30 Z", FillStroke(p.N("wood"), ol, 3));
        s.Rect(8, 30, 64, 32, 3, FillStroke(p.N("wood"), ol, 3));
        s.Rect(8, 46, 64, 16, 0, Fill(p.N("wood_dark")));
        // Restores the outline that the dark lower half has partly covered; the straps then run
        // over both lid and box.
        s.Rect(8, 30, 64, 32, 3, Stroke(ol, 3));
        for (double x : {18.0, 58.0}) s.Rect(x - 3, 9, 6, 53, 1, FillStroke(p.N("gold_dark"), ol, 2));
        s.Rect(33, 26, 14, 14, 3, FillStroke(p.N("gold"), ol, 2.5));
        s.Circle(40, 33, 2.4, Fill(ol));
        for (double x : {26.0, 40.0, 54.0}) s.Ellipse(x, 10, 8, 4, FillStroke(p.N("gold"), ol, 2));
        c.out.Write(kOnMap, "coins_chest", s);
    }
    {
        Svg s(30, 30);
        s.Ppu(100);
        s.Circle(15, 15, 12.5, FillStroke(p.N("gold"), ol, 2.5));
        s.Circle(15, 15, 7.5, Stroke(p.N("gold_dark"), 2));
        c.out.Write(kOnMap, "coin", s);
        Svg t(52, 52);
        t.Ppu(100);
        // The stack is drawn from the bottom up, so each coin covers the back of the one beneath.
        t.Ellipse(26, 40, 20, 6, FillStroke(p.N("gold_dark"), ol, 2.5));
        t.Ellipse(26, 33, 20, 6, FillStroke(p.N("gold"), ol, 2.5));
        t.Ellipse(26, 24, 20, 6, FillStroke(p.N("gold"), ol, 2.5));
        t.Ellipse(26, 24, 10, 2.6, Stroke(p.N("gold_dark"), 2));
        c.out.Write(kOnMap, "ic_coin_token", t);
    }
    // The extra-point marker: a white disc the view tints, and its number.
    {
        Svg s(56, 56);
        s.Ppu(100);
        s.Circle(28, 28, 25, FillStroke("#FFFFFF", ol, 3));
        c.out.Write(kOnMap, "additional_point_back", s);
        // The number is a sprite of its own, so tinting the disc leaves it white. Both use the
        // same 56 x 56 box and line up when laid over each other.
        for (int k = 1; k <= 2; ++k) {
            Svg d(56, 56);
            d.Ppu(100);
            const std::string txt = "+" + std::to_string(k);
            // Half the text's width is taken off the centre, as drawing starts at the left. The
            // baseline is 28 + 26 / 2 = 41, which centres it in height as well.
            DrawNumber(d, txt, 28 - NumberWidth(txt, 26) / 2, 41, 26, "#FFFFFF", ol, 3.6);
            c.out.Write(kOnMap, "additional_point_" + std::to_string(k), d);
        }
    }
    // Mountain token and the city-power icons.
    {
        Svg s(72, 60, 72, 60);
        s.Pivot(0.5, 0.15).Ppu(100);
        s.Ellipse(36, 54, 32, 5, Fill(p.N("shadow"), p.shadowOpacity));
        s.Path("M2 54 L26 14 L38 32 L48 20 L70 54 Z", FillStroke(p.N("stone"), ol, 3));
        s.Path("M26 14 L38 32 L34 54 L54 54 L48 20 L70 54 L2 54 Z", Fill(p.N("stone_dark"), 0.5));
        s.Path("M2 54 L26 14 L38 32 L48 20 L70 54 Z", Stroke(ol, 3));
        s.Path("M19 26 L26 14 L33 25 L29 23 L26 27 L22 24 Z", Fill("#FFFFFF"));
        c.out.Write(kOnMap, "ic_token_mountain", s);
    }
    for (int k = 1; k <= 4; ++k) {
        Svg s(48, 48, 48, 48);
        s.Ppu(100);
        s.Circle(24, 24, 21, FillStroke(p.N("parchment"), p.N("outline"), 3));
        s.Circle(24, 24, 17.5, Stroke(p.N("gold"), 2.5));
        DrawCastle(s, p, p.N("gold"), p.N("gold_dark"), 6, 5, 36);
        // The first token has neither a badge nor a number in its name; the others are
        // "ic_token_castle2" to "ic_token_castle4".
        if (k > 1) {
            s.Circle(37, 36, 10, FillStroke(p.N("gold"), ol, 2.5));
            DrawNumber(s, std::to_string(k), 37 - NumberWidth(std::to_string(k), 11) / 2, 41.5, 11, ol, "",
                       2.6);
        }
        c.out.Write(kOnMap, k == 1 ? "ic_token_castle" : "ic_token_castle" + std::to_string(k), s);
    }
    // Start city plinth under the castle of a start region.
    {
        Svg s(170, 70, 170, 70);
        s.Pivot(0.5, 0.5).Ppu(100);
        s.Ellipse(85, 38, 80, 28, FillStroke(p.N("stone_dark"), ol, 3));
        // The same ellipse 5 units higher; the strip of the darker one left visible below reads as
        // the slab's thickness.
        s.Ellipse(85, 33, 80, 28, FillStroke(p.N("stone"), ol, 3));
        s.Ellipse(85, 33, 64, 20, Stroke(p.N("gold"), 4));
        c.out.Write(kOnMap, "start_city_base", s);
    }
    // Move arrow (white, tinted by the view) and its shadow.
    for (int shadow = 0; shadow < 2; ++shadow) {
        Svg s(200, 60, 200, 60);
        // The pivot is at the tail on the shaft's axis, y 30, so turning or stretching the arrow
        // leaves its start in place.
        s.Pivot(0, 0.5).Ppu(100);
        const std::string d = "M4 24 L150 24 L150 8 L196 30 L150 52 L150 36 L4 36 Q0 30 4 24 Z";
        if (shadow) {
            s.Path(d, Fill("#000000", 0.35));
        } else {
            s.Path(d, FillStroke("#FFFFFF", ol, 3));
        }
        c.out.Write(kOnMap, shadow ? "move_arrow_shadow" : "move_arrow", s);
    }
    // Ambience: dust, waves, decorations, the board shade.
    {
        Svg s(32, 32);
        s.Ppu(100);
        s.Circle(16, 16, 14, Fill(p.N("parchment_dark"), 0.55));
        // The discs overlap, so the middle is denser: 0.55 and 0.7 together cover about 0.87,
        // against 0.55 at the rim.
        s.Circle(16, 16, 9, Fill(p.N("parchment"), 0.7));
        c.out.Write(kOnMap, "dust_particle", s);
    }
    for (int f = 0; f < 3; ++f) {
        Svg s(80, 24, 80, 24);
        s.Ppu(100);
        // Over the three frames both crests flatten: the control point of the right one drops from
        // y 6 to 14, close to its ends at 18 and 16.
        const double o = f * 4;
        s.Path(
            "M4 " + Num(16 - o / 2) + " Q14 " + Num(4 + o / 2) + " 24 " + Num(14 - o / 4) + " Q30 18 36 12",
            Stroke("#FFFFFF", 3.2));
        s.Path("M40 18 Q52 " + Num(6 + o) + " 64 16 Q70 20 76 14", Stroke(p.N("sea_light"), 3));
        c.out.Write(kOnMap, "wave_" + std::to_string(f), s);
    }
    {
        Svg s(70, 90, 70, 90);
        s.Pivot(0.5, 0.08).Ppu(100);
        s.Ellipse(35, 84, 22, 5, Fill(p.N("shadow"), p.shadowOpacity));
        s.Rect(31, 62, 8, 22, 2, FillStroke(p.N("wood"), ol, 3));
        // goods.at throws if the palette has no "tree" entry.
        s.Path("M35 4 L60 44 L48 44 L64 66 L6 66 L22 44 L10 44 Z",
               FillStroke(p.goods.at("tree").main, ol, 3));
        s.Path("M35 4 L60 44 L48 44 L64 66 L35 66 Z", Fill(p.goods.at("tree").dark));
        s.Path("M35 4 L60 44 L48 44 L64 66 L6 66 L22 44 L10 44 Z", Stroke(ol, 3));
        c.out.Write(kOnMap, "deco_pine", s);
        Svg r(80, 50, 80, 50);
        r.Pivot(0.5, 0.12).Ppu(100);
        r.Ellipse(40, 44, 34, 5, Fill(p.N("shadow"), p.shadowOpacity));
        r.Path("M6 44 Q4 22 22 18 Q34 10 44 22 Q60 14 72 30 Q78 40 74 44 Z", FillStroke(p.N("stone"), ol, 3));
        r.Path("M44 22 Q60 14 72 30 Q78 40 74 44 L46 44 Q50 32 44 22 Z", Fill(p.N("stone_dark")));
        r.Path("M6 44 Q4 22 22 18 Q34 10 44 22 Q60 14 72 30 Q78 40 74 44 Z", Stroke(ol, 3));
        c.out.Write(kOnMap, "deco_rocks", r);
        Svg k(60, 80, 60, 80);
        k.Pivot(0.5, 0.1).Ppu(100);
        k.Ellipse(30, 74, 24, 5, Fill(p.N("shadow"), p.shadowOpacity));
        k.Path("M30 4 L42 26 L36 72 L24 72 L18 26 Z", FillStroke(p.N("crystal"), ol, 3));
        k.Path("M30 4 L42 26 L36 72 L30 72 Z", Fill(p.N("crystal_dark")));
        k.Path("M14 40 L22 50 L20 72 L10 72 L6 50 Z", FillStroke(p.N("crystal_light"), ol, 3));
        k.Path("M46 34 L54 46 L50 72 L40 72 L40 46 Z", FillStroke(p.N("crystal"), ol, 3));
        // The tall crystal is outlined again because its shade and the two side crystals cover
        // parts of its edge.
        k.Path("M30 4 L42 26 L36 72 L24 72 L18 26 Z", Stroke(ol, 3));
        c.out.Write(kOnMap, "deco_crystal", k);
    }
    // Animated decorations: each animation is a run of frames of one state. A pine sways in the wind
    // about its foot; a fish leaps out of the sea and back, rings spreading where it went in.
    const std::string pineCrown = "M35 4 L60 44 L48 44 L64 66 L6 66 L22 44 L10 44 Z";
    for (int f = 0; f < 6; ++f) {
        Svg s(70, 90, 70, 90);
        s.Pivot(0.5, 0.08).Ppu(100);
        // The angles are 0, 4.33, 4.33, 0, -4.33 and -4.33 degrees. Frame 0 therefore matches
        // deco_pine, as long as the shapes in both blocks are kept the same.
        const double angle = 5 * std::sin(f * 2 * M_PI / 6);
        s.Ellipse(35, 84, 22, 5, Fill(p.N("shadow"), p.shadowOpacity));
        // Only the tree turns, about the trunk's foot at (35, 84); the shadow is drawn outside the
        // group and lies still.
        s.Begin("rotate(" + Num(angle) + " 35 84)");
        s.Rect(31, 62, 8, 22, 2, FillStroke(p.N("wood"), ol, 3));
        s.Path(pineCrown, FillStroke(p.goods.at("tree").main, ol, 3));
        s.Path("M35 4 L60 44 L48 44 L64 66 L35 66 Z", Fill(p.goods.at("tree").dark));
        s.Path(pineCrown, Stroke(ol, 3));
        s.End();
        c.out.Write(kOnMap, "deco_pine_sway_" + std::to_string(f), s);
    }
    for (int f = 0; f < 8; ++f) {
        Svg s(80, 80, 80, 80);
        s.Pivot(0.5, 0.2).Ppu(100);
        // Divided by 7 and not by 8, so the last frame reaches t = 1: the leap runs from start to
        // end.
        const double t = f / 7.0;
        // The fish rides an arc from the left ring to the right one.
        const double x = 18 + 44 * t, y = 62 - 44 * std::sin(t * M_PI);
        // The angle follows the arc, from 60 degrees upwards through level at the top to 60
        // downwards. In frame 3 the fish is at about (36.9, 19.1), turned by -8.6.
        const double heading = -60 + 120 * t;
        if (f < 7) {
            s.Begin("rotate(" + Num(heading) + " " + Num(x) + " " + Num(y) + ")");
            s.Path("M" + Num(x - 12) + " " + Num(y) + " Q" + Num(x) + " " + Num(y - 8) + " " + Num(x + 12) +
                       " " + Num(y) + " Q" + Num(x) + " " + Num(y + 8) + " " + Num(x - 12) + " " + Num(y) +
                       " Z",
                   FillStroke(p.N("stone"), ol, 2.5));
            s.Path("M" + Num(x + 10) + " " + Num(y) + " L" + Num(x + 18) + " " + Num(y - 6) + " L" +
                       Num(x + 18) + " " + Num(y + 6) + " Z",
                   FillStroke(p.N("stone_dark"), ol, 2.5));
            s.End();
        }
        // The ring at the take-off widens from 4 to 14 while its opacity falls from 1 to 0.2.
        // Rings are a third as high as wide, so they seem to lie flat on the water.
        const double ring = 4 + 10 * t;
        Paint fading = Stroke("#FFFFFF", 2.5);
        fading.opacity = 1 - 0.8 * t;
        s.Ellipse(18, 64, ring, ring / 3, fading);
        // The second ring starts at frame 5, where t is about 0.71, and grows from a radius of 4.9
        // to 7.2 in the last frame, which shows rings but no fish.
        if (f >= 5) s.Ellipse(62, 64, 4 + 8 * (t - 0.6), (4 + 8 * (t - 0.6)) / 3, Stroke("#FFFFFF", 2.5));
        c.out.Write(kOnMap, "deco_fish_" + std::to_string(f), s);
    }
    {
        Svg s(8, 8);
        s.Ppu(100).Flat();
        // The square fills its box without outline or margin, so it is an even white up to the
        // edges.
        s.Rect(0, 0, 8, 8, 0, Fill("#FFFFFF"));
        c.out.Write(kOnMap, "board_shade", s);
    }
}

}  // namespace artgen
