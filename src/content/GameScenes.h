#pragma once
// The game's scenes by build index: the boot scene, then the maps.
#include <stdexcept>
#include <string>
#include <vector>

class Engine;

namespace GameScenes {
inline constexpr int BootScene = 0;
// The maps' build indices as assets/maps/Maps.json gives them.
inline constexpr int DowntownScene = 1;
inline constexpr int HarbourScene = 2;
inline constexpr int CanyonScene = 3;
inline constexpr int PassScene = 4;
inline constexpr int NeonScene = 5;

struct MapEntry {
  std::string Name;
  int BuildIndex;
};
// Every map scene of the catalogue, in build-index order (what runs "for every map": benchmarks).
const std::vector<MapEntry>& Maps();

// A scene's builder failed on what its data holds (a DataFileError passes through as it is): the
// scene is half built, so the run cannot go on. The message names the scene and the fault, on one line.
class SceneBuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Registers every scene with the engine, in build-index order; without `vertexCuts` the maps keep
// every scenery face. A builder's own error reaches the caller of the frame or load as a SceneBuildError.
void AddAll(Engine& engine, bool vertexCuts = true);
// Reads and checks every data file the scenes use, so a bad one is refused before anything runs;
// throws the first DataFileError.
void CheckAllData();
}  // namespace GameScenes
