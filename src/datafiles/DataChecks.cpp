// What the schemas cannot say: references between entries, orders, and the traffic graph's
// invariants. Each check runs on data that passed its schema, so types and ranges hold here.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "datafiles/DataFiles.h"

using nlohmann::json;

namespace {
class Checker {
 public:
  Checker(const std::string& file, const json& data) : _file(file), _data(data) {}

  [[noreturn]] void Fail(const std::string& field, const std::string& problem, const json& value) const {
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    throw DataFileError(_file, field, problem, text);
  }

  // The keys of a curve at `field` (a JSON pointer) must run forward in time: segments between keys
  // at one time have no slope.
  void CurveKeysAscend(const std::string& pointer) const {
    const json& curve = _data.at(json::json_pointer(pointer));
    const json& keys = curve.is_object() ? curve.begin().value() : curve;
    std::string field = Field(pointer) + (curve.is_object() ? fmt::format(".{}", curve.begin().key()) : std::string());
    for (size_t i = 1; i < keys.size(); ++i) {
      if (!(keys[i][0].get<double>() > keys[i - 1][0].get<double>())) {
        Fail(fmt::format("{}[{}][0]", field, i), "a curve's key times must increase", keys[i][0]);
      }
    }
  }

  // "/a/0/b" as "a[0].b".
  static std::string Field(const std::string& pointer) {
    std::string text;
    for (const std::string& key : Split(pointer)) {
      bool index = !key.empty() && key.find_first_not_of("0123456789") == std::string::npos;
      text += index ? fmt::format("[{}]", key) : fmt::format("{}{}", text.empty() ? "" : ".", DataFiles::FieldName(key));
    }
    return text;
  }

  const json& Data() const { return _data; }

 private:
  static std::vector<std::string> Split(const std::string& pointer) {
    std::vector<std::string> keys;
    size_t start = 1;
    while (!pointer.empty() && start <= pointer.size()) {
      size_t end = pointer.find('/', start);
      if (end == std::string::npos) end = pointer.size();
      keys.push_back(pointer.substr(start, end - start));
      start = end + 1;
    }
    return keys;
  }

  const std::string& _file;
  const json& _data;
};

std::string At(const std::string& list, size_t index) { return fmt::format("{}[{}]", list, index); }

// ---------------------------------------------------------------------------------------------

// The clouds fill their path at start with (crossing time / cooldown) copies; the schema keeps
// SpeedZ and SpawnCooldown above zero, and this keeps the path running towards -z and the fill
// bounded (the same bound as Clouds::MaxFill).
void CheckClouds(const Checker& c, const json& clouds) {
  constexpr double kMaxFill = 256;
  double spawnLine = clouds["position"][2].get<double>() + clouds["SpawnPosZ"].get<double>();
  double despawn = clouds["DespawnPosZ"].get<double>();
  if (!(despawn < spawnLine)) {
    c.Fail("clouds.DespawnPosZ", "must lie below the spawn line (clouds.position z + clouds.SpawnPosZ)", clouds["DespawnPosZ"]);
  }
  double crossing = std::fabs(despawn - clouds["SpawnPosZ"].get<double>()) / clouds["SpeedZ"].get<double>();
  if (crossing / clouds["SpawnCooldown"].get<double>() >= kMaxFill + 1) {
    c.Fail("clouds.SpawnCooldown", fmt::format("fills the path with more than {} clouds (crossing time / cooldown)", kMaxFill),
           clouds["SpawnCooldown"]);
  }
  if (!(clouds["SpawnPosXMin"].get<double>() <= clouds["SpawnPosXMax"].get<double>())) {
    c.Fail("clouds.SpawnPosXMin", "must not exceed clouds.SpawnPosXMax", clouds["SpawnPosXMin"]);
  }
  for (size_t axis = 0; axis < 3; ++axis) {
    if (!(clouds["MinSize"][axis].get<double>() <= clouds["MaxSize"][axis].get<double>())) {
      c.Fail(fmt::format("clouds.MinSize[{}]", axis), "must not exceed clouds.MaxSize on that axis", clouds["MinSize"][axis]);
    }
  }
}

// Face normals are unit vectors: any other length would match no face and cut nothing, silently.
void CheckVertexCuts(const Checker& c, const json& cuts) {
  for (size_t i = 0; i < cuts.size(); ++i) {
    const json& normals = cuts[i]["normals"];
    for (size_t k = 0; k < normals.size(); ++k) {
      double x = normals[k][0].get<double>(), y = normals[k][1].get<double>(), z = normals[k][2].get<double>();
      if (std::fabs(std::sqrt(x * x + y * y + z * z) - 1) > 1e-4) {
        c.Fail(At(At("vertexCuts", i) + ".normals", k), "must be a unit vector", normals[k]);
      }
    }
  }
}

// A rail names its materials, and its points run down the road (x falling), so consecutive ones
// never meet and the road between two rails is one span across at every x.
void CheckRails(const Checker& c, const json& map) {
  if (!map.contains("rails")) return;
  const json& rails = map["rails"];
  for (size_t i = 0; i < rails.size(); ++i) {
    for (const char* key : {"material", "top"}) {
      if (rails[i].contains(key) && !map["materials"].contains(rails[i][key].get<std::string>())) {
        c.Fail(At("rails", i) + "." + key, "names no entry of materials", rails[i][key]);
      }
    }
    const json& points = rails[i]["points"];
    for (size_t k = 1; k < points.size(); ++k) {
      if (!(points[k][0].get<double>() < points[k - 1][0].get<double>())) {
        c.Fail(At(At("rails", i) + ".points", k) + "[0]", "the points must run down the road (x falling)", points[k][0]);
      }
    }
  }
}

void CheckMap(const Checker& c) {
  const json& map = c.Data();
  for (const char* curve : {"/camera/shakeAnimation", "/gameplay/CrashCameraTransition", "/gameplay/RollCameraTransition",
                            "/gameplay/RollCameraSpeedCurve", "/gameplay/EndSlowMoCurve"}) {
    c.CurveKeysAscend(curve);
  }
  const json& blocks = map["blocks"];
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (!map["materials"].contains(blocks[i]["material"].get<std::string>())) {
      c.Fail(At("blocks", i) + ".material", "names no entry of materials", blocks[i]["material"]);
    }
  }
  const json& glow = map.contains("glow") ? map["glow"] : json::array();
  for (size_t i = 0; i < glow.size(); ++i) {
    if (!map["materials"].contains(glow[i].get<std::string>())) c.Fail(At("glow", i), "names no entry of materials", glow[i]);
  }
  // The ball, the vehicles and the pick-ups all come to rest on ground: without any they fall for ever.
  bool ground = std::any_of(blocks.begin(), blocks.end(),
                            [](const json& block) { return block.value("tag", "") == "Floor" && block.value("collider", false); });
  if (!ground) c.Fail("blocks", "no block is ground (tag \"Floor\" with a collider)", blocks);
  if (!(map["look"]["fogEnd"].get<double>() > map["look"]["fogStart"].get<double>())) {
    c.Fail("look.fogEnd", "must lie beyond look.fogStart", map["look"]["fogEnd"]);
  }
  const json& zRange = map["gameplay"]["ZMinMax"];
  if (!(zRange[0].get<double>() < zRange[1].get<double>())) c.Fail("gameplay.ZMinMax", "the lower bound must come first", zRange);
  // A spawn range of one value is a line of pick-ups; one upside down has no spot at all.
  for (const char* axis : {"spawnX", "spawnZ"}) {
    const json& range = map["bonus"][axis];
    if (range[0].get<double>() > range[1].get<double>()) c.Fail(fmt::format("bonus.{}", axis), "the lower bound must come first", range);
  }
  // The road runs towards -x: a line behind the ball would end every roll at once.
  if (!(map["gameplay"]["PreCrashX"].get<double>() < map["ball"]["position"][0].get<double>())) {
    c.Fail("gameplay.PreCrashX", "must lie ahead of the ball (below ball.position x)", map["gameplay"]["PreCrashX"]);
  }
  if (map["ball"]["pointsTo"] == map["ball"]["position"]) c.Fail("ball.pointsTo", "must differ from ball.position", map["ball"]["pointsTo"]);
  if (map.contains("roadPath")) {
    const json& path = map["roadPath"];
    for (size_t i = 1; i < path.size(); ++i) {
      if (!(path[i][0].get<double>() < path[i - 1][0].get<double>())) {
        c.Fail(fmt::format("roadPath[{}][0]", i), "the points must run down the road (x falling)", path[i][0]);
      }
    }
  }
  // A capsule or cylinder is round: its diameter is size x, and size z must say the same.
  for (size_t i = 0; i < blocks.size(); ++i) {
    std::string shape = blocks[i].value("shape", "box");
    if (shape != "box" && blocks[i]["size"][0] != blocks[i]["size"][2]) {
      c.Fail(At("blocks", i) + ".size", fmt::format("a {} needs size x = size z (its diameter)", shape), blocks[i]["size"]);
    }
  }
  CheckClouds(c, map["clouds"]);
  CheckVertexCuts(c, map["vertexCuts"]);
  CheckRails(c, map);
}

// ---------------------------------------------------------------------------------------------

bool IsLaneDirection(const json& forward) {
  double x = forward[0].get<double>(), y = forward[1].get<double>(), z = forward[2].get<double>();
  bool alongX = std::fabs(std::fabs(x) - 1) < 1e-4 && std::fabs(z) < 1e-4;
  bool alongZ = std::fabs(std::fabs(z) - 1) < 1e-4 && std::fabs(x) < 1e-4;
  return (alongX || alongZ) && std::fabs(y) < 1e-4;
}

// Every route from an entry must end at a point without successors. Walked without recursion:
// state 1 = on the current path, 2 = every route from it ends.
void CheckRoutesEnd(const Checker& c, const json& points, const std::vector<std::vector<size_t>>& next, size_t entry) {
  std::vector<int> state(points.size(), 0);
  std::vector<std::pair<size_t, size_t>> stack{{entry, 0}};
  state[entry] = 1;
  while (!stack.empty()) {
    auto& [point, edge] = stack.back();
    if (edge == next[point].size()) {
      state[point] = 2;
      stack.pop_back();
      continue;
    }
    size_t to = next[point][edge++];
    if (state[to] == 1) {
      c.Fail(At("network.points", point) + ".next", fmt::format("a route through {} never ends (cycle)", points[point]["name"].dump(-1, ' ', true, json::error_handler_t::replace)),
             points[point]["next"]);
    }
    if (state[to] == 0) {
      state[to] = 1;
      stack.emplace_back(to, 0);
    }
  }
}

void CheckNetwork(const Checker& c) {
  const json& points = c.Data()["network"]["points"];
  std::map<std::string, size_t> byName;
  for (size_t i = 0; i < points.size(); ++i) {
    std::string field = At("network.points", i);
    if (!byName.emplace(points[i]["name"].get<std::string>(), i).second) c.Fail(field + ".name", "two points have this name", points[i]["name"]);
    // The agents snap to lanes on the x and z components of the direction.
    if (!IsLaneDirection(points[i]["forward"])) c.Fail(field + ".forward", "a lane must run along x or z", points[i]["forward"]);
  }
  std::vector<std::vector<size_t>> next(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    const json& names = points[i]["next"];
    for (size_t k = 0; k < names.size(); ++k) {
      auto it = byName.find(names[k].get<std::string>());
      std::string field = At(At("network.points", i) + ".next", k);
      if (it == byName.end()) c.Fail(field, "names no point", names[k]);
      // The agents divide by the distance between consecutive points.
      if (points[it->second]["position"] == points[i]["position"]) c.Fail(field, "a successor must not share its point's position", names[k]);
      next[i].push_back(it->second);
    }
  }
  const json& spawners = c.Data()["spawners"];
  for (size_t s = 0; s < spawners.size(); ++s) {
    auto it = byName.find(spawners[s]["entry"].get<std::string>());
    std::string field = At("spawners", s) + ".entry";
    if (it == byName.end()) c.Fail(field, "names no point", spawners[s]["entry"]);
    if (next[it->second].empty()) c.Fail(field, "an entry needs a successor to drive to", spawners[s]["entry"]);
    CheckRoutesEnd(c, points, next, it->second);
  }
}

// Each enum value exactly once: the tables are read by position.
void CheckEveryTypeOnce(const Checker& c, const json& rows, const std::string& list, const std::vector<std::string>& types) {
  std::set<std::string> seen;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!seen.insert(rows[i]["type"].get<std::string>()).second) c.Fail(At(list, i) + ".type", "listed twice", rows[i]["type"]);
  }
  for (const std::string& type : types) {
    if (!seen.count(type)) c.Fail(list, fmt::format("has no row for \"{}\"", type), rows);
  }
}

void CheckTraffic(const Checker& c) {
  CheckNetwork(c);
  const json& data = c.Data();
  for (const char* mix : {"vehicleRepartition", "bonusRepartition"}) {
    const json& rows = data[mix]["rows"];
    for (size_t i = 0; i < rows.size(); ++i) c.CurveKeysAscend(fmt::format("/{}/rows/{}/curve", mix, i));
  }
  // The vehicle mix's values index the kinds, and it must never come out empty: one row whose count
  // stays at least 1 whatever the progress guarantees that.
  const json& rows = data["vehicleRepartition"]["rows"];
  bool neverEmpty = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    int64_t value = rows[i]["value"].get<int64_t>();
    if (value < 0 || value >= static_cast<int64_t>(data["kinds"].size())) {
      c.Fail(At("vehicleRepartition.rows", i) + ".value", "names no entry of kinds", rows[i]["value"]);
    }
    neverEmpty |= rows[i]["minMax"][0].get<double>() >= 1 && rows[i]["minMax"][1].get<double>() >= 1;
  }
  if (!neverEmpty) c.Fail("vehicleRepartition.rows", "no row keeps a count of at least 1 (both minMax >= 1): the mix may come out empty", rows);
  CheckEveryTypeOnce(c, data["scoring"]["basePoints"], "scoring.basePoints", {"Simple", "Large", "Special"});
  CheckEveryTypeOnce(c, data["scoring"]["factors"], "scoring.factors", {"Ball", "Vehicle", "Building", "Effect", "Floor"});
}

// ---------------------------------------------------------------------------------------------

void CheckProgression(const Checker& c) {
  c.CurveKeysAscend("/levels/xpPerLvlCurve");
  const json& levels = c.Data()["levels"];
  if (levels["xpPerLvlMinValue"].get<int64_t>() > levels["xpPerLvlMaxValue"].get<int64_t>()) {
    c.Fail("levels.xpPerLvlMinValue", "must not exceed levels.xpPerLvlMaxValue", levels["xpPerLvlMinValue"]);
  }
  c.CurveKeysAscend("/rewardScreen/upgradeIncreaseCurve");
  const json& descs = c.Data()["rewardDescs"];
  bool invalidDescribed = false;
  for (size_t i = 0; i < descs.size(); ++i) {
    // A pattern applies to the multiples of its position: 0 has none to offer.
    if (descs[i]["pattern"].get<bool>() && descs[i]["position"].get<int64_t>() < 1) {
      c.Fail(At("rewardDescs", i) + ".position", "a pattern's period must be at least 1", descs[i]["position"]);
    }
    invalidDescribed |= descs[i]["value"] == c.Data()["levels"]["invalidValue"];
  }
  // The level bar shows a level without a reward with that value's description.
  if (!invalidDescribed) c.Fail("levels.invalidValue", "no entry of rewardDescs has this value", c.Data()["levels"]["invalidValue"]);
}

void CheckUpgrades(const Checker& c) {
  const json& data = c.Data();
  c.CurveKeysAscend("/Settings/PriceProgression");
  const json& prices = data["Settings"]["PriceMinMax"];
  if (prices[0].get<double>() > prices[1].get<double>()) c.Fail("Settings.PriceMinMax", "the lower bound must come first", prices);
  const json& descs = data["UpgradeDescs"];
  for (size_t i = 0; i < descs.size(); ++i) {
    // Lookups go by position; a label that says otherwise misleads whoever edits the file.
    if (descs[i]["Index"].get<int64_t>() != static_cast<int64_t>(i)) {
      c.Fail(At("UpgradeDescs", i) + ".Index", fmt::format("must be the entry's position, {}", i), descs[i]["Index"]);
    }
    c.CurveKeysAscend(fmt::format("/UpgradeDescs/{}/ValueProgression", i));
  }
  if (data["CheatsOn"].get<bool>() && data["CheatMoneySequence"].empty()) {
    c.Fail("CheatMoneySequence", "needs an entry when CheatsOn is true", data["CheatMoneySequence"]);
  }
}

void CheckSave(const Checker& c) {
  const json& save = c.Data();
  // 255 means none; any other id must be one the record owns.
  for (auto [current, owned] : {std::pair{"CurrentSkin", "Skins"}, std::pair{"CurrentMap", "Maps"}}) {
    const json& id = save[current];
    if (id != 255 && std::find(save[owned].begin(), save[owned].end(), id) == save[owned].end()) {
      c.Fail(current, fmt::format("must be 255 (none) or one of {}", owned), id);
    }
  }
}

void CheckServices(const Checker& c) {
  const json& ads = c.Data()["ads"];
  // One placement for both would make every plain video a rewarded one.
  if (ads["videoPlacement"] == ads["rewardedPlacement"]) {
    c.Fail("ads.rewardedPlacement", "must differ from ads.videoPlacement", ads["rewardedPlacement"]);
  }
}

// Each map a scene of its own: scene 0 is the boot scene, the maps take 1 to N, one each, so every
// map scene is reached through exactly one entry and a saved id picks one scene.
void CheckMaps(const Checker& c) {
  const json& maps = c.Data()["maps"];
  const int64_t count = static_cast<int64_t>(maps.size());
  std::set<int64_t> ids, scenes;
  std::set<std::string> files;
  for (size_t i = 0; i < maps.size(); ++i) {
    const json& map = maps[i];
    std::string field = At("maps", i);
    if (!ids.insert(map["saveValue"].get<int64_t>()).second) c.Fail(field + ".saveValue", "two maps have this saveValue", map["saveValue"]);
    int64_t scene = map["scene"].get<int64_t>();
    if (scene < 1 || scene > count) {
      c.Fail(field + ".scene", fmt::format("names no map scene: the maps take build indices 1 to {} (0 is the boot scene)", count),
             map["scene"]);
    }
    if (!scenes.insert(scene).second) c.Fail(field + ".scene", "two maps have this scene index", map["scene"]);
    for (const char* kind : {"map", "traffic"}) {
      if (!files.insert(map[kind].get<std::string>()).second) c.Fail(fmt::format("{}.{}", field, kind), "another entry reads this file", map[kind]);
    }
  }
}
}  // namespace

namespace DataFiles {
void CheckBeyondSchema(DataKind kind, const std::string& file, const json& data) {
  Checker checker(file, data);
  switch (kind) {
    case DataKind::Map:
      return CheckMap(checker);
    case DataKind::Traffic:
      return CheckTraffic(checker);
    case DataKind::Progression:
      return CheckProgression(checker);
    case DataKind::Upgrades:
      return CheckUpgrades(checker);
    case DataKind::Save:
      return CheckSave(checker);
    case DataKind::Services:
      return CheckServices(checker);
    case DataKind::Menu:  // its schema says it all
      return;
    case DataKind::Maps:
      return CheckMaps(checker);
    case DataKind::Count:
      break;
  }
}
}  // namespace DataFiles
