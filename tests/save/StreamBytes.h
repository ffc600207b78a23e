#pragma once
// Builds MS-NRBF bytes by hand for tests, record by record, so expected streams are written out
// independently of the writer under test.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct StreamBytes {
  std::vector<uint8_t> Data;

  StreamBytes& U8(uint8_t v) {
    Data.push_back(v);
    return *this;
  }
  StreamBytes& Bytes(std::initializer_list<uint8_t> values) {
    Data.insert(Data.end(), values);
    return *this;
  }
  StreamBytes& I32(int32_t v) {
    auto bits = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(bits >> (8 * i)));
    return *this;
  }
  // Length-prefixed string (7-bit groups of the byte length).
  StreamBytes& Str(const std::string& text) {
    uint32_t length = static_cast<uint32_t>(text.size());
    do {
      uint8_t group = length & 0x7F;
      length >>= 7;
      U8(static_cast<uint8_t>(group | (length ? 0x80 : 0)));
    } while (length);
    Data.insert(Data.end(), text.begin(), text.end());
    return *this;
  }
};

inline const std::string kMscorlibByteList =
    "System.Collections.Generic.List`1[[System.Byte, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
inline const std::string kCoreLibByteList =
    "System.Collections.Generic.List`1[[System.Byte, System.Private.CoreLib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=7cec85d7bea7798e]]";

// The shape of a save stream as .NET's formatter writes it: the second and third list as ClassWithId
// reusing the first list's metadata, referenced objects in queue order. Each knob changes one thing,
// for the refusal cases.
struct DotNetSaveShape {
  std::string LibraryName = "Assembly-Of-Another-Name, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null";
  std::string RootName = "Save";
  uint8_t XPType = 8;  // Int32; 9 (Int64) writes eight bytes
  std::string ListType = kMscorlibByteList;
  std::string SettingsName = "AppSettings";
  int32_t MapsReference = 4;
  bool NullSkins = false;
  bool NullSettings = false;
  // Capacity of each items array; entries past the count are zero.
  int32_t SkinsCapacity = 4, MapsCapacity = 4, UpgradesCapacity = 8;
  // One shared items array (id 7) for all three lists, as a fresh .NET record has.
  bool SharedEmptyArray = false;
  uint8_t ArrayRecord = 0x0F;
  std::vector<uint8_t> Trailing;
};

// Holds XP 1234, Money 56, CurrentSkin 3, Skins [3, 7], CurrentMap 1, Maps [0, 1],
// Upgrades [1, 2, 3, 4, 5], Settings {Vibration false, TriedSignIn true, SignedIn true}
// (all lists empty and XP 0 when SharedEmptyArray).
inline std::vector<uint8_t> DotNetSaveStream(const DotNetSaveShape& shape = {}) {
  bool empty = shape.SharedEmptyArray;
  StreamBytes s;
  s.U8(0x00).I32(1).I32(-1).I32(1).I32(0);   // SerializedStreamHeader: root 1, no headers, version 1.0
  s.U8(0x0C).I32(2).Str(shape.LibraryName);  // BinaryLibrary 2
  // ClassWithMembersAndTypes 1 "Save": names, binary types, additional infos, library id.
  s.U8(0x05).I32(1).Str(shape.RootName).I32(8);
  for (const char* name : {"XP", "Money", "CurrentSkin", "Skins", "CurrentMap", "Maps", "Upgrades", "Settings"}) s.Str(name);
  s.Bytes({0, 0, 0, 3, 0, 3, 3, 4});
  s.U8(shape.XPType).U8(8).U8(2).Str(shape.ListType).U8(2).Str(shape.ListType).Str(shape.ListType);
  s.Str(shape.SettingsName).I32(2);
  s.I32(2);
  // Member values: XP, Money, CurrentSkin, Skins, CurrentMap, Maps, Upgrades, Settings.
  s.I32(empty ? 0 : 1234);
  if (shape.XPType == 9) s.I32(0);  // an Int64 XP takes eight bytes
  s.I32(empty ? 0 : 56).U8(3);
  if (shape.NullSkins) s.U8(0x0A); else s.U8(0x09).I32(3);
  s.U8(1).U8(0x09).I32(shape.MapsReference).U8(0x09).I32(5);
  if (shape.NullSettings) s.U8(0x0A); else s.U8(0x09).I32(6);
  // The lists: the first written is a SystemClassWithMembersAndTypes; the later ones are ClassWithId
  // records that reuse its metadata.
  int32_t firstList = 0;
  auto list = [&](int32_t id, int32_t itemsId, int32_t size, int32_t version) {
    if (firstList == 0) {
      firstList = id;
      s.U8(0x04).I32(id).Str(shape.ListType).I32(3).Str("_items").Str("_size").Str("_version");
      s.Bytes({7, 0, 0}).Bytes({2, 8, 8});
    } else {
      s.U8(0x01).I32(id).I32(firstList);
    }
    s.U8(0x09).I32(itemsId).I32(size).I32(version);
  };
  if (!shape.NullSkins) list(3, 7, empty ? 0 : 2, 2);
  list(4, empty ? 7 : 8, empty ? 0 : 2, 2);
  list(5, empty ? 7 : 9, empty ? 0 : 5, 5);
  if (!shape.NullSettings) {
    // ClassWithMembersAndTypes 6 "AppSettings": three Booleans, library 2.
    s.U8(0x05).I32(6).Str(shape.SettingsName).I32(3).Str("Vibration").Str("TriedSignIn").Str("SignedIn");
    s.Bytes({0, 0, 0}).Bytes({1, 1, 1}).I32(2);
    s.Bytes({0, 1, 1});
  }
  // ArraySinglePrimitive records: id, length (the capacity), element type Byte, elements.
  auto array = [&](int32_t id, int32_t capacity, std::vector<uint8_t> items) {
    s.U8(shape.ArrayRecord).I32(id).I32(capacity).U8(2);
    items.resize(static_cast<size_t>(capacity), 0);
    s.Data.insert(s.Data.end(), items.begin(), items.end());
  };
  if (empty) {
    array(7, 0, {});
  } else {
    if (!shape.NullSkins) array(7, shape.SkinsCapacity, {3, 7});
    array(8, shape.MapsCapacity, {0, 1});
    array(9, shape.UpgradesCapacity, {1, 2, 3, 4, 5});
  }
  s.U8(0x0B);  // MessageEnd
  s.Data.insert(s.Data.end(), shape.Trailing.begin(), shape.Trailing.end());
  return s.Data;
}
