/*
 * Turns records into bytes with SavedGameCodec, then writes the bytes to a file through FileStore
 * or encodes them as Base64 text; loading runs the same steps backwards. A failure at any step
 * ends the chain, and the caller sees false, an empty string, no value or a null pointer,
 * depending on the return type. Record sizes are limited before decoding starts. The methods are
 * static and keep no state here; the only live object they read is the current GameState, for the
 * autosave.
 */
#include "rules/GameDataManager.h"

#include <cstdio>

#include "engine/Log.h"
#include "platform/Base64.h"
#include "platform/FileStore.h"
#include "rules/ComplexPlayerTurnInfo.h"
#include "rules/GameState.h"
#include "rules/PromotionInfoList.h"
#include "rules/SavedGameCodec.h"

using platform::FileStore;

namespace {

constexpr const char* kPicturesFolder = "pictures";

// The bytes of a file, or none for an empty path, a missing file or one that cannot be read. A record's
// file is read only up to the largest stream a record may be: a larger one is refused unread.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path,
                                                  std::size_t maxBytes = FileStore::kMaxReadBytes) {
    // The empty path matters for pictures: GetPathForPictureFile returns one for an empty address.
    if (path.empty() || !FileStore::Exists(path)) return std::nullopt;
    return FileStore::ReadBytes(path, nullptr, maxBytes);
}

// The longest text of a record's stream: its Base64 length. Longer texts are no record, undecoded.
constexpr std::size_t kMaxRecordText = (SavedGameCodec::kMaxStreamBytes + 2) / 3 * 4;

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return FileStore::WriteAtomic(path, bytes);
}

// The bytes of a Base64 text; none, with an error line, for text that is not Base64.
std::optional<std::vector<std::uint8_t>> DecodeText(std::string_view text, const char* what) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // The caller's name goes in as "what", so the log line tells which kind of text failed.
    if (!platform::Base64::Decode(text, bytes, &error)) {
        engine::Log::Error(std::string(what) + ": the text is not Base64: " + error);
        return std::nullopt;
    }
    return bytes;
}

// 64-bit FNV-1a: stable across builds and platforms, unlike std::hash.
std::string AddressHash(std::string_view url) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : url) {
        // Plain char may be signed; without the cast a byte above 127 would be sign-extended and
        // give another hash on some platforms. The XOR has to come before the multiplication, as
        // FNV-1a defines it.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    // Sixteen hexadecimal digits and the closing zero.
    char text[17];
    // Padding with zeros keeps every name the same length. The cast matches %llx where uint64_t is
    // a different type of the same width.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

}  // namespace

std::string GameDataManager::GetAppDataPath() {
    return FileStore::DataFolder();
}

std::string GameDataManager::GetPathForFile(std::string_view fileName) {
    return FileStore::GetPathForFile(fileName);
}

// All flags off gives AUTOSAVE.gam; all on gives BACKLOG_AUTOSAVE_FS_MULTI.gam. Saving and loading
// both build the name here, so a change to it leaves existing saves unfound.
std::string GameDataManager::GetPathForAutoSaveFile(bool backLogSave, bool formatedStringLog,
                                                    bool multiplayerGame) {
    std::string name = "AUTOSAVE";
    if (formatedStringLog) name += "_FS";
    if (multiplayerGame) name += "_MULTI";
    name += ".gam";
    if (backLogSave) name = "BACKLOG_" + name;
    return GetPathForFile(name);
}

void GameDataManager::MakeAutoSave(bool backLogSave) {
    GameState* current = GameState::GameStateInstance();
    if (current == nullptr) return;
    const ComplexGameInfo record(current);
    // The game's own multiplayer flag picks the file, so an online game does not overwrite the
    // local autosave. The result is not passed on: the caller does not learn of a failed save.
    SaveGameToFile(&record, GetPathForAutoSaveFile(backLogSave, false, current->MultiplayerGame()));
}

bool GameDataManager::SaveGameToFile(const ComplexGameInfo* gameInfo, const std::string& pathToFile) {
    if (gameInfo == nullptr || pathToFile.empty()) return false;
    std::vector<std::uint8_t> bytes;
    std::string error;
    // The whole record is encoded in memory first, so one that cannot be written leaves the
    // existing file untouched.
    if (!SavedGameCodec::WriteGameInfo(*gameInfo, bytes, &error)) {
        engine::Log::Error("SaveGameToFile: the game cannot be written: " + error);
        return false;
    }
    return WriteFile(pathToFile, bytes);
}

std::optional<ComplexGameInfo> GameDataManager::LoadGameFromFile(const std::string& pathToFile) {
    const auto bytes = ReadFile(pathToFile, SavedGameCodec::kMaxStreamBytes);
    if (!bytes) return std::nullopt;
    return SavedGameCodec::ReadGameInfo(*bytes);
}

// The flag chooses both the file name and the reader, which must agree: the _FS file holds Base64
// text, the other the raw stream. The backlog file is not looked at.
std::optional<ComplexGameInfo> GameDataManager::GetAutosaveGameData(bool formatedStringFile,
                                                                    bool multiplayerGame) {
    const std::string path = GetPathForAutoSaveFile(false, formatedStringFile, multiplayerGame);
    return formatedStringFile ? LoadGameFromFileWithFormatedString(path) : LoadGameFromFile(path);
}

// Reads and decodes the whole save, so it costs as much as loading it. A missing or unreadable
// save counts as no game, and online autosaves are not considered.
bool GameDataManager::IsAnyGameToContinue() {
    const auto record = LoadGameFromFile(GetPathForAutoSaveFile(false, false, false));
    return record && record->IsGameUnfinished();
}

std::optional<ComplexGameInfo> GameDataManager::LoadGameFromFileWithFormatedString(
    const std::string& pathToFile) {
    if (pathToFile.empty() || !FileStore::Exists(pathToFile)) return std::nullopt;
    // The limit is in characters here, not in stream bytes, because the file holds Base64.
    const auto text = FileStore::ReadText(pathToFile, kMaxRecordText);
    if (!text) return std::nullopt;
    return LoadGameFromFormatedString(*text);
}

// Encodes the same stream that SaveGameToFile writes, so text and file differ only in the Base64
// layer.
std::string GameDataManager::SaveGameToFormatedString(const ComplexGameInfo* gameInfo) {
    if (gameInfo == nullptr) return {};
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!SavedGameCodec::WriteGameInfo(*gameInfo, bytes, &error)) {
        engine::Log::Error("SaveGameToFormatedString: the game cannot be written: " + error);
        return {};
    }
    return platform::Base64::Encode(bytes);
}

std::optional<ComplexGameInfo> GameDataManager::LoadGameFromFormatedString(std::string_view savedGame) {
    // Base64 turns each 3 bytes, or a rest of 1 or 2, into 4 characters: a 10-byte limit would
    // allow (10 + 2) / 3 * 4 = 16. Checking the length first avoids decoding a text that is too
    // long.
    if (savedGame.empty() || savedGame.size() > kMaxRecordText) return std::nullopt;
    const auto bytes = DecodeText(savedGame, "LoadGameFromFormatedString");
    if (!bytes) return std::nullopt;
    return SavedGameCodec::ReadGameInfo(*bytes);
}

std::string GameDataManager::ConvertPlayerTurnInfoToFormatedString(
    const ComplexPlayerTurnInfo* playerTurnInfo) {
    if (playerTurnInfo == nullptr) return {};
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!SavedGameCodec::WriteTurn(*playerTurnInfo, bytes, nullptr, &error)) {
        engine::Log::Error("ConvertPlayerTurnInfoToFormatedString: the turn cannot be written: " + error);
        return {};
    }
    return platform::Base64::Encode(bytes);
}

std::shared_ptr<ComplexPlayerTurnInfo> GameDataManager::GetPlayerTurnInfoFromFormatedString(
    std::string_view savedTurnInfo) {
    // Turn texts share the limit of whole saved games.
    if (savedTurnInfo.empty() || savedTurnInfo.size() > kMaxRecordText) return nullptr;
    const auto bytes = DecodeText(savedTurnInfo, "GetPlayerTurnInfoFromFormatedString");
    if (!bytes) return nullptr;
    return SavedGameCodec::ReadTurn(*bytes);
}

bool GameDataManager::SavePromotionInfoListToFile(const PromotionInfoList* promotionInfoList,
                                                  const std::string& pathToFile) {
    if (promotionInfoList == nullptr || pathToFile.empty()) return false;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!SavedGameCodec::WritePromotionInfoList(*promotionInfoList, bytes, nullptr, &error)) {
        engine::Log::Error("SavePromotionInfoListToFile: the list cannot be written: " + error);
        return false;
    }
    return WriteFile(pathToFile, bytes);
}

std::shared_ptr<PromotionInfoList> GameDataManager::LoadPromotionInfoListFromFile(
    const std::string& pathToFile) {
    const auto bytes = ReadFile(pathToFile, SavedGameCodec::kMaxStreamBytes);
    if (!bytes) return nullptr;
    return SavedGameCodec::ReadPromotionInfoList(*bytes);
}

std::string GameDataManager::GetPathForPictureFile(std::string_view url) {
    if (url.empty()) return {};
    // The same address gives the same name each time, which is how LoadPictureFile finds what
    // SavePictureFile wrote.
    return GetPathForFile(std::string(kPicturesFolder) + "/" + AddressHash(url));
}

std::optional<std::vector<std::uint8_t>> GameDataManager::LoadPictureFile(std::string_view url) {
    // Pictures are not records, so the file store's general read limit applies instead of the
    // stream limit.
    return ReadFile(GetPathForPictureFile(url));
}

bool GameDataManager::SavePictureFile(std::string_view url, std::span<const std::uint8_t> imageData) {
    const std::string path = GetPathForPictureFile(url);
    // Empty data is refused, so it cannot replace a picture already kept.
    if (path.empty() || imageData.empty()) return false;
    return FileStore::WriteAtomic(path, imageData);
}
