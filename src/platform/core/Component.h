#pragma once
// Components: the behaviour attached to scene objects, and the hooks the engine calls on them.
//
// Lifecycle, in order:
//   Awake      once, when the component is created on an object that is active (else when the object
//              first becomes active). In a scene load, every Awake of the scene runs before any OnEnable.
//   OnEnable   after Awake, and on every re-enable (component enabled or object re-activated).
//   Start      once, before the component's first Update or FixedUpdate.
//   FixedUpdate every physics step; Update every frame; LateUpdate after the frame's tweens.
//              These three run only while the component is enabled and its object active in the
//              hierarchy, and only for classes that override them.
//   OnDisable  when it stops being enabled-and-active, including just before destruction.
//   OnDestroy  once, when the destruction takes effect (end of the frame), if Awake ran.
#include <memory>

#include "platform/core/Object.h"

class SceneObject;
class Transform;
class Engine;
// Events defined by the physics and input layers; they reach components through the hooks below.
struct Collision;
class Collider;
struct PointerEvent;

class ComponentBase : public Object {
 public:
  ComponentBase() = default;
  // A copy belongs to no object yet and has run no hooks; it keeps only the enabled flag.
  ComponentBase(const ComponentBase& other) : Object(other), _enabled(other._enabled) {}
  ComponentBase& operator=(const ComponentBase&) = delete;
  ~ComponentBase() override = default;

  SceneObject& GetSceneObject() const { return *_owner; }
  Transform& GetTransform() const;
  Engine& GetEngine() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool Started() const { return _started; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  virtual std::unique_ptr<ComponentBase> Clone() const = 0;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // A non-trigger contact began. `collision` is transient: do not keep it.
  virtual void OnContactBegin(const Collision& collision) {}
  // `other` started overlapping one of this object's triggers, or this object's collider entered `other`.
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnPointerDown(const PointerEvent& event) {}
  virtual void OnDrag(const PointerEvent& event) {}
  virtual void OnPointerUp(const PointerEvent& event) {}
  virtual void OnPointerClick(const PointerEvent& event) {}

  enum Hook : unsigned { HookUpdate = 1, HookFixedUpdate = 2, HookLateUpdate = 4 };

  enum PointerHook : unsigned { HookPointerDown = 1, HookDrag = 2, HookPointerUp = 4, HookPointerClick = 8 };
  // Which pointer hooks the concrete class overrides (0: it ignores pointers). Input routing uses it
  // to hand a press on a passive element (an icon, a label) to the nearest ancestor that handles it.
  virtual unsigned PointerHookMask() const { return 0; }

 protected:
  // Which of Update, FixedUpdate and LateUpdate the concrete class overrides.
  virtual unsigned HookMask() const = 0;

 private:
  friend class Engine;
  friend class SceneObject;

  SceneObject* _owner = nullptr;
  uint64_t _sequence = 0;
  bool _enabled = true;
  bool _created = false;
  bool _started = false;
  bool _enableHookOn = false;
  bool _destroyRequested = false;
};

// Base of every concrete component: `class Ball : public Component<Ball>`, or with an abstract
// intermediate: `class BoxCollider : public Component<BoxCollider, Collider>`.
// Concrete components must be copyable: Instantiate copies them field by field. Hooks are overridden
// as public members (HookMask and PointerHookMask look them up).
template <class Self, class Base = ComponentBase>
class Component : public Base {
 public:
  using Base::Base;

  std::unique_ptr<ComponentBase> Clone() const override {
    return std::make_unique<Self>(static_cast<const Self&>(*this));
  }

 protected:
  unsigned HookMask() const override {
    using Plain = void (ComponentBase::*)();
    unsigned mask = 0;
    if constexpr (!std::is_same_v<decltype(&Self::Update), Plain>) mask |= ComponentBase::HookUpdate;
    if constexpr (!std::is_same_v<decltype(&Self::FixedUpdate), Plain>) mask |= ComponentBase::HookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&Self::LateUpdate), Plain>) mask |= ComponentBase::HookLateUpdate;
    return mask;
  }

 public:
  unsigned PointerHookMask() const override {
    using Pointer = void (ComponentBase::*)(const PointerEvent&);
    unsigned mask = 0;
    if constexpr (!std::is_same_v<decltype(&Self::OnPointerDown), Pointer>) mask |= ComponentBase::HookPointerDown;
    if constexpr (!std::is_same_v<decltype(&Self::OnDrag), Pointer>) mask |= ComponentBase::HookDrag;
    if constexpr (!std::is_same_v<decltype(&Self::OnPointerUp), Pointer>) mask |= ComponentBase::HookPointerUp;
    if constexpr (!std::is_same_v<decltype(&Self::OnPointerClick), Pointer>) mask |= ComponentBase::HookPointerClick;
    return mask;
  }
};
