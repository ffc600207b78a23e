#pragma once
// An engine-side service (physics, input, tweens, rendering) that takes part in the frame.
// Systems are called in the order they were added; each stage is described at Engine::RunFrame.

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Deliver pointer and key events.
  virtual void OnInput() {}
  // Simulate one step of `step` seconds and deliver its contact events (after the FixedUpdate hooks).
  virtual void OnPhysicsStep(float step) {}
  // Advance animations and tweens (after the Update hooks).
  virtual void OnAnimate() {}
  // Work that must see the frame's final state (after the LateUpdate hooks).
  virtual void OnLateFrame() {}
  virtual void OnRender() {}
  // A scene was just built and its creation hooks ran.
  virtual void OnSceneLoaded(int buildIndex) {}
};
