#pragma once
// MS-NRBF, the binary object-graph format of .NET's binary formatter: a small object-graph model and
// its writer and reader over memory buffers.
//
// The model covers what a record of plain classes, byte lists and flags needs: libraries, class
// records with members and types (user and system classes), metadata reuse by id (ClassWithId),
// single-dimension primitive arrays, member references, nulls and the message end. The reader is
// meant for untrusted input: every length and count is checked against the buffer and against
// `Limits`, unknown record types, wrong types, dangling or cyclic references and trailing bytes are
// refused with a FormatError naming the offset. It never creates a type from a name.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>
#include <string_view>

namespace Nrbf {

enum class RecordType : uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
};

enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

// Char, Decimal, TimeSpan, DateTime, Null and String exist in the format but not in this model.
enum class PrimitiveType : uint8_t {
  None = 0,
  Boolean = 1,
  Byte = 2,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
};

struct Null {
  bool operator==(const Null&) const = default;
};
// A member that points at another object of the graph by its object id.
struct Reference {
  int32_t Id = 0;
  bool operator==(const Reference&) const = default;
};
// A member value or array element. The alternative of a primitive value must match its declared type.
using Value = std::variant<Null, Reference, bool, uint8_t, int8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t,
                           uint64_t, float, double>;

// A member's declared type: the binary type plus its additional information (a primitive type for
// Primitive and PrimitiveArray, a class name for SystemClass, a class name and library for Class).
struct MemberType {
  BinaryType Kind = BinaryType::Primitive;
  PrimitiveType Primitive = PrimitiveType::None;
  std::string ClassName;
  int32_t LibraryId = 0;

  static MemberType Of(PrimitiveType primitive) { return {BinaryType::Primitive, primitive, {}, 0}; }
  static MemberType SystemClassNamed(std::string name) { return {BinaryType::SystemClass, PrimitiveType::None, std::move(name), 0}; }
  static MemberType ClassNamed(std::string name, int32_t libraryId) {
    return {BinaryType::Class, PrimitiveType::None, std::move(name), libraryId};
  }
  static MemberType ArrayOf(PrimitiveType element) { return {BinaryType::PrimitiveArray, element, {}, 0}; }
  bool operator==(const MemberType&) const = default;
};

struct Member {
  std::string Name;
  MemberType Type;
  bool operator==(const Member&) const = default;
};

// A class record. System classes (IsSystem) belong to the runtime's core library and carry no library id.
struct ClassObject {
  int32_t Id = 0;
  std::string Name;
  bool IsSystem = false;
  int32_t LibraryId = 0;
  std::vector<Member> Members;
  // One per member, in member order.
  std::vector<Value> Values;

  // The value of the member named `name`, or null when there is none.
  const Value* Find(std::string_view name) const;
  // Same class, library and member list: a later object with equal metadata is written as ClassWithId.
  bool SameMetadata(const ClassObject& other) const;
};

struct PrimitiveArray {
  int32_t Id = 0;
  PrimitiveType ElementType = PrimitiveType::Byte;
  std::vector<Value> Elements;
};

using Object = std::variant<ClassObject, PrimitiveArray>;

struct Library {
  int32_t Id = 0;
  std::string Name;
};

// A whole stream: the root id, the libraries, and the objects in the order they are written.
struct Graph {
  int32_t RootId = 1;
  std::vector<Library> Libraries;
  std::vector<Object> Objects;

  const Object* Find(int32_t id) const;
  const ClassObject* FindClass(int32_t id) const;
  const PrimitiveArray* FindArray(int32_t id) const;
  const Library* FindLibrary(int32_t id) const;
};

// Caps for untrusted input. A save file is a few hundred bytes; these leave wide room and no more.
struct Limits {
  size_t MaxStreamBytes = 64 * 1024;
  size_t MaxStringBytes = 1024;
  size_t MaxArrayLength = 4096;
  size_t MaxMembers = 64;
  size_t MaxObjects = 256;
  size_t MaxLibraries = 16;
};

class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the header, every object in order (each library just before the first record that needs it,
// a class record whose metadata equals an earlier one's as ClassWithId) and the message end.
// Throws FormatError when a value does not match its member's type or an id is unknown.
std::vector<uint8_t> Write(const Graph& graph);

// Reads exactly one stream, which must fill `bytes` to the last byte. Throws FormatError.
Graph Read(std::span<const uint8_t> bytes, const Limits& limits = {});

// Size in bytes of one value of a supported primitive type, 0 for an unsupported one.
size_t PrimitiveSize(PrimitiveType type);

}  // namespace Nrbf
