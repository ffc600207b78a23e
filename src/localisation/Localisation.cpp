/*
 * Parses the text table, answers lookups from it, and checks such a table on request. Awake or
 * TakeUpIfFirst settles which instance _instance holds; Init then loads its DB and chooses the
 * language, and the static Get reads both through that instance. Load only logs a table it
 * refuses, while CheckTable throws at the first problem and changes no instance. Both cut text
 * with SplitAt, which knows no quoting, so a comma or line feed cannot be part of a text.
 */
#include "localisation/Localisation.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "datafiles/DataFiles.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SurvivingInstance.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/ui/Text.h"

Ref<Localisation> Localisation::_instance;

namespace {
// Gives one part more than there are separators, empty ones included: "a,,b" yields "a", "" and
// "b", and an empty text yields one empty part. Callers rely on this when they read element 0
// unchecked. The parts are views into the text, which must outlive them.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Spaces, apostrophes and carriage returns go from both ends; inside a text they stay.
std::string Trim(std::string_view cell) {
  constexpr std::string_view kTrimmed = " '\r";
  size_t first = cell.find_first_not_of(kTrimmed);
  // A cell made up only of trimmed characters becomes empty, and the subtraction below never sees
  // npos.
  if (first == std::string_view::npos) return {};
  size_t last = cell.find_last_not_of(kTrimmed);
  return std::string(cell.substr(first, last - first + 1));
}

// Only a backslash followed by n is converted, and the extra ++i skips that n; a backslash at the
// end or before another character is kept.
std::string WithLineBreaks(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      result.push_back('\n');
      ++i;
    } else {
      result.push_back(text[i]);
    }
  }
  return result;
}

// With detection on, the fallback is ignored: a system language other than "fr" or "es" gives
// "en", even when DefaultLang is something else.
std::string ChosenLanguage(bool autoDetect, const std::string& fallback) {
  if (!autoDetect) return fallback;
  std::string system = Device::SystemLanguage();
  if (system == "fr" || system == "es") return system;
  return "en";
}
}  // namespace

void Localisation::Awake() {
  // Must be read before the call below, which may itself set _instance. It is true when
  // TakeUpIfFirst has already run Init on this object, so the table is not parsed twice.
  bool takenUp = _instance.Get() == this;
  if (!AdoptSurvivingInstance(*this, _instance) || takenUp) return;
  Init();
}

void Localisation::TakeUpIfFirst() {
  if (_instance) return;
  AdoptSurvivingInstance(*this, _instance);
  Init();
}

void Localisation::Init() {
  // The result is not needed: after a refused first load _keys stays unset, which Get answers with
  // "ERROR".
  Load();
  _currentLang = ChosenLanguage(AutoDetectLang, DefaultLang);
}

void Localisation::ChooseLanguageAgain() { _currentLang = ChosenLanguage(AutoDetectLang, DefaultLang); }

bool Localisation::Load() {
  std::vector<std::string_view> lines = SplitAt(DB, '\n');
  if (lines.size() < 2) {
    Log::Info("only {} lines, aborting", lines.size());
    return false;
  }
  std::vector<std::string_view> header = SplitAt(lines[0], ',');
  // The first cell is compared untrimmed, so a space beside the token refuses the table. _langs
  // and _keys are replaced only after this check.
  if (header[0] != DBToken) {
    Log::Info("wrong header {}", header[0]);
    return false;
  }
  _langs.clear();
  for (size_t i = 1; i < header.size(); ++i) _langs.push_back(Trim(header[i]));
  _keys.emplace();
  for (size_t i = 1; i < lines.size(); ++i) AddRow(lines[i]);
  return true;
}

// Pairs each text with the language at the same position in _langs. A row with fewer texts simply
// lacks the later languages, and a repeated key replaces the earlier row.
void Localisation::AddRow(std::string_view line) {
  std::vector<std::string_view> cells = SplitAt(line, ',');
  LocalisationKey row{Trim(cells[0]), {}};
  size_t texts = cells.size() - 1;
  if (texts > _langs.size()) {
    // More texts than languages: the extra cells have no language to go under.
    Log::Info("localisation row {} has {} texts for {} languages: the extra ones are ignored", row.key, texts, _langs.size());
    texts = _langs.size();
  }
  for (size_t j = 0; j < texts; ++j) row.values[_langs[j]] = Trim(cells[j + 1]);
  std::string key = row.key;
  (*_keys)[key] = std::move(row);
}

const std::vector<std::string>& Localisation::Languages() {
  static const std::vector<std::string> languages = {"en", "fr", "es"};
  return languages;
}

namespace {
// A cell as a message quotes it.
std::string Shown(std::string_view cell) { return fmt::format("\"{}\"", cell.substr(0, 40)); }

// Accepts an empty line or bare carriage returns. A line of spaces is not empty here, so
// CheckTable counts it as a row with one cell.
bool IsEmptyLine(std::string_view line) { return line.find_first_not_of("\r") == std::string_view::npos; }
}  // namespace

// Checks the header first, then the shape of each row, then the required keys. Positions in the
// messages count from 1, hence the i + 1: the first language column is cell 2.
void Localisation::CheckTable(const std::string& file, std::string_view table, const std::vector<std::string>& requiredKeys) {
  std::vector<std::string_view> lines = SplitAt(table, '\n');
  std::vector<std::string_view> header = SplitAt(lines[0], ',');
  if (header[0] != "localisation") {
    throw DataFileError(file, "line 1", "the header's first cell must be \"localisation\"", Shown(header[0]));
  }
  std::vector<std::string> langs;
  for (size_t i = 1; i < header.size(); ++i) {
    std::string lang = Trim(header[i]);
    const std::vector<std::string>& known = Languages();
    if (std::find(known.begin(), known.end(), lang) == known.end()) {
      throw DataFileError(file, "line 1", fmt::format("cell {}: not a language of the game (en, fr, es)", i + 1), Shown(lang));
    }
    if (std::find(langs.begin(), langs.end(), lang) != langs.end()) {
      throw DataFileError(file, "line 1", fmt::format("cell {}: a second column for this language", i + 1), Shown(lang));
    }
    langs.push_back(lang);
  }
  // Unknown and repeated languages are already refused, so passing this loop means each language
  // has exactly one column, in any order.
  for (const std::string& lang : Languages()) {
    if (std::find(langs.begin(), langs.end(), lang) == langs.end()) {
      throw DataFileError(file, "line 1", fmt::format("no column for \"{}\"", lang));
    }
  }
  // The last row of each key, as lookups see it.
  std::map<std::string, std::pair<size_t, std::vector<std::string>>> rows;
  for (size_t i = 1; i < lines.size(); ++i) {
    if (IsEmptyLine(lines[i])) continue;
    std::vector<std::string_view> cells = SplitAt(lines[i], ',');
    // Equal cell counts guarantee one text per language in every stored row, which keeps the index
    // into the texts in the last loop within range.
    if (cells.size() != header.size()) {
      throw DataFileError(file, fmt::format("line {}", i + 1),
                          fmt::format("{} cells where the header has {} (no text may hold a comma)", cells.size(), header.size()),
                          Shown(Trim(cells[0])));
    }
    std::vector<std::string> texts;
    for (size_t j = 1; j < cells.size(); ++j) texts.push_back(Trim(cells[j]));
    rows[Trim(cells[0])] = {i + 1, std::move(texts)};
  }
  for (const std::string& key : requiredKeys) {
    auto row = rows.find(key);
    if (row == rows.end()) throw DataFileError(file, "(top level)", "no row for a key the game shows", Shown(key));
    for (size_t j = 0; j < langs.size(); ++j) {
      // Only required keys must have text in every language; another key may leave a cell empty.
      if (row->second.second[j].empty()) {
        throw DataFileError(file, fmt::format("line {}", row->second.first), fmt::format("no {} text for a key the game shows", langs[j]),
                            Shown(key));
      }
    }
  }
}

// Skips the header and empty lines but does not merge repeats: a key on two rows is listed twice.
std::vector<std::string> Localisation::TableKeys(std::string_view table) {
  std::vector<std::string> keys;
  std::vector<std::string_view> lines = SplitAt(table, '\n');
  for (size_t i = 1; i < lines.size(); ++i) {
    if (!IsEmptyLine(lines[i])) keys.push_back(Trim(SplitAt(lines[i], ',')[0]));
  }
  return keys;
}

// Tests instance and table, then key, then language, so the error text names the first step that
// failed. Line breaks are converted in the returned copy; the stored text is unchanged.
std::string Localisation::Get(const std::string& key) {
  const Localisation* self = _instance.Get();
  if (!self || !self->_keys) return "ERROR";
  auto row = self->_keys->find(key);
  if (row == self->_keys->end()) return "ERROR_NO_KEY";
  auto text = row->second.values.find(self->_currentLang);
  if (text == row->second.values.end()) return "ERROR_NO_LANG";
  return WithLineBreaks(text->second);
}

// Comes from an unordered map, so the order is unspecified and a repeated key appears once, unlike
// in TableKeys.
std::vector<std::string> Localisation::Keys() const {
  std::vector<std::string> keys;
  if (_keys) {
    for (const auto& [key, row] : *_keys) keys.push_back(key);
  }
  return keys;
}

// An object without a Text is left alone; a failed lookup shows its error text in place of the
// wording.
void LocalisationStatic::Start() {
  if (Text* text = GetComponent<Text>()) text->SetText(Localisation::Get(Key));
}
