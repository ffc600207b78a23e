// The save record's stream: round trips, the exact bytes we write, the forms .NET writes, and refusals.
#include "save/Serialization.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "StreamBytes.h"

namespace {
Save FilledRecord() {
  Save save;
  save.XP = 1234;
  save.Money = 56;
  save.CurrentSkin = 3;
  save.Skins = {3, 7};
  save.CurrentMap = 1;
  save.Maps = {0, 1};
  save.Upgrades = {1, 2, 3, 4, 5};
  save.Settings = {false, true, true};
  return save;
}

Save RoundTrip(const Save& save) {
  auto bytes = Serialization::ObjectToByteArray(&save);
  EXPECT_TRUE(bytes.has_value());
  return *Serialization::ByteArrayToObject<Save>(*bytes);
}

std::string RefusalOf(const std::vector<uint8_t>& bytes) {
  try {
    Serialization::ByteArrayToObject<Save>(bytes);
  } catch (const SerializationError& error) {
    return error.what();
  }
  return "";
}

// Offset of the first occurrence of `pattern`; the test fails when there is none.
size_t Find(const std::vector<uint8_t>& bytes, std::initializer_list<uint8_t> pattern) {
  auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
  EXPECT_NE(at, bytes.end());
  return static_cast<size_t>(at - bytes.begin());
}
}  // namespace

TEST(SaveStream, RecordsRoundTrip) {
  Save extremes;
  extremes.XP = INT32_MAX;
  extremes.Money = INT32_MIN;
  extremes.CurrentSkin = 0;
  extremes.CurrentMap = 255;
  extremes.Skins.assign(300, 255);
  extremes.Settings = {false, false, false};
  for (const Save& save : {Save{}, FilledRecord(), extremes}) EXPECT_EQ(RoundTrip(save), save);
}

TEST(SaveStream, NoObjectGivesNoBytes) {
  EXPECT_FALSE(Serialization::ObjectToByteArray<Save>(nullptr).has_value());
}

TEST(SaveStream, FixedRecordIsWrittenExactlyAsExpected) {
  StreamBytes s;
  // SerializedStreamHeader: record 0, root id 1, header id -1, version 1.0.
  s.U8(0x00).I32(1).I32(-1).I32(1).I32(0);
  // BinaryLibrary: record 12, library id 2, the game's module.
  s.U8(0x0C).I32(2).Str("Rollcrash, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
  // ClassWithMembersAndTypes: record 5, object 1, class "Save", 8 member names.
  s.U8(0x05).I32(1).Str("Save").I32(8);
  s.Str("XP").Str("Money").Str("CurrentSkin").Str("Skins").Str("CurrentMap").Str("Maps").Str("Upgrades").Str("Settings");
  // Binary types: Primitive, Primitive, Primitive, SystemClass, Primitive, SystemClass, SystemClass, Class.
  s.Bytes({0, 0, 0, 3, 0, 3, 3, 4});
  // Additional infos: Int32, Int32, Byte, list type, Byte, list type, list type, "AppSettings" in library 2.
  s.U8(8).U8(8).U8(2).Str(kMscorlibByteList).U8(2).Str(kMscorlibByteList).Str(kMscorlibByteList);
  s.Str("AppSettings").I32(2);
  // The class's library id.
  s.I32(2);
  // Values: XP 1234, Money 56, CurrentSkin 3, Skins -> 3, CurrentMap 1, Maps -> 4, Upgrades -> 5, Settings -> 6.
  s.I32(1234).I32(56).U8(3).U8(0x09).I32(3).U8(1).U8(0x09).I32(4).U8(0x09).I32(5).U8(0x09).I32(6);
  // SystemClassWithMembersAndTypes: record 4, object 3 (Skins), the list type, members _items, _size, _version.
  s.U8(0x04).I32(3).Str(kMscorlibByteList).I32(3).Str("_items").Str("_size").Str("_version");
  // Binary types PrimitiveArray, Primitive, Primitive; additional infos Byte, Int32, Int32.
  s.Bytes({7, 0, 0}).Bytes({2, 8, 8});
  // Values: _items -> 7, _size 2, _version 0.
  s.U8(0x09).I32(7).I32(2).I32(0);
  // ClassWithId: record 1, object 4 (Maps) with the metadata of object 3; _items -> 8, _size 2, _version 0.
  s.U8(0x01).I32(4).I32(3).U8(0x09).I32(8).I32(2).I32(0);
  // ClassWithId: object 5 (Upgrades); _items -> 9, _size 5, _version 0.
  s.U8(0x01).I32(5).I32(3).U8(0x09).I32(9).I32(5).I32(0);
  // ClassWithMembersAndTypes: object 6, "AppSettings", three Boolean members, library 2; values 0, 1, 1.
  s.U8(0x05).I32(6).Str("AppSettings").I32(3).Str("Vibration").Str("TriedSignIn").Str("SignedIn");
  s.Bytes({0, 0, 0}).Bytes({1, 1, 1}).I32(2).Bytes({0, 1, 1});
  // ArraySinglePrimitive: record 15, object 7, length 2, Byte: the skins.
  s.U8(0x0F).I32(7).I32(2).U8(2).Bytes({3, 7});
  // Object 8: the maps.
  s.U8(0x0F).I32(8).I32(2).U8(2).Bytes({0, 1});
  // Object 9: the upgrade levels.
  s.U8(0x0F).I32(9).I32(5).U8(2).Bytes({1, 2, 3, 4, 5});
  // MessageEnd.
  s.U8(0x0B);

  Save save = FilledRecord();
  EXPECT_EQ(*Serialization::ObjectToByteArray(&save), s.Data);
}

struct DotNetCase {
  const char* Name;
  DotNetSaveShape Shape;
  Save Expected;
};

TEST(SaveStream, ReadsTheFormsDotNetWrites) {
  Save filled = FilledRecord();
  Save nullSkins = filled;
  nullSkins.Skins.clear();
  Save nullSettings = filled;
  nullSettings.Settings = AppSettings{};
  Save fresh;
  fresh.CurrentSkin = 3;
  fresh.CurrentMap = 1;
  fresh.Settings = {false, true, true};

  DotNetSaveShape spareCapacity;  // default shape: capacities 4, 4, 8 for counts 2, 2, 5
  DotNetSaveShape coreLib;
  coreLib.ListType = kCoreLibByteList;
  coreLib.SkinsCapacity = 2;
  DotNetSaveShape shared;
  shared.SharedEmptyArray = true;
  DotNetSaveShape skinsNull;
  skinsNull.NullSkins = true;
  DotNetSaveShape settingsNull;
  settingsNull.NullSettings = true;

  const DotNetCase cases[] = {
      {"metadata reuse, other library, spare capacity", spareCapacity, filled},
      {"list type named for System.Private.CoreLib", coreLib, filled},
      {"three empty lists sharing one array", shared, fresh},
      {"null list reads as empty", skinsNull, nullSkins},
      {"null settings read as default", settingsNull, nullSettings},
  };
  for (const DotNetCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(*Serialization::ByteArrayToObject<Save>(DotNetSaveStream(c.Shape)), c.Expected);
  }
}

TEST(SaveStream, TruncationAtEveryOffsetIsRefused) {
  std::vector<uint8_t> whole = DotNetSaveStream();
  for (size_t length = 0; length < whole.size(); ++length) {
    std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(length));
    EXPECT_NE(RefusalOf(part), "") << "accepted a stream cut at " << length;
  }
}

struct RefusalCase {
  const char* Name;
  std::vector<uint8_t> Bytes;
  const char* Expected;  // part of the error text
};

TEST(SaveStream, MalformedStreamsAreRefusedWithAClearError) {
  auto shape = [](auto change) {
    DotNetSaveShape s;
    change(s);
    return DotNetSaveStream(s);
  };
  std::vector<uint8_t> hugeArray = DotNetSaveStream();
  size_t arrayAt = Find(hugeArray, {0x0F, 7, 0, 0, 0});
  hugeArray[arrayAt + 5] = 0xFF, hugeArray[arrayAt + 6] = 0xFF, hugeArray[arrayAt + 7] = 0xFF, hugeArray[arrayAt + 8] = 0x7F;
  std::vector<uint8_t> hugeStream = DotNetSaveStream();
  hugeStream.resize(100000, 0);
  std::vector<uint8_t> badBoolean = DotNetSaveStream();
  badBoolean[Find(badBoolean, {1, 1, 1, 2, 0, 0, 0}) + 7] = 2;  // Vibration's value byte
  std::vector<uint8_t> oversizedSize = DotNetSaveStream();
  oversizedSize[Find(oversizedSize, {0x09, 7, 0, 0, 0}) + 5] = 9;  // Skins' _size 9 > capacity 4

  const RefusalCase cases[] = {
      {"wrong record type", shape([](auto& s) { s.ArrayRecord = 0x07; }), "unsupported record type 7"},
      {"oversized string", shape([](auto& s) { s.LibraryName.assign(5000, 'x'); }), "exceeds the limit"},
      {"oversized array", hugeArray, "exceeds the limit"},
      {"oversized stream", hugeStream, "exceeds the limit"},
      {"trailing bytes", shape([](auto& s) { s.Trailing = {0}; }), "trailing bytes"},
      {"another class name", shape([](auto& s) { s.RootName = "Profile"; }), "not a Save"},
      {"another settings class", shape([](auto& s) { s.SettingsName = "Settings"; }), "Settings"},
      {"a list of another type", shape([](auto& s) { s.ListType = "System.Collections.Generic.List`1[[System.Int32, mscorlib]]"; }), "Skins"},
      {"wrong member type", shape([](auto& s) { s.XPType = 9; }), "XP"},
      {"a reference to nothing", shape([](auto& s) { s.MapsReference = 99; }), "does not exist"},
      {"a Boolean that is neither 0 nor 1", badBoolean, "Boolean"},
      {"a count above the capacity", oversizedSize, "counts 9"},
      {"not a stream at all", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}, "header"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string error = RefusalOf(c.Bytes);
    EXPECT_NE(error.find(c.Expected), std::string::npos) << "error: \"" << error << "\"";
  }
}
