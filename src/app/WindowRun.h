#pragma once
// The runs that open the window: playing, and rendering a screenshot.
#include <memory>

struct AppOptions;
namespace Replay {
struct File;
}

// Plays in the window until it closes (or for --frames frames, or until the built-in player has
// played --demo games). `services` is kept alive as long as the game runs. Exit code; in the
// browser the game goes on after this returns 0.
int RunWindowed(const AppOptions& options, std::shared_ptr<void> services);
// Renders --frames frames of --scene on an exact 1/60 s clock and writes the last one as PNG; with
// --at STATE, the first frame at which the built-in player has brought the game to STATE. With no
// SDL_VIDEODRIVER set it uses SDL's offscreen driver, so no display is needed. Exit code.
int RunScreenshot(const AppOptions& options);
// Plays --replay FILE in a window at the recorded size, paced by the recorded frame steps; the
// window's pointer and keys are ignored, closing it stops the replay. Exit code as
// ReplayPlayback::Finish (0 when closed early).
int RunReplayWindowed(const Replay::File& file, const AppOptions& options);
