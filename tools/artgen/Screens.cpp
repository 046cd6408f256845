/*
 * Draws the animated player faces, the menu background and the loading graphics, and writes them
 * to the "Avatars" and "Menu" atlases. For a face, the frame number is turned into a few
 * expression values, and one routine draws any expression from them. The background is a single
 * picture painted from back to front: sea, shallows, land, then the castles and ships shared with
 * the map pieces.
 */
#include <cmath>

#include "tools/artgen/Art.h"

namespace artgen {

namespace {

std::string Four(int f) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d", f);
    return b;
}

// The defaults give the resting face: eyes open, head up and no Z, since a negative z hides it.
struct Face {
    double blink = 0;  // 0 open, 1 closed
    double smile = 0;
    double look = 0;
    double droop = 0;  // sleep: head sinks, a Z rises
    double z = -1;
};

// Draws the face in a 128-unit box. The disc behind it stays still, while shoulders, head and
// helmet share one group that sinks by up to 6 units and tilts by up to 8 degrees as droop goes to
// 1. The Z is drawn after that group closes, so it does not tilt along.
void DrawFace(Svg& s, const Palette& p, const ColourSet& c, const Face& f) {
    const auto& ol = p.N("outline");
    s.Circle(64, 64, 60, FillStroke(c.light, ol, 3));
    s.Begin(Translate(0, f.droop * 6) + " " + Rotate(f.droop * 8, 64, 100));
    s.Path("M26 128 Q30 96 64 94 Q98 96 102 128 Z", FillStroke(c.main, ol, 3));
    s.Circle(64, 66, 30, FillStroke(p.N("skin"), ol, 3));
    const double ey = 70, ex = 9 * f.look;
    for (double x : {52.0, 76.0}) {
        // Past half closed, a curved lid line replaces the eye, which would otherwise shrink to
        // nothing at blink = 1.
        if (f.blink > 0.5) {
            s.Path("M" + Num(x - 6 + ex) + " " + Num(ey) + " Q" + Num(x + ex) + " " + Num(ey + 4) + " " +
                       Num(x + 6 + ex) + " " + Num(ey),
                   Stroke(ol, 3));
        } else {
            s.Ellipse(x + ex, ey, 4, 5 * (1 - f.blink), Fill(ol));
        }
    }
    s.Path("M50 84 Q64 " + Num(86 + 8 * f.smile) + " 78 84", Stroke(ol, 3.5));
    s.Path("M48 82 Q56 76 64 80 Q72 76 80 82", Stroke(p.N("wood_dark"), 4));
    s.Path("M32 62 Q32 30 64 30 Q96 30 96 62 Z", FillStroke(p.N("stone"), ol, 3));
    s.Path("M64 30 Q96 30 96 62 L82 62 Q82 36 64 30 Z", Fill(p.N("stone_dark")));
    s.Rect(30, 58, 68, 8, 3, FillStroke(p.N("stone_dark"), ol, 2.5));
    s.Path("M56 32 Q62 8 92 16 Q78 20 72 32 Z", FillStroke(c.main, ol, 3));
    s.End();
    if (f.z >= 0) {
        // As z goes from 0 to 1 the letter climbs from y 40 to 16 and drifts 6 units to the right.
        const double y = 40 - f.z * 24, x = 96 + f.z * 6;
        s.Path("M" + Num(x) + " " + Num(y) + " L" + Num(x + 12) + " " + Num(y) + " L" + Num(x) + " " +
                   Num(y + 12) + " L" + Num(x + 12) + " " + Num(y + 12),
               FillStroke("", ol, 6));
        // The thinner white stroke over the dark one leaves an outline of 1.5 units on each side.
        s.Path("M" + Num(x) + " " + Num(y) + " L" + Num(x + 12) + " " + Num(y) + " L" + Num(x) + " " +
                   Num(y + 12) + " L" + Num(x + 12) + " " + Num(y + 12),
               Stroke("#FFFFFF", 3));
    }
}

}  // namespace

// Faces of the player colours: a still "player{c}" and the clips "player{c}_1..3", 2 the sleep.
void MakeAvatars(const Context& c) {
    const int frames[3] = {8, 16, 10};
    for (const auto& set : c.pal.players) {
        const std::string n = std::to_string(set.set);
        Svg still(96, 96, 128, 128);
        DrawFace(still, c.pal, set, {});
        c.out.Write("Avatars", "player" + n, still);
        for (int a = 1; a <= 3; ++a) {
            for (int f = 0; f < frames[a - 1]; ++f) {
                const double t = static_cast<double>(f) / frames[a - 1];
                const double env = std::pow(std::sin(M_PI * t), 2);
                Face face;
                if (a == 1) {
                    // With 8 frames only frame 4, t = 0.5, falls in this window, so the blink
                    // lasts a single frame.
                    face.blink = t > 0.4 && t < 0.6 ? 1 : 0;
                    face.smile = env;
                } else if (a == 2) {
                    // Tripled and capped, so the eyes shut well before the head has sunk: they are
                    // closed in frames 3 to 13 of 16.
                    face.blink = std::min(1.0, env * 3);
                    face.droop = env;
                    // The doubled time makes the Z start again from the bottom at frame 8. It is
                    // hidden while the head is nearly upright.
                    face.z = env > 0.2 ? std::fmod(t * 2, 1.0) : -1;
                } else {
                    face.look = std::sin(2 * M_PI * t);
                }
                Svg s(96, 96, 128, 128);
                DrawFace(s, c.pal, set, face);
                c.out.Write("Avatars", "player" + n + "_" + std::to_string(a) + "_" + Four(f), s);
            }
        }
    }
}

// The menu's background (also behind the loading screen), the loading emblem and bar.
void MakeScreens(const Context& c) {
    const auto& p = c.pal;
    const auto& ol = p.N("outline");
    Svg bg(1920, 1080);
    bg.Rect(0, 0, 1920, 1080, 0, Fill(p.N("parchment")));
    bg.Rect(0, 560, 1920, 520, 0, Fill(p.N("sea")));
    bg.Path("M0 560 L1920 560 L1920 600 L0 600 Z", Fill(p.N("sea_light")));
    for (int i = 0; i < 40; ++i) {
        // The remainders scatter the 40 ripples without a random source, so each run gives the
        // same picture: i = 6 lands at x 66, y 742.
        const double x = std::fmod(i * 331.0, 1920), y = 640 + std::fmod(i * 157.0, 420);
        bg.Path("M" + Num(x) + " " + Num(y) + " q30 -12 60 0", Stroke(p.N("sea_light"), 5));
    }
    // These outlines repeat the two land paths drawn below; a change to one has to be made in
    // both.
    for (const char* shore :
         {"M-20 600 Q200 360 520 420 Q760 300 980 470 Q1100 560 990 610 Q700 660 380 640 Q160 "
          "630 -20 650 Z",
          "M1180 600 Q1320 420 1580 450 Q1800 380 1960 480 L1960 650 Q1700 668 1440 640 Q1250 "
          "630 1180 600 Z"}) {
        // Strokes are centred on the shoreline, so the wide one reaches 20 units out and the next
        // 7. Land drawn on top leaves them as bands of shallows and beach.
        bg.Path(shore, FillStroke(p.N("sea_light"), p.N("sea_light"), 40));
        bg.Path(shore, FillStroke(p.N("parchment"), p.N("parchment"), 14));
    }
    bg.Path(
        "M-20 600 Q200 360 520 420 Q760 300 980 470 Q1100 560 990 610 Q700 660 380 640 Q160 630 -20 650 Z",
        FillStroke(p.land[0], ol, 5));
    // The palette's land list needs at least three colours, as index 2 is read here.
    bg.Path(
        "M1180 600 Q1320 420 1580 450 Q1800 380 1960 480 L1960 650 Q1700 668 1440 640 Q1250 630 1180 600 Z",
        FillStroke(p.land[2], ol, 5));
    bg.Path("M300 430 L420 250 L480 330 L540 280 L660 430 Z", FillStroke(p.N("stone"), ol, 5));
    bg.Path("M386 300 L420 250 L452 296 L436 290 L420 306 L404 292 Z", Fill("#FFFFFF"));
    // These indices count from 0, so players[0] is set 1. The castle is placed by its corner, the
    // ships below by their centre.
    DrawCastle(bg, p, p.players[0].main, p.players[0].dark, 700, 250, 240);
    DrawCastle(bg, p, p.players[2].main, p.players[2].dark, 1480, 300, 180);
    DrawShip(bg, p, p.players[4].main, 1100, 760, 220);
    DrawShip(bg, p, p.players[1].main, 420, 880, 160);
    bg.Rect(0, 0, 1920, 1080, 0, Stroke(p.N("wood_dark"), 24));
    c.out.Write("Menu", "menu_background", bg);
    Svg emblem(384, 384, 128, 128);
    emblem.Circle(64, 64, 60, FillStroke(p.N("parchment"), ol, 3));
    emblem.Circle(64, 64, 52, Stroke(p.N("gold"), 4));
    // One sword is drawn twice, turned 38 degrees each way about the centre; the crest comes last
    // and lies over the crossing.
    for (int side : {-1, 1}) {
        emblem.Begin(Rotate(side * 38, 64, 64));
        emblem.Path("M61 10 L61 92 L64 102 L67 92 L67 10 Z", FillStroke(p.N("steel"), ol, 2.5));
        emblem.Rect(52, 90, 24, 6, 2, FillStroke(p.N("gold"), ol, 2.5));
        emblem.End();
    }
    DrawCrest(emblem, p, p.players[0], 36, 34, 56);
    c.out.Write("Menu", "loading_emblem", emblem);
    Svg back(256, 40);
    back.Rect(2, 2, 252, 36, 18, FillStroke(p.N("wood_dark"), ol, 3));
    // The side borders of 20 are the 2-unit margin plus the corner radius of 18, so they hold the
    // whole round ends. The fill uses the same shape and borders to match.
    back.Border(20, 18, 20, 18);
    c.out.Write("Menu", "loading_bar_back", back);
    Svg fill(256, 40);
    fill.Rect(2, 2, 252, 36, 18, FillStroke(p.N("gold"), ol, 3));
    fill.Rect(12, 8, 232, 8, 4, Fill("#FFFFFF", 0.4));
    fill.Border(20, 18, 20, 18);
    c.out.Write("Menu", "loading_bar_fill", fill);
}

}  // namespace artgen
