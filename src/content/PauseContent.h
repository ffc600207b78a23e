#pragma once
// The pause overlay of a map scene: a dimmed screen with a small card of three buttons (resume,
// sound on/off, quit), on a canvas above every other.
class Engine;

namespace PauseContent {
void Build(Engine& engine);
}  // namespace PauseContent
