#pragma once
// The player's settings, kept in "settings.json" in the data directory: the save record has no
// field for them and its format is fixed. The file also holds the display's one setting, whether the
// 3D view's resolution follows the frame time ("dynamic_resolution").
//
//   {"music": 0.6, "effects": 1.0, "sound": true, "language": "system", "reducedMotion": false,
//    "leftHanded": false, "largerText": false, "dynamic_resolution": true}
//
// A missing file means the defaults, and so does a missing key (a file written before the key
// existed). A file that is not a JSON object gives the defaults with one information line naming
// the file and what is wrong; a value of the wrong kind or out of range (a volume outside 0..1, a
// language the text table has no column for, a flag that is not true or false) falls back to its
// own default with one such line, and the other values are kept. The next change writes a good file
// over it.
#include <optional>
#include <string>
#include <vector>

struct SoundSettings {
  float Music = 0.6f;
  float Effects = 1.0f;
  // The pause overlay's and the settings panel's sound switch: off silences music and effects alike.
  bool Sound = true;
  // The 3D view renders below full resolution when frames run over their budget.
  bool DynamicResolution = true;
  // A code of the text table's languages, or "system": the system's language (or --lang's).
  std::string Language = "system";
  // No camera shake, knock or closing circle: the effects stay, the screen holds still.
  bool ReducedMotion = false;
  // The menu's side buttons and the blast button at the left edge instead of the right. A scene
  // reads it as it is built.
  bool LeftHanded = false;
  // Every UI text drawn larger (each still fitted to its box).
  bool LargerText = false;

  // How much larger the texts are with LargerText on.
  static constexpr float kLargerTextScale = 1.3f;
  // The UI's text scale these settings ask for.
  float TextScale() const { return LargerText ? kLargerTextScale : 1.0f; }

  bool operator==(const SoundSettings&) const = default;

  // "system" first, then the text table's languages: the choices the settings panel cycles through.
  static std::vector<std::string> LanguageChoices();

  // "settings.json" in the persistent data directory.
  static std::string DefaultPath();
  // The settings in `path`, the defaults filling in for what is missing or bad (see above); with
  // `report` false the problems are not logged (a second read of the same file at start).
  static SoundSettings Load(const std::string& path, bool report = true);
  // Whole-file atomic write; false (with an error line) when it cannot be written.
  bool Save(const std::string& path) const;

  std::string ToJson() const;
  // nullopt with `error` set when `text` is not a JSON object; otherwise the settings, with one
  // entry in `problems` for each value that fell back to its default.
  static std::optional<SoundSettings> Parse(const std::string& text, std::string& error,
                                            std::vector<std::string>* problems = nullptr);

  // Hands the volumes to the installed audio backend (both 0 while Sound is off) and makes these the
  // settings in effect for the rest of the game (InEffect). The text scale is the UI's to take
  // (UiSystem::SetTextScale): a scene takes it as it is built, the settings panel when it changes.
  void Apply() const;
  // The settings last applied: the defaults until the first Apply (a test's engine).
  static const SoundSettings& InEffect();
};
