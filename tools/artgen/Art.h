#pragma once

#include <string>

#include "tools/artgen/Palette.h"
#include "tools/artgen/Svg.h"

// The generators, one per family of sprites; each writes its sprites into their atlases.
namespace artgen {

struct Context {
    const Palette& pal;
    Output& out;
    std::string mapsDir;  // assets/maps
};

void MakePieces(const Context& c);     // soldiers, castles, markers, tokens, ship, sword, ambience
void MakeGoods(const Context& c);      // goods, on-map goods, the Builders' empty slots
void MakeInterface(const Context& c);  // crests, HUD icons and buttons, the UI kit, settings
void MakeCards(const Context& c);      // card faces from the card list, Builders and Settlers
void MakeBoards(const Context& c);     // board backgrounds, glows and selections, map pictures
void MakeIcons(const Context& c);      // languages, achievements, cross-promotion
void MakeAvatars(const Context& c);    // the animated player faces
void MakeScreens(const Context& c);    // menu background, loading screen
void MakeMatchHud(const Context& c);   // results, menu, last-round banner, hint tail, timer
// The menus' glyphs (back, arrows, plus, close, check, info, dice, ...).
void MakeMenuIcons(const Context& c);
void MakeHelpPictures(const Context& c);  // the pictures of the help pages, the help and credits glyphs

// Shared drawings, in a 128 x 128 box unless said otherwise.
void DrawGood(Svg& s, const Palette& p, const std::string& good, double cx, double cy, double size);
void DrawCastle(Svg& s, const Palette& p, const std::string& main, const std::string& dark, double x,
                double y, double size);
void DrawSoldierIcon(Svg& s, const Palette& p, const std::string& main, const std::string& dark, double cx,
                     double cy, double size);
void DrawShip(Svg& s, const Palette& p, const std::string& sail, double cx, double cy, double size);
void DrawMarkerShape(Svg& s, const std::string& shape, double cx, double cy, double r, const Paint& paint);
void DrawCrest(Svg& s, const Palette& p, const ColourSet& c, double x, double y, double size);
void DrawActionIcon(Svg& s, const Palette& p, const std::string& action, double x, double y, double size);

}  // namespace artgen
