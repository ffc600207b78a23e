// Every map's rails hold the ball on its road down to the crossroads however it is steered, and the
// crossroads' traffic keeps crossing untouched until the ball gets there, however long the player
// waited before the launch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/Common.h"
#include "common/Layers.h"
#include "content/GameScenes.h"
#include "content/MapCatalogue.h"
#include "content/RoadPath.h"
#include "content/RoadRails.h"
#include "game/Gameplay.h"
#include "platform/device/Device.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"
#include "traffic/TrafficAgent.h"
#include "traffic/Vehicle.h"

namespace {
struct Rail {
  std::vector<Vector2> Points;  // (x, z), x falling
  bool ZAt(float x, float& z) const {
    for (size_t i = 1; i < Points.size(); ++i) {
      if (x > Points[i - 1].x || x < Points[i].x) continue;
      z = Points[i - 1].y + (Points[i].y - Points[i - 1].y) * (Points[i - 1].x - x) / (Points[i - 1].x - Points[i].x);
      return true;
    }
    return false;
  }
};

struct MapGame {
  TempDataDir data{"track"};
  GameTestContext ctx;
  std::vector<Rail> rails;
  float trafficX = -1e9f;  // where the crossroads' lanes begin, down the road

  explicit MapGame(int scene) {
    const MapCatalogue::Entry& entry = *MapCatalogue::ForScene(scene);
    for (const auto& rail : MapCatalogue::MapData(entry).at("rails")) {
      Rail r;
      for (const auto& p : rail.at("points")) r.Points.push_back({p[0].get<float>(), p[2].get<float>()});
      rails.push_back(r);
    }
    for (const auto& point : MapCatalogue::TrafficData(entry).at("network").at("points")) {
      trafficX = std::max(trafficX, point.at("position")[0].get<float>());
    }
    GameScenes::AddAll(ctx.GetEngine(), false);
    ctx.GetEngine().LoadSceneNow(scene);
    ctx.Simulate(1.0);
    play().LaunchGamePrepareUI();
    ctx.Simulate(1.0);
  }
  Gameplay& play() { return *Gameplay::Instance; }
  Vector3 ball() { return play().WreckingBall->GetTransform().Position(); }
  float centreZ(float x) {
    std::vector<RoadPath*> paths = ctx.GetEngine().FindComponents<RoadPath>();
    return paths.empty() ? 0.0f : paths.front()->CentreZ(x);
  }
  // Whether the ball's centre lies between the rails beside it.
  bool OnRoad() {
    Vector3 b = ball();
    float low = 1e9f, high = -1e9f;
    int beside = 0;
    for (const Rail& rail : rails) {
      float z = 0;
      if (!rail.ZAt(b.x, z)) continue;
      low = std::min(low, z);
      high = std::max(high, z);
      ++beside;
    }
    return beside < 2 || (b.z >= low && b.z <= high);
  }
  void Hold(int side) {
    float width = static_cast<float>(Device::Screen().Width);
    play().SetScreenTouch(side != 0, {side < 0 ? width * 0.25f : width * 0.75f, 100});
  }
  bool BeforeCrossroads() { return play().CurrentPhase() != Phase::End && ball().x > trafficX; }
};

struct MapCase {
  const char* Name;
  int Scene;
};
const MapCase kMaps[] = {{"Downtown", GameScenes::DowntownScene}, {"Harbour", GameScenes::HarbourScene}, {"Canyon", GameScenes::CanyonScene},
                          {"Pass", GameScenes::PassScene}, {"Neon", GameScenes::NeonScene}};

// What the ball meets beside it, probed across the road every quarter unit from its start down to the
// crossroads (or the rails' end), half a ball above the road: on both sides a face standing upright whose distance from
// the centre line never jumps. A seam between two pieces, a corner standing into the road or a gap
// shows as a jump, a tilted face or no hit.
TEST(TrackTest, TheRailsRunBesideTheWholeRoadAsOneSmoothUprightFace) {
  for (const MapCase& map : kMaps) {
    MapGame game(map.Scene);
    // From the start to where the crossroads' lanes begin or the rails end, whichever comes first.
    float startX = 1e9f, endX = 1e9f;
    for (const Rail& rail : game.rails) {
      startX = std::min(startX, rail.Points.front().x);
      endX = std::min(endX, rail.Points.back().x);
    }
    endX = std::max(endX, game.trafficX);
    const uint32_t environment = uint32_t{1} << Layers::Environment;
    for (int side : {-1, 1}) {
      float lastZ = 0;
      bool first = true;
      int faults = 0;
      for (float x = startX - 0.5f; x > endX + 0.5f && faults < 3; x -= 0.25f) {
        float centre = game.centreZ(x);
        RaycastHit floor;
        ASSERT_TRUE(Physics::Raycast(Ray({x, 60, centre}, Vector3::Down()), floor, 100, environment)) << map.Name << " at " << x;
        RaycastHit wall;
        Ray across({x, floor.Point.y + 0.5f, centre}, Vector3(0, 0, static_cast<float>(side)));
        bool hit = Physics::Raycast(across, wall, 30, environment);
        std::string where = std::string(map.Name) + (side < 0 ? " left" : " right") + " at x " + std::to_string(x);
        if (!hit) {
          ADD_FAILURE() << where << ": no rail";
          ++faults;
          continue;
        }
        if (std::fabs(wall.Normal.y) > 0.2f) {
          ADD_FAILURE() << where << ": the face leans (normal " << wall.Normal.x << ", " << wall.Normal.y << ", " << wall.Normal.z << ")";
          ++faults;
        }
        // A rail may splay out from the road at up to about 45 degrees: a quarter unit along, a
        // quarter across.
        if (!first && std::fabs(wall.Point.z - lastZ) > 0.3f) {
          ADD_FAILURE() << where << ": a step of " << wall.Point.z - lastZ;
          ++faults;
        }
        lastZ = wall.Point.z;
        first = false;
      }
    }
  }
}

// The corners of a rail's line come out as curves of short pieces, none of them of no length; the
// line still begins and ends where it did.
TEST(TrackTest, RoundedCornersTurnInShortPiecesAndKeepTheEnds) {
  struct Case {
    const char* Name;
    std::vector<Vector3> Points;
  };
  const Case cases[] = {
      {"a bend in plan", {{0, 0, 0}, {-20, 0, 0}, {-30, 0, -6}, {-50, 0, -6}}},
      {"the foot of a slope", {{0, 10, 0}, {-40, 0, 0}, {-60, 0, 0}}},
      {"a right angle", {{0, 0, 0}, {-10, 0, 0}, {-10, 0, 10}}},
      {"two arcs sharing a short segment", {{0, 0, 0}, {-20, 0, 0}, {-22, 0, 2}, {-40, 0, 2}}},
  };
  for (const Case& c : cases) {
    std::vector<Vector3> line = RoadRails::RoundCorners(c.Points, 8, 4);
    EXPECT_EQ(line.front(), c.Points.front()) << c.Name;
    EXPECT_EQ(line.back(), c.Points.back()) << c.Name;
    for (size_t i = 2; i < line.size(); ++i) {
      Vector3 a = (line[i - 1] - line[i - 2]).Normalized(), b = (line[i] - line[i - 1]).Normalized();
      float turn = std::acos(std::clamp(Vector3::Dot(a, b), -1.0f, 1.0f)) * 57.29578f;
      EXPECT_LE(turn, 4.5f) << c.Name << " at piece " << i;
      EXPECT_GT((line[i] - line[i - 1]).Magnitude(), 1e-3f) << c.Name << ": a piece of no length at " << i;
    }
    // A radius of 0 keeps the corners sharp.
    EXPECT_EQ(RoadRails::RoundCorners(c.Points, 0, 4), c.Points) << c.Name;
  }
}

// Launches at seeded strengths with seeded holds of either side, and the two hardest: held into one
// rail all the way at full strength.
TEST(TrackTest, TheBallSteeredAnyWayStaysOnTheRoadToTheCrossroads) {
  struct Launch {
    float Strength;
    int HeldSide;  // 0: random holds
    uint32_t Seed;
  };
  const Launch launches[] = {{1.0f, -1, 0}, {1.0f, 1, 0}, {0.0f, 0, 11}, {0.0f, 0, 12}, {0.0f, 0, 13}, {0.0f, 0, 14}};
  for (const MapCase& map : kMaps) {
    for (const Launch& launch : launches) {
      MapGame game(map.Scene);
      Random::InitState(launch.Seed);
      game.play().SetLaunch(true, launch.HeldSide != 0 ? launch.Strength : Random::Range(0.2f, 1.0f));
      int holdFrames = 0;
      bool stayed = true;
      for (int frame = 0; frame < 60 * 20 && game.BeforeCrossroads() && stayed; ++frame) {
        if (launch.HeldSide != 0) {
          game.Hold(launch.HeldSide);
        } else if (--holdFrames <= 0) {
          game.Hold(Random::Range(-1, 2));
          holdFrames = static_cast<int>(Random::Range(6.0f, 72.0f));
        }
        game.ctx.Frame();
        stayed = game.OnRoad();
      }
      EXPECT_TRUE(stayed) << map.Name << " launch held " << launch.HeldSide << ", seed " << launch.Seed << ": left at "
                          << game.ball().x << ", " << game.ball().y << ", " << game.ball().z;
    }
  }
}

TEST(TrackTest, NoVehicleIsKnockedOutBeforeTheBallReachesTheTrafficAfterAnyWait) {
  // The ball touches a vehicle at an entry this far before its centre passes the entry: half the
  // longest vehicle and the ball's radius.
  constexpr float kReach = 6.5f;
  for (const MapCase& map : kMaps) {
    for (double wait : {0.0, 4.0, 9.0}) {
      MapGame game(map.Scene);
      // Without pick-ups: a magnet taken on the road pulls vehicles out of the traffic from afar.
      game.play().BonusesParent->SetActive(false);
      game.ctx.Simulate(wait);
      game.play().SetLaunch(true, 0.5f);
      int knockedOut = 0;
      for (int frame = 0; frame < 60 * 20 && game.BeforeCrossroads() && game.ball().x > game.trafficX + kReach; ++frame) {
        game.ctx.Frame();
        knockedOut = 0;
        for (Vehicle* vehicle : game.ctx.GetEngine().FindComponents<Vehicle>()) {
          // A vehicle spawned in this frame starts driving at its first frame.
          if (vehicle->GetComponent<TrafficAgent>()->Started()) knockedOut += vehicle->IsDriving() ? 0 : 1;
        }
        if (knockedOut > 0) break;
      }
      EXPECT_EQ(knockedOut, 0) << map.Name << " after a wait of " << wait << " s, the ball at " << game.ball().x;
      EXPECT_FALSE(game.ctx.GetEngine().FindComponents<Vehicle>().empty()) << map.Name << ": the traffic is there";
    }
  }
}
}  // namespace
