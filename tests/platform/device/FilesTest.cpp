/*
 * Tests file writing, bounded reading, cleanup of leftover temporaries and the directory lock
 * against a real directory on disk. The fixture gives each test a fresh directory and counts or
 * lists its entries, so that a stray or wrongly deleted file shows up. Failures are provoked for
 * real: a hook stops a write before its rename, a sparse file and a FIFO stand in for unreadable
 * input, and a forked child holds the lock. The last test works without the fixture, in a
 * directory of its own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/device/Device.h"
#include "platform/log/Log.h"

namespace {
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = std::filesystem::temp_directory_path() /
           ("rollcrash-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The name repeats when the seed and the test are the same, so whatever an aborted run left
    // there must go first, or the entry counts would be off.
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
  }
  void TearDown() override {
    // The hook is set through a static call and would otherwise stay in place for later tests in
    // the same process.
    Files::SetAfterTemporaryWrittenHook(nullptr);
    std::filesystem::remove_all(_dir);
  }
  std::string Path(const char* name) const { return (_dir / name).string(); }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(_dir)) names.insert(entry.path().filename().string());
    return names;
  }
  // Counts directory entries of any kind, without descending into subdirectories.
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
  // The hook runs once the temporary exists and before it replaces the target; returning false
  // makes the write fail at that point.
  Files::SetAfterTemporaryWrittenHook([](const std::string& temporary) {
    EXPECT_TRUE(Files::Exists(temporary));
    return false;  // the crash happens here, before the rename
  });
  LogCapture capture;
  EXPECT_FALSE(Files::WriteTextAtomic(path, "new"));
  EXPECT_EQ(Files::ReadText(path).value(), "old and whole");
  // One entry means the temporary was removed after the failure as well as the old file kept.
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

TEST_F(FilesTest, ReadAtMostRefusesWhatItCannotOrNeedNotRead) {
  constexpr size_t kLimit = 100;
  ASSERT_TRUE(Files::WriteTextAtomic(Path("at-limit"), std::string(kLimit, 'a')));
  ASSERT_TRUE(Files::WriteTextAtomic(Path("over-limit"), std::string(kLimit + 1, 'a')));
  // Sparse: a terabyte on paper and nothing on disk; a reader that reads before it checks never gets through.
  ASSERT_TRUE(Files::WriteTextAtomic(Path("huge"), ""));
  // 2^40 is 1099511627776, the size expected in the error text below.
  std::filesystem::resize_file(Path("huge"), uintmax_t{1} << 40);
  // A FIFO with no writer: opening it for reading must not wait for one.
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  struct Case {
    const char* Name;
    const char* Error;  // empty when the read succeeds
  } const cases[] = {
      {"at-limit", ""},
      {"over-limit", "101 bytes, over the limit of 100"},
      {"huge", "1099511627776 bytes, over the limit of 100"},
      {"fifo", "not a regular file"},
      {".", "not a regular file"},
      {"missing", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Files::ReadResult read = Files::ReadAtMost(Path(c.Name), kLimit);
    EXPECT_EQ(read.Error, c.Error);
    // A result carries either bytes or an error text, so bytes are expected exactly when the error
    // is empty.
    EXPECT_EQ(read.Bytes.has_value(), *c.Error == '\0');
  }
  EXPECT_EQ(Files::ReadAtMost(Path("at-limit"), kLimit).Bytes->size(), kLimit);
}

TEST_F(FilesTest, StaleTemporariesAreRemovedAndNothingElse) {
  // Two of these qualify: 0.save.tmp-123 and settings.json.tmp-9. The others lack a name before
  // the suffix, lack digits after it, or have a letter among them.
  for (const char* name : {"0.save.tmp-123", "settings.json.tmp-9", "0.save", "rollcrash.lock", "notes.tmp-abc",
                           "0.save.tmp-", ".tmp-12", "0.save.tmp-12a"}) {
    ASSERT_TRUE(Files::WriteTextAtomic(Path(name), "x"));
  }
  // The names of these two fit the pattern, but a directory and a symbolic link are not regular
  // files and must stay.
  std::filesystem::create_directory(Path("folder.tmp-5"));
  std::filesystem::create_symlink(Path("0.save"), Path("link.tmp-7"));
  LogCapture log;
  EXPECT_EQ(Files::RemoveStaleTemporaries(_dir.string()), 2);
  EXPECT_EQ(Names(), (std::set<std::string>{"0.save", "rollcrash.lock", "notes.tmp-abc", "0.save.tmp-", ".tmp-12",
                                            "0.save.tmp-12a", "folder.tmp-5", "link.tmp-7"}));
  EXPECT_EQ(log.Texts(LogLevel::Info).size(), 2u) << "one line per removed file";
  EXPECT_EQ(Files::RemoveStaleTemporaries(Path("missing")), 0);
}

TEST_F(FilesTest, TheDirectoryLockRefusesASecondProcessUntilTheFirstEnds) {
  int toParent[2], toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  // The lock is tried from a second process, since its release when the holder ends can be seen no
  // other way.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(toChild[1]);
    ::close(toParent[0]);
    DirectoryLock lock(_dir.string());
    char status = lock.Status() == Device::LockStatus::Held ? 'H' : '-';
    (void)!::write(toParent[1], &status, 1);
    char ignored;
    (void)!::read(toChild[0], &ignored, 1);  // returns when the parent closes its end
    ::_exit(0);
  }
  // Each side keeps only its own ends open, so that a closed pipe reads as the other side gone.
  ::close(toParent[1]);
  ::close(toChild[0]);
  char childStatus = 0;
  // This read blocks until the child has reported, so the attempt below cannot run before the
  // child has tried to take the lock.
  EXPECT_EQ(::read(toParent[0], &childStatus, 1), 1);
  EXPECT_EQ(childStatus, 'H');
  {
    DirectoryLock second(_dir.string());
    EXPECT_EQ(second.Status(), Device::LockStatus::InUse);
  }
  ::close(toChild[1]);
  int status = 0;
  // Closing the pipe above ends the child's read and lets it exit. Waiting for it here makes sure
  // the process is gone before the lock is tried again.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(toParent[0]);

  DirectoryLock after(_dir.string());
  EXPECT_EQ(after.Status(), Device::LockStatus::Held) << "the lock ends with the process that held it";
  EXPECT_TRUE(Files::Exists(Path(DirectoryLock::FileName)));

  DirectoryLock nowhere(Path("missing"));
  EXPECT_EQ(nowhere.Status(), Device::LockStatus::Failed);
  // The directory does not exist, so the lock file cannot be made, and the error has to name the
  // full path that failed.
  EXPECT_NE(nowhere.Result().Error.find(Path("missing/rollcrash.lock")), std::string::npos) << nowhere.Result().Error;
}

TEST_F(FilesTest, TheDataDirectoryLockIsKeptForTheProcess) {
  Device::SetPersistentDataPath(_dir.string());
  EXPECT_EQ(Device::LockPersistentDataPath().Status, Device::LockStatus::Held);
  EXPECT_EQ(Device::LockPersistentDataPath().Status, Device::LockStatus::Held) << "taking it again is harmless";
  // The second lock comes from the same process and is still refused, so the lock excludes other
  // holders, not just other processes.
  DirectoryLock other(_dir.string());
  EXPECT_EQ(other.Status(), Device::LockStatus::InUse) << "still held after the call returned";
}

TEST(DeviceTest, DataDirectoryFollowsTheOverride) {
  auto dir = std::filesystem::temp_directory_path() / "rollcrash-data-dir-test";
  // Cleared first, so that a directory left from an earlier run cannot make the check below pass.
  std::filesystem::remove_all(dir);
  Device::SetPersistentDataPath(dir.string());
  EXPECT_EQ(Device::PersistentDataPath(), dir.string());
  EXPECT_TRUE(std::filesystem::is_directory(dir)) << "made on first use";
  std::filesystem::remove_all(dir);
}
}  // namespace
