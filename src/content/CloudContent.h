#pragma once
// The sky's clouds of a map scene: a low-poly cloud model built in code and the Clouds component
// with the map's settings ("clouds" in the map file).
#include <nlohmann/json.hpp>

class Engine;
class Transform;

namespace CloudContent {
// Adds the cloud template under `templates` and the drifting stream to the scene.
void BuildClouds(Engine& engine, Transform& templates, const nlohmann::json& clouds);
}  // namespace CloudContent
