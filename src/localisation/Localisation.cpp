/*
 * Turns one block of text into a lookup table and answers lookups from it. Awake leads through
 * Init to Load, which splits the text into lines and hands each row to AddRow; only then is the
 * current language chosen. The language list has to be filled before the rows, since a cell
 * belongs to a language by position alone. Get is static and reads whichever instance survived.
 */
#include "localisation/Localisation.h"

#include "platform/core/SceneObject.h"
#include "platform/core/SurvivingInstance.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/ui/Text.h"

Ref<Localisation> Localisation::_instance;

namespace {
// The parts are views into the given text, so that text must outlive them. Empty parts are kept:
// "a,,b" gives "a", "" and "b", and an empty text gives one empty part, so the first element can
// be read without a check. Quotes have no meaning here: a comma inside a text starts a new cell.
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
  if (first == std::string_view::npos) return {};
  size_t last = cell.find_last_not_of(kTrimmed);
  return std::string(cell.substr(first, last - first + 1));
}

std::string WithLineBreaks(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The bounds test comes before the look ahead, so a backslash at the very end is copied as it
    // is.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      result.push_back('\n');
      ++i;
    } else {
      result.push_back(text[i]);
    }
  }
  return result;
}

std::string ChosenLanguage(bool autoDetect, const std::string& fallback) {
  if (!autoDetect) return fallback;
  std::string system = Device::SystemLanguage();
  if (system == "fr" || system == "es") return system;
  return "en";
}
}  // namespace

void Localisation::Awake() {
  if (!AdoptSurvivingInstance(*this, _instance)) return;
  Init();
}

void Localisation::Init() {
  Load();
  _currentLang = ChosenLanguage(AutoDetectLang, DefaultLang);
}

bool Localisation::Load() {
  std::vector<std::string_view> lines = SplitAt(DB, '\n');
  // A refused table returns before anything is cleared, leaving the languages and keys as they
  // were.
  if (lines.size() < 2) {
    Log::Info("only {} lines, aborting", lines.size());
    return false;
  }
  std::vector<std::string_view> header = SplitAt(lines[0], ',');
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

void Localisation::AddRow(std::string_view line) {
  std::vector<std::string_view> cells = SplitAt(line, ',');
  LocalisationKey row{Trim(cells[0]), {}};
  size_t texts = cells.size() - 1;
  if (texts > _langs.size()) {
    // More texts than languages: the extra cells have no language to go under.
    Log::Info("localisation row {} has {} texts for {} languages: the extra ones are ignored", row.key, texts, _langs.size());
    texts = _langs.size();
  }
  // A short row simply lacks its last languages, while an empty cell is stored as an empty text
  // and is found by Get.
  for (size_t j = 0; j < texts; ++j) row.values[_langs[j]] = Trim(cells[j + 1]);
  // The key is copied first because the row is moved away next. A repeated key replaces the
  // earlier row.
  std::string key = row.key;
  (*_keys)[key] = std::move(row);
}

std::string Localisation::Get(const std::string& key) {
  const Localisation* self = _instance.Get();
  if (!self || !self->_keys) return "ERROR";
  auto row = self->_keys->find(key);
  if (row == self->_keys->end()) return "ERROR_NO_KEY";
  auto text = row->second.values.find(self->_currentLang);
  if (text == row->second.values.end()) return "ERROR_NO_LANG";
  return WithLineBreaks(text->second);
}

std::vector<std::string> Localisation::Keys() const {
  std::vector<std::string> keys;
  if (_keys) {
    for (const auto& [key, row] : *_keys) keys.push_back(key);
  }
  return keys;
}

void LocalisationStatic::Start() {
  if (Text* text = GetComponent<Text>()) text->SetText(Localisation::Get(Key));
}
