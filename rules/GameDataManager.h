#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/ComplexGameInfo.h"

class ComplexPlayerTurnInfo;
class PromotionInfoList;

// Moves saved games between memory, files of the data folder and texts: the two autosave files, the
// saved-game text (Base64 of the stream) that the online room and feedback reports keep, the turn text
// peers exchange, the promotion cache and the picture cache. Files are replaced atomically, so a crash or a
// full disk leaves the last good save. Readers answer damaged content with no result.
class GameDataManager {
  public:
    static std::string GetAppDataPath();
    static std::string GetPathForFile(std::string_view fileName);
    static std::string GetPathForAutoSaveFile(bool backLogSave, bool formatedStringLog, bool multiplayerGame);

    // Writes the current game to its autosave file; nothing without a current game.
    static void MakeAutoSave(bool backLogSave);
    static bool SaveGameToFile(const ComplexGameInfo* gameInfo, const std::string& pathToFile);
    static std::optional<ComplexGameInfo> LoadGameFromFile(const std::string& pathToFile);
    static std::optional<ComplexGameInfo> GetAutosaveGameData(bool formatedStringFile, bool multiplayerGame);
    // Whether the local autosave holds an unfinished set of games.
    static bool IsAnyGameToContinue();
    static std::optional<ComplexGameInfo> LoadGameFromFileWithFormatedString(const std::string& pathToFile);

    static std::string SaveGameToFormatedString(const ComplexGameInfo* gameInfo);
    static std::optional<ComplexGameInfo> LoadGameFromFormatedString(std::string_view savedGame);
    static std::string ConvertPlayerTurnInfoToFormatedString(const ComplexPlayerTurnInfo* playerTurnInfo);
    static std::shared_ptr<ComplexPlayerTurnInfo> GetPlayerTurnInfoFromFormatedString(
        std::string_view savedTurnInfo);

    static bool SavePromotionInfoListToFile(const PromotionInfoList* promotionInfoList,
                                            const std::string& pathToFile);
    static std::shared_ptr<PromotionInfoList> LoadPromotionInfoListFromFile(const std::string& pathToFile);

    // Downloaded pictures are kept in a folder of their own under a name made from a hash of the whole
    // address, so that no part of an address chosen elsewhere picks the file written.
    static std::string GetPathForPictureFile(std::string_view url);
    static std::optional<std::vector<std::uint8_t>> LoadPictureFile(std::string_view url);
    static bool SavePictureFile(std::string_view url, std::span<const std::uint8_t> imageData);
};
