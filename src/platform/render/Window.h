#pragma once
// The one SDL2 window with its OpenGL ES 3.0 context, and the one event pump of the process.
// The window handles quitting, resizing (Device::SetScreen follows the drawable size), F11
// (fullscreen toggle) itself, and hands pointer, key, focus and game-controller events on through
// the callbacks. A game controller's buttons and left stick arrive as keys named "Gamepad ..."
// (KeyFromName), translated by GamepadKeys, which opens every controller as it is connected.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/GamepadKeys.h"
#include "platform/render/WindowInput.h"


struct WindowOptions {
  std::string Title = "Rollcrash";
  int Width = 1280;
  int Height = 720;
  bool Resizable = true;
  bool VSync = true;
};

class Window {
 public:
  // Opens the window and makes its GL context current; nullptr with an error line when SDL has no
  // video or no GL ES 3 context can be made.
  static std::unique_ptr<Window> Open(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles every pending event. False once the window was asked to close.
  bool PumpEvents();
  // Shows the frame drawn, then waits until the GPU has finished the one before it.
  void SwapBuffers();
  void ToggleFullscreen();
  bool Fullscreen() const;
  int DrawableWidth() const { return _drawableWidth; }
  int DrawableHeight() const { return _drawableHeight; }
  // The GL version string, for the log.
  std::string GlVersion() const;

  // Called for each pointer event; return true to consume it (debug overlay buttons).
  std::function<bool(const PointerInput&)> OnPointer;
  // Called for each key event (F11 excepted), the game controller's included.
  std::function<void(const KeyInput&)> OnKey;
  // Called when the window gains (true) or loses (false) the keyboard focus.
  std::function<void(bool focused)> OnFocusChanged;
  // Called when a game controller was connected or disconnected. SDL reports them only while its
  // game-controller subsystem runs, and reports the ones already connected when it starts.
  std::function<void()> OnControllersChanged;

 private:
  Window() = default;
  void RefreshDrawableSize();
  int TouchPointer(int64_t fingerId, bool release);
  void WaitForPreviousFrame();

  void* _window = nullptr;   // SDL_Window
  void* _context = nullptr;  // SDL_GLContext
  void* _frameFence = nullptr;  // GLsync of the last frame swapped
  int _drawableWidth = 0, _drawableHeight = 0;
  bool _quit = false;
  std::unordered_map<int64_t, int> _fingers;
  int _nextPointer = 1;
  GamepadKeys _gamepads;
};
