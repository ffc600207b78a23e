// Cost of the UI canvas per frame: layout and draw lists of a busy menu, and pointer hit tests.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>

#include "Summary.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/time/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

namespace {
// A menu as the map scenes have it, larger: 20 panels of a sliced background, a title and a row of
// 8 buttons with a label each (about 400 elements, 180 texts).
struct MenuScene {
  // Declared before World, which is built from it: members are initialised in this order and
  // destroyed in reverse, so the clock outlives the engine.
  ManualClock Clock;
  std::unique_ptr<Engine> World = std::make_unique<Engine>(Clock);

  MenuScene() {
    // The raycasts below assume this size: they sweep x across its 1280 width at y 360, half its
    // height.
    Device::SetScreen({1280, 720});
    SceneObject* canvasObject = World->CreateObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    // One sprite serves all 180 images, the 20 sliced panels and the 160 buttons.
    auto panelSprite = SpritePainter::RoundedRect(64, 64, 16);
    auto make = [&](const char* name, Transform& parent) {
      return World->CreateObject(name, &parent)->AddComponent<RectTransform>();
    };
    for (int p = 0; p < 20; ++p) {
      RectTransform* panel = make("Panel", canvasObject->GetTransform());
      // Panels step sideways through -60, -20, 20 and 60 and upwards by 30 from -300 to 270. Being
      // 160 high they overlap their neighbours, so a point near the middle lies over several of
      // them.
      panel->Place({0.5f, 0.5f}, {600, 160}, {static_cast<float>(p % 4) * 40 - 60, static_cast<float>(p) * 30 - 300});
      auto* background = panel->GetSceneObject().AddComponent<UiImage>();
      background->SpriteRef = panelSprite;
      background->Type = ImageType::Sliced;
      RectTransform* title = make("Title", panel->GetTransform());
      title->Stretch(10, 100, 10, 10);
      auto* titleText = title->GetSceneObject().AddComponent<Text>();
      titleText->Value = fmt::format("Upgrades and skins {}", p);
      titleText->FontSize = 28;
      RectTransform* row = make("Row", panel->GetTransform());
      row->Stretch(10, 10, 10, 70);
      row->GetSceneObject().AddComponent<HorizontalLayoutGroup>()->Spacing = 6;
      for (int b = 0; b < 8; ++b) {
        RectTransform* button = make("Button", row->GetTransform());
        button->GetSceneObject().AddComponent<UiImage>()->SpriteRef = panelSprite;
        button->GetSceneObject().AddComponent<Button>();
        // Equal weights, so no button in a row gets a larger share of the spare width than
        // another.
        button->GetSceneObject().AddComponent<LayoutElement>()->FlexibleWidth = 1;
        RectTransform* label = make("Label", button->GetTransform());
        label->Stretch();
        auto* text = label->GetSceneObject().AddComponent<Text>();
        text->Value = fmt::format("${}", 100 * (b + 1));
        text->FontSize = 22;
        text->Alignment = TextAnchor::MiddleCenter;
      }
    }
    // One whole frame before anything is timed: the benchmarks call UiSystem directly and never
    // run another frame.
    Frame();
  }
  void Frame() {
    Clock.Advance(1.0 / 60.0);
    World->RunFrame();
  }
};

void BM_UiFrameOfABusyMenu(benchmark::State& state) {
  MenuScene scene;
  UiSystem& ui = scene.World->Require<UiSystem>();
  // Only the build is timed, without the rest of the engine frame. The clock stands still and
  // nothing in the menu changes between iterations, so the vertices counted after the loop are
  // those of every iteration.
  for (auto _ : state) ui.Build();
  size_t vertices = 0;
  for (const UiDrawList* list : ui.DrawLists()) vertices += list->Vertices.size();
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_UiFrameOfABusyMenu);

void BM_UiRaycast(benchmark::State& state) {
  MenuScene scene;
  UiSystem& ui = scene.World->Require<UiSystem>();
  float x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ui.Raycast({x, 360}));
    // Runs 0, 7, 14 and so on up to 1281, one past the screen's right edge, then starts again at
    // 0: a cycle of 184 points.
    x = x > 1280 ? 0 : x + 7;
  }
}
BENCHMARK(BM_UiRaycast);

const bool registered = RegisterSummaryProbe("ui", [] {
  MenuScene scene;
  UiSystem& ui = scene.World->Require<UiSystem>();
  // Each of the 30 timings covers a single call, and the best comes back in seconds; the lines
  // below turn 0.002 into 2 ms.
  double build = BestSeconds(30, [&] { ui.Build(); });
  double raycast = BestSeconds(30, [&] { ui.Raycast({640, 360}); });
  return std::vector<SummaryLine>{{SummaryLine::Kind::Time, "ui_menu_frame", build * 1000.0},
                                  {SummaryLine::Kind::Time, "ui_raycast", raycast * 1000.0}};
});
}  // namespace
