#pragma once
// The runs that open the window: playing, and rendering a screenshot.
struct AppOptions;

// Plays in the window until it closes (or for --frames frames). Exit code.
int RunWindowed(const AppOptions& options);
// Renders --frames frames of --scene on an exact 1/60 s clock and writes the last one as PNG; with
// --at STATE, the first frame at which the built-in player has brought the game to STATE. With no
// SDL_VIDEODRIVER set it uses SDL's offscreen driver, so no display is needed. Exit code.
int RunScreenshot(const AppOptions& options);
