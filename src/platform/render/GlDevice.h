#pragma once
// The GL ES 3.0 render device: executes frame plans (shadow map, sky, lit instanced meshes, fog,
// transparent meshes) and draws UI draw lists. Needs a current GL ES 3 context (see Window) for
// its whole life; never made in headless runs.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/device/Device.h"
#include "platform/render/Renderer.h"

class GlDevice final : public RenderDevice {
 public:
  GlDevice();
  ~GlDevice() override;
  GlDevice(const GlDevice&) = delete;
  GlDevice& operator=(const GlDevice&) = delete;

  // False (with an error line) when the shaders did not build.
  bool Ready() const;

  void Draw(const FramePlan& plan, const RenderSettings& settings, const std::vector<UiLayer>& ui,
            RenderStats& stats) override;

  // Waits until every GL command issued so far has completed (for timing).
  void Finish() const;

  // The default framebuffer's current contents, RGBA8, top row first.
  std::vector<uint8_t> ReadPixels(int width, int height) const;

 private:
  // Draws one small frame of every kind of batch into the lowered view's target, so the driver
  // compiles its programs' variants for it now.
  void WarmUp();
  void DrawShadowMap(const FramePlan& plan, const RenderSettings& settings);
  void DrawBackground(const FramePlan& plan, const RenderSettings& settings);
  // The sky gradient where the opaque meshes left the far plane.
  void DrawSky(const FramePlan& plan, const RenderSettings& settings);
  void DrawMeshes(const FramePlan& plan, const RenderSettings& settings, bool shadows);
  void DrawPreview(const PreviewPlan& preview, const RenderSettings& settings, Device::ScreenSize screen);
  // Sets the UI drawing state and uploads the list's geometry.
  void BeginUiList(const UiDrawList& list, const glm::mat4& transform, bool depthTest);
  // Sets the UI drawing state again (after a preview), keeping the uploaded geometry.
  void ResumeUiList(const glm::mat4& transform, bool depthTest);
  void DrawUiCommands(const UiDrawList& list, size_t first, size_t end, bool clipping, RenderStats& stats);

  struct State;
  std::unique_ptr<State> _state;
};
