// Every text of the localisation table, in every language, in the box the first map shows it in, on
// a landscape and a portrait screen, at the usual size and with larger text: it fits its box (shrunk
// no further than its floor), breaks only between words, and is not drawn under a button or over an
// icon beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "audio/SoundSettings.h"
#include "collection/MapsManager.h"
#include "collection/Shop.h"
#include "collection/Unlock.h"
#include "content/GameScenes.h"
#include "content/LeaderboardContent.h"
#include "game/PauseMenu.h"
#include "localisation/Localisation.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "progression/LevelUpBanner.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"
#include "ui/ButtonIdentity.h"
#include "ui/PickupNames.h"
#include "ui/SettingsPanel.h"
#include "upgrades/Upgrades.h"

namespace {
// What a table text becomes on screen: the composite formats filled with long values.
std::string Shown(const std::string& key) {
  std::string value = Localisation::Get(key);
  for (auto [mark, fill] : {std::pair{"{0}", "SPECIAL"}, std::pair{"{1}", "25000"}}) {
    for (size_t at = value.find(mark); at != std::string::npos; at = value.find(mark)) value.replace(at, 3, fill);
  }
  return value;
}

std::string Path(const SceneObject& object) {
  std::string path = object.Name;
  for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent()) path = t->GetSceneObject().Name + "/" + path;
  return path;
}

bool IsAncestor(const Transform& maybe, const Transform& of) {
  for (const Transform* t = of.Parent(); t; t = t->Parent()) {
    if (t == &maybe) return true;
  }
  return false;
}

UiRect ScreenBox(const RectTransform& rect, const UiRect& local) {
  UiSystem& ui = UiSystem::Current();
  Vector2 a = ui.LocalToScreen(rect, local.Min()), b = ui.LocalToScreen(rect, local.Max());
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

float OverlapArea(const UiRect& a, const UiRect& b) {
  float w = std::min(a.X + a.Width, b.X + b.Width) - std::max(a.X, b.X);
  float h = std::min(a.Y + a.Height, b.Y + b.Height) - std::max(a.Y, b.Y);
  return w > 0 && h > 0 ? w * h : 0;
}

// The faults of `value` shown in `text`'s box: an overflow at the floor size, a break inside a word,
// lines drawn over an icon beside it or over a button near it (one under the text's grandparent that
// is not its ancestor and is up whenever the text is).
std::vector<std::string> Faults(const Text& text, const std::string& value) {
  std::vector<std::string> faults;
  const FontFace* face = UiSystem::Current().Fonts().Face(text.Style);
  const auto* rect = text.GetComponent<RectTransform>();
  if (!face || !rect) return {"no font or no rectangle"};
  Vector2 box = rect->Size();
  // As the text would be drawn: at the UI's text scale.
  Text::Fit fit = text.FitValue(value, box);
  if (fit.Overflows) {
    faults.push_back("does not fit its " + std::to_string(int(box.x)) + "x" + std::to_string(int(box.y)) + " box at size " +
                     std::to_string(fit.Size) + " (" + std::to_string(int(fit.Lines.Width())) + "x" +
                     std::to_string(int(fit.Lines.Height())) + ")");
  }
  for (size_t i = 0; i + 1 < fit.Lines.Lines.size(); ++i) {
    std::string between = value.substr(fit.Lines.Lines[i].End, fit.Lines.Lines[i + 1].Begin - fit.Lines.Lines[i].End);
    bool atSpace = !between.empty() && between.find_first_not_of(" \r\n") == std::string::npos;
    if (!atSpace) faults.push_back("breaks inside a word after \"" + value.substr(0, fit.Lines.Lines[i].End) + "\"");
  }

  // Where the lines are drawn, against the buttons beside the text.
  const Transform* parent = text.GetTransform().Parent();
  const Transform* near = parent ? parent->Parent() : nullptr;
  if (!near) return faults;
  UiRect lines = ScreenBox(*rect, Text::LinesBox(fit, text.Alignment, rect->Rect()));
  // Two pixels of anti-aliasing and kerning slack.
  lines = {lines.X + 2, lines.Y + 2, std::max(0.0f, lines.Width - 4), std::max(0.0f, lines.Height - 4)};
  // An icon beside the text in the same element (the pin over the maps button's name): a smaller
  // picture among its siblings, up whenever the text is.
  for (Transform* sibling : parent->Children()) {
    if (sibling == &text.GetTransform() || !sibling->GetSceneObject().ActiveSelf()) continue;
    const UiImage* icon = sibling->GetSceneObject().GetComponent<UiImage>();
    const auto* iconRect = sibling->GetSceneObject().GetComponent<RectTransform>();
    if (!icon || !icon->SpriteRef || !iconRect) continue;
    UiRect iconBox = ScreenBox(*iconRect, iconRect->Rect());
    UiRect textBox = ScreenBox(*rect, rect->Rect());
    if (iconBox.Width * iconBox.Height >= textBox.Width * textBox.Height) continue;
    if (OverlapArea(lines, iconBox) > 0) faults.push_back("is drawn over the picture " + Path(sibling->GetSceneObject()));
  }
  for (Button* button : Engine::Current().FindComponents<Button>(true)) {
    const Transform& t = button->GetTransform();
    if (&t == &text.GetTransform() || IsAncestor(t, text.GetTransform()) || !IsAncestor(*near, t)) continue;
    // A button of a panel that is not up while the text is (the reward screen under the menu's
    // hints) is never drawn with it.
    bool apart = false;
    for (const Transform* up = &t; up && up != near; up = up->Parent()) {
      if (!up->GetSceneObject().ActiveSelf() && !IsAncestor(*up, text.GetTransform())) apart = true;
    }
    if (apart) continue;
    const auto* buttonRect = button->GetComponent<RectTransform>();
    if (!buttonRect) continue;
    if (OverlapArea(lines, ScreenBox(*buttonRect, buttonRect->Rect())) > 0) {
      faults.push_back("is drawn under the button " + Path(button->GetSceneObject()));
    }
  }
  return faults;
}

struct Screen {
  const char* Name;
  Device::ScreenSize Size;
};

class TextFitTest : public ::testing::TestWithParam<std::tuple<const char*, Screen, bool>> {
 protected:
  void SetUp() override {
    SoundSettings settings;
    settings.LargerText = std::get<2>(GetParam());
    settings.Apply();
    Device::SetSystemLanguage(std::get<0>(GetParam()));
    Device::SetScreen(std::get<1>(GetParam()).Size);
    GameScenes::AddAll(ctx.GetEngine());
    // The boot scene reads the table, as a run does, before the map builds its texts.
    ctx.GetEngine().LoadSceneNow(GameScenes::BootScene);
    ctx.GetEngine().LoadSceneNow(GameScenes::DowntownScene);
    ctx.Simulate(0.5);
    // The upgrade details window up, where it is shown.
    if (Button* upgrade = FindButton(ctx.GetEngine(), ButtonId::Upgrade, 0)) upgrade->Click();
    ctx.Simulate(1.0);
  }
  void TearDown() override {
    SoundSettings().Apply();
    Device::SetSystemLanguage("");
    Device::SetScreen({});
  }

  // The texts the game fills in as it goes, by key: which box each goes to.
  std::map<std::string, std::vector<const Text*>> FilledLater() {
    std::map<std::string, std::vector<const Text*>> boxes;
    Engine& engine = ctx.GetEngine();
    if (Unlock* unlock = Unlock::Instance.Get()) {
      for (const char* key : {"unlock.title.skin", "map.unlock.title", "unlock.title.vehicle", "ad.bonus.title"}) {
        boxes[key].push_back(unlock->TextTitle.Get());
      }
      for (const char* key : {"unlock.desc.skin", "map.unlock.desc", "unlock.desc.vehicle", "ad.bonus.desc"}) {
        boxes[key].push_back(unlock->TextDescription.Get());
      }
    }
    for (Upgrades* upgrades : engine.FindComponents<Upgrades>(true)) {
      for (const auto& desc : upgrades->UpgradeDescs) {
        boxes[desc._name].push_back(upgrades->UpgradeResumeTitle.Get());
        boxes[desc._desc].push_back(upgrades->UpgradeResumeDesc.Get());
      }
    }
    for (LeaderboardOverlay* overlay : engine.FindComponents<LeaderboardOverlay>(true)) {
      for (const char* key : {"leaderboard.empty", "leaderboard.error"}) boxes[key].push_back(overlay->Notice.Get());
    }
    if (PauseMenu* pause = PauseMenu::Instance.Get()) {
      for (const char* key : {"pause.sound.on", "pause.sound.off"}) boxes[key].push_back(pause->SoundLabel.Get());
    }
    // A skin's name goes to every shop slot, the purchase's confirmation and the unlock pop-up.
    if (Shop* shop = Shop::Instance.Get()) {
      for (const ShopItem& item : shop->Items) {
        if (item.NameKey.empty()) continue;
        for (const ShopSlotUI& slot : shop->ItemSlots) boxes[item.NameKey].push_back(slot.NameText.Get());
        boxes[item.NameKey].push_back(shop->ConfirmNameText.Get());
        if (Unlock* unlock = Unlock::Instance.Get()) boxes[item.NameKey].push_back(unlock->TextDescription.Get());
      }
      for (const char* key : {"shop.price", "shop.have"}) boxes[key].push_back(shop->ResumeText.Get());
    }
    if (MapsManager* maps = MapsManager::Instance.Get()) {
      for (const MapsManager::MapDesc& map : maps->MapDescs) boxes["maps.level"].push_back(map.LockedLevelText.Get());
    }
    if (LevelUpBanner* banner = LevelUpBanner::Instance.Get()) {
      boxes["levelup.title"].push_back(banner->Title.Get());
      for (const char* key : {"levelup.skin", "levelup.map"}) boxes[key].push_back(banner->Gift.Get());
    }
    for (SettingsPanel* panel : engine.FindComponents<SettingsPanel>(true)) {
      for (const char* key : {"settings.language.system", "settings.language.en", "settings.language.fr", "settings.language.es"}) {
        boxes[key].push_back(panel->LanguageLabel.Get());
      }
    }
    for (PickupNames* names : engine.FindComponents<PickupNames>(true)) {
      for (const char* key : {"pickup.size", "pickup.speed", "pickup.magnet", "pickup.spikes", "pickup.multiply"}) {
        boxes[key].push_back(names->Label.Get());
      }
    }
    return boxes;
  }

  TempDataDir data{"text-fit"};
  GameTestContext ctx;
};

TEST_P(TextFitTest, EveryTableTextFitsItsBoxAndBreaksOnlyBetweenWords) {
  Engine& engine = ctx.GetEngine();
  Localisation* table = Localisation::Current();
  ASSERT_TRUE(table && table->HasTable());
  ASSERT_EQ(table->CurrentLang(), std::get<0>(GetParam()));
  ASSERT_EQ(engine.Require<UiSystem>().TextScale(), SoundSettings::InEffect().TextScale());
  std::vector<Text*> texts = engine.FindComponents<Text>(true);
  std::map<std::string, std::vector<const Text*>> later = FilledLater();
  // An upgrade's title shows its level, or the word for the last one.
  std::string maxWord = " LvL " + Localisation::Get("UPGRADE_MAX");
  std::set<const Text*> titles;
  for (Upgrades* upgrades : engine.FindComponents<Upgrades>(true)) titles.insert(upgrades->UpgradeResumeTitle.Get());

  std::vector<std::string> keys = table->Keys();
  std::sort(keys.begin(), keys.end());
  for (const std::string& key : keys) {
    // A blank line of the table is no text.
    if (key.empty()) continue;
    std::string value = Shown(key);

    std::vector<std::pair<const Text*, std::string>> shown;
    for (const Text* text : texts) {
      const auto* stat = text->GetComponent<LocalisationStatic>();
      if ((stat && stat->Key == key) || (!value.empty() && text->Value == value)) shown.emplace_back(text, value);
    }
    for (const Text* text : later[key]) {
      if (!text) continue;
      shown.emplace_back(text, titles.count(text) ? value + maxWord : value);
    }
    // The last level's word is shown inside the titles above.
    if (key == "UPGRADE_MAX") continue;
    if (shown.empty()) {
      ADD_FAILURE() << key << ": no box on the first map shows it";
      continue;
    }
    for (const auto& [text, words] : shown) {
      for (const std::string& fault : Faults(*text, words)) {
        ADD_FAILURE() << key << " \"" << words << "\" in " << Path(text->GetSceneObject()) << " " << fault;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    LanguagesAndScreens, TextFitTest,
    ::testing::Combine(::testing::Values("en", "fr", "es"),
                       ::testing::Values(Screen{"Landscape", {1280, 720}}, Screen{"Portrait", {720, 1280}},
                                         Screen{"SmallLandscape", {1136, 640}}, Screen{"SmallPortrait", {640, 1136}},
                                         Screen{"LargeLandscape", {2560, 1440}}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<TextFitTest::ParamType>& info) {
      return std::string(std::get<0>(info.param)) + std::get<1>(info.param).Name +
             (std::get<2>(info.param) ? "LargerText" : "");
    });
}  // namespace
