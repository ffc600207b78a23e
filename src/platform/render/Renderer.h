#pragma once
// The rendering system: turns the scene's cameras, light and mesh renderers into a frame plan and,
// when a GPU device is attached (the window build), draws it, then the UI draw lists on top.
// Headless runs attach no device: nothing is drawn and no GL call is made, and PlanFrame still
// gives the batches and statistics a frame would have.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Quaternion.h"
#include "platform/render/DynamicResolution.h"
#include "platform/render/FramePlan.h"
#include "platform/ui/UiDrawList.h"

class Camera;
class MeshRenderer;

// Look of the scene beyond the light itself.
struct RenderSettings {
  // Hemisphere ambient: surfaces facing up get AmbientSky, facing down AmbientGround.
  Color AmbientSky = Color::Hex(0xB8C8E0);
  Color AmbientGround = Color::Hex(0x8A8070);
  float AmbientIntensity = 0.55f;
  bool Fog = true;
  Color FogColor = Color::Hex(0xCFE3F2);
  float FogStart = 60;
  float FogEnd = 220;
  // Sky gradient behind everything: zenith, horizon and below the horizon.
  Color SkyTop = Color::Hex(0x4A90E2);
  Color SkyHorizon = Color::Hex(0xCFE3F2);
  Color SkyBottom = Color::Hex(0xA8B8C8);
  // The shadow map covers a box of this size (world units) in front of the camera.
  float ShadowDistance = 60;
  int ShadowMapSize = 1024;
};

// One UI draw list of the frame with the 3D previews drawn inside it.
struct UiLayer {
  const UiDrawList* List = nullptr;
  std::vector<PreviewPlan> Previews;  // by AfterCommand
};

// Executes frame plans on a GPU. Implemented over GL ES 3 by the window build.
class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  // Draws the plan and then the UI layers in order: world-space ones with the scene's depth, then
  // screen-space ones on top, each with its previews. Adds the UI draw calls to stats.
  virtual void Draw(const FramePlan& plan, const RenderSettings& settings, const std::vector<UiLayer>& ui,
                    RenderStats& stats) = 0;
};

// Where a view looks from (cameras, UI previews).
struct ViewPoint {
  Vector3 Position;
  Quaternion Rotation;
  float FieldOfView = 60;
  float Aspect = 1;
  float Near = 0.3f;
  float Far = 1000;
};

class Renderer : public EngineSystem {
 public:
  RenderSettings Settings;
  // The 3D view's scale, fed with frame times by the window loop; drawn frames use its Scale().
  DynamicResolution Resolution;

  // With batching on, renderers that share a mesh and material are drawn as one instanced call;
  // off, each renderer is its own draw call.
  bool Batching() const { return _batching; }
  void SetBatching(bool batching) { _batching = batching; }

  // Statistics of the last drawn frame (zero while no device is attached).
  const RenderStats& Stats() const { return _stats; }

  // Plans a frame for `camera` (or Camera::Main() when nullptr). Renderers under any of
  // `excludedStages` (3D previews shown in the UI) are left out. Works headless.
  FramePlan PlanFrame(const Camera* camera = nullptr, const std::vector<const Transform*>& excludedStages = {}) const;
  // The shadow map's side for a view drawn at `viewScale` of the screen's resolution: `fullSize`
  // shrunk with it (whole multiples of 32 texels, never under 256 or over `fullSize`), so that a
  // shadow texel keeps its size on the screen and the shadow pass's fill falls with the view's.
  static int ShadowMapSizeFor(int fullSize, float viewScale);
  // Plans a 3D preview: the renderers under `stage` seen from `view`, lit by the main light
  // without shadows or fog, over the UI (no colour clear).
  FramePlan PlanPreview(const Transform& stage, const ViewPoint& view) const;

  // --- UI ---
  // Draws `list` in this frame's render, after the scene. The list must stay valid until then;
  // submissions are dropped after each render.
  void SubmitUi(const UiDrawList& list);
  // Called at every render to add lists (the UI system, debug overlays); lists valid for the render.
  using UiSource = std::function<void(std::vector<const UiDrawList*>& lists)>;
  // Returns an id for RemoveUiSource.
  int AddUiSource(UiSource source);
  void RemoveUiSource(int id);

  // --- Device ---
  void AttachDevice(std::unique_ptr<RenderDevice> device) { _device = std::move(device); }
  bool HasDevice() const { return _device != nullptr; }
  RenderDevice* Device() const { return _device.get(); }

  void OnRender() override;

 private:
  FramePlan PlanView(const ViewPoint& view, const std::vector<MeshRenderer*>& renderers, bool shadows) const;
  // Plans the list's previews into the layer and collects their stages.
  void AddPreviews(const UiDrawList& list, UiLayer& layer, std::vector<const Transform*>& stages) const;

  bool _batching = true;
  RenderStats _stats;
  std::vector<const UiDrawList*> _submitted;
  std::vector<std::pair<int, UiSource>> _uiSources;
  int _nextSourceId = 1;
  std::unique_ptr<RenderDevice> _device;
};

// Builds the batches of a pass from renderer items (exposed for tests and the planner).
namespace Batcher {
struct Item {
  const Mesh* MeshData;
  int SubMesh;
  const Material* MaterialData;
  glm::mat4 Model;
  bool ReceiveShadows = true;
  float Distance = 0;  // from the camera, for transparent sorting
  float Far = 0;       // from the camera to the far side of the bounds, for the opaque draw order
};
// Appends the batches of `items` to `out` and their matrices to `instances`. Batching groups items
// with the same mesh, sub-mesh, material and shadow receiving into one instanced batch (in order
// of first appearance); without batching every item is one batch, in order.
void Build(std::vector<Item>& items, bool batching, std::vector<DrawBatch>& out, std::vector<glm::mat4>& instances);
// Back to front, one batch each.
void BuildSorted(std::vector<Item>& items, std::vector<DrawBatch>& out, std::vector<glm::mat4>& instances);
}  // namespace Batcher
