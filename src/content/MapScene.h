#pragma once
// Builds a map scene from its data file: the look, the road and the crossroads scenery, the ball,
// the camera rig, the game controller with its tuning, and the map's UI (steering area, blast
// button with its countdown, curtain).
#include <nlohmann/json.hpp>

class Engine;

namespace MapScene {
void Build(Engine& engine, const nlohmann::json& map);
}  // namespace MapScene
