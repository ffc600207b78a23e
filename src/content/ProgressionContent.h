#pragma once
// Builds the progression of a map scene from its data: the level table and reward descriptions
// with their key pictures, the level bar at the top of the menu, the reward screen, and a copy of
// the experience hand-over manager (the boot scene's instance is the one that survives).
#include <nlohmann/json.hpp>

class Engine;
class Gameplay;
class Transform;

namespace ProgressionContent {
void BuildProgression(Engine& engine, Gameplay& gameplay, Transform& screenCanvas, const nlohmann::json& data);
// The progression data (assets/progression/Progression.json) for the way the screen is held now, both
// ways validated: DataFileError when either is not.
const nlohmann::json& DefaultData();
}  // namespace ProgressionContent
