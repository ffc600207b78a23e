#pragma once
// The services' settings (assets/services/Services.json) and the surviving managers that use them:
// Kelo::AdsManager and Kelo::GameServices.
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/sdk/LocalAdPlayer.h"

class Engine;

namespace ServicesContent {
// The checked data file; DataFileError when it does not validate.
const nlohmann::json& Data();
// The desktop ad player's placements: the plain video (closable after a while) and the rewarded one.
std::vector<LocalAdPlacement> LocalPlacements(const nlohmann::json& data);
// Adds the two surviving service managers, with their settings, to the scene being built.
void BuildServiceManagers(Engine& engine);
}  // namespace ServicesContent
