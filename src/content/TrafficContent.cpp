/*
 * Turns a crossroads' traffic data from JSON into scene objects: lane points, spawners, border
 * triggers, vehicle models, mixes and scoring. BuildCrossroadsTraffic drives it in a fixed order:
 * points come before the spawners that look them up by name, vehicle kinds before the check of the
 * mix that numbers them, and the effect radius before the explosion that takes it. Models are
 * assembled from simple shapes, then baked to one mesh each. Templates hang under one inactive
 * object. Bad data ends in an exception, and what was built until then is not taken down here.
 */
#include "content/TrafficContent.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Layers.h"
#include "content/ExplosionContent.h"
#include "content/JsonValues.h"
#include "content/UiKit.h"
#include "game/Gameplay.h"
#include "meshtools/MeshBake.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scoring/Scoring.h"
#include "scoring/UIPointsAnim.h"
#include "traffic/Repartition.h"
#include "traffic/Traffic.h"
#include "traffic/TrafficAgent.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficPoint.h"
#include "traffic/Vehicle.h"
#include "traffic/VehicleDestructor.h"
#include "traffic/VehicleSpawner.h"

using nlohmann::json;
using namespace JsonValues;

namespace {
// Marked as not returning, so a function with a result may end in a call to it without a return
// statement.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("traffic data: " + what); }

// Names must match exactly, capitals included; an unknown one stops the build rather than falling
// back to a default.
VehicleType ToVehicleType(const std::string& name) {
  if (name == "Simple") return VehicleType::Simple;
  if (name == "Large") return VehicleType::Large;
  if (name == "Special") return VehicleType::Special;
  Fail("unknown vehicle type \"" + name + "\"");
}

HitType ToHitType(const std::string& name) {
  static const std::map<std::string, HitType> kTypes = {{"Ball", HitType::Ball},
                                                        {"Vehicle", HitType::Vehicle},
                                                        {"Building", HitType::Building},
                                                        {"Effect", HitType::Effect},
                                                        {"Floor", HitType::Floor}};
  auto it = kTypes.find(name);
  if (it == kTypes.end()) Fail("unknown hit type \"" + name + "\"");
  return it->second;
}

// ---------------------------------------------------------------------------------------------
// The network

using PointsByName = std::map<std::string, TrafficPoint*>;

// Accepts unit vectors along +x, -x, +z or -z within 0.0001. A diagonal (0.707, 0, 0.707) fails,
// and so does (2, 0, 0), since the length is tested too.
bool IsLaneDirection(Vector3 f) {
  bool alongX = std::fabs(std::fabs(f.x) - 1) < 1e-4f && std::fabs(f.z) < 1e-4f;
  bool alongZ = std::fabs(std::fabs(f.z) - 1) < 1e-4f && std::fabs(f.x) < 1e-4f;
  return (alongX || alongZ) && std::fabs(f.y) < 1e-4f;
}

// Every route from `from` must end: no point may be met again along a route (state 1 = on the path).
void CheckNoCycle(TrafficPoint* from, std::map<TrafficPoint*, int>& state) {
  // Depth-first walk with three states: 0, the map's default, is unseen; 1 is on the current
  // route; 2 is fully checked. State 2 lets routes merge: if A leads to B and C and both lead to
  // D, the second visit to D returns at once instead of being taken for a cycle.
  int& s = state[from];
  if (s == 2) return;
  if (s == 1) Fail("a route through \"" + from->GetSceneObject().Name + "\" never ends (cycle)");
  s = 1;
  for (const Ref<TrafficPoint>& next : from->NextPoints) {
    // Catches two linked points on the same spot, between which there is no direction. Only links
    // that can be reached from the starting point are tested.
    if (Vector3::Distance(next->GetTransform().Position(), from->GetTransform().Position()) < 1e-3f) {
      Fail("\"" + from->GetSceneObject().Name + "\" and its successor share a position");
    }
    CheckNoCycle(next.Get(), state);
  }
  // Marked done only after all successors have returned; any sooner and a route leading back here
  // would pass unnoticed.
  state[from] = 2;
}

// Works in two passes, first making all the points and then linking them, so a point may name a
// successor that stands later in the data.
PointsByName BuildNetwork(Traffic& network, const json& data) {
  PointsByName points;
  for (const json& p : data.at("points")) {
    std::string name = p.at("name").get<std::string>();
    Vector3 forward = ToVector3(p.at("forward"));
    if (!IsLaneDirection(forward)) Fail("\"" + name + "\" does not face along x or z");
    // Without this the later point would replace the earlier in the map, leaving the first in the
    // network with no name to reach it by.
    if (points.count(name)) Fail("two points named \"" + name + "\"");
    TrafficPoint* point = network.CreateTrafficPoint();
    point->GetSceneObject().Name = name;
    point->GetTransform().SetPositionAndRotation(ToVector3(p.at("position")), Quaternion::LookRotation(forward));
    points[name] = point;
  }
  for (const json& p : data.at("points")) {
    TrafficPoint* point = points.at(p.at("name").get<std::string>());
    // The list is required for each point; one where the route ends gives an empty list.
    for (const json& next : p.at("next")) {
      auto it = points.find(next.get<std::string>());
      if (it == points.end()) Fail("unknown successor \"" + next.get<std::string>() + "\"");
      point->NextPoints.emplace_back(it->second);
    }
  }
  return points;
}

// ---------------------------------------------------------------------------------------------
// Models: low-poly, built from boxes, cylinders and spheres, the front towards -z (a vehicle turns
// its model half round), wheels on the ground at y = 0, the colliders on the model's top object.

struct Palette {
  // Body, Cabin and Accent are made per vehicle kind, the other four are shared by all kinds; see
  // BuildKinds.
  MaterialPtr Body, Cabin, Wheel, Light, Dark, White, Accent;
};

// Holds references, not copies, so the engine, the parent and the palette must outlive it.
// BuildKinds keeps all of them alive for the whole of a model's building.
struct ModelKit {
  Engine& World;
  Transform& Parent;
  const Palette& Colours;

  // Places a part in the space of `on`; the mesh stays centred on the part's own origin, so
  // `centre` is where its middle ends up.
  SceneObject* Part(Transform& on, const char* name, MeshPtr mesh, const MaterialPtr& material, Vector3 centre,
                    Vector3 euler = {}) const {
    SceneObject* part = World.CreateObject(name, &on);
    part->GetTransform().SetLocalPosition(centre);
    part->GetTransform().SetLocalEulerAngles(euler);
    AddMeshRenderer(*part, std::move(mesh), material);
    return part;
  }
  SceneObject* Box(Transform& on, const char* name, Vector3 size, Vector3 centre, const MaterialPtr& material) const {
    return Part(on, name, Primitives::Box(size), material, centre);
  }
  // Wheels at x = ±halfTrack, one pair per entry of `axles` (z).
  void Wheels(Transform& on, float radius, float halfTrack, std::initializer_list<float> axles) const {
    for (float z : axles) {
      for (float side : {-1.0f, 1.0f}) {
        // The centre is one radius up, which stands the wheel on y = 0, and the quarter turn about
        // z lays its axle across the vehicle. ShadowStandIn finds wheels by this very name, so
        // renaming the part would put the full cylinders back into the shadow mesh.
        Part(on, "Wheel", Primitives::Cylinder(radius, 0.32f, 6), Colours.Wheel, {side * halfTrack, radius, z},
             {0, 0, 90});
      }
    }
  }
  void Lights(Transform& on, float halfWidth, float y, float front) const {
    // A lamp's outer edge stays 0.15 inside the vehicle's side: for a half width of 1 its centre
    // is at 0.65 and it is 0.4 wide. ShadowStandIn skips parts by the name "Light".
    for (float side : {-1.0f, 1.0f}) Box(on, "Light", {0.4f, 0.22f, 0.08f}, {side * (halfWidth - 0.35f), y, front}, Colours.Light);
  }
  // Makes the object that carries the colliders, one box per pair of size and centre. BakeModel
  // later puts the joined mesh on the same object, so shape and look move together.
  SceneObject* Top(const std::string& name, std::initializer_list<std::pair<Vector3, Vector3>> colliders) const {
    SceneObject* top = World.CreateObject(name, &Parent);
    for (const auto& [size, centre] : colliders) top->AddComponent<BoxCollider>(size, centre);
    return top;
  }
};

// The front is at -length / 2, so a positive `cabinBack` moves the cabin towards the tail. Sedan,
// hatchback and taxi differ only in these numbers and the taxi's extras.
SceneObject* Car(const ModelKit& k, const std::string& name, float length, float cabinLength, float cabinBack) {
  SceneObject* top = k.Top(name, {{{2.0f, 1.75f, length}, {0, 0.875f, 0}}});
  Transform& t = top->GetTransform();
  k.Box(t, "Body", {2.0f, 0.75f, length}, {0, 0.72f, 0}, k.Colours.Body);
  k.Box(t, "Cabin", {1.76f, 0.7f, cabinLength}, {0, 1.42f, cabinBack}, k.Colours.Cabin);
  k.Box(t, "Roof", {1.8f, 0.1f, cabinLength * 0.9f}, {0, 1.8f, cabinBack}, k.Colours.Body);
  k.Box(t, "Bumper", {2.04f, 0.25f, 0.2f}, {0, 0.45f, -length * 0.5f}, k.Colours.Dark);
  k.Lights(t, 1.0f, 0.85f, -length * 0.5f - 0.02f);
  // Axles sit 0.8 in from either end: ±1.4 for a length of 4.4, ±1.0 for 3.6.
  float axle = length * 0.5f - 0.8f;
  k.Wheels(t, 0.38f, 0.9f, {-axle, axle});
  return top;
}

SceneObject* Taxi(const ModelKit& k) {
  SceneObject* top = Car(k, "Taxi", 4.4f, 2.2f, 0.3f);
  Transform& t = top->GetTransform();
  k.Box(t, "Sign", {0.9f, 0.3f, 0.4f}, {0, 2.0f, 0.3f}, k.Colours.White);
  // 0.02 wider than the body, so the strip stands 0.01 proud of either side; at equal width the
  // faces would coincide and flicker. Stripes and ribs on the other models do the same.
  k.Box(t, "Checker", {2.02f, 0.16f, 4.0f}, {0, 0.9f, 0}, k.Colours.Dark);
  return top;
}

// Also the base of the ice cream van, so a change here shows on both.
SceneObject* Van(const ModelKit& k, const std::string& name) {
  SceneObject* top = k.Top(name, {{{2.2f, 2.5f, 5.0f}, {0, 1.25f, 0}}});
  Transform& t = top->GetTransform();
  k.Box(t, "Body", {2.2f, 1.9f, 4.0f}, {0, 1.4f, 0.5f}, k.Colours.Body);
  k.Box(t, "Hood", {2.2f, 0.9f, 1.0f}, {0, 0.9f, -2.0f}, k.Colours.Body);
  k.Box(t, "Windscreen", {2.0f, 0.8f, 0.1f}, {0, 1.85f, -1.52f}, k.Colours.Cabin);
  k.Box(t, "Stripe", {2.24f, 0.25f, 3.6f}, {0, 1.2f, 0.6f}, k.Colours.Accent);
  k.Lights(t, 1.1f, 0.95f, -2.52f);
  k.Wheels(t, 0.42f, 1.0f, {-1.6f, 1.6f});
  return top;
}

SceneObject* Bus(const ModelKit& k) {
  SceneObject* top = k.Top("Bus", {{{2.6f, 3.2f, 11.0f}, {0, 1.6f, 0}}});
  Transform& t = top->GetTransform();
  k.Box(t, "Body", {2.6f, 2.6f, 11.0f}, {0, 1.8f, 0}, k.Colours.Body);
  // Centred at 1.31 and 0.06 thick, each window strip reaches from 1.28 to 1.34 and so shows just
  // outside the body's side at 1.3.
  for (float side : {-1.0f, 1.0f}) k.Box(t, "Windows", {0.06f, 0.8f, 9.6f}, {side * 1.31f, 2.3f, 0.3f}, k.Colours.Cabin);
  k.Box(t, "Windscreen", {2.3f, 1.1f, 0.08f}, {0, 2.2f, -5.52f}, k.Colours.Cabin);
  k.Box(t, "Roof", {2.3f, 0.2f, 10.0f}, {0, 3.2f, 0}, k.Colours.White);
  k.Lights(t, 1.3f, 1.0f, -5.53f);
  k.Wheels(t, 0.5f, 1.15f, {-3.6f, 3.0f, 4.2f});
  return top;
}

SceneObject* Truck(const ModelKit& k) {
  // Two colliders, cab and cargo, so the step between the low cab and the high load is there for
  // collisions as well; one box would fill it with solid air.
  SceneObject* top = k.Top("Truck", {{{2.5f, 2.6f, 2.4f}, {0, 1.3f, -3.3f}}, {{2.6f, 3.4f, 6.4f}, {0, 1.7f, 1.2f}}});
  Transform& t = top->GetTransform();
  k.Box(t, "Cab", {2.5f, 2.0f, 2.4f}, {0, 1.5f, -3.3f}, k.Colours.Body);
  k.Box(t, "Windscreen", {2.2f, 0.8f, 0.08f}, {0, 2.0f, -4.52f}, k.Colours.Cabin);
  k.Box(t, "Cargo", {2.6f, 2.8f, 6.4f}, {0, 2.0f, 1.2f}, k.Colours.Cabin);
  k.Box(t, "Chassis", {2.2f, 0.4f, 8.8f}, {0, 0.55f, 0}, k.Colours.Dark);
  k.Lights(t, 1.25f, 0.9f, -4.53f);
  k.Wheels(t, 0.5f, 1.05f, {-3.2f, 2.2f, 3.4f});
  return top;
}

SceneObject* IceCreamVan(const ModelKit& k) {
  SceneObject* top = Van(k, "IceCreamVan");
  Transform& t = top->GetTransform();
  // The van's body ends at a height of 1.4 + 0.95 = 2.35, just where the cone begins (2.85 less
  // half its length of 1). Cone and scoop get no collider and rise above the van's 2.5 high box.
  k.Part(t, "Cone", Primitives::Cylinder(0.35f, 1.0f, 8), k.Colours.Accent, {0, 2.85f, 0.8f});
  k.Part(t, "Scoop", Primitives::Sphere(0.6f, 10, 6), k.Colours.White, {0, 3.55f, 0.8f});
  k.Box(t, "Hatch", {0.06f, 0.9f, 1.8f}, {1.12f, 1.7f, 0.8f}, k.Colours.White);
  return top;
}

SceneObject* FireEngine(const ModelKit& k) {
  SceneObject* top = k.Top("FireEngine", {{{2.6f, 3.0f, 9.0f}, {0, 1.5f, 0}}});
  Transform& t = top->GetTransform();
  k.Box(t, "Body", {2.6f, 2.2f, 9.0f}, {0, 1.5f, 0}, k.Colours.Body);
  k.Box(t, "Windscreen", {2.3f, 0.8f, 0.08f}, {0, 2.0f, -4.52f}, k.Colours.Cabin);
  k.Box(t, "Stripe", {2.64f, 0.2f, 9.0f}, {0, 1.0f, 0}, k.Colours.White);
  for (float side : {-0.5f, 0.5f}) k.Box(t, "Ladder", {0.12f, 0.12f, 7.0f}, {side, 2.75f, 0.6f}, k.Colours.Cabin);
  // Seven rungs one unit apart, from z = -2.4 to 3.6, within the rails' -2.9 to 4.1; each is 1.0
  // wide and so spans the rails at ±0.5.
  for (int i = 0; i < 7; ++i) k.Box(t, "Rung", {1.0f, 0.08f, 0.12f}, {0, 2.75f, -2.4f + i * 1.0f}, k.Colours.Cabin);
  k.Box(t, "Beacon", {1.4f, 0.22f, 0.35f}, {0, 2.72f, -3.8f}, k.Colours.Accent);
  k.Lights(t, 1.3f, 1.0f, -4.53f);
  k.Wheels(t, 0.5f, 1.15f, {-3.0f, 2.0f, 3.2f});
  return top;
}

// A cab pulling a flat trailer with a ribbed shipping container (the cabin colour).
SceneObject* ContainerTruck(const ModelKit& k) {
  SceneObject* top = k.Top("ContainerTruck", {{{2.5f, 2.6f, 2.4f}, {0, 1.3f, -4.4f}}, {{2.6f, 3.4f, 8.4f}, {0, 1.7f, 1.0f}}});
  Transform& t = top->GetTransform();
  k.Box(t, "Cab", {2.5f, 2.1f, 2.4f}, {0, 1.55f, -4.4f}, k.Colours.Body);
  k.Box(t, "Windscreen", {2.2f, 0.8f, 0.08f}, {0, 2.05f, -5.62f}, k.Colours.Light);
  k.Box(t, "Trailer", {2.3f, 0.35f, 8.6f}, {0, 0.95f, 1.0f}, k.Colours.Dark);
  k.Box(t, "Container", {2.6f, 2.5f, 8.2f}, {0, 2.4f, 1.0f}, k.Colours.Cabin);
  // Six ribs from z = -2.2 to 4.3, each 0.04 proud of the container's sides but lower than it, so
  // its top stays plain.
  for (int i = 0; i < 6; ++i) k.Box(t, "Rib", {2.68f, 2.3f, 0.14f}, {0, 2.4f, -2.2f + i * 1.3f}, k.Colours.Cabin);
  k.Lights(t, 1.25f, 0.9f, -5.63f);
  k.Wheels(t, 0.5f, 1.05f, {-4.2f, 2.6f, 3.8f});
  return top;
}

// A squat forklift: counterweight body, overhead guard on four posts, mast and forks in front.
SceneObject* Forklift(const ModelKit& k) {
  SceneObject* top = k.Top("Forklift", {{{1.8f, 2.6f, 3.6f}, {0, 1.3f, -0.2f}}});
  Transform& t = top->GetTransform();
  k.Box(t, "Body", {1.7f, 1.0f, 2.4f}, {0, 0.9f, 0.4f}, k.Colours.Body);
  k.Box(t, "Counterweight", {1.8f, 0.9f, 0.6f}, {0, 1.0f, 1.7f}, k.Colours.Dark);
  for (float x : {-0.75f, 0.75f}) {
    // The posts run from 1.4, the top of the body, up to 2.7, the middle of the guard they carry.
    for (float z : {-0.5f, 1.2f}) k.Box(t, "Post", {0.1f, 1.3f, 0.1f}, {x, 2.05f, z}, k.Colours.Dark);
  }
  k.Box(t, "Guard", {1.7f, 0.1f, 1.9f}, {0, 2.7f, 0.35f}, k.Colours.Body);
  k.Box(t, "Seat", {0.7f, 0.5f, 0.6f}, {0, 1.6f, 0.6f}, k.Colours.Cabin);
  for (float x : {-0.55f, 0.55f}) k.Box(t, "Mast", {0.14f, 2.6f, 0.14f}, {x, 1.3f, -1.05f}, k.Colours.Cabin);
  for (float x : {-0.4f, 0.4f}) k.Box(t, "Fork", {0.16f, 0.08f, 1.3f}, {x, 0.35f, -1.75f}, k.Colours.White);
  k.Wheels(t, 0.4f, 0.8f, {-0.6f, 1.3f});
  return top;
}

// A fuel tanker: cab and a long round tank (the cabin colour) with a band in the accent colour.
SceneObject* Tanker(const ModelKit& k) {
  SceneObject* top = k.Top("Tanker", {{{2.5f, 2.6f, 2.4f}, {0, 1.3f, -4.0f}}, {{2.6f, 3.2f, 7.4f}, {0, 1.6f, 1.2f}}});
  Transform& t = top->GetTransform();
  k.Box(t, "Cab", {2.5f, 2.1f, 2.4f}, {0, 1.55f, -4.0f}, k.Colours.Body);
  k.Box(t, "Windscreen", {2.2f, 0.8f, 0.08f}, {0, 2.05f, -5.22f}, k.Colours.Light);
  k.Box(t, "Chassis", {2.2f, 0.4f, 8.6f}, {0, 0.7f, 0.6f}, k.Colours.Dark);
  // Turned a quarter about x so that the tank lies along the vehicle. The band below shares its
  // centre and turn and is 0.05 larger in radius, enough to show round it.
  k.Part(t, "Tank", Primitives::Capsule(1.25f, 7.6f, 14, 3), k.Colours.Cabin, {0, 2.1f, 1.2f}, {90, 0, 0});
  k.Part(t, "Band", Primitives::Cylinder(1.3f, 0.6f, 14), k.Colours.Accent, {0, 2.1f, 1.2f}, {90, 0, 0});
  k.Lights(t, 1.25f, 0.9f, -5.23f);
  k.Wheels(t, 0.5f, 1.05f, {-3.9f, 2.6f, 3.8f});
  return top;
}

// A pick-up truck: a short cab and an open bed with low sides.
SceneObject* Pickup(const ModelKit& k) {
  SceneObject* top = k.Top("Pickup", {{{2.1f, 1.9f, 5.0f}, {0, 0.95f, 0}}});
  Transform& t = top->GetTransform();
  k.Box(t, "Body", {2.1f, 0.8f, 5.0f}, {0, 0.8f, 0}, k.Colours.Body);
  k.Box(t, "Cab", {1.9f, 0.8f, 1.8f}, {0, 1.6f, -0.6f}, k.Colours.Cabin);
  k.Box(t, "Bed", {1.8f, 0.1f, 2.0f}, {0, 1.22f, 1.4f}, k.Colours.Dark);
  k.Box(t, "Bumper", {2.14f, 0.25f, 0.2f}, {0, 0.45f, -2.5f}, k.Colours.Dark);
  k.Lights(t, 1.05f, 0.9f, -2.52f);
  k.Wheels(t, 0.45f, 0.95f, {-1.6f, 1.6f});
  return top;
}

// The names accepted in the data's "model" field. A new model needs its builder and a line here;
// an unlisted name stops the build.
SceneObject* BuildModel(const ModelKit& kit, const std::string& model) {
  if (model == "Sedan") return Car(kit, "Sedan", 4.4f, 2.2f, 0.3f);
  if (model == "Hatchback") return Car(kit, "Hatchback", 3.6f, 2.0f, 0.45f);
  if (model == "Taxi") return Taxi(kit);
  if (model == "Van") return Van(kit, "Van");
  if (model == "Bus") return Bus(kit);
  if (model == "Truck") return Truck(kit);
  if (model == "IceCreamVan") return IceCreamVan(kit);
  if (model == "FireEngine") return FireEngine(kit);
  if (model == "ContainerTruck") return ContainerTruck(kit);
  if (model == "Forklift") return Forklift(kit);
  if (model == "Tanker") return Tanker(kit);
  if (model == "Pickup") return Pickup(kit);
  Fail("unknown vehicle model \"" + model + "\"");
}

// What the model casts into the shadow map: its parts with each wheel as the box around it and
// without the lamps (their shadow falls inside the body's). Wheels are most of a vehicle's
// triangles, and a pile of knocked-out vehicles is most of the shadow pass at the crash; from the
// light a wheel's box and its cylinder cover nearly the same texels.
MeshPtr ShadowStandIn(Engine& engine, SceneObject& top, const std::vector<MeshRenderer*>& parts) {
  // Goes by part names: "Light" is left out, "Wheel" is swapped for a box, and any other part
  // casts as it is. The boxes are kept in a list of their own because they are real scene objects
  // for a moment and have to be removed afterwards.
  std::vector<MeshRenderer*> casters;
  std::vector<SceneObject*> boxes;
  for (MeshRenderer* part : parts) {
    const std::string& name = part->GetSceneObject().Name;
    if (name == "Light") continue;
    if (name != "Wheel") {
      casters.push_back(part);
      continue;
    }
    const Transform& wheel = part->GetTransform();
    // The bounds are those of the mesh itself, before the wheel's turn, so the box has to take
    // over the wheel's rotation as well as its position. The local values carry over unchanged
    // because wheel and box share the same parent, the top object.
    Bounds bounds = part->GetComponent<MeshFilter>()->SharedMesh->GetBounds();
    SceneObject* box = engine.CreateObject("WheelShadow", &top.GetTransform());
    box->GetTransform().SetLocalPosition(wheel.LocalPosition());
    box->GetTransform().SetLocalRotation(wheel.LocalRotation());
    casters.push_back(AddMeshRenderer(*box, Primitives::Box(bounds.Size()), part->SharedMaterial()));
    boxes.push_back(box);
  }
  // Must happen while the boxes still exist; the joined mesh is all that is kept of them.
  MeshPtr shadow = MeshBake::Combine(casters, top.GetTransform(), true);
  for (SceneObject* box : boxes) {
    // Destroying takes effect later, so the box is switched off first to keep it from being seen
    // in the meantime.
    box->SetActive(false);
    engine.Destroy(box);
  }
  return shadow;
}

// The model's parts as one mesh on its top object: every vehicle of a kind is then one instanced
// draw, and one shadow draw, however many parts it has. Faces buried in another part go: however a
// knocked-out vehicle lands, nothing sees them.
void BakeModel(Engine& engine, SceneObject& top, const MaterialPtr& look) {
  // Collected before anything is added: the top object's own baked renderer must not be in this
  // list, or the loop below could treat the whole model as a spent part. The temporary shadow
  // boxes stay out of it for the same reason.
  std::vector<MeshRenderer*> parts = top.GetComponentsInChildren<MeshRenderer>(true);
  MeshPtr shadow = ShadowStandIn(engine, top, parts);
  MeshRenderer* baked = AddMeshRenderer(top, MeshBake::Combine(parts, top.GetTransform(), true), look);
  baked->ShadowCaster = std::move(shadow);
  for (MeshRenderer* part : parts) {
    SceneObject& object = part->GetSceneObject();
    // Parts that cannot be baked keep their own renderer. An object with children is left too,
    // since destroying it would take the children along.
    if (!MeshBake::Bakeable(*part) || object.GetTransform().ChildCount() > 0) continue;
    object.SetActive(false);  // copies made before the destroy takes effect must not show it twice
    engine.Destroy(&object);
  }
}

// Builds one model template per entry and returns them in data order. That order matters: the
// vehicle mix names a kind by its position in this list.
std::vector<VehicleDesc> BuildKinds(Engine& engine, Transform& templates, const json& kinds) {
  auto shared = [](const char* name, const char* colour) { return std::make_shared<Material>(name, ToColor(colour)); };
  // Made once and shared by all kinds. `look` is the single material that every baked model is
  // drawn with, which lets the vehicles of a kind be drawn together.
  MaterialPtr wheel = shared("Wheel", "#2B2E35"), light = shared("Lamp", "#FFF2A8"), dark = shared("Trim", "#3A3F4A"),
              white = shared("White", "#FFFFFF"), look = shared("Vehicle", "#FFFFFF");
  std::vector<VehicleDesc> descs;
  for (const json& kind : kinds) {
    // Body and cabin colours are required; the accent falls back to a yellow, as only some models
    // use it. Palette and kit last for one turn of the loop, while the parts hold their own share
    // of the materials.
    Palette palette{std::make_shared<Material>("Body", ToColor(kind.at("body"))),
                    std::make_shared<Material>("Cabin", ToColor(kind.at("cabin"))),
                    wheel,
                    light,
                    dark,
                    white,
                    std::make_shared<Material>("Accent", ToColor(kind.value("accent", "#FFD23F")))};
    ModelKit kit{engine, templates, palette};
    SceneObject* model = BuildModel(kit, kind.at("model").get<std::string>());
    BakeModel(engine, *model, look);
    descs.push_back({model, ToVehicleType(kind.at("type").get<std::string>())});
  }
  if (descs.empty()) Fail("no vehicle kinds");
  return descs;
}

// ---------------------------------------------------------------------------------------------
// The rest of the traffic

SceneObject* BuildVehicleTemplate(Engine& engine, Transform& templates, const json& body, int layer) {
  // The moving body common to all kinds: physics and driving, but no model and no collider. Those
  // come from the kinds' templates built in BuildKinds.
  SceneObject* root = engine.CreateObject("Vehicle", &templates);
  root->Tag = "Vehicle";
  root->SetLayer(layer);
  auto* rigidbody = root->AddComponent<Rigidbody>();
  rigidbody->SetMass(body.at("mass").get<float>());
  // No linear drag: nothing restores a driving vehicle's speed, so drag would slow the traffic.
  rigidbody->SetDrag(0);
  rigidbody->SetAngularDrag(body.at("angularDrag").get<float>());
  // The body is not pulled down by itself.
  rigidbody->SetUseGravity(false);
  root->AddComponent<Vehicle>();
  root->AddComponent<TrafficAgent>();
  return root;
}

// Makes one weighted mix as a component on its own object. Each row holds a value, a range and a
// curve; rows keep the order of the data. The two switches are optional and off unless given,
// whereas a missing "rows" throws.
Repartition* BuildRepartition(Engine& engine, Transform& parent, const char* name, const json& data) {
  SceneObject* object = engine.CreateObject(name, &parent);
  auto* repartition = object->AddComponent<Repartition>();
  repartition->RoundUp = data.value("roundUp", false);
  repartition->Log = data.value("log", false);
  for (const json& row : data.at("rows")) {
    repartition->Descs.push_back({row.at("value").get<int32_t>(), ToVector2(row.at("minMax")), ToCurve(row.at("curve"))});
  }
  return repartition;
}

// Sets up scoring in four steps: the point tables, the score text on the screen, a canvas in the
// world for the pop-ups, and the pop-up template. It reads the traffic centre and crash camera
// position from `gameplay`, so both must be set by then.
Scoring* BuildScoring(Engine& engine, const Gameplay& gameplay, Transform& templates, Transform& screenCanvas,
                      const json& data) {
  Scoring* scoring = engine.CreateObject("Scoring")->AddComponent<Scoring>();
  scoring->CollisionScoreCount = data.at("CollisionScoreCount").get<int32_t>();
  scoring->CollisionScoreCooldown = data.at("CollisionScoreCooldown").get<float>();
  scoring->ScoreUpdateDuration = data.at("ScoreUpdateDuration").get<float>();
  // Rows are read by position: lay them out in enum order whatever the order in the data.
  scoring->VehicleScoring.resize(static_cast<size_t>(EnumCount<VehicleType>()));
  // Each row first gets its own type, so a type that the data leaves out still has a valid row
  // with its default points.
  for (size_t i = 0; i < scoring->VehicleScoring.size(); ++i) scoring->VehicleScoring[i].Type = static_cast<VehicleType>(i);
  for (const json& row : data.at("basePoints")) {
    VehicleType type = ToVehicleType(row.at("type").get<std::string>());
    // The enum value is the index. If a type is listed twice, the later row wins.
    scoring->VehicleScoring[static_cast<size_t>(type)].BasePoint = row.at("points").get<int32_t>();
  }
  scoring->HitScoring.resize(static_cast<size_t>(EnumCount<HitType>()));
  // The same layout as for the vehicle types: a row per hit type, in enum order, then filled from
  // the data.
  for (size_t i = 0; i < scoring->HitScoring.size(); ++i) scoring->HitScoring[i].Type = static_cast<HitType>(i);
  for (const json& row : data.at("factors")) {
    HitType type = ToHitType(row.at("type").get<std::string>());
    scoring->HitScoring[static_cast<size_t>(type)].Factor = row.at("factor").get<float>();
  }

  const json& label = data.at("scoreText");
  SceneObject* scoreText = UiKit::Element(engine, screenCanvas, "Score", {0.5f, 1}, ToVector2(label.at("box")),
                                          ToVector2(label.at("position")));
  Text* text = UiKit::AddText(*scoreText, "0", label.at("size").get<float>(), ToColor(label.at("colour")));
  text->Alignment = TextAnchor::MiddleCenter;
  text->Style = FontStyle::Bold;
  scoring->TextScore = text;

  // The pop-ups' canvas faces the way the crash camera looks, between the camera and the crossroads:
  // a pop-up laid into its plane shows where its hit is seen from there, in front of the vehicles.
  SceneObject* world = engine.CreateObject("Points Canvas");
  world->AddComponent<RectTransform>()->SizeDelta = {4000, 4000};
  world->AddComponent<Canvas>()->RenderMode = CanvasRenderMode::WorldSpace;
  float scale = data.at("worldCanvasScale").get<float>();
  Transform& place = world->GetTransform();
  // Scales the canvas from text units to world units: with a scale of 0.01, its 4000 units would
  // span 40.
  place.SetLocalScale({scale, scale, scale});
  // Without a traffic centre the canvas is placed about the world's origin.
  Vector3 centre = gameplay.TrafficCenter ? gameplay.TrafficCenter->Position() : Vector3::Zero();
  Vector3 view = centre - gameplay.CrashCameraPos;
  // Skipped when the camera is within 0.001 of the centre, as there is then no direction to look
  // in; the canvas stays unturned at the centre.
  if (view.SqrMagnitude() > 1e-6f) {
    place.SetRotation(Quaternion::LookRotation(view.Normalized()));
    // Pulls the canvas back towards the camera. With the centre at the origin, a camera at (0, 30,
    // -40) and a distance of 10, the view direction is (0, -0.6, 0.8) and the canvas ends up at
    // (0, 6, -8).
    centre -= view.Normalized() * data.at("worldCanvasDistance").get<float>();
  }
  place.SetPosition(centre);
  scoring->CanvasWorld = world;

  const json& popup = data.at("popup");
  // A template under the inactive parent, so it does not animate or show by itself; scoring gets
  // it as PointsPrefab.
  SceneObject* points = engine.CreateObject("Points", &templates);
  auto* rect = points->AddComponent<RectTransform>();
  rect->SizeDelta = ToVector2(popup.at("box"));
  Text* value = points->AddComponent<Text>();
  value->FontSize = popup.at("size").get<float>();
  value->SetColor(ToColor(popup.at("colour")));
  value->Alignment = TextAnchor::MiddleCenter;
  value->Style = FontStyle::Bold;
  // Long numbers stay on one line even if they are wider than the box.
  value->Wrap = false;
  // A dark rim keeps the digits readable over the sky, the road and the yellow cabs alike.
  Outline* rim = points->AddComponent<Outline>();
  rim->EffectColor = Color(0.16f, 0.08f, 0, 0.9f);
  // 5 % of the font size but no less than 2: size 60 gives 3, while size 30 would give 1.5 and is
  // raised to 2.
  float rimWidth = std::max(2.0f, value->FontSize * 0.05f);
  rim->EffectDistance = {rimWidth, -rimWidth};
  auto* anim = points->AddComponent<UIPointsAnim>();
  anim->AnimDuration = popup.at("duration").get<float>();
  anim->PositionOffset = ToVector3(popup.at("rise"));
  anim->PopInDuration = 0.18f;
  anim->PopInScale = 0.5f;
  scoring->PointsPrefab = points;
  // Tied to the font size so that the spacing keeps its proportion when the data changes it: size
  // 60 gives 24 sideways.
  scoring->PointsPadding = {value->FontSize * 0.4f, 0};
  return scoring;
}
}  // namespace

// Fills in the effect settings of `gameplay` and reads its layer, traffic centre and crash camera,
// which the caller must have set before. Required keys that are missing throw from the JSON
// library, bad values through Fail. The result holds plain pointers to the scene's objects.
CrossroadsTraffic BuildCrossroadsTraffic(Engine& engine, Gameplay& gameplay, Transform& screenCanvas, const json& data) {
  CrossroadsTraffic built;
  SceneObject* templates = engine.CreateObject("Traffic Templates");
  // Switched off before anything is hung below it, so that no template is active even briefly.
  templates->SetActive(false);
  Transform& kept = templates->GetTransform();

  const json& networkData = data.at("network");
  SceneObject* networkObject = engine.CreateObject(networkData.at("name").get<std::string>());
  Traffic* network = networkObject->AddComponent<Traffic>();
  network->GizmoColor = ToColor(networkData.at("gizmoColor"));
  // The returned map is needed only here, to find the spawners' entry points by name.
  PointsByName points = BuildNetwork(*network, networkData);
  built.Network = network;
  TrafficManager* manager = engine.CreateObject("Traffic Manager")->AddComponent<TrafficManager>();
  built.Manager = manager;

  int vehicleLayer = Layers::IndexOf(gameplay.PhysicLayer);
  // One body template serves all spawners; the look of a vehicle comes from the manager's list of
  // kinds.
  SceneObject* vehicle = BuildVehicleTemplate(engine, kept, data.at("vehicleBody"), vehicleLayer);
  built.VehicleTemplate = vehicle;
  SceneObject* vehicles = engine.CreateObject("Vehicles");

  SceneObject* spawners = engine.CreateObject("Vehicle Spawners");
  // Shared by all spawners, so stretches of road already checked from one entry are not walked
  // again from the next.
  std::map<TrafficPoint*, int> visited;
  for (const json& s : data.at("spawners")) {
    std::string entryName = s.at("entry").get<std::string>();
    auto it = points.find(entryName);
    if (it == points.end()) Fail("spawner at unknown point \"" + entryName + "\"");
    // Done for each entry before its spawner exists, so no vehicle can be sent onto a route
    // without an end. Points that no spawner leads to go unchecked.
    CheckNoCycle(it->second, visited);
    SceneObject* object = engine.CreateObject("Spawner " + entryName, &spawners->GetTransform());
    Transform& entry = it->second->GetTransform();
    // The spawner takes the entry point's place and heading, so a vehicle's start agrees with the
    // lane it joins.
    object->GetTransform().SetPositionAndRotation(entry.Position(), entry.Rotation());
    auto* spawner = object->AddComponent<VehicleSpawner>();
    spawner->VehicleParent = vehicles;
    spawner->VehiclePrefab = vehicle;
    spawner->TrafficPointEntry = it->second;
    // Optional; a spawner without a ratio counts as 1.
    spawner->SpawnRatio = s.value("ratio", 1.0f);
  }

  // Border volumes: triggers on the default layer, so the controller's contact switches for the
  // vehicle layer never stop them.
  SceneObject* borders = engine.CreateObject("Borders");
  for (const json& b : data.at("borders")) {
    SceneObject* object = engine.CreateObject(b.at("name").get<std::string>(), &borders->GetTransform());
    object->GetTransform().SetPosition(ToVector3(b.at("position")));
    object->AddComponent<BoxCollider>(ToVector3(b.at("size")))->SetIsTrigger(true);
    object->AddComponent<VehicleDestructor>();
  }

  SceneObject* mixes = engine.CreateObject("Mixes");
  Repartition* vehicleMix = BuildRepartition(engine, mixes->GetTransform(), "Vehicle Repartition", data.at("vehicleRepartition"));
  built.BonusRepartition = BuildRepartition(engine, mixes->GetTransform(), "Bonus Repartition", data.at("bonusRepartition"));

  // Has to precede the checks below, which compare the mix's values with the number of kinds.
  manager->Vehicles = BuildKinds(engine, kept, data.at("kinds"));
  // Asks the mix at 0 and, below, at 1, and requires each value to be an index into the kinds:
  // with 12 kinds, 0 to 11. A wrong number thus fails while loading instead of when a vehicle is
  // due.
  for (int32_t value : vehicleMix->GetRepartition(0)) {
    if (value < 0 || static_cast<size_t>(value) >= manager->Vehicles.size()) Fail("the vehicle mix names a missing kind");
  }
  for (int32_t value : vehicleMix->GetRepartition(1)) {
    if (value < 0 || static_cast<size_t>(value) >= manager->Vehicles.size()) Fail("the vehicle mix names a missing kind");
  }
  manager->VehicleSpawners = spawners;
  manager->VehiclesParent = vehicles;
  manager->VehicleRepartition = vehicleMix;
  const json& tuning = data.at("tuning");
  manager->BaseSpeed = tuning.at("BaseSpeed").get<float>();
  manager->BaseSpawnCooldown = tuning.at("BaseSpawnCooldown").get<float>();
  manager->CollisionForce = tuning.at("CollisionForce").get<float>();
  // Set before the explosion is built further down, since that takes the radius as an argument.
  // The spin is optional and 0 by default; the other tuning values are required.
  gameplay.EffectRadius = tuning.at("EffectRadius").get<float>();
  gameplay.EffectForce = tuning.at("EffectForce").get<float>();
  gameplay.EffectSpin = tuning.value("EffectSpin", 0.0f);
  gameplay.EffectExplosion = ExplosionContent::BuildExplosion(engine, kept, data.at("explosion"), gameplay.EffectRadius);

  // Comes after the templates' parent exists, as the pop-up template goes under it.
  built.ScoringRef = BuildScoring(engine, gameplay, kept, screenCanvas, data.at("scoring"));
  return built;
}
