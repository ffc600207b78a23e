// The settings panel: each setting applied at once and still there after a restart, the language
// cycle with its rebuild of the scene, and the slider's steps.
#include "ui/SettingsPanel.h"

#include <gtest/gtest.h>

#include <functional>

#include "audio/SoundSettings.h"
#include "localisation/Localisation.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/sdk/Audio.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"
#include "ui/UiSlider.h"

namespace {
// Drives a SettingsPanel built by hand against real settings files, a recording audio backend and
// a small language table. Build() makes one panel and runs a frame, so calling it again stands for
// a scene rebuild or a restart. A change made through the panel is followed into the settings in
// effect, the file on disk, the audio calls and the widgets of the next panel. The settings in
// effect outlive a panel and a test, so they are put back to their defaults between cases and at
// the end.
constexpr const char* kTable =
    "localisation,en,fr,es\n"
    "settings.language.system,SYSTEM,SYSTEME,SISTEMA\n"
    "settings.language.en,ENGLISH,ENGLISH,ENGLISH\n"
    "settings.language.fr,FRANCAIS,FRANCAIS,FRANCAIS\n"
    "settings.language.es,ESPANOL,ESPANOL,ESPANOL\n";

class SettingsPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Device::SetSystemLanguage("");
    DeferredCreation batch(_context.GetEngine());
    Localisation* texts = _context.GetEngine().CreateObject("Localisation")->AddComponent<Localisation>();
    texts->DB = kTable;
    texts->AutoDetectLang = true;
  }
  void TearDown() override {
    Device::SetSystemLanguage("");
    // Default-constructed settings replace whatever the test left in effect, since the next test
    // in this process would otherwise start from them.
    SoundSettings().Apply();
  }

  // A panel as a fresh scene (or a fresh start of the game) builds it.
  SettingsPanel& Build() {
    Engine& engine = _context.GetEngine();
    SceneObject* root = engine.CreateObject("Settings");
    root->AddComponent<RectTransform>();
    SettingsPanel* panel = root->AddComponent<SettingsPanel>();
    SceneObject* overlay = engine.CreateObject("Overlay", &root->GetTransform());
    overlay->AddComponent<RectTransform>();
    panel->Overlay = overlay->AddComponent<CanvasGroup>();
    panel->MusicSlider = Slider(*overlay);
    panel->EffectsSlider = Slider(*overlay);
    panel->SoundSwitch = Child(*overlay)->AddComponent<UiImage>();
    panel->ReducedMotionSwitch = Child(*overlay)->AddComponent<UiImage>();
    panel->LeftHandSwitch = Child(*overlay)->AddComponent<UiImage>();
    panel->LargerTextSwitch = Child(*overlay)->AddComponent<UiImage>();
    // All four switches share this pair of sprites, and the sizes differ so that a SpriteRef
    // comparison can tell on from off.
    panel->SpriteSoundOn = SpritePainter::Circle(8);
    panel->SpriteSoundOff = SpritePainter::Circle(9);
    panel->LanguageLabel = Child(*overlay)->AddComponent<Text>();
    // The reload is only counted. No scene is torn down here, so a test that needs the rebuilt
    // scene calls Build() itself.
    panel->ReloadScene = [this] { ++_reloads; };
    // The references above have to be set before this frame, which starts the panel.
    _context.Frame();
    return *panel;
  }

  SceneObject* Child(SceneObject& parent) {
    SceneObject* object = _context.GetEngine().CreateObject("Part", &parent.GetTransform());
    object->AddComponent<RectTransform>();
    return object;
  }
  UiSlider* Slider(SceneObject& parent) {
    SceneObject* track = Child(parent);
    UiSlider* slider = track->AddComponent<UiSlider>();
    slider->Fill = Child(*track)->AddComponent<UiImage>();
    return slider;
  }

  // Members are destroyed in reverse order, so the directory outlives the engine context and
  // anything the context still does with files while closing.
  TempDataDir _dir{"settings-panel"};
  GameTestContext _context;
  ScopedRecordingAudio _audio;
  int _reloads = 0;
};
}  // namespace

TEST_F(SettingsPanelTest, EachSettingIsAppliedAtOnceAndKeptAcrossARestart) {
  struct Case {
    const char* Name;
    std::function<void(SettingsPanel&)> Change;
    // The audio backend's last call right after the change.
    const char* Applied;
    // Run twice per case: on the settings in effect, then on those loaded back from the file, so a
    // change that reaches only one of them fails.
    std::function<bool(const SoundSettings&)> Kept;
    std::function<bool(SettingsPanel&)> ShownAfterRestart;
    // The UI's text scale right after the change.
    float TextScale = 1;
  };
  // The defaults are music 0.60 and effects 1.00. Changing music to 0.3 therefore expects "volumes
  // 0.30 1.00", and turning sound off expects zero for both. The rows that leave sound alone still
  // expect "volumes 0.60 1.00", because applying any of these settings sends the volumes again.
  const Case cases[] = {
      {"music", [](SettingsPanel& p) { p.SetMusic(0.3f); }, "volumes 0.30 1.00",
       [](const SoundSettings& s) { return s.Music == 0.3f; },
       [](SettingsPanel& p) { return p.MusicSlider->Value() == 0.3f; }},
      {"effects", [](SettingsPanel& p) { p.SetEffects(0.2f); }, "volumes 0.60 0.20",
       [](const SoundSettings& s) { return s.Effects == 0.2f; },
       [](SettingsPanel& p) { return p.EffectsSlider->Value() == 0.2f; }},
      {"sound", [](SettingsPanel& p) { p.ToggleSound(); }, "volumes 0.00 0.00",
       [](const SoundSettings& s) { return !s.Sound; },
       [](SettingsPanel& p) { return p.SoundSwitch->SpriteRef == p.SpriteSoundOff; }},
      {"reduced motion", [](SettingsPanel& p) { p.ToggleReducedMotion(); }, "volumes 0.60 1.00",
       [](const SoundSettings& s) { return s.ReducedMotion; },
       [](SettingsPanel& p) { return p.ReducedMotionSwitch->SpriteRef == p.SpriteSoundOn; }},
      {"left hand", [](SettingsPanel& p) { p.ToggleLeftHand(); }, "volumes 0.60 1.00",
       [](const SoundSettings& s) { return s.LeftHanded; },
       [](SettingsPanel& p) { return p.LeftHandSwitch->SpriteRef == p.SpriteSoundOn; }},
      {"larger text", [](SettingsPanel& p) { p.ToggleLargerText(); }, "volumes 0.60 1.00",
       [](const SoundSettings& s) { return s.LargerText; },
       [](SettingsPanel& p) { return p.LargerTextSwitch->SpriteRef == p.SpriteSoundOn; }, SoundSettings::kLargerTextScale},
      {"language", [](SettingsPanel& p) { p.NextLanguage(); }, "volumes 0.60 1.00",
       [](const SoundSettings& s) { return s.Language == "en"; },
       [](SettingsPanel& p) { return p.LanguageLabel->GetText() == "ENGLISH"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Without the removal, a value saved by the previous case would still be in the file and mix
    // with this one. For the first case there may be no file, which is why the result is ignored.
    std::remove(SoundSettings::DefaultPath().c_str());
    SoundSettings().Apply();
    UiSystem& ui = _context.GetEngine().Require<UiSystem>();
    ui.SetTextScale(1);
    SettingsPanel& panel = Build();
    panel.Open();
    // Calls made while resetting and opening are dropped, so the last entry can come only from the
    // change.
    _audio.Recorder().Calls.clear();
    c.Change(panel);
    // Stops the test here when nothing was recorded, as back() on an empty vector is undefined.
    ASSERT_FALSE(_audio.Recorder().Calls.empty());
    EXPECT_EQ(_audio.Recorder().Calls.back(), c.Applied);
    EXPECT_EQ(ui.TextScale(), c.TextScale);
    EXPECT_TRUE(c.Kept(SoundSettings::InEffect())) << "in effect at once";
    EXPECT_TRUE(c.Kept(SoundSettings::Load(SoundSettings::DefaultPath())));

    // A restart: the defaults in effect, then the file read at start.
    SoundSettings().Apply();
    // As the defaults were put in effect just before, a value seen from here on must have come
    // from the file and not from memory.
    SoundSettings::Load(SoundSettings::DefaultPath()).Apply();
    SettingsPanel& restarted = Build();
    restarted.Open();
    EXPECT_TRUE(c.ShownAfterRestart(restarted));
  }
}

TEST_F(SettingsPanelTest, TheLanguageCyclesThroughSystemAndTheTableAndRebuildsTheScene) {
  SettingsPanel& panel = Build();
  panel.Open();
  // The cycle starts at the default, "system", takes the table's languages in column order and
  // wraps round on the fourth press.
  const char* expected[] = {"en", "fr", "es", "system"};
  const char* texts[] = {"en", "fr", "es", "en"};  // "system" here: no language in the environment's stead
  for (int i = 0; i < 4; ++i) {
    panel.NextLanguage();
    EXPECT_EQ(SoundSettings::Load(SoundSettings::DefaultPath()).Language, expected[i]);
    EXPECT_EQ(Localisation::Current()->CurrentLang(), texts[i]);
    EXPECT_EQ(_reloads, i + 1);
  }
  // The rebuilt scene's panel is up at once, without the pop.
  panel.NextLanguage();
  // The fifth press left a request to reopen. This build uses it up, so the one after it starts
  // closed.
  SettingsPanel& rebuilt = Build();
  EXPECT_TRUE(rebuilt.IsOpen());
  EXPECT_TRUE(rebuilt.Overlay->GetSceneObject().ActiveSelf());
  EXPECT_EQ(rebuilt.Overlay->Alpha, 1.0f);
  EXPECT_EQ(rebuilt.LanguageLabel->GetText(), "ENGLISH");
  SettingsPanel& later = Build();
  EXPECT_FALSE(later.IsOpen()) << "only the scene right after the change reopens it";
}

TEST_F(SettingsPanelTest, TheSliderStepsOnWholeStepsAndStopsAtItsEnds) {
  SettingsPanel& panel = Build();
  UiSlider& slider = *panel.MusicSlider;
  std::vector<float> changes;
  slider.OnChanged = [&](float value) { changes.push_back(value); };
  struct Case {
    float From;
    int Steps;
    float To;
  };
  // Steps lie on tenths. From 0.55, which is between two, a step down lands on 0.5 and a step up
  // on 0.6, not on 0.45 or 0.65; from 0.5 a step down is a full one, to 0.4. Twelve steps from 0.2
  // would reach 1.4 and are held at 1.0.
  const Case cases[] = {{0.55f, -1, 0.5f}, {0.55f, 1, 0.6f}, {0.5f, -1, 0.4f}, {0.05f, -1, 0.0f}, {0.95f, 1, 1.0f},
                        {0.2f, 12, 1.0f}};
  for (const Case& c : cases) {
    slider.SetValue(c.From);
    slider.Nudge(c.Steps);
    EXPECT_FLOAT_EQ(slider.Value(), c.To) << c.From << " by " << c.Steps;
  }
  // The list must also stay empty across the SetValue jump from 1.0 to 0.0: setting the value from
  // code does not report a change.
  changes.clear();
  slider.SetValue(1.0f);
  slider.Nudge(1);
  slider.SetValue(0.0f);
  slider.Nudge(-1);
  EXPECT_TRUE(changes.empty()) << "a step past an end changes nothing";
}
