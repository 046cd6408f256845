/*
 * Keeps preferences either in the platform store or, in custom mode, in a table in memory that
 * SavePrefs and LoadPrefsData move to and from one binary file. UsingCustomPrefsFile picks the way
 * at each call. In custom mode the getters load the file once, while setters and deletions touch
 * only the table, so a change reaches the disk when SavePrefs is called. The object, text and byte
 * functions stand apart from this and pass whole files between FileStore and the caller, with
 * SavedGameCodec turning records into bytes.
 */
#include "rules/SaveDataHandler.h"

#include <bit>
#include <cstring>

#include "engine/Log.h"
#include "rules/ComplexGameInfo.h"
#include "rules/ComplexPlayerTurnInfo.h"
#include "rules/PreferenceStore.h"
#include "rules/PromotionInfoList.h"
#include "rules/SavedGameCodec.h"

using platform::FileStore;

namespace {

constexpr const char* kCustomPrefsBaseName = "prefs";
// Allows 1,048,576 entries per table, so a damaged count is refused before the loops start on it.
constexpr std::uint32_t kMaxEntries = 1u << 20;

// Little-endian writer of the custom preference file.
class PrefsWriter {
  public:
    // Shifting the unsigned form makes the file independent of the machine's byte order: 258 gives
    // the bytes 02 01 00 00.
    void Int(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    // The bits travel unchanged as an integer, so a float comes back exactly as it was.
    void Float(float v) { Int(std::bit_cast<std::int32_t>(v)); }
    // Length in 7-bit groups, lowest first, then the UTF-8 bytes.
    void Text(const std::string& s) {
        // A length of 300 gives AC 02: its low seven bits, 44, with the high bit set because more
        // follows, then 2. The loop tests at its end so that an empty text still writes its one
        // length byte, 0.
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            if (n != 0) b |= 0x80;
            bytes.push_back(b);
        } while (n != 0);
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    std::vector<std::uint8_t> bytes;
};

// Takes back what PrefsWriter wrote, in the same order. Each read returns false when too few bytes
// are left. pos_ never passes the end, so the size minus pos_ cannot wrap around.
class PrefsReader {
  public:
    explicit PrefsReader(const std::vector<std::uint8_t>& b) : bytes_(b) {}
    bool Int(std::int32_t& v) {
        if (bytes_.size() - pos_ < 4) return false;
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<std::uint32_t>(bytes_[pos_ + static_cast<size_t>(i)]) << (8 * i);
        pos_ += 4;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool Float(float& v) {
        std::int32_t i = 0;
        if (!Int(i)) return false;
        v = std::bit_cast<float>(i);
        return true;
    }
    bool Text(std::string& s) {
        std::uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            // Shifts of 0, 7, 14, 21 and 28 allow five length bytes, enough for 32 bits; a sixth
            // is refused.
            if (shift > 28 || pos_ >= bytes_.size()) return false;
            const std::uint8_t b = bytes_[pos_++];
            n |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) break;
        }
        // The claimed length is held against the bytes left before anything is copied.
        if (bytes_.size() - pos_ < n) return false;
        s.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return true;
    }

  private:
    // Only a reference is kept, so the bytes must outlive the reader.
    const std::vector<std::uint8_t>& bytes_;
    size_t pos_ = 0;
};

}  // namespace

void SaveDataHandler::SetPreferenceStore(std::shared_ptr<PreferenceStore> preferenceStore) {
    store = std::move(preferenceStore);
}

void SaveDataHandler::ResetForTests() {
    UsingCustomPrefsFile = false;
    loadedData = false;
    loadAttempted = false;
    initialized = false;
    data = SaveData();
    store.reset();
}

std::string SaveDataHandler::GetAppDataPath() {
    return FileStore::DataFolder() + "/";
}

std::string SaveDataHandler::GetPathForFile(const std::string& fileName) {
    return GetAppDataPath() + fileName;
}

std::string SaveDataHandler::GetCustomPrefsFileName() {
    return std::string(kCustomPrefsBaseName) + ".sf";
}

std::string SaveDataHandler::GetFileNameFromURL(const std::string& url) {
    return FileStore::GetFileNameFromURL(url);
}

bool SaveDataHandler::HasKey(const std::string& key) {
    if (!UsingCustomPrefsFile) return store && store->HasKey(key);
    InitAndLoadDataIfNeeded();
    return data.HasKey(key);
}

int SaveDataHandler::GetInt(const std::string& key, int defaultValue) {
    if (!UsingCustomPrefsFile) return store ? store->GetInt(key, defaultValue) : defaultValue;
    InitAndLoadDataIfNeeded();
    // Looks at the integers only: a key stored as a float or a text gives the default here,
    // although HasKey finds it.
    auto it = data.SavedInt.find(key);
    return it != data.SavedInt.end() ? it->second : defaultValue;
}

float SaveDataHandler::GetFloat(const std::string& key, float defaultValue) {
    if (!UsingCustomPrefsFile) return store ? store->GetFloat(key, defaultValue) : defaultValue;
    InitAndLoadDataIfNeeded();
    auto it = data.SavedFloat.find(key);
    return it != data.SavedFloat.end() ? it->second : defaultValue;
}

std::string SaveDataHandler::GetString(const std::string& key, const std::string& defaultValue) {
    if (!UsingCustomPrefsFile) return store ? store->GetString(key, defaultValue) : defaultValue;
    InitAndLoadDataIfNeeded();
    auto it = data.SavedString.find(key);
    return it != data.SavedString.end() ? it->second : defaultValue;
}

void SaveDataHandler::SetInt(const std::string& key, int setValue) {
    if (!UsingCustomPrefsFile) {
        if (store) store->SetInt(key, setValue);
        return;
    }
    data.SavedInt[key] = setValue;
}

void SaveDataHandler::SetFloat(const std::string& key, float setValue) {
    if (!UsingCustomPrefsFile) {
        if (store) store->SetFloat(key, setValue);
        return;
    }
    data.SavedFloat[key] = setValue;
}

void SaveDataHandler::SetString(const std::string& key, const std::string& setValue) {
    if (!UsingCustomPrefsFile) {
        if (store) store->SetString(key, setValue);
        return;
    }
    data.SavedString[key] = setValue;
}

void SaveDataHandler::DeleteKey(const std::string& keyToDel) {
    if (!UsingCustomPrefsFile) {
        if (store) store->DeleteKey(keyToDel);
        return;
    }
    data.DeleteKey(keyToDel);
}

void SaveDataHandler::DeleteAll() {
    if (!UsingCustomPrefsFile) {
        if (store) store->DeleteAll();
        return;
    }
    data = SaveData();
}

void SaveDataHandler::SavePrefs() {
    // loadedData is set by a load that succeeded. The warning does not stop the save, which in
    // custom mode replaces the whole file with the table.
    if (!loadedData) {
        engine::Log::Warning(
            "UWAGA wywołano zapis, bez wywołania wcześniej odczytu - jeżeli wcześniej były zapisane jakieś "
            "dane w "
            "pliku, zostaną one utracone.");
    }
    if (!UsingCustomPrefsFile) {
        if (store) store->Save();
        return;
    }
    const std::string path = GetPathForFile(GetCustomPrefsFileName());
    if (writeCustomFile(path)) engine::Log::Info("Saved to " + path);
}

// Outside custom mode there is no file to read; the call succeeds and marks the data as loaded. A
// failed read leaves loadedData as it was.
bool SaveDataHandler::LoadPrefsData() {
    InitIfNeeded();
    bool result = true;
    if (UsingCustomPrefsFile) {
        // The table is replaced only by a file actually read: a missing or damaged file must not wipe
        // what was set in memory meanwhile.
        FileStore::EnsureFolder(FileStore::DataFolder());
        result = readCustomFile(GetPathForFile(GetCustomPrefsFileName()));
    }
    if (result) loadedData = true;
    return result;
}

bool SaveDataHandler::readCustomFile(const std::string& path) {
    if (!FileStore::Exists(path)) return false;
    const auto bytes = FileStore::ReadBytes(path);
    if (!bytes) return false;
    PrefsReader in(*bytes);
    std::int32_t counts[3] = {};
    // The file opens with three counts, for integers, floats and texts, in the order
    // writeCustomFile puts them out.
    bool ok = in.Int(counts[0]) && in.Int(counts[1]) && in.Int(counts[2]);
    for (const std::int32_t c : counts) ok = ok && c >= 0 && static_cast<std::uint32_t>(c) <= kMaxEntries;
    // Entries are gathered here and moved to data after the last one, so a file that breaks off
    // half way changes nothing.
    SaveData read;
    std::string key;
    // ok is tested before each entry, so the first failed read ends this loop, skips the remaining
    // ones and is reported once below.
    for (std::int32_t i = 0; ok && i < counts[0]; ++i) {
        std::int32_t v = 0;
        ok = in.Text(key) && in.Int(v);
        if (ok) read.SavedInt[key] = v;
    }
    for (std::int32_t i = 0; ok && i < counts[1]; ++i) {
        float v = 0;
        ok = in.Text(key) && in.Float(v);
        if (ok) read.SavedFloat[key] = v;
    }
    for (std::int32_t i = 0; ok && i < counts[2]; ++i) {
        std::string v;
        ok = in.Text(key) && in.Text(v);
        if (ok) read.SavedString[key] = v;
    }
    if (!ok) {
        engine::Log::Error("Cannot read " + path + ": the preference file is damaged");
        return false;
    }
    data = std::move(read);
    return true;
}

// The counts come first because nothing else marks where one table ends and the next begins. The
// maps are sorted by key, so equal tables give equal files.
bool SaveDataHandler::writeCustomFile(const std::string& path) {
    PrefsWriter out;
    out.Int(static_cast<std::int32_t>(data.SavedInt.size()));
    out.Int(static_cast<std::int32_t>(data.SavedFloat.size()));
    out.Int(static_cast<std::int32_t>(data.SavedString.size()));
    for (const auto& [k, v] : data.SavedInt) {
        out.Text(k);
        out.Int(v);
    }
    for (const auto& [k, v] : data.SavedFloat) {
        out.Text(k);
        out.Float(v);
    }
    for (const auto& [k, v] : data.SavedString) {
        out.Text(k);
        out.Text(v);
    }
    return FileStore::WriteAtomic(path, out.bytes);
}

// The writeObject overloads let the save template pick the codec function by the record's type; a
// further record type needs an overload here and one of readObject.
bool SaveDataHandler::writeObject(const ComplexGameInfo& object, std::vector<std::uint8_t>& out) {
    return SavedGameCodec::WriteGameInfo(object, out);
}

bool SaveDataHandler::writeObject(const ComplexPlayerTurnInfo& object, std::vector<std::uint8_t>& out) {
    return SavedGameCodec::WriteTurn(object, out);
}

bool SaveDataHandler::writeObject(const PromotionInfoList& object, std::vector<std::uint8_t>& out) {
    return SavedGameCodec::WritePromotionInfoList(object, out);
}

// The unnamed pointer only carries the type. Functions cannot be overloaded by their return type
// alone, so the template passes a null T* to choose among these.
std::shared_ptr<ComplexGameInfo> SaveDataHandler::readObject(std::span<const std::uint8_t> bytes,
                                                             ComplexGameInfo*, std::string& error) {
    auto info = SavedGameCodec::ReadGameInfo(bytes, &error);
    return info ? std::make_shared<ComplexGameInfo>(std::move(*info)) : nullptr;
}

std::shared_ptr<ComplexPlayerTurnInfo> SaveDataHandler::readObject(std::span<const std::uint8_t> bytes,
                                                                   ComplexPlayerTurnInfo*,
                                                                   std::string& error) {
    // No layouts are asked for, so ReadTurn stores them in the turn itself, where the next write
    // finds them.
    return SavedGameCodec::ReadTurn(bytes, nullptr, &error);
}

std::shared_ptr<PromotionInfoList> SaveDataHandler::readObject(std::span<const std::uint8_t> bytes,
                                                               PromotionInfoList*, std::string& error) {
    return SavedGameCodec::ReadPromotionInfoList(bytes, nullptr, &error);
}

std::optional<std::vector<std::uint8_t>> SaveDataHandler::openOrCreate(const std::string& path) {
    if (path.empty()) return std::nullopt;
    if (!FileStore::Exists(path) && !FileStore::WriteAtomic(path, {})) return std::nullopt;
    return FileStore::ReadBytes(path);
}

void SaveDataHandler::deserializationFailed(const std::string& message) {
    engine::Log::Warning("Bład deserializacji danych: " + message);
}

bool SaveDataHandler::SaveStringToFile(const std::string& stringToSave, const std::string& pathToFile) {
    // An empty text is refused rather than written, so an existing file keeps its content.
    if (stringToSave.empty() || pathToFile.empty()) return false;
    return FileStore::WriteText(pathToFile, stringToSave);
}

std::string SaveDataHandler::LoadStringFromFile(const std::string& pathToFile) {
    if (pathToFile.empty()) return {};
    // A missing file is a failure of its own here, not an empty text: say so.
    if (!FileStore::Exists(pathToFile)) {
        engine::Log::Error("Cannot read " + pathToFile + ": no such file");
        return {};
    }
    return FileStore::ReadText(pathToFile).value_or(std::string());
}

std::optional<std::vector<std::uint8_t>> SaveDataHandler::LoadBytesArrayFromFile(
    const std::string& pathToFile, FileOperationResult& operationResult) {
    // Set before the first return, so each failure reports this value and only a completed read
    // changes it to SUCCESS.
    operationResult = FileOperationResult::NOT_SPECIFIED_ERROR;
    if (pathToFile.empty() || !FileStore::Exists(pathToFile)) return std::nullopt;
    auto bytes = FileStore::ReadBytes(pathToFile);
    if (bytes) operationResult = FileOperationResult::SUCCESS;
    return bytes;
}

bool SaveDataHandler::SaveBytesArrayToBuffer(std::span<const std::uint8_t> bytesArray,
                                             const std::string& pathToFile) {
    if (bytesArray.empty() || pathToFile.empty()) return false;
    return FileStore::WriteAtomic(pathToFile, bytesArray);
}

bool SaveDataHandler::Initialize() {
    initialized = true;
    return initialized;
}

bool SaveDataHandler::InitIfNeeded() {
    if (!initialized) Initialize();
    return initialized;
}

bool SaveDataHandler::InitAndLoadDataIfNeeded() {
    InitIfNeeded();
    // Getters load once; later loads only on request, so they never drop what was set since.
    if (!loadedData && !loadAttempted) {
        // Set before the load, so a missing or damaged file is tried once and not again at each
        // getter call. After such a failure loadedData stays false and SavePrefs still warns.
        loadAttempted = true;
        LoadPrefsData();
    }
    return initialized;
}
