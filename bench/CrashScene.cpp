#include "CrashScene.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "game/Gameplay.h"
#include "platform/core/SceneObject.h"
#include "platform/random/Random.h"
#include "platform/render/GlDevice.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"
#include "save/SaveManager.h"
#include "traffic/Vehicle.h"
#include "traffic/VehicleSpawner.h"

CrashScene::CrashScene(const GameScenes::MapEntry& map, Output output, int width, int height) : _map(map) {
  if (output == Output::Offscreen) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    _screen = Window::Open({"bench", width, height, false, false});
    if (!_screen) return;
  }
  _world = std::make_unique<Engine>(_clock);
  if (output == Output::Offscreen) {
    auto device = std::make_unique<GlDevice>();
    if (!device->Ready()) return;
    _device = device.get();
    Renderer& renderer = _world->Require<Renderer>();
    renderer.AttachDevice(std::move(device));
    renderer.AddUiSource([](std::vector<const UiDrawList*>& lists) {
      if (UiSystem* ui = UiSystem::Existing()) lists.insert(lists.end(), ui->DrawLists().begin(), ui->DrawLists().end());
    });
  }
  Random::InitState(7);
  // A new player's save every time: the traffic mix follows the level, so a save left by an earlier
  // probe's games would change the scene (and its figures) from run to run.
  std::error_code ignored;
  std::filesystem::remove(SaveManager::Path(), ignored);
  GameScenes::AddAll(*_world);
  _world->LoadSceneNow(map.BuildIndex);
  // The curtain fades out before a player can press the ball; pressing it sends the menus away.
  for (int i = 0; i < 60; ++i) Frame();
  _ready = Gameplay::Instance != nullptr;
  if (!_ready) return;
  Gameplay::Instance->LaunchGamePrepareUI();
  for (int i = 0; i < 60; ++i) Frame();
}

CrashScene::~CrashScene() { _world.reset(); }  // GL objects go before the context

bool CrashScene::LaunchToCrash() {
  Gameplay& game = *Gameplay::Instance;
  // The crash lasts as long as the benchmark needs it.
  game.TimeAfterLaunchDuration = 1e9f;
  game.SetLaunch(true, 1);
  for (int i = 0; i < 60 * 50 && game.CurrentPhase() != Phase::Crash; ++i) Frame();
  _ready = _ready && game.CurrentPhase() == Phase::Crash;
  return _ready;
}

void CrashScene::DropPile(int vehicles, uint32_t seed, int settleFrames) {
  std::vector<VehicleSpawner*> spawners = _world->FindComponents<VehicleSpawner>();
  if (spawners.empty() || !spawners.front()->VehiclePrefab || !Gameplay::Instance->TrafficCenter) return;
  const SceneObject& prefab = *spawners.front()->VehiclePrefab;
  Transform* parent = spawners.front()->VehicleParent ? &spawners.front()->VehicleParent->GetTransform() : nullptr;
  Vector3 center = Gameplay::Instance->TrafficCenter->Position();
  Random::InitState(seed);
  // Cells of 4 x 12 (room for a bus) over the junction, layer above layer.
  constexpr int kAcross = 8, kAlong = 3;
  std::vector<Ref<SceneObject>> dropped;
  for (int i = 0; i < vehicles; ++i) {
    int layer = i / (kAcross * kAlong), cell = i % (kAcross * kAlong);
    Vector3 at = center + Vector3((static_cast<float>(cell % kAcross) - 3.5f) * 4 + Random::Range(-0.5f, 0.5f),
                                  2.5f + 3.0f * static_cast<float>(layer),
                                  (static_cast<float>(cell / kAcross) - 1) * 12 + Random::Range(-1.0f, 1.0f));
    Quaternion turn = Quaternion::Euler(Random::Range(-8.0f, 8.0f), Random::Range(-25.0f, 25.0f), Random::Range(-8.0f, 8.0f));
    dropped.emplace_back(_world->Instantiate(prefab, at, turn, parent));
  }
  Frame();  // their start hooks dress them and set them driving
  for (const Ref<SceneObject>& vehicle : dropped) {
    if (Vehicle* v = vehicle ? vehicle->GetComponent<Vehicle>() : nullptr) v->StopDriving();
  }
  for (int i = 0; i < settleFrames; ++i) Frame();
}

int CrashScene::KnockedOut() const {
  int count = 0;
  for (Vehicle* vehicle : _world->FindComponents<Vehicle>()) count += vehicle->IsDriving() ? 0 : 1;
  return count;
}

void CrashScene::Frame() {
  auto start = std::chrono::steady_clock::now();
  _clock.Advance(FrameStep);
  _world->RunFrame();
  if (_device) {
    _device->Finish();
    _screen->SwapBuffers();
  }
  _lastFrameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (_feedResolution) _world->Require<Renderer>().Resolution.AddFrame(_lastFrameSeconds);
}

void CrashScene::Redraw() {
  if (!_device) return;
  _world->Require<Renderer>().OnRender();
  _device->Finish();
  _screen->SwapBuffers();
}

std::string PerMap(const char* name, const GameScenes::MapEntry& map) {
  std::string text = name;
  text += '.';
  for (char c : map.Name) text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}
