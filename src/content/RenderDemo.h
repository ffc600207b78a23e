#pragma once
// A small lit scene that shows the renderer's features without the game (the app's --render-demo):
// a floor that takes shadows, a few shaded primitives, a row of repeated boxes (drawn instanced)
// and a pad whose arrow texture scrolls.
class Engine;

namespace RenderDemo {
// Registers the demo scene and returns its build index.
int AddScene(Engine& engine);
// Builds the demo scene into `engine` (the scene builder).
void Build(Engine& engine);
}  // namespace RenderDemo
