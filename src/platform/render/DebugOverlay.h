#pragma once
// Debug overlays: a frame-rate counter with the 3D view's resolution scale, and three on-screen
// buttons: the renderer's statistics, its batching mode, and the scene tools' boxes drawn over the
// scene (the vertex cuts' boxes and the bounds of the renderers they found). Drawn as a screen-space UI draw list with a small
// built-in vector font, so it needs no UI canvas and works on any GL ES 3 context.
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Mesh.h"
#include "platform/render/WindowInput.h"
#include "platform/ui/UiDrawList.h"

class Renderer;

// A solid, translucent world box the overlay draws over the scene (scene tools' boxes).
struct GizmoBox {
  Bounds Box;
  Color Fill;
};

class DebugOverlay {
 public:
  // Registers itself as a UI source of `renderer` (both must outlive frames drawn with it).
  explicit DebugOverlay(Renderer& renderer);
  ~DebugOverlay();
  DebugOverlay(const DebugOverlay&) = delete;
  DebugOverlay& operator=(const DebugOverlay&) = delete;

  // Hidden at first: a player sees no frame rates unless asked for (the window toggles it with F3).
  bool Visible = false;
  bool ShowStats() const { return _showStats; }
  bool ShowGizmos() const { return _showGizmos; }
  // Where the boxes of the third button come from (the scene tools' boxes); none when empty.
  std::function<std::vector<GizmoBox>()> GizmoSource;

  // Counts one frame of `realSeconds` for the frame-rate counter.
  void CountFrame(double realSeconds);
  float FramesPerSecond() const { return _fps; }

  // A press on one of the buttons toggles it and is consumed (true), and so are that pointer's
  // moves and release; other events pass.
  bool HandlePointer(const PointerInput& input);

  // Lays the overlay out for a screen of `width` x `height` pixels.
  const UiDrawList& Build(int width, int height);

 private:
  struct Box {
    float X = 0, Y = 0, Width = 0, Height = 0;  // top-left origin, y down
    bool Contains(float x, float y) const { return x >= X && y >= Y && x < X + Width && y < Y + Height; }
  };
  void AddRect(const Box& box, float r, float g, float b, float a);
  void AddText(float x, float y, const std::string& text, float scale);
  // The box's six faces seen from the main camera; nothing when a corner lies behind it.
  void AddGizmo(const GizmoBox& gizmo, int width, int height);
  float Scale() const;

  Renderer& _renderer;
  int _sourceId = 0;
  UiDrawList _list;
  bool _showStats = false;
  bool _showGizmos = false;
  bool _capturing = false;
  int _capturedPointer = 0;
  Box _statsButton, _batchButton, _gizmoButton;
  int _screenHeight = 720;
  double _window = 0;
  int _framesInWindow = 0;
  float _fps = 0;
};
