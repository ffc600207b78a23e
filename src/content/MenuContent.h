#pragma once
// The menu screen of a map scene, from its data (assets/menu/Menu.json): the money at the top left,
// the menu toggle at the top right with its panel (the vibration switch), the row of five upgrade
// buttons at the bottom with their affordability marks and the details window above them, the logo
// of the first scene of a run, the tutorial hints beside the ball, and the pulse of the crash
// countdown on the blast button. Everything is anchored to the screen's edges or centre line, so
// the layout holds from 16:9 landscape to 9:16 portrait.
// Malformed data throws std::runtime_error naming the fault.
#include <nlohmann/json_fwd.hpp>

class Engine;
class Gameplay;
class RectTransform;
class SceneObject;
class Transform;
class Upgrades;

namespace MenuContent {
// The menu data (or its --assets copy) for the way the screen is held now.
const nlohmann::json& DefaultData();
// Builds the menu screen on `canvas`, fills the panel side of `upgrades` and the controller's
// MenuRef. The score display is re-pivoted to its bottom edge (keeping where it shows in play), so
// the menu can park it just above the screen.
void BuildMenuScreen(Engine& engine, Gameplay& gameplay, Upgrades& upgrades, Transform& canvas,
                     RectTransform* scoreDisplay, const nlohmann::json& data);
// The countdown's pulse on the blast button: `effectButton` holds a "Countdown" ring image.
void AddCountdownPulse(SceneObject& effectButton, const nlohmann::json& data);
}  // namespace MenuContent
