#pragma once
// The runs that open the window: playing, and rendering a screenshot.
struct AppOptions;
class Engine;

// Plays in the window until it closes (or for --frames frames). Exit code.
int RunWindowed(const AppOptions& options);
// Renders --frames frames of --scene on an exact 1/60 s clock and writes the last one as PNG.
// With no SDL_VIDEODRIVER set it uses SDL's offscreen driver, so no display is needed. Exit code.
int RunScreenshot(const AppOptions& options);

// Presses that no UI element takes go to the collider under the pointer: a ray from the main camera
// through the pointer, cast into the physics world (the collider's own object gets the events).
void ConnectWorldPicking(Engine& engine);
