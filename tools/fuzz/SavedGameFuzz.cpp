// libFuzzer target: one input through every loader of the saved forms, each with its real limits: the
// stream reader alone (then the dumper and the writer), the codec of each record, the saved-game and turn
// texts, the room form, the promotion cache file, the autosave offer and read, the set-up of a saved game
// that reads, and writing back whatever reads (which must read again and write the same bytes). Files go only
// to the data folder $GAME_DATA_DIR, else to a new folder under the system's temporary folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "platform/Base64.h"
#include "platform/FileStore.h"
#include "platform/nrbf/JsonDumper.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"
#include "rules/ComplexGameInfo.h"
#include "rules/ComplexPlayerTurnInfo.h"
#include "rules/GameDataManager.h"
#include "rules/GameState.h"
#include "rules/PromotionInfoList.h"
#include "rules/SavedGameCodec.h"
#include "rules/StringZipper.h"

namespace {

using Json = nlohmann::ordered_json;

bool IsReference(const Json& j) {
    return j.is_object() && j.size() == 1 && j.contains("$ref");
}

// Whether two dumps hold the same values wherever both hold one: a member one side lacks (one the lenient
// read leaves at its default or ignores) and an object one side shows as a reference are not compared,
// Booleans compare as 0 and 1, and the runtime type of a general slot is not compared (a good type stored
// as a plain Int32 reads as the good type). `where` gets the path of the first difference.
bool SameValues(const Json& a, const Json& b, std::string& where, const std::string& path = "$") {
    if (IsReference(a) || IsReference(b)) return true;
    const Json x = a.is_boolean() ? Json(a.get<bool>() ? 1 : 0) : a;
    const Json y = b.is_boolean() ? Json(b.get<bool>() ? 1 : 0) : b;
    if (x.is_object() && y.is_object()) {
        const bool typed =
            x.contains("type") && x.contains("value") && y.contains("type") && y.contains("value");
        for (auto it = x.begin(); it != x.end(); ++it) {
            if (typed && it.key() == "type") continue;
            auto other = y.find(it.key());
            if (other != y.end() && !SameValues(it.value(), *other, where, path + "." + it.key()))
                return false;
        }
        return true;
    }
    if (x.is_array() && y.is_array() && x.size() == y.size()) {
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (!SameValues(x[i], y[i], where, path + "[" + std::to_string(i) + "]")) return false;
        }
        return true;
    }
    if (x == y) return true;
    where = path + ": " + x.dump(-1, ' ', false, Json::error_handler_t::replace) + " read as " +
            y.dump(-1, ' ', false, Json::error_handler_t::replace);
    return false;
}

// A record read must hold the values its stream holds: its own stream, dumped, against the input's.
void CheckValues(const std::optional<Json>& input, const std::vector<std::uint8_t>& written,
                 const char* what) {
    if (!input) return;
    platform::nrbf::Reader reader(SavedGameCodec::Limits());
    platform::nrbf::Graph graph;
    if (!reader.Read(written, graph)) std::abort();
    std::string where;
    if (!SameValues(*input, platform::nrbf::JsonDumper::Dump(graph), where)) {
        std::fprintf(stderr, "%s read with other values: %s\n", what, where.c_str());
        std::abort();
    }
}

std::optional<Json> g_input;

// What reads writes back, and that stream reads again and writes back the very same bytes: a reader and
// writer that disagree on anything stop the run.
void WriteBack(const std::optional<ComplexGameInfo>& record) {
    if (!record) return;
    std::vector<std::uint8_t> out;
    if (!SavedGameCodec::WriteGameInfo(*record, out)) std::abort();
    CheckValues(g_input, out, "a saved game");
    auto again = SavedGameCodec::ReadGameInfo(out);
    std::vector<std::uint8_t> twice;
    if (!again || !SavedGameCodec::WriteGameInfo(*again, twice) || twice != out) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* folder = std::getenv("GAME_DATA_DIR");
    std::string dir = folder != nullptr ? folder : "";
    if (dir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "saved-game-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        dir = pattern;
    }
    std::filesystem::create_directories(dir);
    platform::FileStore::SetDataFolder(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture quiet;  // refusals log; the lines go with the capture
    const std::span<const std::uint8_t> bytes(data, size);
    const std::string asText(bytes.begin(), bytes.end());

    g_input.reset();
    {
        platform::nrbf::Reader reader(SavedGameCodec::Limits());
        platform::nrbf::Graph graph;
        if (reader.Read(bytes, graph)) {
            g_input = platform::nrbf::JsonDumper::Dump(graph);
            (void)platform::nrbf::JsonDumper::Format(*g_input);
            std::vector<std::uint8_t> out;
            platform::nrbf::Writer writer;
            (void)writer.Write(graph, out);
        }
    }

    // The codec of each record, and writing back what reads.
    const auto game = SavedGameCodec::ReadGameInfo(bytes);
    WriteBack(game);
    if (auto turn = SavedGameCodec::ReadTurn(bytes)) {
        std::vector<std::uint8_t> out, twice;
        if (!SavedGameCodec::WriteTurn(*turn, out)) std::abort();
        CheckValues(g_input, out, "a turn");
        auto again = SavedGameCodec::ReadTurn(out);
        if (!again || !SavedGameCodec::WriteTurn(*again, twice) || twice != out) std::abort();
    }
    const auto list = SavedGameCodec::ReadPromotionInfoList(bytes);
    if (list) {
        std::vector<std::uint8_t> out, twice;
        if (!SavedGameCodec::WritePromotionInfoList(*list, out)) std::abort();
        CheckValues(g_input, out, "a promotion list");
        auto again = SavedGameCodec::ReadPromotionInfoList(out);
        if (!again || !SavedGameCodec::WritePromotionInfoList(*again, twice) || twice != out) std::abort();
    }

    // The texts: the input as the stream of one, and as a text itself (whose stream is another).
    const std::string text = platform::Base64::Encode(bytes);
    WriteBack(GameDataManager::LoadGameFromFormatedString(text));
    {
        const std::optional<Json> input = std::move(g_input);
        g_input.reset();
        WriteBack(GameDataManager::LoadGameFromFormatedString(asText));
        g_input = input;
    }
    if (auto turn = GameDataManager::GetPlayerTurnInfoFromFormatedString(text))
        (void)GameDataManager::ConvertPlayerTurnInfoToFormatedString(turn.get());
    (void)GameDataManager::GetPlayerTurnInfoFromFormatedString(asText);

    // The room form: the input as the compressed bytes, and the room form of its text.
    {
        const std::optional<Json> input = std::move(g_input);
        g_input.reset();
        WriteBack(GameDataManager::LoadGameFromFormatedString(StringZipper::Unzip(bytes)));
        g_input = input;
    }
    WriteBack(GameDataManager::LoadGameFromFormatedString(StringZipper::Unzip(StringZipper::Zip(text))));

    // Files: the promotion cache and the local autosave, offered, read and set up. A file is read by the
    // codec above once its size passes, so only inputs that read (and every hundredth other) are written:
    // the disk writes would slow the run a hundredfold.
    const bool sample = size % 100 == 0;
    const std::string cache = GameDataManager::GetPathForFile("promotionInfoList.json");
    if ((list || sample) && platform::FileStore::WriteAtomic(cache, bytes))
        (void)GameDataManager::LoadPromotionInfoListFromFile(cache);
    const std::string autosave = GameDataManager::GetPathForAutoSaveFile(false, false, false);
    if ((game || sample) && platform::FileStore::WriteAtomic(autosave, bytes)) {
        (void)GameDataManager::IsAnyGameToContinue();
        if (auto record = GameDataManager::GetAutosaveGameData(false, false)) {
            (void)ComplexGameInfo::SetupGameFromGameInfo(&*record);
            GameState::ResetInstanceForTests();
        }
    }
    return 0;
}
