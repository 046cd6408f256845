/*
 * Draws the card sprites of the interface atlas: a face for each built-in card, the backs, the
 * Builders and Settlers fronts, and the loose parts from which card panels are put together. Faces
 * follow the rule data: the card's good fills the header, and its one or two action sets become
 * rows of icons with amounts. Whole cards start from the same frame, and later shapes cover
 * earlier ones, so the order of the calls is the order of the layers.
 */
#include <algorithm>
#include <map>

#include "rules/Deck.h"
#include "tools/artgen/Art.h"

namespace artgen {

namespace {

constexpr const char* kUI = "UIAtlas";
// Card drawings use these units, not pixels. The 160 x 224 sprites scale them by 8/9 in both
// directions, so nothing is stretched.
constexpr double kW = 180, kH = 252;

// The names are the keys DrawGood looks up in the palette, so they have to match it letter for
// letter. The map is built once, on the first call.
const std::map<GoodType, std::string>& GoodNames() {
    static const std::map<GoodType, std::string> m = {
        {GoodType::Universal, "jocer"}, {GoodType::Ruby, "ruby"}, {GoodType::Coal, "coal"},
        {GoodType::Tree, "tree"},       {GoodType::Iron, "iron"}, {GoodType::Carrot, "carrot"}};
    return m;
}

// An empty result means the action has no picture; Row then leaves it out of both its count and
// its drawing.
std::string ActionIcon(ActionType t) {
    switch (t) {
        case ActionType::PlaceNewArmies:
            return "add";
        case ActionType::MoveArmies:
            return "move";
        case ActionType::MoveArmiesOverWater:
            return "sea_move";
        case ActionType::BuildCity:
            return "build";
        case ActionType::DestroyArmies:
            return "kill";
        case ActionType::AddSettlersToActions:
            return "use_opponents_city";
        default:
            return "";
    }
}

// The shadow is the rim's shape moved down by 4, so it shows only along the bottom. The body lies
// 8 inside the rim, and callers paint their content over it.
void Frame(Svg& s, const Palette& p, const std::string& body, const std::string& rim) {
    const auto& ol = p.N("outline");
    s.Rect(3, 7, kW - 6, kH - 9, 16, Fill(p.N("shadow"), p.shadowOpacity));
    s.Rect(3, 3, kW - 6, kH - 9, 16, FillStroke(rim, ol, 3));
    s.Rect(11, 11, kW - 22, kH - 25, 10, Fill(body));
}

// One action set as a row: each action's icon and amount, joined by plus signs.
void Row(Svg& s, const Palette& p, const ActionsList& set, double y, double h) {
    const auto& ol = p.N("outline");
    s.Rect(16, y, kW - 32, h, 10, FillStroke(p.N("parchment"), p.N("parchment_dark"), 2.5));
    int shown = 0;
    // Counts the drawable actions first, because both the icon size and the centring depend on the
    // number.
    for (const auto& a : set) shown += ActionIcon(a->ActionType).empty() ? 0 : 1;
    // A lone icon fills the row up to 76: a row 66 high gives 50, one 100 high gives 76. Several
    // icons get 44 each.
    const double icon = shown > 1 ? 44 : std::min(76.0, h - 16);
    const double slot = icon + 28;
    // Each slot is the icon plus 28 for the amount and the plus sign. Two icons make slots of 72,
    // so the first starts at 90 - 72 + 4 = 22 and the second at 94.
    double x = kW / 2 - slot * shown / 2 + 4;
    int i = 0;
    for (const auto& a : set) {
        const auto name = ActionIcon(a->ActionType);
        if (name.empty()) continue;
        // i counts only icons drawn, so a skipped action at the front doesn't leave a plus sign
        // before the first icon.
        if (i++ > 0) {
            s.Path("M" + Num(x - 14) + " " + Num(y + h / 2) + " L" + Num(x - 4) + " " + Num(y + h / 2) +
                       " M" + Num(x - 9) + " " + Num(y + h / 2 - 5) + " L" + Num(x - 9) + " " +
                       Num(y + h / 2 + 5),
                   Stroke(p.N("wood_dark"), 3));
        }
        DrawActionIcon(s, p, name, x, y + (h - icon) / 2, icon);
        const std::string amount = std::to_string(a->Amount);
        DrawNumber(s, amount, x + icon - 2, y + h / 2 + 9, 18, "#FFFFFF", ol, 3.2);
        x += slot;
    }
}

void GoodHeader(Svg& s, const Palette& p, const GoodInfo& g) {
    const auto& ol = p.N("outline");
    s.Path("M11 11 L169 11 L169 62 Q90 80 11 62 Z", Fill(p.N("parchment_dark")));
    // A good without a name here leaves the header band empty.
    auto it = GoodNames().find(g.GoodType);
    if (it == GoodNames().end()) return;
    // An amount of zero still shows one token.
    const int n = std::max(1, g.Amount);
    const double size = n > 1 ? 50 : 62;
    for (int i = 0; i < n; ++i) {
        // Spreads the tokens evenly about the middle: two stand at 68 and 112, three at 46, 90 and
        // 134. They are wider than the 44 between them, so later ones overlap earlier ones.
        const double cx = kW / 2 + (i - (n - 1) / 2.0) * 44;
        s.Circle(cx, 42, size / 2 + 3, FillStroke(p.N("parchment"), ol, 2.5));
        DrawGood(s, p, it->second, cx, 42, size * 0.86);
    }
}

void Face(const Context& c, const Card& card, const std::string& name) {
    const auto& p = c.pal;
    Svg s(160, 224, kW, kH);
    Frame(s, p, Mix(p.N("parchment"), p.N("parchment_dark"), 0.25), p.N("wood"));
    GoodHeader(s, p, card.GoodInfo);
    if (card.HasAlternative()) {
        Row(s, p, card.ActionsInfo, 86, 66);
        // The line and its diamond sit at 164, midway between the first row's end at 152 and the
        // second's start at 176.
        s.Line(30, 164, 150, 164, Stroke(p.N("wood"), 3));
        s.Path(PathOf(RegularPoints(90, 164, 9, 4)), FillStroke(p.N("gold"), p.N("outline"), 2.5));
        Row(s, p, card.AlternativeActionsInfo, 176, 66);
    } else {
        Row(s, p, card.ActionsInfo, 110, 100);
    }
    c.out.Write(kUI, name, s);
}

// The emblem "crest" draws the first player's crest; any other name is passed on as an action
// icon. Both are placed so that their middle is the disc's centre at (90, 118).
void Back(const Context& c, const std::string& name, const std::string& body, const std::string& emblem) {
    const auto& p = c.pal;
    const auto& ol = p.N("outline");
    Svg s(160, 224, kW, kH);
    Frame(s, p, body, p.N("gold"));
    s.Rect(20, 20, kW - 40, kH - 43, 8, Stroke(p.N("gold"), 2.5));
    // The diamonds stand at 58, 104, 150 and 196. The disc drawn next spans 72 to 164 and covers
    // the middle two, which leaves one above and one below.
    for (int i = 0; i < 4; ++i)
        s.Path(PathOf(RegularPoints(90, 58 + i * 46, 10, 4)), Fill(p.N("gold"), 0.35));
    s.Circle(90, 118, 46, FillStroke(p.N("parchment"), ol, 3));
    if (emblem == "crest") {
        DrawCrest(s, p, p.players[0], 56, 84, 68);
    } else {
        DrawActionIcon(s, p, emblem, 58, 86, 64);
    }
    c.out.Write(kUI, name, s);
}

}  // namespace

void MakeCards(const Context& c) {
    const auto& p = c.pal;
    const auto& ol = p.N("outline");
    const auto cards = Deck::GetBuiltInCards(5);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // The number is the card's zero-based place in the built-in list, so reordering that list
        // gives the sprite names to other cards.
        char nn[24];
        std::snprintf(nn, sizeof nn, "%02zu", i);
        Face(c, *cards[i], std::string("card_") + nn);
    }
    Back(c, "card_back", p.N("wood"), "crest");
    Back(c, "card_builders_back", p.N("stone_dark"), "build");
    Back(c, "card_settlers_back", p.players[2].dark, "use_opponents_city");
    {
        // Builders: a city and the three goods its owner must gather.
        Svg s(160, 224, kW, kH);
        Frame(s, p, p.N("parchment"), p.N("stone_dark"));
        s.Path("M11 11 L169 11 L169 120 Q90 140 11 120 Z", Fill(p.N("parchment_dark")));
        DrawCastle(s, p, p.N("gold"), p.N("gold_dark"), 44, 18, 92);
        // The same three goods get empty slots in MakeGoods; change both together.
        const char* goods[] = {"tree", "iron", "carrot"};
        for (int i = 0; i < 3; ++i) {
            const double cx = 42 + i * 48;
            s.Circle(cx, 180, 22, FillStroke(p.N("parchment_dark"), ol, 2.5));
            DrawGood(s, p, goods[i], cx, 180, 34);
        }
        s.Rect(24, 214, 132, 10, 5, Fill(p.N("stone_dark")));
        c.out.Write(kUI, "card_builders_front", s);
    }
    {
        Svg s(160, 224, kW, kH);
        Frame(s, p, p.N("parchment"), p.players[2].dark);
        s.Path("M11 11 L169 11 L169 120 Q90 140 11 120 Z", Fill(p.N("parchment_dark")));
        DrawActionIcon(s, p, "use_opponents_city", 36, 14, 108);
        s.Rect(16, 150, kW - 32, 70, 10, FillStroke(p.N("parchment"), p.N("parchment_dark"), 2.5));
        DrawActionIcon(s, p, "add", 60, 155, 60);
        c.out.Write(kUI, "card_settlers_front", s);
    }
    // Parts of the enlarged card and its rows, laid out by the card panels.
    {
        // Uses the colours of Face, so an enlarged card matches the small one, but leaves out
        // header and rows.
        Svg s(160, 224, kW, kH);
        Frame(s, p, Mix(p.N("parchment"), p.N("parchment_dark"), 0.25), p.N("wood"));
        s.Border(36, 36, 36, 36);
        c.out.Write(kUI, "card_frame", s);
        Svg row(160, 72);
        row.Rect(3, 3, 154, 66, 12, FillStroke(p.N("parchment"), p.N("parchment_dark"), 3));
        row.Border(24, 24, 24, 24);
        c.out.Write(kUI, "card_action_row", row);
        Svg sel(160, 72);
        // Same box and border as the plain row, with only the rim changed, so swapping the two
        // sprites moves nothing.
        sel.Rect(3, 3, 154, 66, 12, FillStroke(p.N("parchment"), p.N("gold"), 5));
        sel.Border(24, 24, 24, 24);
        c.out.Write(kUI, "card_action_row_selected", sel);
        Svg ship(160, 72);
        ship.Rect(3, 3, 154, 66, 12, FillStroke(p.N("sea_light"), p.N("sea_deep"), 3));
        DrawShip(ship, p, "#FFFFFF", 36, 36, 56);
        // The ship spans 8 to 64, so the first border is 72 rather than 24 to hold all of it.
        ship.Border(72, 24, 24, 24);
        c.out.Write(kUI, "card_ship_row", ship);
        // The signs between actions and between a card's two sets, and the ship marker of the row.
        Svg plus(48, 48);
        plus.Circle(24, 24, 20, FillStroke(p.N("parchment"), p.N("wood_dark"), 3));
        plus.Path("M24 13 L24 35 M13 24 L35 24", Stroke(p.N("wood_dark"), 5));
        c.out.Write(kUI, "ic_card_and", plus);
        Svg alt(48, 48);
        alt.Path(PathOf(RegularPoints(24, 24, 20, 4)), FillStroke(p.N("gold"), ol, 3));
        alt.Path("M16 24 L32 24", Stroke(p.N("wood_dark"), 4));
        c.out.Write(kUI, "ic_card_or", alt);
        Svg marker(64, 64);
        DrawShip(marker, p, "#FFFFFF", 32, 34, 54);
        c.out.Write(kUI, "ic_card_anchor", marker);
        Svg glow(96, 96);
        // The two translucent discs add up: the middle reaches 1 - 0.65 x 0.4 = 0.74 opacity, the
        // outer ring stays at 0.35, which gives a stepped glow.
        glow.Circle(48, 48, 44, Fill(p.players[0].main, 0.35));
        glow.Circle(48, 48, 36, Fill(p.players[0].main, 0.6));
        c.out.Write(kUI, "card_cost_glow", glow);
    }
}

}  // namespace artgen
