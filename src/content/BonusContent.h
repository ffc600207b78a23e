#pragma once
// The bonuses of a map, built from the "bonus" section of its map file: the five pick-up models
// (hovering, turning, each with its trigger and a Bonus reporting to the controller), the speed pad,
// the ball's magnet field, spikes and multiply visuals, and the spikes burst on the ground. Fills
// the controller's bonus fields (Bonuses, BonusesParent, the spawn area, the effect templates and
// the bonus tuning); BonusRepartition comes with the traffic and is checked by CheckBonusCounts.
// The section is read as the map schema and its checks (datafiles/) have let it through.
#include <nlohmann/json_fwd.hpp>
#include <string>

class Engine;
class Gameplay;
class Repartition;
class Transform;
class Upgrades;

namespace BonusContent {
// How far the armed spikes reach from the ball's centre, in world units.
constexpr float kSpikesFeedbackReach = 1.65f;

// The templates go under `templates` (inactive).
void Build(Engine& engine, Gameplay& gameplay, Transform& templates, const nlohmann::json& bonus);

// Refuses, with a DataFileError naming `file` and `field` (where the mix comes from), a bonus mix
// that gives no pick-up count at some value the bonus upgrade can take: at 0, at 1 and at every
// level of `upgrades`. A check across two data files, so it runs once both are read.
void CheckBonusCounts(const Repartition& mix, const Upgrades& upgrades, const std::string& file,
                      const std::string& field);

// Refuses, with a DataFileError naming `mapFile`, a pick-up area without a reserve spot
// (BonusPlacement::ReserveSpots) for each of the most pick-ups one game can get: the largest count
// of `bonusMix` (from `trafficFile`) that some row can give (its minMax above 0), at most one per
// kind. With that many reserve spots the placement never runs out of room.
void CheckBonusArea(const std::string& mapFile, const nlohmann::json& bonus, const std::string& trafficFile,
                    const nlohmann::json& bonusMix);
}  // namespace BonusContent
