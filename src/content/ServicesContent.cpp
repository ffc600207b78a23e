/*
 * Loads the service settings once, then serves them in two forms: placement records for the local
 * ad player, and two manager components filled from the same data.
 */
#include "content/ServicesContent.h"

#include "assets/ServicesJson.h"
#include "datafiles/DataFiles.h"
#include "platform/core/Engine.h"
#include "services/AdsManager.h"
#include "services/GameServices.h"

using nlohmann::json;

namespace ServicesContent {
const json& Data() {
  // Loaded on the first call and kept for the rest of the run; if the load throws, the static
  // stays unset and the next call tries again.
  static const json data = DataFiles::Load(DataKind::Services, "services/Services.json", ServicesJson);
  return data;
}

std::vector<LocalAdPlacement> LocalPlacements(const json& data) {
  const json& ads = data.at("ads");
  const json& player = data.at("localAdPlayer");
  LocalAdPlacement video{ads.at("videoPlacement").get<std::string>(), player.at("videoSeconds").get<float>(),
                         player.at("videoClosableAfter").get<float>(), false};
  // No closing time is read for the rewarded video: that field is a fixed 0.
  LocalAdPlacement rewarded{ads.at("rewardedPlacement").get<std::string>(), player.at("rewardedSeconds").get<float>(), 0, true};
  return {video, rewarded};
}

void BuildServiceManagers(Engine& engine) {
  const json& data = Data();
  const json& ads = data.at("ads");
  auto* manager = engine.CreateObject("Ads Manager")->AddComponent<Kelo::AdsManager>();
  manager->AppStoreId = ads.at("appStoreId").get<std::string>();
  manager->PlayStoreId = ads.at("playStoreId").get<std::string>();
  manager->TestMode = ads.at("testMode").get<bool>();
  // These two names come from the same keys as in LocalPlacements, so manager and player agree on
  // them.
  manager->VideoAd = ads.at("videoPlacement").get<std::string>();
  manager->RewardedAd = ads.at("rewardedPlacement").get<std::string>();
  manager->GameCountForAd = ads.at("gameCountForAd").get<int32_t>();

  auto* services = engine.CreateObject("Game Services")->AddComponent<Kelo::GameServices>();
  services->LeaderboardId = data.at("gameServices").at("leaderboardId").get<std::string>();
}
}  // namespace ServicesContent
