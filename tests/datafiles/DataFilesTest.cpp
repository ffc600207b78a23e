// Every shipped data file validates; broken variants of each kind are refused with one line naming
// the file, the field and the value; and the program exits 2 with that line instead of aborting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "datafiles/DataFiles.h"

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {
const char* FileOf(DataKind kind) {
  switch (kind) {
    case DataKind::Map:
      return "maps/Downtown.json";
    case DataKind::Traffic:
      return "maps/DowntownTraffic.json";
    case DataKind::Progression:
      return "progression/Progression.json";
    case DataKind::Upgrades:
      return "upgrades/Upgrades.json";
    case DataKind::Menu:
      return "menu/Menu.json";
    case DataKind::Services:
      return "services/Services.json";
    case DataKind::Maps:
      return "maps/Maps.json";
    case DataKind::Save:
    // Both leave the switch and end at the default save below. With no default label, the compiler
    // can warn when a new kind is added without a case.
    case DataKind::Count:
      break;
  }
  return "save/DefaultSave.json";
}

// Reads the bytes untranslated. A file that cannot be opened yields an empty string rather than an
// error here, and it then shows up as a refusal, since empty text is not valid JSON.
std::string ShippedFile(const std::string& file) {
  std::ifstream in(std::filesystem::path(RC_ASSETS_DIR) / file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Works for the one file FileOf picks per kind. Use ShippedFile for another map's files.
std::string Shipped(DataKind kind) { return ShippedFile(FileOf(kind)); }

// Returns the parsed document, or lets DataFileError through to the caller. The name handed over
// is the relative path from FileOf, which is what the tests then expect at the start of the
// message.
json Validate(DataKind kind, std::string_view text) {
  return DataFiles::Validate(DataFiles::SchemaOf(kind), kind, FileOf(kind), text);
}

// The error `text` gets, or nothing when it validates.
std::optional<DataFileError> Refusal(DataKind kind, std::string_view text) {
  // Only DataFileError counts as a refusal. Another exception type escapes and fails the running
  // test, so a stray parser or type error cannot pass for a proper message.
  try {
    Validate(kind, text);
  } catch (const DataFileError& error) {
    // Copied into the optional, because the caught object ends with the handler while callers go
    // on to read File, Field, Value and what().
    return error;
  }
  return std::nullopt;
}

TEST(DataFilesTest, EveryShippedFileValidates) {
  // The kinds are written out by hand, so a new one has to be added here as well as in FileOf.
  // Count is left out since it stands for no file.
  for (DataKind kind : {DataKind::Map, DataKind::Traffic, DataKind::Progression, DataKind::Upgrades, DataKind::Save,
                        DataKind::Menu, DataKind::Services, DataKind::Maps}) {
    std::optional<DataFileError> error = Refusal(kind, Shipped(kind));
    // The streamed operand is evaluated when the expectation fails, so an empty optional is not
    // dereferenced on the passing path.
    EXPECT_FALSE(error) << error->what();
  }
  // Every map the catalogue names, with its traffic.
  json maps = Validate(DataKind::Maps, Shipped(DataKind::Maps));
  // The loop above reaches Downtown's map and traffic alone. Going through the catalogue brings in
  // the files of the other maps without listing them here.
  for (const json& map : maps["maps"]) {
    for (auto [kind, field] : {std::pair{DataKind::Map, "map"}, std::pair{DataKind::Traffic, "traffic"}}) {
      std::string file = map[field].get<std::string>();
      // Refusal is not used because it would label the text with Downtown's path. This call passes
      // the file's own name, and the non-fatal failure below lets the remaining maps be checked in
      // the same run.
      try {
        DataFiles::Validate(DataFiles::SchemaOf(kind), kind, file, ShippedFile(file));
      } catch (const DataFileError& error) {
        ADD_FAILURE() << error.what();
      }
    }
  }
}

// Ties two files together: the save's own bound on a level is 255, so a level above the upgrades
// file's MaxLevel would not be caught by that bound.
TEST(DataFilesTest, TheDefaultSaveHoldsALevelWithinRangeForEveryUpgrade) {
  json upgrades = Validate(DataKind::Upgrades, Shipped(DataKind::Upgrades));
  json save = Validate(DataKind::Save, Shipped(DataKind::Save));
  // The save holds a plain list of levels, so its length has to follow the number of upgrade
  // descriptions. Adding an upgrade means adding a level to the default save.
  ASSERT_EQ(save["Upgrades"].size(), upgrades["UpgradeDescs"].size());
  for (const json& level : save["Upgrades"]) EXPECT_LE(level.get<int>(), upgrades["Settings"]["MaxLevel"].get<int>());
}

// One broken variant of a shipped file: `value` set at `pointer` (or the entry removed).
struct Broken {
  // The rows of kBroken fill these members by position, so their order here is part of the table's
  // format.
  DataKind Kind;
  // A JSON pointer into the shipped file, with array indices counted from 0.
  const char* Pointer;
  json Value;
  // The place the message must name, written with dots and brackets: /blocks/0/material becomes
  // blocks[0].material. It can differ from Pointer when the damage is noticed elsewhere: moving
  // points[9] onto its neighbour's spot is reported at network.points[10].next[0].
  const char* Field;
  // A fragment looked for anywhere in the message, not its full wording.
  const char* Problem;
  // The value the message quotes, when it is not the one set.
  std::optional<std::string> Got = std::nullopt;
  // When set, Value is not written into the file. It would still be the expected quotation, so
  // each removing row also gives Got as an empty string, there being no value to quote for a
  // missing field.
  bool Remove = false;
};

// A JSON null that fills the Value column of removing rows. It has to be defined before kBroken,
// which copies it during static initialisation, in order of definition.
const json kRemoved;

// Each row is one edit to an otherwise valid file, so the refusal must come from that edit. In the
// Value column {7, -7} becomes the JSON array [7,-7], and a braced pair with a string first,
// inside outer braces, becomes an object. Rows lean on the shipped contents: indices such as
// points/11 and names such as "East.in.inner.approach" must be revisited when those files change.
// The json::parse calls run before main, so a malformed literal stops the whole test program.
const Broken kBroken[] = {
    // Traffic: the network's invariants, its references and its tuning.
    {DataKind::Traffic, "/network/points/0/next", {"West.in.inner.entry"}, "network.points[0].next", "never ends (cycle)"},
    {DataKind::Traffic, "/network/points", json::array(), "network.points", "no fewer than 1"},
    {DataKind::Traffic, "/network/points/11/forward", {-1, 0, 1}, "network.points[11].forward", "along x or z"},
    {DataKind::Traffic, "/network/points/11/next", {"Nowhere"}, "network.points[11].next[0]", "names no point", "\"Nowhere\""},
    {DataKind::Traffic, "/network/points/9/position", {-106.0, 0.25, 2.75}, "network.points[10].next[0]",
     "must not share its point's position", "\"East.in.inner.approach\""},
    {DataKind::Traffic, "/network/points/12/name", "East.in.inner.straight", "network.points[12].name", "two points"},
    {DataKind::Traffic, "/spawners", json::array(), "spawners", "no fewer than 1"},
    {DataKind::Traffic, "/spawners/0/entry", "Nowhere", "spawners[0].entry", "names no point"},
    {DataKind::Traffic, "/spawners/0/entry", "East.out.inner.end", "spawners[0].entry", "needs a successor"},
    {DataKind::Traffic, "/spawners/0/ratio", 0, "spawners[0].ratio", "greater than 0"},
    {DataKind::Traffic, "/spawners/1/ratio", -1, "spawners[1].ratio", "greater than 0"},
    {DataKind::Traffic, "/tuning/BaseSpawnCooldown", 0, "tuning.BaseSpawnCooldown", "greater than 0"},
    {DataKind::Traffic, "/tuning/BaseSpeed", "fast", "tuning.BaseSpeed", "expected a number"},
    {DataKind::Traffic, "/scoring/basePoints/0/points", -10, "scoring.basePoints[0].points", "greater than or equal to 0"},
    {DataKind::Traffic, "/scoring/basePoints/2/points", 2000000000, "scoring.basePoints[2].points", "less than or equal to 10000"},
    {DataKind::Traffic, "/scoring/basePoints/1/type", "Simple", "scoring.basePoints[1].type", "listed twice"},
    {DataKind::Traffic, "/scoring/factors/3/factor", -1.5, "scoring.factors[3].factor", "greater than or equal to 0"},
    {DataKind::Traffic, "/vehicleRepartition/rows/7/value", 8, "vehicleRepartition.rows[7].value", "names no entry of kinds"},
    {DataKind::Traffic, "/vehicleRepartition/rows", json::parse(R"([{"value": 0, "minMax": [0, 4], "curve": {"linear": [[0, 0], [1, 1]]}}])"),
     "vehicleRepartition.rows", "may come out empty",
     // Long values are cut short to keep the message one line.
     std::string(R"([{"curve":{"linear":[[0,0],[1,1]]},"minMax":[0,4],"value"...)")},
    {DataKind::Traffic, "/kinds/0/model", "Tank", "kinds[0].model", "expected one of \"Sedan\""},
    {DataKind::Traffic, "/kinds/1/body", "yellow", "kinds[1].body", "a colour \"#RRGGBB\""},
    {DataKind::Traffic, "/explosion/radius", kRemoved, "explosion.radius", "missing", "", true},
    // Map: durations and sizes that would stall or break a game, references, curves.
    {DataKind::Map, "/ball/radius", 0, "ball.radius", "greater than 0"},
    {DataKind::Map, "/gameplay/TimeAfterLaunchDuration", -14, "gameplay.TimeAfterLaunchDuration", "greater than 0"},
    {DataKind::Map, "/gameplay/EndSlowMotionDuration", 0, "gameplay.EndSlowMotionDuration", "greater than 0"},
    {DataKind::Map, "/gameplay/CrashCameraTransitionDuration", -1, "gameplay.CrashCameraTransitionDuration", "greater than 0"},
    {DataKind::Map, "/gameplay/MinSpeed", 0, "gameplay.MinSpeed", "greater than 0"},
    {DataKind::Map, "/gameplay/MagnetLetGoClearance", 0, "gameplay.MagnetLetGoClearance", "greater than 0"},
    {DataKind::Map, "/gameplay/ZMinMax", {7, -7}, "gameplay.ZMinMax", "lower bound must come first"},
    {DataKind::Map, "/gameplay/PreCrashX", 10, "gameplay.PreCrashX", "ahead of the ball"},
    {DataKind::Map, "/gameplay/EndSlowMoCurve", {{"linear", {{0, 0.15}, {1, 0.25}, {0.5, 1}}}}, "gameplay.EndSlowMoCurve.linear[2][0]",
     "key times must increase", "0.5"},
    {DataKind::Map, "/gameplay/RollCameraSpeedCurve", 5, "gameplay.RollCameraSpeedCurve", "expected a curve"},
    {DataKind::Map, "/gameplay/MinSped", 9, "gameplay.MinSped", "not a field of this file"},
    {DataKind::Map, "/blocks/0/material", "marble", "blocks[0].material", "names no entry of materials"},
    {DataKind::Map, "/look/fogEnd", 100, "look.fogEnd", "beyond look.fogStart"},
    {DataKind::Map, "/ui/controlsEase", "Wobbly", "ui.controlsEase", "expected one of \"Linear\""},
    {DataKind::Map, "/blocks", json::parse(R"([{"name": "Sky Slab", "position": [0, 9, 0], "size": [4, 1, 4], "material": "roof"}])"),
     "blocks", "no block is ground", std::string(R"([{"material":"roof","name":"Sky Slab","position":[0,9,0],...)")},
    // Map bonuses: an area with no spot, distances and times that cannot be.
    {DataKind::Map, "/bonus/spawnX", {-20, -60}, "bonus.spawnX", "lower bound must come first"},
    {DataKind::Map, "/bonus/spawnZ", {5, -5}, "bonus.spawnZ", "lower bound must come first"},
    {DataKind::Map, "/bonus/minDistance", -1, "bonus.minDistance", "greater than or equal to 0"},
    {DataKind::Map, "/bonus/hover/AnimDuration", 0, "bonus.hover.AnimDuration", "greater than 0"},
    {DataKind::Map, "/bonus/pad", kRemoved, "bonus.pad", "missing", "", true},
    // Clouds: the fill divides by the speed and by the cooldown, and runs from the spawn line to -z.
    {DataKind::Map, "/clouds/SpeedZ", 0, "clouds.SpeedZ", "greater than 0"},
    {DataKind::Map, "/clouds/SpeedZ", -5, "clouds.SpeedZ", "greater than 0"},
    {DataKind::Map, "/clouds/SpawnCooldown", 0, "clouds.SpawnCooldown", "greater than 0"},
    {DataKind::Map, "/clouds/SpawnCooldown", 0.001, "clouds.SpawnCooldown", "more than 256 clouds"},
    {DataKind::Map, "/clouds/DespawnPosZ", 320, "clouds.DespawnPosZ", "below the spawn line"},
    {DataKind::Map, "/clouds/SpawnPosXMin", 200, "clouds.SpawnPosXMin", "must not exceed clouds.SpawnPosXMax"},
    {DataKind::Map, "/clouds/MinSize/1", 50, "clouds.MinSize[1]", "must not exceed clouds.MaxSize"},
    {DataKind::Map, "/clouds/Speed", 5, "clouds.Speed", "not a field of this file"},
    // Rails: what they are drawn with, their size, and a line that runs down the road.
    {DataKind::Map, "/rails/0/material", "marble", "rails[0].material", "names no entry of materials"},
    {DataKind::Map, "/rails/2/top", "chrome", "rails[2].top", "names no entry of materials"},
    {DataKind::Map, "/rails/0/width", 0, "rails[0].width", "greater than 0"},
    {DataKind::Map, "/rails/1/points", {{-108, 0, -11.6}}, "rails[1].points", "no fewer than 2", R"([[-108,0,-11.6]])"},
    {DataKind::Map, "/rails/0/points/2/0", -90, "rails[0].points[2][0]", "must run down the road (x falling)"},
    {DataKind::Map, "/rails/3/points/1/0", -108, "rails[3].points[1][0]", "must run down the road (x falling)"},
    {DataKind::Map, "/rails/0/round", -2, "rails[0].round", "a corner radius from 0 to 1000"},
    {DataKind::Map, "/vertexCuts/0/normals/0", {0, -2, 0}, "vertexCuts[0].normals[0][1]", "greater than or equal to -1", "-2"},
    {DataKind::Map, "/vertexCuts/0/normals/0", {0.5, 0.5, 0}, "vertexCuts[0].normals[0]", "must be a unit vector"},
    {DataKind::Map, "/vertexCuts/1/boxes/0/size", {4, 0, 4}, "vertexCuts[1].boxes[0].size[1]", "greater than 0", "0"},
    // Progression: level counts and rewards.
    {DataKind::Progression, "/levels/maxLvl", -5, "levels.maxLvl", "greater than or equal to 1"},
    {DataKind::Progression, "/levels/maxLvl", 0, "levels.maxLvl", "greater than or equal to 1"},
    {DataKind::Progression, "/levels/xpPerLvlMaxValue", 2.5, "levels.xpPerLvlMaxValue", "expected an integer"},
    {DataKind::Progression, "/levels/invalidValue", 7, "levels.invalidValue", "no entry of rewardDescs"},
    {DataKind::Progression, "/levels/xpPerLvlMinValue", 60001, "levels.xpPerLvlMinValue", "must not exceed levels.xpPerLvlMaxValue"},
    {DataKind::Progression, "/rewardDescs/6/position", 0, "rewardDescs[6].position", "period must be at least 1"},
    {DataKind::Progression, "/rewardDescs/0/icon", "Skull", "rewardDescs[0].icon", "expected one of"},
    {DataKind::Progression, "/rewardScreen/adsMultiplier", -3, "rewardScreen.adsMultiplier", "greater than or equal to 1"},
    // Upgrades: levels are bytes; values that would pay negative rewards or stop the traffic.
    {DataKind::Upgrades, "/Settings/MaxLevel", 0, "Settings.MaxLevel", "greater than or equal to 1"},
    {DataKind::Upgrades, "/Settings/MaxLevel", 256, "Settings.MaxLevel", "less than or equal to 255"},
    {DataKind::Upgrades, "/UpgradeDescs", json::array(), "UpgradeDescs", "no fewer than 5"},
    {DataKind::Upgrades, "/Settings/PriceMinMax/0", -100, "Settings.PriceMinMax[0]", "greater than or equal to 0"},
    {DataKind::Upgrades, "/Settings/PriceMinMax", {25000, 100}, "Settings.PriceMinMax", "lower bound must come first"},
    {DataKind::Upgrades, "/UpgradeDescs/4/ValueMinMax/1", -2, "UpgradeDescs[4].ValueMinMax[1]", "greater than or equal to 1"},
    {DataKind::Upgrades, "/UpgradeDescs/0/ValueMinMax/0", 0, "UpgradeDescs[0].ValueMinMax[0]", "greater than 0"},
    {DataKind::Upgrades, "/UpgradeDescs/2/Index", 3, "UpgradeDescs[2].Index", "the entry's position, 2"},
    {DataKind::Upgrades, "/Settings/PriceProgression", json::array(), "Settings.PriceProgression", "expected a curve"},
    // Map catalogue: one scene per map, one id per map, a preview for each.
    {DataKind::Maps, "/maps/1/saveValue", 0, "maps[1].saveValue", "two maps have this saveValue"},
    {DataKind::Maps, "/maps/2/scene", 7, "maps[2].scene", "names no map scene: the maps take build indices 1 to "},
    {DataKind::Maps, "/maps/0/scene", 0, "maps[0].scene", "(0 is the boot scene)"},
    {DataKind::Maps, "/maps/2/scene", 2, "maps[2].scene", "two maps have this scene index"},
    {DataKind::Maps, "/maps/1/preview", kRemoved, "maps[1].preview", "missing", "", true},
    {DataKind::Maps, "/maps/1/preview", json::array(), "maps[1].preview", "no fewer than 1"},
    {DataKind::Maps, "/maps/2/traffic", "maps/HarbourTraffic.json", "maps[2].traffic", "another entry reads this file"},
    {DataKind::Maps, "/maps/0/saveValue", 255, "maps[0].saveValue", "a map id from 0 to 254"},
    {DataKind::Maps, "/maps/0/map", "../Downtown.json", "maps[0].map", "a data file \"maps/<Name>.json\""},
    {DataKind::Maps, "/maps", json::array(), "maps", "no fewer than 1"},
    // Default save.
    {DataKind::Save, "/Money", "lots", "Money", "expected an integer"},
    {DataKind::Save, "/XP", -1, "XP", "greater than or equal to 0"},
    {DataKind::Save, "/Upgrades/0", 300, "Upgrades[0]", "less than or equal to 255"},
    {DataKind::Save, "/CurrentSkin", 7, "CurrentSkin", "255 (none) or one of Skins"},
    {DataKind::Save, "/Settings/Vibration", "yes", "Settings.Vibration", "expected true or false"},
    // Services: the store identifiers, placements and the desktop stand-ins' timings.
    {DataKind::Services, "/ads/playStoreId", "12345", "ads.playStoreId", "seven decimal digits"},
    {DataKind::Services, "/ads/appStoreId", 3700417, "ads.appStoreId", "seven decimal digits"},
    {DataKind::Services, "/ads/rewardedPlacement", "video", "ads.rewardedPlacement", "must differ from ads.videoPlacement"},
    {DataKind::Services, "/ads/videoPlacement", "vi deo", "ads.videoPlacement", "a placement name"},
    {DataKind::Services, "/ads/gameCountForAd", -1, "ads.gameCountForAd", "greater than or equal to 0"},
    {DataKind::Services, "/gameServices/leaderboardId", "", "gameServices.leaderboardId", "a leaderboard identifier"},
    {DataKind::Services, "/localAdPlayer/rewardedSeconds", 0, "localAdPlayer.rewardedSeconds", "greater than 0"},
    {DataKind::Services, "/forcedAdGift/money", kRemoved, "forcedAdGift.money", "missing", "", true},
};

// Takes each row through parse, edit, dump and validation, then compares the error's separate
// members as well as the assembled message.
TEST(DataFilesTest, BrokenFilesAreRefusedWithOneLineNamingFileFieldAndValue) {
  for (const Broken& c : kBroken) {
    // Parsed afresh for each row, so that one row's damage never carries over into the next.
    json data = json::parse(Shipped(c.Kind));
    json::json_pointer pointer(c.Pointer);
    if (c.Remove) {
      // Erasing goes through the parent with the last part of the pointer as key. This works for
      // object members; on an array, erasing by a string key throws. at() also throws if the
      // parent path does not exist.
      data.at(pointer.parent_pointer()).erase(pointer.back());
    } else {
      // Unlike at(), this creates a member that is not there. The rows for /gameplay/MinSped and
      // /clouds/Speed need that to add an unknown field, but a misspelt Pointer elsewhere will
      // likewise add a field instead of failing at this line.
      data[pointer] = c.Value;
    }
    std::string file = FileOf(c.Kind);
    // The text is indented over many lines, yet the value is expected back in compact form, so the
    // quotation has to be independent of the file's layout.
    std::optional<DataFileError> error = Refusal(c.Kind, data.dump(2));
    // Fatal, since the lines below dereference the error. The first row that is wrongly accepted
    // therefore ends the test and leaves later rows unchecked.
    ASSERT_TRUE(error) << file << " " << c.Pointer << " = " << c.Value.dump();
    std::string what = error->what();
    EXPECT_EQ(error->File, file) << what;
    EXPECT_EQ(error->Field, c.Field) << what;
    // The default expectation is the compact dump of the value set: {7, -7} must come back as
    // [7,-7], and the string marble with its quotation marks. Got replaces it where the message
    // quotes something else, such as the single offending key time 0.5 of a whole curve.
    EXPECT_EQ(error->Value, c.Got.value_or(c.Value.dump())) << what;
    // For the ball radius row this asks for "maps/Downtown.json: ball.radius: " at the very start,
    // with the problem text left to the next check.
    EXPECT_THAT(what, StartsWith(file + ": " + c.Field + ": ")) << c.Pointer;
    EXPECT_THAT(what, HasSubstr(c.Problem)) << c.Pointer;
    EXPECT_EQ(what.find('\n'), std::string::npos) << what;
  }
}

// Validates the same document twice with just the switch changed, which shows that the switch
// decides whether an empty sequence is accepted. The refusal must point at the sequence, not at
// the switch.
TEST(DataFilesTest, TheMoneyCheatNeedsASequenceOnlyWhenItIsOn) {
  json data = json::parse(Shipped(DataKind::Upgrades));
  data["CheatMoneySequence"] = json::array();
  data["CheatsOn"] = false;
  EXPECT_FALSE(Refusal(DataKind::Upgrades, data.dump()));
  data["CheatsOn"] = true;
  std::optional<DataFileError> error = Refusal(DataKind::Upgrades, data.dump());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Field, "CheatMoneySequence");
}

TEST(DataFilesTest, TextThatIsNotJsonIsRefusedWithItsPlace) {
  struct Case {
    const char* Text;
    // Syntax errors put a line and column where a field name would stand. Errors about the
    // document as a whole use "(top level)".
    const char* Field;
    const char* Problem;
  };
  // Well-formed JSON of 100 nested arrays, so it is refused for its depth and not its syntax. It
  // must outlive the table below, which keeps a pointer to its characters.
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  // The column is where reading stopped. In the trailing case the object ends at column 9 and the
  // t follows at 11; the parser takes "tr" as the beginning of true and gives up on the a at
  // column 13. The number 1e400 is correct JSON but beyond the range of a double, hence its own
  // message.
  const Case cases[] = {
      {"", "line 1, column 1", "not valid JSON"},
      {"{\"XP\": 0,\n", "line 2, column 1", "unexpected end of input"},
      {"{\"XP\": 1e400}", "(top level)", "number overflow"},
      {"{\"XP\": 0} trailing", "line 1, column 13", "not valid JSON"},
      {deep.c_str(), "(top level)", "nested deeper than 32 levels"},
      {"[1, 2]", "(top level)", "expected an object"},
  };
  for (const Case& c : cases) {
    // The kind matters for the last case alone: an array parses well and is then refused because a
    // save must be an object.
    std::optional<DataFileError> error = Refusal(DataKind::Save, c.Text);
    ASSERT_TRUE(error) << c.Text;
    EXPECT_EQ(error->Field, c.Field) << error->what();
    EXPECT_THAT(error->what(), HasSubstr(c.Problem));
    // One of the inputs contains a line break itself, which must not find its way into the
    // message.
    EXPECT_EQ(std::string(error->what()).find('\n'), std::string::npos) << error->what();
  }
}

TEST(DataFilesTest, MessagesShowBytesThatAreNotPrintableUtf8Escaped) {
  struct Case {
    // Held per case because the file name is itself under test: one case has a line break in it.
    std::string File;
    std::string Text;
    const char* Shown;
  };
  // The expected escapes are a backslash, x and two upper-case hex digits, as literal characters
  // in the message. The doubled backslashes on the right are C++ spelling for one.
  const Case cases[] = {
      // The parser quotes what it last read, raw.
      {"save/DefaultSave.json", "{\"XP\": \xff\xfe}", "\\xFF"},
      {"save/DefaultSave.json", "{\"XP\": tr\x7fue}", "\\x7F"},
      // A path from the command line may hold anything.
      {"odd\ndir/DefaultSave.json", "{\"XP\": -1}", "odd\\x0Adir/DefaultSave.json: XP: "},
  };
  for (const Case& c : cases) {
    std::optional<DataFileError> error;
    // Written out instead of calling Refusal, which would pass the path from FileOf and lose the
    // case's own file name.
    try {
      DataFiles::Validate(DataFiles::SchemaOf(DataKind::Save), DataKind::Save, c.File, c.Text);
    } catch (const DataFileError& thrown) {
      error.emplace(thrown);
    }
    ASSERT_TRUE(error) << c.Text;
    std::string what = error->what();
    EXPECT_THAT(what, HasSubstr(c.Shown));
    // Stronger than finding the escape: no raw control byte or byte from 0x7F up may remain
    // anywhere in the message. These cases contain no printable non-ASCII text, so plain ASCII is
    // the right demand here.
    EXPECT_TRUE(std::none_of(what.begin(), what.end(), [](char ch) {
      auto byte = static_cast<unsigned char>(ch);
      return byte < 0x20 || byte >= 0x7F;
    })) << what;
  }
  // Printable UTF-8 stays as it is.
  EXPECT_EQ(DataFiles::Printable("carte \xc3\xa0 d\xc3\xa9molir \xe2\x82\xac"), "carte \xc3\xa0 d\xc3\xa9molir \xe2\x82\xac");
  // 0xC3 opens a two-byte character, and with no second byte it has to be escaped alone.
  EXPECT_EQ(DataFiles::Printable("\xc3"), "\\xC3");
  // These three bytes would decode to U+D800, the first surrogate, which UTF-8 does not allow.
  // Each byte is escaped separately.
  EXPECT_EQ(DataFiles::Printable("\xed\xa0\x80"), "\\xED\\xA0\\x80") << "a surrogate is no character";
}

// ---------------------------------------------------------------------------------------------
// The program, end to end: a broken file in --assets DIR is one line on stderr and exit 2.

struct ProgramRun {
  // Stays -1 when the command could not be started, and is 128 plus the signal number when it was
  // killed by a signal.
  int ExitCode;
  std::string Stderr;
};

// Gives each test its own directory tree with an assets and a data directory, and runs the real
// program on it through the shell. A test writes just the files it is about: the run with nothing
// but a valid traffic file is expected to succeed, so the directory need not be complete.
class DataFilesProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time in separate
    // processes out of each other's directories.
    _root = std::filesystem::temp_directory_path() /
            ("rollcrash-datafiles-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A crashed run leaves its tree behind, and process ids are reused, so old broken files could
    // otherwise be picked up.
    std::filesystem::remove_all(_root);
    std::filesystem::create_directories(_root / "assets");
    std::filesystem::create_directories(_root / "data");
  }
  // Runs after a fatal assertion in the test body too, so a failed test leaves no files.
  void TearDown() override { std::filesystem::remove_all(_root); }

  void Write(DataKind kind, const std::string& text) {
    std::filesystem::path path = _root / "assets" / FileOf(kind);
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the program is started.
    std::ofstream(path, std::ios::binary) << text;
  }
  // The program's messages name this full path, unlike the direct calls to Validate above, which
  // report the relative one.
  std::string AssetPath(DataKind kind) const { return (_root / "assets" / FileOf(kind)).string(); }

  // A short run with no window. Scene 0 is the boot scene and the maps follow from 1.
  ProgramRun Play(int scene) const { return Run("--headless --frames 30 --scene " + std::to_string(scene)); }

  // The program on the directory's files with `arguments`; no display needed.
  ProgramRun Run(const std::string& arguments) const {
    // The GL driver's own allocations at exit are no leak of ours (a sanitised build's window runs).
    std::string windowed = arguments.find("--headless") == std::string::npos ? "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 " : "";
    // The bound turns a run that hangs on a file into a failure.
    std::string command = windowed + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 60 '" + RC_ROLLCRASH + "' " +
                          arguments + " --data-dir '" + (_root / "data").string() + "' --assets '" + (_root / "assets").string() +
                          "' 2>&1 >/dev/null";
    ProgramRun run{-1, {}};
    // The pipe carries the command's stdout. In "2>&1 >/dev/null" stderr is first pointed at the
    // pipe and stdout is then thrown away; in the opposite order both would be lost and Stderr
    // would stay empty.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.Stderr.append(buffer, n);
    // Closed after the output has been read to its end. Closing waits for the command, and a
    // command still writing would meet a pipe with no reader.
    int status = ::pclose(pipe);
    // A run stopped by the 60 second bound shows as 124, the exit code of timeout, and an abort as
    // 134, which is 128 + 6. Neither can be mistaken for the expected 2.
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
  }

  std::filesystem::path _root;
};

// Repeats a few of the breakages through the real program, to show that the error reaches the user
// as an exit code and one line rather than as an uncaught exception.
TEST_F(DataFilesProgramTest, ABrokenDataFileEndsTheProgramWithOneLineAndExitTwo) {
  struct Case {
    DataKind Kind;
    const char* Pointer;
    json Value;
    // The scene the run starts in, varied so that the checks are seen not to depend on it.
    int Scene;
    const char* Field;
  };
  const Case cases[] = {
      // Every file is checked before the first frame, whichever scene the run starts in and
      // whether or not that scene reads the file.
      {DataKind::Traffic, "/network/points/0/next", {"West.in.inner.entry"}, 0, "network.points[0].next"},
      {DataKind::Upgrades, "/Settings/MaxLevel", 0, 0, "Settings.MaxLevel"},
      {DataKind::Upgrades, "/Settings/MaxLevel", 256, 1, "Settings.MaxLevel"},
      {DataKind::Save, "/Money", "lots", 1, "Money"},
      // The wide screen's layout is checked too, on any screen.
      {DataKind::Menu, "/landscape/upgrades/rowY", "low", 1, "landscape.upgrades.rowY"},
  };
  for (const Case& c : cases) {
    json data = json::parse(Shipped(c.Kind));
    data[json::json_pointer(c.Pointer)] = c.Value;
    Write(c.Kind, data.dump());
    ProgramRun run = Play(c.Scene);
    EXPECT_EQ(run.ExitCode, 2) << run.Stderr;
    // Counting line breaks demands exactly one complete line, so information lines would fail this
    // too: the refusal has to come before anything else is printed.
    EXPECT_EQ(std::count(run.Stderr.begin(), run.Stderr.end(), '\n'), 1) << run.Stderr;
    EXPECT_THAT(run.Stderr, HasSubstr(AssetPath(c.Kind) + ": " + c.Field + ": ")) << run.Stderr;
    // Needed between cases: a broken upgrades file left here would still be present when the save
    // case runs, and the run might stop at the wrong file.
    std::filesystem::remove(AssetPath(c.Kind));
  }
}

TEST_F(DataFilesProgramTest, EveryMapsFilesAndWhatTiesThemAreCheckedAtStart) {
  // The member Write can reach one file per kind. This one takes a path, for the Harbour, Canyon
  // and Neon files, and returns the full path so the loop can delete it afterwards.
  auto write = [&](const std::string& file, const json& data) {
    std::filesystem::path path = _root / "assets" / file;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << data.dump();
    return path.string();
  };
  struct Case {
    // The file that is edited. The file the message must name is a separate column, so a case
    // could break one file and expect the complaint about another; in the present rows the two
    // agree.
    const char* File;
    const char* Pointer;
    json Value;
    // The file and field the message names.
    const char* Named;
    const char* Field;
    const char* Problem;
  };
  // Several rows hold values that make sense alone and fail against another file: a map name
  // already taken, a map id missing from the catalogue, a skin the shop lacks. With {0, 7} the
  // error is at Maps[1], so the first id, 0, must have been accepted.
  const Case cases[] = {
      {"maps/HarbourTraffic.json", "/network/points/1/next", {"South.in.lane.approach"}, "maps/HarbourTraffic.json",
       "network.points[1].next", "never ends (cycle)"},
      {"maps/Canyon.json", "/blocks/3/material", "marble", "maps/Canyon.json", "blocks[3].material", "names no entry"},
      {"maps/Neon.json", "/glow/0", "marble", "maps/Neon.json", "glow[0]", "names no entry of materials"},
      {"maps/Maps.json", "/maps/2/map", "maps/Nowhere.json", "maps/Maps.json", "maps[2].map", "names no data file"},
      {"maps/Harbour.json", "/name", "Downtown", "maps/Harbour.json", "name", "another map has this name"},
      // Five pick-ups 5 apart in 11 x 12: four can fall so that no room is left for the fifth.
      {"maps/Canyon.json", "/bonus/minDistance", 5, "maps/Canyon.json", "bonus", "room for only 4 spots 10 apart"},
      {"save/DefaultSave.json", "/Maps", {0, 7}, "save/DefaultSave.json", "Maps[1]", "names no map of maps/Maps.json"},
      {"save/DefaultSave.json", "/Skins", {3, 254}, "save/DefaultSave.json", "Skins[1]", "names no skin of the shop"},
  };
  for (const Case& c : cases) {
    json data = json::parse(ShippedFile(c.File));
    data[json::json_pointer(c.Pointer)] = c.Value;
    std::string written = write(c.File, data);
    // Started in the boot scene, so a fault in a map's files has to be found without that map
    // being the scene asked for.
    ProgramRun run = Play(0);
    EXPECT_EQ(run.ExitCode, 2) << run.Stderr;
    EXPECT_EQ(std::count(run.Stderr.begin(), run.Stderr.end(), '\n'), 1) << run.Stderr;
    EXPECT_THAT(run.Stderr, HasSubstr((_root / "assets" / c.Named).string() + ": " + c.Field + ": ")) << run.Stderr;
    EXPECT_THAT(run.Stderr, HasSubstr(c.Problem)) << run.Stderr;
    // Puts the directory back to empty of data files, so the next case has one fault and not two.
    std::filesystem::remove(written);
  }
}

// Refused before a byte is read: a FIFO would wait for a writer while the run holds the data
// directory's lock, a device never ends.
TEST_F(DataFilesProgramTest, AnythingButARegularFileOfBoundedSizeIsRefusedBeforeItIsRead) {
  struct Case {
    const char* Name;
    // Creates the odd entry at the given path, whose parent exists and which must itself be free.
    // It returns nothing, as a fatal assertion inside it requires; such a failure leaves the
    // function, not the loop.
    std::function<void(const std::filesystem::path&)> Make;
    const char* Problem;
  };
  const Case cases[] = {
      {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "cannot be read: not a regular file"},
      {"a link to /dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
       "cannot be read: not a regular file"},
      {"a directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, "cannot be read: not a regular file"},
      {"a dangling link", [](const std::filesystem::path& p) { std::filesystem::create_symlink("nowhere.json", p); },
       "cannot be read: No such file or directory"},
      {"a file over the cap",
       [](const std::filesystem::path& p) {
         std::ofstream(p).put('{');
         // 1u << 30 is the 1073741824 the message quotes, 256 times the limit of 4194304 bytes.
         std::filesystem::resize_file(p, 1u << 30);  // sparse: no gigabyte is written
       },
       "cannot be read: 1073741824 bytes, over the limit of 4194304"},
  };
  for (const Case& c : cases) {
    // The catalogue's path is used for all the cases, so the kind of directory entry is the one
    // thing that changes.
    std::filesystem::path path = AssetPath(DataKind::Maps);
    std::filesystem::create_directories(path.parent_path());
    c.Make(path);
    ProgramRun run = Play(0);
    EXPECT_EQ(run.ExitCode, 2) << c.Name << ": " << run.Stderr;
    EXPECT_EQ(std::count(run.Stderr.begin(), run.Stderr.end(), '\n'), 1) << c.Name << ": " << run.Stderr;
    // No field can be named when nothing was read, so the place given is the top level.
    EXPECT_THAT(run.Stderr, HasSubstr(path.string() + ": (top level): " + c.Problem)) << c.Name;
    // Removes a link itself and not what it points at, which matters for the one to /dev/zero. The
    // name must be free again before the next case creates its entry.
    std::filesystem::remove(path);
  }
  // A link to a regular file is read through.
  std::filesystem::path copy = _root / "Maps-copy.json";
  // The real file lies outside the assets directory, so the run can reach it through the link
  // alone.
  std::ofstream(copy) << ShippedFile("maps/Maps.json");
  std::filesystem::create_symlink(copy, AssetPath(DataKind::Maps));
  ProgramRun run = Play(0);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
}

// The text table in the directory is read and checked like the JSON files.
TEST_F(DataFilesProgramTest, TheTextTableInTheDirectoryIsCheckedAndUsed) {
  // The cases below are cut and extended from the shipped table, and the same text is written back
  // unchanged at the end.
  const std::string shipped = ShippedFile("localisation/Localisation.csv");
  std::filesystem::path path = _root / "assets" / "localisation" / "Localisation.csv";
  std::filesystem::create_directories(path.parent_path());
  struct Case {
    // The complete table to write, not an edit to it.
    std::string Table;
    // What must follow the path in the message. Lines and cells are counted from 1.
    std::string Line;
  };
  // The first table swaps the header row for one whose fourth cell is de. The second appends a row
  // of two cells; as the shipped text ends with a line break, n breaks put the new row on line n +
  // 1. The third drops the row map.unlock.title and all after it, then restores the final line
  // break. If that key is renamed, find fails and the third case no longer cuts anything.
  const Case cases[] = {
      {"localisation,en,fr,de" + shipped.substr(shipped.find('\n')), ": line 1: cell 4: not a language of the game"},
      {shipped + "extra,row\n", ": line " + std::to_string(std::count(shipped.begin(), shipped.end(), '\n') + 1) + ": 2 cells"},
      {shipped.substr(0, shipped.find("\nmap.unlock.title")) + "\n", ": (top level): no row for a key the game shows"},
  };
  for (const Case& c : cases) {
    // Opening the file truncates it, so each table replaces the last one and nothing has to be
    // removed between cases.
    std::ofstream(path, std::ios::binary) << c.Table;
    ProgramRun run = Play(0);
    EXPECT_EQ(run.ExitCode, 2) << run.Stderr;
    EXPECT_EQ(std::count(run.Stderr.begin(), run.Stderr.end(), '\n'), 1) << run.Stderr;
    EXPECT_THAT(run.Stderr, HasSubstr(path.string() + c.Line)) << run.Stderr;
  }
  // With the untouched text in the same place the run must succeed, which shows that the refusals
  // came from the edits and not from having a table in the directory.
  std::ofstream(path, std::ios::binary) << shipped;
  EXPECT_EQ(Play(1).ExitCode, 0);
}

// Two points a hair apart pass the traffic file's checks, which compare positions exactly, but not
// the builder's, which needs a millimetre between a point and its successor: the scene cannot be
// built. Whichever kind of run meets it ends with one line and exit 2.
TEST_F(DataFilesProgramTest, ASceneWhoseBuilderFailsEndsTheRunWithOneLineAndExitTwo) {
  json traffic = json::parse(Shipped(DataKind::Traffic));
  // A reference into the document, so the change made through it is in the text written below.
  json& points = traffic["network"]["points"];
  // Also a reference. It stays valid in the loop because points are altered in place and none is
  // added or removed.
  const json& from = points[11];
  for (json& point : points) {
    // The successor is looked up by name and moved to the same y and z with x larger by 0.0005,
    // half a millimetre. That is enough to make the positions unequal and too little for the
    // builder.
    if (point["name"] == from["next"][0]) point["position"] = {from["position"][0].get<double>() + 0.0005, from["position"][1], from["position"][2]};
  }
  Write(DataKind::Traffic, traffic.dump());
  const std::string shot = (_root / "shot.png").string();
  // Covers four ways into the scene: straight in without a window, by way of the boot scene, for a
  // screenshot, and in a window.
  for (const std::string& arguments : {std::string("--headless --frames 30 --scene 1"),
                                       std::string("--headless --frames 400 --scene 0"),  // the boot scene loads the map in a frame
                                       "--screenshot '" + shot + "' --scene 1", std::string("--frames 30 --scene 1")}) {
    ProgramRun run = Run(arguments);
    EXPECT_EQ(run.ExitCode, 2) << arguments << ": " << run.Stderr;
    // Information lines (the audio, the window) may come first; the one error line ends the output.
    std::string last = run.Stderr.substr(run.Stderr.rfind('\n', run.Stderr.size() - 2) + 1);
    // Equal first and last positions mean the marker occurs at most once. The last line was found
    // by searching back from before the final line break; if the output is a single line the
    // search fails, and npos + 1 wraps to 0, giving the whole text.
    EXPECT_EQ(run.Stderr.find("[error]"), run.Stderr.rfind("[error]")) << arguments << ": " << run.Stderr;
    EXPECT_THAT(last, HasSubstr("rollcrash: scene 1 (Downtown) could not be built: traffic data: \"" +
                                      from["name"].get<std::string>() + "\" and its successor share a position"))
        << arguments;
  }
  // The screenshot run must fail before it writes an image, so that a picture on disk is not taken
  // for a successful run.
  EXPECT_FALSE(std::filesystem::exists(shot));
}

// The counterpart to the refusals: the shipped traffic file, copied unchanged into the directory,
// must let its map run to a normal exit. Without it, a program that refused whatever stood in the
// directory would still pass the tests that expect exit 2.
TEST_F(DataFilesProgramTest, ValidFilesInTheDirectoryArePlayed) {
  Write(DataKind::Traffic, Shipped(DataKind::Traffic));
  ProgramRun run = Play(1);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  // Information lines (the services starting) may come; no complaint may.
  EXPECT_THAT(run.Stderr, ::testing::Not(HasSubstr("[error]"))) << run.Stderr;
}
}  // namespace
