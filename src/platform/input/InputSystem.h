#pragma once
// The engine system that turns fed pointer and key samples into the frame's input state and routes
// pointer events to components.
//
// Routing (in the engine's input stage, EngineSystem::OnInput):
// - A press goes to the topmost UI element under the pointer that takes presses (UiSystem::Raycast:
//   canvas groups that block nothing and non-interactable buttons are passed over); if none does,
//   to the object the world picker returns (SetWorldPicker; by default PickWithMainCamera). The press is
//   taken by the nearest of that object and its ancestors with a component that handles pointer
//   events (overrides a pointer hook: an icon on a button passes the press to the button), else by
//   the object itself. Every active, enabled component of the taking object gets OnPointerDown.
// - Moves of that pointer while it is down go to the same object as OnDrag, wherever the pointer is;
//   its release goes there as OnPointerUp, followed by OnPointerClick when the pointer is released
//   over that same object (the UI element, or the collider, found again at the release position).
// - Each pointer (the mouse, every touch) has its own press.
// - A press that reached nothing still counts for Input::PrimaryButton.
#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"

class SceneObject;
class Engine;
class ComponentBase;

class InputSystem final : public EngineSystem {
 public:
  // Picks the 3D object under a screen point (pixels, origin bottom-left), or nullptr.
  using WorldPicker = std::function<SceneObject*(Vector2 screen)>;

  InputSystem();
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // The current engine's system, or nullptr (does not make one).
  static InputSystem* Existing();

  // Queue a sample for the next input stage.
  void FeedPointer(const PointerSample& sample);
  void FeedKey(KeyCode key, bool down);
  // Releases every held pointer and key at the next input stage (focus lost, window hidden): the
  // pressed objects get OnPointerUp but no click.
  void ReleaseAll();
  // A pointer press waits to be routed. Read in the key translator, it tells that a mouse or touch
  // press came from outside the translator this stage (what a translator feeds is routed at once).
  bool PressPending() const;

  // What was fed from outside the input stage, as it was fed: the window's pump, a driver, a replay.
  struct FedSample {
    enum class Kind : uint8_t { Pointer, Key, ReleaseAll };
    Kind Type = Kind::Pointer;
    PointerSample Pointer;
    KeyCode Key = KeyCode::None;
    bool Down = false;
  };
  // Sees every sample fed from outside the input stage, in feed order: what a recording keeps.
  // Samples fed during the stage (the key translator's, handlers') are not shown: playing the
  // recorded ones back makes the same stage feed them again. An empty function removes it.
  using FeedObserver = std::function<void(const FedSample&)>;
  void SetFeedObserver(FeedObserver observer) { _feedObserver = std::move(observer); }

  // Runs in every input stage after this frame's keys are read and before the pointers are routed,
  // so pointer samples it feeds are routed in the same stage: keys that stand in for presses (the
  // keyboard steering) reach the game in the same frame a touch would. An empty function removes it.
  using KeyTranslator = std::function<void(InputSystem&)>;
  void SetKeyTranslator(KeyTranslator translator) { _keyTranslator = std::move(translator); }

  // Replaces the 3D fallback; an empty function turns it off.
  void SetWorldPicker(WorldPicker picker) { _worldPicker = std::move(picker); }
  // The default 3D fallback: the ray from Camera::Main() through the point, cast against every layer;
  // the object of the nearest collider hit. Triggers are passed through (they mark volumes, they are
  // not things to press). nullptr without a main camera.
  static SceneObject* PickWithMainCamera(Vector2 screen);

  void OnInput() override;

  // --- State of this frame (read through the Input namespace) ---
  bool PrimaryButton() const;
  bool PrimaryButtonDown() const { return _primaryDown; }
  bool PrimaryButtonUp() const { return _primaryUp; }
  Vector2 PointerPosition() const;
  bool KeyDown(KeyCode key) const { return _keysDown[Index(key)]; }
  bool Key(KeyCode key) const { return _keysHeld[Index(key)]; }
  int PressedPointerCount() const;

 private:
  struct Press {
    int64_t Id = 0;
    Vector2 Position;
    Vector2 PressPosition;
    Ref<SceneObject> Target;
    bool HasTarget = false;
    bool OverUi = false;
    uint64_t Order = 0;  // press order: the oldest touch is the primary one
  };
  struct KeySample {
    KeyCode Key;
    bool Down;
  };

  static size_t Index(KeyCode key) { return key < KeyCode::Count ? static_cast<size_t>(key) : 0; }
  void ProcessPointer(const PointerSample& sample);
  void PointerDown(const PointerSample& sample);
  void PointerMove(Press& press, Vector2 position);
  // mayClick: false for presses ended without a real release (ReleaseAll, a lost up).
  void PointerUp(int64_t id, Vector2 position, bool mayClick);
  // The UI element, else the world object, under the point; overUi tells which.
  SceneObject* Pick(Vector2 screen, bool& overUi);
  void Deliver(SceneObject* target, void (*hook)(ComponentBase&, const PointerEvent&), const PointerEvent& event);
  PointerEvent MakeEvent(const Press& press, Vector2 delta) const;
  const Press* PrimaryPress() const;

  std::vector<PointerSample> _pendingPointers;
  std::vector<KeySample> _pendingKeys;
  bool _releaseAllPending = false;
  std::vector<Press> _presses;
  uint64_t _pressCounter = 0;
  Vector2 _lastPrimaryPosition;
  bool _primaryDown = false;
  bool _primaryUp = false;
  std::array<bool, static_cast<size_t>(KeyCode::Count)> _keysDown{};
  std::array<bool, static_cast<size_t>(KeyCode::Count)> _keysHeld{};
  WorldPicker _worldPicker;
  KeyTranslator _keyTranslator;
  FeedObserver _feedObserver;
  bool _inInputStage = false;
};
