#pragma once
// Identity and handles for everything the engine can destroy (scene objects, transforms, components).
//
// Every Object owns a small shared life record; a Ref<T> keeps that record, not the object, and reads
// null as soon as the object is gone. Handles never dangle, and a copy of an Object gets a new identity.
#include <memory>
#include <unordered_map>
#include <unordered_set>

class Object;

struct ObjectLife {
  Object* Target;
};

class Object {
 public:
  Object() : _life(std::make_shared<ObjectLife>(ObjectLife{this})) {}
  Object(const Object&) : Object() {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { _life->Target = nullptr; }

  const std::shared_ptr<ObjectLife>& Life() const { return _life; }

 protected:
  // From here on, every handle to this object reads null (the object itself may still run hooks).
  void Invalidate() { _life->Target = nullptr; }
  bool Invalidated() const { return _life->Target == nullptr; }

 private:
  friend class Engine;

  std::shared_ptr<ObjectLife> _life;
};

class RefBase;

// While an Instantiate copies a hierarchy, every handle copied along with it is recorded here so
// that handles into the copied hierarchy can be pointed at the copies afterwards.
class RefRemap {
 public:
  RefRemap();
  ~RefRemap();
  RefRemap(const RefRemap&) = delete;
  RefRemap& operator=(const RefRemap&) = delete;

  void Map(const Object& original, const Object& copy);
  // Points every recorded handle whose target was mapped at that target's copy.
  void Apply();

  static void Track(RefBase* ref);
  static void Untrack(RefBase* ref);

 private:
  static RefRemap* s_active;
  std::unordered_map<ObjectLife*, std::shared_ptr<ObjectLife>> _copies;
  std::unordered_set<RefBase*> _refs;
};

class RefBase {
 public:
  bool Alive() const { return _life && _life->Target; }
  explicit operator bool() const { return Alive(); }
  Object* Untyped() const { return Alive() ? _life->Target : nullptr; }
  bool operator==(const RefBase& o) const { return Untyped() == o.Untyped(); }

 protected:
  RefBase() = default;
  explicit RefBase(const Object* target) : _life(target ? target->Life() : nullptr) {}
  RefBase(const RefBase& o) : _life(o._life) { RefRemap::Track(this); }
  RefBase(RefBase&& o) noexcept : _life(std::move(o._life)) { RefRemap::Track(this); }
  RefBase& operator=(const RefBase& o) {
    _life = o._life;
    RefRemap::Track(this);
    return *this;
  }
  RefBase& operator=(RefBase&& o) noexcept {
    _life = std::move(o._life);
    RefRemap::Track(this);
    return *this;
  }
  ~RefBase() { RefRemap::Untrack(this); }

 private:
  friend class RefRemap;
  std::shared_ptr<ObjectLife> _life;
};

// A handle to a destroyable T: null once T is destroyed. T must derive from Object.
template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : RefBase(target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : RefBase(other.Get()) {}

  T* Get() const { return static_cast<T*>(Untyped()); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  bool operator==(std::nullptr_t) const { return !Alive(); }
};
