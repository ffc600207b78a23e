#pragma once
// Every player-facing text shown by key, from one comma-separated table: a header line
// "<DBToken>,<lang>,<lang>,..." then one row per key, "<key>,<text>,<text>,...". Parsed once at
// creation; the language is the system's among French, Spanish and English (AutoDetectLang) or
// DefaultLang, chosen at creation and again only when the settings change it. Lookups never fail: "ERROR" without an accepted table,
// "ERROR_NO_KEY" for an unknown key, "ERROR_NO_LANG" for a row without the language.
//
// Survives scene loads; a later Localisation (carried by a later scene) removes itself at creation.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

struct LocalisationKey {
  std::string key;
  // Language code → text, with "\n" still as the two characters.
  std::unordered_map<std::string, std::string> values;
};

class Localisation : public Component<Localisation> {
 public:
  // The table's text.
  std::string DB;
  std::string DBToken = "localisation";
  bool AutoDetectLang = false;
  std::string DefaultLang = "en";

  // The text of `key` in the current language, each backslash-n a line break.
  static std::string Get(const std::string& key);
  // The surviving instance, for tools and tests; null before the first creation.
  static Localisation* Current() { return _instance.Get(); }

  const std::string& CurrentLang() const { return _currentLang; }
  // Chooses the language again, as at creation, after the system's language (or what stands in
  // for it) has changed: the settings panel's choice. Texts already shown keep theirs.
  void ChooseLanguageAgain();
  const std::vector<std::string>& Langs() const { return _langs; }
  bool HasTable() const { return _keys.has_value(); }
  // Every key of the accepted table.
  std::vector<std::string> Keys() const;

  void Awake() override;
  // Makes this the instance now, its table read, when none exists yet. The content built in the
  // same scene reads its texts while it is built, before any Awake runs; without this a run that
  // starts in a map (no earlier scene's copy to find) would show "ERROR" for every text.
  void TakeUpIfFirst();

  // The languages a table must have, one column each: those the automatic choice and --lang give.
  static const std::vector<std::string>& Languages();
  // Refuses, with a DataFileError naming `file`, a table that would give the game an error text: a
  // header other than "localisation" followed by each of Languages() once, a row whose cell count
  // differs from the header's, or a key of `requiredKeys` without a row or with an empty text.
  // Empty lines (a final line feed) are allowed.
  static void CheckTable(const std::string& file, std::string_view table, const std::vector<std::string>& requiredKeys);
  // The keys of the rows of `table`, in order.
  static std::vector<std::string> TableKeys(std::string_view table);

 private:
  void Init();
  bool Load();
  void AddRow(std::string_view line);

  static Ref<Localisation> _instance;
  std::string _currentLang = "en";
  std::vector<std::string> _langs;
  std::optional<std::unordered_map<std::string, LocalisationKey>> _keys;
};

// Puts the text of Key into the Text on its own object once, when it first becomes active.
class LocalisationStatic : public Component<LocalisationStatic> {
 public:
  std::string Key;

  void Start() override;
};
