// Renders a small scene through SDL's offscreen video driver (no display needed) and checks the
// pixels: lit geometry where the camera maths says it is, a shadow under a floating box, and a UI
// quad in the top-right corner; then the same at half the view's scale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/device/Device.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/Camera.h"
#include "platform/render/GlDevice.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Window.h"
#include "support/GameTestContext.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {
// Mesa keeps a few allocations of its driver (configuration strings, the compiler's state) until
// the process ends, after the driver is unloaded; the leak checker ignores what is allocated while
// this lives. Only the window, the device set-up and the first frame (where the driver compiles
// its shader variants) run under it; the same frame planning is leak-checked by the headless tests.
struct IgnoreDriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
  IgnoreDriverAllocations() { __lsan_disable(); }
  ~IgnoreDriverAllocations() { __lsan_enable(); }
#else
  IgnoreDriverAllocations() {}
  ~IgnoreDriverAllocations() {}
#endif
  IgnoreDriverAllocations(const IgnoreDriverAllocations&) = delete;
  IgnoreDriverAllocations& operator=(const IgnoreDriverAllocations&) = delete;
};

constexpr int kWidth = 320, kHeight = 240;

struct Rgb {
  int R, G, B;
  int Sum() const { return R + G + B; }
};

Rgb PixelAt(const Image& image, Vector3 screen) {
  // Screen points have y up; image rows run top-down.
  int x = static_cast<int>(screen.x), y = image.Height - 1 - static_cast<int>(screen.y);
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.Width) + static_cast<size_t>(x)) * 4;
  return {image.Pixels[i], image.Pixels[i + 1], image.Pixels[i + 2]};
}

SceneObject* Shape(Engine& engine, MeshPtr mesh, Color color, Vector3 at) {
  SceneObject* object = engine.CreateObject("Shape");
  object->GetTransform().SetPosition(at);
  AddMeshRenderer(*object, std::move(mesh), std::make_shared<Material>("", color));
  return object;
}
}  // namespace

TEST(Screenshot, OffscreenFrameShowsLitShadowedShapesAndUi) {
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::unique_ptr<Window> window;
  {
    IgnoreDriverAllocations ignore;
    window = Window::Open({"test", kWidth, kHeight, false, false});
  }
  if (!window) GTEST_SKIP() << "SDL's offscreen video driver could not create a GL ES 3 context";
  Device::ScreenSize saved = Device::Screen();
  ASSERT_EQ(window->DrawableWidth(), kWidth);
  ASSERT_EQ(window->DrawableHeight(), kHeight);

  {
    GameTestContext context;
    Engine& engine = context.GetEngine();
    std::unique_ptr<GlDevice> device;
    {
      IgnoreDriverAllocations ignore;
      device = std::make_unique<GlDevice>();
    }
    ASSERT_TRUE(device->Ready());
    GlDevice* gl = device.get();
    Renderer& renderer = engine.Require<Renderer>();
    renderer.AttachDevice(std::move(device));
    renderer.Settings.Fog = false;

    SceneObject* cameraObject = engine.CreateObject("Camera");
    Camera* camera = cameraObject->AddComponent<Camera>();
    cameraObject->GetTransform().SetPosition({0, 6, -8});
    cameraObject->GetTransform().LookAt({0, 0, 0});
    SceneObject* sun = engine.CreateObject("Sun");
    Light* light = sun->AddComponent<Light>();
    light->ShadowStrength = 1;
    sun->GetTransform().SetEulerAngles({90, 0, 0});
    ASSERT_LT(light->Direction().y, -0.99f) << "Euler x 90 points the light straight down";

    Shape(engine, Primitives::Plane(30, 30), Color(0.8f, 0.8f, 0.8f), {0, 0, 0})->GetComponent<MeshRenderer>()->CastShadows =
        false;
    Shape(engine, Primitives::Box({1.5f, 0.5f, 1.5f}), Color(0.9f, 0.1f, 0.1f), {0, 2.5f, 0});

    // A green quad at the top-right corner (UI lists are top-left, y down).
    UiDrawList ui;
    const float r = kWidth;
    ui.Vertices = {{r - 20, 0, 0, 0, 0, 1, 0, 1}, {r, 0, 1, 0, 0, 1, 0, 1}, {r, 20, 1, 1, 0, 1, 0, 1}, {r - 20, 20, 0, 1, 0, 1, 0, 1}};
    ui.Indices = {0, 1, 2, 0, 2, 3};
    ui.Commands = {{nullptr, 0, 6, {}}};
    // A 3D preview of a blue ball in an 80 x 80 slot at the bottom-left; its stage sits where the
    // main camera would see it too, but belongs to the preview only.
    SceneObject* stage = engine.CreateObject("Stage");
    stage->GetTransform().SetPosition({3, 1, 0});
    SceneObject* ball = engine.CreateObject("Ball", &stage->GetTransform());
    AddMeshRenderer(*ball, Primitives::Sphere(1), std::make_shared<Material>("", Color(0.1f, 0.2f, 0.95f)));
    UiPreview preview;
    preview.Rect = {0, kHeight - 80.0f, 80, 80};
    preview.Stage = &stage->GetTransform();
    preview.CameraPosition = {3, 1, -4};
    preview.FieldOfView = 40;
    preview.AfterCommand = 1;
    ui.Previews.push_back(preview);
    renderer.SubmitUi(ui);
    DebugOverlay overlay(renderer);
    overlay.Visible = true;
    {
      IgnoreDriverAllocations ignore;
      context.Frame();
    }
    EXPECT_EQ(renderer.Stats().DrawCalls, 3) << "floor and box, and the ball in its preview";
    EXPECT_EQ(renderer.Stats().UiDrawCalls, 2) << "the submitted list and the overlay";

    Image image{kWidth, kHeight, gl->ReadPixels(kWidth, kHeight)};
    auto path = (std::filesystem::temp_directory_path() / "rollcrash_screenshot_test.png").string();
    ASSERT_TRUE(Png::Write(path, image));
    std::optional<Image> read = Png::Read(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Width, kWidth);
    EXPECT_EQ(read->Height, kHeight);
    EXPECT_GT(read->DistinctColors(), 20) << "not a flat image";

    Rgb box = PixelAt(*read, camera->WorldToScreenPoint({0, 2.75f, 0}));
    EXPECT_GT(box.R, box.G + 80) << "the red box is where the camera projects it";
    Rgb shadowed = PixelAt(*read, camera->WorldToScreenPoint({0, 0, 0}));
    Rgb lit = PixelAt(*read, camera->WorldToScreenPoint({3, 0, 0}));
    EXPECT_LT(shadowed.Sum() + 60, lit.Sum()) << "the floor under the box is in its shadow";
    Rgb corner = PixelAt(*read, {kWidth - 5, static_cast<float>(kHeight) - 5, 0});
    EXPECT_GT(corner.G, 200);
    EXPECT_LT(corner.R + corner.B, 40) << "the UI quad is drawn on top, top-right";
    Rgb inPreview = PixelAt(*read, {40, 40, 0});
    EXPECT_GT(inPreview.B, inPreview.R + 80) << "the preview shows the ball";
    Rgb stageInMain = PixelAt(*read, camera->WorldToScreenPoint({3, 1, 0}));
    EXPECT_LT(stageInMain.B, stageInMain.R + 40) << "the stage is not drawn in the main view";
    // The overlay's blue statistics button sits below the frame-rate counter, at the top-left.
    Rgb button = PixelAt(*read, {5, static_cast<float>(kHeight) - 25, 0});
    EXPECT_GT(button.B, button.R + 80) << "the debug overlay is drawn";
    // RC_KEEP_SCREENSHOT=FILE.png keeps the picture for a look.
    if (const char* keep = std::getenv("RC_KEEP_SCREENSHOT")) Png::Write(keep, *read);

    // At half scale the world is drawn smaller and stretched over the whole screen (the box and
    // its shadow stay where they were), while the UI is drawn after it at full resolution: the
    // quad's edge falls between two neighbouring pixels as before.
    renderer.Resolution.Fix(0.5f);
    renderer.SubmitUi(ui);
    {
      IgnoreDriverAllocations ignore;
      context.Frame();
    }
    EXPECT_EQ(renderer.Stats().DrawCalls, 3);
    Image half{kWidth, kHeight, gl->ReadPixels(kWidth, kHeight)};
    Rgb halfBox = PixelAt(half, camera->WorldToScreenPoint({0, 2.75f, 0}));
    EXPECT_GT(halfBox.R, halfBox.G + 80) << "the box is where the camera projects it at full scale";
    EXPECT_LT(PixelAt(half, camera->WorldToScreenPoint({0, 0, 0})).Sum() + 60,
              PixelAt(half, camera->WorldToScreenPoint({3, 0, 0})).Sum())
        << "the shadow is still under the box";
    float row = static_cast<float>(kHeight) - 10;
    Rgb inside = PixelAt(half, {r - 19.5f, row, 0}), outside = PixelAt(half, {r - 20.5f, row, 0});
    EXPECT_GT(inside.G, 240);
    EXPECT_LT(inside.R + inside.B, 15) << "the UI quad's edge column is fully green";
    EXPECT_LT(outside.G, outside.R + 60) << "its neighbour outside shows the floor";
    EXPECT_GT(PixelAt(half, {40, 40, 0}).B, PixelAt(half, {40, 40, 0}).R + 80) << "the preview shows the ball";
    // A view of exactly half each side is doubled: every 2x2 block of the world's pixels (here a
    // band across the box's edges, clear of the UI) holds one colour.
    int blocksBroken = 0, blocksSeen = 0;
    for (int y = kHeight / 4; y < kHeight / 2; y += 2) {
      for (int x = kWidth / 4; x < 3 * kWidth / 4; x += 2) {
        size_t first = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        for (size_t i : {first + 4, first + kWidth * 4, first + kWidth * 4 + 4}) {
          if (std::memcmp(&half.Pixels[first], &half.Pixels[i], 3) != 0) ++blocksBroken;
        }
        ++blocksSeen;
      }
    }
    EXPECT_EQ(blocksBroken, 0) << "of " << blocksSeen << " blocks";
    if (const char* keep = std::getenv("RC_KEEP_HALF_SCREENSHOT")) Png::Write(keep, half);
  }
  window.reset();
  Device::SetScreen(saved);
}
