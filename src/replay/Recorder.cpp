/*
 * Builds a replay in memory, one frame at a time. Fed samples and added events collect in
 * `_pending` until BeginFrame moves them into a new frame, behind the generator and screen events
 * it derives by comparing current values with remembered ones. AfterEngine has to follow each
 * engine run, or the engine's own draws would be counted as the driver's.
 */
#include "replay/Recorder.h"

#include <utility>

#include "platform/input/InputSystem.h"
#include "platform/random/Random.h"

namespace Replay {
namespace {
Event FromFed(const InputSystem::FedSample& fed) {
  Event event;
  switch (fed.Type) {
    case InputSystem::FedSample::Kind::Pointer:
      event.Type = Event::Kind::Pointer;
      event.Pointer = fed.Pointer;
      break;
    case InputSystem::FedSample::Kind::Key:
      event.Type = Event::Kind::Key;
      event.Key = fed.Key;
      event.Down = fed.Down;
      break;
    case InputSystem::FedSample::Kind::ReleaseAll:
      event.Type = Event::Kind::ReleaseAll;
      break;
  }
  return event;
}
}  // namespace

Recorder::Recorder(Header head) : _drawsAfterEngine(Random::Draws()), _screen{head.Width, head.Height} {
  _file.Head = std::move(head);
}

void Recorder::Watch(InputSystem& input) {
  input.SetFeedObserver([this](const InputSystem::FedSample& fed) { Add(FromFed(fed)); });
}

void Recorder::Add(const Event& event) { _pending.push_back(event); }

void Recorder::BeginFrame(double step) {
  Frame frame{step, {}};
  // The generator and the screen come first: the fed samples only wait in a queue until the frame.
  if (uint64_t draws = Random::Draws() - _drawsAfterEngine; draws > 0) {
    // Only the difference is stored: 120 draws at AfterEngine and 123 now give Draws = 3.
    Event random = Event::Of(Event::Kind::Random);
    random.Draws = draws;
    frame.Events.push_back(random);
  }
  Device::ScreenSize screen = Device::Screen();
  if (screen.Width != _screen.Width || screen.Height != _screen.Height) {
    Event resized = Event::Of(Event::Kind::Screen);
    resized.Width = screen.Width;
    resized.Height = screen.Height;
    frame.Events.push_back(resized);
    // Remembered so that a change is recorded once, not again in each later frame.
    _screen = screen;
  }
  frame.Events.insert(frame.Events.end(), _pending.begin(), _pending.end());
  _pending.clear();
  _file.Frames.push_back(std::move(frame));
}

void Recorder::AfterEngine() { _drawsAfterEngine = Random::Draws(); }

File Recorder::Finish(int32_t score, uint64_t hash) const {
  // Works on a copy, so recording can go on and Finish can be called again later.
  File file = _file;
  file.Tail = {FrameCount(), file.EventCount(), score, hash};
  return file;
}
}  // namespace Replay
