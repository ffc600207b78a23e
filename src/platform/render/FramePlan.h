#pragma once
// What one frame draws, worked out on the CPU from the scene's renderers: the camera, the light,
// and the draw batches of each pass with their instance matrices. The GPU device only executes a
// plan, so grouping and statistics are the same (and testable) without a window.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

// A rectangle of screen pixels, origin top-left, y down.
struct UiClipRectPixels {
  float X = 0, Y = 0, Width = 0, Height = 0;
};

struct RenderStats {
  // Draw calls of the main (camera) pass; each batch is one call.
  int DrawCalls = 0;
  // Of those, calls that drew several instances at once.
  int Batches = 0;
  // Triangles drawn by the main pass (instances included).
  int64_t Triangles = 0;
  int ShadowDrawCalls = 0;
  // Triangles drawn into the shadow map (instances included).
  int64_t ShadowTriangles = 0;
  // Mesh renderers drawn (before batching), and those left out because the camera cannot see them.
  int Renderers = 0;
  int Culled = 0;
  // UI draw calls, counted by the device.
  int UiDrawCalls = 0;
};

// One draw call: InstanceCount instances of one sub-mesh with one material.
struct DrawBatch {
  const Mesh* MeshData = nullptr;
  int SubMesh = 0;
  const Material* MaterialData = nullptr;  // nullptr in the shadow pass
  uint32_t FirstInstance = 0;              // into FramePlan::Instances
  uint32_t InstanceCount = 0;
  bool Instanced = false;                  // drawn with instancing (batching on, any count)
  bool ReceiveShadows = true;
  // Distance from the camera to the far side of the nearest instance's bounds: opaque batches are
  // drawn by it, nearest first, so the depth test spares the shading of what they hide.
  float NearestFar = 0;
  // Into FramePlan::Tints: each instance's colour multiplies the material's (particles); -1: none.
  int32_t FirstTint = -1;
};

// Transient: the pointers are valid only until the scene changes (use within the frame).
struct FramePlan {
  bool HasCamera = false;
  glm::mat4 View{1.0f}, Projection{1.0f};
  Vector3 CameraPosition;
  float FarClip = 1000;
  Color Background = Color::Black();
  bool ClearWithSky = true;
  // Off for 3D previews inside the UI: they keep the UI behind them and clear only depth.
  bool ClearColor = true;
  bool Fog = true;
  // The 3D view's resolution as a share of the screen's (each side), below 1 when the frame time
  // calls for it (see DynamicResolution); the UI over it is drawn at full resolution.
  float ViewScale = 1;

  bool HasLight = false;
  Vector3 LightDirection{0, -1, 0};  // the way the light travels
  Color LightColor;
  bool Shadows = false;
  float ShadowStrength = 0;
  // The shadow map's side in texels: the settings' size at full scale, shrunk with the view's scale
  // (see Renderer::ShadowMapSizeFor).
  int ShadowMapSize = 0;
  glm::mat4 LightViewProjection{1.0f};
  // Shadow-map texels about a pixel wide (1.5 at most) where the view meets the ground: the 2x2
  // filtered lookup then softens nothing the eye can see, and one tap costs half as much.
  bool SharpShadows = false;

  // Model matrices of every instance of every batch, of all passes.
  std::vector<glm::mat4> Instances;
  std::vector<DrawBatch> Opaque;
  // Back to front, never instanced (their order matters).
  std::vector<DrawBatch> Transparent;
  std::vector<DrawBatch> ShadowCasters;
  // Glowing particles: drawn last, added to what is behind them, writing no depth.
  std::vector<DrawBatch> Particles;
  // Per-instance colours of the batches that have them.
  std::vector<glm::vec4> Tints;
  RenderStats Stats;
};

// A 3D preview drawn inside a screen-space UI list (shop slots, unlock pop-up).
struct PreviewPlan {
  UiClipRectPixels Rect;       // screen pixels, origin top-left, y down
  uint32_t AfterCommand = 0;   // drawn after this many of the list's commands
  FramePlan View;
};
