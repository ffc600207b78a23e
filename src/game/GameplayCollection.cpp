// Gameplay and the collection: the saved skin put on the ball at scene start, the shop dressing the
// ball, and the pop-up announcing a vehicle kind that the mix upgrade brings into the traffic.
#include <string>

#include <fmt/format.h>

#include "collection/MapsManager.h"
#include "collection/Shop.h"
#include "collection/Unlock.h"
#include "game/Gameplay.h"
#include "localisation/Localisation.h"
#include "platform/log/Log.h"
#include "save/SaveManager.h"
#include "scoring/Scoring.h"
#include "traffic/TrafficManager.h"

namespace {
constexpr uint8_t kNoSkin = 255;
constexpr int kDefaultPlacement = -1;

std::string UpperName(VehicleType type) {
  switch (type) {
    case VehicleType::Simple:
      return "SIMPLE";
    case VehicleType::Large:
      return "LARGE";
    case VehicleType::Special:
      return "SPECIAL";
    default:
      return "";
  }
}

int32_t BasePointOf(VehicleType type) {
  if (!Scoring::Instance) return 0;
  const auto& rows = Scoring::Instance->VehicleScoring;
  auto index = static_cast<size_t>(type);
  return index < rows.size() ? rows[index].BasePoint : 0;
}
}  // namespace

void Gameplay::EquipSavedSkin() {
  SaveManager* save = SaveManager::Instance.Get();
  if (!save || save->Skin() == kNoSkin) return;
  const ShopItem* item = Shop::Instance ? Shop::Instance->GetSkin(save->Skin()) : nullptr;
  // A saved skin the catalogue does not hold (an older or foreign save) leaves the default look on;
  // the saved value is kept, should the skin come back.
  if (item && item->Item) EquipSkin(*item->Item);
}

void Gameplay::WireCollection() {
  Ref<Gameplay> self(this);
  if (Shop* shop = Shop::Instance.Get()) {
    shop->EquipOnBall = [self](const SceneObject& skin) {
      if (self) self->EquipSkin(skin);
    };
    shop->EquipDefaultOnBall = [self] {
      if (self) self->EquipDefaultSkin();
    };
  }
  if (MapsManager* maps = MapsManager::Instance.Get()) {
    maps->LaunchReloadScene = [self] {
      if (self) self->LaunchReloadScene();
    };
    maps->ActiveSceneIndex = [self] { return self ? self->GetEngine().ActiveScene() : -1; };
  }
  if (TrafficManager* traffic = TrafficManager::Instance.Get()) {
    traffic->VehicleUnlocked = [self](int vehicleIndex) {
      if (self) self->OnVehicleUnlocked(vehicleIndex);
    };
  }
}

void Gameplay::OnVehicleUnlocked(int vehicleIndex) {
  TrafficManager* traffic = TrafficManager::Instance.Get();
  if (!Unlock::Instance || !traffic || vehicleIndex < 0 || static_cast<size_t>(vehicleIndex) >= traffic->Vehicles.size()) return;
  const VehicleDesc& kind = traffic->Vehicles[static_cast<size_t>(vehicleIndex)];
  std::string description = Localisation::Get("unlock.desc.vehicle");
  try {
    description = fmt::format(fmt::runtime(description), UpperName(kind.Type), BasePointOf(kind.Type));
  } catch (const fmt::format_error&) {
    // A table text that is not a valid format is shown as it stands.
  }
  Log::Info("New vehicle kind in the traffic: {} (kind {})", UpperName(kind.Type), vehicleIndex);
  Unlock::Instance->Show(kind.Vehicle.Get(), Localisation::Get("unlock.title.vehicle"), description, kDefaultPlacement);
}
