/*
 * Turns the text of a JSON data file into a document that has passed its checks, or throws a
 * DataFileError naming the file, the field and the problem. Validate runs the stages in a fixed
 * order: parsing, the JSON Schema, then the checks a schema cannot express; the first failure ends
 * the run. A schema failure arrives as valijson's context and wording, which Describe turns into a
 * field path, the offending value and, where the schema node can be found, the schema's own
 * account of what was expected. Message text passes through Printable, so raw control characters
 * or broken UTF-8 never reach what().
 */
#include "datafiles/DataFiles.h"

#include <fmt/format.h>
// GCC 12 at -O3 takes a string replace in valijson's JSON pointer code for an overlapping copy
// (a known false -Wrestrict).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validator.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <vector>

using nlohmann::json;

namespace {
// In bytes, with the closing "..." counted in: a longer value keeps its first 57.
constexpr size_t kMaxValueText = 60;

// Gives "file: field: problem, got value". An empty value drops the "got" part; an empty JSON
// string still shows, because its dump is two quotes.
std::string Message(const std::string& file, const std::string& field, const std::string& problem,
                    const std::string& value) {
  std::string text = file + ": " + field + ": " + problem;
  if (!value.empty()) text += ", got " + value;
  return DataFiles::Printable(text);
}

// The length of the well-formed UTF-8 sequence at the start of `text` (1 to 4), 0 when there is none.
size_t Utf8Length(std::string_view text) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  auto continues = [&](size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
  // Reads the first byte unchecked, so callers must pass a non-empty text.
  unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  // The range starts at C2 because C0 and C1 could only begin overlong forms; they fall through to
  // 0, as do stray continuation bytes.
  if (lead >= 0xC2 && lead <= 0xDF) return continues(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continues(1) || !continues(2)) return 0;
    // No overlong forms, no surrogates.
    if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F)) return 0;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continues(1) || !continues(2) || !continues(3)) return 0;
    // F0 needs a second byte of at least 90 to avoid an overlong form, and F4 at most 8F to stay
    // within U+10FFFF.
    if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) > 0x8F)) return 0;
    return 4;
  }
  return 0;
}

// A value as it would be written in the file, cut short so the message stays one readable line.
std::string ValueText(const json& value) {
  std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  // The cut counts bytes and may split a UTF-8 sequence; Printable later writes the leftover bytes
  // as escapes.
  if (text.size() > kMaxValueText) text = text.substr(0, kMaxValueText - 3) + "...";
  return text;
}

// valijson's context ["<root>", "[spawners]", "[0]", "[ratio]"] as "spawners[0].ratio".
struct Path {
  std::vector<std::string> Keys;

  static Path From(const std::vector<std::string>& context) {
    Path path;
    for (const std::string& part : context) {
      // Parts without brackets, such as "<root>", are dropped. The size test comes first because
      // front() and back() need a non-empty string.
      if (part.size() >= 2 && part.front() == '[' && part.back() == ']') path.Keys.push_back(part.substr(1, part.size() - 2));
    }
    return path;
  }
  static bool IsIndex(const std::string& key) {
    // At most nine digits, so std::stoul cannot overflow on a key that passes here: 999999999 fits
    // in 32 bits.
    return !key.empty() && key.size() < 10 && std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isdigit(c); });
  }
  std::string Text() const {
    std::string text;
    for (const std::string& key : Keys) {
      if (IsIndex(key)) {
        text += fmt::format("[{}]", key);
      } else {
        text += fmt::format("{}{}", text.empty() ? "" : ".", DataFiles::FieldName(key));
      }
    }
    return text.empty() ? "(top level)" : text;
  }
  // The node of `document` at this path, or null when the path leaves it.
  const json* In(const json& document) const {
    const json* node = &document;
    for (const std::string& key : Keys) {
      // Objects are tried first, so a key made of digits still finds a member of that name. The
      // contains test is required: operator[] on a const json must not be given an absent key.
      if (node->is_object() && node->contains(key)) {
        node = &(*node)[key];
      } else if (node->is_array() && IsIndex(key) && std::stoul(key) < node->size()) {
        node = &(*node)[std::stoul(key)];
      } else {
        return nullptr;
      }
    }
    return node;
  }
};

// The schema node that judged the value at `path` (local "$ref"s followed), or null.
const json* SchemaNode(const json& schema, const Path& path) {
  // Follows a chain of references: "#/definitions/x" becomes the pointer "/definitions/x" into the
  // same schema. A reference to another document, or one that leads nowhere, gives null, and
  // Describe then falls back to valijson's wording.
  auto resolve = [&](const json* node) {
    // The hop limit ends references that point at each other in a circle.
    for (int hops = 0; node && node->is_object() && node->contains("$ref") && hops < 8; ++hops) {
      std::string ref = (*node)["$ref"].get<std::string>();
      if (ref.rfind('#', 0) != 0) return static_cast<const json*>(nullptr);
      json::json_pointer pointer(ref.substr(1));
      node = schema.contains(pointer) ? &schema.at(pointer) : nullptr;
    }
    return node;
  };
  const json* node = resolve(&schema);
  for (const std::string& key : path.Keys) {
    if (!node || !node->is_object()) return nullptr;
    const json* next = nullptr;
    // Tried in this order, so a property listed by name wins over additionalProperties, which
    // covers just the names left over.
    if (auto properties = node->find("properties"); properties != node->end() && properties->contains(key)) {
      next = &(*properties)[key];
    } else if (auto items = node->find("items"); items != node->end() && Path::IsIndex(key)) {
      size_t index = std::stoul(key);
      // A list under "items" holds one schema per position, and an index past its end has none;
      // otherwise one schema serves every element.
      next = items->is_array() ? (index < items->size() ? &(*items)[index] : nullptr) : &*items;
    } else if (auto extra = node->find("additionalProperties"); extra != node->end() && extra->is_object()) {
      next = &*extra;
    }
    node = resolve(next);
  }
  return node;
}

// A list of types is joined by recursion: ["number", "null"] reads "a number or null". A name
// outside the table is returned unchanged.
std::string TypeName(const json& type) {
  static const std::map<std::string, std::string> kNames = {
      {"number", "a number"}, {"integer", "an integer"}, {"string", "a string"}, {"boolean", "true or false"},
      {"array", "a list"},    {"object", "an object"},   {"null", "null"}};
  if (type.is_string()) {
    auto it = kNames.find(type.get<std::string>());
    return it == kNames.end() ? type.get<std::string>() : it->second;
  }
  std::string names;
  for (const json& one : type) names += fmt::format("{}{}", names.empty() ? "" : " or ", TypeName(one));
  return names;
}

// valijson writes bounds with six decimals ("greater than 0.000000"): drop the zeros.
std::string Tidy(std::string description) {
  // "0.000000" becomes "0" here; the second pattern handles fractions, so "0.250000" becomes
  // "0.25".
  static const std::regex kZeros("(\\d)\\.0+\\b");
  static const std::regex kTrailing("(\\.\\d*?[1-9])0+\\b");
  description = std::regex_replace(description, kZeros, "$1");
  description = std::regex_replace(description, kTrailing, "$1");
  if (!description.empty() && description.back() == '.') description.pop_back();
  // 15 is the length of "Expected number"; what follows it is kept.
  if (description.rfind("Expected number", 0) == 0) description = fmt::format("expected a number{}", description.substr(15));
  if (!description.empty()) description[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(description[0])));
  return description;
}

// The quoted name at the end of valijson's "Missing required property 'x'." and its kin.
std::string QuotedName(const std::string& description) {
  size_t end = description.rfind('\'');
  // Searches backwards from the closing quote. With that quote at position 0, end - 1 would wrap
  // around, so the case is caught first and yields an empty name.
  size_t start = end == std::string::npos || end == 0 ? std::string::npos : description.rfind('\'', end - 1);
  return start == std::string::npos ? std::string() : description.substr(start + 1, end - start - 1);
}

// Cases are told apart by the opening words of valijson's descriptions, so they depend on that
// library's wording; a text that matches none ends up in Tidy.
DataFileError Describe(const std::string& file, const json& schema, const json& data, const valijson::ValidationResults::Error& error) {
  Path path = Path::From(error.context);
  const std::string& description = error.description;
  if (description.rfind("Missing required property", 0) == 0) {
    // The context stops at the enclosing object, so the absent key is appended to name the field
    // itself. There is no value to quote.
    path.Keys.push_back(QuotedName(description));
    return {file, path.Text(), "missing"};
  }
  if (description.rfind("Object contains a property that could not be validated", 0) == 0) {
    path.Keys.push_back(QuotedName(description));
    const json* value = path.In(data);
    return {file, path.Text(), "not a field of this file", value ? ValueText(*value) : std::string()};
  }
  const json* value = path.In(data);
  std::string got = value ? ValueText(*value) : std::string();
  const json* node = SchemaNode(schema, path);
  if (node && node->is_object()) {
    // A described form ("a colour ...", "a curve ...") says more than any one keyword.
    if (auto about = node->find("description"); about != node->end() && about->is_string()) {
      return {file, path.Text(), fmt::format("expected {}", about->get<std::string>()), got};
    }
    if (description.rfind("Value type not permitted", 0) == 0 && node->contains("type")) {
      return {file, path.Text(), fmt::format("expected {}", TypeName((*node)["type"])), got};
    }
    if (description.rfind("Failed to match against any enum values", 0) == 0 && node->contains("enum")) {
      std::string names;
      for (const json& one : (*node)["enum"]) names += fmt::format("{}{}", names.empty() ? "" : ", ", one.dump());
      return {file, path.Text(), fmt::format("expected one of {}", names), got};
    }
  }
  return {file, path.Text(), Tidy(description), got};
}
}  // namespace

// The base class is initialised before the members, so Message reads the strings before they are
// moved from.
DataFileError::DataFileError(std::string file, std::string field, std::string problem, std::string value)
    : std::runtime_error(Message(file, field, problem, value)),
      File(std::move(file)),
      Field(std::move(field)),
      Problem(std::move(problem)),
      Value(std::move(value)) {}

// The parsed document is kept beside the compiled schema because Describe looks up descriptions,
// types and enums in it.
struct DataSchema::Compiled {
  json Document;
  valijson::Schema Schema;
};

// Bad JSON and a schema valijson rejects both surface as std::invalid_argument, distinct from the
// DataFileError raised for data.
DataSchema::DataSchema(std::string_view text) : _compiled(std::make_unique<Compiled>()) {
  try {
    _compiled->Document = json::parse(text);
    valijson::SchemaParser parser;
    valijson::adapters::NlohmannJsonAdapter adapter(_compiled->Document);
    parser.populateSchema(adapter, _compiled->Schema);
  } catch (const std::exception& error) {
    throw std::invalid_argument(std::string("not a usable JSON Schema: ") + error.what());
  }
}

// Defined here, where Compiled is a complete type, as the unique_ptr needs to delete it.
DataSchema::~DataSchema() = default;

void DataSchema::Check(const std::string& file, const json& data) const {
  valijson::Validator validator;
  valijson::ValidationResults results;
  valijson::adapters::NlohmannJsonAdapter adapter(data);
  if (validator.validate(_compiled->Schema, adapter, &results)) return;
  // The first error is the deepest, the one that names the faulty value; the rest wrap it.
  valijson::ValidationResults::Error first;
  results.popError(first);
  throw Describe(file, _compiled->Document, data, first);
}

namespace DataFiles {
std::string Printable(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t length = Utf8Length(text.substr(i));
    // Control characters count as well-formed UTF-8, so they are tested separately: a newline
    // comes out as \x0A. Only one byte is consumed, so reading picks up again at the next valid
    // sequence.
    if (length == 0 || c < 0x20 || c == 0x7F) {
      result += fmt::format("\\x{:02X}", c);
      ++i;
    } else {
      result.append(text.substr(i, length));
      i += length;
    }
  }
  return result;
}

std::string FieldName(const std::string& key) {
  bool plain = !key.empty() && std::all_of(key.begin(), key.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-' || c == ' ';
  });
  // Other keys are quoted as JSON with non-ASCII escaped, so a key "a.b" prints with its quotes
  // and cannot be read as two path steps.
  return plain ? key : json(key).dump(-1, ' ', true, json::error_handler_t::replace);
}

json Parse(const std::string& file, std::string_view text) {
  auto depthGuard = [&](int depth, json::parse_event_t, json&) {
    // Thrown from inside the parser, this passes the catch below, which takes only
    // json::exception.
    if (depth > MaxDepth) throw DataFileError(file, "(top level)", fmt::format("nested deeper than {} levels", MaxDepth));
    return true;
  };
  try {
    return json::parse(text.begin(), text.end(), depthGuard);
  } catch (const json::exception& error) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..." -> where, what.
    static const std::regex kPrefix("^\\[json\\.exception\\.[a-z_]+\\.\\d+\\] ");
    static const std::regex kAt("^parse error at (line \\d+, column \\d+): ");
    // Cut first: the message quotes what was read, which may be a whole long line.
    std::string what = std::regex_replace(std::string(error.what()).substr(0, 300), kPrefix, "");
    std::string where = "(top level)";
    std::smatch at;
    // The match refers into what, so the position is copied out before what is overwritten.
    if (std::regex_search(what, at, kAt)) {
      where = at[1].str();
      what = at.suffix().str();
    }
    if (what.size() > 2 * kMaxValueText) what = what.substr(0, 2 * kMaxValueText - 3) + "...";
    throw DataFileError(file, where, fmt::format("not valid JSON ({})", what));
  }
}

json Validate(const DataSchema& schema, DataKind kind, const std::string& file, std::string_view text) {
  json data = Parse(file, text);
  schema.Check(file, data);
  // Must follow the schema check: these checks read fields by name and type without testing that
  // they exist.
  CheckBeyondSchema(kind, file, data);
  return data;
}
}  // namespace DataFiles
