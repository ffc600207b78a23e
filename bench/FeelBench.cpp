// How a game feels, played headless at engine level on every map: whether waiting before the launch
// pays (the score of games launched 4 s later over the same games launched at once, the same
// seeds), and how often a ball launched and steered at random leaves its road before the
// crossroads (short games that end at the line where the rails end).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "CrashScene.h"
#include "Summary.h"
#include "content/GameScenes.h"
#include "content/MapCatalogue.h"
#include "content/RoadPath.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/time/Clock.h"
#include "save/SaveManager.h"
#include "scoring/Scoring.h"

namespace {
constexpr float kStep = 0.02f;  // one physics step per frame
constexpr float kWaitSeconds = 4;
// The junction's state when the ball arrives varies a lot from seed to seed: over 20 games the ratio
// moved by more than 0.1 between seed sets (Harbour's seeds 1-20 gave 1.15, 1-40 gave 1.05).
constexpr int kWaitGames = 60;
constexpr int kSweepLaunches = 100;

int Frames(float seconds) { return static_cast<int>(std::lround(seconds / kStep)); }

// The road between a map's rails: each rail as (x, z) points, x falling; the road ends (the
// crossroads begin) where the rails end or the traffic's lanes begin, whichever comes first.
struct Road {
  std::vector<std::vector<Vector2>> Rails;
  float EndX = 0;

  static Road Of(const GameScenes::MapEntry& map) {
    Road road;
    const MapCatalogue::Entry* entry = MapCatalogue::ForScene(map.BuildIndex);
    const nlohmann::json& data = MapCatalogue::MapData(*entry);
    road.EndX = 1e9f;
    for (const nlohmann::json& rail : data.value("rails", nlohmann::json::array())) {
      std::vector<Vector2> line;
      for (const nlohmann::json& p : rail.at("points")) line.push_back({p[0].get<float>(), p[2].get<float>()});
      road.EndX = std::min(road.EndX, line.back().x);
      road.Rails.push_back(std::move(line));
    }
    // Where the crossroads' own lanes begin on the road, the ball meets the traffic: the crash.
    for (const nlohmann::json& point : MapCatalogue::TrafficData(*entry).at("network").at("points")) {
      float x = point.at("position")[0].get<float>(), z = point.at("position")[2].get<float>();
      if (x < road.EndX || !road.Inside(x, z)) continue;
      road.EndX = x;
    }
    return road;
  }

  // A rail's z at x, or nothing where it does not run.
  static bool ZAt(const std::vector<Vector2>& rail, float x, float& z) {
    for (size_t i = 1; i < rail.size(); ++i) {
      if (x <= rail[i - 1].x && x >= rail[i].x) {
        float t = (rail[i - 1].x - x) / (rail[i - 1].x - rail[i].x);
        z = rail[i - 1].y + (rail[i].y - rail[i - 1].y) * t;
        return true;
      }
    }
    return false;
  }

  // Whether (x, z) lies between the rails that run beside it.
  bool Inside(float x, float z) const {
    float lowest = 1e9f, highest = -1e9f;
    int beside = 0;
    for (const auto& rail : Rails) {
      float at = 0;
      if (!ZAt(rail, x, at)) continue;
      lowest = std::min(lowest, at);
      highest = std::max(highest, at);
      ++beside;
    }
    return beside < 2 || (z >= lowest && z <= highest);
  }
  // The ball's centre is beyond a rail that runs beside it.
  bool Off(Vector3 ball) const { return !Inside(ball.x, ball.z); }
};

// One game of a map on its own engine, from a new player's save, made ready to launch as a player
// would find it: the curtain gone and the menus sent away.
class Game {
 public:
  Game(const GameScenes::MapEntry& map, uint32_t seed) {
    Random::InitState(seed);
    std::error_code ignored;
    std::filesystem::remove(SaveManager::Path(), ignored);
    GameScenes::AddAll(*_world, false);
    _world->LoadSceneNow(map.BuildIndex);
    Run(60);
    if (!Gameplay::Instance) return;
    Gameplay::Instance->LaunchGamePrepareUI();
    Run(60);
  }

  bool Ready() const { return Gameplay::Instance != nullptr; }
  Gameplay& Play() { return *Gameplay::Instance; }
  Vector3 Ball() { return Play().WreckingBall->GetTransform().Position(); }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      _clock.Advance(kStep);
      _world->RunFrame();
    }
  }
  // Holds the left (-1) or right (+1) half of the screen, or lets go (0).
  void Hold(int side) {
    float width = static_cast<float>(Device::Screen().Width);
    float x = side < 0 ? width * 0.25f : width * 0.75f;
    Play().SetScreenTouch(side != 0, {x, static_cast<float>(Device::Screen().Height) * 0.5f});
  }

 private:
  ManualClock _clock;
  std::unique_ptr<Engine> _world = std::make_unique<Engine>(_clock);
};

// Steers towards the road's centre line a little way ahead, as a player keeping to the road.
void KeepToRoad(Game& game, const RoadPath* path) {
  const Rigidbody* body = game.Play().WreckingBall->GetComponent<Rigidbody>();
  Vector3 ball = game.Ball(), v = body ? body->Velocity() : Vector3::Zero();
  constexpr float kAhead = 14;
  float centre = path ? path->CentreZ(ball.x - kAhead) : 0.0f;
  float wanted = std::atan2(centre - ball.z, kAhead), heading = std::atan2(v.z, -v.x);
  constexpr float kTolerance = 0.05f;
  game.Hold(heading < wanted - kTolerance ? 1 : heading > wanted + kTolerance ? -1 : 0);
}

// The score of one whole game launched after `waitSeconds`, at a strength drawn from the seed.
double PlayedScore(const GameScenes::MapEntry& map, uint32_t seed, float waitSeconds) {
  Game game(map, seed);
  if (!game.Ready()) return 0;
  game.Run(Frames(waitSeconds));
  std::vector<RoadPath*> paths = game.Play().GetEngine().FindComponents<RoadPath>();
  const RoadPath* path = paths.empty() ? nullptr : paths.front();
  float strength = 0.6f + 0.4f * static_cast<float>(seed % 5) / 4;
  game.Play().SetLaunch(true, strength);
  for (int i = 0; i < Frames(60) && game.Play().CurrentPhase() != Phase::End; ++i) {
    if (game.Play().CurrentPhase() == Phase::Roll) KeepToRoad(game, path);
    game.Run(1);
  }
  return Scoring::Instance ? Scoring::Instance->GetScore() : 0;
}

// One launch at a random strength with random holds of either side (or none) until the ball crosses
// the line where the road ends or the game ends; whether the ball left the road on the way.
bool LeavesRoad(const GameScenes::MapEntry& map, const Road& road, uint32_t seed) {
  Game game(map, seed);
  if (!game.Ready()) return false;
  Random::InitState(seed * 7919u + 17u);
  game.Play().SetLaunch(true, Random::Range(0.2f, 1.0f));
  int holdFrames = 0;
  for (int i = 0; i < Frames(30); ++i) {
    Phase phase = game.Play().CurrentPhase();
    if (phase == Phase::End || game.Ball().x <= road.EndX) return false;
    if (road.Off(game.Ball())) return true;
    if (phase == Phase::Roll && --holdFrames <= 0) {
      game.Hold(Random::Range(-1, 2));
      holdFrames = Frames(Random::Range(0.1f, 1.2f));
    }
    game.Run(1);
  }
  return false;
}

const bool registered = RegisterSummaryProbe("feel", [] {
  std::vector<SummaryLine> lines;
  for (const GameScenes::MapEntry& map : GameScenes::Maps()) {
    double atOnce = 0, afterWait = 0;
    for (uint32_t seed = 1; seed <= kWaitGames; ++seed) {
      atOnce += PlayedScore(map, seed, 0);
      afterWait += PlayedScore(map, seed, kWaitSeconds);
    }
    lines.push_back({SummaryLine::Kind::Ratio, PerMap("score_after_wait", map), atOnce > 0 ? afterWait / atOnce : 0});

    Road road = Road::Of(map);
    int off = 0;
    for (uint32_t launch = 1; launch <= kSweepLaunches; ++launch) off += LeavesRoad(map, road, 1000 + launch) ? 1 : 0;
    lines.push_back({SummaryLine::Kind::Count, PerMap("ball_off_road", map), static_cast<double>(off)});
  }
  return lines;
});
}  // namespace
