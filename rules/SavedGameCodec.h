#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/nrbf/Reader.h"
#include "rules/GoodInfo.h"

class ComplexGameInfo;
class ComplexPlayerTurnInfo;
class PlayerGameResult;
class PlayerInfo;
class PromotionInfoList;

// Maps the game's saved records (saved game, turn, promotion list) onto the platform's object-graph
// stream and back: named entries for the game state, its players, deck and action data, field by field
// for the rest, object identity kept both ways. Reading never makes anything current or touches a board.
class SavedGameCodec {
  public:
    // A list as a stream laid it out: the length of its item array and its change counter.
    struct ListShape {
        std::int32_t capacity = -1;
        std::int32_t version = -1;
        std::size_t count = 0;
    };
    // List layouts of a read stream by the container each list was read into; a layout is used again only
    // while the container still holds as many items as were read.
    class ListShapes {
      public:
        void Set(const void* container, ListShape shape) { shapes_[container] = shape; }
        const ListShape* Find(const void* container, std::size_t count) const;
        // A text field of a record read, with the number of the stream's text object it held: fields that
        // held one object are written back as one object while they hold its text still.
        void SetText(const void* field, int object, const std::string& text);
        // The number of the object the field held, while it holds the same text; -1 otherwise.
        int FindText(const void* field, const std::string& text) const;
        bool Empty() const { return shapes_.empty() && texts_.empty(); }

      private:
        std::map<const void*, ListShape> shapes_;
        std::map<const void*, std::pair<int, std::string>> texts_;
    };

    // The library name the stream gives the game's classes.
    static const std::string& LibraryName();
    static void SetLibraryName(std::string libraryName);
    // The class names a saved-game, turn or promotion stream may hold, for the reader.
    static std::vector<std::string> AllowedClassNames();
    // The largest stream of a record that is read: a real saved game is 25-45 KB, a turn or the promotion
    // list a few KB.
    static constexpr std::size_t kMaxStreamBytes = 1u << 20;
    // The reader's bounds for these records, sized to them (a real saved game has about 800 objects and
    // 2,000 values) so that no stream can make a read take much more memory than a real one.
    static platform::nrbf::ReadLimits Limits();

    // Streams of the records. A reader failure gives none and, when asked, the reason. Without `shapes`
    // a turn or list read keeps its stream's layout in its own `listShapes`, and a write uses them.
    static bool WriteGameInfo(const ComplexGameInfo& gameInfo, std::vector<std::uint8_t>& out,
                              std::string* error = nullptr);
    static std::optional<ComplexGameInfo> ReadGameInfo(std::span<const std::uint8_t> bytes,
                                                       std::string* error = nullptr);
    static bool WriteTurn(const ComplexPlayerTurnInfo& turn, std::vector<std::uint8_t>& out,
                          const ListShapes* shapes = nullptr, std::string* error = nullptr);
    static std::shared_ptr<ComplexPlayerTurnInfo> ReadTurn(std::span<const std::uint8_t> bytes,
                                                           ListShapes* shapes = nullptr,
                                                           std::string* error = nullptr);
    static bool WritePromotionInfoList(const PromotionInfoList& list, std::vector<std::uint8_t>& out,
                                       const ListShapes* shapes = nullptr, std::string* error = nullptr);
    static std::shared_ptr<PromotionInfoList> ReadPromotionInfoList(std::span<const std::uint8_t> bytes,
                                                                    ListShapes* shapes = nullptr,
                                                                    std::string* error = nullptr);

  private:
    friend class SavedGameCodecWriter;
    friend class SavedGameCodecReader;

    // A player's fields that only the saved form sets.
    struct PlayerFields {
        int startAmountOfmoney = 0;
        GoodsCollection ownedGoods;
        GoodsCollection ownedGoodsFromTokens;
        std::vector<std::shared_ptr<PlayerGameResult>> resultsFromFinishedGames;
        int id = -1;
        int money = 0;
        int availableTroops = 0;
        int availableCities = 0;
    };
    static void SetPlayerFields(PlayerInfo& player, PlayerFields fields);
    static const GoodsCollection& OwnedGoodsOf(const PlayerInfo& player);
    static const GoodsCollection& OwnedGoodsFromTokensOf(const PlayerInfo& player);
    static const std::vector<std::shared_ptr<PlayerGameResult>>& ResultsOf(const PlayerInfo& player);
    static GoodsCollection& OwnedGoodsOf(PlayerInfo& player);
    static GoodsCollection& OwnedGoodsFromTokensOf(PlayerInfo& player);
    static std::vector<std::shared_ptr<PlayerGameResult>>& ResultsOf(PlayerInfo& player);
};
