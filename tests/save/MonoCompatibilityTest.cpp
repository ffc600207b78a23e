// Save files against .NET's own binary formatter (Mono's): records we write deserialize there with
// equal values, and records serialized there load here with equal values. Needs mcs and mono
// (packages mono-mcs, mono-runtime, libmono-corlib4.5-cil, libmono-system4.0-cil); without them the
// test fails, it does not skip.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "save/SaveJson.h"
#include "save/Serialization.h"
#include "support/TempDataDir.h"

namespace fs = std::filesystem;

namespace {
std::string Bytes(const std::vector<uint8_t>& list) {
  std::ostringstream text;
  // The cast is needed because a uint8_t would be streamed as a character. An empty list gives an
  // empty string.
  for (size_t i = 0; i < list.size(); ++i) text << (i ? "," : "") << int(list[i]);
  return text.str();
}

// Spelled the way .NET prints a bool, since the lines are compared as text.
const char* Bool(bool b) { return b ? "True" : "False"; }

// The same line as SavePeer.cs's Canonical.
std::string Canonical(const Save& s) {
  // Both tests compare whole lines, so the field order, separators and number format must change
  // here and in the C# peer together.
  std::ostringstream line;
  line << "XP=" << s.XP << ";Money=" << s.Money << ";CurrentSkin=" << int(s.CurrentSkin) << ";Skins=" << Bytes(s.Skins)
       << ";CurrentMap=" << int(s.CurrentMap) << ";Maps=" << Bytes(s.Maps) << ";Upgrades=" << Bytes(s.Upgrades)
       << ";Vibration=" << Bool(s.Settings.Vibration) << ";TriedSignIn=" << Bool(s.Settings.TriedSignIn)
       << ";SignedIn=" << Bool(s.Settings.SignedIn);
  return line.str();
}

struct CommandRun {
  int Status;
  std::vector<std::string> Lines;
};

// Runs a shell command and collects its output as lines without their line breaks. Status is -1 if
// the pipe cannot be opened, otherwise the result of pclose, where 0 means success. Only standard
// output is read, which is why callers append 2>&1 to get error messages too.
CommandRun Execute(const std::string& command) {
  CommandRun run{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::string text;
  std::array<char, 4096> buffer;
  while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) text.append(buffer.data(), n);
  // Closed only after reading to the end, so the child is not cut off while still writing.
  run.Status = ::pclose(pipe);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) run.Lines.push_back(line);
  return run;
}

Save RandomSave(std::mt19937& random) {
  auto byte = [&] { return static_cast<uint8_t>(random() & 0xFF); };
  auto list = [&](unsigned maxCount) {
    // The remainder runs from 0 to maxCount inclusive, so empty lists occur as well.
    std::vector<uint8_t> bytes(random() % (maxCount + 1));
    for (uint8_t& b : bytes) b = byte();
    return bytes;
  };
  Save s;
  // The cast keeps all 32 bits, so about half of the amounts are negative.
  s.XP = static_cast<int32_t>(random());
  s.Money = static_cast<int32_t>(random());
  s.CurrentSkin = byte();
  s.Skins = list(20);
  s.CurrentMap = byte();
  s.Maps = list(10);
  s.Upgrades = list(8);
  s.Settings = {(random() & 1) != 0, (random() & 1) != 0, (random() & 1) != 0};
  return s;
}

class MonoPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Found relative to this source file, so the source tree must be present when the test runs.
    fs::path source = fs::path(__FILE__).parent_path() / "mono" / "SavePeer.cs";
    ASSERT_TRUE(fs::exists(source)) << source;
    // The peer is compiled anew for each test into that test's own directory. A failed assertion
    // here keeps the test body from running.
    CommandRun compile = Execute("mcs -nologo -out:" + Peer() + " " + source.string() + " 2>&1");
    ASSERT_EQ(compile.Status, 0) << "mcs could not build the peer (install mono-mcs and mono-runtime):\n"
                                 << ::testing::PrintToString(compile.Lines);
  }
  // The compiler takes the assembly name from this file name, and the binary formatter stores that
  // name with the types, so renaming the file would change what the records refer to.
  std::string Peer() const { return _dir.Path() + "/Rollcrash.exe"; }

  TempDataDir _dir{"mono"};
};
}  // namespace

TEST_F(MonoPeer, RecordsWeWriteDeserializeThereWithEqualValues) {
  std::vector<Save> records = {SaveJson::DefaultRecord(), Save{}};
  // A fixed seed gives the same six records on every run, so a failure can be repeated.
  std::mt19937 random(20261222);
  for (int i = 0; i < 6; ++i) records.push_back(RandomSave(random));
  // The integer limits, plus a list of 255 entries that each hold 255.
  Save extremes;
  extremes.XP = INT32_MIN;
  extremes.Money = INT32_MAX;
  extremes.Skins.assign(255, 255);
  extremes.Settings = {false, true, false};
  records.push_back(extremes);

  std::string command = "mono " + Peer() + " read";
  for (size_t i = 0; i < records.size(); ++i) {
    std::string path = _dir.Path() + "/ours-" + std::to_string(i) + ".save";
    ASSERT_TRUE(Files::WriteAllAtomic(path, *Serialization::ObjectToByteArray(&records[i])));
    // All files go to a single run of the peer, which prints one line per file in argument order;
    // the index below relies on that.
    command += " " + path;
  }
  CommandRun peerRead = Execute(command + " 2>&1");
  ASSERT_EQ(peerRead.Status, 0) << ::testing::PrintToString(peerRead.Lines);
  // Any extra output, such as a warning, changes the line count and stops the test before lines
  // are matched to the wrong records.
  ASSERT_EQ(peerRead.Lines.size(), records.size()) << ::testing::PrintToString(peerRead.Lines);
  for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(peerRead.Lines[i], Canonical(records[i])) << "record " << i;
}

TEST_F(MonoPeer, RecordsSerializedThereLoadHereWithEqualValues) {
  CommandRun peerWrite = Execute("mono " + Peer() + " write " + _dir.Path() + " 4711 2>&1");
  ASSERT_EQ(peerWrite.Status, 0) << ::testing::PrintToString(peerWrite.Lines);
  // Random records, a fresh default record, lists with spare capacity, and null members.
  ASSERT_EQ(peerWrite.Lines.size(), 8u) << ::testing::PrintToString(peerWrite.Lines);
  for (const std::string& line : peerWrite.Lines) {
    // The peer prints a file name, a tab and the canonical line of the record it stored there.
    size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    std::string name = line.substr(0, tab);
    SCOPED_TRACE(name);
    auto bytes = Files::ReadAll(_dir.Path() + "/" + name);
    ASSERT_TRUE(bytes.has_value());
    // Declared outside the try block so the comparison can use it; a refusal is reported with its
    // reason and ends the test.
    std::shared_ptr<Save> save;
    try {
      save = Serialization::ByteArrayToObject<Save>(*bytes);
    } catch (const SerializationError& error) {
      FAIL() << "refused: " << error.what();
    }
    EXPECT_EQ(Canonical(*save), line.substr(tab + 1));
  }
}
