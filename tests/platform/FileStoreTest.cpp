/*
 * Exercises file writing, reading and path building in a scratch folder that each test gets for
 * itself. The data folder is a global setting of FileStore, so it is set before a test and reset
 * after it. Failures are checked through both the returned result and the captured error log.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/Log.h"
#include "platform/FileStore.h"

namespace {

namespace fs = std::filesystem;
using platform::FileStore;

class FileStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep test processes that run at the same time out of
        // each other's folders.
        dir_ = fs::temp_directory_path() / ("filestore-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left. The data folder below
        // it is not created here, so the first write has to do that.
        fs::remove_all(dir_);
        FileStore::SetDataFolder((dir_ / "data").string());
    }
    void TearDown() override {
        FileStore::SetDataFolder("");
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(FileStoreTest, WritesAtomicallyIntoAFolderItCreates) {
    const std::string path = FileStore::GetPathForFile("AUTOSAVE.gam");
    EXPECT_EQ(path, (dir_ / "data").string() + "/AUTOSAVE.gam");
    const std::vector<uint8_t> first = {1, 2, 3};
    ASSERT_TRUE(FileStore::WriteAtomic(path, first));
    ASSERT_TRUE(FileStore::WriteText(path, "second"));
    EXPECT_EQ(FileStore::ReadText(path), "second");
    // Nothing but the target is left in the folder.
    int files = 0;
    // A temporary file left behind by either write would raise the count above one.
    for (const auto& e : fs::directory_iterator(dir_ / "data")) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// A missing file has its own result, so a caller can tell a first start from a real failure. An
// empty path and an oversized file both count as failures.
TEST_F(FileStoreTest, ReadResultsTellMissingFromFailed) {
    FileStore::FileOperationResult result{};
    EXPECT_FALSE(FileStore::ReadBytes(FileStore::GetPathForFile("none"), &result));
    EXPECT_EQ(result, FileStore::FileOperationResult::FILE_NOT_EXISTS);
    EXPECT_FALSE(FileStore::ReadBytes("", &result));
    EXPECT_EQ(result, FileStore::FileOperationResult::NOT_SPECIFIED_ERROR);

    const std::string path = FileStore::GetPathForFile("big");
    ASSERT_TRUE(FileStore::WriteAtomic(path, std::vector<uint8_t>(5000, 7)));
    engine::LogCapture capture;
    // The file has 5000 bytes and the limit is 4096, so nothing is returned rather than a
    // shortened content. The same file reads in full below without the limit.
    EXPECT_FALSE(FileStore::ReadBytes(path, &result, 4096));
    EXPECT_EQ(result, FileStore::FileOperationResult::NOT_SPECIFIED_ERROR);
    EXPECT_EQ(capture.Errors(),
              std::vector<std::string>{"Cannot read " + path + ": file over the size limit"});
    auto all = FileStore::ReadBytes(path, &result);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 5000u);
    EXPECT_EQ(result, FileStore::FileOperationResult::SUCCESS);
}

TEST_F(FileStoreTest, FailedWriteKeepsTheOldFile) {
    const std::string path = FileStore::GetPathForFile("keep");
    ASSERT_TRUE(FileStore::WriteText(path, "old"));
    // A directory in the way of the target: the rename fails, the old content of nothing is touched.
    const std::string blocked = FileStore::GetPathForFile("dir");
    // The directory is given content, and a file cannot be renamed over a directory. The write
    // therefore fails at its last step, with one logged error.
    fs::create_directories(blocked + "/inside");
    engine::LogCapture capture;
    EXPECT_FALSE(FileStore::WriteText(blocked, "new"));
    EXPECT_EQ(capture.Errors().size(), 1u);
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_EQ(FileStore::ReadText(path), "old");
}

// The name is what follows the last slash, with the query cut off: "icon.png?v=2" gives
// "icon.png".
TEST(FileStore, FileNameFromAddress) {
    EXPECT_EQ(FileStore::GetFileNameFromURL(""), "");
    EXPECT_EQ(FileStore::GetFileNameFromURL("https://promo.example.com/orchard/main.jpg"), "main.jpg");
    EXPECT_EQ(FileStore::GetFileNameFromURL("https://a.example/x/icon.png?v=2"), "icon.png");
}

}  // namespace
