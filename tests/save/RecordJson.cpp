/*
 * Turns saved-game records into JSON trees in which shared objects stay visible as shared. A
 * Walker goes down from a game record or a turn through players, cards, moves and action lists,
 * handing each step the path of the place it is writing. The first visit to a tracked object
 * writes it in full and notes its path; a later visit writes only a "$ref" to that path. The order
 * of the walk therefore decides where the full copy stands. Each RecordJson function starts a new
 * Walker, so references never cross from one result to another.
 */
#include "RecordJson.h"

#include <map>
#include <string>

#include "rules/ActionData.h"
#include "rules/Card.h"
#include "rules/ComplexGameInfo.h"
#include "rules/ComplexPlayerTurnInfo.h"
#include "rules/GameState.h"
#include "rules/PromotionInfoList.h"

using json = nlohmann::ordered_json;

namespace {

// Objects are recognised by address alone, so what is walked has to stay alive and in place until
// the walk ends. Paths are built by hand beside the keys: when a key or its nesting changes, the
// path passed down must change with it.
class Walker {
  public:
    // Root paths as the dump names them.
    explicit Walker(std::string root) : root_(std::move(root)) {}

    json GameInfo(const ComplexGameInfo& info) {
        json v = json::object();
        // An unset optional becomes null, while a set but empty one keeps its empty value, so the
        // two remain distinct in the output. Wrapping both branches in json gives the conditional
        // a single type.
        v["mapsNumbers"] = info.mapsNumbers ? json(*info.mapsNumbers) : json(nullptr);
        if (info.regionsData) {
            json regions = json::array();
            for (const auto& [id, snapshot] : *info.regionsData) {
                // The region id has three parts and cannot be a JSON key, so the map is written as
                // an array of key and value entries.
                json entry = json::object();
                entry["key"] = RegionId(id);
                entry["value"] =
                    snapshot ? json{{"type", "Dictionary<Object,Object>"}, {"value", Snapshot(*snapshot)}}
                             : json(nullptr);
                regions.push_back(entry);
            }
            v["regionsData"] = regions;
        } else {
            v["regionsData"] = nullptr;
        }
        v["gameState"] = info.gameState ? State(*info.gameState, root_ + ".gameState") : json(nullptr);
        return v;
    }

    // The keys appear in the order of these assignments, because ordered_json keeps insertion
    // order. The order also settles references: a card that is both exposedCards[2] and
    // selectedActionCard is written in full under exposedCards, and selectedActionCard becomes a
    // "$ref" to "$.value.gameState.exposedCards[2]".
    json State(const GameState& s, const std::string& p) {
        json v = json::object();
        json players = json::array();
        for (size_t i = 0; i < s.players.size(); ++i) {
            players.push_back(s.players[i] ? Player(*s.players[i], p + ".players[" + std::to_string(i) + "]")
                                           : json(nullptr));
        }
        v["players"] = players;
        v["pointsForRegions"] = s.pointsForRegions;
        v["pointsForContinents"] = s.pointsForContinents;
        // The key is spelled differently from the member, as is selecetedActionCardId below;
        // tidying the spelling would change the output.
        v["pointsAtBeginingOfLastTurn"] = s.pointsAtBeginningOfLastTurn;
        v["playersOrder"] = s.playersOrder;
        v["currentOrderNumber"] = s.currentOrderNumber;
        // The extra "cards" level is part of the path too, so references to a deck card read
        // ".deck.cards[0]". The deck object itself is not tracked, only its cards.
        v["deck"] = s.deck ? json{{"cards", Cards(s.deck->Cards(), p + ".deck.cards")}} : json(nullptr);
        v["exposedCards"] = Cards(s.exposedCards, p + ".exposedCards");
        v["usedCards"] = Cards(s.usedCards, p + ".usedCards");
        v["buildersCardUsedInCurrentTurn"] = s.buildersCardUsedInCurrentTurn;
        v["settlersCardUsedInCurrentTurn"] = s.settlersCardUsedInCurrentTurn;
        v["addShipUsedInCurrentTurn"] = s.addShipUsedInCurrentTurn;
        v["targetSettlersPlayerId"] = s.targetSettlersPlayerId;
        v["bids"] = s.bids;
        v["bidWinnerID"] = s.bidWinnerID;
        v["playerSelectedToStartGame"] = s.playerSelectedToStartGame;
        v["selectedActionCard"] = CardJson(s.selectedActionCard.get(), p + ".selectedActionCard");
        v["selecetedActionCardId"] = s.selectedActionCardId;
        v["currentPlayersMoneyAtTurnBeginning"] = s.currentPlayersMoneyAtTurnBeginning;
        v["selectedActions"] =
            s.selectedActions ? Actions(*s.selectedActions, p + ".selectedActions") : json(nullptr);
        v["doneMoves"] = Moves(s.doneMoves, p + ".doneMoves");
        v["expectedActions"] =
            s.expectedActions ? Actions(*s.expectedActions, p + ".expectedActions") : json(nullptr);
        v["skipedActions"] =
            s.skipedActions ? Actions(*s.skipedActions, p + ".skipedActions") : json(nullptr);
        // Enums are written as their numbers, so renumbering an enum changes the output although
        // the names stay the same.
        v["GamePhase"] = static_cast<int>(s.GamePhase());
        v["RoundNumber"] = s.RoundNumber();
        v["RoundsAmount"] = s.RoundsAmount();
        v["IsCurrentGameEnded"] = s.IsCurrentGameEnded();
        v["GameNumber"] = s.GameNumber();
        v["GamesAmountInSet"] = s.GamesAmountInSet();
        v["IsSetOfGamesEnded"] = s.IsSetOfGamesEnded();
        v["GoodsTokenGame"] = s.GoodsTokenGame();
        v["MountainsBuildersSettlersGame"] = s.MountainsBuildersSettlersGame();
        v["BuilderCardUsed"] = s.BuilderCardUsed();
        v["SettlersCardUsed"] = s.SettlersCardUsed();
        v["MultiplayerGame"] = s.MultiplayerGame();
        v["StartTimeInMiliseconds"] = s.StartTimeInMiliseconds();
        v["LastMoveTimeInMiliseconds"] = s.LastMoveTimeInMiliseconds();
        // The log comes last, so a move that is also in doneMoves has already been written there
        // and shows up inside the logged turn as a reference.
        json journal = json::array();
        for (size_t i = 0; i < s.gameStateLog.size(); ++i) {
            const GameStateLog* log = s.gameStateLog[i].get();
            const std::string lp = p + ".gameStateLog[" + std::to_string(i) + "]";
            // Null is handled before Seen, because all null pointers share one address and the
            // second would become a reference to the first.
            if (log == nullptr) {
                journal.push_back(nullptr);
            } else if (auto ref = Seen(log, lp)) {
                journal.push_back(*ref);
            } else {
                // Elements of a braced list are evaluated from left to right, so nested objects
                // register their paths in the order in which they are written.
                journal.push_back(json{{"LogType", static_cast<int>(log->LogType)},
                                       {"PlayerTurnInfo", log->PlayerTurnInfo ? Turn(*log->PlayerTurnInfo,
                                                                                     lp + ".PlayerTurnInfo")
                                                                              : json(nullptr)},
                                       {"PlayerID", log->PlayerID},
                                       {"BidValue", log->BidValue}});
            }
        }
        v["gameStateLog"] = journal;
        return v;
    }

    // Registers the turn before going into its members, so a second log entry holding the same
    // turn gets one reference instead of a repeated subtree.
    json Turn(const ComplexPlayerTurnInfo& t, const std::string& p) {
        if (auto ref = Seen(&t, p)) return *ref;
        json v = json::object();
        v["PlayerId"] = t.PlayerId;
        v["SelectedActionCardId"] = t.SelectedActionCardId;
        v["SelectedActionSetId"] = t.SelectedActionSetId;
        v["SettlersUsed"] = t.SettlersUsed;
        v["SettlersTargetPlayerId"] = t.SettlersTargetPlayerId;
        v["BuildersUsed"] = t.BuildersUsed;
        v["ShipUsed"] = t.ShipUsed;
        v["DoneMoves"] = Moves(t.DoneMoves, p + ".DoneMoves");
        v["ActionInfo"] = Actions(t.ActionInfo, p + ".ActionInfo");
        return v;
    }

    // Entries are not tracked here: one listed twice is written out twice, and a null entry keeps
    // its place as null.
    json Promotions(const PromotionInfoList& list) {
        json items = json::array();
        for (const auto& e : list.PromotionsList) {
            if (!e) {
                items.push_back(nullptr);
                continue;
            }
            // Keeps an unset text (null) apart from an empty one ("").
            auto text = [](const std::optional<std::string>& s) { return s ? json(*s) : json(nullptr); };
            items.push_back(json{{"GameTitle", text(e->GameTitle)},
                                 {"Price", text(e->Price)},
                                 {"Rating", text(e->Rating)},
                                 {"OnSale", e->OnSale},
                                 {"MainImageURL", text(e->MainImageURL)},
                                 {"IconURL", text(e->IconURL)},
                                 {"PromoURL", text(e->PromoURL)},
                                 {"IsStoreURL", e->IsStoreURL},
                                 {"GameDescription", text(e->GameDescription)},
                                 {"CrossPromoType", static_cast<int>(e->CrossPromoType)}});
        }
        return json{{"PromotionsList", items}};
    }

  private:
    // Looks up and registers in one step. emplace leaves an existing entry alone, so the first
    // path wins and it->second is that path even when another was passed in. An empty result tells
    // the caller to write the object in full, so call this once per visit, with a non-null
    // pointer, before going into the members. The address carries no type: a tracked member placed
    // at the very start of its tracked owner would be taken for the owner.
    std::optional<json> Seen(const void* p, const std::string& path) {
        auto [it, fresh] = paths_.emplace(p, path);
        if (fresh) return std::nullopt;
        return json{{"$ref", it->second}};
    }

    // Region ids are plain values without identity, so equal ids are written out each time and
    // never become references.
    static json RegionId(const FullRegionID& id) {
        return json{{"mapId", id.mapId}, {"continentId", id.continentId}, {"regionId", id.regionId}};
    }

    // Unlike the optionals in GameInfo, an unset field here leaves out its key altogether, and a
    // snapshot with nothing set gives {}. With only isStartCity set to false the result is {"sc":
    // {"type": "Boolean", "value": false}}, so false and unset stay different.
    static json Snapshot(const RegionSnapshot& s) {
        json v = json::object();
        // The values are of mixed types, so each one carries its type name next to it.
        auto typed = [](const char* type, json value) {
            return json{{"type", type}, {"value", std::move(value)}};
        };
        if (s.isStartCity) v["sc"] = typed("Boolean", *s.isStartCity);
        if (s.ownedCities) v["oc"] = typed("Int32[]", *s.ownedCities);
        if (s.ownedTroops) v["ot"] = typed("Int32[]", *s.ownedTroops);
        if (s.firstCityPlayerIndex) v["fcpi"] = typed("Int32", *s.firstCityPlayerIndex);
        if (s.goodToken) v["gt"] = typed("GoodType", static_cast<int>(*s.goodToken));
        if (s.mountainToken) v["mt"] = typed("Boolean", *s.mountainToken);
        if (s.coinsInRegionOnStart) v["crs"] = typed("Int32", *s.coinsInRegionOnStart);
        if (s.numberOfCoinsInRegion) v["ncr"] = typed("Int32", *s.numberOfCoinsInRegion);
        return v;
    }

    // A braced list made up only of pairs that start with a string becomes a JSON object; an
    // element of any other shape would turn the whole list into an array.
    static json Good(const GoodInfo& g) {
        return json{{"GoodType", static_cast<int>(g.GoodType)}, {"Amount", g.Amount}};
    }

    static json Goods(const GoodsCollection& goods) {
        json items = json::array();
        for (const GoodInfo& g : goods) items.push_back(Good(g));
        return items;
    }

    // An action held by both a card and a move is written in full where the walk meets it first;
    // the other place refers to, say, ".ActionsInfo[0]" of that card.
    json Action(const ActionInfo* a, const std::string& p) {
        if (a == nullptr) return nullptr;
        if (auto ref = Seen(a, p)) return *ref;
        return json{{"ActionType", static_cast<int>(a->ActionType)},
                    {"Amount", a->Amount},
                    {"OriginActionType", static_cast<int>(a->OriginActionType)}};
    }

    // The list is tracked as well as its elements. The same list object met again becomes a single
    // "$ref", while a different list holding the same actions becomes an array of references.
    json Actions(const ActionsList& list, const std::string& p) {
        if (auto ref = Seen(&list, p)) return *ref;
        json items = json::array();
        for (size_t i = 0; i < list.size(); ++i)
            items.push_back(Action(list[i].get(), p + "[" + std::to_string(i) + "]"));
        return items;
    }

    json CardJson(const Card* c, const std::string& p) {
        if (c == nullptr) return nullptr;
        if (auto ref = Seen(c, p)) return *ref;
        json v = json::object();
        v["GoodInfo"] = Good(c->GoodInfo);
        v["ActionsInfo"] = Actions(c->ActionsInfo, p + ".ActionsInfo");
        v["AlternativeActionsInfo"] = Actions(c->AlternativeActionsInfo, p + ".AlternativeActionsInfo");
        return v;
    }

    // Only the cards are tracked, not the vector: cards that have moved to another pile give an
    // array of references, never one reference for the pile.
    json Cards(const std::vector<std::shared_ptr<Card>>& cards, const std::string& p) {
        json items = json::array();
        for (size_t i = 0; i < cards.size(); ++i)
            items.push_back(CardJson(cards[i].get(), p + "[" + std::to_string(i) + "]"));
        return items;
    }

    json Moves(const std::vector<std::shared_ptr<MoveInfo>>& moves, const std::string& p) {
        json items = json::array();
        for (size_t i = 0; i < moves.size(); ++i) {
            const MoveInfo* m = moves[i].get();
            const std::string mp = p + "[" + std::to_string(i) + "]";
            if (m == nullptr) {
                items.push_back(nullptr);
                continue;
            }
            if (auto ref = Seen(m, mp)) {
                items.push_back(*ref);
                continue;
            }
            // Stays null for a move without ActionData, so the key is present either way.
            json data = nullptr;
            if (const ActionData* d = m->ActionData.get()) {
                if (auto ref = Seen(d, mp + ".ActionData")) {
                    data = *ref;
                } else {
                    data = json{{"TargetId", d->TargetId},
                                {"Decision", d->Decision},
                                {"TargetRegionID", RegionId(d->fullTargetRegionID)},
                                {"SourceRegionID", RegionId(d->fullSourceRegionID)}};
                }
            }
            items.push_back(json{{"PlayerID", m->PlayerID},
                                 {"ActionInfo", Action(m->ActionInfo.get(), mp + ".ActionInfo")},
                                 {"ActionData", data}});
        }
        return items;
    }

    json Player(const PlayerInfo& pl, const std::string& p) {
        json results = json::array();
        // This is a local container of smart pointers. The address registered below is that of the
        // result itself, which has to outlive this call, or a later object at the same address
        // would be mistaken for it.
        const auto all = pl.ResultsFromFinishedGames();
        for (size_t i = 0; i < all.size(); ++i) {
            const PlayerGameResult* r = all[i].get();
            if (r == nullptr) {
                results.push_back(nullptr);
                continue;
            }
            // The player has no entry of its own in paths_; only the results are tracked, under
            // the key they are written to further down.
            if (auto ref = Seen(r, p + ".resultsFromFinishedGames[" + std::to_string(i) + "]")) {
                results.push_back(*ref);
                continue;
            }
            results.push_back(json{{"Place", r->Place},
                                   {"OwnedGoods", Goods(r->OwnedGoods)},
                                   {"OwnedGoodsFromTokens", Goods(r->OwnedGoodsFromTokens)},
                                   {"TotalVPs", r->TotalVPs},
                                   {"RegionsVPs", r->RegionsVPs},
                                   {"ContinentsVPs", r->ContinentsVPs},
                                   {"GoodsVPs", r->GoodsVPs},
                                   {"OwnedRegions", r->OwnedRegions},
                                   {"Money", r->Money},
                                   {"TroopsOnBoard", r->TroopsOnBoard}});
        }
        return json{
            {"startAmountOfmoney", pl.StartAmountOfMoney()},
            {"ownedGoods", Goods(pl.OwnedGoods())},
            {"ownedGoodsFromTokens", Goods(pl.OwnedGoodsFromTokens())},
            {"resultsFromFinishedGames", results},
            {"ID", pl.ID()},
            {"Money", pl.Money()},
            {"AvailableTroops", pl.AvailableTroops()},
            {"AvailableCities", pl.AvailableCities()},
            {"Name", pl.Name()},
            {"PlayerColor", static_cast<int>(pl.PlayerColor())},
            {"PlayerType", static_cast<int>(pl.PlayerType())},
            {"Surrendered", pl.Surrendered},
            {"PlayerUsedWaterConnection", pl.PlayerUsedWaterConnection},
            {"PlayerUsedAddShipToRegularMovementAction", pl.PlayerUsedAddShipToRegularMovementAction}};
    }

    // Only GameInfo reads this; the other methods get their full path as an argument.
    std::string root_;
    // Maps an object's address to the path where it was first written. Entries are never removed,
    // so one Walker should serve one tree.
    std::map<const void*, std::string> paths_;
};

}  // namespace

// The content sits under "value" in the wrapper, so its paths begin with "$.value" and count from
// the root of the returned document.
json RecordJson::GameInfo(const ComplexGameInfo& info) {
    return json{{"type", "ComplexGameInfo"}, {"value", Walker("$.value").GameInfo(info)}};
}

json RecordJson::Turn(const ComplexPlayerTurnInfo& turn) {
    // The path is given twice because Turn works from its argument and not from the Walker's root.
    return json{{"type", "ComplexPlayerTurnInfo"}, {"value", Walker("$.value").Turn(turn, "$.value")}};
}

json RecordJson::Promotions(const PromotionInfoList& list) {
    return json{{"type", "PromotionInfoList"}, {"value", Walker("$.value").Promotions(list)}};
}

// Returns the bare state without the type and value wrapper, yet uses the paths it would have
// inside a game record. The result therefore equals the "gameState" part of GameInfo for the same
// state, references included.
json RecordJson::State(const GameState& state) {
    return Walker("$.value").State(state, "$.value.gameState");
}
