#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/FileStore.h"
#include "rules/SaveData.h"

class ComplexGameInfo;
class ComplexPlayerTurnInfo;
class PreferenceStore;
class PromotionInfoList;

// Static facade over preferences and small files. Preferences go to the platform's store, or, when
// UsingCustomPrefsFile is set, to an in-memory table kept in a custom preference file of its own; the file
// functions read and write objects, texts and byte arrays in the data folder (replaced atomically).
class SaveDataHandler {
  public:
    using FileOperationResult = platform::FileStore::FileOperationResult;

    static inline bool UsingCustomPrefsFile = false;

    // The platform store the preference calls go to outside custom mode; none makes them no-ops.
    static void SetPreferenceStore(std::shared_ptr<PreferenceStore> store);
    // Tests: back to the state of first use.
    static void ResetForTests();

    static std::string GetAppDataPath();
    static std::string GetPathForFile(const std::string& fileName);
    static std::string GetCustomPrefsFileName();
    static std::string GetFileNameFromURL(const std::string& url);

    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue);
    static float GetFloat(const std::string& key, float defaultValue);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static void SetInt(const std::string& key, int setValue);
    static void SetFloat(const std::string& key, float setValue);
    static void SetString(const std::string& key, const std::string& setValue);
    static void DeleteKey(const std::string& keyToDel);
    static void DeleteAll();
    static void SavePrefs();
    static bool LoadPrefsData();

    // Objects: the saved-game, turn and promotion records in their stream form.
    template <typename T>
    static bool SaveSerializableObjectToFile(const T& objectToSave, const std::string& pathToFile) {
        std::vector<std::uint8_t> bytes;
        if (pathToFile.empty() || !writeObject(objectToSave, bytes)) return false;
        return platform::FileStore::WriteAtomic(pathToFile, bytes);
    }
    template <typename T>
    static std::shared_ptr<T> LoadSerializableObjectFromFile(const std::string& pathToFile) {
        std::optional<std::vector<std::uint8_t>> bytes = openOrCreate(pathToFile);
        if (!bytes) return nullptr;
        std::string error;
        std::shared_ptr<T> object = readObject(*bytes, static_cast<T*>(nullptr), error);
        if (!object) deserializationFailed(error);
        return object;
    }

    static bool SaveStringToFile(const std::string& stringToSave, const std::string& pathToFile);
    // The whole file as text; the empty text, with an error line, for a missing or unreadable file.
    static std::string LoadStringFromFile(const std::string& pathToFile);
    static std::optional<std::vector<std::uint8_t>> LoadBytesArrayFromFile(
        const std::string& pathToFile, FileOperationResult& operationResult);
    static bool SaveBytesArrayToBuffer(std::span<const std::uint8_t> bytesArray,
                                       const std::string& pathToFile);
    static bool SaveAllBytesArrayFromBuffer() { return false; }
    static bool SaveLatestBytesArrayFromBuffer() { return false; }

    static void Unmount() {}
    static bool Initialize();
    static bool InitIfNeeded();
    static bool InitAndLoadDataIfNeeded();

    static const SaveData& Data() { return data; }

  private:
    static bool writeObject(const ComplexGameInfo& object, std::vector<std::uint8_t>& out);
    static bool writeObject(const ComplexPlayerTurnInfo& object, std::vector<std::uint8_t>& out);
    static bool writeObject(const PromotionInfoList& object, std::vector<std::uint8_t>& out);
    static std::shared_ptr<ComplexGameInfo> readObject(std::span<const std::uint8_t> bytes, ComplexGameInfo*,
                                                       std::string& error);
    static std::shared_ptr<ComplexPlayerTurnInfo> readObject(std::span<const std::uint8_t> bytes,
                                                             ComplexPlayerTurnInfo*, std::string& error);
    static std::shared_ptr<PromotionInfoList> readObject(std::span<const std::uint8_t> bytes,
                                                         PromotionInfoList*, std::string& error);
    // The file's bytes; a missing file is created empty first. None for an empty path or a failed read.
    static std::optional<std::vector<std::uint8_t>> openOrCreate(const std::string& path);
    static void deserializationFailed(const std::string& message);
    static bool readCustomFile(const std::string& path);
    static bool writeCustomFile(const std::string& path);

    static inline bool loadedData = false;
    static inline bool loadAttempted = false;
    static inline bool initialized = false;
    static inline SaveData data;
    static inline std::shared_ptr<PreferenceStore> store;
};
