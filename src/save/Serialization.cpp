/*
 * Converts a Save to and from a graph of objects that refer to one another by id. ToGraph lays the
 * record out with fixed ids; FromGraph starts at the root and follows the references, whatever ids
 * they carry. Both directions share the member tables below, and values are matched to members by
 * position, so each class's table is checked before its values are taken. The first mismatch
 * throws, so a caller gets a whole Save or none.
 */
#include "save/Serialization.h"

#include <fmt/format.h>

using namespace Nrbf;

namespace {
// ToGraph numbers its other objects from 3 upwards by hand, so these two ids must stay clear of
// that range.
constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;

// The order here is also the index order: ToGraph lists its values in it and FromGraph reads by
// number, for example 3 for Skins. Adding or moving a member means changing all three places, and
// files written with the former table are then refused by ExpectMembers.
const std::vector<Member>& SaveMembers() {
  static const std::vector<Member> members = {
      {"XP", MemberType::Of(PrimitiveType::Int32)},
      {"Money", MemberType::Of(PrimitiveType::Int32)},
      {"CurrentSkin", MemberType::Of(PrimitiveType::Byte)},
      {"Skins", MemberType::SystemClassNamed(SaveFormat::ByteListType)},
      {"CurrentMap", MemberType::Of(PrimitiveType::Byte)},
      {"Maps", MemberType::SystemClassNamed(SaveFormat::ByteListType)},
      {"Upgrades", MemberType::SystemClassNamed(SaveFormat::ByteListType)},
      {"Settings", MemberType::ClassNamed("AppSettings", kLibraryId)},
  };
  return members;
}

// SettingsFrom reads these by position, and ToGraph supplies its three values in the same order.
const std::vector<Member>& SettingsMembers() {
  static const std::vector<Member> members = {
      {"Vibration", MemberType::Of(PrimitiveType::Boolean)},
      {"TriedSignIn", MemberType::Of(PrimitiveType::Boolean)},
      {"SignedIn", MemberType::Of(PrimitiveType::Boolean)},
  };
  return members;
}

// ListFrom uses index 0 for the array reference and index 1 for the count; the version must be
// present but its value is not read.
const std::vector<Member>& ListMembers() {
  static const std::vector<Member> members = {
      {"_items", MemberType::ArrayOf(PrimitiveType::Byte)},
      {"_size", MemberType::Of(PrimitiveType::Int32)},
      {"_version", MemberType::Of(PrimitiveType::Int32)},
  };
  return members;
}

// `itemsId` must be the id given to ItemsArray for the same bytes. Capacity and count come out
// equal, because the array holds exactly `items.size()` elements.
ClassObject ListObject(int32_t id, int32_t itemsId, const std::vector<uint8_t>& items) {
  return {id, SaveFormat::ByteListType, true, 0, ListMembers(),
          {Reference{itemsId}, static_cast<int32_t>(items.size()), int32_t{0}}};
}

// An empty list still gets an array, with no elements, so that the list's reference has a target;
// ListFrom refuses a list without one.
PrimitiveArray ItemsArray(int32_t id, const std::vector<uint8_t>& items) {
  PrimitiveArray array{id, PrimitiveType::Byte, {}};
  array.Elements.assign(items.begin(), items.end());
  return array;
}

[[noreturn]] void Refuse(const std::string& why) { throw SerializationError(why); }

// A member list of the expected names and kinds. Class names of lists may take either core library;
// Class members may name any library of the stream.
void ExpectMembers(const ClassObject& cls, const std::vector<Member>& expected) {
  // Equal counts are needed before the loop, which indexes both lists with one counter.
  if (cls.Members.size() != expected.size()) {
    Refuse(fmt::format("class {} has {} members, expected {}", cls.Name, cls.Members.size(), expected.size()));
  }
  for (size_t i = 0; i < expected.size(); ++i) {
    const Member& got = cls.Members[i];
    const Member& want = expected[i];
    // Position matters as well as name: the same members in another order are refused, since later
    // reads go by index.
    bool same = got.Name == want.Name && got.Type.Kind == want.Type.Kind && got.Type.Primitive == want.Type.Primitive;
    if (same && want.Type.Kind == BinaryType::SystemClass) same = SaveFormat::IsByteListType(got.Type.ClassName);
    // Only the class name is compared; the library id is left out because a stream may number its
    // libraries differently.
    if (same && want.Type.Kind == BinaryType::Class) same = got.Type.ClassName == want.Type.ClassName;
    if (!same) Refuse(fmt::format("member {} of {} is not {} of the expected type", i + 1, cls.Name, want.Name));
  }
}

// Call this only after ExpectMembers has accepted `cls`. A wrong type here would raise
// std::bad_variant_access, which is not a SerializationError.
template <class T>
T PrimitiveOf(const ClassObject& cls, size_t index) {
  // ExpectMembers has checked the declared type, and the reader checks values against it.
  return std::get<T>(cls.Values[index]);
}

// Follows two references: from the owner's member to the list object, then from its first member
// to the byte array. In our own output Skins holds reference 3, and object 3 points to array 7.
std::vector<uint8_t> ListFrom(const Graph& graph, const ClassObject& owner, size_t index) {
  const Value& value = owner.Values[index];
  if (std::holds_alternative<Null>(value)) return {};
  const ClassObject* list = graph.FindClass(std::get<Reference>(value).Id);
  if (!list || !list->IsSystem || !SaveFormat::IsByteListType(list->Name)) {
    Refuse(fmt::format("member {} does not refer to a byte list", owner.Members[index].Name));
  }
  ExpectMembers(*list, ListMembers());
  // A null items member is not a Reference, so it ends in the refusal below even when the count is
  // 0. Only a null list as a whole reads as empty.
  const auto* items = std::get_if<Reference>(&list->Values[0]);
  const PrimitiveArray* array = items ? graph.FindArray(items->Id) : nullptr;
  if (!array || array->ElementType != PrimitiveType::Byte) {
    Refuse(fmt::format("the items of list {} are not a byte array", owner.Members[index].Name));
  }
  int32_t size = PrimitiveOf<int32_t>(*list, 1);
  // This bound is what makes the indexing in the copy loop valid. With 8 elements stored, a count
  // of 3 yields the first 3 and ignores the spare capacity, while -1 or 9 is refused.
  if (size < 0 || static_cast<size_t>(size) > array->Elements.size()) {
    Refuse(fmt::format("list {} counts {} entries but holds {}", owner.Members[index].Name, size, array->Elements.size()));
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(size));
  for (int32_t i = 0; i < size; ++i) bytes.push_back(std::get<uint8_t>(array->Elements[static_cast<size_t>(i)]));
  return bytes;
}

AppSettings SettingsFrom(const Graph& graph, const ClassObject& owner, size_t index) {
  const Value& value = owner.Values[index];
  if (std::holds_alternative<Null>(value)) return {};
  const ClassObject* settings = graph.FindClass(std::get<Reference>(value).Id);
  // A system class of the same name is refused too, because the settings must come from a library
  // of the stream.
  if (!settings || settings->IsSystem || settings->Name != "AppSettings") Refuse("Settings does not refer to an AppSettings");
  ExpectMembers(*settings, SettingsMembers());
  return {PrimitiveOf<bool>(*settings, 0), PrimitiveOf<bool>(*settings, 1), PrimitiveOf<bool>(*settings, 2)};
}
}  // namespace

namespace SaveFormat {
bool IsByteListType(std::string_view name) {
  constexpr std::string_view prefix = "System.Collections.Generic.List`1[[System.Byte, ";
  constexpr std::string_view suffix = "]]";
  // The length test keeps the subtraction in the next statement from wrapping below zero.
  if (name.size() < prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) return false;
  std::string_view assembly = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  // Without a comma, find gives npos and the whole text becomes the simple name, so a bare
  // "mscorlib" passes.
  std::string_view simpleName = assembly.substr(0, assembly.find(','));
  if (simpleName != "mscorlib" && simpleName != "System.Private.CoreLib") return false;
  // The rest is the assembly's version, culture and key token: no brackets may hide another type there.
  return assembly.find_first_of("[]") == std::string_view::npos;
}

Graph ToGraph(const Save& save) {
  // Ids as .NET assigns them: the root, its library, the four referenced objects in member order,
  // then the three item arrays the lists refer to.
  Graph graph;
  graph.RootId = kRootId;
  graph.Libraries.push_back({kLibraryId, LibraryName});
  // The values follow SaveMembers one for one, and references 3 to 6 must match the ids of the
  // objects added below.
  ClassObject root{kRootId, "Save", false, kLibraryId, SaveMembers(),
                   {save.XP, save.Money, save.CurrentSkin, Reference{3}, save.CurrentMap, Reference{4}, Reference{5},
                    Reference{6}}};
  graph.Objects.emplace_back(std::move(root));
  // Each list is paired with an array whose id is 4 higher: 3 with 7, 4 with 8, 5 with 9. The
  // arrays added at the end must keep these pairs and use the same vectors, or a count would no
  // longer fit its array.
  graph.Objects.emplace_back(ListObject(3, 7, save.Skins));
  graph.Objects.emplace_back(ListObject(4, 8, save.Maps));
  graph.Objects.emplace_back(ListObject(5, 9, save.Upgrades));
  graph.Objects.emplace_back(ClassObject{6, "AppSettings", false, kLibraryId, SettingsMembers(),
                                         {save.Settings.Vibration, save.Settings.TriedSignIn, save.Settings.SignedIn}});
  graph.Objects.emplace_back(ItemsArray(7, save.Skins));
  graph.Objects.emplace_back(ItemsArray(8, save.Maps));
  graph.Objects.emplace_back(ItemsArray(9, save.Upgrades));
  return graph;
}

Save FromGraph(const Graph& graph) {
  const ClassObject* root = graph.FindClass(graph.RootId);
  if (!root) Refuse("the stream's root is not a class object");
  if (root->IsSystem || root->Name != "Save") Refuse(fmt::format("the stream holds a {}, not a Save", root->Name));
  // Has to come before the reads below, which trust both the index and the type of each value.
  ExpectMembers(*root, SaveMembers());
  Save save;
  save.XP = PrimitiveOf<int32_t>(*root, 0);
  save.Money = PrimitiveOf<int32_t>(*root, 1);
  save.CurrentSkin = PrimitiveOf<uint8_t>(*root, 2);
  save.Skins = ListFrom(graph, *root, 3);
  save.CurrentMap = PrimitiveOf<uint8_t>(*root, 4);
  save.Maps = ListFrom(graph, *root, 5);
  save.Upgrades = ListFrom(graph, *root, 6);
  save.Settings = SettingsFrom(graph, *root, 7);
  return save;
}
}  // namespace SaveFormat
