// The settings panel in a map scene: the gear opens it by touch, the keyboard focus stays inside it
// and presses its buttons, a tap on the dimmed backdrop closes it, and larger text takes effect on
// the screen at once and again after a restart.
#include <gtest/gtest.h>

#include <set>

#include "audio/SoundSettings.h"
#include "common/ButtonId.h"
#include "content/GameScenes.h"
#include "localisation/Localisation.h"
#include "platform/device/Device.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"
#include "ui/ButtonIdentity.h"
#include "ui/KeyboardFocus.h"
#include "ui/SettingsPanel.h"

namespace {
class SettingsContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SoundSettings().Apply();
    GameScenes::AddAll(engine());
    engine().LoadSceneNow(GameScenes::DowntownScene);
    ctx.Simulate(1.0);
    ASSERT_TRUE(SettingsPanel::Instance);
  }
  void TearDown() override { SoundSettings().Apply(); }
  Engine& engine() { return ctx.GetEngine(); }
  void Tap(Vector2 at) {
    InputSystem& input = engine().Require<InputSystem>();
    input.FeedPointer({PointerEvent::MouseId, PointerPhase::Down, at});
    ctx.Frame();
    input.FeedPointer({PointerEvent::MouseId, PointerPhase::Up, at});
    ctx.Frame();
  }
  void TapButton(ButtonId id) {
    Button* button = FindButton(engine(), id);
    ASSERT_NE(button, nullptr) << static_cast<int>(id);
    Tap(engine().Require<UiSystem>().ScreenBounds(*button->GetComponent<RectTransform>()).Center());
  }
  void Key(KeyCode key) {
    engine().Require<InputSystem>().FeedKey(key, true);
    ctx.Frame();
    engine().Require<InputSystem>().FeedKey(key, false);
    ctx.Frame();
  }
  ButtonId Focused() {
    std::vector<KeyboardFocus*> focuses = engine().FindComponents<KeyboardFocus>();
    KeyboardFocus* focus = focuses.empty() ? nullptr : focuses.front();
    Button* button = focus ? focus->Focused() : nullptr;
    const ButtonIdentity* identity = button ? ButtonIdentity::Of(*button) : nullptr;
    return identity ? identity->Id : ButtonId::Count;
  }

  TempDataDir data{"settings-content"};
  GameTestContext ctx;
};
}  // namespace

TEST_F(SettingsContentTest, TheGearOpensItTheKeysStayInsideAndTheBackdropClosesIt) {
  TapButton(ButtonId::Settings);
  ctx.Simulate(0.5);
  ASSERT_TRUE(SettingsPanel::Instance->IsOpen());

  std::set<ButtonId> reached;
  for (int i = 0; i < 14; ++i) {
    Key(KeyCode::Tab);
    reached.insert(Focused());
  }
  const std::set<ButtonId> panel = {ButtonId::SettingsMusicDown,   ButtonId::SettingsMusicUp,  ButtonId::SettingsEffectsDown,
                                    ButtonId::SettingsEffectsUp,   ButtonId::SettingsSound,    ButtonId::SettingsReducedMotion,
                                    ButtonId::SettingsLeftHand,    ButtonId::SettingsLargerText,
                                    ButtonId::SettingsLanguage,    ButtonId::SettingsClose};
  EXPECT_EQ(reached, panel) << "every control of the panel and nothing under it";

  // Tab order is reading order: the first stop is the music's minus; Enter steps the music down.
  while (Focused() != ButtonId::SettingsMusicDown) Key(KeyCode::Tab);
  Key(KeyCode::Return);
  EXPECT_FLOAT_EQ(SoundSettings::Load(SoundSettings::DefaultPath()).Music, 0.5f);
  EXPECT_FLOAT_EQ(SoundSettings::InEffect().Music, 0.5f);

  // A tap on the card's title does nothing; one beside the card closes it.
  Key(KeyCode::Backspace);
  Vector2 screen = engine().Require<UiSystem>().ScreenBounds(*SettingsPanel::Instance->Card).Center();
  Tap(screen);
  EXPECT_TRUE(SettingsPanel::Instance->IsOpen());
  Tap({4, 4});
  EXPECT_FALSE(SettingsPanel::Instance->IsOpen());
  ctx.Simulate(0.5);
  EXPECT_NE(FindButton(engine(), ButtonId::Upgrade), nullptr) << "the menu takes presses again";
}

TEST_F(SettingsContentTest, ANewLanguageRebuildsTheSceneInItWithThePanelStillOpen) {
  TapButton(ButtonId::Settings);
  ctx.Simulate(0.5);
  Ref<SettingsPanel> before = SettingsPanel::Instance;
  // "system" first, then French two taps on.
  TapButton(ButtonId::SettingsLanguage);
  ctx.Simulate(3.0);
  TapButton(ButtonId::SettingsLanguage);
  ctx.Simulate(3.0);
  ASSERT_TRUE(SettingsPanel::Instance);
  EXPECT_FALSE(before) << "the scene was rebuilt";
  EXPECT_TRUE(SettingsPanel::Instance->IsOpen());
  EXPECT_EQ(Localisation::Current()->CurrentLang(), "fr");
  EXPECT_EQ(SettingsPanel::Instance->LanguageLabel->GetText(), Localisation::Get("settings.language.fr"));
  EXPECT_EQ(SoundSettings::Load(SoundSettings::DefaultPath()).Language, "fr");
  Device::SetSystemLanguage("");
}

TEST_F(SettingsContentTest, LargerTextEnlargesTheTextsAtOnceAndAgainAfterARestart) {
  TapButton(ButtonId::Settings);
  ctx.Simulate(0.5);
  // The card's title has room to grow; its drawn size is what the player sees.
  Text* title = nullptr;
  for (Transform* child : SettingsPanel::Instance->Card->GetTransform().Children()) {
    if (child->GetSceneObject().Name == "Title") title = child->GetSceneObject().GetComponent<Text>();
  }
  ASSERT_NE(title, nullptr);
  const float usual = title->Fitted().Size;
  const float larger = usual * SoundSettings::kLargerTextScale;

  // By touch: on at once, with no rebuild.
  Ref<SettingsPanel> panel = SettingsPanel::Instance;
  TapButton(ButtonId::SettingsLargerText);
  ASSERT_TRUE(panel) << "the scene was not rebuilt";
  EXPECT_FLOAT_EQ(title->Fitted().Size, larger);
  EXPECT_TRUE(SoundSettings::Load(SoundSettings::DefaultPath()).LargerText);

  // By the gamepad, through the focus ring: off again.
  for (int i = 0; i < 20 && Focused() != ButtonId::SettingsLargerText; ++i) Key(KeyCode::GamepadDown);
  ASSERT_EQ(Focused(), ButtonId::SettingsLargerText);
  Key(KeyCode::GamepadA);
  EXPECT_FLOAT_EQ(title->Fitted().Size, usual);
  EXPECT_FALSE(SoundSettings::Load(SoundSettings::DefaultPath()).LargerText);
  Key(KeyCode::Return);
  ASSERT_TRUE(SoundSettings::Load(SoundSettings::DefaultPath()).LargerText);

  // A restart: a fresh UI at the usual size, the defaults in effect, then the file read at start.
  engine().Require<UiSystem>().SetTextScale(1);
  SoundSettings().Apply();
  SoundSettings::Load(SoundSettings::DefaultPath()).Apply();
  engine().LoadSceneNow(GameScenes::DowntownScene);
  ctx.Simulate(1.0);
  EXPECT_EQ(engine().Require<UiSystem>().TextScale(), SoundSettings::kLargerTextScale);
  TapButton(ButtonId::Settings);
  ctx.Simulate(0.5);
  ASSERT_TRUE(SettingsPanel::Instance && SettingsPanel::Instance->IsOpen());
  EXPECT_EQ(SettingsPanel::Instance->LargerTextSwitch->SpriteRef, SettingsPanel::Instance->SpriteSoundOn);
}
