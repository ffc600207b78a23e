/*
 * Turns the player's settings into JSON text and back, and holds the one copy that is in effect
 * while the game runs. Load reads the file and passes its text to Parse, which starts from the
 * defaults and overwrites a field only when its value passes the checks, so one bad value never
 * costs the others. Save writes what ToJson produces. Loading or saving changes nothing that is
 * heard: only Apply sends the volumes to the audio side and replaces the copy that InEffect
 * returns.
 */
#include "audio/SoundSettings.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "localisation/Localisation.h"

#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/sdk/Audio.h"

namespace {
// Settings are a few bytes; anything much larger is not ours.
constexpr size_t kMaxSettingsBytes = 4096;

// A missing key keeps the default quietly; a bad value keeps it with a note in `problems`.
void ReadVolume(const nlohmann::json& object, const char* key, float& out, std::vector<std::string>& problems) {
  auto it = object.find(key);
  if (it == object.end()) return;
  // Integers count as numbers too, so 1 is read as 1.0, while the string "1" is refused.
  if (!it->is_number()) {
    problems.push_back(std::string("\"") + key + "\" must be a number, not " + it->dump());
    return;
  }
  double value = it->get<double>();
  if (!(value >= 0.0 && value <= 1.0)) {
    problems.push_back(std::string("\"") + key + "\" must lie between 0 and 1, not " + it->dump());
    return;
  }
  out = static_cast<float>(value);
}

void ReadFlag(const nlohmann::json& object, const char* key, bool& out, std::vector<std::string>& problems) {
  auto it = object.find(key);
  if (it == object.end()) return;
  // Only JSON true and false pass; 0 and 1 are numbers and leave the default in place.
  if (!it->is_boolean()) {
    problems.push_back(std::string("\"") + key + "\" must be true or false, not " + it->dump());
    return;
  }
  out = it->get<bool>();
}
}  // namespace

std::vector<std::string> SoundSettings::LanguageChoices() {
  std::vector<std::string> choices = {"system"};
  for (const std::string& code : Localisation::Languages()) choices.push_back(code);
  return choices;
}

std::string SoundSettings::DefaultPath() { return Device::PersistentDataPath() + "/settings.json"; }

std::optional<SoundSettings> SoundSettings::Parse(const std::string& text, std::string& error,
                                                  std::vector<std::string>* problems) {
  // The final false turns exceptions off: malformed text comes back as a discarded value, tested
  // next, instead of throwing.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  if (!json.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  // Collected locally and handed over only on success, so a failed parse leaves the caller's list
  // untouched.
  std::vector<std::string> found;
  SoundSettings settings;
  ReadVolume(json, "music", settings.Music, found);
  ReadVolume(json, "effects", settings.Effects, found);
  ReadFlag(json, "sound", settings.Sound, found);
  if (auto language = json.find("language"); language != json.end()) {
    std::vector<std::string> choices = LanguageChoices();
    // The type test must come first, because get<std::string>() throws on a value that is not a
    // string.
    if (language->is_string() &&
        std::find(choices.begin(), choices.end(), language->get<std::string>()) != choices.end()) {
      settings.Language = language->get<std::string>();
    } else {
      std::string list;
      for (const std::string& choice : choices) list += (list.empty() ? "" : ", ") + choice;
      found.push_back("\"language\" must be one of " + list + ", not " + language->dump());
    }
  }
  ReadFlag(json, "reducedMotion", settings.ReducedMotion, found);
  ReadFlag(json, "leftHanded", settings.LeftHanded, found);
  ReadFlag(json, "largerText", settings.LargerText, found);
  ReadFlag(json, "dynamic_resolution", settings.DynamicResolution, found);
  if (problems) *problems = std::move(found);
  return settings;
}

SoundSettings SoundSettings::Load(const std::string& path, bool report) {
  if (!Files::Exists(path)) return {};
  Files::ReadResult read = Files::ReadAtMost(path, kMaxSettingsBytes);
  std::string error;
  std::vector<std::string> problems;
  std::optional<SoundSettings> settings;
  // A failed read and a failed parse both leave `settings` empty with `error` filled, so one
  // branch below handles both.
  if (!read.Bytes) {
    error = read.Error;
  } else {
    settings = Parse(std::string(read.Bytes->begin(), read.Bytes->end()), error, &problems);
  }
  if (!settings) {
    if (report) Log::Info("Settings: {} is ignored ({}); using the default settings", path, error);
    return {};
  }
  if (report) {
    for (const std::string& problem : problems) Log::Info("Settings: in {}, {}; using its default", path, problem);
  }
  return *settings;
}

std::string SoundSettings::ToJson() const {
  // To hundredths, as the sliders keep them: 0.6, not the float's 0.6000000238.
  auto volume = [](float value) { return std::round(static_cast<double>(value) * 100.0) / 100.0; };
  // These keys must match the ones Parse looks up, or a saved value would come back as its
  // default.
  nlohmann::json json = {{"music", volume(Music)}, {"effects", volume(Effects)}, {"sound", Sound}, {"language", Language},
                         {"reducedMotion", ReducedMotion}, {"leftHanded", LeftHanded},
                         {"largerText", LargerText},
                         {"dynamic_resolution", DynamicResolution}};
  return json.dump() + "\n";
}

bool SoundSettings::Save(const std::string& path) const { return Files::WriteTextAtomic(path, ToJson()); }

namespace {
// Built with the defaults on first use, and shared by Apply and InEffect.
SoundSettings& InEffectState() {
  static SoundSettings settings;
  return settings;
}
}  // namespace

void SoundSettings::Apply() const {
  // Muting zeroes only what is sent out; Music and Effects keep their values, so applying again
  // with Sound on restores them.
  Audio::SetVolumes(Sound ? Music : 0.0f, Sound ? Effects : 0.0f);
  InEffectState() = *this;
}

// This refers to the shared copy itself, so a reference kept by a caller shows new values after
// the next Apply.
const SoundSettings& SoundSettings::InEffect() { return InEffectState(); }
