// SaveManager: start-up choices, the file on disk, the mended faults (broken file set aside, atomic
// writes) and the record accessors.
#include "save/SaveManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "StreamBytes.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "save/SaveJson.h"
#include "save/Serialization.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"

namespace fs = std::filesystem;

namespace {
// Each test plays real files in a temporary directory against a live SaveManager. A test may first
// put a save file on disk, then calls Start, which builds a new engine and lets the manager load,
// mend or create the file. The test then compares two views: the manager's live record, and the
// record read back from disk by FileRecord without the manager. Calling Start again stands for a
// restart of the game, where only the files in the directory carry over.
class SaveManagerTest : public ::testing::Test {
 protected:
  // The write hook is static state in Files, so one left in place would make writes in later tests
  // fail too.
  void TearDown() override {
    Files::SetAfterTemporaryWrittenHook(nullptr);
    _context.reset();
  }

  // A fresh run: a new engine whose boot object carries a SaveManager.
  SaveManager& Start(bool eraseOnStart = false) {
    // The old engine must be gone before the new one is built; assigning alone would construct the
    // new context while the old one was alive. References returned by an earlier Start dangle from
    // here on.
    _context.reset();
    _context = std::make_unique<GameTestContext>();
    Engine& engine = _context->GetEngine();
    SaveManager* manager;
    {
      // The batch holds back start-up until this block closes, so the manager sees EraseOnStart
      // when it decides whether to read the file.
      DeferredCreation batch(engine);
      manager = engine.CreateObject("SaveManager")->AddComponent<SaveManager>();
      manager->EraseOnStart = eraseOnStart;
    }
    return *manager;
  }

  std::string SavePath() const { return _dir.Path() + "/0.save"; }

  // ASSERT_TRUE returns from this helper only. After a failed write the calling test is marked
  // failed but runs on.
  void WriteFile(const std::vector<uint8_t>& bytes) { ASSERT_TRUE(Files::WriteAllAtomic(SavePath(), bytes)); }
  void WriteRecord(const Save& save) { WriteFile(*Serialization::ObjectToByteArray(&save)); }

  // Decodes the file directly, so none of the manager's mending is applied to what it returns. A
  // missing file fails the test and yields a default Save; malformed bytes throw
  // SerializationError.
  Save FileRecord() const {
    auto bytes = Files::ReadAll(SavePath());
    EXPECT_TRUE(bytes.has_value());
    return bytes ? *Serialization::ByteArrayToObject<Save>(*bytes) : Save{};
  }

  // The prefix decides what is counted: "0.save" takes in the save and the copies set aside,
  // "0.save.bad-" the copies alone.
  std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(_dir.Path())) {
      if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    }
    return found;
  }

  // Declared before _context and so destroyed after it: the directory outlasts the engine that
  // uses it.
  TempDataDir _dir{"save"};
  std::unique_ptr<GameTestContext> _context;
};

// Apart from Settings, each member differs from the default record, so a manager that fell back to
// the default can't pass for one that loaded this.
Save Filled() {
  Save save;
  save.XP = 900;
  save.Money = 4000;
  save.CurrentSkin = 2;
  save.Skins = {2};
  save.CurrentMap = 1;
  save.Maps = {0, 1};
  save.Upgrades = {3, 0, 1, 0, 2};
  return save;
}
}  // namespace

TEST_F(SaveManagerTest, DefaultRecordHoldsTheFirstMapAndOneLevelPerUpgrade) {
  Save defaults = SaveJson::DefaultRecord();
  EXPECT_EQ(defaults.XP, 0);
  EXPECT_EQ(defaults.Money, 0);
  EXPECT_EQ(defaults.CurrentSkin, 255);
  EXPECT_TRUE(defaults.Skins.empty());
  EXPECT_EQ(defaults.Maps, std::vector<uint8_t>{0});
  EXPECT_EQ(defaults.CurrentMap, 0);
  EXPECT_EQ(defaults.Upgrades, std::vector<uint8_t>(5, 0));
  EXPECT_EQ(defaults.Settings, AppSettings{});
}

TEST_F(SaveManagerTest, FirstStartWithoutAFileTakesAndWritesTheDefault) {
  SaveManager& manager = Start();
  EXPECT_EQ(SaveManager::Instance.Get(), &manager);
  EXPECT_EQ(manager.Record(), SaveJson::DefaultRecord());
  // No Save call was made: start-up itself must have written the file.
  EXPECT_EQ(FileRecord(), SaveJson::DefaultRecord());
}

TEST_F(SaveManagerTest, AnExistingFileIsLoaded) {
  WriteRecord(Filled());
  EXPECT_EQ(Start().Record(), Filled());
}

TEST_F(SaveManagerTest, NegativeMoneyOrXpIsReadAsZeroAndTheRestOfTheRecordKept) {
  Save damaged = Filled();
  // This is what a 32-bit total wraps to when 189 is added to INT32_MAX: 2147483836 - 4294967296 =
  // -2147483460.
  damaged.Money = -2147483460;
  damaged.XP = -1;
  WriteRecord(damaged);
  Save expected = Filled();
  expected.Money = 0;
  expected.XP = 0;
  EXPECT_EQ(Start().Record(), expected);
  EXPECT_TRUE(FilesStartingWith("0.save.bad").empty()) << "not set aside";
}

TEST_F(SaveManagerTest, EraseOnStartReplacesTheFileWithoutReadingIt) {
  // These bytes are no valid stream. Had they been parsed, a copy would be set aside and an error
  // logged, which the last two checks rule out.
  WriteFile({'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'});
  LogCapture log;
  SaveManager& manager = Start(true);
  EXPECT_EQ(manager.Record(), SaveJson::DefaultRecord());
  EXPECT_EQ(FileRecord(), SaveJson::DefaultRecord());
  EXPECT_TRUE(FilesStartingWith("0.save.bad-").empty()) << "the old content was read";
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(SaveManagerTest, AnUnusableFileIsSetAsideAndTheGameStartsFromTheDefault) {
  // The cast gives the temporary an address to take. It lives until the end of this statement,
  // long enough for the bytes to be produced.
  std::vector<uint8_t> valid = *Serialization::ObjectToByteArray(&static_cast<const Save&>(Filled()));
  // A well-formed stream whose root class has another name, so the refusal comes from the content
  // and not from broken framing.
  DotNetSaveShape otherClass;
  otherClass.RootName = "Profile";
  struct Case {
    const char* Name;
    std::vector<uint8_t> Content;
  };
  const Case cases[] = {
      {"truncated", std::vector<uint8_t>(valid.begin(), valid.begin() + 40)},
      {"foreign content", {'{', '"', 'X', 'P', '"', ':', '1', '}'}},
      {"a record of another shape", DotNetSaveStream(otherClass)},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Removes the previous case's default save and set-aside copy, so the count of exactly one
    // below belongs to this case.
    for (const fs::path& old : FilesStartingWith("0.save")) fs::remove(old);
    WriteFile(c.Content);
    LogCapture log;
    SaveManager& manager = Start();
    EXPECT_EQ(manager.Record(), SaveJson::DefaultRecord());
    EXPECT_EQ(FileRecord(), SaveJson::DefaultRecord());
    std::vector<fs::path> aside = FilesStartingWith("0.save.bad-");
    ASSERT_EQ(aside.size(), 1u);
    // ReadAll gives an optional, which equals the content only if the read succeeded. For the
    // empty case an unreadable file would therefore still fail.
    EXPECT_EQ(Files::ReadAll(aside[0].string()), c.Content) << "the broken file is kept whole";
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("kept as " + aside[0].string()), std::string::npos);
  }
}

TEST_F(SaveManagerTest, AFileThatCannotBeReadIsSetAsideToo) {
  fs::create_directory(SavePath());  // exists, but reading it fails
  LogCapture log;
  SaveManager& manager = Start();
  EXPECT_EQ(manager.Record(), SaveJson::DefaultRecord());
  // Reading a record here also proves that the directory was moved out of the way, since a file
  // now stands at its path.
  EXPECT_EQ(FileRecord(), SaveJson::DefaultRecord());
  EXPECT_EQ(FilesStartingWith("0.save.bad-").size(), 1u);
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(SaveManagerTest, AnOversizedFileIsSetAsideWithoutBeingRead) {
  // Sparse: a gigabyte on paper, nothing on disk; reading it would take a gigabyte of memory.
  constexpr uintmax_t kHuge = uintmax_t{1} << 30;
  WriteFile({});
  fs::resize_file(SavePath(), kHuge);
  LogCapture log;
  SaveManager& manager = Start();
  EXPECT_EQ(manager.Record(), SaveJson::DefaultRecord());
  std::vector<fs::path> aside = FilesStartingWith("0.save.bad-");
  ASSERT_EQ(aside.size(), 1u);
  // Size is taken from the file system rather than with ReadAll, which would load the whole
  // gigabyte.
  EXPECT_EQ(fs::file_size(aside[0]), kHuge);
  ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
  // The limit in the message shows that the size check refused the file, not a failed read or
  // parse.
  EXPECT_NE(log.Texts(LogLevel::Error)[0].find("over the limit of " + std::to_string(SaveFormat::MaxStreamBytes)),
            std::string::npos)
      << log.Texts(LogLevel::Error)[0];
}

TEST_F(SaveManagerTest, AnInterruptedWriteLeavesThePreviousFileWhole) {
  SaveManager& manager = Start();
  manager.SetMoney(10);
  // Puts a known good file with Money 10 on disk for the interrupted write to leave alone.
  ASSERT_TRUE(manager.Save());
  Files::SetAfterTemporaryWrittenHook([](const std::string&) { return false; });  // "crash" before the rename
  LogCapture log;
  manager.SetMoney(20);
  EXPECT_FALSE(manager.Save());
  EXPECT_EQ(FileRecord().Money, 10);
  EXPECT_EQ(manager.Money(), 20) << "the live record keeps its change";
  EXPECT_EQ(FilesStartingWith("0.save").size(), 1u) << "no temporary file is left behind";
  EXPECT_FALSE(log.Texts(LogLevel::Error).empty());
}

TEST_F(SaveManagerTest, ChangesWithoutSaveAreLostAtRestart) {
  WriteRecord(Filled());
  // Changes the live record only. The next Start destroys this engine, so the test also shows that
  // shutting down does not save.
  Start().SetMoney(1);
  EXPECT_EQ(Start().Money(), Filled().Money);
}

TEST_F(SaveManagerTest, ASecondManagerRemovesItselfAndTheFirstKeepsItsRecord) {
  SaveManager& first = Start();
  Engine& engine = _context->GetEngine();
  int scene = engine.AddScene("map", [](Engine& e) { e.CreateObject("SaveManager")->AddComponent<SaveManager>(); });
  // The file still holds Money 0, so a first manager that reloaded its record during the scene
  // change would be caught.
  first.SetMoney(777);  // not saved
  engine.LoadScene(scene);
  // Frames let the scene load and the second manager's removal take effect before the checks.
  _context->Frames(2);
  EXPECT_EQ(SaveManager::Instance.Get(), &first);
  EXPECT_EQ(engine.FindComponents<SaveManager>().size(), 1u);
  EXPECT_EQ(first.Money(), 777);
}

TEST_F(SaveManagerTest, ResetSaveWritesTheDefaultObjectAsPlayChangedIt) {
  SaveManager& fresh = Start();  // took the default record: the live record is DefaultSave itself
  fresh.SetMoney(300);
  fresh.ResetSave();
  // Since the live record and the default are one object, SetMoney changed both and the reset
  // writes 300 rather than 0.
  EXPECT_EQ(FileRecord().Money, 300);

  WriteRecord(Filled());
  SaveManager& loaded = Start();  // loaded from the file: DefaultSave is untouched
  loaded.ResetSave();
  EXPECT_EQ(FileRecord(), SaveJson::DefaultRecord());
  EXPECT_EQ(loaded.Record(), SaveJson::DefaultRecord());
}

TEST_F(SaveManagerTest, AnOlderSaveGetsLevelZeroForMissingUpgrades) {
  Save older = Filled();
  older.Upgrades = {4, 1};
  WriteRecord(older);
  SaveManager& manager = Start();
  // Loading keeps the two stored levels and pads with zeros to five. The inner parentheses keep
  // the commas from splitting the macro's arguments.
  EXPECT_EQ(manager.Record().Upgrades, (std::vector<uint8_t>{4, 1, 0, 0, 0}));
}

TEST_F(SaveManagerTest, RecordAccessors) {
  SaveManager& manager = Start();

  manager.SetUpgradeLvl(2, 255);
  manager.AddUpgradeLvl(2, 1);
  EXPECT_EQ(manager.GetUpgradeLvl(2), 0) << "a level is a byte: 255 + 1 = 0";
  manager.AddUpgradeLvl(1, 3);
  EXPECT_EQ(manager.GetUpgradeLvl(1), 3);
  // An index past the list reads as level 0, and the count below shows that asking does not
  // lengthen the list.
  EXPECT_EQ(manager.GetUpgradeLvl(99), 0);
  EXPECT_EQ(manager.GetUpgradeCount(), 5);

  manager.UnlockMap(0);
  EXPECT_EQ(manager.Record().Maps, std::vector<uint8_t>{0}) << "UnlockMap of an unlocked map changes nothing";
  // Maps need not be unlocked in sequence: 1 and 2 are still locked here.
  manager.UnlockMap(3);
  EXPECT_EQ(manager.GetLastUnlockedMap(), 3);
  EXPECT_TRUE(manager.HasMap(3));
  EXPECT_FALSE(manager.HasMap(4));

  manager.AddSkin(5);
  manager.AddSkin(5);
  EXPECT_EQ(manager.GetSkinCount(), 2) << "AddSkin does not check for duplicates";
  EXPECT_TRUE(manager.HasSkin(5));
  EXPECT_FALSE(manager.HasSkin(6));

  manager.SetVibration(false);
  manager.SetTriedSignIn(true);
  manager.SetSignedIn(true);
  manager.SetXP(12);
  manager.SetSkin(5);
  manager.SetMap(3);
  // The setters above touch the live record alone; this one call puts them all on disk, where the
  // comparison with Record covers every field.
  ASSERT_TRUE(manager.Save());
  Save stored = FileRecord();
  EXPECT_EQ(stored, manager.Record());
  EXPECT_EQ(stored.Settings, (AppSettings{false, true, true}));
}
