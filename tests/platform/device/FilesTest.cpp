#include <gtest/gtest.h>

#include <filesystem>

#include "platform/device/Device.h"
#include "platform/log/Log.h"

namespace {
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = std::filesystem::temp_directory_path() /
           ("rollcrash-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
  }
  void TearDown() override {
    Files::SetAfterTemporaryWrittenHook(nullptr);
    std::filesystem::remove_all(_dir);
  }
  std::string Path(const char* name) const { return (_dir / name).string(); }
  size_t FileCount() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(_dir), {}));
  }

  std::filesystem::path _dir;
};

TEST_F(FilesTest, AtomicWriteReplacesTheWholeFile) {
  std::string path = Path("0.save");
  ASSERT_TRUE(Files::WriteTextAtomic(path, "first version, rather long"));
  ASSERT_TRUE(Files::WriteTextAtomic(path, "second"));
  EXPECT_EQ(Files::ReadText(path).value(), "second");
  EXPECT_EQ(FileCount(), 1u) << "no temporary file is left behind";
}

TEST_F(FilesTest, WriteFailingAfterTheTemporaryFileLeavesTheOldFileWhole) {
  std::string path = Path("0.save");
  ASSERT_TRUE(Files::WriteTextAtomic(path, "old and whole"));
  Files::SetAfterTemporaryWrittenHook([](const std::string& temporary) {
    EXPECT_TRUE(Files::Exists(temporary));
    return false;  // the crash happens here, before the rename
  });
  LogCapture capture;
  EXPECT_FALSE(Files::WriteTextAtomic(path, "new"));
  EXPECT_EQ(Files::ReadText(path).value(), "old and whole");
  EXPECT_EQ(FileCount(), 1u);
  EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(FilesTest, UnwritableDirectoryAndMissingFilesFailCleanly) {
  LogCapture capture;
  EXPECT_FALSE(Files::WriteTextAtomic(Path("missing-dir/0.save"), "x"));
  EXPECT_FALSE(Files::ReadAll(Path("nothing-here")).has_value());
  EXPECT_FALSE(Files::ReadAll(_dir.string()).has_value()) << "a directory is not a readable file";
  EXPECT_FALSE(Files::Exists(Path("nothing-here")));
}

TEST(DeviceTest, DataDirectoryFollowsTheOverride) {
  auto dir = std::filesystem::temp_directory_path() / "rollcrash-data-dir-test";
  std::filesystem::remove_all(dir);
  Device::SetPersistentDataPath(dir.string());
  EXPECT_EQ(Device::PersistentDataPath(), dir.string());
  EXPECT_TRUE(std::filesystem::is_directory(dir)) << "made on first use";
  std::filesystem::remove_all(dir);
}
}  // namespace
