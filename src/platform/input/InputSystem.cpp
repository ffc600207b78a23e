/*
 * Queues fed samples and, once per input stage, turns them into held keys, presses and events on
 * scene objects. OnInput sets the order: keys first, then the key translator, then pointers one by
 * one, and last a pending release of everything. A Press ties a pointer id to the object picked
 * when it went down, and lives in _presses until PointerUp removes it. The button state is not
 * stored but derived from that list, while the down and up flags record changes during the stage.
 * Handlers run in the middle of this work and may feed samples or destroy objects, so the code
 * copies or looks up again whatever it needs after them.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

InputSystem::InputSystem() : _worldPicker(&InputSystem::PickWithMainCamera) {}

SceneObject* InputSystem::PickWithMainCamera(Vector2 screen) {
  Camera* camera = Camera::Main();
  if (!camera) return nullptr;
  Ray ray = camera->ScreenPointToRay(screen);
  float range = camera->FarClipPlane;
  // Step through triggers: cast again from just past each one (a handful at most lie on one ray).
  constexpr float Skin = 1e-3f;
  // The count bounds the work when many triggers overlap; running out of attempts or range picks
  // nothing.
  for (int attempt = 0; attempt < 16 && range > 0; ++attempt) {
    RaycastHit hit;
    if (!Physics::Raycast(ray, hit, range)) return nullptr;
    if (!hit.Collider) return nullptr;
    if (!hit.Collider->IsTrigger()) return &hit.Collider->GetSceneObject();
    // The small step keeps the next cast from starting on the surface just hit. With 100 left and
    // a trigger at distance 10, the next cast gets 89.999, so the total reach stays the far clip
    // distance.
    ray = Ray(hit.Point + ray.Direction * Skin, ray.Direction);
    range -= hit.Distance + Skin;
  }
  return nullptr;
}

InputSystem* InputSystem::Existing() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->Find<InputSystem>() : nullptr;
}

void InputSystem::FeedPointer(const PointerSample& sample) {
  if (_feedObserver && !_inInputStage) _feedObserver({FedSample::Kind::Pointer, sample, KeyCode::None, false});
  _pendingPointers.push_back(sample);
}

void InputSystem::FeedKey(KeyCode key, bool down) {
  if (_feedObserver && !_inInputStage) _feedObserver({FedSample::Kind::Key, {}, key, down});
  _pendingKeys.push_back({key, down});
}

void InputSystem::ReleaseAll() {
  if (_feedObserver && !_inInputStage) _feedObserver({FedSample::Kind::ReleaseAll, {}, KeyCode::None, false});
  // Only a flag is set. OnInput acts on it after the queued samples, so a press still waiting is
  // delivered and then ended in the same stage.
  _releaseAllPending = true;
}

bool InputSystem::PressPending() const {
  return std::any_of(_pendingPointers.begin(), _pendingPointers.end(),
                     [](const PointerSample& sample) { return sample.Phase == PointerPhase::Down; });
}

void InputSystem::OnInput() {
  _inInputStage = true;
  // The destructor clears the flag on every way out, even when a handler throws; a flag left set
  // would hide later feeds from the observer.
  struct StageEnd {
    bool& InStage;
    ~StageEnd() { InStage = false; }
  } stageEnd{_inInputStage};
  bool primaryBefore = PrimaryButton();
  _keysDown.fill(false);
  _primaryDown = _primaryUp = false;

  std::vector<KeySample> keys;
  keys.swap(_pendingKeys);
  for (const KeySample& key : keys) {
    size_t i = Index(key.Key);
    // Index maps None and out-of-range keys to 0. Skipping that slot keeps it false, so reading an
    // unknown key gives false.
    if (i == 0) continue;
    // A press and release queued in the same frame leave _keysDown true and _keysHeld false, so a
    // short tap is still seen.
    if (key.Down && !_keysHeld[i]) _keysDown[i] = true;
    _keysHeld[i] = key.Down;
  }

  // Must come before the pointer queue is taken below. Keys fed from here wait for the next frame,
  // because the key queue has already been taken.
  if (_keyTranslator) _keyTranslator(*this);

  // Handlers may feed more samples; those wait for the next frame.
  std::vector<PointerSample> pointers;
  pointers.swap(_pendingPointers);
  for (const PointerSample& sample : pointers) {
    // Comparing around each sample lets a down and an up in one stage set both flags; a single
    // comparison per stage would miss that tap. A second touch during a held one sets neither.
    bool wasPrimary = PrimaryButton();
    ProcessPointer(sample);
    bool isPrimary = PrimaryButton();
    if (!wasPrimary && isPrimary) _primaryDown = true;
    if (wasPrimary && !isPrimary) _primaryUp = true;
  }

  if (_releaseAllPending) {
    _releaseAllPending = false;
    // The ids are copied because PointerUp erases from _presses and runs handlers, which would
    // invalidate a direct walk.
    std::vector<int64_t> ids;
    for (const Press& press : _presses) ids.push_back(press.Id);
    for (int64_t id : ids) {
      auto it = std::find_if(_presses.begin(), _presses.end(), [&](const Press& p) { return p.Id == id; });
      if (it != _presses.end()) PointerUp(id, it->Position, false);
    }
    _keysHeld.fill(false);
    // These releases bypass the comparison made for each sample, so the up flag is set here if the
    // button was held when the stage began or went down in it.
    if (primaryBefore || _primaryDown) _primaryUp = true;
  }
}

void InputSystem::ProcessPointer(const PointerSample& sample) {
  // The mouse is the primary pointer even when no button is down.
  if (sample.Id == PointerEvent::MouseId) _lastPrimaryPosition = sample.Position;
  auto it = std::find_if(_presses.begin(), _presses.end(), [&](const Press& p) { return p.Id == sample.Id; });
  switch (sample.Phase) {
    case PointerPhase::Down:
      // A second down without an up (a lost release): finish the old press first.
      if (it != _presses.end()) PointerUp(sample.Id, it->Position, false);
      PointerDown(sample);
      break;
    case PointerPhase::Move:
      if (it != _presses.end()) PointerMove(*it, sample.Position);
      break;
    case PointerPhase::Up:
      if (it != _presses.end()) PointerUp(sample.Id, sample.Position, true);
      break;
  }
  // Done last so that a held press overrides a hovering mouse, and a second finger does not move
  // the primary position.
  if (const Press* primary = PrimaryPress()) _lastPrimaryPosition = primary->Position;
}

namespace {
// The object that handles a press on `hit`: the nearest of it and its ancestors with an active,
// enabled component that overrides a pointer hook (so an icon or a label passes the press on to its
// button); `hit` itself when none does.
SceneObject* Handler(SceneObject* hit) {
  if (!hit) return nullptr;
  for (Transform* t = &hit->GetTransform(); t; t = t->Parent()) {
    for (const auto& component : t->GetSceneObject().Components()) {
      if (component->PointerHookMask() != 0 && component->IsActiveAndEnabled()) return &t->GetSceneObject();
    }
  }
  return hit;
}
}  // namespace

SceneObject* InputSystem::Pick(Vector2 screen, bool& overUi) {
  overUi = false;
  if (UiSystem* ui = UiSystem::Existing()) {
    Camera* camera = Camera::Main();
    Ray ray = camera ? camera->ScreenPointToRay(screen) : Ray();
    // Without a main camera the UI is still asked, but with a null ray.
    if (SceneObject* element = ui->Raycast(screen, camera ? &ray : nullptr)) {
      overUi = true;
      return Handler(element);
    }
  }
  return Handler(_worldPicker ? _worldPicker(screen) : nullptr);
}

void InputSystem::PointerDown(const PointerSample& sample) {
  Press press;
  press.Id = sample.Id;
  press.Position = press.PressPosition = sample.Position;
  press.Order = ++_pressCounter;
  SceneObject* target = Pick(sample.Position, press.OverUi);
  press.Target = target;
  press.HasTarget = target != nullptr;
  // Stored even without a target, and before the handlers run, so they already see the pointer as
  // held. The event is built from the local copy, which stays valid if the vector grows.
  _presses.push_back(press);
  if (target) {
    PointerEvent event = MakeEvent(press, {});
    Deliver(target, [](ComponentBase& c, const PointerEvent& e) { c.OnPointerDown(e); }, event);
  }
}

void InputSystem::PointerMove(Press& press, Vector2 position) {
  Vector2 delta = position - press.Position;
  press.Position = position;
  // The press position is already updated; a sample that does not move the pointer sends no drag.
  if (delta.x == 0 && delta.y == 0) return;
  if (SceneObject* target = press.Target.Get()) {
    // Copy: a handler may add presses (and so move the vector's storage).
    Press snapshot = press;
    PointerEvent event = MakeEvent(snapshot, delta);
    Deliver(target, [](ComponentBase& c, const PointerEvent& e) { c.OnDrag(e); }, event);
  }
}

void InputSystem::PointerUp(int64_t id, Vector2 position, bool mayClick) {
  auto it = std::find_if(_presses.begin(), _presses.end(), [&](const Press& p) { return p.Id == id; });
  if (it == _presses.end()) return;
  // Copied and erased before any handler runs, so handlers see this pointer as released and no
  // iterator is used after them.
  Press press = *it;
  _presses.erase(it);
  Vector2 delta = position - press.Position;
  press.Position = position;
  // A lifted touch sets the position only when no press remains; otherwise the press still held
  // decides it.
  if (id == PointerEvent::MouseId || !PrimaryPress()) _lastPrimaryPosition = position;
  SceneObject* target = press.Target.Get();
  if (!target) return;
  PointerEvent event = MakeEvent(press, delta);
  Deliver(target, [](ComponentBase& c, const PointerEvent& e) { c.OnPointerUp(e); }, event);
  // The up handler may have destroyed or moved things: look again.
  target = press.Target.Get();
  if (!target || !mayClick) return;
  bool overUi = false;
  // Pick climbs to the handling ancestor again, so pressing a button's icon and releasing on its
  // label still clicks the button.
  if (Pick(position, overUi) == target) {
    Deliver(target, [](ComponentBase& c, const PointerEvent& e) { c.OnPointerClick(e); }, event);
  }
}

PointerEvent InputSystem::MakeEvent(const Press& press, Vector2 delta) const {
  PointerEvent event;
  event.PointerId = press.Id;
  event.Position = press.Position;
  event.Delta = delta;
  event.PressPosition = press.PressPosition;
  event.PressedObject = press.Target.Get();
  event.OverUi = press.OverUi;
  return event;
}

void InputSystem::Deliver(SceneObject* target, void (*hook)(ComponentBase&, const PointerEvent&),
                          const PointerEvent& event) {
  // Handles: a handler may destroy or add components while we walk.
  std::vector<Ref<ComponentBase>> components;
  for (const auto& component : target->Components()) components.emplace_back(component.get());
  for (const Ref<ComponentBase>& component : components) {
    ComponentBase* c = component.Get();
    // Checked right before each call, so a component disabled by an earlier handler is skipped.
    // Components added during the walk do not get this event.
    if (c && c->IsActiveAndEnabled()) hook(*c, event);
  }
}

// A mouse press wins whatever its order; among touches with orders 3 and 5, the one with 3 is
// primary. The pointer is into _presses and holds only until that vector changes.
const InputSystem::Press* InputSystem::PrimaryPress() const {
  const Press* primary = nullptr;
  for (const Press& press : _presses) {
    if (press.Id == PointerEvent::MouseId) return &press;
    if (!primary || press.Order < primary->Order) primary = &press;
  }
  return primary;
}

bool InputSystem::PrimaryButton() const { return PrimaryPress() != nullptr; }

Vector2 InputSystem::PointerPosition() const {
  if (const Press* primary = PrimaryPress()) return primary->Position;
  return _lastPrimaryPosition;
}

int InputSystem::PressedPointerCount() const { return static_cast<int>(_presses.size()); }
