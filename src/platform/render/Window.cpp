/*
 * Opens an SDL window with a GL ES 3 context, turns SDL's event queue into callbacks in drawable
 * pixels, and paces the GPU at each swap. Open must succeed first, since the other methods use the
 * window handle unchecked and the GL calls need the context it made current. After that a loop
 * pumps events, draws and swaps. The drawable size is the shared state: it is refreshed on
 * opening, resizing and fullscreen changes, passed on to Device, and used to scale mouse and
 * finger positions.
 */
#include "platform/render/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include <GLES3/gl3.h>

#include "platform/device/Device.h"
#include "platform/log/Log.h"

namespace {
SDL_Window* Sdl(void* window) { return static_cast<SDL_Window*>(window); }

// A frame the GPU has not finished in a second is not waited for any longer.
constexpr GLuint64 kFrameFenceTimeoutNs = 1'000'000'000;
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error("Window: no video: {}", SDL_GetError());
    return nullptr;
  }
  // SDL reads these attributes when it creates the window and context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (options.Resizable ? SDL_WINDOW_RESIZABLE : 0);
  std::unique_ptr<Window> window(new Window());
  window->_window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.Width, options.Height, flags);
  if (!window->_window) {
    Log::Error("Window: cannot create the window: {}", SDL_GetError());
    // The destructor quits the subsystem only when a window exists, so this path has to balance
    // the successful init itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  window->_context = SDL_GL_CreateContext(Sdl(window->_window));
  if (!window->_context) {
    Log::Error("Window: no OpenGL ES 3 context: {}", SDL_GetError());
    return nullptr;  // the destructor closes the window
  }
  SDL_GL_MakeCurrent(Sdl(window->_window), window->_context);
  // Adaptive vsync first, then plain; drivers without either run unsynchronised.
  if (options.VSync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  window->RefreshDrawableSize();
  return window;
}

// Teardown runs in reverse: deleting the fence needs the context, and the context goes before its
// window. Null checks let a partly opened window be destroyed too.
Window::~Window() {
  if (_frameFence) glDeleteSync(static_cast<GLsync>(_frameFence));
  if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
  if (_window) {
    SDL_DestroyWindow(Sdl(_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

std::string Window::GlVersion() const {
  // glGetString returns null on an error, and a std::string must not be built from null, hence the
  // "?".
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
}

void Window::RefreshDrawableSize() {
  SDL_GL_GetDrawableSize(Sdl(_window), &_drawableWidth, &_drawableHeight);
  // Falls back to the size in window points when SDL reports an empty drawable.
  if (_drawableWidth <= 0 || _drawableHeight <= 0) SDL_GetWindowSize(Sdl(_window), &_drawableWidth, &_drawableHeight);
  Device::SetScreen({_drawableWidth, _drawableHeight});
}

void Window::SwapBuffers() {
  SDL_GL_SwapWindow(Sdl(_window));
  WaitForPreviousFrame();
}

void Window::WaitForPreviousFrame() {
#ifdef __EMSCRIPTEN__
  // The browser paces the frames itself, and WebGL refuses a client wait with a timeout.
  return;
#endif
  // A driver that is never made to wait (a software rasteriser on an offscreen surface) queues
  // frame after frame, and the first call that must touch their results (a texture upload) then
  // pays for all of them in one long frame. Waiting here for the frame before this one keeps one
  // frame in flight, so each frame pays for its own drawing.
  auto* previous = static_cast<GLsync>(_frameFence);
  if (previous) {
    // The flush bit makes sure the fence itself reaches the GPU; otherwise the wait could last
    // until the timeout. The result is ignored: finished or timed out, the fence is deleted and
    // the loop goes on.
    glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameFenceTimeoutNs);
    glDeleteSync(previous);
  }
  // Fences the frame just swapped, for the next call to wait on. The first call finds no fence and
  // only sets one.
  _frameFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// The desktop flag contains SDL's plain fullscreen bit, so either fullscreen mode counts.
bool Window::Fullscreen() const { return (SDL_GetWindowFlags(Sdl(_window)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::ToggleFullscreen() {
  SDL_SetWindowFullscreen(Sdl(_window), Fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  RefreshDrawableSize();
}

// Maps SDL's finger ids to small pointer ids. Fingers A and B get 1 and 2; if A lifts, B keeps 2
// and a new finger gets 3. A release of an unknown finger still gets an id, but it isn't stored.
int Window::TouchPointer(int64_t fingerId, bool release) {
  auto it = _fingers.find(fingerId);
  int id = 0;
  if (it == _fingers.end()) {
    id = _nextPointer++;
    if (!release) _fingers.emplace(fingerId, id);
  } else {
    id = it->second;
    if (release) _fingers.erase(it);
  }
  // Numbering restarts only when no finger is left; restarting earlier could give out an id still
  // held.
  if (_fingers.empty()) _nextPointer = 1;
  return id;
}

bool Window::PumpEvents() {
  int windowWidth = 1, windowHeight = 1;
  SDL_GetWindowSize(Sdl(_window), &windowWidth, &windowHeight);
  // Mouse coordinates are in window points; the drawable may have more pixels (high DPI).
  auto mousePixels = [&](int x, int y) {
    // With a 1280x720 window and a 2560x1440 drawable both scales are 2, so point (100, 50)
    // becomes (200, 1340) after the y flip. The max avoids dividing by zero.
    float sx = static_cast<float>(_drawableWidth) / static_cast<float>(std::max(windowWidth, 1));
    float sy = static_cast<float>(_drawableHeight) / static_cast<float>(std::max(windowHeight, 1));
    return Vector2(static_cast<float>(x) * sx, static_cast<float>(_drawableHeight) - static_cast<float>(y) * sy);
  };
  auto pointer = [&](PointerInput input) {
    if (OnPointer) OnPointer(input);
  };

  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        _quit = true;
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            _quit = true;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            RefreshDrawableSize();
            // The mouse conversion captures these sizes by reference, so later events in this same
            // pump use the new scale.
            SDL_GetWindowSize(Sdl(_window), &windowWidth, &windowHeight);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            if (OnFocusChanged) OnFocusChanged(false);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (OnFocusChanged) OnFocusChanged(true);
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Holding the key sends repeats, which would keep flipping the mode if they weren't
        // excluded here.
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
          ToggleFullscreen();
          break;
        }
        if (OnKey) OnKey({SDL_GetKeyName(event.key.keysym.sym), event.type == SDL_KEYDOWN, event.key.repeat != 0});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events
        pointer({event.type == SDL_MOUSEBUTTONDOWN ? PointerInput::Phase::Down : PointerInput::Phase::Up, PointerInput::MouseId,
                 mousePixels(event.button.x, event.button.y), event.button.button});
        break;
      case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        // A move carries one button, so left wins over right and right over middle: with left and
        // right held it reports 1.
        int button = (event.motion.state & SDL_BUTTON_LMASK)   ? 1
                     : (event.motion.state & SDL_BUTTON_RMASK) ? 3
                     : (event.motion.state & SDL_BUTTON_MMASK) ? 2
                                                               : 0;
        pointer({PointerInput::Phase::Move, PointerInput::MouseId, mousePixels(event.motion.x, event.motion.y), button});
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_CONTROLLERAXISMOTION:
        _gamepads.Handle(event, OnKey);
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
        // The controller is handled before the callback, so listeners run after GamepadKeys has
        // seen the change.
        _gamepads.Handle(event, OnKey);
        if (OnControllersChanged) OnControllersChanged();
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        bool up = event.type == SDL_FINGERUP;
        PointerInput::Phase phase = event.type == SDL_FINGERDOWN ? PointerInput::Phase::Down
                                    : up                         ? PointerInput::Phase::Up
                                                                 : PointerInput::Phase::Move;
        // Finger positions are fractions of the window with y down, so they scale straight to the
        // drawable: (0.25, 0.25) on 1280x720 gives (320, 540).
        Vector2 at{event.tfinger.x * static_cast<float>(_drawableWidth),
                   (1 - event.tfinger.y) * static_cast<float>(_drawableHeight)};
        // On release the id is read before the finger is forgotten, so Up carries the same id as
        // Down.
        pointer({phase, TouchPointer(static_cast<int64_t>(event.tfinger.fingerId), up), at, 1});
        break;
      }
      default:
        break;
    }
  }
  // The flag is never cleared here, so once closing is requested every later call returns false
  // too. Events queued behind the request are still delivered.
  return !_quit;
}
