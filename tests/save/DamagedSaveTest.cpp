/*
 * Damages serialized saved games, player turns and promotion lists, and checks how they are read.
 * Bytes come from golden streams or from a game played here; Parse turns them into an object
 * graph, an edit changes it, and Serialize writes it back. The codec's answer then sets the
 * standard: the other loaders of that record must accept or refuse alike and give an equal record.
 * Accepted streams are also compared with what the platform's own formatter reads, when that peer
 * is built. GameState and the data folder are shared by the whole process, so the fixture sets
 * them up around each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "RecordJson.h"
#include "SaveTestSupport.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "platform/Base64.h"
#include "platform/FileStore.h"
#include "platform/nrbf/Collections.h"
#include "platform/nrbf/JsonDumper.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"
#include "rules/Board.h"
#include "rules/ComplexGameInfo.h"
#include "rules/ComplexPlayerTurnInfo.h"
#include "rules/GameDataManager.h"
#include "rules/GameState.h"
#include "rules/PromotionInfoList.h"
#include "rules/SavedGameCodec.h"
#include "rules/StringZipper.h"

namespace fs = std::filesystem;
using namespace save_test;
using json = nlohmann::ordered_json;
using platform::nrbf::Collections;
using platform::nrbf::Graph;
using platform::nrbf::MemberType;
using platform::nrbf::Object;
using platform::nrbf::Primitive;
using platform::nrbf::PrimitiveType;
using platform::nrbf::Value;

namespace {

// ---- Real streams and a small generator of damaged ones --------------------------------------------

// A game played here through the rules on a real map, saved mid-turn after a surrender.
std::vector<std::uint8_t> PlayedGame() {
    // The fixed seed makes the random draws repeat, so the saved game does not vary from run to
    // run.
    engine::Random::Seed(2024);
    GameState::ResetInstanceForTests();
    auto board = std::shared_ptr<Board>(Board::CreateBoard({4}));
    EXPECT_TRUE(board);
    // ASSERT macros need a void function, so a missing board is reported by EXPECT and the
    // function leaves by hand.
    if (!board) return {};
    GameState::PlayersList players;
    for (int id = 0; id < 3; ++id)
        players.push_back(std::make_unique<PlayerInfo>(
            "Gracz " + std::to_string(id), PlayerInfo::GetPlayerColorFromIndex(id), id,
            GameState::GetStartMoneyForPlayersNumber(3), PlayerType::Human));
    GameState game(std::move(players), board, true, 3, true, false);
    // The bids are 0, 1 and 2, so player 2 wins with the highest and then chooses player 1 to
    // start.
    for (int id = 0; id < 3; ++id) EXPECT_TRUE(game.Bid(id, id));
    EXPECT_EQ(game.EndBid(-1), 2);
    EXPECT_TRUE(game.SelectPlayerToStartGameAfterBid(2, 1));
    for (int turn = 0; turn < 2; ++turn) {
        const int current = game.CurrentPlayer()->ID();
        EXPECT_TRUE(game.SelectCard(current, 0));
        // Only some selections leave a choice between action sets open; where one is, it has to be
        // made before the move.
        if (game.IsActionsSetSelectionOperationExpected()) {
            EXPECT_TRUE(game.SelectActionsSet(current, 0));
        }
        // The first turn ends with a pass. The second stops after the card, which leaves the save
        // in the middle of a turn.
        if (turn == 0) {
            EXPECT_TRUE(game.MakeMove(MoveInfo::GetPassMoveInfo(current)));
        }
    }
    EXPECT_TRUE(game.MarkPlayerAsSurrendered(0));
    const ComplexGameInfo record(&game);
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(SavedGameCodec::WriteGameInfo(record, bytes));
    // Done only after the record is written, since the record was built from the running game.
    GameState::ResetInstanceForTests();
    return bytes;
}

Graph Parse(const std::vector<std::uint8_t>& bytes) {
    Graph g;
    platform::nrbf::Reader reader;
    // A failure is reported but does not stop the caller, which then gets whatever was read so
    // far.
    EXPECT_TRUE(reader.Read(bytes, g)) << reader.Error();
    return g;
}

std::vector<std::uint8_t> Serialize(const Graph& g) {
    std::vector<std::uint8_t> out;
    platform::nrbf::Writer writer;
    EXPECT_TRUE(writer.Write(g, out)) << writer.Error();
    return out;
}

// Collects the instances into a list of their own, so that callers may add objects to the graph
// while walking it. The pointers are borrowed and last only as long as the graph.
std::vector<Object*> OfClass(Graph& g, const std::string& name) {
    std::vector<Object*> out;
    for (const auto& o : g.Objects()) {
        if (o->IsClass() && o->ClassName() == name) out.push_back(o.get());
    }
    return out;
}

// Stores `member` of every instance of `cls` with the declared type `type` and the value `make` gives for
// the stored one; the class metadata changes for all of them, as a writer of that type would write it.
int Retype(Graph& g, const std::string& cls, const std::string& member, const MemberType& type,
           const std::function<Value(Graph&, const Value&)>& make) {
    // Maps each original class metadata to its one changed copy, so that instances which shared
    // metadata before still share it afterwards.
    std::map<const platform::nrbf::ClassInfo*, std::shared_ptr<platform::nrbf::ClassInfo>> infos;
    int changed = 0;
    for (Object* o : OfClass(g, cls)) {
        const int i = o->MemberIndex(member);
        // Instances without the member are skipped and not counted; a result of 0 therefore tells
        // the caller that the class or member name matched nothing.
        if (i < 0) continue;
        auto& info = infos[o->info.get()];
        if (!info) {
            info = std::make_shared<platform::nrbf::ClassInfo>(*o->info);
            info->memberTypes[static_cast<std::size_t>(i)] = type;
        }
        // The type and the value have to change together: the stream stores a primitive member
        // without a tag of its own, so a reader relies on the declared type to know how many bytes
        // to take.
        o->members[static_cast<std::size_t>(i)] = make(g, o->members[static_cast<std::size_t>(i)]);
        o->info = info;
        ++changed;
    }
    return changed;
}

// The stored value of a primitive slot written as `type`, shifted by `add`.
std::function<Value(Graph&, const Value&)> As(PrimitiveType type, std::int64_t add = 0) {
    // Captures by value because the returned function outlives this call. With add at 0 only the
    // type changes; with add at 1 a stored true becomes 2.
    return [=](Graph&, const Value& v) {
        return Value::Of(Primitive{type, static_cast<std::uint64_t>(v.primitive.AsInt64() + add)});
    };
}

std::function<Value(Graph&, const Value&)> AsDouble() {
    return [](Graph&, const Value& v) {
        // The added half makes a whole number such as 5 into 5.5, which no integer member can hold
        // exactly.
        return Value::Of(Primitive::Double(static_cast<double>(v.primitive.AsInt64()) + 0.5));
    };
}

std::function<Value(Graph&, const Value&)> AsText() {
    return [](Graph& g, const Value& v) {
        // A text is an object in the graph, so the slot receives a reference instead of an inline
        // value.
        return Value::Ref(g.NewString(std::to_string(v.primitive.AsInt64())));
    };
}

// The first region snapshot of a saved game and the first pair of its map.
Object* FirstSnapshot(Graph& g) {
    // Null when the dictionary cannot be read or is empty.
    auto regions = Collections::DictionaryEntries(g.root->GetObject("regionsData"));
    return regions && !regions->empty() ? (*regions)[0].value.object : nullptr;
}

Object* FirstSnapshotPair(Graph& g) {
    Object* snapshot = FirstSnapshot(g);
    // A snapshot is itself a stored dictionary. Each element of its pair array holds the key in
    // members[0] and the value in members[1], which the edits below rely on.
    Object* pairs = snapshot ? snapshot->GetObject("KeyValuePairs") : nullptr;
    return pairs && !pairs->elements.empty() ? pairs->elements[0].object : nullptr;
}

// ---- The peer: the platform's own formatter reading a stream, written again by it ------------------

// The values the peer reads from `bytes`, dumped; none when it refuses the stream or is not built.
std::optional<json> PeerReads(const std::vector<std::uint8_t>& bytes, const fs::path& dir, bool& available) {
    const std::string peer = NRBF_PEER_DIR;
    // Tells the two empty results apart: without a peer the comparison is skipped, while a peer
    // that refuses the stream is a failure for the caller.
    available = !peer.empty() && fs::exists(fs::path(peer) / "peer.exe");
    if (!available) return std::nullopt;
    const fs::path in = dir / "peer-in.bin";
    const fs::path out = dir / "peer-out.bin";
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the peer starts.
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The quotes keep paths with spaces together when the shell splits the command.
    const std::string cmd = std::string("'") + NRBF_MONO + "' '" + peer + "/peer.exe' roundtrip '" +
                            in.string() + "' '" + out.string() + "' 2>/dev/null";
    const int rc = std::system(cmd.c_str());
    std::optional<json> dump;
    // The peer's rewritten stream goes through our reader and dumper, which gives JSON of the same
    // form as RecordJson and lets the two be compared directly.
    if (rc == 0) dump = json::parse(platform::nrbf::JsonDumper::DumpText(Parse(ReadBytes(out))));
    fs::remove(in);
    fs::remove(out);
    return dump;
}

// ---- Every loader of a kind of record ------------------------------------------------------------------

struct Outcome {
    // Stays false, with a null record, when the codec refuses the stream.
    bool read = false;
    std::string why;  // the codec's reason for a refusal
    json record;
};

// The contents of a folder: file name to bytes.
std::map<std::string, std::vector<std::uint8_t>> Contents(const fs::path& dir) {
    std::map<std::string, std::vector<std::uint8_t>> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        // Keyed by relative path, so comparing two results shows files that were added, removed or
        // rewritten.
        if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = ReadBytes(e.path());
    }
    return out;
}

// A saved game through the codec, the saved-game text, the room form, the autosave offer and read, and the
// set-up: every one refuses what the codec refuses and reads the same record otherwise.
Outcome ThroughGameLoaders(const std::vector<std::uint8_t>& bytes, const fs::path& dir) {
    Outcome out;
    // The codec is asked first, and its answer is the yardstick for the loaders that follow.
    auto record = SavedGameCodec::ReadGameInfo(bytes, &out.why);
    out.read = record.has_value();
    if (record) out.record = RecordJson::GameInfo(*record);
    // Another loader has to give a record exactly when the codec did, and then an equal one.
    // Records are compared as JSON, which covers their contents member by member.
    auto same = [&](const std::optional<ComplexGameInfo>& other, const char* loader) {
        EXPECT_EQ(other.has_value(), out.read) << loader;
        if (other && out.read) {
            EXPECT_EQ(RecordJson::GameInfo(*other), out.record) << loader;
        }
    };
    const std::string text = platform::Base64::Encode(bytes);
    same(GameDataManager::LoadGameFromFormatedString(text), "saved-game text");
    // The room form is the same text compressed, so a round trip through the zipper has to lead to
    // the same answer.
    same(GameDataManager::LoadGameFromFormatedString(StringZipper::Unzip(StringZipper::Zip(text))),
         "room form");

    const std::string autosave = GameDataManager::GetPathForAutoSaveFile(false, false, false);
    EXPECT_TRUE(platform::FileStore::WriteAtomic(autosave, bytes));
    // Taken after the autosave is written, so that any difference later comes from a loader.
    const auto before = Contents(dir);
    const bool offered = GameDataManager::IsAnyGameToContinue();
    // An autosave is offered only when it can be read and its game is not over. The record is
    // touched only after out.read is known to be true, which keeps a refused stream from
    // dereferencing an empty optional.
    EXPECT_EQ(offered, out.read && record->IsGameUnfinished());
    auto loaded = GameDataManager::GetAutosaveGameData(false, false);
    same(loaded, "autosave");
    if (loaded) {
        auto state = ComplexGameInfo::SetupGameFromGameInfo(&*loaded);
        EXPECT_TRUE(state) << "set-up";
        // The game just set up must not remain the current one when the next case runs.
        GameState::ResetInstanceForTests();
    }
    EXPECT_EQ(Contents(dir), before) << "a loader changed a file";
    return out;
}

Outcome ThroughTurnLoaders(const std::vector<std::uint8_t>& bytes) {
    Outcome out;
    // Turns are read here from bytes and from text only; no file is written, so there is no folder
    // to compare.
    auto turn = SavedGameCodec::ReadTurn(bytes, nullptr, &out.why);
    out.read = turn != nullptr;
    if (turn) out.record = RecordJson::Turn(*turn);
    const std::string text = platform::Base64::Encode(bytes);
    auto fromText = GameDataManager::GetPlayerTurnInfoFromFormatedString(text);
    EXPECT_EQ(fromText != nullptr, out.read) << "turn text";
    if (fromText && turn) {
        EXPECT_EQ(RecordJson::Turn(*fromText), out.record) << "turn text";
    }
    return out;
}

Outcome ThroughPromotionLoaders(const std::vector<std::uint8_t>& bytes, const fs::path& dir) {
    Outcome out;
    auto list = SavedGameCodec::ReadPromotionInfoList(bytes, nullptr, &out.why);
    out.read = list != nullptr;
    if (list) out.record = RecordJson::Promotions(*list);
    const std::string path = GameDataManager::GetPathForFile("promotionInfoList.json");
    // The path ends in .json, but the cache holds the same binary stream that the codec reads.
    EXPECT_TRUE(platform::FileStore::WriteAtomic(path, bytes));
    const auto before = Contents(dir);
    auto fromFile = GameDataManager::LoadPromotionInfoListFromFile(path);
    EXPECT_EQ(fromFile != nullptr, out.read) << "cache file";
    if (fromFile && list) {
        EXPECT_EQ(RecordJson::Promotions(*fromFile), out.record) << "cache file";
    }
    EXPECT_EQ(Contents(dir), before) << "a loader changed a file";
    return out;
}

// Gives each test an empty folder of its own and a fresh GameState. The loaders work in its "data"
// subfolder, while the peer's exchange files go beside it, where the check for changed files does
// not see them.
class DamagedSave : public ::testing::Test {
  protected:
    void SetUp() override {
        GameState::ResetInstanceForTests();
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("save-damage-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left under the same name.
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        // Has to come before any path is asked of GameDataManager, so that autosaves and the cache
        // land in the temporary folder.
        platform::FileStore::SetDataFolder((dir / "data").string());
    }
    void TearDown() override {
        GameState::ResetInstanceForTests();
        fs::remove_all(dir);
    }
    fs::path dir;
};

// ---- Members stored with another primitive type -------------------------------------------------------

struct MemberCase {
    const char* stream;  // golden stream
    const char* cls;
    const char* member;
    PrimitiveType type;  // the member's own type
};

// Reads by stream name and returns the record as JSON, or nothing with the codec's reason in
// `why`. Any name other than "turn" and "promotions" is read as a saved game.
std::optional<json> ReadAny(const char* stream, const std::vector<std::uint8_t>& bytes, std::string& why) {
    if (std::string(stream) == "turn") {
        auto t = SavedGameCodec::ReadTurn(bytes, nullptr, &why);
        return t ? std::optional<json>(RecordJson::Turn(*t)) : std::nullopt;
    }
    if (std::string(stream) == "promotions") {
        auto l = SavedGameCodec::ReadPromotionInfoList(bytes, nullptr, &why);
        return l ? std::optional<json>(RecordJson::Promotions(*l)) : std::nullopt;
    }
    auto g = SavedGameCodec::ReadGameInfo(bytes, &why);
    return g ? std::optional<json>(RecordJson::GameInfo(*g)) : std::nullopt;
}

TEST_F(DamagedSave, MembersOfAnotherTypeConvertWhereExactAndAreRefusedOtherwise) {
    if (!HaveGoldens()) GTEST_SKIP() << "golden streams not present";
    const PrimitiveType I = PrimitiveType::Int32, B = PrimitiveType::Boolean, L = PrimitiveType::Int64;
    const MemberCase members[] = {
        // Written field by field.
        {"game-action", "FullRegionID", "mapId", I},
        {"game-action", "FullRegionID", "continentId", I},
        {"game-action", "FullRegionID", "regionId", I},
        {"game-action", "MoveInfo", "PlayerID", I},
        {"game-action", "ActionInfo", "<Amount>k__BackingField", I},
        {"game-action", "GoodInfo", "<Amount>k__BackingField", I},
        {"game-action", "GameStateLog", "PlayerID", I},
        {"game-action", "GameStateLog", "BidValue", I},
        {"game-action", "PlayerGameResult", "Place", I},
        {"game-action", "PlayerGameResult", "TotalVPs", I},
        {"game-action", "PlayerGameResult", "RegionsVPs", I},
        {"game-action", "PlayerGameResult", "ContinentsVPs", I},
        {"game-action", "PlayerGameResult", "GoodsVPs", I},
        {"game-action", "PlayerGameResult", "OwnedRegions", I},
        {"game-action", "PlayerGameResult", "Money", I},
        {"game-action", "PlayerGameResult", "TroopsOnBoard", I},
        {"turn", "ComplexPlayerTurnInfo", "PlayerId", I},
        {"turn", "ComplexPlayerTurnInfo", "SelectedActionCardId", I},
        {"turn", "ComplexPlayerTurnInfo", "SelectedActionSetId", I},
        {"turn", "ComplexPlayerTurnInfo", "SettlersUsed", B},
        {"turn", "ComplexPlayerTurnInfo", "SettlersTargetPlayerId", I},
        {"turn", "ComplexPlayerTurnInfo", "BuildersUsed", B},
        {"turn", "ComplexPlayerTurnInfo", "ShipUsed", B},
        {"promotions", "PromotionInfo", "OnSale", B},
        {"promotions", "PromotionInfo", "IsStoreURL", B},
        // Named entries.
        {"game-action", "ActionData", "TargetId", I},
        {"game-action", "ActionData", "Decision", B},
        {"game-action", "PlayerInfo", "startAmountOfmoney", I},
        {"game-action", "PlayerInfo", "Money", I},
        {"game-action", "PlayerInfo", "Surrendered", B},
        {"game-action", "GameState", "currentOrderNumber", I},
        {"game-action", "GameState", "RoundNumber", I},
        {"game-action", "GameState", "MultiplayerGame", B},
        {"game-action", "GameState", "StartTimeInMiliseconds", L},
    };
    for (const MemberCase& m : members) {
        SCOPED_TRACE(std::string(m.cls) + "." + m.member);
        const auto golden = Golden(m.stream);
        std::string why;
        const auto original = ReadAny(m.stream, golden, why);
        ASSERT_TRUE(original) << why;
        // Worded like the codec's reasons, because the expected message below is put together from
        // it.
        const std::string own = m.type == I ? "an Int32" : m.type == B ? "a Boolean" : "an Int64";
        struct Variant {
            const char* name;
            MemberType type;
            std::function<Value(Graph&, const Value&)> make;
            // For a refusal, this is the part of the message between "holds" and "not".
            std::string reason;  // empty: reads as the original
        };
        // Int64 has no wider integer type to move to, so UInt64 stands in: it has the same width
        // but a different range.
        const PrimitiveType wider = m.type == L ? PrimitiveType::UInt64 : L;
        const std::string widerName = m.type == L ? "a UInt64" : "an Int64";
        // Each shift leaves the member's range for the values stored here. A Boolean plus 2 gives
        // 2 or 3. An Int32 plus 2^32 is above 2147483647 even for the lowest value, which becomes
        // 2^31. For an Int64 the lowest value flips the top bit, so 0 becomes 9223372036854775808
        // when read as UInt64.
        const std::int64_t outOfRange = m.type == B ? 2 : m.type == I ? (std::int64_t{1} << 32) : INT64_MIN;
        const Variant variants[] = {
            {"wider, same value", MemberType::Of(wider), As(wider), ""},
            {"wider, out of range", MemberType::Of(wider), As(wider, outOfRange),
             widerName + (m.type == B ? " other than 0 or 1"
                                      : " out of the range of " + own.substr(own.find(' ') + 1))},
            {"a fraction", MemberType::Of(PrimitiveType::Double), AsDouble(), "a Double"},
            {"a text", MemberType::String(), AsText(), "a text"},
        };
        for (const Variant& v : variants) {
            SCOPED_TRACE(v.name);
            // Parsed again for each variant, because Retype changes the graph in place.
            Graph g = Parse(golden);
            // Without this check, a name that matches nothing would leave the stream undamaged and
            // the first variant would pass without testing anything.
            ASSERT_GT(Retype(g, m.cls, m.member, v.type, v.make), 0);
            const auto damaged = Serialize(g);
            std::string reason;
            const auto read = ReadAny(m.stream, damaged, reason);
            if (v.reason.empty()) {
                ASSERT_TRUE(read) << reason;
                // A wider type with the same value must leave no trace: the record equals the one
                // from the undamaged stream.
                EXPECT_EQ(*read, *original);
            } else {
                EXPECT_FALSE(read);
                // The complete phrase is, for example: "PlayerID" holds a Double, not an Int32. It
                // names the member, what was found and what was expected.
                EXPECT_NE(reason.find(std::string("\"") + m.member + "\" holds " + v.reason + ", not " + own),
                          std::string::npos)
                    << reason;
            }
        }
    }
}

// ---- Damage of every kind, through every loader, against what the peer reads -------------------------

struct DamageCase {
    const char* name;
    const char* kind;  // "game", "turn" or "promotions"
    // Receives the real stream of its kind; a case may ignore it and return another stream, as the
    // ones with another root do.
    std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>& real)> damage;
    const char* reason;  // nullptr: reads, with the values the peer reads
};

std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>&)> Edit(
    std::function<void(Graph&)> edit) {
    // The edit is captured by value, because the returned function is kept in the case table and
    // runs later.
    return [edit](const std::vector<std::uint8_t>& real) {
        Graph g = Parse(real);
        edit(g);
        const auto damaged = Serialize(g);
        // The table drops the count that Retype returns, so this comparison is what reveals an
        // edit whose class or member name matched nothing.
        EXPECT_NE(damaged, real) << "the edit changed nothing";
        return damaged;
    };
}

std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>&)> Cut(double at) {
    return [at](const std::vector<std::uint8_t>& real) {
        // The kept length is rounded down, so a factor below 1 removes at least one byte: 5000
        // bytes at 0.9999 leave 4999.
        return std::vector<std::uint8_t>(real.begin(),
                                         real.begin() + static_cast<std::ptrdiff_t>(real.size() * at));
    };
}

// Adds a member to every instance of a class (with its value from `make`).
void AddMember(Graph& g, const std::string& cls, const std::string& name, const MemberType& type,
               const std::function<Value(Graph&)>& make) {
    // One changed copy for each original metadata, as in Retype.
    std::map<const platform::nrbf::ClassInfo*, std::shared_ptr<platform::nrbf::ClassInfo>> infos;
    for (Object* o : OfClass(g, cls)) {
        auto& info = infos[o->info.get()];
        if (!info) {
            info = std::make_shared<platform::nrbf::ClassInfo>(*o->info);
            // The name and the type are added once per class, the value once per instance. The
            // three lists have to stay equally long, since the members are matched by position.
            info->memberNames.push_back(name);
            info->memberTypes.push_back(type);
        }
        o->info = info;
        o->members.push_back(make(g));
    }
}

TEST_F(DamagedSave, EveryKindIsRefusedWithItsReasonOrReadAsThePeerReadsIt) {
    if (!HaveGoldens()) GTEST_SKIP() << "golden streams not present";
    // The saved game is played here rather than taken from a golden stream, so the damage falls on
    // bytes that the current writer produced.
    const std::map<std::string, std::vector<std::uint8_t>> real = {
        {"game", PlayedGame()}, {"turn", Golden("turn")}, {"promotions", Golden("promotions")}};
    const MemberType objects = MemberType::ObjectArray();
    const DamageCase cases[] = {
        // A member of another primitive type.
        {"region ids as Int64", "game", Edit([](Graph& g) {
             // Only the type changes, so the values still fit and the stream has to be read.
             Retype(g, "FullRegionID", "regionId", MemberType::Of(PrimitiveType::Int64),
                    As(PrimitiveType::Int64));
         }),
         nullptr},
        {"a journal entry's player out of range", "game", Edit([](Graph& g) {
             // Adding 2^32 puts any 32-bit id beyond the range, -1 included, which becomes
             // 4294967295.
             Retype(g, "GameStateLog", "PlayerID", MemberType::Of(PrimitiveType::Int64),
                    As(PrimitiveType::Int64, std::int64_t{1} << 32));
         }),
         "GameStateLog: \"PlayerID\" holds an Int64 out of the range of Int32"},
        {"a good's amount as a fraction", "game", Edit([](Graph& g) {
             Retype(g, "GoodInfo", "<Amount>k__BackingField", MemberType::Of(PrimitiveType::Double),
                    AsDouble());
         }),
         "holds a Double, not an Int32"},
        {"a bid as a text", "game",
         Edit([](Graph& g) { Retype(g, "GameStateLog", "BidValue", MemberType::String(), AsText()); }),
         "GameStateLog: \"BidValue\" holds a text"},
        {"the turn's player as Int64", "turn", Edit([](Graph& g) {
             Retype(g, "ComplexPlayerTurnInfo", "PlayerId", MemberType::Of(PrimitiveType::Int64),
                    As(PrimitiveType::Int64));
         }),
         nullptr},
        {"the ship flag as 2", "turn", Edit([](Graph& g) {
             // The flag is set in the golden turn, so adding 1 gives 2. From an unset flag the
             // same shift would give 1, which is a valid Boolean.
             Retype(g, "ComplexPlayerTurnInfo", "ShipUsed", MemberType::Of(PrimitiveType::Int32),
                    As(PrimitiveType::Int32, 1));
         }),
         "\"ShipUsed\" holds an Int32 other than 0 or 1, not a Boolean"},
        {"on sale as Int64", "promotions", Edit([](Graph& g) {
             Retype(g, "PromotionInfo", "OnSale", MemberType::Of(PrimitiveType::Int64),
                    As(PrimitiveType::Int64));
         }),
         nullptr},
        {"an address as a number", "promotions", Edit([](Graph& g) {
             Retype(g, "PromotionInfo", "IconURL", MemberType::Of(PrimitiveType::Int32),
                    [](Graph&, const Value&) { return Value::Of(Primitive::Int32(7)); });
         }),
         "PromotionInfo: \"IconURL\" holds an Int32, not a text"},
        {"the list a number", "promotions", Edit([](Graph& g) {
             // A zero is not taken for a missing list: a number where an object belongs is
             // refused.
             Retype(g, "PromotionInfoList", "PromotionsList", MemberType::Of(PrimitiveType::Int32),
                    [](Graph&, const Value&) { return Value::Of(Primitive::Int32(0)); });
         }),
         "\"PromotionsList\" holds an Int32, not an object"},
        // Counts past what any record of the game holds.
        {"a class of many members", "game", Edit([](Graph& g) {
             // Each pass adds one Boolean to the class. The names differ, so the number of members
             // is the only thing out of order.
             for (int k = 0; k < 70; ++k)
                 AddMember(g, "GameState", "extra" + std::to_string(k),
                           MemberType::Of(PrimitiveType::Boolean),
                           [](Graph&) { return Value::Of(Primitive::Bool(false)); });
         }),
         "member count over the limit"},
        {"a long array", "game", Edit([](Graph& g) {
             Retype(g, "ComplexGameInfo", "mapsNumbers", MemberType::ArrayOf(PrimitiveType::Int32),
                    [](Graph& g2, const Value&) {
                        // Each element is 4, the map this game was played on, so only the length
                        // of the array is unusual.
                        return Value::Ref(g2.NewInt32Array(std::vector<std::int32_t>(5000, 4)));
                    });
         }),
         "array length over the limit"},
        {"many objects", "game", Edit([objects](Graph& g) {
             AddMember(g, "ComplexGameInfo", "padding", objects, [](Graph& g2) {
                 std::vector<Value> arrays;
                 // Ten arrays of 4000 texts make over 40000 records, while each array stays
                 // shorter than the 5000 elements refused above. The total is thus what gets the
                 // stream refused, not the length of one array.
                 for (int a = 0; a < 10; ++a) {
                     std::vector<Value> texts;
                     for (int k = 0; k < 4000; ++k) texts.push_back(Value::Ref(g2.NewString("")));
                     arrays.push_back(Value::Ref(g2.NewArray(MemberType::Object(), std::move(texts))));
                 }
                 return Value::Ref(g2.NewArray(MemberType::Object(), std::move(arrays)));
             });
         }),
         "records over the limit"},
        // Another root.
        {"a turn for a game", "game", [](const std::vector<std::uint8_t>&) { return Golden("turn"); },
         "the root is not a ComplexGameInfo"},
        {"a game for a turn", "turn", [](const std::vector<std::uint8_t>&) { return Golden("game-bid"); },
         "the root is not a ComplexPlayerTurnInfo"},
        {"a game for the promotions", "promotions",
         [](const std::vector<std::uint8_t>&) { return Golden("game-noboard"); },
         "the root is not a PromotionInfoList"},
        // References to objects of another kind.
        {"a text among the cards", "game", Edit([](Graph& g) {
             Object* list = g.root->GetObject("gameState")->GetObject("exposedCards");
             // A .NET list keeps its elements in the _items array. Replacing one there leaves the
             // list's count as it was, so only the kind of the element differs.
             list->GetObject("_items")->elements[0] = Value::Ref(g.NewString("card"));
         }),
         "a list of Card holds something else"},
        // Region snapshots.
        {"a snapshot key that is a number", "game",
         Edit([](Graph& g) { FirstSnapshotPair(g)->members[0] = Value::Of(Primitive::Int32(7)); }),
         "in \"regionsData\": a key of its snapshot is not a text"},
        {"a snapshot that is not a map", "game", Edit([](Graph& g) {
             auto regions = g.root->GetObject("regionsData")->GetObject("KeyValuePairs");
             // An Int32 array is still an object, so the reference itself is in order and only the
             // kind of object is refused.
             regions->elements[0].object->members[1] = Value::Ref(g.NewInt32Array({1, 2, 3}));
         }),
         "in \"regionsData\": its value is not a region snapshot"},
        {"a snapshot with an unknown key", "game",
         Edit([](Graph& g) { FirstSnapshotPair(g)->members[0] = Value::Ref(g.NewString("zz")); }),
         "its snapshot holds the unknown key \"zz\""},
        {"a snapshot value of another type", "game", Edit([](Graph& g) {
             // An Int64 of 1 is converted for a Boolean member such as OnSale, but this entry of a
             // snapshot has to have its exact type.
             FirstSnapshotPair(g)->members[1] = Value::Of(Primitive::Int64(1));  // "sc" is a Boolean
         }),
         "\"sc\" is not a Boolean"},
        {"no snapshot", "game", Edit([](Graph& g) {
             auto regions = g.root->GetObject("regionsData")->GetObject("KeyValuePairs");
             // A missing snapshot does not get the stream refused; the gap shows up later, when
             // the game is set up.
             regions->elements[0].object->members[1] = Value::Null();
         }),
         nullptr},
        // Truncations.
        {"half a saved game", "game", Cut(0.5), "stream truncated"},
        {"a saved game less its end", "game", Cut(0.9999), "stream truncated"},
        {"half a turn", "turn", Cut(0.5), "stream truncated"},
        {"half a list", "promotions", Cut(0.5), "stream truncated"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto damaged = c.damage(real.at(c.kind));
        // Damage that produced nothing would be refused for being empty, not for the reason in the
        // table.
        ASSERT_FALSE(damaged.empty());
        const std::string kind = c.kind;
        Outcome out = kind == "game"   ? ThroughGameLoaders(damaged, dir / "data")
                      : kind == "turn" ? ThroughTurnLoaders(damaged)
                                       : ThroughPromotionLoaders(damaged, dir / "data");
        if (c.reason != nullptr) {
            // A refused stream needs both the refusal and the stated reason, so that it cannot
            // pass by failing on something else. The peer is not consulted for these cases.
            EXPECT_FALSE(out.read);
            EXPECT_NE(out.why.find(c.reason), std::string::npos) << out.why;
            continue;
        }
        ASSERT_TRUE(out.read) << out.why;
        bool peer = false;
        const auto theirs = PeerReads(damaged, dir, peer);
        // Without the peer, the checks across the loaders have still been made; only the
        // comparison of values is left out.
        if (!peer) continue;
        ASSERT_TRUE(theirs) << "the peer refuses what we read";
        // The JSON type keeps the order of its members, so a different order counts as a
        // difference too.
        EXPECT_EQ(*theirs, out.record);
    }
}

TEST_F(DamagedSave, ARegionWithoutSnapshotIsNamedWhenTheGameIsSetUp) {
    // Uses the game played here, so it runs even where the golden streams are not present.
    Graph g = Parse(PlayedGame());
    auto regions = g.root->GetObject("regionsData")->GetObject("KeyValuePairs");
    // Position 2 is used again on the record below, which relies on the codec keeping the regions
    // in stream order.
    Object* pair = regions->elements[2].object;
    pair->members[1] = Value::Null();
    auto record = SavedGameCodec::ReadGameInfo(Serialize(g));
    ASSERT_TRUE(record);
    const FullRegionID id = (*record->regionsData)[2].first;
    // Opened after the read, so that only warnings from the set-up are counted.
    engine::LogCapture capture;
    // The missing snapshot must not stop the set-up; it costs one warning.
    ASSERT_TRUE(ComplexGameInfo::SetupGameFromGameInfo(&*record));
    const std::string name = "region (" + std::to_string(id.mapId) + ", " + std::to_string(id.continentId) +
                             ", " + std::to_string(id.regionId) + ")";
    const auto warnings = capture.Warnings();
    // Exactly one, because a single region lost its snapshot and the others must not be named.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(name + " holds no region snapshot"), std::string::npos) << warnings[0];
}

// ---- What the stream shared, written back the same --------------------------------------------------

TEST_F(DamagedSave, TurnTextWritesBackTheSameText) {
    if (!HaveGoldens()) GTEST_SKIP() << "golden streams not present";
    const std::string text = ReadText(GoldenDir() / "turn.b64");
    auto turn = GameDataManager::GetPlayerTurnInfoFromFormatedString(text);
    ASSERT_TRUE(turn);
    // Comparing the text and not just the record also covers what the record's values do not show,
    // such as the layout of the stored lists.
    EXPECT_EQ(GameDataManager::ConvertPlayerTurnInfoToFormatedString(turn.get()), text);
    // A move added: the list takes the layout of a list grown here.
    turn->DoneMoves.push_back(MoveInfo::GetPassMoveInfo(1));
    auto grown = GameDataManager::GetPlayerTurnInfoFromFormatedString(
        GameDataManager::ConvertPlayerTurnInfoToFormatedString(turn.get()));
    ASSERT_TRUE(grown);
    // The golden turn holds three moves, and the added pass makes four.
    EXPECT_EQ(grown->DoneMoves.size(), 4u);
    // Compared as records, since the text may differ once the list has grown.
    EXPECT_EQ(RecordJson::Turn(*grown), RecordJson::Turn(*turn));
    // A copy is a turn of its own: it keeps no layout of the text.
    const ComplexPlayerTurnInfo copy(*turn);
    EXPECT_TRUE(copy.listShapes.Empty());
}

TEST_F(DamagedSave, PromotionsSharingTextsWriteBackThePeersBytes) {
    // The stream to compare with is written by the peer, so there is nothing to test without it.
    const std::string peer = NRBF_PEER_DIR;
    if (peer.empty() || !fs::exists(fs::path(peer) / "peer.exe")) GTEST_SKIP() << "mono test peer not built";
    const fs::path file = dir / "shared.bin";
    const std::string cmd = std::string("'") + NRBF_MONO + "' '" + peer +
                            "/peer.exe' write promotions-shared '" + file.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const auto theirs = ReadBytes(file);
    // The stream refers back to texts met before: the empty text three times, the first entry's addresses.
    const Graph g = Parse(theirs);
    // Counts text objects, not the places that refer to them: a text shared by several members
    // counts once.
    std::size_t texts = 0;
    for (const auto& o : g.Objects()) texts += o->IsString() ? 1 : 0;
    EXPECT_EQ(texts, 7u);

    const std::string path = GameDataManager::GetPathForFile("promotionInfoList.json");
    // Goes through the cache file, so that the loader used for it is shown to keep the sharing as
    // well.
    ASSERT_TRUE(platform::FileStore::WriteAtomic(path, theirs));
    auto list = GameDataManager::LoadPromotionInfoListFromFile(path);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->PromotionsList.size(), 2u);
    EXPECT_EQ(list->PromotionsList[1]->Rating, "");
    std::vector<std::uint8_t> ours;
    ASSERT_TRUE(SavedGameCodec::WritePromotionInfoList(*list, ours));
    // Equal bytes require each shared text to be written once and referred to afterwards, in the
    // same places as in the peer's stream.
    EXPECT_EQ(ours, theirs);

    // A text changed in one place no longer shares its object; the others still do.
    list->PromotionsList[0]->Price = "1,99 zł";
    ASSERT_TRUE(SavedGameCodec::WritePromotionInfoList(*list, ours));
    auto back = SavedGameCodec::ReadPromotionInfoList(ours);
    ASSERT_TRUE(back);
    // Reading our own output back shows that the changed price did not spread to the members which
    // shared the old text.
    EXPECT_EQ(RecordJson::Promotions(*back), RecordJson::Promotions(*list));
    const Graph changed = Parse(ours);
    std::size_t changedTexts = 0;
    for (const auto& o : changed.Objects()) changedTexts += o->IsString() ? 1 : 0;
    EXPECT_EQ(changedTexts, texts + 1);
}

}  // namespace
