/*
 * Turns frame timing, renderer statistics and world boxes into one UI draw list, and turns presses
 * on its buttons into toggles. While the overlay is visible, the source callback runs Build, which
 * empties the shared list and fills it again from the current state. Build also stores the screen
 * height and the button rectangles, and HandlePointer tests presses against these, so a hit is
 * judged by the last layout built. CountFrame works apart from drawing and only supplies the frame
 * rate that Build prints.
 */
#include "platform/render/DebugOverlay.h"

#include <fmt/format.h>
#include <stb_easy_font.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace {
constexpr double kFpsWindowSeconds = 0.5;
}  // namespace

DebugOverlay::DebugOverlay(Renderer& renderer) : _renderer(renderer) {
  // The callback captures this and hands out a pointer to the member list, so the object must stay
  // at one address and the id is kept for the destructor to unregister it.
  _sourceId = _renderer.AddUiSource([this](std::vector<const UiDrawList*>& lists) {
    if (!Visible) return;
    Device::ScreenSize screen = Device::Screen();
    lists.push_back(&Build(screen.Width, screen.Height));
  });
}

DebugOverlay::~DebugOverlay() { _renderer.RemoveUiSource(_sourceId); }

// Divides by the time that really passed, not by the nominal window: 30 frames in 0.5 s give 60
// fps, and a single 2 s frame gives 0.5. Between windows the last result stands, which keeps the
// number readable.
void DebugOverlay::CountFrame(double realSeconds) {
  _window += realSeconds;
  ++_framesInWindow;
  if (_window >= kFpsWindowSeconds) {
    _fps = static_cast<float>(_framesInWindow / _window);
    _window = 0;
    _framesInWindow = 0;
  }
}

bool DebugOverlay::HandlePointer(const PointerInput& input) {
  // Comes before the visibility test, so a press that began on a button keeps its moves and
  // release even if the overlay is hidden meanwhile.
  if (_capturing && input.PointerId == _capturedPointer) {
    if (input.Kind == PointerInput::Phase::Up) _capturing = false;
    return true;
  }
  if (!Visible || input.Kind != PointerInput::Phase::Down) return false;
  // Pointer positions count y from the bottom and the boxes from the top, hence the flip with the
  // height of the last Build.
  float x = input.Position.x, y = static_cast<float>(_screenHeight) - input.Position.y;
  bool onStats = _statsButton.Contains(x, y), onBatching = _batchButton.Contains(x, y);
  bool onGizmos = GizmoSource && _gizmoButton.Contains(x, y);
  if (!onStats && !onBatching && !onGizmos) return false;
  if (onStats) _showStats = !_showStats;
  // The mode lives in the renderer, and Build reads it back for the label, so no copy here can go
  // stale.
  if (onBatching) _renderer.SetBatching(!_renderer.Batching());
  if (onGizmos) _showGizmos = !_showGizmos;
  _capturing = true;
  _capturedPointer = input.PointerId;
  return true;
}

// Whole multiples keep the font's strokes even: a height of 720 gives 2, 1080 gives 3, and
// anything small stays at 1. Build must set the height before calling this.
float DebugOverlay::Scale() const { return std::max(1.0f, std::round(static_cast<float>(_screenHeight) / 360.0f)); }

void DebugOverlay::AddRect(const Box& box, float r, float g, float b, float a) {
  auto first = static_cast<uint32_t>(_list.Vertices.size());
  _list.Vertices.push_back({box.X, box.Y, 0, 0, r, g, b, a});
  _list.Vertices.push_back({box.X + box.Width, box.Y, 1, 0, r, g, b, a});
  _list.Vertices.push_back({box.X + box.Width, box.Y + box.Height, 1, 1, r, g, b, a});
  _list.Vertices.push_back({box.X, box.Y + box.Height, 0, 1, r, g, b, a});
  _list.Indices.insert(_list.Indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

void DebugOverlay::AddText(float x, float y, const std::string& text, float scale) {
  // The font functions take a mutable, null-terminated char pointer, so the string is copied.
  std::vector<char> chars(text.begin(), text.end());
  chars.push_back('\0');
  // stb_easy_font writes 4 vertices of 16 bytes per quad.
  std::vector<char> buffer(text.size() * 1200 + 64);
  unsigned char white[4] = {255, 255, 255, 255};
  int quads = stb_easy_font_print(0, 0, chars.data(), white, buffer.data(), static_cast<int>(buffer.size()));
  for (int q = 0; q < quads; ++q) {
    auto first = static_cast<uint32_t>(_list.Vertices.size());
    for (int v = 0; v < 4; ++v) {
      // Only x and y are read from each vertex. The text is laid out at the origin, so scaling
      // happens about its top-left corner before the move to (x, y).
      const float* p = reinterpret_cast<const float*>(&buffer[static_cast<size_t>((q * 4 + v) * 16)]);
      _list.Vertices.push_back({x + p[0] * scale, y + p[1] * scale, 0, 0, 1, 1, 1, 1});
    }
    _list.Indices.insert(_list.Indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
}

void DebugOverlay::AddGizmo(const GizmoBox& gizmo, int width, int height) {
  const Camera* camera = Camera::Main();
  if (!camera) return;
  Vector3 lo = gizmo.Box.Min(), hi = gizmo.Box.Max();
  float corner[8][2];
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the low or high side per axis: i = 5 is high x, low y, high z.
    Vector3 world{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
    Vector3 screen = camera->WorldToScreenPoint(world);
    // Projection breaks down at or behind the camera, so one such corner drops the whole box. The
    // negated test also rejects NaN, and nothing has been added to the list yet.
    if (!(screen.z > camera->NearClipPlane)) return;
    // Screen points have their origin at the bottom; the overlay's list at the top.
    corner[i][0] = screen.x * static_cast<float>(width) / static_cast<float>(camera->PixelWidth());
    corner[i][1] = static_cast<float>(height) - screen.y * static_cast<float>(height) / static_cast<float>(camera->PixelHeight());
  }
  // Each face as two triangles over its four corners (bit 0: x, bit 1: y, bit 2: z).
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& face : kFaces) {
    auto first = static_cast<uint32_t>(_list.Vertices.size());
    // The corners run around the face's edge, which lets the two triangles share a diagonal and
    // cover it without a gap.
    for (int i : face) {
      _list.Vertices.push_back({corner[i][0], corner[i][1], 0, 0, gizmo.Fill.r, gizmo.Fill.g, gizmo.Fill.b, gizmo.Fill.a});
    }
    _list.Indices.insert(_list.Indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
}

const UiDrawList& DebugOverlay::Build(int width, int height) {
  _screenHeight = std::max(height, 1);
  _list.Clear();
  _list.SortOrder = 1 << 20;  // above every game canvas
  float s = Scale();
  float pad = 4 * s, lineHeight = 10 * s;
  auto textWidth = [&](const std::string& text) {
    std::vector<char> chars(text.begin(), text.end());
    chars.push_back('\0');
    return static_cast<float>(stb_easy_font_width(chars.data())) * s;
  };

  // With the 3D view's scale: below 100 % the world is drawn smaller and stretched.
  std::string fps = fmt::format("{:.0f} fps, view {:.0f} %", _fps, _renderer.Resolution.Scale() * 100);
  std::string statsLabel = _showStats ? "Stats: on" : "Stats: off";
  std::string batchLabel = _renderer.Batching() ? "Batching: on" : "Batching: off";
  std::string gizmoLabel = _showGizmos ? "Boxes: on" : "Boxes: off";
  // Boxes go in first, because later triangles of the list are drawn over them and the panel must
  // stay readable.
  if (_showGizmos && GizmoSource) {
    for (const GizmoBox& gizmo : GizmoSource()) AddGizmo(gizmo, width, height);
  }
  float x = pad, y = pad;
  Box fpsBox{x, y, textWidth(fps) + 2 * pad, lineHeight + pad};
  AddRect(fpsBox, 0, 0, 0, 0.55f);
  AddText(x + pad, y + pad, fps, s);
  y += fpsBox.Height + pad;
  _statsButton = {x, y, textWidth(statsLabel) + 2 * pad, lineHeight + 2 * pad};
  _batchButton = {_statsButton.X + _statsButton.Width + pad, y, textWidth(batchLabel) + 2 * pad, lineHeight + 2 * pad};
  AddRect(_statsButton, 0.15f, 0.35f, 0.75f, 0.85f);
  AddRect(_batchButton, 0.15f, 0.55f, 0.3f, 0.85f);
  AddText(_statsButton.X + pad, y + 1.5f * pad, statsLabel, s);
  AddText(_batchButton.X + pad, y + 1.5f * pad, batchLabel, s);
  if (GizmoSource) {
    _gizmoButton = {_batchButton.X + _batchButton.Width + pad, y, textWidth(gizmoLabel) + 2 * pad, lineHeight + 2 * pad};
    AddRect(_gizmoButton, 0.55f, 0.35f, 0.15f, 0.85f);
    AddText(_gizmoButton.X + pad, y + 1.5f * pad, gizmoLabel, s);
  } else {
    // An empty box contains no point, so the spot of a button that is no longer drawn cannot be
    // hit.
    _gizmoButton = {};
  }
  y += _statsButton.Height + pad;

  if (_showStats) {
    const RenderStats& st = _renderer.Stats();
    std::vector<std::string> lines = {
        fmt::format("draw calls {}", st.DrawCalls),   fmt::format("batches {}", st.Batches),
        fmt::format("triangles {}", st.Triangles),    fmt::format("shadow calls {}", st.ShadowDrawCalls),
        fmt::format("renderers {} (culled {})", st.Renderers, st.Culled), fmt::format("ui calls {}", st.UiDrawCalls),
        fmt::format("all calls {} (world + shadow + ui)", st.DrawCalls + st.ShadowDrawCalls + st.UiDrawCalls),
    };
    float w = 0;
    for (const auto& line : lines) w = std::max(w, textWidth(line));
    // The background needs the widest line and the line count before any text is added: at scale
    // 2, seven lines take 7 × 20 + 16 = 156 pixels.
    AddRect({x, y, w + 2 * pad, lineHeight * static_cast<float>(lines.size()) + 2 * pad}, 0, 0, 0, 0.55f);
    for (const auto& line : lines) {
      AddText(x + pad, y + pad, line, s);
      y += lineHeight;
    }
  }
  // One command spans the whole list, so it has to come last, when the index count is final.
  _list.Commands.push_back({nullptr, 0, static_cast<uint32_t>(_list.Indices.size()), {}});
  return _list;
}
