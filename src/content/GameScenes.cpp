#include "content/GameScenes.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <functional>

#include "assets/LocalisationCsv.h"
#include "audio/SoundSettings.h"
#include "content/JsonValues.h"
#include "content/MapCatalogue.h"
#include "content/MapScene.h"
#include "content/MenuContent.h"
#include "content/ProgressionContent.h"
#include "content/ServicesContent.h"
#include "content/SkinContent.h"
#include "content/TrafficContent.h"
#include "content/UiKit.h"
#include "datafiles/DataFiles.h"
#include "game/Boot.h"
#include "localisation/Localisation.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "economy/Economy.h"
#include "progression/MainManager.h"
#include "save/SaveJson.h"
#include "save/SaveManager.h"
#include "upgrades/Upgrades.h"

namespace {
// The text table (its --assets override, else the built-in one), checked on first use: it must hold
// every key of the built-in table, each of which the game shows, and every upgrade's name and
// description.
const std::string& LocalisationTable() {
  static const std::string table = [] {
    DataFiles::SourceText source = DataFiles::ReadText("localisation/Localisation.csv", LocalisationCsv);
    std::vector<std::string> keys = Localisation::TableKeys(LocalisationCsv);
    for (const nlohmann::json& desc : Upgrades::DefaultSettings().at("UpgradeDescs")) {
      keys.push_back(desc.at("Name").get<std::string>());
      keys.push_back(desc.at("Desc").get<std::string>());
    }
    Localisation::CheckTable(source.Name, source.Text, keys);
    return source.Text;
  }();
  return table;
}

// The managers that outlive every scene. The boot scene carries them, and so does every map scene,
// so a run that starts in a map (--scene) has them too; where they exist already, the map's copies
// remove themselves at creation. Each scene also gets its own economy, first, so the scene's panels
// find it when they hand it what they sell.
void BuildSurvivingManagers(Engine& engine) {
  // The texts of the scene are drawn at the size the settings in effect ask for.
  engine.Require<UiSystem>().SetTextScale(SoundSettings::InEffect().TextScale());
  // Every level without a map or a skin carries money; at 100 a level the hundred keys together stay
  // well under the upgrades' prices, so they speed play up without making the prices moot.
  engine.CreateObject("Economy")->AddComponent<Economy>()->MoneyPerLevel = 100;
  engine.CreateObject("Save Manager")->AddComponent<SaveManager>();
  engine.CreateObject("Main Manager")->AddComponent<MainManager>();
  auto* localisation = engine.CreateObject("Localisation")->AddComponent<Localisation>();
  localisation->DB = LocalisationTable();
  localisation->AutoDetectLang = true;
  localisation->TakeUpIfFirst();
  ServicesContent::BuildServiceManagers(engine);
}

// The boot scene: the surviving managers and the logo.
void BuildBoot(Engine& engine) {
  BuildSurvivingManagers(engine);

  SceneObject* cameraObject = engine.CreateObject("Boot Camera");
  cameraObject->Tag = Camera::MainCameraTag;
  Camera* camera = cameraObject->AddComponent<Camera>();
  camera->ClearWithSky = false;
  camera->BackgroundColor = Color::Hex(0x1E2A3A);

  SceneObject* canvas = UiKit::ScreenCanvas(engine, "Boot Canvas", {720, 1280}, 0);
  SceneObject* logo = UiKit::Element(engine, canvas->GetTransform(), "Logo", {0.5f, 0.5f}, {640, 420});
  CanvasGroup* group = logo->AddComponent<CanvasGroup>();
  SceneObject* ball = UiKit::Element(engine, logo->GetTransform(), "Ball", {0.5f, 1}, {200, 200}, {0, -100});
  UiKit::AddImage(*ball, SpritePainter::Circle(200, Color::White()), Color::Hex(0xE8483B));
  SceneObject* title = UiKit::Element(engine, logo->GetTransform(), "Title", {0.5f, 0}, {640, 140}, {0, 80});
  UiKit::AddText(*title, "ROLLCRASH", 96, Color::White())->Style = FontStyle::Bold;

  Boot* boot = engine.CreateObject("Boot")->AddComponent<Boot>();
  boot->Duration = 2.0f;
  boot->UIAlphaTransitionDuration = 0.5f;
  boot->UIAlphaTransitionTweenType = Ease::InOutSine;
  boot->LogoGroup = group;
  // Every map, so boot opens the saved one; the first in unlock order when the save names none.
  for (const MapCatalogue::Entry& map : MapCatalogue::Maps()) boot->MapDescs.push_back({map.SaveValue, map.SceneIndex});
  boot->DefaultMapSceneIndex = MapCatalogue::Maps().front().SceneIndex;
}

void BuildMap(Engine& engine, const MapCatalogue::Entry& map, bool vertexCuts) {
  BuildSurvivingManagers(engine);
  MapScene::Build(engine, map, vertexCuts);
}

// `build`, with what its content code throws on data it cannot use turned into one SceneBuildError.
std::function<void(Engine&)> Guarded(int32_t scene, const std::string& name, std::function<void(Engine&)> build) {
  return [scene, name, build = std::move(build)](Engine& engine) {
    auto fail = [&](const char* what) {
      throw GameScenes::SceneBuildError(
          DataFiles::Printable(fmt::format("scene {} ({}) could not be built: {}", scene, name, what)));
    };
    try {
      build(engine);
    } catch (const DataFileError&) {
      throw;
    } catch (const std::runtime_error& error) {
      fail(error.what());
    } catch (const nlohmann::json::exception& error) {
      fail(error.what());
    }
  };
}
}  // namespace

namespace GameScenes {
const std::vector<MapEntry>& Maps() {
  static const std::vector<MapEntry> maps = [] {
    std::vector<MapEntry> entries;
    for (int32_t scene = 1; scene <= static_cast<int32_t>(MapCatalogue::Maps().size()); ++scene) {
      entries.push_back({MapCatalogue::MapData(*MapCatalogue::ForScene(scene)).at("name").get<std::string>(), scene});
    }
    return entries;
  }();
  return maps;
}

void CheckAllData() {
  MapCatalogue::CheckAll();
  ProgressionContent::DefaultData();
  Upgrades::DefaultSettings();
  SkinContent::CheckSave(DataFiles::SourceOf("save/DefaultSave.json"), SaveJson::DefaultRecord());
  MenuContent::DefaultData();
  ServicesContent::Data();
  LocalisationTable();
}

void AddAll(Engine& engine, bool vertexCuts) {
  engine.AddScene("Boot", Guarded(BootScene, "Boot", BuildBoot));
  // The catalogue gives the maps build indices 1 to N, one each.
  for (int32_t scene = 1; scene <= static_cast<int32_t>(MapCatalogue::Maps().size()); ++scene) {
    const MapCatalogue::Entry& map = *MapCatalogue::ForScene(scene);
    std::string name = MapCatalogue::MapData(map).at("name").get<std::string>();
    engine.AddScene(name, Guarded(scene, name, [&map, vertexCuts](Engine& e) { BuildMap(e, map, vertexCuts); }));
  }
}
}  // namespace GameScenes
