/*
 * Checks how sound settings are saved, loaded and applied, using settings files in a temporary
 * directory. Each loading test looks at two results together: the values that come back and the
 * number of lines logged on the way. A missing file or key is quiet, while a file or value that is
 * refused costs exactly one line. The log capture starts just before the load, after any file has
 * been written, so only the load's own lines are counted. The last test leaves files aside and
 * reads the volumes sent to a recording audio backend.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "audio/SoundSettings.h"
#include "platform/log/Log.h"
#include "platform/sdk/Audio.h"
#include "support/TempDataDir.h"

namespace {
// Binary mode keeps the text byte for byte. The temporary stream closes at the end of the
// statement, so the file is complete before a test loads it.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
}  // namespace

TEST(SoundSettingsTest, SavedSettingsLoadBackTheSame) {
  TempDataDir dir("settings");
  SoundSettings settings;
  settings.Music = 0.25f;
  settings.Effects = 0.75f;
  settings.Sound = false;
  // Dynamic resolution defaults to true and the language to "system", so these two would come back
  // different if saving or loading dropped them.
  settings.DynamicResolution = false;
  settings.Language = "es";
  settings.LargerText = true;
  settings.ReducedMotion = true;
  settings.LeftHanded = true;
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

// The first two texts do not parse at all. The last two are valid JSON with the wrong top-level
// type, so they must give a different reason.
TEST(SoundSettingsTest, ACorruptFileFallsBackToTheDefaultsWithOneLine) {
  struct Case {
    const char* Text;
    const char* Reason;
  };
  const Case cases[] = {
      {"", "not valid JSON"},
      {"{\"music\": 0.5, \"effects\": 1", "not valid JSON"},
      {"[0.5, 1, true]", "not a JSON object"},
      {"\"music\"", "not a JSON object"},
  };
  TempDataDir dir("settings");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    WriteFile(dir.File("settings.json"), c.Text);
    // A fresh capture for each case keeps the count at one line; a shared one would add up over
    // the loop.
    LogCapture log;
    EXPECT_EQ(SoundSettings::Load(dir.File("settings.json")), SoundSettings{});
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(dir.File("settings.json")));
    EXPECT_TRUE(log.Contains(c.Reason));
  }
}

// Only the offending key may fall back. A loader that gave up on the whole file would fail on the
// good values beside it.
TEST(SoundSettingsTest, ABadValueFallsBackToItsDefaultWithOneLineAndTheOthersAreKept) {
  struct Case {
    const char* Text;
    const char* Reason;
  };
  // Each file holds one bad value beside good ones (music 0.2, effects 0.3, sound off, French).
  const Case cases[] = {
      {"{\"music\": \"loud\", \"effects\": 0.3, \"sound\": false, \"language\": \"fr\"}", "\"music\" must be a number"},
      {"{\"music\": -0.1, \"effects\": 0.3, \"sound\": false, \"language\": \"fr\"}", "\"music\" must lie between 0 and 1"},
      {"{\"music\": 0.2, \"effects\": 1.5, \"sound\": false, \"language\": \"fr\"}",
       "\"effects\" must lie between 0 and 1, not 1.5"},
      {"{\"music\": 0.2, \"effects\": 0.3, \"sound\": 1, \"language\": \"fr\"}", "\"sound\" must be true or false"},
      {"{\"music\": 0.2, \"effects\": 0.3, \"sound\": false, \"language\": \"de\"}",
       "\"language\" must be one of system, en, fr, es, not \"de\""},
      {"{\"music\": 0.2, \"effects\": 0.3, \"sound\": false, \"language\": 7}", "\"language\" must be one of"},
      {"{\"music\": 0.2, \"effects\": 0.3, \"sound\": false, \"language\": \"fr\", \"largerText\": \"yes\"}",
       "\"largerText\" must be true or false, not \"yes\""},
      {"{\"music\": 0.2, \"effects\": 0.3, \"sound\": false, \"language\": \"fr\", \"reducedMotion\": 1}",
       "\"reducedMotion\" must be true or false"},
      {"{\"music\": 0.2, \"effects\": 0.3, \"sound\": false, \"language\": \"fr\", \"leftHanded\": null}",
       "\"leftHanded\" must be true or false"},
      {"{\"music\": 0.2, \"effects\": 0.3, \"sound\": false, \"language\": \"fr\", \"dynamic_resolution\": \"off\"}",
       "\"dynamic_resolution\" must be true or false"},
  };
  TempDataDir dir("settings");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    WriteFile(dir.File("settings.json"), c.Text);
    LogCapture log;
    SoundSettings loaded = SoundSettings::Load(dir.File("settings.json"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(dir.File("settings.json")));
    // Contains looks for a part of the line, so a case may give only the start of its reason, as
    // "must be one of" does.
    EXPECT_TRUE(log.Contains(c.Reason));
    SoundSettings defaults;
    std::string reason = c.Reason;
    // The key named in the reason decides which field should hold its default. For the effects
    // value of 1.5, Effects is the default while Music stays 0.2, Sound false and the language
    // French. A reason naming none of these four keys expects all four from the file.
    EXPECT_EQ(loaded.Music, reason.find("music") != std::string::npos ? defaults.Music : 0.2f);
    EXPECT_EQ(loaded.Effects, reason.find("effects") != std::string::npos ? defaults.Effects : 0.3f);
    EXPECT_EQ(loaded.Sound, reason.find("sound") != std::string::npos ? defaults.Sound : false);
    EXPECT_EQ(loaded.Language, reason.find("language") != std::string::npos ? defaults.Language : "fr");
    // No case gives a good value for these four: they are either absent or the bad value itself,
    // so the default is right each time.
    EXPECT_EQ(loaded.LargerText, defaults.LargerText);
    EXPECT_EQ(loaded.ReducedMotion, defaults.ReducedMotion);
    EXPECT_EQ(loaded.LeftHanded, defaults.LeftHanded);
    EXPECT_EQ(loaded.DynamicResolution, defaults.DynamicResolution);
  }
}

TEST(SoundSettingsTest, MissingKeysKeepTheirDefaultsQuietly) {
  TempDataDir dir("settings");
  // A file from before the language was kept.
  WriteFile(dir.File("settings.json"), "{\"music\": 0.25, \"effects\": 1, \"sound\": true}");
  LogCapture log;
  SoundSettings loaded = SoundSettings::Load(dir.File("settings.json"));
  EXPECT_EQ(loaded.Music, 0.25f);
  EXPECT_EQ(loaded.Language, "system");
  EXPECT_TRUE(loaded.DynamicResolution);
  EXPECT_TRUE(log.Lines().empty());
}

// The outcome is that of a corrupt file, the defaults and one line, so a caller need not treat
// size separately.
TEST(SoundSettingsTest, AnOversizedFileIsRefusedUnread) {
  TempDataDir dir("settings");
  WriteFile(dir.File("settings.json"), std::string(10000, ' '));
  LogCapture log;
  EXPECT_EQ(SoundSettings::Load(dir.File("settings.json")), SoundSettings{});
  EXPECT_EQ(log.Lines().size(), 1u);
}

// Apply sends zeros while the sound is off, although the Music and Effects levels are still set.
// Comparing the whole list also shows that each Apply makes one volume call, in order.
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
