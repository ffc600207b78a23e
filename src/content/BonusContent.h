#pragma once
// The bonuses of a map, built from the "bonus" section of its map file: the five pick-up models
// (hovering, turning, each with its trigger and a Bonus reporting to the controller), the speed pad,
// the ball's magnet field, spikes and multiply visuals, and the spikes burst on the ground. Fills
// the controller's bonus fields (Bonuses, BonusesParent, the spawn area, the effect templates and
// the bonus tuning); BonusRepartition comes with the traffic and is checked by CheckBonusCounts.
//
// Bad data throws std::runtime_error with one line naming the file and the field: a missing or
// malformed value, a range whose lower bound is above its upper one, a negative distance or time.
#include <nlohmann/json_fwd.hpp>
#include <string>

class Engine;
class Gameplay;
class Repartition;
class Transform;
class Upgrades;

namespace BonusContent {
// `file` names the map file in error lines; the templates go under `templates` (inactive).
void Build(Engine& engine, Gameplay& gameplay, Transform& templates, const nlohmann::json& bonus,
           const std::string& file);

// Refuses a bonus mix that gives no pick-up count at some value the bonus upgrade can take: at 0,
// at 1 and at every level of `upgrades`. `file` and `field` name where the mix comes from.
void CheckBonusCounts(const Repartition& mix, const Upgrades& upgrades, const std::string& file,
                      const std::string& field);
}  // namespace BonusContent
