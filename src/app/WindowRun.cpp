#include "app/WindowRun.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "app/Application.h"
#include "app/AutoPlayer.h"
#include "app/GameAudio.h"
#include "app/GameReport.h"
#include "app/Recording.h"
#include "app/ReplayRun.h"
#include "content/GameScenes.h"
#include "bonus/Bonus.h"
#include "content/RenderDemo.h"
#include "game/Gameplay.h"
#include "game/PauseMenu.h"
#include "progression/Rewards.h"
#include "meshtools/VertexCutInstance.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/loop/FrameLoop.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/StateHash.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/GlDevice.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/sdk/RumbleGamepads.h"
#include "platform/time/Clock.h"
#include "platform/time/GameClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "replay/Recorder.h"
#include "services/AdsManager.h"
#include "ui/ButtonIdentity.h"
#include "ui/KeyboardFocus.h"
#include "ui/PickupNames.h"

namespace {
// The step of the runs that move the game by an exact 60th of a second a frame.
constexpr double kExactFrameStep = 1.0 / 60.0;
constexpr int64_t kDefaultScreenshotFrames = 30;
// Frames the built-in player may take to bring the game to the state of --at: five minutes of game
// time, since some states come only after the games it takes to afford something.
constexpr int64_t kMaxFramesToReachState = 5 * 60 * 60;

// The game's scenes (boot, then the maps), or the renderer's demo scene alone when asked for: it
// checks shadows, instancing and texture scrolling on a new machine without playing.
void AddScenes(Engine& engine, const AppOptions& options) {
  if (options.RenderDemo) {
    RenderDemo::AddScene(engine);
  } else {
    GameScenes::AddAll(engine, !options.NoVertexCuts);
  }
}

// Attaches a GL device to the engine's renderer; false (with an error line) when it cannot draw.
GlDevice* AttachDevice(Engine& engine) {
  auto device = std::make_unique<GlDevice>();
  if (!device->Ready()) {
    Log::Error("Renderer: the GL ES 3 shaders did not build");
    return nullptr;
  }
  GlDevice* raw = device.get();
  engine.Require<Renderer>().AttachDevice(std::move(device));
  return raw;
}

PointerPhase PhaseOf(PointerInput::Phase phase) {
  switch (phase) {
    case PointerInput::Phase::Down:
      return PointerPhase::Down;
    case PointerInput::Phase::Up:
      return PointerPhase::Up;
    case PointerInput::Phase::Move:
      break;
  }
  return PointerPhase::Move;
}

// The renderer draws the game's canvases over the world.
void DrawGameUi(Engine& engine) {
  engine.Require<Renderer>().AddUiSource([](std::vector<const UiDrawList*>& lists) {
    if (UiSystem* ui = UiSystem::Existing()) lists.insert(lists.end(), ui->DrawLists().begin(), ui->DrawLists().end());
  });
}

// The window's events go to the debug overlay first (when there is one), then to the input system;
// the UI system's draw lists go to the renderer.
void Connect(Window& window, Engine& engine, DebugOverlay* overlay) {
  window.OnPointer = [&engine, overlay](const PointerInput& input) {
    if (overlay && overlay->HandlePointer(input)) return true;
    int64_t id = input.PointerId == PointerInput::MouseId ? PointerEvent::MouseId : input.PointerId;
    engine.Require<InputSystem>().FeedPointer({id, PhaseOf(input.Kind), input.Position});
    return true;
  };
  window.OnKey = [&engine, overlay](const KeyInput& key) {
    if (key.Repeat) return;
    KeyCode code = KeyFromName(key.Name);
    // F3 shows and hides the debug overlay; the advertisement debug keys work only while it shows.
    if (overlay && code == KeyCode::F3 && key.Down) {
      overlay->Visible = !overlay->Visible;
      Kelo::AdsManager::DebugKeys = overlay->Visible;
    }
    if (code != KeyCode::None) engine.Require<InputSystem>().FeedKey(code, key.Down);
  };
  window.OnFocusChanged = [&engine](bool focused) {
    if (!focused) engine.Require<InputSystem>().ReleaseAll();
  };
  DrawGameUi(engine);
}

// Wall time of the frames a screenshot run draws on its way, for the frame rate a player would see
// on this machine: the average and the slowest frame with the stage it came in.
class FrameTimes {
 public:
  using Clock = std::chrono::steady_clock;

  void Add(Clock::time_point start, const std::string& stage) {
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    _total += seconds;
    ++_count;
    if (seconds > _slowest) {
      _slowest = seconds;
      _slowestFrame = _count;
      _slowestStage = stage.empty() ? "-" : stage;
    }
    double& worstOfStage = _slowestByStage[stage.empty() ? "-" : stage];
    worstOfStage = std::max(worstOfStage, seconds);
  }

  void Report() const {
    if (_count == 0 || _total <= 0) return;
    std::string stages;
    for (const auto& [stage, seconds] : _slowestByStage) stages += fmt::format(" {} {:.1f}", stage, seconds * 1000);
    Log::Info("Frames: {} in {:.2f} s, {:.1f} fps; slowest {:.1f} ms (frame {}, {}); slowest by stage (ms):{}", _count,
              _total, static_cast<double>(_count) / _total, _slowest * 1000, _slowestFrame, _slowestStage, stages);
  }

 private:
  double _total = 0, _slowest = 0;
  int64_t _count = 0, _slowestFrame = 0;
  std::string _slowestStage;
  std::map<std::string, double> _slowestByStage;
};

// What the scene tools would draw when selected in an editor: every vertex cut's boxes and the
// bounds of the renderers they found.
std::vector<GizmoBox> SceneToolBoxes(Engine& engine) {
  std::vector<GizmoBox> boxes;
  for (const VertexCutInstance* cut : engine.FindComponents<VertexCutInstance>()) {
    for (const VertexCutInstance::Gizmo& gizmo : cut->Gizmos()) boxes.push_back({gizmo.Box, gizmo.Fill});
  }
  return boxes;
}

// `--at focus`: once the built-in player has brought up the menu, key events alone (Tab pressed and
// released, fed through the input system as the window feeds them) walk the focus ring onto an
// upgrade button; a few frames later the ring is drawn there.
class FocusOnUpgrade {
 public:
  static constexpr const char* State = "focus";
  static constexpr const char* After = "menu";

  // Feeds this frame's key event; true once the ring has stood on an upgrade button for a few frames.
  bool BeforeFrame(Engine& engine) {
    std::vector<KeyboardFocus*> focuses = engine.FindComponents<KeyboardFocus>();
    if (focuses.empty()) return false;
    if (OnUpgrade(*focuses.front())) return ++_framesOn > kSettleFrames;
    _framesOn = 0;
    _tabDown = !_tabDown;
    engine.Require<InputSystem>().FeedKey(KeyCode::Tab, _tabDown);
    return false;
  }

 private:
  static constexpr int kSettleFrames = 3;
  static bool OnUpgrade(const KeyboardFocus& focus) {
    const Button* focused = focus.Focused();
    const ButtonIdentity* identity = focused ? ButtonIdentity::Of(*focused) : nullptr;
    return identity && identity->Id == ButtonId::Upgrade;
  }
  bool _tabDown = false;
  int _framesOn = 0;
};

// `--at pickups`: a moment into the roll, one pick-up of each kind is put down in a row across the
// road ahead of the ball, and the pick-up name pop-up is copied once per kind into a column at the
// screen's left, each with its own name and symbol; a few frames later all five of both are drawn
// side by side. A picture to compare the kinds, nothing a game shows at once.
class PickupLineUp {
 public:
  static constexpr const char* State = "pickups";
  static constexpr const char* After = "roll";

  // True once the line-up has stood for a few frames.
  bool BeforeFrame() {
    if (++_frames == kPlaceFrame) Place();
    return _frames > kPlaceFrame + kSettleFrames;
  }

 private:
  static constexpr int kPlaceFrame = 30;
  static constexpr int kSettleFrames = 4;
  // Ahead of the ball and across the road, world units.
  static constexpr float kAhead = 8;
  static constexpr float kSpacing = 3.2f;
  // Between the copied pop-ups, canvas units.
  static constexpr float kPopupPitch = 100;
  static constexpr float kUprightColumnTop = -700;

  static void Place() {
    Gameplay* gameplay = Gameplay::Instance.Get();
    if (!gameplay || !gameplay->WreckingBall) return;
    Vector3 ball = gameplay->WreckingBall->GetTransform().Position();
    std::vector<SceneObject*> kinds;
    for (const Ref<SceneObject>& kind : gameplay->Bonuses) {
      if (kind) kinds.push_back(kind.Get());
    }
    auto typeOf = [](const SceneObject* kind) {
      const Bonus* bonus = kind->GetComponent<Bonus>();
      return bonus ? static_cast<int>(bonus->Type) : 0;
    };
    std::sort(kinds.begin(), kinds.end(), [&](const SceneObject* a, const SceneObject* b) { return typeOf(a) < typeOf(b); });
    float middle = (static_cast<float>(kinds.size()) - 1) * 0.5f;
    for (size_t i = 0; i < kinds.size(); ++i) {
      // The road runs towards -x; +z is the ball's right.
      Vector3 at = ball + Vector3(-kAhead, 0, (static_cast<float>(i) - middle) * kSpacing);
      SceneObject* copy = Instantiate(*kinds[i], nullptr, false);
      copy->GetTransform().SetPosition(at);
      copy->SetActive(true);
    }

    PickupNames* names = PickupNames::Instance.Get();
    if (!names || !names->Popup) return;
    SceneObject& popup = names->Popup->GetSceneObject();
    Transform* canvas = popup.GetTransform().Parent();
    RectTransform* canvasRect = canvas ? canvas->GetSceneObject().GetComponent<RectTransform>() : nullptr;
    float half = canvasRect ? canvasRect->Size().x * 0.5f : 0;
    // At the left edge of a landscape screen; on an upright one, where the column would cover the
    // road, under the line-up instead.
    Vector2 place = names->Popup->AnchoredPosition();
    float width = names->Popup->SizeDelta.x;
    if (half * 2 >= width * 2 + 160) {
      place.x = -half + 40 + width * 0.5f;
    } else {
      place = {0, kUprightColumnTop};
    }
    for (size_t kind = 0; kind < names->Names.size(); ++kind) {
      SceneObject* copy = Instantiate(popup, canvas, false);
      copy->SetActive(true);
      copy->GetTransform().SetLocalScale(Vector3::One());
      if (auto* group = copy->GetComponent<CanvasGroup>()) group->SetAlpha(1);
      copy->GetComponent<RectTransform>()->SetAnchoredPosition(place - Vector2(0, kPopupPitch * static_cast<float>(kind)));
      for (Transform* child : copy->GetTransform().Children()) {
        SceneObject& part = child->GetSceneObject();
        if (Text* label = part.GetComponent<Text>()) {
          label->SetText(names->Names[kind]);
          label->SetColor(names->NameColors[kind]);
        }
        if (part.Name == "Symbol") {
          if (UiImage* symbol = part.GetComponent<UiImage>()) {
            symbol->SpriteRef = names->Symbols[kind];
            symbol->SetColor(names->NameColors[kind]);
          }
        }
      }
    }
  }

  int _frames = 0;
};

// The 3D view's resolution follows the frame time unless the settings file turns that off;
// --view-scale holds it at one scale.
void SetUpViewScale(Engine& engine, const AppOptions& options, const GameAudio& audio) {
  DynamicResolution& resolution = engine.Require<Renderer>().Resolution;
  resolution.SetEnabled(audio.Settings().DynamicResolution);
  if (options.ViewScale > 0) resolution.Fix(static_cast<float>(options.ViewScale) / 100.0f);
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool LoadStartScene(Engine& engine, int scene) {
  if (scene < 0 || scene >= engine.SceneCount()) {
    Log::Error("rollcrash: no scene {} (there are {})", scene, engine.SceneCount());
    return false;
  }
  engine.LoadSceneNow(scene);
  return true;
}
}  // namespace

namespace {
// Everything a window game uses between frames, owned by the frame loop: in the browser the loop
// outlives the call that started it. The members are declared in the order they must be made;
// they are destroyed in reverse.
class WindowGame {
 public:
  // False (with an error line) when the window, its renderer or the recording cannot start; the
  // exit code is then in ExitCode.
  bool Start(const AppOptions& options, std::shared_ptr<void> services) {
    _options = options;
    _services = std::move(services);
    // Declared first so that it is closed last: the engine's renderer frees GL objects in its context.
    _window = Window::Open({"Rollcrash", options.Width, options.Height, true, true});
    if (!_window) return false;
    Log::Info("Window: {}x{}, {}", _window->DrawableWidth(), _window->DrawableHeight(), _window->GlVersion());
    // Before the engine, so that it is closed after it: the game may vibrate until the engine is gone.
    _gamepads = std::make_unique<RumbleGamepads>();
    _window->OnControllersChanged = [this] { _gamepads->ControllersChanged(); };
    // A recorded game runs on a manual clock moved by the measured frame times, so that the steps it
    // keeps are exactly the ones the frames saw. Made before the engine, which it watches.
    if (!options.Record.empty()) {
      std::optional<Replay::Header> head = RecordingHeader(options, Replay::Mode::Window);
      if (!head) return false;
      _recorder.emplace(std::move(*head));
    }
    // The built-in player's games in the window move the game by exactly one 60th of a second a
    // frame, as headless ones do, so a demo plays the same games as `--autoplay` for its seed (at
    // real speed while the frames keep up, slower when they do not).
    bool manualClock = _recorder || options.Demo > 0;
    _engine = std::make_unique<Engine>(manualClock ? static_cast<Clock&>(_recordedClock) : _systemClock);
    Engine& engine = *_engine;
    if (!AttachDevice(engine)) return false;
    _overlay = std::make_unique<DebugOverlay>(engine.Require<Renderer>());
    _overlay->GizmoSource = [&engine] { return SceneToolBoxes(engine); };
    Connect(*_window, engine, _overlay.get());
    // Losing the focus also pauses the game (its overlay keeps animating); coming back leaves it
    // paused until the player resumes.
    _window->OnFocusChanged = [this](bool focused) {
      if (focused) return;
      _engine->Require<InputSystem>().ReleaseAll();
      if (!PauseMenu::Instance) return;
      PauseMenu::Instance->Pause();
      if (_recorder) _recorder->Add(Replay::Event::Of(Replay::Event::Kind::Pause));
    };
    AddScenes(engine, options);
    if (!LoadStartScene(engine, options.Scene)) {
      ExitCode = 2;
      return false;
    }
    _audio = std::make_unique<GameAudio>(false);
    SetUpViewScale(engine, options, *_audio);
    if (_recorder) {
      _recorder->Watch(engine.Require<InputSystem>());
      _recorder->AfterEngine();
    }
    if (options.Demo > 0) _player = std::make_unique<AutoPlayer>(engine);
    _lastFrame = std::chrono::steady_clock::now();
    return true;
  }

  FrameLoop::Next Frame() {
    if (_options.Frames && _frame >= *_options.Frames) return FrameLoop::Next::Stop;
    ++_frame;
    auto frameStart = std::chrono::steady_clock::now();
    if (!_window->PumpEvents()) return FrameLoop::Next::Stop;
    if (_recorder || _player) {
      auto now = std::chrono::steady_clock::now();
      double step = _player ? kExactFrameStep : std::chrono::duration<double>(now - _lastFrame).count();
      _lastFrame = now;
      if (_recorder) _recorder->BeginFrame(step);
      _recordedClock.Advance(step);
    }
    if (_player) {
      if (_tracker.BeforeFrame()) _player->Reset();
      _player->BeforeFrame();
    }
    _engine->RunFrame();
    if (_recorder) _recorder->AfterEngine();
    if (_player && _tracker.AfterFrame() && !PrintDemoGame()) return FrameLoop::Next::Stop;
    if (PauseMenu::Instance && PauseMenu::Instance->QuitRequested()) return FrameLoop::Next::Stop;
    _window->SwapBuffers();
    _engine->Require<Renderer>().Resolution.AddFrame(SecondsSince(frameStart));
    _overlay->CountFrame(_engine->GetClock().WallDeltaTime());
    return _engine->GetClock().Paused() ? FrameLoop::Next::Idle : FrameLoop::Next::Busy;
  }

  // Called once the loop has stopped; the exit code.
  int Finish() {
    if (_recorder && !WriteRecording(_options.Record, _recorder->Finish(CurrentScore(), StateHash(*_engine)))) ExitCode = 1;
    return ExitCode;
  }

  int ExitCode = 1;

 private:
  // --demo: the game that just ended, as --autoplay prints it; false once the last was played.
  bool PrintDemoGame() {
    ++_gamesPlayed;
    std::fputs(GameLine(*_engine, _gamesPlayed, *_tracker.Game(), *Rewards::Instance.Get(), _tracker.Frames(), RewardSaved(),
                        _tracker.MoneySpent())
                   .c_str(),
               stdout);
    std::fflush(stdout);
    return _gamesPlayed < _options.Demo;
  }

  AppOptions _options;
  std::shared_ptr<void> _services;
  std::unique_ptr<Window> _window;
  std::unique_ptr<RumbleGamepads> _gamepads;
  std::optional<Replay::Recorder> _recorder;
  SystemClock _systemClock;
  ManualClock _recordedClock;
  std::unique_ptr<Engine> _engine;
  std::unique_ptr<DebugOverlay> _overlay;
  std::unique_ptr<GameAudio> _audio;
  std::unique_ptr<AutoPlayer> _player;
  GameTracker _tracker;
  int _gamesPlayed = 0;
  int64_t _frame = 0;
  std::chrono::steady_clock::time_point _lastFrame;
};
}  // namespace

int RunWindowed(const AppOptions& options, std::shared_ptr<void> services) {
  auto game = std::make_shared<WindowGame>();
  if (!game->Start(options, std::move(services))) return game->ExitCode;
  game->ExitCode = 0;
  // Where the loop outlives this call (the browser), the game's end comes after this returned 0.
  auto exitCode = std::make_shared<int>(0);
  FrameLoop::Run([game] { return game->Frame(); }, [game, exitCode] { *exitCode = game->Finish(); });
  return *exitCode;
}

int RunReplayWindowed(const Replay::File& file, const AppOptions& options) {
  // At the recorded size, not resizable: the game sees the recorded screen whatever the window does.
  std::unique_ptr<Window> window = Window::Open({"Rollcrash replay", options.Width, options.Height, false, true});
  if (!window) return 1;
  ManualClock clock;
  Engine engine(clock);
  if (!AttachDevice(engine)) return 1;
  // Only the UI's draw lists are connected: no live pointer or key reaches a replay.
  DrawGameUi(engine);
  GameScenes::AddAll(engine);
  ReplayPlayback playback(file, options.Replay, engine, clock);
  if (!LoadStartScene(engine, options.Scene)) return 2;
  GameAudio audio(false);
  SetUpViewScale(engine, options, audio);
  DynamicResolution& resolution = engine.Require<Renderer>().Resolution;

  // Real-time pacing at the recorded steps, each no longer than the engine lets a frame be (a stall
  // in the recording need not freeze the window).
  auto due = std::chrono::steady_clock::now();
  while (window->PumpEvents()) {
    double pace = std::min(playback.NextStep(), GameClock::MaxFrameStep);
    due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(pace));
    auto frameStart = std::chrono::steady_clock::now();
    if (!playback.PlayFrame()) return playback.Finish();
    window->SwapBuffers();
    // The work of the frame, not the wait for its pace.
    resolution.AddFrame(SecondsSince(frameStart));
    std::this_thread::sleep_until(due);
  }
  std::fprintf(stderr, "rollcrash: replay %s closed at frame %zu of %zu; not compared\n", options.Replay.c_str(),
               playback.FramesPlayed(), file.Frames.size());
  return 0;
}

int RunScreenshot(const AppOptions& options) {
  // The offscreen driver renders with no display at all; an explicit SDL_VIDEODRIVER wins.
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::unique_ptr<Window> window = Window::Open({"Rollcrash", options.Width, options.Height, false, false});
  if (!window) return 1;
  ManualClock clock;
  Engine engine(clock);
  GlDevice* device = AttachDevice(engine);
  if (!device) return 1;
  Connect(*window, engine, nullptr);
  AddScenes(engine, options);
  if (!LoadStartScene(engine, options.Scene)) return 2;
  GameAudio audio(false);
  SetUpViewScale(engine, options, audio);
  DynamicResolution& resolution = engine.Require<Renderer>().Resolution;

  bool focusState = options.At == FocusOnUpgrade::State;
  bool pickupsState = options.At == PickupLineUp::State;
  // The player's goal: the menu first when the keys are to take it on from there, the roll when the
  // pick-ups are to be lined up in it.
  std::string goal = focusState ? FocusOnUpgrade::After : pickupsState ? PickupLineUp::After : options.At;
  AutoPlayer player(engine, goal);
  FocusOnUpgrade focusWalk;
  PickupLineUp lineUp;
  bool playerDone = false;
  Ref<Gameplay> game;
  bool reached = options.At.empty();
  int64_t frames = options.At.empty() ? std::max<int64_t>(options.Frames.value_or(kDefaultScreenshotFrames), 1)
                                      : kMaxFramesToReachState;
  FrameTimes times;
  for (int64_t i = 0; i < frames; ++i) {
    FrameTimes::Clock::time_point frameStart = FrameTimes::Clock::now();
    window->PumpEvents();
    if (!options.At.empty()) {
      if (Gameplay::Instance.Get() != game.Get()) {
        game = Gameplay::Instance;
        player.Reset();
      }
      if (!playerDone) player.BeforeFrame();
      if (playerDone && focusState && focusWalk.BeforeFrame(engine)) reached = true;
      if (playerDone && pickupsState && lineUp.BeforeFrame()) reached = true;
    }
    clock.Advance(kExactFrameStep);
    engine.RunFrame();
    if (!options.At.empty() && player.CurrentStage() == goal) {
      playerDone = true;
      reached = reached || !(focusState || pickupsState);
    }
    if (reached && !options.At.empty()) break;
    if (i + 1 < frames) window->SwapBuffers();
    times.Add(frameStart, player.CurrentStage());
    resolution.AddFrame(SecondsSince(frameStart));
  }
  times.Report();
  Log::Info("View scale: {:.0f} % at the last frame, {:.0f} % at the lowest", resolution.Scale() * 100,
            resolution.LowestScale() * 100);
  if (!reached) {
    Log::Error("rollcrash: the game never reached \"{}\"", options.At);
    return 1;
  }
  // The last frame is still in the back buffer.
  Image image{window->DrawableWidth(), window->DrawableHeight(), {}};
  image.Pixels = device->ReadPixels(image.Width, image.Height);
  if (!Png::Write(options.Screenshot, image)) return 1;
  Log::Info("Screenshot: {} ({}x{}, frame {})", options.Screenshot, image.Width, image.Height, engine.FrameCount());
  return 0;
}
