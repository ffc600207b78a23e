/*
 * Owns the scene objects and drives component hooks through creation, frames, destruction and
 * scene loads. New components are numbered, then activated at once, queued until the outermost
 * deferral ends, or left until their object becomes active. ActivateComponents runs Awake and
 * OnEnable and enters them in the hook lists and pending starts that RunFrame walks. Destroy only
 * marks and queues; ProcessDestroys does the work later. The hook lists hold plain pointers, so
 * destroyed memory waits in the graveyards until CompactHookLists has dropped those pointers.
 */
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/log/Log.h"

namespace {
Engine* s_current = nullptr;

// Lists a parent before its children, depth first; DestroyNow relies on this when it frees in
// reverse.
void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.GetTransform().Children()) CollectSubtree(child->GetSceneObject(), out);
}

// The list comes out in hierarchy order, not by _sequence: ActivateComponents sorts it itself,
// while DeactivateComponents runs OnDisable in the order given here.
std::vector<ComponentBase*> ComponentsInCreationOrder(SceneObject& root) {
  std::vector<SceneObject*> objects;
  CollectSubtree(root, objects);
  std::vector<ComponentBase*> components;
  for (SceneObject* object : objects) {
    for (const auto& component : object->Components()) components.push_back(component.get());
  }
  return components;
}
}  // namespace

Engine::Engine(::Clock& clock) : _realClock(clock), _lastClockReading(clock.Now()) { MakeCurrent(); }

Engine::~Engine() {
  MakeCurrent();
  // Passing false takes the survivors of scene loads too. Objects go before the systems, so
  // OnDisable and OnDestroy hooks can still find a system.
  DestroyEverything(false);
  while (!_systems.empty()) _systems.pop_back();
  if (Time::Bound() == &_clock) Time::Bind(nullptr);
  if (s_current == this) s_current = nullptr;
}

Engine& Engine::Current() { return *s_current; }

Engine* Engine::CurrentOrNull() { return s_current; }

void Engine::MakeCurrent() {
  s_current = this;
  Time::Bind(&_clock);
}

void Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
  EngineSystem& raw = *system;
  // The typeid of a reference gives the concrete class, and Find compares it exactly, so a system
  // is not found under its base class. Both vectors must grow together, since Find uses one index
  // for both.
  _systemTypes.emplace_back(typeid(raw));
  _systems.push_back(std::move(system));
}

// ---------------------------------------------------------------------------------------------
// Objects and the component lifecycle

SceneObject* Engine::CreateObject(std::string name, Transform* parent) {
  auto object = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject* raw = object.get();
  // _slot must equal the object's index in _objects; FreeObject uses it to remove the object
  // without a search.
  raw->_slot = _objects.size();
  _objects.push_back(std::move(object));
  _roots.push_back(&raw->_transform);
  if (parent) raw->_transform.SetParent(parent, false);
  return raw;
}

void Engine::RegisterComponent(ComponentBase& component) {
  component._sequence = _nextSequence++;
  // On an inactive object outside a deferral nothing more happens here; OnActiveChanged collects
  // the component once the object becomes active.
  if (_deferDepth > 0) {
    _deferredCreation.push_back(&component);
  } else if (component._owner->ActiveInHierarchy()) {
    ActivateComponents({&component});
  }
}

void Engine::EndDeferredCreation() {
  // With two nested deferrals the inner end lowers the depth from 2 to 1 and returns; the outer
  // one reaches 0 and runs the hooks.
  if (_deferDepth == 0 || --_deferDepth > 0) return;
  std::vector<ComponentBase*> pending;
  // Emptied first because hooks run below may open a deferral of their own and fill the list
  // again.
  pending.swap(_deferredCreation);
  ActivateComponents(std::move(pending));
}

void Engine::ActivateComponents(std::vector<ComponentBase*> components) {
  // A component can be listed twice, by RegisterComponent and by OnActiveChanged within one
  // deferral; _created and _enableHookOn keep its hooks from repeating.
  std::stable_sort(components.begin(), components.end(),
                   [](const ComponentBase* a, const ComponentBase* b) { return a->_sequence < b->_sequence; });
  // Every creation hook of the batch runs before any enable hook, so Awake may rely on its peers'
  // fields and OnEnable on their Awake.
  for (ComponentBase* component : components) {
    if (component->_created || component->_destroyRequested || component->Invalidated()) continue;
    if (!component->_owner->ActiveInHierarchy()) continue;
    component->_created = true;
    unsigned mask = component->HookMask();
    // Disabled components are listed as well. RunHooks tests the flags on each pass, so enabling
    // or disabling never has to edit these lists.
    if (mask & ComponentBase::HookUpdate) _updaters.push_back(component);
    if (mask & ComponentBase::HookFixedUpdate) _fixedUpdaters.push_back(component);
    if (mask & ComponentBase::HookLateUpdate) _lateUpdaters.push_back(component);
    _pendingStarts.push_back(component);
    component->Awake();
  }
  for (ComponentBase* component : components) {
    // _enableHookOn may already be set here: a component that enables itself in Awake gets
    // OnEnable straight from SetEnabled.
    if (!component->_created || component->_enableHookOn || component->_destroyRequested) continue;
    if (!component->IsActiveAndEnabled()) continue;
    component->_enableHookOn = true;
    component->OnEnable();
  }
}

void Engine::DeactivateComponents(const std::vector<ComponentBase*>& components) {
  for (ComponentBase* component : components) {
    if (!component->_enableHookOn) continue;
    // Cleared before the call, so a SetEnabled(false) inside OnDisable does not run the hook
    // again.
    component->_enableHookOn = false;
    component->OnDisable();
  }
}

void Engine::OnActiveChanged(SceneObject& root, bool wasActive) {
  bool isActive = root.ActiveInHierarchy();
  // Switching an object under an inactive parent changes nothing in the hierarchy's state, so no
  // hooks run.
  if (isActive == wasActive) return;
  std::vector<ComponentBase*> components = ComponentsInCreationOrder(root);
  if (!isActive) {
    DeactivateComponents(components);
  } else if (_deferDepth > 0) {
    _deferredCreation.insert(_deferredCreation.end(), components.begin(), components.end());
  } else {
    ActivateComponents(std::move(components));
  }
}

void Engine::RunPendingStarts() {
  if (_pendingStarts.empty()) return;
  std::vector<ComponentBase*> pending;
  pending.swap(_pendingStarts);
  std::vector<ComponentBase*> waiting;
  for (ComponentBase* component : pending) {
    if (component->_started) continue;
    if (!component->IsActiveAndEnabled() || component->_destroyRequested) {
      // Disabled or inactive components are kept for a later pass. If A starts and creates C while
      // B is disabled, the list ends as B, C.
      waiting.push_back(component);
      continue;
    }
    component->_started = true;
    component->Start();
  }
  // Components made during these starts were appended to _pendingStarts; keep them after the waiting.
  waiting.insert(waiting.end(), _pendingStarts.begin(), _pendingStarts.end());
  _pendingStarts.swap(waiting);
}

template <class Hook>
void Engine::RunHooks(std::vector<ComponentBase*>& list, Hook hook) {
  // Components added during the pass start next frame; index loop because the list may grow.
  size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    ComponentBase* component = list[i];
    // Requiring _started keeps a component from being updated before its Start, even if it was
    // listed earlier in this frame.
    if (component->_started && component->_enabled && component->_owner->ActiveInHierarchy()) {
      (component->*hook)();
    }
  }
}

SceneObject* Engine::CloneHierarchy(const SceneObject& original, Transform* parent, RefRemap& remap,
                                    std::vector<ComponentBase*>& created) {
  SceneObject* copy = CreateObject(original.Name, parent);
  copy->Tag = original.Tag;
  copy->_layer = original._layer;
  copy->_activeSelf = original._activeSelf;
  copy->_transform._localPosition = original._transform._localPosition;
  copy->_transform._localRotation = original._transform._localRotation;
  copy->_transform._localScale = original._transform._localScale;
  copy->RefreshActiveInHierarchy();
  remap.Map(original, *copy);
  remap.Map(original._transform, copy->_transform);

  for (const auto& component : original._components) {
    std::unique_ptr<ComponentBase> clone = component->Clone();
    remap.Map(*component, *clone);
    created.push_back(copy->Attach(std::move(clone)));
  }
  for (Transform* child : original._transform.Children()) {
    CloneHierarchy(child->GetSceneObject(), &copy->_transform, remap, created);
  }
  return copy;
}

SceneObject* Engine::Instantiate(const SceneObject& original, Transform* parent, bool keepWorld) {
  BeginDeferredCreation();
  std::vector<ComponentBase*> created;
  SceneObject* copy;
  {
    RefRemap remap;
    copy = CloneHierarchy(original, parent, remap, created);
    // Must follow the cloning of the whole hierarchy, since a component may refer to an object
    // that is cloned after it. The deferral holds Awake back until these handles point at the
    // copies.
    remap.Apply();
  }
  // Only rotation and position are restored; the scale stays the copied local value. Without a
  // parent, keepWorld has no effect.
  if (keepWorld && parent) {
    copy->_transform.SetRotation(original._transform.Rotation());
    copy->_transform.SetPosition(original._transform.Position());
  }
  EndDeferredCreation();
  return copy;
}

SceneObject* Engine::Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                                 Transform* parent) {
  // The outer deferral keeps the inner Instantiate from running Awake before the placement below
  // is set.
  BeginDeferredCreation();
  SceneObject* copy = Instantiate(original, parent, false);
  copy->_transform.SetRotation(rotation);
  copy->_transform.SetPosition(position);
  EndDeferredCreation();
  return copy;
}

void Engine::Destroy(SceneObject* object) {
  if (!object || object->_destroyRequested) return;
  object->_destroyRequested = true;
  // Queued as a Ref: if an ancestor's destruction takes this object first, the entry reads null
  // and ProcessDestroys skips it.
  _destroyObjects.emplace_back(object);
}

void Engine::Destroy(ComponentBase* component) {
  if (!component || component->_destroyRequested) return;
  component->_destroyRequested = true;
  _destroyComponents.emplace_back(component);
}

void Engine::KeepAcrossLoads(SceneObject* object) {
  if (!object) return;
  // The mark goes on the topmost ancestor because DestroyEverything checks only roots; everything
  // else under that root survives too.
  object->GetTransform().Root().GetSceneObject()._survivesLoads = true;
}

// ---------------------------------------------------------------------------------------------
// Destruction: hooks first, then every handle reads null, then the memory goes.

void Engine::DestroyNow(SceneObject& root) {
  if (root.Invalidated()) return;
  std::vector<SceneObject*> subtree;
  CollectSubtree(root, subtree);
  // Marking the whole subtree first makes Destroy calls from the hooks below do nothing, and stops
  // SetEnabled from running OnEnable again.
  for (SceneObject* object : subtree) {
    object->_destroyRequested = true;
    for (const auto& component : object->_components) component->_destroyRequested = true;
  }
  // Each call covers the object's own subtree, so a child comes up repeatedly; the cleared
  // _enableHookOn limits it to one OnDisable.
  for (SceneObject* object : subtree) DeactivateComponents(ComponentsInCreationOrder(*object));
  for (SceneObject* object : subtree) {
    for (size_t i = 0; i < object->_components.size(); ++i) {
      ComponentBase* component = object->_components[i].get();
      if (component->_created) {
        component->_created = false;
        component->OnDestroy();
      }
    }
  }
  for (SceneObject* object : subtree) {
    for (const auto& component : object->_components) component->Invalidate();
    object->_transform.Invalidate();
    object->Invalidate();
  }
  root._transform.DetachFromParent();
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) FreeObject(**it);
  _hookListsDirty = true;
}

void Engine::FreeObject(SceneObject& object) {
  size_t slot = object._slot;
  // Moved to the graveyard, not freed, because the hook lists may still point at its components.
  _graveyardObjects.push_back(std::move(_objects[slot]));
  if (slot + 1 != _objects.size()) {
    // The last object fills the gap. With five objects and slot 1, the one from slot 4 moves to 1
    // and the vector shrinks to four.
    _objects[slot] = std::move(_objects.back());
    _objects[slot]->_slot = slot;
  }
  _objects.pop_back();
}

void Engine::DestroyComponentNow(ComponentBase& component) {
  if (component.Invalidated()) return;
  DeactivateComponents({&component});
  if (component._created) {
    component._created = false;
    component.OnDestroy();
  }
  component.Invalidate();
  auto& components = component._owner->_components;
  // Searched for only after OnDestroy, which may have changed the owner's component list.
  auto it = std::find_if(components.begin(), components.end(), [&](const auto& c) { return c.get() == &component; });
  if (it != components.end()) {
    _graveyardComponents.push_back(std::move(*it));
    components.erase(it);
  }
  _hookListsDirty = true;
}

void Engine::ProcessDestroys() {
  // Hooks may request further destruction, so this repeats until both queues stay empty.
  while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
    std::vector<Ref<SceneObject>> objects;
    objects.swap(_destroyObjects);
    std::vector<Ref<ComponentBase>> components;
    components.swap(_destroyComponents);
    for (const Ref<SceneObject>& object : objects) {
      if (SceneObject* live = object.Get()) DestroyNow(*live);
    }
    for (const Ref<ComponentBase>& component : components) {
      if (ComponentBase* live = component.Get()) DestroyComponentNow(*live);
    }
  }
  // Must come before the graveyards are cleared, because it reads Invalidated through the listed
  // pointers.
  CompactHookLists();
  _graveyardComponents.clear();
  _graveyardObjects.clear();
}

void Engine::CompactHookLists() {
  if (!_hookListsDirty) return;
  _hookListsDirty = false;
  auto gone = [](const ComponentBase* c) { return c->Invalidated(); };
  std::erase_if(_updaters, gone);
  std::erase_if(_fixedUpdaters, gone);
  std::erase_if(_lateUpdaters, gone);
  std::erase_if(_pendingStarts, gone);
  std::erase_if(_deferredCreation, gone);
}

void Engine::DestroyEverything(bool keepSurvivors) {
  std::vector<Transform*> roots = _roots;
  for (Transform* root : roots) {
    SceneObject& object = root->GetSceneObject();
    if (keepSurvivors && object._survivesLoads) continue;
    object._destroyRequested = false;  // let Destroy queue it even if it was already asked for
    // The object may now be queued twice; the first DestroyNow invalidates it, so the second Ref
    // reads null.
    Destroy(&object);
  }
  ProcessDestroys();
}

// ---------------------------------------------------------------------------------------------
// Scenes

int Engine::AddScene(std::string name, SceneBuilder build) {
  _scenes.push_back({std::move(name), std::move(build)});
  return static_cast<int>(_scenes.size()) - 1;
}

void Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCount()) {
    Log::Error("Scene with build index {} cannot be loaded: only {} scenes are registered", buildIndex,
               SceneCount());
    return;
  }
  // A later request in the same frame replaces this one.
  _pendingScene = buildIndex;
}

void Engine::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCount()) {
    // Reaches LoadScene only for its error line; the bad index is refused there and nothing
    // becomes pending.
    LoadScene(buildIndex);
    return;
  }
  DestroyEverything(true);
  // Set before the build, so the builder and the Awake hooks already read the new index.
  _activeScene = buildIndex;
  BeginDeferredCreation();
  _scenes[static_cast<size_t>(buildIndex)].Build(*this);
  EndDeferredCreation();
  for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnSceneLoaded(buildIndex);
}

void Engine::LoadPendingScene() {
  if (_pendingScene < 0) return;
  int index = _pendingScene;
  // Cleared before loading, so a LoadScene call from the new scene's hooks stays pending for the
  // next frame.
  _pendingScene = -1;
  LoadSceneNow(index);
}

// ---------------------------------------------------------------------------------------------
// The frame

// Order within one frame:
//   1. input       systems deliver pointer and key events (OnInput)
//   2. starts      Start of every new component that is enabled and active
//   3. physics     as many fixed steps as game time owes; each step: pending starts, FixedUpdate
//                  hooks, then the systems' OnPhysicsStep (simulation, then contact and trigger events)
//   4. update      Update hooks, in creation order
//   5. animate     systems advance tweens and fire their callbacks (OnAnimate)
//   6. late        LateUpdate hooks, then the systems' OnLateFrame
//   7. render      OnRender
//   8. end         deferred destroys take effect, then a requested scene load
// Systems are walked by index: a stage may make a new system (Require) while they are walked, and
// the new one takes part at once.
void Engine::RunFrame() {
  MakeCurrent();
  double now = _realClock.Now();
  int steps = _clock.BeginFrame(now - _lastClockReading);
  _lastClockReading = now;

  for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnInput();

  RunPendingStarts();

  const float step = static_cast<float>(GameClock::PhysicsStep);
  for (int i = 0; i < steps; ++i) {
    _clock.BeginPhysicsStep();
    // Repeated in each step, so a component created in one step can start before the next step's
    // FixedUpdate.
    RunPendingStarts();
    RunHooks(_fixedUpdaters, &ComponentBase::FixedUpdate);
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnPhysicsStep(step);
    _clock.EndPhysicsStep();
  }

  // Picks up components created during the physics steps, so they can still be updated in this
  // frame.
  RunPendingStarts();
  RunHooks(_updaters, &ComponentBase::Update);

  for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnAnimate();

  RunHooks(_lateUpdaters, &ComponentBase::LateUpdate);
  for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnLateFrame();

  for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnRender();

  ProcessDestroys();
  LoadPendingScene();
}
