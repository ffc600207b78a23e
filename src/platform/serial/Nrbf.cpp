/*
 * Turns a graph of class objects, primitive arrays and libraries into a .NET binary formatter
 * (NRBF) byte stream and back. Write walks the objects in graph order, putting each library ahead
 * of the first class that needs it and replacing repeated class metadata with a reference to an
 * earlier object. Read takes one record after another, checking ids, sizes and limits as it goes,
 * and checks references only after the end record, since an object may point to a later one. Both
 * directions support the same few record types and throw FormatError on anything else. The field
 * order in the writer's methods and the reader's must stay in step.
 */
#include "platform/serial/Nrbf.h"

#include <fmt/format.h>

#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace Nrbf {

// Gives the bytes one value takes in the stream. Zero doubles as the mark of an unsupported type:
// IsSupported is built on it, so a new type needs a size here before the reader or the array
// writer will accept it.
size_t PrimitiveSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double: return 8;
    case PrimitiveType::None: return 0;
  }
  // Reached by numbers outside the enum, because the reader casts a raw byte to PrimitiveType
  // before asking whether it is supported.
  return 0;
}

// Pairs names with values by index. The loop stops at the shorter of the two lists, so a
// half-filled object yields nullptr instead of a read past the end. With duplicate names the first
// one wins. The pointer leads into Values and is invalid once that vector reallocates.
const Value* ClassObject::Find(std::string_view name) const {
  for (size_t i = 0; i < Members.size() && i < Values.size(); ++i) {
    if (Members[i].Name == name) return &Values[i];
  }
  return nullptr;
}

// Compares everything that a class record states about the type and nothing about the instance: Id
// and Values are left out. The writer relies on this to decide whether a short ClassWithId record
// can stand in for the full one.
bool ClassObject::SameMetadata(const ClassObject& other) const {
  return Name == other.Name && IsSystem == other.IsSystem && LibraryId == other.LibraryId && Members == other.Members;
}

// Linear search, as is FindLibrary; the first object with the id wins. The result points into
// Objects, so adding an object can invalidate it.
const Object* Graph::Find(int32_t id) const {
  for (const Object& object : Objects) {
    int32_t objectId = std::visit([](const auto& o) { return o.Id; }, object);
    if (objectId == id) return &object;
  }
  return nullptr;
}

// Gives nullptr both for an unknown id and for an id that belongs to an array, so callers need
// just one check.
const ClassObject* Graph::FindClass(int32_t id) const {
  const Object* object = Find(id);
  return object ? std::get_if<ClassObject>(object) : nullptr;
}

const PrimitiveArray* Graph::FindArray(int32_t id) const {
  const Object* object = Find(id);
  return object ? std::get_if<PrimitiveArray>(object) : nullptr;
}

const Library* Graph::FindLibrary(int32_t id) const {
  for (const Library& library : Libraries) {
    if (library.Id == id) return &library;
  }
  return nullptr;
}

namespace {
// std::bit_cast, which not every C++ library this builds with has yet (the browser's).
template <typename To, typename From>
To BitCast(const From& from) {
  // The bits are copied with memcpy because reading a float through an integer pointer would be
  // undefined behaviour. Equal sizes keep the copy from leaving bytes of the result unset.
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof(To));
  return to;
}

bool IsSupported(PrimitiveType type) { return PrimitiveSize(type) != 0; }

// Whether `value` holds the C++ alternative of `type`.
bool Matches(const Value& value, PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean: return std::holds_alternative<bool>(value);
    case PrimitiveType::Byte: return std::holds_alternative<uint8_t>(value);
    case PrimitiveType::SByte: return std::holds_alternative<int8_t>(value);
    case PrimitiveType::Int16: return std::holds_alternative<int16_t>(value);
    case PrimitiveType::UInt16: return std::holds_alternative<uint16_t>(value);
    case PrimitiveType::Int32: return std::holds_alternative<int32_t>(value);
    case PrimitiveType::UInt32: return std::holds_alternative<uint32_t>(value);
    case PrimitiveType::Int64: return std::holds_alternative<int64_t>(value);
    case PrimitiveType::UInt64: return std::holds_alternative<uint64_t>(value);
    case PrimitiveType::Single: return std::holds_alternative<float>(value);
    case PrimitiveType::Double: return std::holds_alternative<double>(value);
    case PrimitiveType::None: return false;
  }
  return false;
}

// ---------------------------------------------------------------- writer

class Output {
 public:
  std::vector<uint8_t> Bytes;

  void U8(uint8_t v) { Bytes.push_back(v); }
  void Record(RecordType type) { U8(static_cast<uint8_t>(type)); }
  template <class T>
  void Little(T v) {
    using U = std::make_unsigned_t<T>;
    // Going through the unsigned type makes the shifts well defined for negative values. Low byte
    // first, whatever the machine's own byte order: int16 258 (0x0102) goes out as 02 01, and
    // int32 -1 as four FF bytes.
    U bits = static_cast<U>(v);
    for (size_t i = 0; i < sizeof(T); ++i) U8(static_cast<uint8_t>(bits >> (8 * i)));
  }
  void I32(int32_t v) { Little(v); }
  // Length-prefixed string: the byte length in 7-bit groups, low group first, then UTF-8 bytes.
  void String(const std::string& text) {
    uint32_t length = static_cast<uint32_t>(text.size());
    // The top bit of each byte says that another group follows. Length 300 is 44 + 2 * 128, so it
    // goes out as AC 02: 44 with the top bit set, then 2. The do-while makes an empty string still
    // write its single zero byte.
    do {
      uint8_t group = length & 0x7F;
      length >>= 7;
      U8(static_cast<uint8_t>(group | (length ? 0x80 : 0)));
    } while (length);
    Bytes.insert(Bytes.end(), text.begin(), text.end());
  }
  void Primitive(const Value& value, PrimitiveType type) {
    // Checked before any byte goes out, since the stream gives a primitive member no tag of its
    // own: a value of another width would shift everything read after it.
    if (!Matches(value, type)) throw FormatError(fmt::format("writer: a value does not match its type {}", static_cast<int>(type)));
    std::visit(
        [this](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // The bool branch has to come before the integral one: bool counts as integral, but
          // make_unsigned does not accept it. Alternatives that are not primitives, such as
          // Reference, match no branch and write nothing; the check above has already refused
          // them.
          if constexpr (std::is_same_v<T, bool>) {
            U8(v ? 1 : 0);
          } else if constexpr (std::is_same_v<T, float>) {
            Little(BitCast<uint32_t>(v));
          } else if constexpr (std::is_same_v<T, double>) {
            Little(BitCast<uint64_t>(v));
          } else if constexpr (std::is_integral_v<T>) {
            Little(v);
          }
        },
        value);
  }
};

// Serves one Run: the bytes are moved out at the end, and the sets of written libraries and
// classes are not reset. It keeps a reference to the graph and pointers into its objects, so the
// graph must stay alive and unchanged meanwhile.
class Writer {
 public:
  explicit Writer(const Graph& graph) : _graph(graph) {}

  std::vector<uint8_t> Run() {
    _out.Record(RecordType::SerializedStreamHeader);
    _out.I32(_graph.RootId);
    _out.I32(-1);  // header id: no headers
    _out.I32(1);   // major version
    _out.I32(0);   // minor version
    // Objects go out in the order the graph holds them. References need no particular order, as
    // the reader resolves them after the last record.
    for (const Object& object : _graph.Objects) {
      if (const auto* cls = std::get_if<ClassObject>(&object)) {
        WriteClass(*cls);
      } else {
        WriteArray(std::get<PrimitiveArray>(object));
      }
    }
    _out.Record(RecordType::MessageEnd);
    return std::move(_out.Bytes);
  }

 private:
  void EnsureLibrary(int32_t id) {
    // Each library id is written once, on first need, so libraries that no class or member uses do
    // not reach the stream. The reader rejects a second definition of the same id.
    if (_writtenLibraries.count(id)) return;
    const Library* library = _graph.FindLibrary(id);
    if (!library) throw FormatError(fmt::format("writer: unknown library id {}", id));
    _out.Record(RecordType::BinaryLibrary);
    _out.I32(library->Id);
    _out.String(library->Name);
    _writtenLibraries.insert(id);
  }

  void WriteClass(const ClassObject& cls) {
    // The value loop at the end of this method indexes Values by member, so the two counts must
    // agree before anything is written.
    if (cls.Values.size() != cls.Members.size()) {
      throw FormatError(fmt::format("writer: class {} has {} members but {} values", cls.Name, cls.Members.size(), cls.Values.size()));
    }
    // Library records have to be out before the class record begins: the reader looks a library id
    // up as soon as it meets it, and a class record has no room for another record inside it.
    for (const Member& member : cls.Members) {
      if (member.Type.Kind == BinaryType::Class) EnsureLibrary(member.Type.LibraryId);
    }
    if (!cls.IsSystem) EnsureLibrary(cls.LibraryId);

    // Looks for an object whose full metadata is already in the stream. Of three objects with
    // equal metadata and ids 1, 2 and 3, object 1 gets the full record, while 2 and 3 get
    // ClassWithId records naming 1. Just the objects written in full are remembered, so the id
    // named here belongs to a full record.
    const ClassObject* earlier = nullptr;
    for (const ClassObject* written : _writtenClasses) {
      if (written->SameMetadata(cls)) {
        earlier = written;
        break;
      }
    }
    if (earlier) {
      _out.Record(RecordType::ClassWithId);
      _out.I32(cls.Id);
      _out.I32(earlier->Id);
    } else {
      WriteClassMetadata(cls);
      _writtenClasses.push_back(&cls);
    }
    for (size_t i = 0; i < cls.Members.size(); ++i) WriteMemberValue(cls.Members[i], cls.Values[i]);
  }

  void WriteClassMetadata(const ClassObject& cls) {
    _out.Record(cls.IsSystem ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
    _out.I32(cls.Id);
    _out.String(cls.Name);
    _out.I32(static_cast<int32_t>(cls.Members.size()));
    // Names, kinds and type details are three separate runs over all members, not one run of
    // triples. ReadClass makes the same three passes, so the loops cannot be merged.
    for (const Member& member : cls.Members) _out.String(member.Name);
    for (const Member& member : cls.Members) _out.U8(static_cast<uint8_t>(member.Type.Kind));
    for (const Member& member : cls.Members) {
      switch (member.Type.Kind) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: _out.U8(static_cast<uint8_t>(member.Type.Primitive)); break;
        case BinaryType::SystemClass: _out.String(member.Type.ClassName); break;
        case BinaryType::Class:
          _out.String(member.Type.ClassName);
          _out.I32(member.Type.LibraryId);
          break;
        // The remaining kinds are fully described by their kind byte and add nothing here.
        default: break;
      }
    }
    if (!cls.IsSystem) _out.I32(cls.LibraryId);
  }

  void WriteMemberValue(const Member& member, const Value& value) {
    // A primitive member is written bare, because the metadata already gives its type. Other
    // members hold a small record instead, either a reference or a null, whose first byte tells
    // the reader which one it is.
    if (member.Type.Kind == BinaryType::Primitive) {
      _out.Primitive(value, member.Type.Primitive);
    } else if (const auto* reference = std::get_if<Reference>(&value)) {
      // Caught here because a stream with a dangling reference would be refused by Validate on
      // reading.
      if (!_graph.Find(reference->Id)) throw FormatError(fmt::format("writer: member {} refers to unknown object {}", member.Name, reference->Id));
      _out.Record(RecordType::MemberReference);
      _out.I32(reference->Id);
    } else if (std::holds_alternative<Null>(value)) {
      _out.Record(RecordType::ObjectNull);
    } else {
      throw FormatError(fmt::format("writer: member {} needs a reference or null", member.Name));
    }
  }

  void WriteArray(const PrimitiveArray& array) {
    // Tested up front so that an empty array of an unsupported type is refused too; with no
    // elements, the check in Primitive would not run.
    if (!IsSupported(array.ElementType)) throw FormatError("writer: unsupported array element type");
    _out.Record(RecordType::ArraySinglePrimitive);
    _out.I32(array.Id);
    _out.I32(static_cast<int32_t>(array.Elements.size()));
    _out.U8(static_cast<uint8_t>(array.ElementType));
    for (const Value& element : array.Elements) _out.Primitive(element, array.ElementType);
  }

  const Graph& _graph;
  Output _out;
  std::unordered_set<int32_t> _writtenLibraries;
  // Points at the objects written with full metadata, in stream order.
  std::vector<const ClassObject*> _writtenClasses;
};

// ---------------------------------------------------------------- reader

class Reader {
 public:
  // Keeps a view of the bytes and a reference to the limits, so both must outlive Run. Like the
  // writer it serves one Run, which moves the graph out.
  Reader(std::span<const uint8_t> bytes, const Limits& limits) : _bytes(bytes), _limits(limits) {}

  Graph Run() {
    // Everything after this works on a stream of bounded size, before any of it is parsed.
    if (_bytes.size() > _limits.MaxStreamBytes) {
      throw FormatError(fmt::format("stream of {} bytes exceeds the limit of {}", _bytes.size(), _limits.MaxStreamBytes));
    }
    ReadHeader();
    while (true) {
      // Taken before the type byte is read, so that an error names the offset where the record
      // starts.
      size_t at = _pos;
      auto type = static_cast<RecordType>(U8("record type"));
      switch (type) {
        case RecordType::BinaryLibrary: ReadLibrary(); break;
        case RecordType::ClassWithMembersAndTypes: ReadClass(false); break;
        case RecordType::SystemClassWithMembersAndTypes: ReadClass(true); break;
        case RecordType::ClassWithId: ReadClassWithId(); break;
        case RecordType::ArraySinglePrimitive: ReadArray(); break;
        case RecordType::MessageEnd:
          // The end record must be the last byte. Anything after it is an error rather than
          // ignored, so two streams joined together are refused.
          if (_pos != _bytes.size()) throw FormatError(fmt::format("{} trailing bytes after the message end at offset {}", _bytes.size() - _pos, at));
          Validate();
          return std::move(_graph);
        default: throw FormatError(fmt::format("unsupported record type {} at offset {}", static_cast<int>(type), at));
      }
    }
  }

 private:
  [[noreturn]] void Fail(const std::string& what, size_t at) const {
    throw FormatError(fmt::format("{} at offset {}", what, at));
  }

  void Need(size_t count, const char* what) const {
    // Compares with what is left instead of adding count to _pos, a sum that could wrap round for
    // a huge count. The subtraction cannot wrap, since _pos moves forward only after a successful
    // check and so stays within the size.
    if (_bytes.size() - _pos < count) {
      throw FormatError(fmt::format("truncated stream: {} needs {} bytes at offset {}, {} left", what, count, _pos, _bytes.size() - _pos));
    }
  }

  uint8_t U8(const char* what) {
    Need(1, what);
    return _bytes[_pos++];
  }

  template <class T>
  T Little(const char* what) {
    using U = std::make_unsigned_t<T>;
    // One check covers the whole value, so the loop can index freely and _pos moves only once the
    // value is complete. The bytes 2C 01 00 00 give 44 + 256 = 300 as an int32.
    Need(sizeof(T), what);
    U bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) bits = static_cast<U>(bits | (static_cast<U>(_bytes[_pos + i]) << (8 * i)));
    _pos += sizeof(T);
    return static_cast<T>(bits);
  }

  int32_t I32(const char* what) { return Little<int32_t>(what); }

  // A count or length: 0 to `max`.
  size_t Count(const char* what, size_t max) {
    size_t at = _pos;
    int32_t value = I32(what);
    // The sign is tested before the cast to size_t, which would turn -1 into an enormous count and
    // make the message misleading.
    if (value < 0) Fail(fmt::format("negative {} {}", what, value), at);
    if (static_cast<size_t>(value) > max) Fail(fmt::format("{} {} exceeds the limit of {}", what, value, max), at);
    return static_cast<size_t>(value);
  }

  int32_t Id(const char* what) {
    size_t at = _pos;
    int32_t id = I32(what);
    // Zero is refused for every id read through here; negative ids are accepted.
    if (id == 0) Fail(fmt::format("{} 0 is not an id", what), at);
    return id;
  }

  std::string String(const char* what) {
    size_t at = _pos;
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      // A 32-bit length takes at most five groups, at shifts 0, 7, 14, 21 and 28. A fifth byte
      // that still has its top bit set leads to shift 35 and fails here, which also keeps the
      // shift below the width of uint32_t. AC 02 reads back as 44 | 2 << 7 = 300.
      if (shift > 28) Fail(fmt::format("bad length prefix of {}", what), at);
      uint8_t group = U8(what);
      length |= static_cast<uint32_t>(group & 0x7F) << shift;
      if (!(group & 0x80)) break;
    }
    // Both the limit and the bytes left are checked before the string is built, so a false length
    // cannot cause a large allocation.
    if (length > _limits.MaxStringBytes) Fail(fmt::format("{} of {} bytes exceeds the limit of {}", what, length, _limits.MaxStringBytes), at);
    Need(length, what);
    std::string text(reinterpret_cast<const char*>(_bytes.data() + _pos), length);
    _pos += length;
    return text;
  }

  PrimitiveType Primitive(const char* what) {
    size_t at = _pos;
    auto type = static_cast<PrimitiveType>(U8(what));
    // The byte may hold any number, so it is checked before later code switches on the type or
    // multiplies by its size.
    if (!IsSupported(type)) Fail(fmt::format("unsupported primitive type {} in {}", static_cast<int>(type), what), at);
    return type;
  }

  Value PrimitiveValue(PrimitiveType type, const char* what) {
    switch (type) {
      case PrimitiveType::Boolean: {
        size_t at = _pos;
        uint8_t v = U8(what);
        // Only 0 and 1 are accepted, the two values the writer produces. Another byte most likely
        // means that the reader has lost its place.
        if (v > 1) Fail(fmt::format("{} is not a Boolean ({})", what, static_cast<int>(v)), at);
        return v == 1;
      }
      case PrimitiveType::Byte: return U8(what);
      case PrimitiveType::SByte: return static_cast<int8_t>(U8(what));
      case PrimitiveType::Int16: return Little<int16_t>(what);
      case PrimitiveType::UInt16: return Little<uint16_t>(what);
      case PrimitiveType::Int32: return Little<int32_t>(what);
      case PrimitiveType::UInt32: return Little<uint32_t>(what);
      case PrimitiveType::Int64: return Little<int64_t>(what);
      case PrimitiveType::UInt64: return Little<uint64_t>(what);
      case PrimitiveType::Single: return BitCast<float>(Little<uint32_t>(what));
      case PrimitiveType::Double: return BitCast<double>(Little<uint64_t>(what));
      case PrimitiveType::None: break;
    }
    throw FormatError("unsupported primitive type");
  }

  void ReadHeader() {
    if (U8("header") != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) Fail("stream does not start with a header", 0);
    _graph.RootId = Id("root id");
    // Read only to step over it: any value is accepted, and the writer puts -1 here.
    I32("header id");
    size_t at = _pos;
    int32_t major = I32("major version");
    int32_t minor = I32("minor version");
    if (major != 1 || minor != 0) Fail(fmt::format("unsupported format version {}.{}", major, minor), at);
  }

  void ReadLibrary() {
    size_t at = _pos;
    int32_t id = Id("library id");
    // Duplicates are refused because FindLibrary returns the first match, which would hide a
    // second definition.
    if (_graph.FindLibrary(id)) Fail(fmt::format("library id {} defined twice", id), at);
    if (_graph.Libraries.size() >= _limits.MaxLibraries) Fail("too many libraries", at);
    _graph.Libraries.push_back({id, String("library name")});
  }

  void CheckNewObject(int32_t id, size_t at) {
    // The limit is tested before the new object is added, so exactly MaxObjects are allowed. The
    // id is claimed as soon as it is read, before the object's contents, and applies to classes
    // and arrays alike, as they share one set of ids.
    if (_graph.Objects.size() >= _limits.MaxObjects) Fail("too many objects", at);
    if (_objectIds.count(id)) Fail(fmt::format("object id {} defined twice", id), at);
    _objectIds.insert(id);
  }

  void CheckLibrary(int32_t id, size_t at) {
    if (!_graph.FindLibrary(id)) Fail(fmt::format("unknown library id {}", id), at);
  }

  void ReadClass(bool isSystem) {
    size_t at = _pos;
    ClassObject cls;
    cls.Id = Id("object id");
    CheckNewObject(cls.Id, at);
    cls.IsSystem = isSystem;
    cls.Name = String("class name");
    size_t count = Count("member count", _limits.MaxMembers);
    // Allocates all members at once, which is acceptable because Count has already held the number
    // to MaxMembers.
    cls.Members.resize(count);
    for (Member& member : cls.Members) member.Name = String("member name");
    for (Member& member : cls.Members) {
      size_t typeAt = _pos;
      uint8_t kind = U8("binary type");
      // Relies on PrimitiveArray being the highest value of BinaryType. The byte is checked before
      // the cast, so the switch below sees known kinds only.
      if (kind > static_cast<uint8_t>(BinaryType::PrimitiveArray)) Fail(fmt::format("unknown binary type {}", static_cast<int>(kind)), typeAt);
      member.Type.Kind = static_cast<BinaryType>(kind);
    }
    for (Member& member : cls.Members) {
      switch (member.Type.Kind) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: member.Type.Primitive = Primitive("member type"); break;
        case BinaryType::SystemClass: member.Type.ClassName = String("member class name"); break;
        case BinaryType::Class: {
          member.Type.ClassName = String("member class name");
          size_t libraryAt = _pos;
          member.Type.LibraryId = Id("member library id");
          // The library must already have been read, which is why the writer puts library records
          // ahead of the class.
          CheckLibrary(member.Type.LibraryId, libraryAt);
          break;
        }
        default: break;
      }
    }
    if (!isSystem) {
      size_t libraryAt = _pos;
      cls.LibraryId = Id("library id");
      CheckLibrary(cls.LibraryId, libraryAt);
    }
    ReadValues(cls);
    _graph.Objects.emplace_back(std::move(cls));
  }

  void ReadClassWithId() {
    size_t at = _pos;
    int32_t id = Id("object id");
    CheckNewObject(id, at);
    size_t metadataAt = _pos;
    int32_t metadataId = Id("metadata id");
    // Finds finished objects only, so a record naming its own id as metadata fails: it is not in
    // the graph yet. An object that was itself read from a ClassWithId record will do as well,
    // since it holds its own copy of the metadata.
    const ClassObject* earlier = _graph.FindClass(metadataId);
    if (!earlier) Fail(fmt::format("metadata id {} names no earlier class record", metadataId), metadataAt);
    ClassObject cls;
    // The metadata is copied instead of shared, and all of it before emplace_back below, which can
    // reallocate Objects and leave earlier dangling.
    cls.Id = id;
    cls.Name = earlier->Name;
    cls.IsSystem = earlier->IsSystem;
    cls.LibraryId = earlier->LibraryId;
    cls.Members = earlier->Members;
    ReadValues(cls);
    _graph.Objects.emplace_back(std::move(cls));
  }

  void ReadValues(ClassObject& cls) {
    // One value is added per member, in member order, which keeps Members and Values the same
    // length as Find and the writer expect.
    cls.Values.reserve(cls.Members.size());
    for (const Member& member : cls.Members) {
      if (member.Type.Kind == BinaryType::Primitive) {
        cls.Values.push_back(PrimitiveValue(member.Type.Primitive, "member value"));
        continue;
      }
      size_t at = _pos;
      auto record = static_cast<RecordType>(U8("member record"));
      if (record == RecordType::MemberReference) {
        // The target is not looked up here, because it may come later in the stream; Validate does
        // that.
        cls.Values.push_back(Reference{Id("reference id")});
      } else if (record == RecordType::ObjectNull) {
        cls.Values.push_back(Null{});
      } else {
        Fail(fmt::format("member {} of {}: expected a reference or null, found record type {}", member.Name, cls.Name,
                         static_cast<int>(record)),
             at);
      }
    }
  }

  void ReadArray() {
    size_t at = _pos;
    PrimitiveArray array;
    array.Id = Id("object id");
    CheckNewObject(array.Id, at);
    size_t length = Count("array length", _limits.MaxArrayLength);
    array.ElementType = Primitive("array element type");
    // Confirms that the elements are really there before reserving memory for them. A length of
    // 1000 with Int32 elements needs 4000 bytes left in the stream, or the read stops here.
    Need(length * PrimitiveSize(array.ElementType), "array elements");
    array.Elements.reserve(length);
    for (size_t i = 0; i < length; ++i) array.Elements.push_back(PrimitiveValue(array.ElementType, "array element"));
    _graph.Objects.emplace_back(std::move(array));
  }

  // Whole-graph checks once every record is read: the root exists, every reference resolves, no cycle.
  void Validate() {
    const Object* root = _graph.Find(_graph.RootId);
    if (!root) throw FormatError(fmt::format("root object {} is missing", _graph.RootId));
    // An index by id, so that each reference is not a linear Graph::Find. Its pointers into
    // Objects hold because no object is added any more.
    std::unordered_map<int32_t, const Object*> byId;
    for (const Object& object : _graph.Objects) byId[std::visit([](const auto& o) { return o.Id; }, object)] = &object;
    for (const Object& object : _graph.Objects) {
      const auto* cls = std::get_if<ClassObject>(&object);
      if (!cls) continue;
      for (const Value& value : cls->Values) {
        if (const auto* reference = std::get_if<Reference>(&value); reference && !byId.count(reference->Id)) {
          throw FormatError(fmt::format("object {} refers to object {}, which does not exist", cls->Id, reference->Id));
        }
      }
    }
    // Depth-first search with three colours; depth is bounded by MaxObjects.
    std::unordered_map<int32_t, int> colour;
    // Colour 0, the map's default, means not visited, 1 on the current path and 2 finished.
    // Meeting a 1 again means the path has come back to itself, which includes an object that
    // refers to itself. Sharing is allowed: with 1 referring to 2 and 3, and 2 to 3, object 3 is
    // finished by way of 2, and the second arrival returns at once.
    auto visit = [&](auto& self, int32_t id) -> void {
      int& state = colour[id];
      if (state == 2) return;
      if (state == 1) throw FormatError(fmt::format("cyclic reference through object {}", id));
      state = 1;
      // The at cannot miss, because the loop above has already resolved every reference. Arrays
      // hold no references and are finished straight away.
      if (const auto* cls = std::get_if<ClassObject>(byId.at(id))) {
        for (const Value& value : cls->Values) {
          if (const auto* reference = std::get_if<Reference>(&value)) self(self, reference->Id);
        }
      }
      colour[id] = 2;
    };
    // Starts from every object, not just the root, so a cycle that the root does not reach is
    // found as well.
    for (const auto& [id, object] : byId) visit(visit, id);
  }

  std::span<const uint8_t> _bytes;
  const Limits& _limits;
  size_t _pos = 0;
  Graph _graph;
  // Ids claimed so far, including that of the object being read, which is not yet in the graph.
  std::unordered_set<int32_t> _objectIds;
};
}  // namespace

std::vector<uint8_t> Write(const Graph& graph) { return Writer(graph).Run(); }

Graph Read(std::span<const uint8_t> bytes, const Limits& limits) { return Reader(bytes, limits).Run(); }

}  // namespace Nrbf
