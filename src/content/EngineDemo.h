#pragma once
// A small scene that exercises the engine: spinning and orbiting objects spawned and retired on a
// schedule. The app runs it until the game scenes exist, and benchmarks use it as a plain workload.
class Engine;

namespace EngineDemo {
// Registers the demo scene and returns its build index.
int AddScene(Engine& engine);
}  // namespace EngineDemo
