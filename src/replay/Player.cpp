/*
 * Applies one recorded frame per BeginFrame call, sending each event to its target in recorded
 * order and returning the step for the caller's clock.
 */
#include "replay/Player.h"

#include "platform/input/InputSystem.h"
#include "platform/random/Random.h"

namespace Replay {
Player::Player(const File& file) : _file(file), _screen{file.Head.Width, file.Head.Height} { Device::SetScreen(_screen); }

double Player::BeginFrame(InputSystem& input) {
  // The index moves on before the events run, so OnPause already sees this frame counted in
  // FramesPlayed.
  const Frame& frame = _file.Frames[_next++];
  // A window's own resizing must not reach the game: it sees the recorded screen.
  Device::SetScreen(_screen);
  for (const Event& event : frame.Events) Apply(event, input);
  return frame.Step;
}

void Player::Apply(const Event& event, InputSystem& input) {
  switch (event.Type) {
    case Event::Kind::Pointer:
      input.FeedPointer(event.Pointer);
      return;
    case Event::Kind::Key:
      input.FeedKey(event.Key, event.Down);
      return;
    case Event::Kind::ReleaseAll:
      input.ReleaseAll();
      return;
    case Event::Kind::Pause:
      if (OnPause) OnPause();
      return;
    case Event::Kind::Screen:
      // Kept as well as applied, because BeginFrame sets _screen again on every frame.
      _screen = {event.Width, event.Height};
      Device::SetScreen(_screen);
      return;
    case Event::Kind::Random:
      Random::Skip(event.Draws);
      return;
  }
}
}  // namespace Replay
