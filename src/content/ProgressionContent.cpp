/*
 * Turns the progression data into the level bar with the player's key, the level-up banner and the
 * reward card, and hands the built elements and tuning numbers to the Progression, LevelUpBanner
 * and Rewards components. BuildProgression is the entry: it creates the managers and passes each
 * section of the data to its builder. The builders run in drawing order on one canvas, bar,
 * banner, then reward screen, so the later ones lie over the earlier ones. Required values are
 * read with at(), which throws when a key is missing, while optional ones carry a fallback. The
 * banner and the reward screen are left inactive once built.
 */
#include "content/ProgressionContent.h"

#include <map>
#include <stdexcept>
#include <string>

#include "assets/ProgressionJson.h"
#include "content/JsonValues.h"
#include "content/OrientedData.h"
#include "content/UiKit.h"
#include "datafiles/DataFiles.h"
#include "game/Gameplay.h"
#include "localisation/Localisation.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "progression/LevelUpBanner.h"
#include "progression/MainManager.h"
#include "progression/Progression.h"
#include "progression/ProgressionKey.h"
#include "progression/Rewards.h"
#include "ui/ButtonIdentity.h"

using nlohmann::json;
using namespace JsonValues;

namespace {
// Pixels of the painted sprite, not its size on the canvas: the key's picture element is
// kBadgeSize units wide.
constexpr int kKeyIconPixels = 64;
constexpr float kKeySize = 92;
constexpr float kBadgeSize = 50;

// The match is exact and case-sensitive, against a table built on the first call. An unknown name
// throws, so a typo in the data stops the build instead of leaving a reward without its picture.
UiIcon ToIcon(const std::string& name) {
  static const std::map<std::string, UiIcon> icons = {
      {"Check", UiIcon::Check}, {"Cross", UiIcon::Cross}, {"Plus", UiIcon::Plus},   {"ArrowLeft", UiIcon::ArrowLeft},
      {"ArrowRight", UiIcon::ArrowRight}, {"Play", UiIcon::Play}, {"Lock", UiIcon::Lock}, {"Star", UiIcon::Star},
      {"Pause", UiIcon::Pause}};
  auto it = icons.find(name);
  if (it == icons.end()) throw std::runtime_error("unknown key icon \"" + name + "\"");
  return it->second;
}

// Priority, position, pattern and value must be present. Without an icon UISprite is left
// untouched, without a text UIString is empty, and the fallback colour is white, which leaves a
// white picture as it is.
Progression::RewardDesc ToRewardDesc(const json& data) {
  Progression::RewardDesc desc;
  desc.Priority = data.at("priority").get<int32_t>();
  desc.Position = data.at("position").get<int32_t>();
  desc.IsPattern = data.at("pattern").get<bool>();
  desc.Value = data.at("value").get<int32_t>();
  // Pictures are drawn in white and tinted by the key.
  if (auto icon = data.find("icon"); icon != data.end()) {
    desc.UISprite = SpritePainter::Icon(ToIcon(icon->get<std::string>()), kKeyIconPixels, Color::White());
  }
  desc.UIString = data.value("text", std::string());
  desc.UIColor = Get(data, "color", Color::White(), ToColor);
  return desc;
}

// An element whose engine transform already holds its place, so code that reads local positions
// before the first layout (the level bar's start) sees where it will be drawn. Its parent must be a
// zero-size frame (anchor point = the parent's pivot), where the anchored position is the local one.
SceneObject* FramedElement(Engine& engine, Transform& frame, const std::string& name, Vector2 size, Vector2 position) {
  SceneObject* object = UiKit::Element(engine, frame, name, {0.5f, 0.5f}, size, position);
  object->GetTransform().SetLocalPosition({position.x, position.y, 0});
  return object;
}

Text* BoldText(SceneObject& object, const std::string& value, float size, Color color) {
  Text* text = UiKit::AddText(object, value, size, color);
  text->Style = FontStyle::Bold;
  return text;
}

// Builds the round key on the bar and fills the ProgressionKey's references to its group, level
// text, picture and reward text. The ring is added after the disc and the level text after the
// ring, so each is drawn over the one before. Nothing in the key is meant to catch a press, hence
// the group that does not block raycasts.
ProgressionKey* BuildPlayerKey(Engine& engine, Transform& frame, const json& bar) {
  SceneObject* key = FramedElement(engine, frame, "Player Key", {kKeySize, kKeySize}, {bar.at("playerKeyX").get<float>(), 0});
  ProgressionKey* component = key->AddComponent<ProgressionKey>();
  CanvasGroup* group = key->AddComponent<CanvasGroup>();
  group->BlocksRaycasts = false;
  component->CanvasGroupKey = group;
  UiKit::AddImage(*key, SpritePainter::Circle(128, Color::White()), ToColor(bar.at("keyColor")))->RaycastTarget = false;
  SceneObject* ring = UiKit::Fill(engine, key->GetTransform(), "Ring");
  UiKit::AddImage(*ring, SpritePainter::Ring(128, 10, Color::White()), ToColor(bar.at("playerKeyColor")))->RaycastTarget = false;

  SceneObject* level = UiKit::Fill(engine, key->GetTransform(), "Level");
  component->TextLvl = BoldText(*level, "1", 40, ToColor(bar.at("levelTextColor")));

  // The offset is 92 / 2 + 50 / 2 + 4 = 75 units above the key's centre. The key's top edge is at
  // 46 and the picture's bottom edge at 50, which leaves the 4 unit gap. The reward text below
  // takes the same spot but is twice as wide, 100 units, to give short words room.
  SceneObject* picture = UiKit::Element(engine, key->GetTransform(), "Reward Picture", {0.5f, 0.5f}, {kBadgeSize, kBadgeSize},
                                        {0, kKeySize * 0.5f + kBadgeSize * 0.5f + 4});
  UiImage* image = UiKit::AddImage(*picture, nullptr, Color::White());
  image->RaycastTarget = false;
  component->ImageKey = image;
  SceneObject* label = UiKit::Element(engine, key->GetTransform(), "Reward Text", {0.5f, 0.5f}, {kBadgeSize * 2, kBadgeSize},
                                      {0, kKeySize * 0.5f + kBadgeSize * 0.5f + 4});
  component->TextKey = BoldText(*label, "", 40, Color::White());
  // The player's own key shows no reward; the copies show theirs.
  picture->SetActive(false);
  label->SetActive(false);
  return component;
}

// Under the level bar: a card with the level reached and what it gave, a ring bursting behind it.
void BuildLevelUpBanner(Engine& engine, Transform& canvas, const json& bar) {
  const json& banner = bar.at("levelUp");
  Vector2 size = ToVector2(banner.at("size"));
  // The component lives on an object of its own, not on the banner's root: the root is switched
  // off at the end of this function, and a component on it would go inactive along with it.
  LevelUpBanner* component = engine.CreateObject("Level Up")->AddComponent<LevelUpBanner>();
  SceneObject* root = UiKit::Element(engine, canvas, "Level Up Banner", {0.5f, 1}, size, ToVector2(banner.at("position")));
  CanvasGroup* group = root->AddComponent<CanvasGroup>();
  group->BlocksRaycasts = false;
  component->Banner = root->GetComponent<RectTransform>();
  // The burst is a square sized by the banner's height and created before the card, so the card
  // covers its middle. With a height of 200 it measures 320 and reaches 60 units past the card's
  // top and bottom edges.
  SceneObject* burst = UiKit::Element(engine, root->GetTransform(), "Burst", {0.5f, 0.5f}, {size.y * 1.6f, size.y * 1.6f});
  UiKit::AddImage(*burst, SpritePainter::Ring(192, 14, Color::White()), ToColor(banner.at("burstColor")))->RaycastTarget = false;
  component->Burst = burst->GetComponent<RectTransform>();
  SceneObject* card = UiKit::Fill(engine, root->GetTransform(), "Card");
  UiKit::AddImage(*card, SpritePainter::RoundedRect(96, 96, 36, Color::White()), ToColor(banner.at("cardColor")))->Type =
      ImageType::Sliced;
  card->GetComponent<UiImage>()->RaycastTarget = false;
  // The width leaves 12 units free on either side of the card. Wrapping is off for this text and
  // for the gift below, as each box is only tall enough for one line.
  SceneObject* title = UiKit::Element(engine, root->GetTransform(), "Title", {0.5f, 1}, {size.x - 24, 56}, {0, -10});
  component->Title = BoldText(*title, "", 44, ToColor(banner.at("titleColor")));
  component->Title->Wrap = false;
  SceneObject* gift = UiKit::Element(engine, root->GetTransform(), "Gift", {0.5f, 0}, {size.x - 24, 44}, {0, 10});
  component->Gift = BoldText(*gift, "", 32, ToColor(banner.at("giftColor")));
  component->Gift->Wrap = false;
  root->SetActive(false);
}

// Places the bar at the top of the canvas, builds its parts in a frame whose x runs from 0 at the
// left end to the bar's width at the right, and copies the animation settings into `progression`.
void BuildLevelBar(Engine& engine, Progression& progression, Transform& canvas, const json& bar) {
  float width = bar.at("width").get<float>();
  float height = bar.at("height").get<float>();
  Vector2 top = ToVector2(bar.at("position"));
  // Pivot at the bottom edge: at anchored (0, 0) the bar sits just above the screen (where Hide sends it).
  SceneObject* root = UiKit::Element(engine, canvas, "Level Bar", {0.5f, 1}, {width, height});
  RectTransform* rootRect = root->GetComponent<RectTransform>();
  rootRect->Pivot = {0.5f, 0};
  // The data gives the place of the top edge, but the pivot is now the bottom edge, so the height
  // is taken off. With y = -20 and a height of 100 the bar is put at -120 and its top edge still
  // shows 20 units below the screen's top.
  rootRect->SetAnchoredPosition({top.x, top.y - height});
  progression.ProgressionParent = rootRect;

  // This is the zero-size frame that FramedElement needs, fixed to the middle of the bar's left
  // edge. Giving it a size would make anchored and local positions differ.
  SceneObject* origin = UiKit::Element(engine, root->GetTransform(), "Bar Origin", {0, 0.5f}, {0, 0});
  Transform& frame = origin->GetTransform();
  // An empty marker at the right end of the bar, so its position can be read from a transform
  // instead of being worked out from the width.
  SceneObject* pad = FramedElement(engine, frame, "Right Pad", {0, 0}, {width, 0});
  progression.RightPad = &pad->GetTransform();

  // The cast drops a fraction for the sprite's pixels only: a width of 650.5 paints 650 pixels,
  // while the elements keep 650.5 units. Track and fill share this one sprite, so their outlines
  // match.
  std::shared_ptr<const Sprite> rounded = SpritePainter::RoundedRect(static_cast<int>(width), 28, 14, Color::White());
  // Elements are placed by their centre, so half the width puts the left end at x = 0: a bar 600
  // wide is centred at 300 and spans 0 to 600. The fill has the same place and is created later,
  // so it covers the track.
  SceneObject* back = FramedElement(engine, frame, "Bar", {width, 28}, {width * 0.5f, 0});
  UiKit::AddImage(*back, rounded, ToColor(bar.at("barColor")))->RaycastTarget = false;
  SceneObject* fill = FramedElement(engine, frame, "Fill", {width, 28}, {width * 0.5f, 0});
  UiImage* fillImage = UiKit::AddImage(*fill, rounded, ToColor(bar.at("fillColor")));
  fillImage->RaycastTarget = false;
  // A horizontal fill from the left uncovers the bar from x = 0 towards the right pad without
  // resizing the element, so its rounded left end is not squeezed at low progress.
  fillImage->Type = ImageType::Filled;
  fillImage->Method = FillMethod::Horizontal;
  fillImage->Origin = FillOrigin::Left;
  progression.ImageProgress = fillImage;

  progression.ProgressionKeyPlayer = BuildPlayerKey(engine, frame, bar);
  // The parent for the upcoming keys has no size and sits on the frame's origin, so its children's
  // local x values are measured along the bar just like the player key's.
  SceneObject* keys = FramedElement(engine, frame, "Next Keys", {0, 0}, {0, 0});
  progression.ProgressionKeyParent = &keys->GetTransform();

  progression.ImageProgressFillTweenType = ToEase(bar.at("imageProgressFillTweenType"));
  progression.ImageProgressPerLvlDuration = bar.at("imageProgressPerLvlDuration").get<float>();
  // The one optional setting in this group: it is 0 when the data leaves it out. The others throw
  // when missing.
  progression.ImageProgressMinDuration = bar.value("imageProgressMinDuration", 0.0f);
  progression.TextCurrentLvlUpdateType = ToEase(bar.at("textCurrentLvlUpdateType"));
  progression.TextCurrentLvlUpdateDuration = bar.at("textCurrentLvlUpdateDuration").get<float>();
  progression.TextCurrentLvlUpdateAmplitude = bar.at("textCurrentLvlUpdateAmplitude").get<float>();
  progression.NextProgressionKeyCount = bar.at("nextProgressionKeyCount").get<int32_t>();
  progression.NextProgressionKeyX0 = bar.at("nextProgressionKeyX0").get<float>();
  progression.NextProgressionKeyDx = bar.at("nextProgressionKeyDx").get<float>();
  progression.NextProgressionKeySlideType = ToEase(bar.at("nextProgressionKeySlideType"));
  progression.NextProgressionKeySlideDuration = bar.at("nextProgressionKeySlideDuration").get<float>();
  progression.NextProgressionKeySlideOffset = bar.at("nextProgressionKeySlideOffset").get<float>();
  progression.TriggeredProgressionKeyType = ToEase(bar.at("triggeredProgressionKeyType"));
  progression.TriggeredProgressionKeyDuration = bar.at("triggeredProgressionKeyDuration").get<float>();
  progression.TriggeredProgressionKeyAmplitude = bar.at("triggeredProgressionKeyAmplitude").get<float>();
}

// Where the reward card and its two amounts sit, with the upgrade's bonus badge and without it:
// upright the amounts stack under the badge, on a wide screen they stand side by side.
struct RewardLayout {
  Vector2 CardWithBadge, CardWithout;
  float CardYWithBadge, CardYWithout;
  float BadgeY;
  Vector2 RegularWithBadge, RegularWithout, AdsWithBadge, AdsWithout;
};
// The card's top edge must stay put when the badge goes. Upright, 20 + 660 / 2 and 85 + 530 / 2
// are both 350, and on a wide screen 0 + 460 / 2 and 60 + 340 / 2 are both 230. When changing a
// height, move the matching Y by half the difference, or the title will jump.
constexpr RewardLayout kRewardPortrait{{560, 660}, {560, 530}, 20, 85, 150, {0, 0}, {0, 40}, {0, -170}, {0, -130}};
constexpr RewardLayout kRewardLandscape{{900, 460}, {900, 340}, 0, 60, 72, {-220, -90}, {-220, -35}, {220, -90}, {220, -35}};

Button* BuildRewardButton(Engine& engine, Transform& card, ButtonId id, const std::string& name, Vector2 position, Color color) {
  SceneObject* object = UiKit::Element(engine, card, name, {0.5f, 0.5f}, {420, 130}, position);
  UiKit::AddImage(*object, SpritePainter::RoundedRect(96, 96, 30, Color::White()), color)->Type = ImageType::Sliced;
  return &ButtonIdentity::Attach(*object->AddComponent<Button>(), id);
}

// Fills the settings and element references of `rewards` while building the screen in its layout
// with the badge. That is also the state it is left in until LayoutForBadge is called.
void BuildRewardScreen(Engine& engine, Rewards& rewards, Transform& canvas, const json& data) {
  rewards.UpgradeIncreaseStart = data.at("upgradeIncreaseStart").get<float>();
  rewards.UpgradeIncreaseDuration = data.at("upgradeIncreaseDuration").get<float>();
  rewards.UpgradeIncreaseCurve = ToCurve(data.at("upgradeIncreaseCurve"));
  rewards.AdsMultiplier = data.at("adsMultiplier").get<int32_t>();
  Color textColor = ToColor(data.at("textColor"));

  // The dimmed backdrop takes every press, so nothing of the game below reacts while it is up.
  SceneObject* screen = UiKit::Fill(engine, canvas, "Reward Screen");
  UiKit::AddImage(*screen, nullptr, ToColor(data.at("dimColor")));
  rewards.RewardScreen = screen;

  // The orientation is read once, here. Turning the screen later does not change the layout of a
  // card that is already built.
  const RewardLayout& layout = UiKit::ByOrientation(kRewardPortrait, kRewardLandscape);
  SceneObject* card = UiKit::Element(engine, screen->GetTransform(), "Card", {0.5f, 0.5f}, layout.CardWithBadge,
                                     {0, layout.CardYWithBadge});
  UiKit::AddImage(*card, SpritePainter::RoundedRect(96, 96, 36, Color::White()), ToColor(data.at("cardColor")))->Type =
      ImageType::Sliced;
  Transform& cardTransform = card->GetTransform();
  SceneObject* title = UiKit::Element(engine, cardTransform, "Title", {0.5f, 1}, {520, 90}, {0, -30});
  BoldText(*title, "", 56, textColor);
  title->AddComponent<LocalisationStatic>()->Key = "reward.title";

  SceneObject* badge = UiKit::Element(engine, cardTransform, "Upgrade Effect", {0.5f, 0.5f}, {190, 74}, {0, layout.BadgeY});
  UiKit::AddImage(*badge, SpritePainter::RoundedRect(64, 64, 26, Color::White()), ToColor(data.at("badgeColor")))->Type =
      ImageType::Sliced;
  rewards.UpgradeEffectGroup = badge->GetComponent<RectTransform>();
  SceneObject* badgeText = UiKit::Fill(engine, badge->GetTransform(), "Percent");
  rewards.TextUpgradeEffectPurcent = BoldText(*badgeText, "+0%", 40, Color::White());

  // The listeners hold this handle and test it before calling, so a press without a live Rewards
  // does nothing.
  Ref<Rewards> handle = &rewards;
  Button* regular = BuildRewardButton(engine, cardTransform, ButtonId::RewardPlain, "Regular Reward", layout.RegularWithBadge, ToColor(data.at("regularColor")));
  regular->AddListener([handle] {
    if (handle) handle->SelectRegularReward();
  });
  rewards.RegularRewardButton = regular->GetSceneObject().GetComponent<RectTransform>();
  SceneObject* regularText = UiKit::Fill(engine, regular->GetTransform(), "Amount");
  rewards.TextRegularScore = BoldText(*regularText, "$0", 60, Color::White());

  Button* ads = BuildRewardButton(engine, cardTransform, ButtonId::RewardMultiplied, "Ads Reward", layout.AdsWithBadge, ToColor(data.at("adsColor")));
  ads->AddListener([handle] {
    if (handle) handle->SelectAdsReward();
  });
  rewards.AdsRewardButton = ads->GetSceneObject().GetComponent<RectTransform>();
  // The amount is shifted left to make room for the multiplier. It spans -180 to 80 and the circle
  // 92 to 188, inside a button that reaches 210 either way.
  SceneObject* adsText = UiKit::Element(engine, ads->GetTransform(), "Amount", {0.5f, 0.5f}, {260, 110}, {-50, 0});
  rewards.TextAdsScore = BoldText(*adsText, "$0", 56, Color::White());
  SceneObject* multiplier = UiKit::Element(engine, ads->GetTransform(), "Multiplier", {0.5f, 0.5f}, {96, 96}, {140, 0});
  UiKit::AddImage(*multiplier, SpritePainter::Circle(96, Color::White()), Color::White())->RaycastTarget = false;
  SceneObject* multiplierText = UiKit::Fill(engine, multiplier->GetTransform(), "Factor");
  rewards.TextAdsMultiplier = BoldText(*multiplierText, "x1", 40, ToColor(data.at("adsColor")));

  // Without a bonus the badge's band closes: the card shrinks from the bottom and the amounts move
  // up under the title.
  Ref<RectTransform> cardRect = card->GetComponent<RectTransform>();
  Ref<RectTransform> regularRect = rewards.RegularRewardButton;
  Ref<RectTransform> adsRect = rewards.AdsRewardButton;
  // The function is stored in `rewards` and runs after this builder has returned, so it takes its
  // own copy of the layout and tests each reference before use. It sets absolute values, so
  // calling it twice with the same argument changes nothing more.
  rewards.LayoutForBadge = [cardRect, regularRect, adsRect, layout](bool withBadge) {
    if (cardRect) {
      cardRect->SizeDelta = withBadge ? layout.CardWithBadge : layout.CardWithout;
      cardRect->SetAnchoredPosition({0, withBadge ? layout.CardYWithBadge : layout.CardYWithout});
    }
    // These places are relative to the card's centre, which moves as the card shrinks. Upright,
    // the plain amount goes from 330 to 225 units below the card's top edge, a rise of 105,
    // although its own y changes only from 0 to 40.
    if (regularRect) regularRect->SetAnchoredPosition(withBadge ? layout.RegularWithBadge : layout.RegularWithout);
    if (adsRect) adsRect->SetAnchoredPosition(withBadge ? layout.AdsWithBadge : layout.AdsWithout);
  };
  // Drawn over the buttons, so the dots are seen landing in the amounts.
  Color dotColor = ToColor(data.at("badgeColor"));
  // A count of zero or less makes no dots. The dots are children of the card, so they share the
  // coordinates of the amounts and move with the card, and they stay hidden until something
  // activates them.
  for (int i = 0; i < data.at("flowDots").get<int>(); ++i) {
    SceneObject* dot = UiKit::Element(engine, cardTransform, "Bonus Dot", {0.5f, 0.5f}, {30, 30});
    UiKit::AddImage(*dot, SpritePainter::Circle(32, Color::White()), dotColor)->RaycastTarget = false;
    SceneObject* plus = UiKit::Element(engine, dot->GetTransform(), "Plus", {0.5f, 0.5f}, {20, 20});
    UiKit::AddImage(*plus, SpritePainter::Icon(UiIcon::Plus, 32, Color::White()), Color::White())->RaycastTarget = false;
    dot->SetActive(false);
    rewards.FlowDots.emplace_back(dot->GetComponent<RectTransform>());
  }

  // Switching off the root hides the backdrop, the card and everything on it together, so the one
  // object in RewardScreen is enough to show or hide the whole screen.
  screen->SetActive(false);
}
}  // namespace

namespace ProgressionContent {
// The file is loaded on the first call and kept for the rest of the run. If loading throws, the
// static stays unset and the next call tries again. The version is picked on each call, so a
// reference kept from before the screen turned still points to the other layout.
const json& DefaultData() {
  static const OrientedData data =
      OrientedDataFiles::Load(DataKind::Progression, "progression/Progression.json", ProgressionJson);
  return data.InEffect();
}

// Call it before the controller starts, since that is when it looks the managers up. The data must
// hold the sections "levels", "rewardDescs", "levelBar" and "rewardScreen".
void BuildProgression(Engine& engine, Gameplay& gameplay, Transform& screenCanvas, const json& data) {
  (void)gameplay;  // the controller finds both managers through their Instance when it starts
  engine.CreateObject("Main Manager")->AddComponent<MainManager>();

  SceneObject* progressionObject = engine.CreateObject("Progression");
  Progression* progression = progressionObject->AddComponent<Progression>();
  const json& levels = data.at("levels");
  progression->MaxLvl = levels.at("maxLvl").get<int32_t>();
  progression->XpPerLvlMinValue = levels.at("xpPerLvlMinValue").get<int32_t>();
  progression->XpPerLvlMaxValue = levels.at("xpPerLvlMaxValue").get<int32_t>();
  progression->XpPerLvlCurve = ToCurve(levels.at("xpPerLvlCurve"));
  progression->InvalidValue = levels.at("invalidValue").get<int32_t>();
  progression->DebugValues = levels.value("debugValues", false);
  progression->DebugLvls = levels.value("debugLvls", false);
  // The descriptions are appended in the order of the file, without sorting or a check for
  // duplicates.
  for (const json& desc : data.at("rewardDescs")) progression->RewardDescs.push_back(ToRewardDesc(desc));
  BuildLevelBar(engine, *progression, screenCanvas, data.at("levelBar"));
  // The banner gets the level bar's section too, because its own settings are nested there under
  // "levelUp".
  BuildLevelUpBanner(engine, screenCanvas, data.at("levelBar"));

  SceneObject* rewardsObject = engine.CreateObject("Rewards");
  BuildRewardScreen(engine, *rewardsObject->AddComponent<Rewards>(), screenCanvas, data.at("rewardScreen"));
}
}  // namespace ProgressionContent
