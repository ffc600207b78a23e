#include "content/MapsContent.h"

#include <algorithm>
#include <string>

#include "collection/MapsManager.h"
#include "content/JsonValues.h"
#include "content/MapCatalogue.h"
#include "content/UiKit.h"
#include "localisation/Localisation.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ShrinkToFit.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPreviewSlot.h"
#include "services/Vibrations.h"
#include "ui/ButtonIdentity.h"
#include "ui/SimpleRotation.h"

using nlohmann::json;
using namespace JsonValues;

namespace {
// The window of one row of three cards; each further row adds a card's height and a gap, each
// further card in a row its width and a gap.
constexpr Vector2 kWindowSize{730, 560};
constexpr Vector2 kCardSize{214, 340};
constexpr float kCardGap = 16;
// Upright three cards fill the window's width, on a wide screen five: more maps wrap onto further
// rows, the last row centred.
size_t CardsPerRow() { return UiKit::ByOrientation<size_t>(3, 5); }

float RowWidth() {
  return kWindowSize.x + static_cast<float>(CardsPerRow() - 3) * (kCardSize.x + kCardGap);
}

size_t RowsFor(size_t count) { return std::max<size_t>(1, (count + CardsPerRow() - 1) / CardsPerRow()); }

float RowsHeight(size_t count) {
  size_t rows = RowsFor(count);
  return static_cast<float>(rows) * kCardSize.y + static_cast<float>(rows - 1) * kCardGap;
}

// A card's centre in the rows' box, whose centre is the origin.
Vector2 CardPosition(size_t index, size_t count) {
  size_t perRow = CardsPerRow();
  size_t row = index / perRow, column = index % perRow;
  size_t inRow = std::min(perRow, count - row * perRow);
  float x = (static_cast<float>(column) - static_cast<float>(inRow - 1) * 0.5f) * (kCardSize.x + kCardGap);
  float y = (static_cast<float>(RowsFor(count) - 1) * 0.5f - static_cast<float>(row)) * (kCardSize.y + kCardGap);
  return {x, y};
}
// The previews' stages lie far below the map, out of every camera's way; each slot has its own camera.
constexpr Vector3 kStagesAt{0, -2000, 0};
constexpr float kStageSpacing = 40;

// For the round shapes size.x is a diameter and size.z is ignored: {2, 3, 2} as a capsule gets
// radius 1 and height 3. A sphere uses size.x alone. Any name other than these three gives a box
// of the full size.
MeshPtr PartMesh(const std::string& shape, Vector3 size) {
  if (shape == "capsule") return Primitives::Capsule(size.x * 0.5f, size.y, 12, 3);
  if (shape == "cylinder") return Primitives::Cylinder(size.x * 0.5f, size.y, 16);
  if (shape == "sphere") return Primitives::Sphere(size.x * 0.5f, 16, 10);
  return Primitives::Box(size);
}

// Takes a localisation key, not finished words: the text starts empty and the key goes to the
// LocalisationStatic beside it. For a card's title the key is map.Title, which also names scene
// objects.
Text* Label(Engine& engine, Transform& parent, const char* name, const std::string& key, Vector2 point, Vector2 size,
            Vector2 position, float fontSize, Color colour) {
  SceneObject* object = UiKit::Element(engine, parent, name, point, size, position);
  Text* text = UiKit::AddText(*object, "", fontSize, colour);
  text->Style = FontStyle::Bold;
  text->Wrap = false;
  object->AddComponent<LocalisationStatic>()->Key = key;
  return text;
}

// A press in the panel that does something answers with a short pulse.
void Pulse(Button& button) {
  button.AddListener([] { Vibrations::Vibrate(VibrationMode::Tiny); });
}

// A map's card: its colour, the preview turning in a slot, its title; the lock covers it while the
// map is locked, and a badge marks the map being played.
MapsManager::MapDesc BuildCard(Engine& engine, Transform& row, const MapCatalogue::Entry& map, size_t index, size_t count,
                               SceneObject& preview, bool playing, const json& panel) {
  SceneObject* card = UiKit::Element(engine, row, "Map " + map.Title, {0.5f, 0.5f}, kCardSize, CardPosition(index, count));
  UiKit::AddImage(*card, SpritePainter::RoundedRect(static_cast<int>(kCardSize.x), static_cast<int>(kCardSize.y), 28), map.Colour);
  Button* button = card->AddComponent<Button>();
  // Choosing the map being played does nothing, so it gives no pulse either.
  if (!playing) Pulse(*button);

  SceneObject* stage = engine.CreateObject("Preview Stage " + map.Title);
  stage->GetTransform().SetPosition(kStagesAt + Vector3(kStageSpacing * static_cast<float>(index), 0, 0));
  stage->GetTransform().SetEulerAngles({22, 0, 0});
  SceneObject* model = engine.Instantiate(preview, &stage->GetTransform(), false);
  // The models sit on a ground slab below their centre: lifted a little, they fill the slot.
  model->GetTransform().SetLocalPosition({0, 1.0f, 0});
  model->SetActive(true);
  auto* turn = model->AddComponent<SimpleRotation>();
  turn->Axis = {0, 1, 0};
  turn->Speed = 30;
  turn->UnscaledTime = true;
  SceneObject* slot = UiKit::Element(engine, card->GetTransform(), "Preview", {0.5f, 1}, {200, 210}, {0, -95});
  auto* view = slot->AddComponent<UiPreviewSlot>();
  view->Stage = &stage->GetTransform();
  view->CameraOffset = {0, 0, -11};
  view->FieldOfView = 28;

  Color text = ToColor(panel.at("windowColour"));
  Label(engine, card->GetTransform(), "Title", map.Title, {0.5f, 0}, {200, 50}, {0, 44}, 27, text);
  if (playing) {
    SceneObject* badge = UiKit::Element(engine, card->GetTransform(), "Playing", {0.5f, 1}, {150, 40}, {0, -30});
    UiKit::AddImage(*badge, SpritePainter::RoundedRect(150, 40, 20), Color(1, 1, 1, 0.9f))->RaycastTarget = false;
    Label(engine, badge->GetTransform(), "Label", "maps.playing", {0.5f, 0.5f}, {150, 40}, {}, 22, map.Colour);
  }

  SceneObject* lock = UiKit::Fill(engine, card->GetTransform(), "Locked");
  UiKit::AddImage(*lock, SpritePainter::RoundedRect(static_cast<int>(kCardSize.x), static_cast<int>(kCardSize.y), 28),
                  ToColor(panel.at("lockColour")));
  SceneObject* icon = UiKit::Element(engine, lock->GetTransform(), "Lock", {0.5f, 0.5f}, {96, 96}, {0, 40});
  UiKit::AddImage(*icon, SpritePainter::Icon(UiIcon::Lock, 96, Color::White()), Color::White())->RaycastTarget = false;
  // The level that opens it, on a pill under the lock.
  SceneObject* pill = UiKit::Element(engine, lock->GetTransform(), "Opens At", {0.5f, 0.5f}, {180, 52}, {0, -36});
  UiKit::AddImage(*pill, SpritePainter::RoundedRect(180, 52, 26), ToColor(panel.at("levelPillColour")))->RaycastTarget = false;
  SceneObject* levelObject = UiKit::Fill(engine, pill->GetTransform(), "Level");
  Text* level = UiKit::AddText(*levelObject, "", 26, Color::White());
  level->Style = FontStyle::Bold;
  level->Wrap = false;
  lock->SetActive(false);

  return {map.SaveValue, map.SceneIndex, button, lock->GetComponent<RectTransform>(), &preview, level};
}

// In the column of menu buttons at the right edge, above the skins button; it slides to the screen's
// edge at launch.
RectTransform* BuildMapsButton(Engine& engine, Transform& canvas, const json& panel) {
  SceneObject* holder = UiKit::Element(engine, canvas, "Maps Button", {1, 0}, {120, 120}, UiKit::SideColumnSlot(1, 120));
  UiKit::MirrorForLeftHand(*holder);
  UiKit::AddImage(*holder, SpritePainter::RoundedRect(120, 120, 30), ToColor(panel.at("buttonColour")));
  // Opening the panel gives its own pulse.
  holder->AddComponent<Button>()->AddListener([] {
    if (MapsManager::Instance) MapsManager::Instance->OnButtonShow();
  });
  SceneObject* pin = UiKit::Element(engine, holder->GetTransform(), "Pin", {0.5f, 0.5f}, {44, 44}, {0, 18});
  UiKit::AddImage(*pin, SpritePainter::Circle(44, Color::White()), Color::White())->RaycastTarget = false;
  SceneObject* dot = UiKit::Element(engine, pin->GetTransform(), "Dot", {0.5f, 0.5f}, {18, 18});
  UiKit::AddImage(*dot, SpritePainter::Circle(18, Color::White()), ToColor(panel.at("buttonColour")))->RaycastTarget = false;
  // The name's box ends under the pin, so a larger text shrinks to it rather than run into the pin.
  Label(engine, holder->GetTransform(), "Label", "maps.button", {0.5f, 0}, {120, 32}, {0, 22}, 26, Color::White());
  return holder->GetComponent<RectTransform>();
}
}  // namespace

namespace MapsContent {
// A part must have a position, colour, shape and size, as a missing one throws from at(); only the
// rotation may be left out, and it is then zero. Each part gets its own material, so parts can
// differ in colour.
SceneObject* BuildPreview(Engine& engine, Transform& parent, const MapCatalogue::Entry& map) {
  SceneObject* root = engine.CreateObject("Map Preview " + map.Title, &parent);
  for (const json& part : map.Preview) {
    SceneObject* piece = engine.CreateObject("Part", &root->GetTransform());
    piece->GetTransform().SetLocalPosition(ToVector3(part.at("position")));
    piece->GetTransform().SetLocalEulerAngles(Get(part, "euler", Vector3::Zero(), ToVector3));
    auto material = std::make_shared<Material>("Preview", ToColor(part.at("colour")));
    AddMeshRenderer(*piece, PartMesh(part.at("shape").get<std::string>(), ToVector3(part.at("size"))), material);
  }
  return root;
}

void Build(Engine& engine, Transform& templates, Transform& canvas, const MapCatalogue::Entry& playing) {
  const json& panel = MapCatalogue::Panel();
  auto* maps = engine.CreateObject("Maps Manager")->AddComponent<MapsManager>();
  maps->UITransitionDuration = panel.at("UITransitionDuration").get<float>();
  maps->MapsButton = BuildMapsButton(engine, canvas, panel);
  // Drawn before every panel, so an open one covers it.
  maps->MapsButton->GetTransform().SetSiblingIndex(0);

  SceneObject* root = UiKit::Fill(engine, canvas, "Maps Root");
  maps->MapsRoot = root->GetComponent<RectTransform>();
  SceneObject* background = UiKit::Fill(engine, root->GetTransform(), "Maps Background");
  maps->MapsBg = UiKit::AddImage(*background, nullptr, ToColor(panel.at("backgroundColour")));

  const auto& all = MapCatalogue::Maps();
  const Vector2 windowSize{RowWidth(), kWindowSize.y + RowsHeight(all.size()) - kCardSize.y};
  SceneObject* window = UiKit::Element(engine, root->GetTransform(), "Maps Window", {0.5f, 0.5f}, windowSize);
  UiKit::AddImage(*window, SpritePainter::RoundedRect(static_cast<int>(windowSize.x), static_cast<int>(windowSize.y), 36),
                  ToColor(panel.at("windowColour")));
  maps->MapsWindow = window->GetComponent<RectTransform>();
  // Three cards side by side are wider than a phone held upright, and more maps than fit one row
  // make the window taller than a wide screen.
  window->AddComponent<ShrinkToFit>()->Margin = UiKit::kSafeMargin;
  Label(engine, window->GetTransform(), "Title", "maps.title", {0.5f, 1}, {400, 80}, {0, -60}, 52, ToColor(panel.at("textColour")));

  // Still a thumb's 88 units across when the window shrinks to fit a phone held upright.
  SceneObject* close = UiKit::Element(engine, window->GetTransform(), "Close", {1, 1}, {104, 104}, {-48, -48});
  UiKit::AddImage(*close, SpritePainter::Circle(104, Color::White()), ToColor(panel.at("textColour")));
  SceneObject* cross = UiKit::Element(engine, close->GetTransform(), "Cross", {0.5f, 0.5f}, {48, 48});
  UiKit::AddImage(*cross, SpritePainter::Icon(UiIcon::Cross, 48, Color::White()), Color::White())->RaycastTarget = false;
  Button* closeButton = close->AddComponent<Button>();
  Pulse(*closeButton);
  closeButton->AddListener([] {
    if (MapsManager::Instance) MapsManager::Instance->ShowUI(false);
  });

  SceneObject* row = UiKit::Element(engine, window->GetTransform(), "Cards", {0.5f, 0.5f}, {RowWidth(), RowsHeight(all.size())}, {0, -40});
  for (size_t i = 0; i < all.size(); ++i) {
    SceneObject* preview = BuildPreview(engine, templates, all[i]);
    bool current = all[i].SceneIndex == playing.SceneIndex;
    maps->MapDescs.push_back(BuildCard(engine, row->GetTransform(), all[i], i, all.size(), *preview, current, panel));
  }
  ButtonIdentity::Attach(*maps->MapsButton->GetSceneObject().GetComponent<Button>(), ButtonId::Maps);
  ButtonIdentity::Attach(*closeButton, ButtonId::MapsClose);
  for (const MapsManager::MapDesc& desc : maps->MapDescs) {
    ButtonIdentity::Attach(*desc.ButtonObj, ButtonId::MapEntry, desc.SaveValue);
  }
  root->SetActive(false);
}
}  // namespace MapsContent
