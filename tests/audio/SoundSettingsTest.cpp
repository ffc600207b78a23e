#include <gtest/gtest.h>

#include <fstream>

#include "audio/SoundSettings.h"
#include "platform/log/Log.h"
#include "platform/sdk/Audio.h"
#include "support/TempDataDir.h"

namespace {
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
}  // namespace

TEST(SoundSettingsTest, SavedSettingsLoadBackTheSame) {
  TempDataDir dir("settings");
  SoundSettings settings;
  settings.Music = 0.25f;
  settings.Effects = 0.75f;
  settings.Sound = false;
  settings.DynamicResolution = false;
  ASSERT_TRUE(settings.Save(SoundSettings::DefaultPath()));
  LogCapture log;
  EXPECT_EQ(SoundSettings::Load(SoundSettings::DefaultPath()), settings);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(SoundSettingsTest, AMissingFileGivesTheDefaultsQuietly) {
  TempDataDir dir("settings");
  LogCapture log;
  EXPECT_EQ(SoundSettings::Load(dir.File("settings.json")), SoundSettings{});
  EXPECT_TRUE(log.Lines().empty());
}

TEST(SoundSettingsTest, ACorruptFileFallsBackToTheDefaultsWithOneLine) {
  struct Case {
    const char* Text;
    const char* Reason;
  };
  const Case cases[] = {
      {"", "not valid JSON"},
      {"{\"music\": 0.5, \"effects\": 1", "not valid JSON"},
      {"[0.5, 1, true]", "not a JSON object"},
      {"{\"effects\": 1, \"sound\": true}", "\"music\" must be a number"},
      {"{\"music\": \"loud\", \"effects\": 1, \"sound\": true}", "\"music\" must be a number"},
      {"{\"music\": 0.5, \"effects\": 1.5, \"sound\": true}", "\"effects\" must lie between 0 and 1, not 1.5"},
      {"{\"music\": -0.1, \"effects\": 1, \"sound\": true}", "\"music\" must lie between 0 and 1"},
      {"{\"music\": 0.5, \"effects\": 1, \"sound\": 1}", "\"sound\" must be true or false"},
      {"{\"music\": 0.5, \"effects\": 1, \"sound\": true, \"dynamic_resolution\": \"off\"}",
       "\"dynamic_resolution\" must be true or false"},
  };
  TempDataDir dir("settings");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    WriteFile(dir.File("settings.json"), c.Text);
    LogCapture log;
    EXPECT_EQ(SoundSettings::Load(dir.File("settings.json")), SoundSettings{});
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(dir.File("settings.json")));
    EXPECT_TRUE(log.Contains(c.Reason));
  }
}

TEST(SoundSettingsTest, AFileFromBeforeTheDisplaySettingKeepsDynamicResolutionOn) {
  TempDataDir dir("settings");
  WriteFile(dir.File("settings.json"), "{\"music\": 0.5, \"effects\": 1, \"sound\": false}");
  SoundSettings settings = SoundSettings::Load(dir.File("settings.json"));
  EXPECT_FALSE(settings.Sound);
  EXPECT_TRUE(settings.DynamicResolution);
}

TEST(SoundSettingsTest, AnOversizedFileIsRefusedUnread) {
  TempDataDir dir("settings");
  WriteFile(dir.File("settings.json"), std::string(10000, ' '));
  LogCapture log;
  EXPECT_EQ(SoundSettings::Load(dir.File("settings.json")), SoundSettings{});
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(SoundSettingsTest, TurningTheSoundOffSilencesMusicAndEffects) {
  ScopedRecordingAudio audio;
  SoundSettings settings;
  settings.Music = 0.4f;
  settings.Effects = 0.8f;
  settings.Apply();
  settings.Sound = false;
  settings.Apply();
  EXPECT_EQ(audio.Recorder().Calls, (std::vector<std::string>{"volumes 0.40 0.80", "volumes 0.00 0.00"}));
}
