/*
 * Builds the menu layer of the game's canvas from JSON data: logo, steering hints, upgrade row
 * with its details window, money card, pick-up name pill and settings panel. Each builder creates
 * the UI elements, then hands references, timings and colours to a component (Upgrades, Menu,
 * UILogo, Tutorial, PickupNames) that is given them to work with, so little here runs after the
 * build except the button listeners and the countdown's progress callback. BuildMenuScreen calls
 * the builders in drawing order, and Upgrades must already hold its descriptions and maximum level
 * by then. AddCountdownPulse is a separate step for a blast button that already has its countdown
 * ring. Required keys are read with at(), whose JSON errors the two public builders rethrow with a
 * "menu: " prefix.
 */
#include "content/MenuContent.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "assets/MenuJson.h"
#include "content/JsonValues.h"
#include "content/OrientedData.h"
#include "content/UiKit.h"
#include "datafiles/DataFiles.h"
#include "game/Gameplay.h"
#include "localisation/Localisation.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTweens.h"
#include "ui/ButtonIdentity.h"
#include "ui/Countdown.h"
#include "ui/Menu.h"
#include "ui/PickupNames.h"
#include "ui/Tutorial.h"
#include "ui/UILogo.h"
#include "ui/UIScaleUpDown.h"
#include "upgrades/Upgrades.h"

using nlohmann::json;
using namespace JsonValues;

namespace {
// Icons are painted at 96 pixels but shown in smaller boxes here, 52 units on an upgrade button
// and 64 on the coin and the menu toggle.
constexpr int kIconPixels = 96;

// Looks up the icon an upgrade names in the data. The match is exact, including case, and an
// unknown name stops the build with a runtime_error. That is not a JSON exception, so
// BuildMenuScreen lets it through as it is and the message carries its own prefix. A new icon for
// the upgrades needs an entry in this table.
UiIcon ToIcon(const std::string& name) {
  static const std::map<std::string, UiIcon> icons = {
      {"Speed", UiIcon::Speed},     {"Star", UiIcon::Star},   {"Gift", UiIcon::Gift},     {"Car", UiIcon::Car},
      {"Coin", UiIcon::Coin},       {"Plus", UiIcon::Plus},   {"Traffic", UiIcon::Traffic}, {"Blast", UiIcon::Blast},
      {"Pickup", UiIcon::Pickup},   {"Truck", UiIcon::Truck}, {"Cash", UiIcon::Cash}};
  auto it = icons.find(name);
  if (it == icons.end()) throw std::runtime_error("menu: unknown upgrade icon \"" + name + "\"");
  return it->second;
}

// Painted on the first call and shared by the cards after that, so a new card costs no new sprite.
// It is white so that the tint given in AddCard comes out as the card's colour.
std::shared_ptr<const Sprite> Card() {
  static std::shared_ptr<const Sprite> card = SpritePainter::RoundedRect(96, 96, 28, Color::White());
  return card;
}

// Sliced drawing keeps the sprite's 28-pixel corners in shape while the middle stretches. Simply
// scaling the 96-pixel square to a wide panel would pull the corners into ovals.
UiImage* AddCard(SceneObject& object, Color tint) {
  UiImage* image = UiKit::AddImage(object, Card(), tint);
  image->Type = ImageType::Sliced;
  return image;
}

// Takes finished text, not a localisation key: callers translate with Localisation::Get first, so
// a label built here keeps the language that was in effect at build time unless something sets its
// text again.
Text* AddLabel(Engine& engine, Transform& parent, const std::string& name, Vector2 point, Vector2 size, Vector2 position,
               const std::string& value, float fontSize, Color color, bool bold) {
  SceneObject* object = UiKit::Element(engine, parent, name, point, size, position);
  Text* text = UiKit::AddText(*object, value, fontSize, color);
  if (bold) text->Style = FontStyle::Bold;
  return text;
}

// An element placed at a screen edge with its pivot on the far side of its anchor, so an anchored x
// (or y) of 0 parks it just off screen.
SceneObject* EdgeElement(Engine& engine, Transform& parent, const std::string& name, Vector2 anchor, Vector2 pivot,
                         Vector2 size, Vector2 position) {
  // Element places the pivot at the anchor point, so it is replaced before the position is set.
  // For the money card, anchored at the left edge with its pivot on its right side, a width of 300
  // and a margin of 20 give x = 320: the card spans 20 to 320 in play, and at x = 0 its right side
  // meets the screen's left edge.
  SceneObject* object = UiKit::Element(engine, parent, name, anchor, size);
  RectTransform* rect = object->GetComponent<RectTransform>();
  rect->Pivot = pivot;
  rect->SetAnchoredPosition(position);
  return object;
}

// A button of fixed width: icon, short name, one pip per level and the next price, top to bottom.
void BuildUpgradeButton(Engine& engine, Upgrades& upgrades, Transform& row, int index, const json& desc,
                        const json& data) {
  // The index ties the parts together: it numbers the button's identity, and because the buttons
  // are built in order it is also the position of this button's entries in ButtonViews and
  // UpgradeAvailableIcons.
  const json& panel = data.at("upgrades");
  Vector2 rowSize = ToVector2(panel.at("rowSize"));
  Color ink = ToColor(data.at("textColor"));
  SceneObject* button = engine.CreateObject("Upgrade " + std::to_string(index), &row);
  button->AddComponent<RectTransform>();
  Upgrades::ButtonView view;
  view.Card = AddCard(*button, ToColor(data.at("cardColor")));
  ButtonIdentity::Attach(*button->AddComponent<Button>(), ButtonId::Upgrade, index);
  // Equal shares at the start, so the row's layout group divides its width evenly.
  // BuildUpgradesPanel gives Upgrades the larger or smaller share meant for a selected button.
  button->AddComponent<LayoutElement>()->FlexibleWidth = 1;
  Transform& card = button->GetTransform();

  // A frame over the whole card, hidden until the button is selected. It is no raycast target, so
  // it does not take the press meant for the button beneath it.
  SceneObject* selected = UiKit::Fill(engine, card, "Selected");
  UiKit::AddImage(*selected, SpritePainter::RoundedFrame(96, 96, 28, 6), ToColor(panel.at("selectedColor")))->Type =
      ImageType::Sliced;
  selected->GetComponent<UiImage>()->RaycastTarget = false;
  selected->SetActive(false);
  view.Selected = selected->GetComponent<RectTransform>();

  // The width of one button while all shares are equal, used to size the texts and pips. It
  // assumes five buttons with four gaps: a row of 700 with a spacing of 10 gives (700 - 40) / 5 =
  // 132. The number of buttons itself comes from the data, so a change there has to be matched
  // here.
  float width = (rowSize.x - panel.at("spacing").get<float>() * 4) / 5;
  SceneObject* icon = UiKit::Element(engine, card, "Icon", {0.5f, 1}, {52, 52}, {0, -8});
  view.IconColor = ToColor(desc.at("color"));
  view.Icon = UiKit::AddImage(*icon, SpritePainter::Icon(ToIcon(desc.at("icon").get<std::string>()), kIconPixels), view.IconColor);
  view.Icon->RaycastTarget = false;
  Text* name = AddLabel(engine, card, "Name", {0.5f, 1}, {width - 8, 24}, {0, -62},
                        Localisation::Get(desc.at("label").get<std::string>()), 17, ink, true);
  name->Wrap = false;

  // The pips are created now, one per level, so the maximum level must be set in Upgrades before
  // the menu is built.
  int levels = upgrades.Settings._maxLevel;
  // Pips are 8 units across and shrink when the levels would not fit the button with 10 units free
  // at each side. At a width of 132, ten levels allow 112 / 10 - 2 = 9.2, so 8 is used; twenty
  // levels give 112 / 20 - 2 = 3.6. Taking at least one level avoids a division by zero.
  float pip = std::min(8.0f, (width - 20) / static_cast<float>(std::max(levels, 1)) - 2);
  float pitch = pip + 2;
  for (int i = 0; i < levels; ++i) {
    // Centres the line of pips on the card: four pips with a pitch of 10 stand at -15, -5, 5 and
    // 15.
    float x = (static_cast<float>(i) - static_cast<float>(levels - 1) * 0.5f) * pitch;
    SceneObject* dot = UiKit::Element(engine, card, "Pip", {0.5f, 0}, {pip, pip}, {x, 40});
    UiImage* image = UiKit::AddImage(*dot, SpritePainter::Circle(16), Color::White());
    image->RaycastTarget = false;
    view.Pips.emplace_back(image);
  }
  view.Price = AddLabel(engine, card, "Price", {0.5f, 0}, {width - 8, 30}, {0, 8}, "$0", 22, ink, true);
  view.Price->Wrap = false;
  // The view is copied into the list here, so a field filled in after this line would not reach
  // Upgrades.
  upgrades.ButtonViews.push_back(view);

  // Added last so that it draws over the rest of the card, and moved 4 units beyond the top right
  // corner. It starts hidden; Upgrades gets the reference, in the same order as the button views.
  SceneObject* mark = UiKit::Element(engine, card, "Available", {1, 1}, {30, 30}, {4, 4});
  UiKit::AddImage(*mark, SpritePainter::Circle(48), ToColor(panel.at("availableColor")))->RaycastTarget = false;
  SceneObject* plus = UiKit::Element(engine, mark->GetTransform(), "Plus", {0.5f, 0.5f}, {22, 22});
  UiKit::AddImage(*plus, SpritePainter::Icon(UiIcon::Plus, 48), Color::White())->RaycastTarget = false;
  mark->SetActive(false);
  upgrades.UpgradeAvailableIcons.emplace_back(mark->GetComponent<RectTransform>());
}

// The details window sits above the row, drawn beneath it, its top edge hanging from the row's
// middle line (moved by the data's offset: on a wide screen it stands at the left, clear of the
// ball): the selection raises it to 200 and drops it to 100 while it fades, and the launch sends it
// to 0, behind the row.
void BuildUpgradesWindow(Engine& engine, Upgrades& upgrades, Transform& root, const json& data) {
  const json& panel = data.at("upgrades");
  Color text = ToColor(data.at("textColor"));
  Vector2 size = ToVector2(panel.at("windowSize"));
  // A frame without size that only carries the offset from the data, zero when the key is absent.
  // The window moves inside it, so the heights 200, 100 and 0 mean the same wherever the frame
  // stands.
  SceneObject* frame = UiKit::Element(engine, root, "Upgrades Window Frame", {0.5f, 0.5f}, {0, 0},
                                      Get(panel, "windowOffset", Vector2{}, ToVector2));
  SceneObject* window = UiKit::Element(engine, frame->GetTransform(), "Upgrades Window", {0.5f, 0.5f}, size, {0, 100});
  window->GetComponent<RectTransform>()->Pivot = {0.5f, 1};
  AddCard(*window, ToColor(data.at("cardColor")));
  // Invisible at the start, and without blocking raycasts, so the transparent window does not
  // swallow presses meant for what lies behind it.
  CanvasGroup* group = window->AddComponent<CanvasGroup>();
  group->Alpha = 0;
  group->BlocksRaycasts = false;
  upgrades.UpgradesWindow = window->GetComponent<RectTransform>();
  upgrades.UpgradesWindowGroup = group;

  Transform& card = window->GetTransform();
  // With the buy button below, the texts keep 28 units free at both sides, hence 56. With the
  // button beside them, 260 covers the left 28, the button's 200, its 15 from the right edge, and
  // a gap of 17 between text and button.
  bool buttonBelow = panel.value("windowButtonBelow", false);
  float textWidth = size.x - (buttonBelow ? 56 : 260);
  Text* title = AddLabel(engine, card, "Title", {0, 1}, {textWidth, 46}, {28, -12}, "", 34, text, true);
  title->Alignment = TextAnchor::MiddleLeft;
  upgrades.UpgradeResumeTitle = title;
  Text* desc = AddLabel(engine, card, "Description", {0, 1}, {textWidth, 64}, {28, -58}, "", 24, text, false);
  desc->Alignment = TextAnchor::UpperLeft;
  // The title's colour at three quarters opacity, so the description reads as secondary without a
  // colour of its own in the data.
  desc->SetColor(Color(text.r, text.g, text.b, 0.75f));
  upgrades.UpgradeResumeDesc = desc;

  SceneObject* buy = buttonBelow ? UiKit::Element(engine, card, "Buy", {1, 0}, {200, 100}, {-15, 15})
                                 : UiKit::Element(engine, card, "Buy", {1, 0.5f}, {200, 100}, {-15, 0});
  AddCard(*buy, ToColor(panel.at("buyColor")));
  Button* button = &ButtonIdentity::Attach(*buy->AddComponent<Button>(), ButtonId::UpgradeBuy);
  // The listener holds a handle and tests it when pressed, so a press with an empty handle does
  // nothing. What to buy is not captured: Upgrades goes by its own selection at that moment.
  Ref<Upgrades> handle = &upgrades;
  button->AddListener([handle] {
    if (handle) handle->BuySelectedUpgrade();
  });
  upgrades.ButtonBuy = button;
  AddLabel(engine, buy->GetTransform(), "Label", {0.5f, 1}, {180, 34}, {0, -10}, Localisation::Get("UPGRADE_BUY"), 24,
           Color::White(), true);
  upgrades.UpgradePrice =
      AddLabel(engine, buy->GetTransform(), "Price", {0.5f, 0}, {190, 60}, {0, 12}, "$0", 40, Color::White(), true);
}

// Passes the tuning and colours to Upgrades, then builds the window and the row under one root at
// the bottom of the canvas. Both share that root, so the window's heights are measured from the
// row's middle line.
void BuildUpgradesPanel(Engine& engine, Upgrades& upgrades, Transform& canvas, const json& data) {
  const json& panel = data.at("upgrades");
  upgrades.SelectedFlexWidth = panel.at("selectedFlexWidth").get<float>();
  upgrades.SelectedFlexCurve = ToCurve(panel.at("selectedFlexCurve"));
  upgrades.SelectedFlexDuration = panel.at("selectedFlexDuration").get<float>();
  upgrades.UpgradesWindowTransitionDuration = panel.at("windowTransitionDuration").get<float>();
  upgrades.ButtonColors.Buy = ToColor(panel.at("buyColor"));
  upgrades.ButtonColors.BuyShort = ToColor(panel.at("buyShortColor"));
  upgrades.ButtonColors.Card = ToColor(data.at("cardColor"));
  upgrades.ButtonColors.CardShort = ToColor(panel.at("shortCardColor"));
  upgrades.ButtonColors.PriceColor = ToColor(panel.at("priceColor"));
  upgrades.ButtonColors.Disabled = ToColor(panel.at("disabledColor"));
  upgrades.ButtonColors.PipOn = ToColor(panel.at("pipOnColor"));
  upgrades.ButtonColors.PipOff = ToColor(panel.at("pipOffColor"));

  SceneObject* root = UiKit::Element(engine, canvas, "Upgrades Panel", {0.5f, 0}, ToVector2(panel.at("rowSize")),
                                     {0, panel.at("rowY").get<float>()});
  // Built before the row because later siblings draw on top. In the opposite order the window
  // would cover the buttons instead of sliding behind them.
  BuildUpgradesWindow(engine, upgrades, root->GetTransform(), data);

  SceneObject* row = UiKit::Fill(engine, root->GetTransform(), "Upgrade Buttons");
  row->AddComponent<HorizontalLayoutGroup>()->Spacing = panel.at("spacing").get<float>();
  upgrades.ButtonsParent = row->GetComponent<RectTransform>();
  const json& buttons = panel.at("buttons");
  // Buttons and upgrades are matched by position alone, so a different count would leave an
  // upgrade without a button or a button without an upgrade. The build stops instead. UpgradeDescs
  // must therefore be filled beforehand; the check cannot notice two entries that have swapped
  // places.
  if (buttons.size() != upgrades.UpgradeDescs.size()) {
    throw std::runtime_error("menu: " + std::to_string(buttons.size()) + " upgrade buttons for " +
                             std::to_string(upgrades.UpgradeDescs.size()) + " upgrades");
  }
  for (size_t i = 0; i < buttons.size(); ++i) {
    BuildUpgradeButton(engine, upgrades, row->GetTransform(), static_cast<int>(i), buttons[i], data);
  }
}

// The money card: the info panel that slides out to the left at launch.
void BuildMoney(Engine& engine, Upgrades& upgrades, Transform& canvas, const json& data) {
  const json& money = data.at("money");
  Vector2 size = ToVector2(money.at("size"));
  float margin = money.at("margin").get<float>();
  // The pivot is the card's top right corner, so its resting x is the margin plus the full width.
  // Sliding it out to the left needs only x = 0, whatever the width.
  SceneObject* card = EdgeElement(engine, canvas, "Money", {0, 1}, {1, 1}, size, {margin + size.x, -margin});
  AddCard(*card, ToColor(data.at("cardColor")))->RaycastTarget = false;
  upgrades.RectInfosPanel = card->GetComponent<RectTransform>();

  SceneObject* coin = UiKit::Element(engine, card->GetTransform(), "Coin", {0, 0.5f}, {64, 64}, {16, 0});
  UiKit::AddImage(*coin, SpritePainter::Icon(UiIcon::Coin, kIconPixels), ToColor(money.at("coinColor")))->RaycastTarget =
      false;
  // Right-aligned on a single line, so a longer amount grows leftwards, towards the coin, and its
  // last digit stays in place.
  Text* amount = AddLabel(engine, card->GetTransform(), "Amount", {1, 0.5f}, {size.x - 96, size.y}, {-18, 0}, "$0",
                          money.at("fontSize").get<float>(), ToColor(data.at("textColor")), true);
  amount->Alignment = TextAnchor::MiddleRight;
  amount->Wrap = false;
  upgrades.TextMoney = amount;

  // Coins that fly in from the middle of the screen to the card's coin while a reward counts up.
  upgrades.MoneyCountDuration = money.at("countDuration").get<float>();
  upgrades.MoneyCountDelay = money.at("countDelay").get<float>();
  upgrades.CoinsFrom = ToVector2(money.at("coinsFrom"));
  // The centre of the card's coin: its left offset of 16 plus half of its 64 units. The flying
  // coins use the same left-middle anchor with centred pivots, so this is directly their landing
  // position, and CoinsFrom is measured from the same point. Moving or resizing the card's coin
  // means changing this too.
  upgrades.CoinsTo = {16 + 32, 0};
  int coins = money.at("flyingCoins").get<int>();
  // All the coins are made up front and left hidden, so a reward can reuse them instead of
  // creating objects. The data sets how many there are; zero simply leaves the list empty.
  for (int i = 0; i < coins; ++i) {
    SceneObject* coin = UiKit::Element(engine, card->GetTransform(), "Flying Coin", {0, 0.5f}, {56, 56});
    coin->GetComponent<RectTransform>()->Pivot = {0.5f, 0.5f};
    UiKit::AddImage(*coin, SpritePainter::Circle(64), ToColor(money.at("coinColor")))->RaycastTarget = false;
    SceneObject* mark = UiKit::Element(engine, coin->GetTransform(), "Mark", {0.5f, 0.5f}, {48, 48});
    UiKit::AddImage(*mark, SpritePainter::Icon(UiIcon::Coin, 64), Color(1, 1, 1, 0.9f))->RaycastTarget = false;
    coin->SetActive(false);
    upgrades.FlyingCoins.emplace_back(coin->GetComponent<RectTransform>());
  }
}

// Creates the Menu component on an object of its own and wires the settings panel, its toggle and
// the score display to it. The score display may be null, in which case Menu gets no TextScore
// from here.
Menu* BuildMenu(Engine& engine, Transform& canvas, RectTransform* scoreDisplay, const json& data) {
  const json& menu = data.at("menu");
  Vector2 buttonSize = ToVector2(menu.at("buttonSize"));
  Vector2 panelSize = ToVector2(menu.at("panelSize"));
  float margin = menu.at("margin").get<float>();
  Menu* component = engine.CreateObject("Menu")->AddComponent<Menu>();
  component->UITransitionDuration = menu.at("transitionDuration").get<float>();
  Ref<Menu> handle = component;

  // The panel opens leftwards from the right edge, beside the toggle.
  float panelX = -(margin + buttonSize.x + menu.at("gap").get<float>() + panelSize.x);
  // The x is the panel's left edge, measured from the right side of the screen. A margin of 20, a
  // button of 100, a gap of 10 and a panel of 300 give -430: the panel ends at -130, just the gap
  // away from the toggle, which starts at -120.
  SceneObject* panel = EdgeElement(engine, canvas, "Menu Panel", {1, 1}, {0, 1}, panelSize, {panelX, -margin});
  AddCard(*panel, ToColor(data.at("cardColor")));
  component->MenuRectTransform = panel->GetComponent<RectTransform>();
  // The button fills the whole panel, and its fully transparent image is there to catch the
  // presses. The label and the switch therefore need no listeners: a press on either counts for
  // the panel.
  SceneObject* vibration = UiKit::Fill(engine, panel->GetTransform(), "Vibration");
  UiKit::AddImage(*vibration, nullptr, Color::Clear());
  ButtonIdentity::Attach(*vibration->AddComponent<Button>(), ButtonId::Vibration).AddListener([handle] {
    if (handle) handle->ToggleVibration();
  });
  // Clear of the switch at the right.
  Text* label = AddLabel(engine, vibration->GetTransform(), "Label", {0, 0.5f}, {108, 60}, {16, 0},
                         Localisation::Get("MENU_VIBRATION"), 24, ToColor(data.at("textColor")), true);
  label->Alignment = TextAnchor::MiddleLeft;
  SceneObject* toggle = UiKit::Element(engine, vibration->GetTransform(), "Switch", {1, 0.5f}, {84, 48}, {-18, 0});
  // No sprite is set yet. Both states of the switch are painted once below and given to Menu along
  // with this image, so showing a change only means swapping sprites.
  UiImage* switchImage = UiKit::AddImage(*toggle, nullptr, Color::White());
  switchImage->RaycastTarget = false;
  component->ImageVibration = switchImage;
  component->SpriteVibrationOn = SpritePainter::Switch(84, 48, true, ToColor(menu.at("switchOnColor")));
  component->SpriteVibrationOff = SpritePainter::Switch(84, 48, false, ToColor(menu.at("switchOffColor")));

  // Shares the panel's top right anchor and left-hand pivot, so it too is just off screen at x =
  // 0.
  SceneObject* button =
      EdgeElement(engine, canvas, "Menu Toggle", {1, 1}, {0, 1}, buttonSize, {-(margin + buttonSize.x), -margin});
  AddCard(*button, ToColor(menu.at("buttonColor")));
  ButtonIdentity::Attach(*button->AddComponent<Button>(), ButtonId::MenuToggle).AddListener([handle] {
    if (handle) handle->ToggleShowMenu();
  });
  SceneObject* bars = UiKit::Element(engine, button->GetTransform(), "Icon", {0.5f, 0.5f}, {64, 64});
  UiKit::AddImage(*bars, SpritePainter::Icon(UiIcon::Menu, kIconPixels), Color::White())->RaycastTarget = false;
  component->MenuToggleButton = button->GetComponent<RectTransform>();

  if (scoreDisplay) {
    // Same place in play, but hanging from its bottom edge: at y = 0 it sits just above the screen.
    float height = scoreDisplay->SizeDelta.y;
    // The position is read before the pivot changes and then lowered by the height, which keeps
    // the display where it was provided its pivot was at its top edge. With a height of 80 and y =
    // -20, the bottom edge lies at -100, and that becomes the new y. Running this twice on one
    // display would move it down by another height.
    Vector3 position = scoreDisplay->AnchoredPosition3D();
    scoreDisplay->Pivot = {scoreDisplay->Pivot.x, 0};
    scoreDisplay->SetAnchoredPosition3D({position.x, position.y - height, position.z});
    component->TextScore = scoreDisplay;
  }
  return component;
}

// Makes one piece of the logo and returns its main image, the one UILogo gets. The kind selects
// the drawing: "word" is a card with text, "ball" a circle with a band, "star" an icon. Another
// kind throws.
UiImage* BuildLogoPiece(Engine& engine, Transform& logo, const json& piece) {
  std::string kind = piece.at("kind").get<std::string>();
  SceneObject* object = UiKit::Element(engine, logo, "Logo " + kind, {0.5f, 1}, ToVector2(piece.at("size")),
                                       ToVector2(piece.at("position")));
  // With the pivot in the middle, the position in the data is the piece's centre, and the
  // rotation, in degrees, turns it on the spot instead of swinging it around its top edge.
  object->GetComponent<RectTransform>()->Pivot = {0.5f, 0.5f};
  object->GetTransform().SetLocalEulerAngles({0, 0, piece.value("rotation", 0.0f)});
  Color color = ToColor(piece.at("color"));
  UiImage* image = nullptr;
  if (kind == "word") {
    image = AddCard(*object, color);
    std::string value = piece.at("text").get<std::string>();
    // The text is shown as written unless the piece is marked as localised, in which case the same
    // field holds a localisation key.
    if (piece.value("localised", false)) value = Localisation::Get(value);
    Color ink = Get(piece, "textColor", Color::White(), ToColor);
    SceneObject* word = UiKit::Fill(engine, object->GetTransform(), "Word");
    Text* text = UiKit::AddText(*word, value, piece.at("fontSize").get<float>(), ink);
    text->Style = FontStyle::Bold;
    // A pill holds one line: a longer word shrinks along it rather than stacking.
    text->Wrap = false;
  } else if (kind == "ball") {
    image = UiKit::AddImage(*object, SpritePainter::Circle(128), color);
    Vector2 size = ToVector2(piece.at("size"));
    // A capsule, so the band's ends stay within the ball's outline.
    Vector2 bandSize{size.x * 0.22f, size.y * 0.97f};
    // For a ball of 100 by 100 the band is 22 wide and 97 high with rounded ends of radius 11,
    // leaving 1.5 units to the outline at top and bottom. The sprite is painted in whole pixels,
    // so fractions of the size are cut off.
    SceneObject* band = UiKit::Element(engine, object->GetTransform(), "Band", {0.5f, 0.5f}, bandSize);
    auto capsule = SpritePainter::RoundedRect(static_cast<int>(bandSize.x), static_cast<int>(bandSize.y), bandSize.x * 0.5f);
    UiKit::AddImage(*band, capsule, Color::White())->RaycastTarget = false;
  } else if (kind == "star") {
    image = UiKit::AddImage(*object, SpritePainter::Icon(UiIcon::Star, 128), color);
  } else {
    throw std::runtime_error("menu: unknown logo piece \"" + kind + "\"");
  }
  // The logo is decoration: without this, its pieces would catch presses meant for what lies
  // behind them.
  image->RaycastTarget = false;
  return image;
}

// The logo's pieces are solid cards, readable over any part of the map: nothing is laid behind them
// (a shaded band there read as a dark stripe across the view).
UILogo* BuildLogo(Engine& engine, Transform& canvas, const json& data) {
  const json& logo = data.at("logo");
  float top = logo.at("top").get<float>();
  // A root without size at the top centre of the canvas. The pieces' positions are all measured
  // from this one point, so the offset and the scale move or resize the logo as a whole without
  // touching the pieces.
  SceneObject* root = UiKit::Element(engine, canvas, "Logo", {0.5f, 1}, {0, 0}, {logo.value("x", 0.0f), -top});
  float scale = logo.value("scale", 1.0f);
  root->GetTransform().SetLocalScale({scale, scale, 1});
  UILogo* component = root->AddComponent<UILogo>();
  component->ApparitionType = ToEase(logo.at("apparitionType"));
  component->ApparitionDuration = logo.at("apparitionDuration").get<float>();
  component->ApparitionDelay = logo.at("apparitionDelay").get<float>();
  component->ApparitionInitialDelay = logo.at("apparitionInitialDelay").get<float>();
  component->StandbyType = ToEase(logo.at("standbyType"));
  component->StandbyAmplitude = logo.at("standbyAmplitude").get<float>();
  component->StandbyDuration = logo.at("standbyDuration").get<float>();
  component->HideType = ToEase(logo.at("hideType"));
  component->HideDuration = logo.at("hideDuration").get<float>();
  component->HideDelay = logo.at("hideDelay").get<float>();
  // The order in the data counts twice: later pieces draw over earlier ones, and UILogo receives
  // the images in that same sequence.
  for (const json& piece : logo.at("pieces")) {
    component->ImageRefs.emplace_back(BuildLogoPiece(engine, root->GetTransform(), piece));
  }
  return component;
}

// Makes one steering hint, translated at build time. The two hints differ only in name, x and key;
// size, height, font and colours come from the shared tutorial data. The outline keeps the letters
// legible against the moving road.
Text* BuildHint(Engine& engine, Transform& group, const std::string& name, float x, const std::string& key,
                const json& tutorial) {
  Text* text = AddLabel(engine, group, name, {0.5f, 0}, ToVector2(tutorial.at("size")), {x, tutorial.at("y").get<float>()},
                        Localisation::Get(key), tutorial.at("fontSize").get<float>(), ToColor(tutorial.at("color")), true);
  Outline* outline = text->GetSceneObject().AddComponent<Outline>();
  outline->EffectColor = ToColor(tutorial.at("outlineColor"));
  outline->EffectDistance = {2, -2};
  return text;
}

// The component sits on its own object, not on the overlay, so it stays active while the overlay
// is hidden. The overlay covers the whole canvas, which is why its group must not block raycasts:
// otherwise it would intercept the steering the hints are about.
void BuildTutorial(Engine& engine, Transform& canvas, const json& data) {
  const json& tutorial = data.at("tutorial");
  SceneObject* group = UiKit::Fill(engine, canvas, "Tutorial Overlay");
  group->AddComponent<CanvasGroup>()->BlocksRaycasts = false;
  Tutorial* component = engine.CreateObject("Tutorial")->AddComponent<Tutorial>();
  component->GroupTutorial = group->GetComponent<RectTransform>();
  component->TextWiggleRotation = tutorial.at("wiggleRotation").get<float>();
  component->TextWiggleDuration = tutorial.at("wiggleDuration").get<float>();
  component->TimeApparition = tutorial.at("timeApparition").get<float>();
  component->ApparitionDuration = tutorial.at("apparitionDuration").get<float>();
  float x = tutorial.at("x").get<float>();
  // One distance from the data serves both hints, mirrored about the middle of the screen.
  component->TextLeft = BuildHint(engine, group->GetTransform(), "Hint Left", -x, "TUTORIAL_LEFT", tutorial);
  component->TextRight = BuildHint(engine, group->GetTransform(), "Hint Right", x, "TUTORIAL_RIGHT", tutorial);
  group->SetActive(false);
}
// Over the road, under the score: a pill with the name of a pick-up kind taken for the first time.
void BuildPickupNames(Engine& engine, Transform& canvas, const json& data) {
  // As with the tutorial, the component lives outside the popup, which starts inactive.
  const json& names = data.at("pickupNames");
  PickupNames* component = engine.CreateObject("Pick-up Names")->AddComponent<PickupNames>();
  Vector2 size = ToVector2(names.at("size"));
  SceneObject* popup = UiKit::Element(engine, canvas, "Pick-up Name", {0.5f, 1}, size, ToVector2(names.at("position")));
  popup->AddComponent<CanvasGroup>()->BlocksRaycasts = false;
  AddCard(*popup, ToColor(data.at("cardColor")))->RaycastTarget = false;
  component->Popup = popup->GetComponent<RectTransform>();
  // The kind's symbol at the left end of the pill, the name in the rest of it.
  const float inset = size.y * 0.15f, symbolSide = size.y - 2 * inset;
  // With a pill of 400 by 100 the inset is 15 and the symbol 70 wide, spanning x = 30 to 100. The
  // name then starts at 115 and is 255 wide, which leaves 30 free at the right, the same as at the
  // left of the symbol.
  SceneObject* symbol =
      UiKit::Element(engine, popup->GetTransform(), "Symbol", {0, 0.5f}, {symbolSide, symbolSide}, {inset * 2, 0});
  component->Symbol = UiKit::AddImage(*symbol, nullptr, Color::White());
  component->Symbol->RaycastTarget = false;
  const float nameLeft = inset * 3 + symbolSide;
  component->Label = AddLabel(engine, popup->GetTransform(), "Label", {0, 0.5f}, {size.x - nameLeft - inset * 2, size.y},
                              {nameLeft, 0}, "", names.at("fontSize").get<float>(), ToColor(data.at("textColor")), true);
  component->Label->Wrap = false;
  // The symbols, the texts below and the colours in the data are parallel lists: the same index
  // must mean the same BonusType in all three. The assertion checks only the number of symbols, so
  // a new or moved kind has to be carried through each list by hand.
  constexpr UiIcon symbols[] = {UiIcon::PickupSize, UiIcon::PickupSpeed, UiIcon::PickupMagnet, UiIcon::PickupSpikes,
                                UiIcon::PickupMultiply};
  static_assert(std::size(symbols) == EnumCount<BonusType>());
  for (size_t i = 0; i < component->Symbols.size(); ++i) component->Symbols[i] = SpritePainter::Icon(symbols[i], 128);
  const std::string texts[] = {Localisation::Get("pickup.size"), Localisation::Get("pickup.speed"),
                               Localisation::Get("pickup.magnet"), Localisation::Get("pickup.spikes"),
                               Localisation::Get("pickup.multiply")};
  const json& colours = names.at("colors");
  // Too few colours in the data make at() throw, which BuildMenuScreen reports as a menu error;
  // surplus ones are ignored.
  for (size_t i = 0; i < component->Names.size(); ++i) {
    component->Names[i] = texts[i];
    component->NameColors[i] = ToColor(colours.at(i));
  }
  popup->SetActive(false);
}
}  // namespace

namespace MenuContent {
// The data is loaded on the first call and kept for the rest of the run, so a failed load surfaces
// at that first call. InEffect is asked again each time, so callers should fetch the data when
// they build instead of holding on to an earlier result.
const json& DefaultData() {
  static const OrientedData data = OrientedDataFiles::Load(DataKind::Menu, "menu/Menu.json", MenuJson);
  return data.InEffect();
}

// Builds the whole menu layer onto the canvas. The calls run from back to front, since later
// siblings draw on top, so the settings panel and its toggle end up above the logo. Nothing is
// undone on an error: elements made before it stay on the canvas, and MenuRef is assigned only if
// all the builders succeed.
void BuildMenuScreen(Engine& engine, Gameplay& gameplay, Upgrades& upgrades, Transform& canvas,
                     RectTransform* scoreDisplay, const json& data) {
  try {
    BuildLogo(engine, canvas, data);
    BuildTutorial(engine, canvas, data);
    BuildUpgradesPanel(engine, upgrades, canvas, data);
    BuildMoney(engine, upgrades, canvas, data);
    BuildPickupNames(engine, canvas, data);
    gameplay.MenuRef = BuildMenu(engine, canvas, scoreDisplay, data);
  } catch (const json::exception& error) {
    // Only JSON errors, such as a missing key or a wrong type, are wrapped here. The
    // runtime_errors thrown by the builders already carry the prefix and pass by this handler.
    throw std::runtime_error(std::string("menu: ") + error.what());
  }
}

// Adds the pulse to the blast button and the Countdown to its ring. The button must already have a
// direct child named "Countdown"; deeper descendants are not searched.
void AddCountdownPulse(SceneObject& effectButton, const json& data) {
  try {
    const json& countdown = data.at("countdown");
    UIScaleUpDown* pulse = effectButton.AddComponent<UIScaleUpDown>();
    pulse->Scale = ToVector3(countdown.at("pulseScale"));
    pulse->AnimDuration = countdown.at("pulseDuration").get<float>();
    pulse->DelayBetweenAnim = countdown.at("pulseDelay").get<float>();
    pulse->TweenType = ToEase(countdown.at("pulseEase"));

    SceneObject* ring = nullptr;
    // The ring is found by name, so renaming it where the button is built breaks this step. If
    // several children had that name, the last one would be used.
    for (Transform* child : effectButton.GetTransform().Children()) {
      if (child->GetSceneObject().Name == "Countdown") ring = &child->GetSceneObject();
    }
    if (!ring) throw std::runtime_error("menu: the blast button has no countdown ring");
    Countdown* component = ring->AddComponent<Countdown>();
    // Countdown is handed the very pulse component added above, together with start and end values
    // for scale, duration and delay, so both must belong to the same button.
    component->UIScaleUpDownRef = pulse;
    component->StartColor = ToColor(countdown.at("startColor"));
    component->EndColor = ToColor(countdown.at("endColor"));
    component->StartScaleRatio = countdown.at("startScaleRatio").get<float>();
    component->EndScaleRatio = countdown.at("endScaleRatio").get<float>();
    component->StartDurationRatio = countdown.at("startDurationRatio").get<float>();
    component->EndDurationRatio = countdown.at("endDurationRatio").get<float>();
    component->StartDelayRatio = countdown.at("startDelayRatio").get<float>();
    component->EndDelayRatio = countdown.at("endDelayRatio").get<float>();
    // Captures nothing and looks up the current Gameplay at each call, so it holds no pointer that
    // could go stale. Without a Gameplay it reports 0.
    component->Progress = [] { return Gameplay::Instance ? Gameplay::Instance->GetCrashCurrentProgressRatio() : 0.0f; };
  } catch (const json::exception& error) {
    throw std::runtime_error(std::string("menu: ") + error.what());
  }
}
}  // namespace MenuContent
