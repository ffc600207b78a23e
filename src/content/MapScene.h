#pragma once
// Builds a map scene from its two data files (MapCatalogue): the look, the road and the crossroads
// scenery, the ball, the camera rig, the game controller with its tuning, the crossroads traffic,
// and the map's UI (steering area, blast button with its countdown, level bar, maps panel, curtain).
#include "content/MapCatalogue.h"

class Engine;

namespace MapScene {
// Without `vertexCuts` the scenery keeps every face (to compare pictures with and without them).
void Build(Engine& engine, const MapCatalogue::Entry& map, bool vertexCuts = true);
}  // namespace MapScene
