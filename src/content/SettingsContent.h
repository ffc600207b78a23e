#pragma once
// The settings of a map scene: a gear button hanging under the menu's toggle (it leaves with the
// toggle when a game is launched) and the panel it opens, on a canvas above the menu's.
class Engine;
class RectTransform;
class SceneChange;

namespace SettingsContent {
// `menuToggle`: the menu's toggle button; `curtain`: the scene change that rebuilds the scene in a
// new language.
void Build(Engine& engine, RectTransform& menuToggle, SceneChange* curtain);
}  // namespace SettingsContent
