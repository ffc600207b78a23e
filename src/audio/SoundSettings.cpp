#include "audio/SoundSettings.h"

#include <nlohmann/json.hpp>

#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/sdk/Audio.h"

namespace {
// Settings are a few bytes; anything much larger is not ours.
constexpr size_t kMaxSettingsBytes = 4096;

bool ReadVolume(const nlohmann::json& object, const char* key, float& out, std::string& error) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) {
    error = std::string("\"") + key + "\" must be a number";
    return false;
  }
  double value = it->get<double>();
  if (!(value >= 0.0 && value <= 1.0)) {
    error = std::string("\"") + key + "\" must lie between 0 and 1, not " + it->dump();
    return false;
  }
  out = static_cast<float>(value);
  return true;
}
}  // namespace

std::string SoundSettings::DefaultPath() { return Device::PersistentDataPath() + "/settings.json"; }

std::optional<SoundSettings> SoundSettings::Parse(const std::string& text, std::string& error) {
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  if (!json.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  SoundSettings settings;
  if (!ReadVolume(json, "music", settings.Music, error) || !ReadVolume(json, "effects", settings.Effects, error)) {
    return std::nullopt;
  }
  auto sound = json.find("sound");
  if (sound == json.end() || !sound->is_boolean()) {
    error = "\"sound\" must be true or false";
    return std::nullopt;
  }
  settings.Sound = sound->get<bool>();
  // Older files have no such key: on.
  if (auto dynamic = json.find("dynamic_resolution"); dynamic != json.end()) {
    if (!dynamic->is_boolean()) {
      error = "\"dynamic_resolution\" must be true or false";
      return std::nullopt;
    }
    settings.DynamicResolution = dynamic->get<bool>();
  }
  return settings;
}

SoundSettings SoundSettings::Load(const std::string& path) {
  if (!Files::Exists(path)) return {};
  Files::ReadResult read = Files::ReadAtMost(path, kMaxSettingsBytes);
  std::string error;
  std::optional<SoundSettings> settings;
  if (!read.Bytes) {
    error = read.Error;
  } else {
    settings = Parse(std::string(read.Bytes->begin(), read.Bytes->end()), error);
  }
  if (!settings) {
    Log::Info("Settings: {} is ignored ({}); using the default sound settings", path, error);
    return {};
  }
  return *settings;
}

std::string SoundSettings::ToJson() const {
  nlohmann::json json = {{"music", Music}, {"effects", Effects}, {"sound", Sound}, {"dynamic_resolution", DynamicResolution}};
  return json.dump() + "\n";
}

bool SoundSettings::Save(const std::string& path) const { return Files::WriteTextAtomic(path, ToJson()); }

void SoundSettings::Apply() const { Audio::SetVolumes(Sound ? Music : 0.0f, Sound ? Effects : 0.0f); }
