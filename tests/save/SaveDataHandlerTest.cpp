/*
 * Checks the static preference and file functions of SaveDataHandler against real files in a
 * temporary folder. Preferences take one of two routes: by default they go to the installed
 * PreferenceStore, here a FakeStore in memory, and with UsingCustomPrefsFile set they stay in the
 * handler's memory until SavePrefs writes them to one binary file. The handler's state is static,
 * so the fixture resets it before and after each test, then sets the data folder and the store
 * anew. Log lines are part of what is checked, caught by a LogCapture that must exist before the
 * call that logs.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "engine/Log.h"
#include "platform/FileStore.h"
#include "rules/PreferenceStore.h"
#include "rules/PromotionInfoList.h"
#include "rules/SaveDataHandler.h"

namespace fs = std::filesystem;

namespace {

// A preference store in memory, standing in for the platform's.
class FakeStore : public PreferenceStore {
  public:
    // Integers and texts sit in separate maps, so one name can hold both at once and counts as
    // present while either is left.
    bool HasKey(const std::string& key) override { return ints.contains(key) || texts.contains(key); }
    int GetInt(const std::string& key, int d) override { return ints.contains(key) ? ints[key] : d; }
    // Floats are not kept: SetFloat drops the value and this gives back the default, so a test of
    // floats has to use the custom file.
    float GetFloat(const std::string&, float d) override { return d; }
    std::string GetString(const std::string& key, const std::string& d) override {
        return texts.contains(key) ? texts[key] : d;
    }
    void SetInt(const std::string& key, int v) override { ints[key] = v; }
    void SetFloat(const std::string&, float) override {}
    void SetString(const std::string& key, const std::string& v) override { texts[key] = v; }
    void DeleteKey(const std::string& key) override { ints.erase(key), texts.erase(key); }
    void DeleteAll() override { ints.clear(), texts.clear(); }
    void Save() override { ++saves; }
    std::map<std::string, int> ints;
    std::map<std::string, std::string> texts;
    int saves = 0;
};

class SaveDataHandlerTest : public ::testing::Test {
  protected:
    // The reset comes first, since the handler's static state outlives a test. The folder name
    // holds the process id and the test's name, so tests running at the same time do not share
    // files, and anything left under that name is removed before use.
    void SetUp() override {
        SaveDataHandler::ResetForTests();
        dir = fs::temp_directory_path() / ("save-prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        platform::FileStore::SetDataFolder(dir.string());
        store = std::make_shared<FakeStore>();
        SaveDataHandler::SetPreferenceStore(store);
    }
    void TearDown() override {
        SaveDataHandler::ResetForTests();
        fs::remove_all(dir);
    }
    std::string CustomFile() const {
        return SaveDataHandler::GetPathForFile(SaveDataHandler::GetCustomPrefsFileName());
    }
    fs::path dir;
    std::shared_ptr<FakeStore> store;
};

const std::string kUnreadWarning =
    "UWAGA wywołano zapis, bez wywołania wcześniej odczytu - jeżeli wcześniej były zapisane jakieś dane w "
    "pliku, "
    "zostaną one utracone.";

TEST_F(SaveDataHandlerTest, PlatformModeGoesToTheStoreAndWritesNoFile) {
    SaveDataHandler::SetInt("a", 3);
    EXPECT_EQ(SaveDataHandler::GetInt("a", 0), 3);
    EXPECT_EQ(store->ints["a"], 3);
    EXPECT_TRUE(SaveDataHandler::LoadPrefsData());
    SaveDataHandler::SavePrefs();
    EXPECT_EQ(store->saves, 1);
    EXPECT_FALSE(fs::exists(CustomFile()));
}

TEST_F(SaveDataHandlerTest, CustomFileKeepsEveryKindAndDeletesTheIntegerFirst) {
    SaveDataHandler::UsingCustomPrefsFile = true;
    EXPECT_FALSE(SaveDataHandler::LoadPrefsData());  // no file yet
    // One name is given an integer and a text. DeleteKey takes away only the integer, so HasKey
    // stays true while GetInt falls back to its default.
    SaveDataHandler::SetInt("k", 7);
    SaveDataHandler::SetString("k", "żółw");
    SaveDataHandler::SetFloat("f", 1.5f);
    // Both lengths are above 127 and need two length bytes: 200 is stored as 0xC8 0x01 and 300 as
    // 0xAC 0x02.
    SaveDataHandler::SetString(std::string(200, 'x'), std::string(300, 'y'));
    SaveDataHandler::DeleteKey("k");
    EXPECT_TRUE(SaveDataHandler::HasKey("k"));
    EXPECT_EQ(SaveDataHandler::GetInt("k", -1), -1);

    engine::LogCapture capture;
    // The load above found no file and so does not count as a read; this save therefore warns, yet
    // still writes.
    SaveDataHandler::SavePrefs();
    EXPECT_EQ(capture.Texts(engine::LogLevel::Warning), std::vector<std::string>{kUnreadWarning});
    EXPECT_EQ(capture.Texts(engine::LogLevel::Info), std::vector<std::string>{"Saved to " + CustomFile()});

    // Empties memory but leaves the file, so the values checked below can only come from disk.
    SaveDataHandler::DeleteAll();
    ASSERT_TRUE(SaveDataHandler::LoadPrefsData());
    EXPECT_EQ(SaveDataHandler::GetString("k", ""), "żółw");
    EXPECT_EQ(SaveDataHandler::GetFloat("f", 0), 1.5f);
    EXPECT_EQ(SaveDataHandler::GetString(std::string(200, 'x'), ""), std::string(300, 'y'));
}

TEST_F(SaveDataHandlerTest, DamagedCustomFileIsRefused) {
    SaveDataHandler::UsingCustomPrefsFile = true;
    // The counts announce one integer entry, but its key length 0x85 has the continuation bit set
    // and the data ends there.
    ASSERT_TRUE(platform::FileStore::WriteAtomic(
        CustomFile(), std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x85}));
    engine::LogCapture capture;
    EXPECT_FALSE(SaveDataHandler::LoadPrefsData());
    EXPECT_EQ(capture.Errors(),
              std::vector<std::string>{"Cannot read " + CustomFile() + ": the preference file is damaged"});
}

// The custom file's bytes, not only that it reads back: three counts, then each kind's entries, keys and
// texts behind a 7-bit-group length.
TEST_F(SaveDataHandlerTest, CustomFileLayoutIsCountsThenEntriesByKind) {
    SaveDataHandler::UsingCustomPrefsFile = true;
    SaveDataHandler::SetString("s", "t");
    SaveDataHandler::SetFloat("f", 1.5f);
    SaveDataHandler::SetInt("b", -2);
    SaveDataHandler::SetInt("a", 1);
    const std::string longKey(130, 'k');
    SaveDataHandler::SetInt(longKey, 0x01020304);
    SaveDataHandler::SavePrefs();

    // Three integers, one float and one text, each count as four bytes, lowest first. The integers
    // follow in key order, not in the order they were set: b was set before a.
    std::vector<std::uint8_t> expected = {3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    auto text = [&](const std::string& t) {
        // Seven bits per byte, lowest group first, with the top bit meaning that more follow: 130
        // gives 0x82 0x01. Two bytes are enough up to 16383.
        if (t.size() >= 128) {
            expected.push_back(static_cast<std::uint8_t>(0x80 | (t.size() & 0x7F)));
            expected.push_back(static_cast<std::uint8_t>(t.size() >> 7));
        } else {
            expected.push_back(static_cast<std::uint8_t>(t.size()));
        }
        expected.insert(expected.end(), t.begin(), t.end());
    };
    auto bytes = [&](std::initializer_list<std::uint8_t> b) { expected.insert(expected.end(), b); };
    text("a"), bytes({1, 0, 0, 0});
    text("b"), bytes({0xFE, 0xFF, 0xFF, 0xFF});
    text(longKey), bytes({4, 3, 2, 1});
    // 1.5f is 0x3FC00000, again lowest byte first.
    text("f"), bytes({0x00, 0x00, 0xC0, 0x3F});
    text("s"), text("t");
    EXPECT_EQ(platform::FileStore::ReadBytes(CustomFile()), expected);
}

TEST_F(SaveDataHandlerTest, CustomModeReadsOnFirstUseAndSavingUnreadOverwrites) {
    SaveDataHandler::UsingCustomPrefsFile = true;
    // A repeated key keeps the later value.
    std::vector<std::uint8_t> file = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const std::uint8_t v : {5, 6}) file.insert(file.end(), {1, 'x', v, 0, 0, 0});
    ASSERT_TRUE(platform::FileStore::WriteAtomic(CustomFile(), file));
    EXPECT_EQ(SaveDataHandler::GetInt("x", 0), 6);  // a getter reads the file first

    SaveDataHandler::ResetForTests();
    SaveDataHandler::UsingCustomPrefsFile = true;
    // A setter does not read the file first, unlike a getter, so x is still unknown when the save
    // replaces the file.
    SaveDataHandler::SetInt("y", 1);
    engine::LogCapture capture;
    SaveDataHandler::SavePrefs();
    EXPECT_EQ(capture.Warnings(), std::vector<std::string>{kUnreadWarning});
    // The file now holds what memory held, and nothing of what it held before.
    SaveDataHandler::DeleteAll();
    ASSERT_TRUE(SaveDataHandler::LoadPrefsData());
    EXPECT_EQ(SaveDataHandler::GetInt("y", 0), 1);
    EXPECT_FALSE(SaveDataHandler::HasKey("x"));

    // Once read, saving is silent; the platform store warns the same way when saved unread.
    capture.Clear();
    SaveDataHandler::SavePrefs();
    EXPECT_TRUE(capture.Warnings().empty());
    SaveDataHandler::ResetForTests();
    // The reset also ended custom file mode, so this save goes to the store. Its count of one
    // shows that the earlier saves went to the file alone.
    SaveDataHandler::SetPreferenceStore(store);
    SaveDataHandler::SavePrefs();
    EXPECT_EQ(capture.Warnings(), std::vector<std::string>{kUnreadWarning});
    EXPECT_EQ(store->saves, 1);
}

TEST_F(SaveDataHandlerTest, TextFilesWriteOnlyWhatIsGivenAndAMissingOneIsReported) {
    const std::string path = SaveDataHandler::GetPathForFile("t.txt");
    EXPECT_FALSE(SaveDataHandler::SaveStringToFile("", path));
    EXPECT_FALSE(fs::exists(path));
    engine::LogCapture capture;
    // A file that is not there and an empty path both give an empty text; only the first logs an
    // error.
    EXPECT_EQ(SaveDataHandler::LoadStringFromFile(path), "");
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"Cannot read " + path + ": no such file"});
    capture.Clear();
    EXPECT_EQ(SaveDataHandler::LoadStringFromFile(""), "");
    EXPECT_TRUE(capture.Errors().empty());
}

TEST_F(SaveDataHandlerTest, FileFunctions) {
    const std::string path = SaveDataHandler::GetPathForFile("list.bin");
    engine::LogCapture capture;
    // Loading from a path with no file gives no object, logs one warning and leaves a file at that
    // path.
    EXPECT_FALSE(SaveDataHandler::LoadSerializableObjectFromFile<PromotionInfoList>(path));
    EXPECT_TRUE(fs::exists(path));
    ASSERT_EQ(capture.Texts(engine::LogLevel::Warning).size(), 1u);
    EXPECT_EQ(capture.Texts(engine::LogLevel::Warning)[0].rfind("Bład deserializacji danych: ", 0), 0u);

    PromotionInfoList list;
    list.PromotionsList.push_back(std::make_shared<PromotionInfo>());
    ASSERT_TRUE(SaveDataHandler::SaveSerializableObjectToFile(list, path));
    auto back = SaveDataHandler::LoadSerializableObjectFromFile<PromotionInfoList>(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->PromotionsList.size(), 1u);

    const std::string bytesPath = SaveDataHandler::GetPathForFile("b.bin");
    // An empty array is refused without creating the file, which is why the load after it fails.
    EXPECT_FALSE(SaveDataHandler::SaveBytesArrayToBuffer({}, bytesPath));
    EXPECT_FALSE(fs::exists(bytesPath));
    SaveDataHandler::FileOperationResult result{};
    EXPECT_FALSE(SaveDataHandler::LoadBytesArrayFromFile(bytesPath, result));
    EXPECT_EQ(result, SaveDataHandler::FileOperationResult::NOT_SPECIFIED_ERROR);
    const std::vector<std::uint8_t> some = {1, 2, 3};
    ASSERT_TRUE(SaveDataHandler::SaveBytesArrayToBuffer(some, bytesPath));
    EXPECT_EQ(SaveDataHandler::LoadBytesArrayFromFile(bytesPath, result), some);
    EXPECT_EQ(result, SaveDataHandler::FileOperationResult::SUCCESS);

    EXPECT_TRUE(SaveDataHandler::SaveStringToFile("tekst", SaveDataHandler::GetPathForFile("t.txt")));
    EXPECT_EQ(SaveDataHandler::LoadStringFromFile(SaveDataHandler::GetPathForFile("t.txt")), "tekst");
    EXPECT_EQ(SaveDataHandler::GetFileNameFromURL("https://x.example.com/a/b.png"), "b.png");
}

}  // namespace
