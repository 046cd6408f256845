/*
 * Turns saved games, turns and promotion lists into .NET binary serialization streams and back.
 * Writing goes from records to a graph of stream objects and then to bytes; reading first rebuilds
 * the graph under size limits and a list of permitted classes, then makes records from it. A card
 * or an action reached by two ways stays one object in both directions. The reader also notes the
 * layout of lists and which text fields shared an object, filed by address, and the writer repeats
 * this where the content still fits. A failed read gives a reason and no record.
 */
#include "rules/SavedGameCodec.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "platform/nrbf/Collections.h"
#include "platform/nrbf/Graph.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"
#include "rules/ActionData.h"
#include "rules/ActionInfo.h"
#include "rules/Card.h"
#include "rules/ComplexGameInfo.h"
#include "rules/ComplexPlayerTurnInfo.h"
#include "rules/Deck.h"
#include "rules/GameState.h"
#include "rules/GameStateLog.h"
#include "rules/MoveInfo.h"
#include "rules/PlayerGameResult.h"
#include "rules/PlayerInfo.h"
#include "rules/PromotionInfoList.h"
#include "rules/Region.h"

using platform::nrbf::Collections;
using platform::nrbf::Graph;
using platform::nrbf::MemberType;
using platform::nrbf::Object;
using platform::nrbf::Primitive;
using platform::nrbf::PrimitiveType;
using platform::nrbf::Value;

namespace {

// Holds the one library name of the process. A static inside a function is made on first use, so
// it is ready even for code that runs before main. The reference returned is to the variable
// itself, which is how SetLibraryName changes it.
std::string& LibraryNameSetting() {
    static std::string name(platform::nrbf::kGameLibrary);
    return name;
}

// C# keeps a property with automatic accessors in a hidden field of this form, angle brackets
// included, and the stream carries the field's name. A member written through Prop must also be
// looked up through Prop, since the plain name would not be found.
std::string Prop(const std::string& name) {
    return "<" + name + ">k__BackingField";
}

// The highest value of each enumeration the game knows.
constexpr int kMaxGamePhase = 3;
constexpr int kMaxPlayerColor = 5;
constexpr int kMaxPlayerType = 4;
// The limits are inclusive and used in reading only: with 6 here a stored good of 6 is taken and a
// 7 makes the whole read fail. A value added at the end of an enumeration needs its limit raised,
// or games saved with it could not be loaded. This one serves the goods of players and cards as
// well as the good token of a region.
constexpr int kMaxGoodType = 6;
constexpr int kMaxActionType = 9;
constexpr int kMaxLogType = 4;
constexpr int kMaxCrossPromoType = 2;

// ReadGraph hands these names to the stream reader as the permitted ones. A class or enumeration
// newly used by SavedGameCodecWriter must be added here too, or the game would refuse its own
// saved files.
const std::vector<std::string>& GameClassNames() {
    static const std::vector<std::string> names = {"ComplexGameInfo",
                                                   "GameState",
                                                   "PlayerInfo",
                                                   "Deck",
                                                   "Card",
                                                   "GoodInfo",
                                                   "ActionInfo",
                                                   "ActionData",
                                                   "MoveInfo",
                                                   "GameStateLog",
                                                   "ComplexPlayerTurnInfo",
                                                   "PlayerGameResult",
                                                   "FullRegionID",
                                                   "GamePhase",
                                                   "PlayerColor",
                                                   "PlayerType",
                                                   "ActionType",
                                                   "GoodType",
                                                   "GameStateLogType",
                                                   "PromotionInfoList",
                                                   "PromotionInfo",
                                                   "CrossPromoType"};
    return names;
}

}  // namespace

// ---- Writing -------------------------------------------------------------------------------------------

// Builds the object graph of one record. Every object of the game reached twice becomes one object of the
// graph, so the stream refers to it by id.
class SavedGameCodecWriter {
  public:
    // The graph and the layouts are kept by reference and pointer, so both must outlive the
    // writer. shapes may be null; lists then get their default layouts and no text fields are
    // joined.
    SavedGameCodecWriter(Graph& graph, const SavedGameCodec::ListShapes* shapes)
        : g_(graph), lib_(SavedGameCodec::LibraryName()), shapes_(shapes) {}

    // Builds the parts before the record that refers to them. Numbers, regions and state may each
    // be missing, but their three names are still written, because the reader demands that the
    // entries exist even when they are null.
    Object* GameInfo(const ComplexGameInfo& info) {
        Object* maps = info.mapsNumbers ? g_.NewInt32Array(*info.mapsNumbers) : nullptr;
        Object* regions = nullptr;
        if (info.regionsData) {
            std::vector<Collections::Entry> entries;
            entries.reserve(info.regionsData->size());
            for (const auto& [id, snapshot] : *info.regionsData) {
                // A region without a snapshot keeps its entry, with a null value. Leaving it out
                // would lose the region's id, which is stored only as the key.
                entries.push_back(
                    {Value::Ref(RegionId(id)), snapshot ? Value::Ref(Snapshot(*snapshot)) : Value::Null()});
            }
            regions = Collections::NewDictionary(g_, Cls("FullRegionID"), MemberType::Object(), entries);
        }
        // The declared type of regionsData is spelled from the same key and value types that
        // NewDictionary was given above; whoever changes one must change the other.
        return g_.Build("ComplexGameInfo", lib_)
            .Ref("mapsNumbers", MemberType::ArrayOf(PrimitiveType::Int32), maps)
            .Ref("regionsData",
                 MemberType::SystemClass(
                     Collections::DictionaryClassName(Cls("FullRegionID"), MemberType::Object())),
                 regions)
            .Ref("gameState", Cls("GameState"), info.gameState ? State(*info.gameState) : nullptr)
            .Done();
    }

    // Gives the object of a turn and builds it on the first visit only. Journal entries that point
    // to the same turn therefore refer to one object, and the reader can join them again.
    Object* Turn(const ComplexPlayerTurnInfo* turn) {
        if (turn == nullptr) return nullptr;
        if (Object* known = Known(kTurn, turn)) return known;
        Object* moves = MovesList(turn->DoneMoves, &turn->DoneMoves);
        Object* actions = ActionsListObject(turn->ActionInfo, &turn->ActionInfo, false);
        return Remember(kTurn, turn,
                        g_.Build("ComplexPlayerTurnInfo", lib_)
                            .Int32("PlayerId", turn->PlayerId)
                            .Int32("SelectedActionCardId", turn->SelectedActionCardId)
                            .Int32("SelectedActionSetId", turn->SelectedActionSetId)
                            .Bool("SettlersUsed", turn->SettlersUsed)
                            .Int32("SettlersTargetPlayerId", turn->SettlersTargetPlayerId)
                            .Bool("BuildersUsed", turn->BuildersUsed)
                            .Bool("ShipUsed", turn->ShipUsed)
                            .Ref("DoneMoves", ListType("MoveInfo"), moves)
                            .Ref("ActionInfo", ListType("ActionInfo"), actions)
                            .Done());
    }

    // List gets the address of the record's own PromotionsList, the one under which the reader
    // filed the layout. A promotion that stands in the list twice becomes one object through
    // Known.
    Object* Promotions(const PromotionInfoList& list) {
        std::vector<Value> items;
        for (const auto& entry : list.PromotionsList) items.push_back(Value::Ref(Promotion(entry.get())));
        Object* promotions = List("PromotionInfo", std::move(items), &list.PromotionsList, -1, -1);
        return g_.Build("PromotionInfoList", lib_)
            .Ref("PromotionsList", ListType("PromotionInfo"), promotions)
            .Done();
    }

  private:
    // First half of the key in seen_. The address alone would not do, because an object and its
    // first member can start at the same address; the kind keeps a record and a list inside it
    // apart.
    enum Kind { kCard, kAction, kActionsList, kMove, kData, kTurn, kLog, kResult, kPromotion };

    // A text field's object: the one it shared in the stream it was read from while it holds that text
    // still, else a new one.
    Object* Text(const std::optional<std::string>& field) {
        if (!field) return nullptr;
        // The number is -1 when the field was not read from a stream or its text has changed
        // since. Only an unchanged field may use a shared object; otherwise one edited text would
        // show up in the other fields that once shared it.
        const int number = shapes_ != nullptr ? shapes_->FindText(&field, *field) : -1;
        if (number < 0) return g_.NewString(*field);
        // The reference leads to the slot in the map, which is null for a number not met before,
        // so the assignment below also stores the object for later fields. Two fields with the
        // number 3 and unchanged texts thus refer to one string object.
        Object*& shared = sharedTexts_[number];
        if (shared == nullptr) shared = g_.NewString(*field);
        return shared;
    }

    MemberType Cls(const std::string& name) const { return MemberType::Class(name, lib_); }
    // The name of a list's type contains the class of its items, so a list of cards and a list of
    // moves are declared differently although both are lists.
    MemberType ListType(const std::string& item) const {
        return MemberType::SystemClass(Collections::ListClassName(Cls(item)));
    }

    // Null means that nothing has been built for this address yet. Callers sort out null records
    // before they ask, so the answer is not mistaken for a record that is null.
    Object* Known(Kind kind, const void* p) const {
        auto it = seen_.find({kind, p});
        return it == seen_.end() ? nullptr : it->second;
    }
    // Returns the object so that callers can file and return it in one step. It is called after
    // the parts are built, so a record that contained itself would recurse without end; the
    // records must keep pointing one way, from game to journal to turn to move to action.
    Object* Remember(Kind kind, const void* p, Object* o) {
        seen_[{kind, p}] = o;
        return o;
    }

    // A list in the layout the stream it was read from had, else in the given one (-1: as a list grown
    // item by item).
    Object* List(const std::string& item, std::vector<Value> items, const void* container,
                 std::int32_t capacity, std::int32_t version) {
        // A recorded layout wins over the arguments, but only while the item count is still that
        // of the reading. A list read with 3 items and capacity 4 keeps this capacity; after a
        // fourth item is added it falls back to the caller's values.
        if (shapes_ != nullptr) {
            if (const SavedGameCodec::ListShape* shape = shapes_->Find(container, items.size())) {
                capacity = shape->capacity;
                version = shape->version;
            }
        }
        return Collections::NewList(g_, Cls(item), std::move(items), capacity, version);
    }

    // Marked as a value type and therefore built anew at each use instead of going through Known:
    // a value has no identity that two places could share.
    Object* RegionId(const FullRegionID& id) {
        return g_.Build("FullRegionID", lib_)
            .Int32("mapId", id.mapId)
            .Int32("continentId", id.continentId)
            .Int32("regionId", id.regionId)
            .ValueType()
            .Done();
    }

    // Writes a region as a dictionary from text keys to values of mixed types. A field without a
    // value gets no entry, so what was missing in the record stays missing in the stream. The
    // order of the tests below is the order of the entries.
    Object* Snapshot(const RegionSnapshot& s) {
        // One comparer object serves the snapshots of the whole record. It is made with the first
        // snapshot, so a game without any has none.
        if (snapshotComparer_ == nullptr)
            snapshotComparer_ = Collections::NewComparer(g_, MemberType::Object());
        std::vector<Collections::Entry> e;
        // The same eight key texts return for region after region, so they are interned rather
        // than made new each time.
        auto key = [&](std::string_view k) { return Value::Ref(g_.InternString(std::string(k))); };
        auto array = [&](const std::array<int, 5>& a) {
            return Value::Ref(g_.NewInt32Array(std::vector<std::int32_t>(a.begin(), a.end())));
        };
        if (s.isStartCity)
            e.push_back({key(Region::startCityKey), Value::Of(Primitive::Bool(*s.isStartCity))});
        if (s.ownedCities) e.push_back({key(Region::ownedCitiesKey), array(*s.ownedCities)});
        if (s.ownedTroops) e.push_back({key(Region::ownedTroopsKey), array(*s.ownedTroops)});
        if (s.firstCityPlayerIndex) {
            e.push_back(
                {key(Region::firstCityPlayerIndexKey), Value::Of(Primitive::Int32(*s.firstCityPlayerIndex))});
        }
        if (s.goodToken) {
            // The dictionary declares its values as plain objects, so the good has to carry its
            // enumeration type itself. The reader takes this form and a plain Int32.
            e.push_back({key(Region::goodTokenKey),
                         Value::Ref(g_.NewEnum("GoodType", lib_, static_cast<std::int32_t>(*s.goodToken)))});
        }
        if (s.mountainToken)
            e.push_back({key(Region::mountainTokenKey), Value::Of(Primitive::Bool(*s.mountainToken))});
        if (s.coinsInRegionOnStart) {
            e.push_back(
                {key(Region::coinsInRegionOnStartKey), Value::Of(Primitive::Int32(*s.coinsInRegionOnStart))});
        }
        if (s.numberOfCoinsInRegion) {
            e.push_back({key(Region::numberOfCoinsInRegionKey),
                         Value::Of(Primitive::Int32(*s.numberOfCoinsInRegion))});
        }
        return Collections::NewDictionary(g_, MemberType::Object(), MemberType::Object(), e,
                                          snapshotComparer_);
    }

    // The records hold their goods by value, so there is no shared identity to keep and each call
    // makes a new object.
    Object* Good(const GoodInfo& good) {
        return g_.Build("GoodInfo", lib_)
            .Enum(Prop("GoodType"), "GoodType", static_cast<std::int32_t>(good.GoodType))
            .Int32(Prop("Amount"), good.Amount)
            .Done();
    }

    // goods must be the record's own collection and not a copy, because List finds the recorded
    // layout by its address.
    Object* GoodsList(const GoodsCollection& goods) {
        std::vector<Value> items;
        for (const GoodInfo& good : goods) items.push_back(Value::Ref(Good(good)));
        return List("GoodInfo", std::move(items), &goods, -1, -1);
    }

    // A card's set, a move and a turn's list can hold the same ActionInfo. Going by its address
    // keeps it one object in the stream, and the reader, which files actions by stream object,
    // makes one record of it again.
    Object* Action(const std::shared_ptr<ActionInfo>& action) {
        if (!action) return nullptr;
        if (Object* known = Known(kAction, action.get())) return known;
        return Remember(
            kAction, action.get(),
            g_.Build("ActionInfo", lib_)
                .Enum(Prop("ActionType"), "ActionType", static_cast<std::int32_t>(action->ActionType))
                .Int32(Prop("Amount"), action->Amount)
                .Enum(Prop("OriginActionType"), "ActionType",
                      static_cast<std::int32_t>(action->OriginActionType))
                .Done());
    }

    // A card's sets are made from fixed arrays: their lists hold exactly their items and never changed.
    Object* ActionsListObject(const ActionsList& actions, const void* container, bool cardSet) {
        // Lists are filed by the address of their container. When State asks for the chosen set
        // and that set lies inside a card already written, this line returns the card's list
        // object instead of building a second one.
        if (Object* known = Known(kActionsList, container)) return known;
        std::vector<Value> items;
        for (const auto& action : actions) items.push_back(Value::Ref(Action(action)));
        // Counted before the items are moved into List. A card's set of two actions gets capacity
        // 2 and version 0, while other lists pass -1 for both. A layout recorded on reading
        // replaces either choice.
        const auto count = static_cast<std::int32_t>(items.size());
        return Remember(
            kActionsList, container,
            List("ActionInfo", std::move(items), container, cardSet ? count : -1, cardSet ? 0 : -1));
    }

    // The two lists are filed under the addresses of the card's own members, which is what lets
    // the chosen set be recognised as one of them later. A card that lies in a pile and is
    // selected as well is written once.
    Object* CardObject(const std::shared_ptr<Card>& card) {
        if (!card) return nullptr;
        if (Object* known = Known(kCard, card.get())) return known;
        Object* good = Good(card->GoodInfo);
        Object* main = ActionsListObject(card->ActionsInfo, &card->ActionsInfo, true);
        Object* alternative =
            ActionsListObject(card->AlternativeActionsInfo, &card->AlternativeActionsInfo, true);
        return Remember(kCard, card.get(),
                        g_.Build("Card", lib_)
                            .Ref(Prop("GoodInfo"), Cls("GoodInfo"), good)
                            .Ref(Prop("ActionsInfo"), ListType("ActionInfo"), main)
                            .Ref(Prop("AlternativeActionsInfo"), ListType("ActionInfo"), alternative)
                            .Done());
    }

    // The container is passed apart from the cards because a deck's pile is filed under the
    // address of the deck, while the other piles go by the address of their vector.
    Object* CardsList(const std::vector<std::shared_ptr<Card>>& cards, const void* container) {
        std::vector<Value> items;
        for (const auto& card : cards) items.push_back(Value::Ref(CardObject(card)));
        return List("Card", std::move(items), container, -1, -1);
    }

    // The record itself is refreshed, not just the stream: its stored addresses are changed before
    // they are written. This happens once per write for each record, as a second move with the
    // same data gets the object already made.
    Object* Data(const std::shared_ptr<ActionData>& data) {
        if (!data) return nullptr;
        if (Object* known = Known(kData, data.get())) return known;
        // The stored addresses follow the live regions: a region found is the address written.
        if (const Region* target = data->TargetRegion()) data->fullTargetRegionID = target->GetFullRegionID();
        if (const Region* source = data->SourceRegion()) data->fullSourceRegionID = source->GetFullRegionID();
        // Only addresses go into the stream, not the regions themselves. Where no live region was
        // found, the address stored earlier is written.
        Object* target = RegionId(data->fullTargetRegionID);
        Object* source = RegionId(data->fullSourceRegionID);
        return Remember(kData, data.get(),
                        g_.Build("ActionData", lib_)
                            .Int32("TargetId", data->TargetId)
                            .Bool("Decision", data->Decision)
                            .Ref("TargetRegionID", Cls("FullRegionID"), target)
                            .Ref("SourceRegionID", Cls("FullRegionID"), source)
                            .Done());
    }

    // Both parts may be missing. The action goes through Action and the data through Data, so a
    // move goes on sharing them with any list or move that refers to the same records.
    Object* Move(const std::shared_ptr<MoveInfo>& move) {
        if (!move) return nullptr;
        if (Object* known = Known(kMove, move.get())) return known;
        Object* action = Action(move->ActionInfo);
        Object* data = Data(move->ActionData);
        return Remember(kMove, move.get(),
                        g_.Build("MoveInfo", lib_)
                            .Int32("PlayerID", move->PlayerID)
                            .Ref(Prop("ActionInfo"), Cls("ActionInfo"), action)
                            .Ref(Prop("ActionData"), Cls("ActionData"), data)
                            .Done());
    }

    Object* MovesList(const std::vector<std::shared_ptr<MoveInfo>>& moves, const void* container) {
        std::vector<Value> items;
        for (const auto& move : moves) items.push_back(Value::Ref(Move(move)));
        return List("MoveInfo", std::move(items), container, -1, -1);
    }

    // The turn is built first and through Turn, so entries of the journal that hold the same turn
    // refer to one object.
    Object* Log(const std::shared_ptr<const GameStateLog>& log) {
        if (!log) return nullptr;
        if (Object* known = Known(kLog, log.get())) return known;
        Object* turn = Turn(log->PlayerTurnInfo.get());
        return Remember(kLog, log.get(),
                        g_.Build("GameStateLog", lib_)
                            .Enum("LogType", "GameStateLogType", static_cast<std::int32_t>(log->LogType))
                            .Ref("PlayerTurnInfo", Cls("ComplexPlayerTurnInfo"), turn)
                            .Int32("PlayerID", log->PlayerID)
                            .Int32("BidValue", log->BidValue)
                            .Done());
    }

    Object* Result(const std::shared_ptr<PlayerGameResult>& result) {
        if (!result) return nullptr;
        if (Object* known = Known(kResult, result.get())) return known;
        Object* goods = GoodsList(result->OwnedGoods);
        Object* tokens = GoodsList(result->OwnedGoodsFromTokens);
        return Remember(kResult, result.get(),
                        g_.Build("PlayerGameResult", lib_)
                            .Int32("Place", result->Place)
                            .Ref("OwnedGoods", ListType("GoodInfo"), goods)
                            .Ref("OwnedGoodsFromTokens", ListType("GoodInfo"), tokens)
                            .Int32("TotalVPs", result->TotalVPs)
                            .Int32("RegionsVPs", result->RegionsVPs)
                            .Int32("ContinentsVPs", result->ContinentsVPs)
                            .Int32("GoodsVPs", result->GoodsVPs)
                            .Int32("OwnedRegions", result->OwnedRegions)
                            .Int32("Money", result->Money)
                            .Int32("TroopsOnBoard", result->TroopsOnBoard)
                            .Done());
    }

    // The accessors of SavedGameCodec return references to the player's own containers. This
    // matters because the layouts were filed under those addresses; a copy would be written in the
    // default layout. Players are not looked up in seen_, since State visits each entry of the
    // players once.
    Object* Player(const PlayerInfo& player) {
        Object* goods = GoodsList(SavedGameCodec::OwnedGoodsOf(player));
        Object* tokens = GoodsList(SavedGameCodec::OwnedGoodsFromTokensOf(player));
        const auto& results = SavedGameCodec::ResultsOf(player);
        std::vector<Value> items;
        for (const auto& result : results) items.push_back(Value::Ref(Result(result)));
        Object* resultsList = List("PlayerGameResult", std::move(items), &results, -1, -1);
        // The member names belong to the stream format, the odd capitals of startAmountOfmoney
        // included. The reader requires them by exactly these texts, so a tidied name would make
        // existing saved games unreadable.
        return g_.Build("PlayerInfo", lib_)
            .Int32("startAmountOfmoney", player.StartAmountOfMoney())
            .Ref("ownedGoods", ListType("GoodInfo"), goods)
            .Ref("ownedGoodsFromTokens", ListType("GoodInfo"), tokens)
            .Ref("resultsFromFinishedGames", ListType("PlayerGameResult"), resultsList)
            .Int32("ID", player.ID())
            .Int32("Money", player.Money())
            .Int32("AvailableTroops", player.AvailableTroops())
            .Int32("AvailableCities", player.AvailableCities())
            .String("Name", player.Name())
            .Enum("PlayerColor", "PlayerColor", static_cast<std::int32_t>(player.PlayerColor()))
            .Enum("PlayerType", "PlayerType", static_cast<std::int32_t>(player.PlayerType()))
            .Bool("Surrendered", player.Surrendered)
            .Bool("PlayerUsedWaterConnection", player.PlayerUsedWaterConnection)
            .Bool("PlayerUsedAddShipToRegularMovementAction", player.PlayerUsedAddShipToRegularMovementAction)
            .Done();
    }

    Object* DeckObject(const Deck& deck) {
        // The layout is looked up under the deck and not under its vector of cards, matching what
        // State in the reader records once the deck exists.
        Object* cards = CardsList(deck.Cards(), &deck);
        return g_.Build("Deck", lib_).Ref("cards", ListType("Card"), cards).Done();
    }

    Object* OptionalActions(const std::optional<ActionsList>& actions) {
        // No value and an empty list are two things: the first becomes a null reference, the
        // second a list object without items, and the reader restores the difference. The
        // container is the list inside the optional, whose address was recorded.
        return actions ? ActionsListObject(*actions, &*actions, false) : nullptr;
    }

    // The order of the parts matters: the piles and the selected card are built before the chosen
    // set. Were the chosen set built first, its list would be filed with the layout of a grown
    // list, and the card would then pick up that object in place of one with the card-set layout.
    Object* State(GameState& s) {
        std::vector<Value> players;
        for (const auto& player : s.players)
            players.push_back(Value::Ref(player ? Player(*player) : nullptr));
        // Players are stored as a plain array, unlike the cards, moves and journal, which are
        // lists. They have no capacity or version to repeat.
        Object* playersArray = g_.NewArray(Cls("PlayerInfo"), std::move(players));
        auto ints = [&](const std::vector<int>& v) { return g_.NewInt32Array(v); };
        Object* pointsForRegions = ints(s.pointsForRegions);
        Object* pointsForContinents = ints(s.pointsForContinents);
        Object* pointsAtBeginning = ints(s.pointsAtBeginningOfLastTurn);
        Object* order = ints(s.playersOrder);
        Object* deck = s.deck ? DeckObject(*s.deck) : nullptr;
        Object* exposed = CardsList(s.exposedCards, &s.exposedCards);
        Object* used = CardsList(s.usedCards, &s.usedCards);
        Object* bids = ints(s.bids);
        // If the card also lies in one of the piles above, CardObject finds it there and writes no
        // second copy.
        Object* selectedCard = CardObject(s.selectedActionCard);
        // The chosen set is the selected card's own list: the same list object in the stream.
        Object* selectedActions = s.selectedActions
                                      ? ActionsListObject(*s.selectedActions, s.selectedActions.get(), false)
                                      : nullptr;
        Object* doneMoves = MovesList(s.doneMoves, &s.doneMoves);
        Object* expected = OptionalActions(s.expectedActions);
        Object* skipped = OptionalActions(s.skipedActions);
        std::vector<Value> logs;
        for (const auto& log : s.gameStateLog) logs.push_back(Value::Ref(Log(log)));
        Object* journal = List("GameStateLog", std::move(logs), &s.gameStateLog, -1, -1);
        const MemberType intArray = MemberType::ArrayOf(PrimitiveType::Int32);
        // The names must stay as they are, misspellings such as pointsAtBeginingOfLastTurn,
        // selecetedActionCardId and skipedActions included, because the reader asks for them in
        // this form. selectedActionSetId has no member here; the reader works it out from the list
        // to which selectedActions refers.
        return g_.Build("GameState", lib_)
            .Ref("players", Cls("PlayerInfo").Array(), playersArray)
            .Ref("pointsForRegions", intArray, pointsForRegions)
            .Ref("pointsForContinents", intArray, pointsForContinents)
            .Ref("pointsAtBeginingOfLastTurn", intArray, pointsAtBeginning)
            .Ref("playersOrder", intArray, order)
            .Int32("currentOrderNumber", s.currentOrderNumber)
            .Ref("deck", Cls("Deck"), deck)
            .Ref("exposedCards", ListType("Card"), exposed)
            .Ref("usedCards", ListType("Card"), used)
            .Bool("buildersCardUsedInCurrentTurn", s.buildersCardUsedInCurrentTurn)
            .Bool("settlersCardUsedInCurrentTurn", s.settlersCardUsedInCurrentTurn)
            .Bool("addShipUsedInCurrentTurn", s.addShipUsedInCurrentTurn)
            .Int32("targetSettlersPlayerId", s.targetSettlersPlayerId)
            .Ref("bids", intArray, bids)
            .Int32("bidWinnerID", s.bidWinnerID)
            .Int32("playerSelectedToStartGame", s.playerSelectedToStartGame)
            .Ref("selectedActionCard", Cls("Card"), selectedCard)
            .Int32("selecetedActionCardId", s.selectedActionCardId)
            .Int32("currentPlayersMoneyAtTurnBeginning", s.currentPlayersMoneyAtTurnBeginning)
            .Ref("selectedActions", ListType("ActionInfo"), selectedActions)
            .Ref("doneMoves", ListType("MoveInfo"), doneMoves)
            .Ref("expectedActions", ListType("ActionInfo"), expected)
            .Ref("skipedActions", ListType("ActionInfo"), skipped)
            .Enum("GamePhase", "GamePhase", static_cast<std::int32_t>(s.GamePhase()))
            .Int32("RoundNumber", s.RoundNumber())
            .Int32("RoundsAmount", s.RoundsAmount())
            .Bool("IsCurrentGameEnded", s.IsCurrentGameEnded())
            .Int32("GameNumber", s.GameNumber())
            .Int32("GamesAmountInSet", s.GamesAmountInSet())
            .Bool("IsSetOfGamesEnded", s.IsSetOfGamesEnded())
            .Bool("GoodsTokenGame", s.GoodsTokenGame())
            .Bool("MountainsBuildersSettlersGame", s.MountainsBuildersSettlersGame())
            .Bool("BuilderCardUsed", s.BuilderCardUsed())
            .Bool("SettlersCardUsed", s.SettlersCardUsed())
            .Bool("MultiplayerGame", s.MultiplayerGame())
            .Int64("StartTimeInMiliseconds", s.StartTimeInMiliseconds())
            .Int64("LastMoveTimeInMiliseconds", s.LastMoveTimeInMiliseconds())
            .Ref("gameStateLog", ListType("GameStateLog"), journal)
            .Done();
    }

    // Text is given the fields themselves and no copies, as it looks up the sharing by a field's
    // address. Two entries of the list that point to one promotion get the same object.
    Object* Promotion(const PromotionInfo* p) {
        if (p == nullptr) return nullptr;
        if (Object* known = Known(kPromotion, p)) return known;
        return Remember(
            kPromotion, p,
            g_.Build("PromotionInfo", lib_)
                .StringRef("GameTitle", Text(p->GameTitle))
                .StringRef("Price", Text(p->Price))
                .StringRef("Rating", Text(p->Rating))
                .Bool("OnSale", p->OnSale)
                .StringRef("MainImageURL", Text(p->MainImageURL))
                .StringRef("IconURL", Text(p->IconURL))
                .StringRef("PromoURL", Text(p->PromoURL))
                .Bool("IsStoreURL", p->IsStoreURL)
                .StringRef("GameDescription", Text(p->GameDescription))
                .Enum("CrossPromoType", "CrossPromoType", static_cast<std::int32_t>(p->CrossPromoType))
                .Done());
    }

    Graph& g_;
    // Refers to the name of the whole process, so SetLibraryName must not be called while a record
    // is being built, or one stream would carry two names.
    const std::string& lib_;
    const SavedGameCodec::ListShapes* shapes_;
    // The objects built so far, by kind and address. The records must stay alive and in place
    // until the graph is finished, since a reused address would be taken for the earlier record.
    std::map<std::pair<Kind, const void*>, Object*> seen_;
    // String objects by the number the reader gave to a shared text, filled as the fields are
    // written.
    std::map<int, Object*> sharedTexts_;
    Object* snapshotComparer_ = nullptr;
};

// ---- Reading -------------------------------------------------------------------------------------------

// Rebuilds records from a read graph. Named entries are required and must have their declared types;
// members of field-by-field records are optional (a missing one keeps its default). Every object of the
// graph becomes one record, so what the stream shares stays shared.
class SavedGameCodecReader {
  public:
    // Layouts and shared texts are recorded in shapes during the read. With null nothing is
    // recorded, and the records come out the same.
    explicit SavedGameCodecReader(SavedGameCodec::ListShapes* shapes) : shapes_(shapes) {}

    const std::string& Error() const { return error_; }

    // Rebuilds a whole saved game. The three entries must be present, though each may be null,
    // which leaves the field of info unset. The first thing that does not fit ends the read
    // without a record, so a caller is never handed half a game.
    std::optional<ComplexGameInfo> GameInfo(const Object* o) {
        // Fail returns nothing, so the comma form notes the reason and then returns the value
        // after the comma. The rest of the class uses the same pattern.
        if (!IsClass(o, "ComplexGameInfo")) return Fail("the root is not a ComplexGameInfo"), std::nullopt;
        ComplexGameInfo info;
        const Object* maps = nullptr;
        const Object* regions = nullptr;
        const Object* state = nullptr;
        if (!Entry(o, "mapsNumbers", nullptr, maps) || !Entry(o, "regionsData", nullptr, regions) ||
            !Entry(o, "gameState", "GameState", state)) {
            return std::nullopt;
        }
        if (maps != nullptr) {
            auto numbers = maps->Int32Elements();
            if (!numbers) return Fail("\"mapsNumbers\" is not an Int32 array"), std::nullopt;
            info.mapsNumbers = std::vector<int>(numbers->begin(), numbers->end());
        }
        if (regions != nullptr) {
            std::string why;
            auto entries = Collections::DictionaryEntries(regions, &why);
            if (!entries) return Fail("\"regionsData\": " + why), std::nullopt;
            ComplexGameInfo::RegionsData data;
            data.reserve(entries->size());
            // Kept beside data, which holds the entries in stream order, so that a repeated id is
            // found without searching through it.
            std::set<std::tuple<int, int, int>> keys;
            for (const auto& entry : *entries) {
                if (!entry.key.IsObject() || !IsClass(entry.key.object, "FullRegionID")) {
                    return Fail("a key of \"regionsData\" is not a FullRegionID"), std::nullopt;
                }
                FullRegionID id;
                if (!RegionId(entry.key.object, id)) return std::nullopt;
                // A map holds a key once: the platform's map refuses a stream that repeats one.
                if (!keys.emplace(id.mapId, id.continentId, id.regionId).second) {
                    return Fail("\"regionsData\" holds " + RegionName(id) + " twice"), std::nullopt;
                }
                // Stays empty for a null value. The region still gets its entry, so writing the
                // game back gives the null again.
                std::optional<RegionSnapshot> snapshot;
                if (!Snapshot(entry.value, id, snapshot)) return std::nullopt;
                data.emplace_back(id, snapshot);
            }
            info.regionsData = std::move(data);
        }
        if (state != nullptr) {
            // A null state is a game without one, but a state that is there and cannot be read
            // fails the whole record.
            info.gameState = State(state);
            if (!info.gameState) return std::nullopt;
        }
        return info;
    }

    // One stream object gives one turn, however many journal entries refer to it. The new record
    // is filed before its members are read; if one is refused, the null result travels up and ends
    // the read, so the half-filled turn is not used again.
    std::shared_ptr<ComplexPlayerTurnInfo> Turn(const Object* o) {
        if (auto it = turns_.find(o); it != turns_.end()) return it->second;
        if (!IsClass(o, "ComplexPlayerTurnInfo")) return Fail("not a ComplexPlayerTurnInfo"), nullptr;
        auto turn = std::make_shared<ComplexPlayerTurnInfo>();
        turns_[o] = turn;
        // A field-by-field record: what the stream lacks keeps the value a new instance has.
        turn->PlayerId = 0;
        // Field leaves the target alone when a member is missing, so the ids have to be 0
        // beforehand, whatever the constructor has put there.
        turn->SelectedActionCardId = 0;
        turn->SelectedActionSetId = 0;
        turn->SettlersTargetPlayerId = 0;
        const Object* moves = nullptr;
        const Object* actions = nullptr;
        // The terms run from left to right and stop at the first failure, so Ref has set moves and
        // actions before Moves and Actions use them. The lists are read straight into the turn,
        // because their layouts are filed under the addresses of its members.
        if (!Field(o, "PlayerId", turn->PlayerId) ||
            !Field(o, "SelectedActionCardId", turn->SelectedActionCardId) ||
            !Field(o, "SelectedActionSetId", turn->SelectedActionSetId) ||
            !Field(o, "SettlersUsed", turn->SettlersUsed) ||
            !Field(o, "SettlersTargetPlayerId", turn->SettlersTargetPlayerId) ||
            !Field(o, "BuildersUsed", turn->BuildersUsed) || !Field(o, "ShipUsed", turn->ShipUsed) ||
            !Ref(o, "DoneMoves", moves) || !Ref(o, "ActionInfo", actions) || !Moves(moves, turn->DoneMoves) ||
            !Actions(actions, turn->ActionInfo)) {
            return nullptr;
        }
        return turn;
    }

    // Reads a promotion list whose entries may be null; these keep their places. Unlike the
    // entries of a saved game, the member PromotionsList is optional, and a missing or null one
    // gives an empty list.
    std::shared_ptr<PromotionInfoList> Promotions(const Object* o) {
        if (!IsClass(o, "PromotionInfoList")) return Fail("the root is not a PromotionInfoList"), nullptr;
        auto list = std::make_shared<PromotionInfoList>();
        std::vector<Value> items;
        const Object* promotions = nullptr;
        if (!Ref(o, "PromotionsList", promotions) ||
            !ListItems(promotions, "PromotionInfo", items, &list->PromotionsList))
            return nullptr;
        // Leads from stream object to finished record. An object listed twice gives the same
        // PromotionInfo twice, so a later write finds one address and makes one object again.
        std::map<const Object*, std::shared_ptr<PromotionInfo>> seen;
        for (const Value& item : items) {
            std::shared_ptr<PromotionInfo> entry;
            if (item.IsObject()) {
                const Object* p = item.object;
                if (auto it = seen.find(p); it != seen.end()) {
                    list->PromotionsList.push_back(it->second);
                    continue;
                }
                entry = std::make_shared<PromotionInfo>();
                seen[p] = entry;
                // Nothing here is required: a missing text reads as none, and a missing flag keeps
                // the value of a new entry. Only a member of the wrong type ends the read.
                if (!Text(p, "GameTitle", entry->GameTitle) || !Text(p, "Price", entry->Price) ||
                    !Text(p, "Rating", entry->Rating) || !Field(p, "OnSale", entry->OnSale) ||
                    !Text(p, "MainImageURL", entry->MainImageURL) || !Text(p, "IconURL", entry->IconURL) ||
                    !Text(p, "PromoURL", entry->PromoURL) || !Field(p, "IsStoreURL", entry->IsStoreURL) ||
                    !Text(p, "GameDescription", entry->GameDescription)) {
                    return nullptr;
                }
                int type = 0;
                if (!EnumMember(p, "CrossPromoType", kMaxCrossPromoType, type)) return nullptr;
                entry->CrossPromoType = static_cast<CrossPromoType>(type);
            }
            list->PromotionsList.push_back(std::move(entry));
        }
        return list;
    }

  private:
    void Fail(const std::string& why) {
        // The innermost check fails first and knows the exact cause, so its reason stays and later
        // calls on the way out change nothing.
        if (error_.empty()) error_ = why;
    }

    static bool IsClass(const Object* o, const char* name) {
        // Takes null as well, which is of no class, so callers can pass what a lookup gave them.
        // The name has to match exactly.
        return o != nullptr && o->IsClass() && o->ClassName() == name;
    }

    // How a member's value fails to be of the type its record declares, for the reason given.
    void WrongType(const Object* o, const std::string& name, const std::string& why, const char* type) {
        Fail(o->ClassName() + ": \"" + name + "\" holds " + why + ", not " + type);
    }

    // A primitive member of a field-by-field record. A missing member keeps `out`, as the formatter leaves
    // it at its default; one stored with another primitive type is taken where its value is exactly one of
    // the member's type, and refused otherwise.
    bool TakePrimitive(const Object* o, const std::string& name, PrimitiveType type, const char* typeName,
                       platform::nrbf::Primitive& out, bool& found) {
        found = false;
        // There are three outcomes: true without found for a missing member, true with found for a
        // value taken, and false for one that cannot be converted. Field and Required differ only
        // in what they make of the first.
        const Value* v = o->Find(name);
        if (v == nullptr) return true;
        std::string why;
        auto p = platform::nrbf::ConvertExact(*v, type, &why);
        if (!p) return WrongType(o, name, why, typeName), false;
        out = *p;
        found = true;
        return true;
    }
    // out is written only when the member is there, so the caller must put the default in before
    // the call, as Move does with PlayerID.
    bool Field(const Object* o, const std::string& name, int& out) {
        platform::nrbf::Primitive p;
        bool found = false;
        if (!TakePrimitive(o, name, PrimitiveType::Int32, "an Int32", p, found)) return false;
        if (found) out = static_cast<int>(p.AsInt64());
        return true;
    }
    bool Field(const Object* o, const std::string& name, bool& out) {
        platform::nrbf::Primitive p;
        bool found = false;
        if (!TakePrimitive(o, name, PrimitiveType::Boolean, "a Boolean", p, found)) return false;
        if (found) out = p.AsBool();
        return true;
    }
    // A text member: missing or null is no text; anything else than a text is refused.
    bool Text(const Object* o, const char* name, std::optional<std::string>& out) {
        out.reset();
        const Value* v = o->Find(name);
        if (v == nullptr || v->IsNull()) return true;
        if (!v->IsObject() || !v->object->IsString()) {
            return WrongType(
                       o, name,
                       v->IsObject() ? "an object" : platform::nrbf::PrimitiveWithArticle(v->primitive.type),
                       "a text"),
                   false;
        }
        out = v->object->text;
        // One text object in several places is written once and referred to: remembered for writing back.
        if (shapes_ != nullptr) {
            // emplace keeps the number of a text object already known and otherwise takes the size
            // the map had before: the first object gets 0, the next new one 1. Fields that receive
            // the same number shared one object in the stream.
            const int number =
                static_cast<int>(textNumbers_.emplace(v->object, textNumbers_.size()).first->second);
            // A copy of the text is stored beside the number, so the writer can see whether the
            // field was changed after the read.
            shapes_->SetText(&out, number, *out);
        }
        return true;
    }
    // An object member: missing or null is none; a primitive where an object is declared is refused.
    bool Ref(const Object* o, const std::string& name, const Object*& out) {
        // Serves optional members, while Entry serves required ones. Missing and null both leave
        // out at null, so callers treat the two alike.
        out = nullptr;
        const Value* v = o->Find(name);
        if (v == nullptr || v->IsNull()) return true;
        if (!v->IsObject())
            return WrongType(o, name, platform::nrbf::PrimitiveWithArticle(v->primitive.type), "an object"),
                   false;
        out = v->object;
        return true;
    }

    // A required named entry holding an object or null; `className` checks the object's class.
    bool Entry(const Object* o, const char* name, const char* className, const Object*& out) {
        const Value* v = o->Find(name);
        if (v == nullptr) return Fail(o->ClassName() + ": entry \"" + name + "\" is missing"), false;
        out = v->IsObject() ? v->object : nullptr;
        // With a null className any object passes, and the caller has to test it: IntArray asks
        // for the elements, ListItems for the items, and Player whether the name is a text.
        if (v->IsPrimitive() || (out != nullptr && className != nullptr && !IsClass(out, className))) {
            return Fail(o->ClassName() + ": entry \"" + name + "\" has another type"), false;
        }
        return true;
    }

    // A required named entry of a primitive type; a value stored as another primitive type is taken where
    // it is exactly one of the declared type, as the reading constructor's conversion takes it.
    bool Required(const Object* o, const char* name, PrimitiveType type, const char* typeName,
                  platform::nrbf::Primitive& out) {
        // TakePrimitive reports a missing member as success without found. That suits optional
        // members, so the case is turned into a failure here.
        bool found = false;
        if (!TakePrimitive(o, name, type, typeName, out, found)) return false;
        if (!found) return Fail(o->ClassName() + ": entry \"" + name + "\" is missing"), false;
        return true;
    }
    // Int, Bool and Int64 change out only on success. The value has been converted to Int32
    // before, so the cast from the wider result loses nothing.
    bool Int(const Object* o, const char* name, int& out) {
        platform::nrbf::Primitive p;
        if (!Required(o, name, PrimitiveType::Int32, "an Int32", p)) return false;
        out = static_cast<int>(p.AsInt64());
        return true;
    }
    bool Bool(const Object* o, const char* name, bool& out) {
        platform::nrbf::Primitive p;
        if (!Required(o, name, PrimitiveType::Boolean, "a Boolean", p)) return false;
        out = p.AsBool();
        return true;
    }
    bool Int64(const Object* o, const char* name, std::int64_t& out) {
        platform::nrbf::Primitive p;
        if (!Required(o, name, PrimitiveType::Int64, "an Int64", p)) return false;
        out = p.AsInt64();
        return true;
    }
    // An enumeration value within the values the game knows. A missing member reads as 0.
    bool EnumMember(const Object* o, const char* name, int max, int& out, bool required = false) {
        // GetEnum gives nothing both for a missing member and for one that is no enumeration. Has
        // tells them apart: only a member that is really missing, and not required, may read as 0.
        const std::optional<std::int32_t> v = o->GetEnum(name);
        if (!v) {
            if (required || o->Has(name))
                return Fail(o->ClassName() + ": \"" + name + "\" is not an enumeration"), false;
            out = 0;
            return true;
        }
        // The bounds are tested here, before callers cast the number to their enumeration. With
        // max 3, as for the game phase, 0 to 3 pass and 4 is refused.
        if (*v < 0 || *v > max) return Fail(o->ClassName() + ": \"" + name + "\" is out of range"), false;
        out = *v;
        return true;
    }
    bool IntArray(const Object* o, const char* name, std::vector<int>& out) {
        const Object* array = nullptr;
        if (!Entry(o, name, nullptr, array)) return false;
        out.clear();
        // A null array gives an empty vector, the same as an array without elements.
        if (array == nullptr) return true;
        auto values = array->Int32Elements();
        if (!values) return Fail(o->ClassName() + ": entry \"" + name + "\" is not an Int32 array"), false;
        out.assign(values->begin(), values->end());
        return true;
    }

    // The items of a list of `item` (a null list has none); records the list's layout for `container`.
    bool ListItems(const Object* list, const char* item, std::vector<Value>& out, const void* container) {
        out.clear();
        // Without a list object there is no layout either, so nothing is recorded for the
        // container.
        if (list == nullptr) return true;
        std::string why;
        auto items = Collections::ListItems(list, &why);
        if (!items) return Fail(std::string("a list of ") + item + ": " + why), false;
        // Null items pass this test, because lists of actions, cards, moves, results and
        // promotions may hold them. Goods and State refuse null goods and journal entries
        // themselves.
        for (const Value& v : *items) {
            if (v.IsPrimitive() || (v.IsObject() && !IsClass(v.object, item))) {
                return Fail(std::string("a list of ") + item + " holds something else"), false;
            }
        }
        if (shapes_ != nullptr) {
            // A .NET list stores an inner array, whose length is its capacity, and a counter of
            // its changes. Both are filed with the number of items, by which Find later decides
            // whether the layout still fits. This has to happen before the items are moved out
            // below.
            const Object* array = list->GetObject("_items");
            shapes_->Set(container, {array != nullptr ? static_cast<std::int32_t>(array->elements.size()) : 0,
                                     list->GetInt32("_version").value_or(0), items->size()});
        }
        out = std::move(*items);
        return true;
    }

    bool RegionId(const Object* o, FullRegionID& out) {
        // A null address reads as InvalidID. An address object instead starts from zeros and takes
        // the members it has, so a missing regionId reads as 0.
        if (o == nullptr) return out = FullRegionID::InvalidID(), true;
        if (!IsClass(o, "FullRegionID")) return Fail("not a FullRegionID"), false;
        out = FullRegionID(0, 0, 0);
        return Field(o, "mapId", out.mapId) && Field(o, "continentId", out.continentId) &&
               Field(o, "regionId", out.regionId);
    }

    static std::string RegionName(const FullRegionID& id) {
        return "region (" + std::to_string(id.mapId) + ", " + std::to_string(id.continentId) + ", " +
               std::to_string(id.regionId) + ")";
    }

    // A region's stored map. Its keys are texts, each at most once, of the table of keys; each value has
    // the type the game stores under its key (the game takes it back by that type, so a value of any other
    // type is refused, never dropped). Null is no snapshot: the region stays as the board made it, and the
    // set-up says so. Any other value is refused: the record could not be written back as it was read.
    bool Snapshot(const Value& value, const FullRegionID& id, std::optional<RegionSnapshot>& out) {
        out.reset();
        const std::string where = RegionName(id) + " in \"regionsData\"";
        if (value.IsNull()) return true;
        std::string why;
        // A primitive value and an object that is no dictionary end in the same message; the
        // detail in why is not passed on.
        auto entries = value.IsObject() ? Collections::DictionaryEntries(value.object, &why) : std::nullopt;
        if (!entries) return Fail(where + ": its value is not a region snapshot"), false;
        // Collected aside and copied to out after the last entry, so a refusal half way leaves out
        // empty.
        RegionSnapshot s;
        std::set<std::string> seen;
        for (const auto& entry : *entries) {
            const Value& key = entry.key;
            const Value& v = entry.value;
            if (!key.IsObject() || !key.object->IsString())
                return Fail(where + ": a key of its snapshot is not a text"), false;
            const std::string& k = key.object->text;
            // insert reports false for a key met before. Taking the second value would silently
            // replace the first.
            if (!seen.insert(k).second) return Fail(where + ": the key \"" + k + "\" is there twice"), false;
            // Returns false so that the helpers below can note the reason and fail in one
            // statement.
            auto wrong = [&](const char* type) {
                Fail(where + ": \"" + k + "\" is not " + type);
                return false;
            };
            // These helpers look at the stored type and convert nothing, which makes them stricter
            // than Field: an Int64 under an integer key is refused even if its value would fit an
            // Int32.
            auto boolean = [&](std::optional<bool>& field) {
                if (!v.IsPrimitive() || v.primitive.type != PrimitiveType::Boolean) return wrong("a Boolean");
                field = v.primitive.AsBool();
                return true;
            };
            auto integer = [&](std::optional<int>& field) {
                if (!v.IsPrimitive() || v.primitive.type != PrimitiveType::Int32) return wrong("an Int32");
                field = static_cast<int>(v.primitive.AsInt64());
                return true;
            };
            auto perPlayer = [&](std::optional<std::array<int, 5>>& field) {
                // Exactly five numbers are required, the size of the record's array. The test must
                // come before the copy, which writes as many elements as the stream holds.
                auto values = v.IsObject() ? v.object->Int32Elements() : std::nullopt;
                if (!values) return wrong("an Int32 array");
                if (values->size() != 5) return Fail(where + ": \"" + k + "\" has another length"), false;
                std::array<int, 5> a{};
                std::copy(values->begin(), values->end(), a.begin());
                field = a;
                return true;
            };
            bool ok = true;
            if (k == Region::startCityKey) {
                ok = boolean(s.isStartCity);
            } else if (k == Region::ownedCitiesKey) {
                ok = perPlayer(s.ownedCities);
            } else if (k == Region::ownedTroopsKey) {
                ok = perPlayer(s.ownedTroops);
            } else if (k == Region::firstCityPlayerIndexKey) {
                ok = integer(s.firstCityPlayerIndex);
            } else if (k == Region::goodTokenKey) {
                // The good may be an enumeration object, as the writer makes it, or a plain Int32.
                // Any other form leaves good empty and is refused, and so is a number outside 0 to
                // kMaxGoodType.
                std::optional<std::int64_t> good;
                if (v.IsObject()) good = v.object->EnumValue();
                if (v.IsPrimitive() && v.primitive.type == PrimitiveType::Int32) good = v.primitive.AsInt64();
                if (!good) return wrong("a GoodType");
                if (*good < 0 || *good > kMaxGoodType) return Fail(where + ": an unknown good type"), false;
                s.goodToken = static_cast<GoodType>(*good);
            } else if (k == Region::mountainTokenKey) {
                ok = boolean(s.mountainToken);
            } else if (k == Region::coinsInRegionOnStartKey) {
                ok = integer(s.coinsInRegionOnStart);
            } else if (k == Region::numberOfCoinsInRegionKey) {
                ok = integer(s.numberOfCoinsInRegion);
            } else {
                // Nothing of the game reads it, and writing the record back would lose it.
                return Fail(where + ": its snapshot holds the unknown key \"" + k + "\""), false;
            }
            // The helper that failed has already noted the reason through Fail.
            if (!ok) return false;
        }
        out = s;
        return true;
    }

    bool Good(const Value& v, GoodInfo& out) {
        out = GoodInfo();
        if (!v.IsObject()) return true;
        int type = 0;
        // Prop returns a temporary string that lives until the call is over, so the pointer from
        // c_str() stays valid inside EnumMember.
        if (!EnumMember(v.object, Prop("GoodType").c_str(), kMaxGoodType, type)) return false;
        out.GoodType = static_cast<GoodType>(type);
        // Set to 0 whatever a new GoodInfo holds, because Field keeps the old value when the
        // member is missing.
        out.Amount = 0;
        return Field(v.object, Prop("Amount"), out.Amount);
    }

    // Fills the record's own collection. Its address files the layout, so out must already be in
    // its final place and not be a local list to be copied later.
    bool Goods(const Object* list, GoodsCollection& out) {
        std::vector<Value> items;
        if (!ListItems(list, "GoodInfo", items, &out)) return false;
        out.clear();
        for (const Value& item : items) {
            // A null good has no place in the game's collections.
            if (item.IsNull()) return Fail("a list of goods holds null"), false;
            GoodInfo good;
            if (!Good(item, good)) return false;
            out.push_back(good);
        }
        return true;
    }

    // Null answers a null value and also marks a failure; callers tell the two apart by asking
    // whether the value was an object. An action is filed only when it is complete, so a lookup
    // never yields a partly read one.
    std::shared_ptr<ActionInfo> Action(const Value& v) {
        if (!v.IsObject()) return nullptr;
        if (auto it = actions_.find(v.object); it != actions_.end()) return it->second;
        const Object* o = v.object;
        auto action = std::make_shared<ActionInfo>();
        int type = 0;
        int origin = 0;
        if (!EnumMember(o, Prop("ActionType").c_str(), kMaxActionType, type) ||
            !EnumMember(o, Prop("OriginActionType").c_str(), kMaxActionType, origin)) {
            return nullptr;
        }
        action->ActionType = static_cast<ActionType>(type);
        action->Amount = 0;
        if (!Field(o, Prop("Amount"), action->Amount)) return nullptr;
        action->OriginActionType = static_cast<ActionType>(origin);
        actions_[o] = action;
        return action;
    }

    bool Actions(const Object* list, ActionsList& out) {
        std::vector<Value> items;
        if (!ListItems(list, "ActionInfo", items, &out)) return false;
        out.clear();
        for (const Value& item : items) {
            auto action = Action(item);
            // No action although an object was there means that it was refused. A null item is
            // kept as null, so the other actions keep their positions.
            if (!action && item.IsObject()) return false;
            out.push_back(std::move(action));
        }
        return true;
    }

    // Failure is reported through ok, because null is also the proper answer for an empty place in
    // a pile.
    std::shared_ptr<Card> CardRecord(const Value& v, bool& ok) {
        ok = true;
        if (!v.IsObject()) return nullptr;
        if (auto it = cards_.find(v.object); it != cards_.end()) return it->second;
        const Object* o = v.object;
        auto card = std::make_shared<Card>();
        // Filed by stream object, so the selected card and a card in a pile become one record if
        // they were one object.
        cards_[o] = card;
        const Object* good = nullptr;
        const Object* main = nullptr;
        const Object* alternative = nullptr;
        // The comma form ending in true notes a reason and makes its term count as failed. Missing
        // parts are accepted: a card without a good keeps the one a new card has, and a missing
        // list is empty.
        if (!Ref(o, Prop("GoodInfo"), good) || !Ref(o, Prop("ActionsInfo"), main) ||
            !Ref(o, Prop("AlternativeActionsInfo"), alternative) ||
            (good != nullptr && !IsClass(good, "GoodInfo") &&
             (Fail("a card holds another good type"), true)) ||
            (good != nullptr && !Good(Value::Ref(const_cast<Object*>(good)), card->GoodInfo)) ||
            !Actions(main, card->ActionsInfo) || !Actions(alternative, card->AlternativeActionsInfo)) {
            ok = false;
            return nullptr;
        }
        // The chosen set of the game may be one of these very lists.
        if (main != nullptr) cardLists_[main] = std::shared_ptr<const ActionsList>(card, &card->ActionsInfo);
        // This pointer shares ownership of the card but points at the list inside it. The chosen
        // set thus keeps its card alive, and its address equals that of the card's member, which
        // SelectedActionSetId compares.
        if (alternative != nullptr) {
            cardLists_[alternative] = std::shared_ptr<const ActionsList>(card, &card->AlternativeActionsInfo);
        }
        return card;
    }

    // A null card keeps its place in the pile as null. State accepts that in the exposed and used
    // cards and refuses it in the deck.
    bool Cards(const Object* list, std::vector<std::shared_ptr<Card>>& out, const void* container) {
        std::vector<Value> items;
        if (!ListItems(list, "Card", items, container)) return false;
        out.clear();
        for (const Value& item : items) {
            bool ok = true;
            out.push_back(CardRecord(item, ok));
            if (!ok) return false;
        }
        return true;
    }

    std::shared_ptr<ActionData> Data(const Object* o) {
        if (auto it = datas_.find(o); it != datas_.end()) return it->second;
        if (!IsClass(o, "ActionData")) return Fail("not an ActionData"), nullptr;
        auto data = std::make_shared<ActionData>();
        const Object* target = nullptr;
        const Object* source = nullptr;
        // Here the entries are required, in contrast to those of actions and moves. The two
        // addresses may be null, though not missing, and RegionId turns null into InvalidID.
        if (!Int(o, "TargetId", data->TargetId) || !Bool(o, "Decision", data->Decision) ||
            !Entry(o, "TargetRegionID", "FullRegionID", target) ||
            !Entry(o, "SourceRegionID", "FullRegionID", source)) {
            return nullptr;
        }
        if (!RegionId(target, data->fullTargetRegionID) || !RegionId(source, data->fullSourceRegionID))
            return nullptr;
        datas_[o] = data;
        return data;
    }

    // The caller must already know that o is a MoveInfo; ListItems has tested that for Moves. Null
    // comes back only together with ok set to false.
    std::shared_ptr<MoveInfo> Move(const Object* o, bool& ok) {
        ok = true;
        if (auto it = moves_.find(o); it != moves_.end()) return it->second;
        auto move = std::make_shared<MoveInfo>();
        moves_[o] = move;
        move->PlayerID = 0;
        const Object* actionObject = nullptr;
        const Object* data = nullptr;
        if (!Field(o, "PlayerID", move->PlayerID) || !Ref(o, Prop("ActionInfo"), actionObject) ||
            !Ref(o, Prop("ActionData"), data)) {
            return ok = false, nullptr;
        }
        if (actionObject != nullptr) {
            if (!IsClass(actionObject, "ActionInfo"))
                return Fail("a move holds another action type"), ok = false, nullptr;
            // The const is cast away only to wrap the object in a Value; Action just reads it. The
            // lookup in there gives the move the same ActionInfo that a list with this object
            // holds.
            move->ActionInfo = Action(Value::Ref(const_cast<Object*>(actionObject)));
            if (!move->ActionInfo) return ok = false, nullptr;
        }
        if (data != nullptr) {
            move->ActionData = Data(data);
            if (!move->ActionData) return ok = false, nullptr;
        }
        return move;
    }

    bool Moves(const Object* list, std::vector<std::shared_ptr<MoveInfo>>& out) {
        std::vector<Value> items;
        if (!ListItems(list, "MoveInfo", items, &out)) return false;
        out.clear();
        for (const Value& item : items) {
            if (item.IsNull()) {
                // A null move keeps its place, since Move takes objects only.
                out.push_back(nullptr);
                continue;
            }
            bool ok = true;
            auto move = Move(item.object, ok);
            if (!ok) return false;
            out.push_back(std::move(move));
        }
        return true;
    }

    std::shared_ptr<const GameStateLog> Log(const Object* o) {
        int type = 0;
        if (!EnumMember(o, "LogType", kMaxLogType, type)) return nullptr;
        // Built from an empty turn so that no check of the kind runs: the stored values are taken as they
        // are.
        auto log = std::make_shared<GameStateLog>(ComplexPlayerTurnInfo());
        log->LogType = static_cast<GameStateLogType>(type);
        // Drops the empty turn the constructor was given, so an entry whose stream object has no
        // turn ends up with none.
        log->PlayerTurnInfo = nullptr;
        const Object* turn = nullptr;
        if (!Ref(o, "PlayerTurnInfo", turn)) return nullptr;
        if (turn != nullptr) {
            // Turn files its records by stream object, so entries that shared a turn when saved
            // share one again.
            log->PlayerTurnInfo = Turn(turn);
            if (!log->PlayerTurnInfo) return nullptr;
        }
        // Cleared because Field would leave the constructor's values in place if the members were
        // missing.
        log->PlayerID = 0;
        log->BidValue = 0;
        if (!Field(o, "PlayerID", log->PlayerID) || !Field(o, "BidValue", log->BidValue)) return nullptr;
        return log;
    }

    std::shared_ptr<PlayerGameResult> Result(const Object* o) {
        auto result = std::make_shared<PlayerGameResult>();
        PlayerGameResult& r = *result;
        // A number the stream lacks has to read as 0, so the eight are cleared in one chain before
        // Field runs.
        r.Place = r.TotalVPs = r.RegionsVPs = r.ContinentsVPs = r.GoodsVPs = r.OwnedRegions = r.Money =
            r.TroopsOnBoard = 0;
        const Object* goods = nullptr;
        const Object* tokens = nullptr;
        if (!Field(o, "Place", r.Place) || !Ref(o, "OwnedGoods", goods) ||
            !Ref(o, "OwnedGoodsFromTokens", tokens) || !Goods(goods, r.OwnedGoods) ||
            !Goods(tokens, r.OwnedGoodsFromTokens) || !Field(o, "TotalVPs", r.TotalVPs) ||
            !Field(o, "RegionsVPs", r.RegionsVPs) || !Field(o, "ContinentsVPs", r.ContinentsVPs) ||
            !Field(o, "GoodsVPs", r.GoodsVPs) || !Field(o, "OwnedRegions", r.OwnedRegions) ||
            !Field(o, "Money", r.Money) || !Field(o, "TroopsOnBoard", r.TroopsOnBoard)) {
            return nullptr;
        }
        return result;
    }

    // Reads the required entries into f and locals, makes the player from name, colour, id,
    // starting money and type, then sets the flags and the remaining fields. Goods and finished
    // results come last, straight into the player.
    std::unique_ptr<PlayerInfo> Player(const Object* o) {
        SavedGameCodec::PlayerFields f;
        int color = 0;
        int type = 0;
        const Object* goods = nullptr;
        const Object* tokens = nullptr;
        const Object* results = nullptr;
        const Object* name = nullptr;
        if (!Int(o, "startAmountOfmoney", f.startAmountOfmoney) || !Entry(o, "ownedGoods", nullptr, goods) ||
            !Entry(o, "ownedGoodsFromTokens", nullptr, tokens) ||
            !Entry(o, "resultsFromFinishedGames", nullptr, results) || !Int(o, "ID", f.id) ||
            !Int(o, "Money", f.money) || !Int(o, "AvailableTroops", f.availableTroops) ||
            !Int(o, "AvailableCities", f.availableCities) || !Entry(o, "Name", nullptr, name) ||
            !EnumMember(o, "PlayerColor", kMaxPlayerColor, color, true) ||
            !EnumMember(o, "PlayerType", kMaxPlayerType, type, true)) {
            return nullptr;
        }
        // Entry was asked for no class, so the kind of the object is tested here. A null name
        // becomes the empty text.
        if (name != nullptr && !name->IsString())
            return Fail("PlayerInfo: entry \"Name\" is not a text"), nullptr;
        auto player = std::make_unique<PlayerInfo>(name != nullptr ? name->text : std::string(),
                                                   static_cast<PlayerColor>(color), f.id,
                                                   f.startAmountOfmoney, static_cast<PlayerType>(type));
        if (!Bool(o, "Surrendered", player->Surrendered) ||
            !Bool(o, "PlayerUsedWaterConnection", player->PlayerUsedWaterConnection) ||
            !Bool(o, "PlayerUsedAddShipToRegularMovementAction",
                  player->PlayerUsedAddShipToRegularMovementAction)) {
            return nullptr;
        }
        // Restored in place first so that the list layouts are recorded for the player's own containers.
        SavedGameCodec::SetPlayerFields(*player, f);
        // SetPlayerFields has just replaced the player's three lists with the empty ones of f, so
        // it has to run before they are filled; afterwards it would wipe them. The references lead
        // to the player's own members, and these stay in place when only the pointer to the player
        // is moved into the game.
        GoodsCollection& ownedGoods = SavedGameCodec::OwnedGoodsOf(*player);
        GoodsCollection& ownedTokens = SavedGameCodec::OwnedGoodsFromTokensOf(*player);
        auto& ownedResults = SavedGameCodec::ResultsOf(*player);
        if (!Goods(goods, ownedGoods) || !Goods(tokens, ownedTokens)) return nullptr;
        std::vector<Value> items;
        if (!ListItems(results, "PlayerGameResult", items, &ownedResults)) return nullptr;
        for (const Value& item : items) {
            std::shared_ptr<PlayerGameResult> result;
            if (item.IsObject()) {
                result = Result(item.object);
                if (!result) return nullptr;
            }
            // A null result keeps its place among the finished games.
            ownedResults.push_back(std::move(result));
        }
        return player;
    }

    bool OptionalActions(const Object* o, const char* name, std::optional<ActionsList>& out) {
        const Object* list = nullptr;
        if (!Entry(o, name, nullptr, list)) return false;
        out.reset();
        if (list == nullptr) return true;
        // The list is created inside the optional before it is read, so its layout is filed under
        // its final address. A null entry has returned above with out empty, which keeps it apart
        // from a list without items.
        out.emplace();
        return Actions(list, *out);
    }

    std::shared_ptr<GameState> State(const Object* o) {
        // Made first, so that its parts are read in place and the layouts are filed under lasting
        // addresses. The parts follow in the order later ones need: the piles, the selected card,
        // the chosen set and then its id.
        auto s = std::make_shared<GameState>();
        const Object* players = nullptr;
        if (!Entry(o, "players", nullptr, players)) return nullptr;
        if (players != nullptr) {
            if (!players->IsArray()) return Fail("GameState: \"players\" is not an array"), nullptr;
            std::set<const Object*> seen;
            for (const Value& v : players->elements) {
                // insert fails for an object met before. Each player has a single owner in the
                // game, so one object in two places could not be restored as one player.
                if (!v.IsObject() || !IsClass(v.object, "PlayerInfo") || !seen.insert(v.object).second) {
                    return Fail("GameState: \"players\" holds something else than distinct players"), nullptr;
                }
                auto player = Player(v.object);
                if (!player) return nullptr;
                s->players.push_back(std::move(player));
            }
        }
        if (!IntArray(o, "pointsForRegions", s->pointsForRegions) ||
            !IntArray(o, "pointsForContinents", s->pointsForContinents) ||
            !IntArray(o, "pointsAtBeginingOfLastTurn", s->pointsAtBeginningOfLastTurn) ||
            !IntArray(o, "playersOrder", s->playersOrder) ||
            !Int(o, "currentOrderNumber", s->currentOrderNumber)) {
            return nullptr;
        }
        const Object* deck = nullptr;
        if (!Entry(o, "deck", "Deck", deck)) return nullptr;
        if (deck != nullptr) {
            const Object* cards = nullptr;
            std::vector<std::shared_ptr<Card>> pile;
            // The cards are read into a local pile whose address means nothing later, so the
            // layouts go into a table of their own for now. Of these only the pile's is carried
            // over; the sets of the deck's cards get the fixed card-set layout of
            // ActionsListObject when they are written.
            SavedGameCodec::ListShapes deckShape;
            SavedGameCodec::ListShapes* own = shapes_;
            shapes_ = &deckShape;  // the pile's layout belongs to the deck, known only once it exists
            const bool ok = Entry(deck, "cards", nullptr, cards) && Cards(cards, pile, &pile);
            // Put back before ok is tested, so the reader does not keep a pointer to the local
            // table on the failing path either.
            shapes_ = own;
            if (!ok) return nullptr;
            if (std::find(pile.begin(), pile.end(), nullptr) != pile.end()) {
                return Fail("Deck: the pile holds null"), nullptr;
            }
            // Counted now because the move below empties the pile. Find uses the address of pile
            // as a key only, and the move does not change that.
            const std::size_t count = pile.size();
            s->deck.emplace(std::move(pile));
            if (shapes_ != nullptr) {
                // Files the pile's layout again under the deck, where DeckObject looks for it.
                if (const SavedGameCodec::ListShape* shape = deckShape.Find(&pile, count))
                    shapes_->Set(&*s->deck, *shape);
            }
        }
        const Object* exposed = nullptr;
        const Object* used = nullptr;
        const Object* selected = nullptr;
        const Object* selectedActions = nullptr;
        const Object* doneMoves = nullptr;
        const Object* journal = nullptr;
        int phase = 0;
        // One chain, so the first entry that is missing or of another type ends the read with its
        // reason. Each Entry has to stand before the call that uses the pointer it sets. The
        // selected card, the chosen set and the journal are only located here and read further
        // down.
        if (!Entry(o, "exposedCards", nullptr, exposed) ||
            !Cards(exposed, s->exposedCards, &s->exposedCards) || !Entry(o, "usedCards", nullptr, used) ||
            !Cards(used, s->usedCards, &s->usedCards) ||
            !Bool(o, "buildersCardUsedInCurrentTurn", s->buildersCardUsedInCurrentTurn) ||
            !Bool(o, "settlersCardUsedInCurrentTurn", s->settlersCardUsedInCurrentTurn) ||
            !Bool(o, "addShipUsedInCurrentTurn", s->addShipUsedInCurrentTurn) ||
            !Int(o, "targetSettlersPlayerId", s->targetSettlersPlayerId) || !IntArray(o, "bids", s->bids) ||
            !Int(o, "bidWinnerID", s->bidWinnerID) ||
            !Int(o, "playerSelectedToStartGame", s->playerSelectedToStartGame) ||
            !Entry(o, "selectedActionCard", "Card", selected) ||
            !Int(o, "selecetedActionCardId", s->selectedActionCardId) ||
            !Int(o, "currentPlayersMoneyAtTurnBeginning", s->currentPlayersMoneyAtTurnBeginning) ||
            !Entry(o, "selectedActions", nullptr, selectedActions) ||
            !Entry(o, "doneMoves", nullptr, doneMoves) || !Moves(doneMoves, s->doneMoves) ||
            !OptionalActions(o, "expectedActions", s->expectedActions) ||
            !OptionalActions(o, "skipedActions", s->skipedActions) ||
            !EnumMember(o, "GamePhase", kMaxGamePhase, phase, true) ||
            !Int(o, "RoundNumber", s->roundNumber_) || !Int(o, "RoundsAmount", s->roundsAmount_) ||
            !Bool(o, "IsCurrentGameEnded", s->isCurrentGameEnded_) || !Int(o, "GameNumber", s->gameNumber_) ||
            !Int(o, "GamesAmountInSet", s->gamesAmountInSet_) ||
            !Bool(o, "IsSetOfGamesEnded", s->isSetOfGamesEnded_) ||
            !Bool(o, "GoodsTokenGame", s->goodsTokenGame_) ||
            !Bool(o, "MountainsBuildersSettlersGame", s->mountainsBuildersSettlersGame_) ||
            !Bool(o, "BuilderCardUsed", s->builderCardUsed_) ||
            !Bool(o, "SettlersCardUsed", s->settlersCardUsed_) ||
            !Bool(o, "MultiplayerGame", s->multiplayerGame_) ||
            !Int64(o, "StartTimeInMiliseconds", s->startTimeInMiliseconds_) ||
            !Int64(o, "LastMoveTimeInMiliseconds", s->lastMoveTimeInMiliseconds_) ||
            !Entry(o, "gameStateLog", nullptr, journal)) {
            return nullptr;
        }
        s->gamePhase_ = static_cast<::GamePhase>(phase);
        bool ok = true;
        // Comes after the piles. A card already read there is found in cards_, so the selected
        // card is the very record that lies in the pile.
        s->selectedActionCard = CardRecord(Value::Ref(const_cast<Object*>(selected)), ok);
        if (!ok) return nullptr;
        if (selectedActions != nullptr) {
            // cardLists_ fills as cards are read, so this lookup must follow the last of them, the
            // selected card. A hit makes the chosen set point into the card itself, so that it is
            // not a copy with equal content.
            if (auto it = cardLists_.find(selectedActions); it != cardLists_.end()) {
                s->selectedActions = it->second;
            } else {
                // A list that belongs to no card gets a record of its own. Its address on the heap
                // stays the same when the pointer is handed to the state, so the layout filed for
                // it remains valid.
                auto own = std::make_shared<ActionsList>();
                if (!Actions(selectedActions, *own)) return nullptr;
                s->selectedActions = std::move(own);
            }
        }
        s->selectedActionSetId = SelectedActionSetId(*s);
        std::vector<Value> logs;
        if (!ListItems(journal, "GameStateLog", logs, &s->gameStateLog)) return nullptr;
        for (const Value& item : logs) {
            // Null is refused here, unlike in the list of moves.
            if (!item.IsObject()) return Fail("GameState: the journal holds null"), nullptr;
            auto log = Log(item.object);
            if (!log) return nullptr;
            s->gameStateLog.push_back(std::move(log));
        }
        return s;
    }

    // The stream does not carry the chosen set's id: it is the list of the selected card that the chosen
    // set is; a card with one set can only have had that one.
    static int SelectedActionSetId(const GameState& s) {
        // Without a card or a chosen set there is nothing to compare, and -1 says so.
        if (!s.selectedActions || !s.selectedActionCard) return -1;
        const Card& card = *s.selectedActionCard;
        // Addresses are compared and not contents, so two sets with equal actions are still told
        // apart. This works because State took the pointer from cardLists_.
        if (s.selectedActions.get() == &card.ActionsInfo) return 0;
        if (s.selectedActions.get() == &card.AlternativeActionsInfo) return 1;
        // Here the chosen set is a list of its own. A card with a single set leaves only 0 as an
        // answer; with two sets the choice cannot be told and stays -1.
        return card.HasAlternative() ? -1 : 0;
    }

    SavedGameCodec::ListShapes* shapes_;
    std::string error_;
    // This map and those below lead from stream object to record, which is how sharing survives
    // the read. They belong to one reader, so records of separate reads are never joined.
    std::map<const Object*, std::shared_ptr<Card>> cards_;
    // The action lists inside cards, by stream object, for finding the chosen set. The pointers
    // share ownership of the card.
    std::map<const Object*, std::shared_ptr<const ActionsList>> cardLists_;
    std::map<const Object*, std::shared_ptr<ActionInfo>> actions_;
    std::map<const Object*, std::shared_ptr<MoveInfo>> moves_;
    std::map<const Object*, std::shared_ptr<ActionData>> datas_;
    std::map<const Object*, std::shared_ptr<ComplexPlayerTurnInfo>> turns_;
    std::map<const Object*, std::size_t> textNumbers_;
};

// ---- Facade --------------------------------------------------------------------------------------------

const SavedGameCodec::ListShape* SavedGameCodec::ListShapes::Find(const void* container,
                                                                  std::size_t count) const {
    // A layout is given only if the container was recorded, still has the recorded number of items
    // and the capacity can hold them. With 3 items and capacity 4 on record, asking with 3
    // succeeds and asking with 4 gives null. Contents are not compared, so exchanging an item
    // keeps the layout. A capacity filed as 0 for want of an inner array serves an empty list
    // only.
    auto it = shapes_.find(container);
    if (it == shapes_.end() || it->second.count != count ||
        it->second.capacity < static_cast<std::int32_t>(count)) {
        return nullptr;
    }
    return &it->second;
}

void SavedGameCodec::ListShapes::SetText(const void* field, int object, const std::string& text) {
    // object is the number the reader counted out and not an id from the stream. A later call for
    // the same field replaces the earlier entry.
    texts_[field] = {object, text};
}

int SavedGameCodec::ListShapes::FindText(const void* field, const std::string& text) const {
    // The stored text is compared with the present one, so a field edited after the read is no
    // longer tied to the others.
    auto it = texts_.find(field);
    return it == texts_.end() || it->second.second != text ? -1 : it->second.first;
}

const std::string& SavedGameCodec::LibraryName() {
    return LibraryNameSetting();
}

void SavedGameCodec::SetLibraryName(std::string libraryName) {
    // Changes the name for writers already made as well, since they hold a reference to it.
    LibraryNameSetting() = std::move(libraryName);
}

// Bounds for a single read: 32768 records, arrays of 4096 elements, 65536 elements in all, texts
// of 65536 bytes, 64 members and a depth of 32. WriteGraph does not apply them, so they must be
// raised before a record of the game grows past one of them.
platform::nrbf::ReadLimits SavedGameCodec::Limits() {
    platform::nrbf::ReadLimits limits;
    limits.maxInputBytes = kMaxStreamBytes;
    limits.maxRecords = 1u << 15;
    limits.maxArrayLength = 1 << 12;
    limits.maxTotalElements = 1u << 16;
    limits.maxStringBytes = 1 << 16;
    limits.maxMembers = 64;
    limits.maxDepth = 32;
    return limits;
}

// Lists, dictionaries and comparers stand in the stream as classes of their own, so their names
// are permitted beside those of the game.
std::vector<std::string> SavedGameCodec::AllowedClassNames() {
    std::vector<std::string> names = GameClassNames();
    for (std::string& name : Collections::AllowedClassNames()) names.push_back(std::move(name));
    return names;
}

namespace {

// Second stage of each write. The root of the graph must be set before the call, and the reason of
// a failure is passed on only if the caller gave a place for it.
bool WriteGraph(const Graph& graph, std::vector<std::uint8_t>& out, std::string* error) {
    platform::nrbf::Writer writer;
    if (writer.Write(graph, out)) return true;
    if (error != nullptr) *error = writer.Error();
    return false;
}

// First stage of each read, from bytes to graph. Limits, permitted classes and the expected root
// are set before Read so that they govern the whole stream. Whether the members fit the records is
// tested afterwards by SavedGameCodecReader.
bool ReadGraph(std::span<const std::uint8_t> bytes, const char* root, Graph& graph, std::string* error) {
    platform::nrbf::Reader reader(SavedGameCodec::Limits());
    reader.AllowClasses(SavedGameCodec::AllowedClassNames());
    reader.ExpectRoot(root);
    if (reader.Read(bytes, graph)) return true;
    if (error != nullptr) *error = reader.Error();
    return false;
}

// T{} is an empty optional or a null pointer, so one helper gives the failed result of the read
// functions whichever of the two they return.
template <typename T>
T Refused(const std::string& why, std::string* error) {
    if (error != nullptr) *error = why;
    return T{};
}

}  // namespace

bool SavedGameCodec::WriteGameInfo(const ComplexGameInfo& gameInfo, std::vector<std::uint8_t>& out,
                                   std::string* error) {
    Graph graph;
    // The layouts come from the read that made gameInfo. A game without any passes null, and the
    // writer then uses its defaults.
    SavedGameCodecWriter writer(graph, gameInfo.listShapes.Empty() ? nullptr : &gameInfo.listShapes);
    graph.root = writer.GameInfo(gameInfo);
    return WriteGraph(graph, out, error);
}

std::optional<ComplexGameInfo> SavedGameCodec::ReadGameInfo(std::span<const std::uint8_t> bytes,
                                                            std::string* error) {
    Graph graph;
    // Either stage can refuse: ReadGraph reports what is wrong with the stream, the reader further
    // down what does not fit the records.
    if (!ReadGraph(bytes, "ComplexGameInfo", graph, error)) return std::nullopt;
    ListShapes shapes;
    SavedGameCodecReader reader(&shapes);
    std::optional<ComplexGameInfo> info = reader.GameInfo(graph.root);
    if (!info) return Refused<std::optional<ComplexGameInfo>>(reader.Error(), error);
    // Moved only when reading is over, because the reader writes through its pointer to shapes.
    // The addresses in the table lead into the separately allocated game state, so they stay right
    // when info is returned.
    info->listShapes = std::move(shapes);
    return info;
}

bool SavedGameCodec::WriteTurn(const ComplexPlayerTurnInfo& turn, std::vector<std::uint8_t>& out,
                               const ListShapes* shapes, std::string* error) {
    Graph graph;
    // Layouts given by the caller go first; otherwise those that ReadTurn left in the turn are
    // used. If there are none either, shapes stays null and the defaults apply.
    if (shapes == nullptr && !turn.listShapes.Empty()) shapes = &turn.listShapes;
    SavedGameCodecWriter writer(graph, shapes);
    graph.root = writer.Turn(&turn);
    return WriteGraph(graph, out, error);
}

std::shared_ptr<ComplexPlayerTurnInfo> SavedGameCodec::ReadTurn(std::span<const std::uint8_t> bytes,
                                                                ListShapes* shapes, std::string* error) {
    Graph graph;
    if (!ReadGraph(bytes, "ComplexPlayerTurnInfo", graph, error)) return nullptr;
    ListShapes own;
    // The layouts are recorded for the caller if he gave a table and in the local one otherwise,
    // never in both.
    SavedGameCodecReader reader(shapes != nullptr ? shapes : &own);
    // Turn tests the class as well, but it also serves turns inside a journal. Testing here lets
    // the message name the root.
    if (graph.root == nullptr || !graph.root->IsClass() ||
        graph.root->ClassName() != "ComplexPlayerTurnInfo") {
        return Refused<std::shared_ptr<ComplexPlayerTurnInfo>>("the root is not a ComplexPlayerTurnInfo",
                                                               error);
    }
    auto turn = reader.Turn(graph.root);
    if (!turn) return Refused<std::shared_ptr<ComplexPlayerTurnInfo>>(reader.Error(), error);
    // Only the local table goes into the turn. A caller who passed his own must hand it to
    // WriteTurn again to get the same layouts back.
    if (shapes == nullptr) turn->listShapes = std::move(own);
    return turn;
}

bool SavedGameCodec::WritePromotionInfoList(const PromotionInfoList& list, std::vector<std::uint8_t>& out,
                                            const ListShapes* shapes, std::string* error) {
    Graph graph;
    // The same rule as in WriteTurn: the caller's table first, then the one kept in the list, then
    // the defaults.
    if (shapes == nullptr && !list.listShapes.Empty()) shapes = &list.listShapes;
    SavedGameCodecWriter writer(graph, shapes);
    graph.root = writer.Promotions(list);
    return WriteGraph(graph, out, error);
}

std::shared_ptr<PromotionInfoList> SavedGameCodec::ReadPromotionInfoList(std::span<const std::uint8_t> bytes,
                                                                         ListShapes* shapes,
                                                                         std::string* error) {
    Graph graph;
    if (!ReadGraph(bytes, "PromotionInfoList", graph, error)) return nullptr;
    ListShapes own;
    SavedGameCodecReader reader(shapes != nullptr ? shapes : &own);
    // Shared texts are recorded in this read too, so a list written back unchanged joins the same
    // fields again.
    auto list = reader.Promotions(graph.root);
    if (!list) return Refused<std::shared_ptr<PromotionInfoList>>(reader.Error(), error);
    // The table is filed by the addresses of the list's members and of its entries. It therefore
    // belongs to this very list, and a copy with other addresses would find nothing in it.
    if (shapes == nullptr) list->listShapes = std::move(own);
    return list;
}

// Overwrites eight fields, the three lists included, and leaves name, colour, type and flags to
// the constructor and the caller. fields comes by value, so its lists can be moved into the
// player.
void SavedGameCodec::SetPlayerFields(PlayerInfo& player, PlayerFields fields) {
    player.startAmountOfmoney_ = fields.startAmountOfmoney;
    player.ownedGoods_ = std::move(fields.ownedGoods);
    player.ownedGoodsFromTokens_ = std::move(fields.ownedGoodsFromTokens);
    player.resultsFromFinishedGames_ = std::move(fields.resultsFromFinishedGames);
    player.id_ = fields.id;
    player.money_ = fields.money;
    player.availableTroops_ = fields.availableTroops;
    player.availableCities_ = fields.availableCities;
}

// The accessors come in two forms, const ones for the writer and changeable ones for the reader,
// which fills a player in place. Both return references to the same members, so a layout filed
// while reading is found again when writing.
const GoodsCollection& SavedGameCodec::OwnedGoodsOf(const PlayerInfo& player) {
    return player.ownedGoods_;
}

const GoodsCollection& SavedGameCodec::OwnedGoodsFromTokensOf(const PlayerInfo& player) {
    return player.ownedGoodsFromTokens_;
}

const std::vector<std::shared_ptr<PlayerGameResult>>& SavedGameCodec::ResultsOf(const PlayerInfo& player) {
    return player.resultsFromFinishedGames_;
}

// The reference is valid only as long as the player lives, and what is written through it changes
// the player directly.
GoodsCollection& SavedGameCodec::OwnedGoodsOf(PlayerInfo& player) {
    return player.ownedGoods_;
}

GoodsCollection& SavedGameCodec::OwnedGoodsFromTokensOf(PlayerInfo& player) {
    return player.ownedGoodsFromTokens_;
}

std::vector<std::shared_ptr<PlayerGameResult>>& SavedGameCodec::ResultsOf(PlayerInfo& player) {
    return player.resultsFromFinishedGames_;
}
