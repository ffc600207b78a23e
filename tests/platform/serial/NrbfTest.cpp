// The object-graph model, its writer and its reader, independent of any record type.
#include "platform/serial/Nrbf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Nrbf;

namespace {
// A root of class "Node" (library 2) with every supported primitive, a reference and a null, plus an
// array and a second Node with the same metadata.
Graph SampleGraph() {
  // The order matters: values are matched to members by position, and tests below change Next as
  // index 11 and Data as index 12.
  std::vector<Member> members = {
      {"Flag", MemberType::Of(PrimitiveType::Boolean)}, {"B", MemberType::Of(PrimitiveType::Byte)},
      {"SB", MemberType::Of(PrimitiveType::SByte)},     {"S", MemberType::Of(PrimitiveType::Int16)},
      {"US", MemberType::Of(PrimitiveType::UInt16)},    {"I", MemberType::Of(PrimitiveType::Int32)},
      {"UI", MemberType::Of(PrimitiveType::UInt32)},    {"L", MemberType::Of(PrimitiveType::Int64)},
      {"UL", MemberType::Of(PrimitiveType::UInt64)},    {"F", MemberType::Of(PrimitiveType::Single)},
      {"D", MemberType::Of(PrimitiveType::Double)},     {"Next", MemberType::ClassNamed("Node", 2)},
      {"Data", MemberType::ArrayOf(PrimitiveType::Int32)},
  };
  Graph graph;
  graph.Libraries.push_back({2, "Lib"});
  // Several values only fit their unsigned type: 200, 60000, 4000000000 and the top bit of 64
  // would come back negative if read as signed. 1.5 and -2.25 are exact in binary, so the round
  // trip can be compared for equality. References 3 and 4 point forward to objects that come later
  // in the list.
  graph.Objects.emplace_back(ClassObject{1, "Node", false, 2, members,
                                         {true, uint8_t{200}, int8_t{-5}, int16_t{-300}, uint16_t{60000}, int32_t{-7},
                                          uint32_t{4000000000u}, int64_t{-1} << 40, uint64_t{1} << 63, 1.5f, -2.25,
                                          Reference{3}, Reference{4}}});
  graph.Objects.emplace_back(PrimitiveArray{4, PrimitiveType::Int32, {int32_t{1}, int32_t{-2}}});
  graph.Objects.emplace_back(ClassObject{3, "Node", false, 2, members,
                                         {false, uint8_t{0}, int8_t{0}, int16_t{0}, uint16_t{0}, int32_t{0}, uint32_t{0},
                                          int64_t{0}, uint64_t{0}, 0.0f, 0.0, Null{}, Null{}}});
  return graph;
}

// Gives the reader's message, or an empty string if the bytes were accepted. Searching an empty
// string for a word finds nothing, so accepted bytes fail the checks that look for one. Other
// exceptions pass through and fail the test.
std::string RefusalOf(const std::vector<uint8_t>& bytes) {
  try {
    Read(bytes);
  } catch (const FormatError& error) {
    return error.what();
  }
  return "";
}
}  // namespace

TEST(Nrbf, GraphRoundTripsWithEveryPrimitiveType) {
  Graph graph = SampleGraph();
  Graph read = Read(Write(graph));
  ASSERT_EQ(read.Objects.size(), 3u);
  ASSERT_EQ(read.Libraries.size(), 1u);
  EXPECT_EQ(read.Libraries[0].Name, "Lib");
  const ClassObject* root = read.FindClass(1);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Members, std::get<ClassObject>(graph.Objects[0]).Members);
  EXPECT_EQ(root->Values, std::get<ClassObject>(graph.Objects[0]).Values);
  EXPECT_EQ(read.FindClass(3)->Values, std::get<ClassObject>(graph.Objects[2]).Values);
  EXPECT_EQ(read.FindArray(4)->Elements, std::get<PrimitiveArray>(graph.Objects[1]).Elements);
}

TEST(Nrbf, RepeatedMetadataIsWrittenAsClassWithId) {
  std::vector<uint8_t> bytes = Write(SampleGraph());
  // Exactly one full class record, and one ClassWithId (record 1, object 3, metadata 1).
  const std::vector<uint8_t> classWithId = {0x01, 3, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), classWithId.begin(), classWithId.end()), bytes.end());
  const std::string node = "Node";  // once as the class name, once as the type of member Next
  size_t names = 0;
  for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), node.begin(), node.end())) != bytes.end(); ++at) ++names;
  EXPECT_EQ(names, 2u) << "the metadata is written once";
}

TEST(Nrbf, WriterRefusesValuesThatDoNotMatchTheirTypes) {
  Graph graph = SampleGraph();
  // Flag is declared Boolean, so an Int32 there must be refused. The graph is then built anew, so
  // that the second refusal can only come from the reference to object 42, which doesn't exist.
  std::get<ClassObject>(graph.Objects[0]).Values[0] = int32_t{1};
  EXPECT_THROW(Write(graph), FormatError);
  graph = SampleGraph();
  std::get<ClassObject>(graph.Objects[0]).Values[11] = Reference{42};
  EXPECT_THROW(Write(graph), FormatError);
}

TEST(Nrbf, GraphLevelFaultsAreRefused) {
  struct Case {
    const char* Name;
    std::function<void(Graph&)> Change;
    const char* Expected;
  };
  const Case cases[] = {
      {"cycle", [](Graph& g) { std::get<ClassObject>(g.Objects[2]).Values[11] = Reference{1}; }, "cyclic"},
      {"self reference", [](Graph& g) { std::get<ClassObject>(g.Objects[0]).Values[11] = Reference{1}; }, "cyclic"},
      {"missing root", [](Graph& g) { g.RootId = 9; }, "root object 9"},
      {"duplicate id",
       [](Graph& g) {
         // Giving the array the id 3 would leave the root's reference to 4 without a target, a
         // fault of another kind. Next is emptied and Data is pointed at 3, so the id used twice
         // is the fault left to find.
         std::get<ClassObject>(g.Objects[0]).Values[11] = Null{};
         std::get<ClassObject>(g.Objects[0]).Values[12] = Reference{3};
         std::get<PrimitiveArray>(g.Objects[1]).Id = 3;
       },
       "defined twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Graph graph = SampleGraph();
    c.Change(graph);
    std::string error;
    try {
      // Both steps are inside the try, so a case passes whichever of the writer and the reader
      // refuses the graph, as long as the message names the fault.
      Read(Write(graph));
    } catch (const FormatError& e) {
      error = e.what();
    }
    EXPECT_NE(error.find(c.Expected), std::string::npos) << "error: \"" << error << "\"";
  }
}

TEST(Nrbf, RecordLevelFaultsAreRefused) {
  std::vector<uint8_t> good = Write(SampleGraph());
  // Works on a fresh copy each time, so every refusal below stems from one change to bytes that
  // are otherwise good.
  auto patched = [&](size_t offset, uint8_t value) {
    std::vector<uint8_t> bytes = good;
    bytes[offset] = value;
    return bytes;
  };
  // Offsets: header 0..16; the library record starts at 17 (type, id at 18, name at 22).
  EXPECT_NE(RefusalOf(patched(0, 0x05)).find("header"), std::string::npos);
  // After the record type the header holds four 4-byte integers, starting at 1, 5, 9 and 13. This
  // changes the low byte of the last one, the minor version.
  EXPECT_NE(RefusalOf(patched(13, 2)).find("version"), std::string::npos);
  EXPECT_NE(RefusalOf(patched(18, 0)).find("not an id"), std::string::npos);
  std::vector<uint8_t> unknownLibrary = good;
  unknownLibrary[18] = 5;  // the library is now 5, the class still names 2
  EXPECT_NE(RefusalOf(unknownLibrary).find("unknown library"), std::string::npos);
  // A string whose length prefix never ends.
  std::vector<uint8_t> endless = good;
  // Each length byte carries seven bits, and a set top bit says that another follows. Five bytes
  // are enough for a 32-bit length, so six of 0xFF run past any valid prefix.
  for (size_t i = 22; i < 28; ++i) endless[i] = 0xFF;
  EXPECT_NE(RefusalOf(endless), "");
  std::vector<uint8_t> inlineObject = good;
  // The first member reference (record 9) becomes an inline string record (6).
  const std::vector<uint8_t> next = {0x09, 3, 0, 0, 0};
  size_t reference = static_cast<size_t>(std::search(good.begin(), good.end(), next.begin(), next.end()) - good.begin());
  // If the pattern were not found, the index would equal the size and the write below would land
  // outside the vector.
  ASSERT_LT(reference, good.size());
  inlineObject[reference] = 0x06;
  EXPECT_NE(RefusalOf(inlineObject), "");
  std::vector<uint8_t> cut(good.begin(), good.end() - 1);  // no message end
  EXPECT_NE(RefusalOf(cut).find("truncated"), std::string::npos);
}

TEST(Nrbf, TighterLimitsApply) {
  Limits limits;
  // The sample has three objects, one more than allowed here. The limits then go back to their
  // defaults, so the second refusal is due to the string limit alone: even "Lib" has three bytes.
  limits.MaxObjects = 2;
  EXPECT_THROW(Read(Write(SampleGraph()), limits), FormatError);
  limits = {};
  limits.MaxStringBytes = 2;
  EXPECT_THROW(Read(Write(SampleGraph()), limits), FormatError);
}
