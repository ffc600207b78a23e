#pragma once
// What the UI canvas hands the renderer each frame: textured, tinted triangles in screen pixels
// (origin top-left, y down), in draw order, grouped into commands that share a texture and a clip.
// The UI owns the pixels of its textures (font atlases, sprites); the renderer uploads a texture
// when it first sees its id or when its Version changes.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

class Transform;

struct UiTexture {
  uint32_t Id = 0;       // unique per texture for the run; 0 means "plain white"
  uint32_t Version = 0;  // bumped when Pixels change
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;  // RGBA8, row-major, top row first
};

struct UiVertex {
  float X, Y;        // screen pixels
  float U, V;        // texture coordinates, 0..1
  float R, G, B, A;  // tint, multiplied with the texture
};

struct UiClipRect {
  float X = 0, Y = 0, Width = 0, Height = 0;  // screen pixels; Width <= 0 means no clipping
};

struct UiDrawCommand {
  const UiTexture* Texture = nullptr;  // nullptr: plain white; transient: valid for this frame only
  uint32_t FirstIndex = 0;
  uint32_t IndexCount = 0;
  UiClipRect Clip;
};

// A 3D preview inside the UI (UiPreviewSlot): draw everything under Stage into the rectangle, with a
// perspective camera at CameraPosition turned by CameraRotation (looking along its +z), after the
// list's first AfterCommand commands (so UI drawn later in the list covers it).
struct UiPreview {
  UiClipRect Rect;                    // screen pixels, origin top-left, y down
  Transform* Stage = nullptr;         // transient: valid for this frame only
  Vector3 CameraPosition;
  Quaternion CameraRotation;
  float FieldOfView = 30;             // vertical, degrees
  uint32_t AfterCommand = 0;
};

// One canvas's draw data; world-space canvases also carry the plane they lie in.
struct UiDrawList {
  std::vector<UiVertex> Vertices;
  std::vector<uint32_t> Indices;
  std::vector<UiDrawCommand> Commands;
  std::vector<UiPreview> Previews;
  bool WorldSpace = false;
  // World-space canvases: column-major 4x4 matrix from canvas pixels to world units. Canvas pixels
  // of a world-space list: origin at the canvas's pivot, x right, y down (canvas units).
  float CanvasToWorld[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  int SortOrder = 0;

  void Clear() {
    Vertices.clear();
    Indices.clear();
    Commands.clear();
    Previews.clear();
  }
};
