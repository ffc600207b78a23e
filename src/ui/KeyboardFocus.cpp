#include "ui/KeyboardFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

namespace {
// Centres closer than this along a direction do not count as lying in it.
constexpr float kAhead = 1.0f;
// Centres within this many pixels of height share a row of the Tab order.
constexpr float kRowPixels = 8.0f;

bool AnyDown(const InputSystem& input, std::initializer_list<KeyCode> keys) {
  return std::any_of(keys.begin(), keys.end(), [&](KeyCode key) { return input.KeyDown(key); });
}

// The outermost canvas above the object, or nullptr.
const Canvas* RootCanvas(const SceneObject& object) {
  const Canvas* root = nullptr;
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    if (const Canvas* canvas = t->GetSceneObject().GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled())
      root = canvas;
  }
  return root;
}

// The gap between two ranges, zero when they overlap.
float Gap(float minA, float maxA, float minB, float maxB) { return std::max({0.0f, minB - maxA, minA - maxB}); }

UiRect Bounds(const Button& button) {
  const RectTransform* rect = button.GetSceneObject().GetComponent<RectTransform>();
  UiSystem* ui = UiSystem::Existing();
  return rect && ui ? ui->ScreenBounds(*rect) : UiRect{};
}

float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
}  // namespace

bool KeyboardFocus::IsReachable(const Button& button) {
  UiSystem* ui = UiSystem::Existing();
  if (!ui) return false;
  ui->Layout();
  return IsReachableLaidOut(button);
}

bool KeyboardFocus::IsReachableLaidOut(const Button& button) {
  UiSystem* ui = UiSystem::Existing();
  const SceneObject& object = button.GetSceneObject();
  if (!ui || !button.IsActiveAndEnabled() || !button.IsInteractable()) return false;
  const Canvas* canvas = RootCanvas(object);
  const RectTransform* rect = object.GetComponent<RectTransform>();
  if (!canvas || canvas->IsWorldSpace() || !rect) return false;
  UiRect bounds = ui->ScreenBoundsLaidOut(*rect);
  Device::ScreenSize screen = Device::Screen();
  Vector2 centre = bounds.Center();
  if (bounds.Width < 1 || bounds.Height < 1 || centre.x < 0 || centre.y < 0 ||
      centre.x > static_cast<float>(screen.Width) || centre.y > static_cast<float>(screen.Height))
    return false;
  // The press goes to the nearest button at or above the element hit, as the input routing does.
  SceneObject* hit = ui->RaycastLaidOut(centre);
  for (const Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent()) {
    const Button* owner = t->GetSceneObject().GetComponent<Button>();
    if (owner && owner->IsActiveAndEnabled()) return owner == &button;
  }
  return false;
}

std::vector<Button*> KeyboardFocus::Reachable() {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine || !UiSystem::Existing()) return {};
  struct Entry {
    Button* Target;
    Vector2 Centre;
  };
  std::vector<Entry> entries;
  UiSystem& ui = *UiSystem::Existing();
  ui.Layout();
  for (Button* button : engine->FindComponents<Button>()) {
    if (!IsReachableLaidOut(*button)) continue;
    entries.push_back({button, ui.ScreenBoundsLaidOut(*button->GetSceneObject().GetComponent<RectTransform>()).Center()});
  }
  // Reading order: rows from the top of the screen down (y is up), then left to right.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    float rowA = std::round(a.Centre.y / kRowPixels), rowB = std::round(b.Centre.y / kRowPixels);
    return rowA != rowB ? rowA > rowB : a.Centre.x < b.Centre.x;
  });
  std::vector<Button*> buttons;
  for (const Entry& entry : entries) buttons.push_back(entry.Target);
  return buttons;
}

int KeyboardFocus::Nearest(const UiRect& from, const std::vector<UiRect>& candidates, Direction direction) {
  bool horizontal = direction == Direction::Left || direction == Direction::Right;
  float sign = direction == Direction::Right || direction == Direction::Up ? 1.0f : -1.0f;
  int best = -1;
  float bestScore = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < candidates.size(); ++i) {
    const UiRect& c = candidates[i];
    Vector2 step = c.Center() - from.Center();
    float ahead = sign * (horizontal ? step.x : step.y);
    if (ahead < kAhead) continue;
    float sideways = horizontal ? Gap(from.Y, from.Max().y, c.Y, c.Max().y) : Gap(from.X, from.Max().x, c.X, c.Max().x);
    float score = ahead + 2 * sideways;
    if (score < bestScore) {
      bestScore = score;
      best = static_cast<int>(i);
    }
  }
  return best;
}

Button* KeyboardFocus::Focused() const { return _shown ? _focused.Get() : nullptr; }

bool KeyboardFocus::Navigate(InputSystem& input, const Tap& tap) {
  // The mouse or a finger took over.
  if (input.PressPending()) {
    Hide();
    return false;
  }
  if (_shown) Revalidate();
  if (_shown && AnyDown(input, {KeyCode::Backspace, KeyCode::GamepadB})) {
    Hide();
    return false;
  }
  bool backwards = input.Key(KeyCode::LeftShift) || input.Key(KeyCode::RightShift);
  struct Arrow {
    KeyCode Key, Pad;
    Direction Towards;
  };
  static constexpr Arrow arrows[] = {{KeyCode::LeftArrow, KeyCode::GamepadLeft, Direction::Left},
                                     {KeyCode::RightArrow, KeyCode::GamepadRight, Direction::Right},
                                     {KeyCode::UpArrow, KeyCode::GamepadUp, Direction::Up},
                                     {KeyCode::DownArrow, KeyCode::GamepadDown, Direction::Down}};
  for (const Arrow& arrow : arrows) {
    if (!AnyDown(input, {arrow.Key, arrow.Pad})) continue;
    if (_shown && _focused) {
      Move(arrow.Towards);
    } else {
      Cycle(false);
    }
  }
  if (input.KeyDown(KeyCode::Tab)) Cycle(backwards);
  if (!_shown || !AnyDown(input, {KeyCode::Return, KeyCode::Space, KeyCode::GamepadA})) return false;
  const RectTransform* rect = _focused ? _focused->GetSceneObject().GetComponent<RectTransform>() : nullptr;
  if (rect) tap(*rect);
  return true;
}

void KeyboardFocus::Show(Button& button) {
  _focused = &button;
  _shown = true;
  _lastBounds = Bounds(button);
  PlaceRing();
}

void KeyboardFocus::Hide() {
  _shown = false;
  _focused = nullptr;
  if (_ringCanvas) _ringCanvas->SetActive(false);
}

void KeyboardFocus::Move(Direction direction) {
  std::vector<Button*> buttons = Reachable();
  std::vector<UiRect> rects;
  for (Button* button : buttons) rects.push_back(Bounds(*button));
  int next = Nearest(_lastBounds, rects, direction);
  if (next >= 0) Show(*buttons[static_cast<size_t>(next)]);
}

// Hidden, the ring appears on the first button (Shift+Tab: the last); shown, it steps on, wrapping.
void KeyboardFocus::Cycle(bool backwards) {
  std::vector<Button*> buttons = Reachable();
  if (buttons.empty()) return;
  auto at = _shown ? std::find(buttons.begin(), buttons.end(), _focused.Get()) : buttons.end();
  size_t count = buttons.size(), next = 0;
  if (at == buttons.end()) {
    next = backwards ? count - 1 : 0;
  } else {
    auto index = static_cast<size_t>(at - buttons.begin());
    next = backwards ? (index + count - 1) % count : (index + 1) % count;
  }
  Show(*buttons[next]);
}

void KeyboardFocus::Revalidate() {
  if (_focused && IsReachable(*_focused)) {
    _lastBounds = Bounds(*_focused);
    return;
  }
  Button* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (Button* button : Reachable()) {
    float distance = Distance(Bounds(*button).Center(), _lastBounds.Center());
    if (distance < best) {
      best = distance;
      nearest = button;
    }
  }
  if (nearest) {
    Show(*nearest);
  } else {
    // Between screens (a panel still popping open) nothing may be reachable for a few frames: the
    // ring waits, unseen, for the next button to appear near where it was.
    _focused = nullptr;
    if (_ringCanvas) _ringCanvas->SetActive(false);
  }
}

// The focused button may move (panels slide and pop, buttons pulse): the ring follows it every frame.
void KeyboardFocus::LateUpdate() {
  if (!_shown) return;
  if (!_focused || !_focused->IsActiveAndEnabled()) {
    if (_ringCanvas) _ringCanvas->SetActive(false);
    return;
  }
  _lastBounds = Bounds(*_focused);
  PlaceRing();
}

void KeyboardFocus::PlaceRing() {
  SceneObject& canvasObject = Ring();
  canvasObject.SetActive(true);
  const Canvas* canvas = canvasObject.GetComponent<Canvas>();
  float scale = canvas ? std::max(canvas->ScaleFactor(), 1e-3f) : 1.0f;
  Vector2 centre = _lastBounds.Center() / scale;
  Vector2 size = _lastBounds.Size() / scale + Vector2(2 * RingPadding, 2 * RingPadding);
  _ring->SetAnchors({0, 0}, {0, 0});
  _ring->Pivot = {0.5f, 0.5f};
  _ring->SizeDelta = size;
  _ring->SetAnchoredPosition(centre);
}

// Its own canvas above every other, so no panel or pop-up covers the ring; made on first use.
SceneObject& KeyboardFocus::Ring() {
  if (_ringCanvas && _ring) return *_ringCanvas;
  Engine& engine = Engine::Current();
  SceneObject* canvasObject = engine.CreateObject("Focus Ring Canvas", &GetSceneObject().GetTransform());
  canvasObject->AddComponent<RectTransform>();
  canvasObject->AddComponent<Canvas>()->SortOrder = RingSortOrder;
  SceneObject* ring = engine.CreateObject("Focus Ring", &canvasObject->GetTransform());
  _ring = ring->AddComponent<RectTransform>();
  UiImage* image = ring->AddComponent<UiImage>();
  // A hollow rounded square, nine-sliced so its line keeps its width at every button size.
  constexpr int kSide = 64;
  constexpr float kCorner = 22;
  image->SpriteRef = SpritePainter::RoundedFrame(kSide, kSide, kCorner, RingThickness);
  image->Type = ImageType::Sliced;
  image->FillCenter = false;
  image->SetColor(RingColor);
  // The ring must never take the press meant for the button under it.
  image->RaycastTarget = false;
  _ringCanvas = canvasObject;
  return *canvasObject;
}
