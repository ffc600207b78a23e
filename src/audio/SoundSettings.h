#pragma once
// The player's sound settings, kept in "settings.json" in the data directory: the save record has no
// field for them and its format is fixed. The file also holds the display's one setting, whether the
// 3D view's resolution follows the frame time ("dynamic_resolution", on when left out).
//
//   {"music": 0.6, "effects": 1.0, "sound": true, "dynamic_resolution": true}
//
// A missing file means the defaults. A file that is not that object (bad JSON, a missing or
// mistyped field, a volume outside 0..1, a "dynamic_resolution" that is not true or false) is
// ignored with one information line naming the file and what is wrong, and the defaults apply; the
// next change writes a good file over it.
#include <optional>
#include <string>

struct SoundSettings {
  float Music = 0.6f;
  float Effects = 1.0f;
  // The pause overlay's sound switch: off silences music and effects alike.
  bool Sound = true;
  // The 3D view renders below full resolution when frames run over their budget.
  bool DynamicResolution = true;

  bool operator==(const SoundSettings&) const = default;

  // "settings.json" in the persistent data directory.
  static std::string DefaultPath();
  // The settings in `path`, or the defaults (see above).
  static SoundSettings Load(const std::string& path);
  // Whole-file atomic write; false (with an error line) when it cannot be written.
  bool Save(const std::string& path) const;

  std::string ToJson() const;
  // nullopt with `error` set when `text` is not a settings object.
  static std::optional<SoundSettings> Parse(const std::string& text, std::string& error);

  // Hands the volumes to the installed audio backend (both 0 while Sound is off).
  void Apply() const;
};
