#pragma once
// Turns records into MS-NRBF streams and back, over memory buffers.
//
// Stored form of a `Save`: a library record naming SaveFormat::LibraryName; the root, class "Save"
// (no namespace) with XP and Money as Int32, CurrentSkin and CurrentMap as Byte, Skins, Maps and
// Upgrades as references to system-class objects of SaveFormat::ByteListType (members "_items", a byte
// array whose length is the capacity; "_size", the count; "_version"), and Settings as a reference to
// class "AppSettings" (three Booleans); then the referenced objects in queue order; then the message end.
//
// What is read besides our own output, because saves may come from .NET's binary formatter: any
// library name; the list type named for mscorlib or System.Private.CoreLib; lists after the first
// written as ClassWithId reusing the first one's metadata; one array shared by several lists; a
// capacity above the count. A null list member reads as an empty list and a null Settings member as
// default settings. Everything else is refused with a SerializationError.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>
#include <string_view>

#include "platform/serial/Nrbf.h"
#include "save/Save.h"

class SerializationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace SaveFormat {
// The game's code module, as a .NET assembly's display name (the peer test's assembly has this name).
inline constexpr const char* LibraryName = "Rollcrash, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// What .NET writes for List<byte>, on the desktop framework and on .NET Core alike.
inline constexpr const char* ByteListType =
    "System.Collections.Generic.List`1[[System.Byte, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
// The longest stream the reader takes; reading more of a file than this would be wasted.
inline constexpr size_t MaxStreamBytes = Nrbf::Limits{}.MaxStreamBytes;
// The byte-list type name with the core library as mscorlib or System.Private.CoreLib.
bool IsByteListType(std::string_view name);

Nrbf::Graph ToGraph(const Save& save);
// Throws SerializationError when the graph is not a Save of the stored form.
Save FromGraph(const Nrbf::Graph& graph);
}  // namespace SaveFormat

// The codec of each storable record type.
template <class T>
struct RecordCodec;

template <>
struct RecordCodec<Save> {
  static Nrbf::Graph ToGraph(const Save& save) { return SaveFormat::ToGraph(save); }
  static Save FromGraph(const Nrbf::Graph& graph) { return SaveFormat::FromGraph(graph); }
};

namespace Serialization {
// The object's stream; no object gives no bytes. Failures throw SerializationError.
template <class T>
std::optional<std::vector<uint8_t>> ObjectToByteArray(const T* object);

// The record held by `bytes`. Throws SerializationError when they do not hold exactly one stream of
// a T (a stream of another type fails as a type mismatch). The result is never null.
template <class T>
std::shared_ptr<T> ByteArrayToObject(std::span<const uint8_t> bytes);
}  // namespace Serialization

template <class T>
std::optional<std::vector<uint8_t>> Serialization::ObjectToByteArray(const T* object) {
  if (!object) return std::nullopt;
  try {
    return Nrbf::Write(RecordCodec<T>::ToGraph(*object));
  } catch (const Nrbf::FormatError& error) {
    throw SerializationError(error.what());
  }
}

template <class T>
std::shared_ptr<T> Serialization::ByteArrayToObject(std::span<const uint8_t> bytes) {
  Nrbf::Graph graph;
  try {
    graph = Nrbf::Read(bytes);
  } catch (const Nrbf::FormatError& error) {
    throw SerializationError(error.what());
  }
  return std::make_shared<T>(RecordCodec<T>::FromGraph(graph));
}
