#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderMath.h"

namespace {
const Material& DefaultMaterial() {
  static const Material material("Default", Color::Hex(0xE0E0E0));
  return material;
}

// The six planes of a view-projection matrix, for sphere tests.
class Frustum {
 public:
  explicit Frustum(const glm::mat4& viewProjection) {
    glm::mat4 t = glm::transpose(viewProjection);
    for (int i = 0; i < 3; ++i) {
      _planes[2 * i] = t[3] + t[i];
      _planes[2 * i + 1] = t[3] - t[i];
    }
    for (glm::vec4& plane : _planes) plane /= glm::length(glm::vec3(plane));
  }
  bool Contains(glm::vec3 center, float radius) const {
    for (const glm::vec4& plane : _planes) {
      if (glm::dot(glm::vec3(plane), center) + plane.w < -radius) return false;
    }
    return true;
  }

 private:
  glm::vec4 _planes[6];
};

// Radius of the sphere around a mesh's bounds under a model matrix (for shadow depth ranges).
float BoundingRadius(const Mesh& mesh, const glm::mat4& m) {
  glm::vec3 e = RenderMath::ToGlm(mesh.GetBounds().Extents);
  glm::vec3 world = glm::vec3(m[0]) * e.x + glm::vec3(m[1]) * e.y + glm::vec3(m[2]) * e.z;
  float scale = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
  return std::max(glm::length(world), glm::length(e) * scale);
}

// Half the depth along `direction` (unit) of a mesh's bounds under a model matrix.
float DepthReach(const Mesh& mesh, const glm::mat4& m, glm::vec3 direction) {
  glm::vec3 e = RenderMath::ToGlm(mesh.GetBounds().Extents);
  return std::fabs(glm::dot(glm::vec3(m[0]) * e.x, direction)) + std::fabs(glm::dot(glm::vec3(m[1]) * e.y, direction)) +
         std::fabs(glm::dot(glm::vec3(m[2]) * e.z, direction));
}

// Orthographic light projection around the part of the scene the camera sees best.
glm::mat4 LightViewProjection(Vector3 lightDir, glm::vec3 focus, float radius, float depthNear, float depthFar,
                              int mapSize) {
  glm::vec3 dir = glm::normalize(RenderMath::ToGlm(lightDir));
  glm::vec3 up = std::fabs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::vec3 right = glm::normalize(glm::cross(up, dir));
  up = glm::cross(dir, right);
  // Snap the focus to whole shadow-map texels so shadows do not shimmer as the camera moves.
  float texel = 2 * radius / static_cast<float>(std::max(mapSize, 1));
  float x = std::floor(glm::dot(focus, right) / texel) * texel;
  float y = std::floor(glm::dot(focus, up) / texel) * texel;
  float z = glm::dot(focus, dir);
  // Light space: x = right, y = up, looking along dir (GL: -z forward).
  glm::mat4 view(1.0f);
  view[0] = glm::vec4(right.x, up.x, -dir.x, 0);
  view[1] = glm::vec4(right.y, up.y, -dir.y, 0);
  view[2] = glm::vec4(right.z, up.z, -dir.z, 0);
  view[3] = glm::vec4(-x, -y, z, 1);
  // Light distance d (from the focus, along dir) in [depthNear, depthFar] maps to clip z -1..1.
  float range = std::max(depthFar - depthNear, 1e-3f);
  glm::mat4 ortho(1.0f);
  ortho[0][0] = 1 / radius;
  ortho[1][1] = 1 / radius;
  ortho[2][2] = -2 / range;
  ortho[3][2] = -(2 * depthNear) / range - 1;
  return ortho * view;
}

// Up to this many pixels per shadow-map texel a single-tap lookup looks the same as a filtered one.
constexpr float kSharpShadowTexelPixels = 1.5f;

// A shadow-map texel's size in screen pixels where the view's centre ray meets the ground (y = 0)
// within the map's reach. A view that does not meet the ground there gets infinity: it may see
// shadows up close, where the texels are largest.
float ShadowTexelPixels(const ViewPoint& view, glm::vec3 forward, float radius, int mapSize) {
  float distance = forward.y < -1e-3f ? -view.Position.y / forward.y : 0;
  if (distance <= 0 || distance > 2 * radius) return std::numeric_limits<float>::infinity();
  float screenHeight = static_cast<float>(std::max(Device::Screen().Height, 1));
  float pixel = 2 * distance * std::tan(glm::radians(view.FieldOfView) * 0.5f) / screenHeight;
  float texel = 2 * radius / static_cast<float>(std::max(mapSize, 1));
  return texel / pixel;
}
}  // namespace

namespace Batcher {
void Build(std::vector<Item>& items, bool batching, std::vector<DrawBatch>& out, std::vector<glm::mat4>& instances) {
  if (!batching) {
    for (const Item& item : items) {
      out.push_back({item.MeshData, item.SubMesh, item.MaterialData, static_cast<uint32_t>(instances.size()), 1, false,
                     item.ReceiveShadows, item.Far});
      instances.push_back(item.Model);
    }
    return;
  }
  // Group by key in order of first appearance, keeping each group's items in scene order.
  using Key = std::tuple<const Mesh*, int, const Material*, bool>;
  std::map<Key, size_t> groupOf;
  std::vector<std::vector<const Item*>> groups;
  for (const Item& item : items) {
    Key key{item.MeshData, item.SubMesh, item.MaterialData, item.ReceiveShadows};
    auto [it, added] = groupOf.emplace(key, groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(&item);
  }
  for (const auto& group : groups) {
    const Item& first = *group.front();
    float nearestFar = first.Far;
    for (const Item* item : group) nearestFar = std::min(nearestFar, item->Far);
    out.push_back({first.MeshData, first.SubMesh, first.MaterialData, static_cast<uint32_t>(instances.size()),
                   static_cast<uint32_t>(group.size()), true, first.ReceiveShadows, nearestFar});
    for (const Item* item : group) instances.push_back(item->Model);
  }
}

void BuildSorted(std::vector<Item>& items, std::vector<DrawBatch>& out, std::vector<glm::mat4>& instances) {
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.Distance > b.Distance; });
  Build(items, false, out, instances);
}
}  // namespace Batcher

int Renderer::ShadowMapSizeFor(int fullSize, float viewScale) {
  if (fullSize <= 0) return 0;
  constexpr int kQuantum = 32, kSmallest = 256;
  float scale = std::clamp(viewScale, 0.0f, 1.0f);
  int size = static_cast<int>(std::lround(static_cast<float>(fullSize) * scale / kQuantum)) * kQuantum;
  return std::min(fullSize, std::max(size, kSmallest));
}

FramePlan Renderer::PlanFrame(const Camera* camera, const std::vector<const Transform*>& excludedStages) const {
  if (!camera) camera = Camera::Main();
  if (!camera) return FramePlan();
  const Transform& t = camera->GetTransform();
  ViewPoint view{t.Position(), t.Rotation(), camera->FieldOfView, camera->Aspect(), camera->NearClipPlane,
                 camera->FarClipPlane};
  std::vector<MeshRenderer*> renderers = camera->GetEngine().FindComponents<MeshRenderer>();
  if (!excludedStages.empty()) {
    std::erase_if(renderers, [&](MeshRenderer* renderer) {
      const Transform& placed = renderer->GetTransform();
      return std::any_of(excludedStages.begin(), excludedStages.end(), [&](const Transform* stage) {
        return stage && (&placed == stage || placed.IsChildOf(*stage));
      });
    });
  }
  FramePlan plan = PlanView(view, renderers, true);
  if (const ParticleSystem* particles = camera->GetEngine().Find<ParticleSystem>()) particles->AppendTo(plan);
  plan.Background = camera->BackgroundColor;
  plan.ClearWithSky = camera->ClearWithSky;
  return plan;
}

FramePlan Renderer::PlanPreview(const Transform& stage, const ViewPoint& view) const {
  FramePlan plan = PlanView(view, stage.GetSceneObject().GetComponentsInChildren<MeshRenderer>(), false);
  plan.ClearWithSky = false;
  plan.ClearColor = false;
  plan.Fog = false;
  return plan;
}

FramePlan Renderer::PlanView(const ViewPoint& view, const std::vector<MeshRenderer*>& renderers, bool shadows) const {
  FramePlan plan;
  plan.HasCamera = true;
  plan.View = RenderMath::ViewMatrix(view.Position, view.Rotation);
  plan.Projection = RenderMath::Perspective(view.FieldOfView, view.Aspect, view.Near, view.Far);
  plan.CameraPosition = view.Position;
  plan.FarClip = view.Far;
  glm::vec3 cameraPos = RenderMath::ToGlm(plan.CameraPosition);
  glm::vec3 cameraForward = RenderMath::ToGlm(view.Rotation * Vector3::Forward());

  const Light* light = Light::Main();
  plan.HasLight = light != nullptr;
  if (light) {
    plan.LightDirection = light->Direction();
    plan.LightColor = light->LightColor * light->Intensity;
    plan.Shadows = shadows && light->Shadows && Settings.ShadowMapSize > 0;
    plan.ShadowMapSize = ShadowMapSizeFor(Settings.ShadowMapSize, Resolution.Scale());
    plan.ShadowStrength = light->ShadowStrength;
  }
  glm::vec3 lightDir = RenderMath::ToGlm(plan.LightDirection);
  float radius = std::max(Settings.ShadowDistance * 0.5f, 1.0f);
  glm::vec3 focus = cameraPos + cameraForward * radius;
  // The shadow map's sides in light space: a caster beside them casts into no texel of it.
  glm::vec3 lightRight = glm::normalize(glm::cross(std::fabs(lightDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0), lightDir));
  glm::vec3 lightUp = glm::cross(lightDir, lightRight);
  auto besideShadowMap = [&](glm::vec3 center, float r) {
    // A few units of slack for the focus's snap to whole texels.
    float reach = radius + r + 2;
    glm::vec3 d = center - focus;
    return r <= 0 || std::fabs(glm::dot(d, lightRight)) > reach || std::fabs(glm::dot(d, lightUp)) > reach;
  };

  std::vector<Batcher::Item> opaque, transparent, casters;
  float depthMin = -radius, depthMax = radius;
  Frustum frustum(plan.Projection * plan.View);
  for (MeshRenderer* renderer : renderers) {
    if (!renderer->Enabled()) continue;
    const MeshFilter* filter = renderer->GetComponent<MeshFilter>();
    // A mesh without vertices draws nothing (its indices would read outside the vertex buffer).
    if (!filter || !filter->SharedMesh || filter->SharedMesh->VertexCount() == 0) continue;
    const Mesh* mesh = filter->SharedMesh.get();
    glm::mat4 model = RenderMath::WorldMatrix(renderer->GetTransform());
    glm::vec3 center = glm::vec3(model * glm::vec4(RenderMath::ToGlm(mesh->GetBounds().Center), 1));
    float boundingRadius = BoundingRadius(*mesh, model);
    // Out of view: not drawn by the camera, but it may still cast a shadow into view.
    bool inView = frustum.Contains(center, boundingRadius);
    if (inView) {
      ++plan.Stats.Renderers;
    } else {
      ++plan.Stats.Culled;
    }
    float distance = glm::length(center - cameraPos);
    bool casts = false;
    bool mayCast = renderer->CastShadows && plan.Shadows && !besideShadowMap(center, boundingRadius);
    const Mesh* standIn = renderer->ShadowCaster && renderer->ShadowCaster->VertexCount() > 0
                              ? renderer->ShadowCaster.get()
                              : nullptr;
    if (mayCast && standIn) {
      for (int sub = 0; sub < standIn->SubMeshCount(); ++sub) {
        const SubMesh& part = standIn->GetSubMesh(sub);
        if (part.Topology != MeshTopology::Triangles || part.Indices.empty()) continue;
        casters.push_back({standIn, sub, nullptr, model, false, 0});
        casts = true;
      }
    }
    for (int sub = 0; sub < mesh->SubMeshCount(); ++sub) {
      if (mesh->GetSubMesh(sub).Topology != MeshTopology::Triangles || mesh->GetSubMesh(sub).Indices.empty()) continue;
      const Material* material = renderer->MaterialFor(sub);
      if (!material) material = &DefaultMaterial();
      Batcher::Item item{mesh, sub, material, model, renderer->ReceiveShadows, distance, distance + boundingRadius};
      if (material->Transparent) {
        if (inView) transparent.push_back(item);
      } else {
        if (inView) opaque.push_back(item);
        if (mayCast && !standIn && !material->Unlit) {
          casters.push_back({mesh, sub, nullptr, model, false, 0});
          casts = true;
        }
      }
    }
    if (casts && plan.Shadows) {
      // The bounds' own depth along the light, not their sphere's: a sphere around a long mesh (the
      // baked scenery) would stretch the depth range and blur every shadow's precision.
      float d = glm::dot(center - focus, lightDir);
      float reach = DepthReach(*mesh, model, lightDir);
      depthMin = std::min(depthMin, d - reach);
      depthMax = std::max(depthMax, d + reach);
    }
  }

  Batcher::Build(opaque, _batching, plan.Opaque, plan.Instances);
  Batcher::BuildSorted(transparent, plan.Transparent, plan.Instances);
  if (plan.Shadows) {
    Batcher::Build(casters, _batching, plan.ShadowCasters, plan.Instances);
    plan.LightViewProjection =
        LightViewProjection(plan.LightDirection, focus, radius, depthMin, depthMax, plan.ShadowMapSize);
    // Texels and pixels shrink together below full scale: the full-scale ratio decides.
    plan.SharpShadows = ShadowTexelPixels(view, cameraForward, radius, Settings.ShadowMapSize) <= kSharpShadowTexelPixels;
  }

  for (const auto* pass : {&plan.Opaque, &plan.Transparent}) {
    for (const DrawBatch& batch : *pass) {
      ++plan.Stats.DrawCalls;
      if (batch.InstanceCount > 1) ++plan.Stats.Batches;
      plan.Stats.Triangles += batch.MeshData->TriangleCount(batch.SubMesh) * batch.InstanceCount;
    }
  }
  plan.Stats.ShadowDrawCalls = static_cast<int>(plan.ShadowCasters.size());
  for (const DrawBatch& batch : plan.ShadowCasters) {
    plan.Stats.ShadowTriangles += batch.MeshData->TriangleCount(batch.SubMesh) * batch.InstanceCount;
  }
  return plan;
}

void Renderer::AddPreviews(const UiDrawList& list, UiLayer& layer, std::vector<const Transform*>& stages) const {
  for (const UiPreview& preview : list.Previews) {
    if (!preview.Stage) continue;
    stages.push_back(preview.Stage);
    // Previews are screen rectangles: a world-space canvas cannot show one.
    if (list.WorldSpace || preview.Rect.Width <= 0 || preview.Rect.Height <= 0) continue;
    ViewPoint view{preview.CameraPosition, preview.CameraRotation, preview.FieldOfView,
                   preview.Rect.Width / preview.Rect.Height, 0.05f, 500};
    PreviewPlan& plan = layer.Previews.emplace_back();
    plan.Rect = {preview.Rect.X, preview.Rect.Y, preview.Rect.Width, preview.Rect.Height};
    plan.AfterCommand = preview.AfterCommand;
    plan.View = PlanPreview(*preview.Stage, view);
  }
  std::stable_sort(layer.Previews.begin(), layer.Previews.end(),
                   [](const PreviewPlan& a, const PreviewPlan& b) { return a.AfterCommand < b.AfterCommand; });
}

void Renderer::SubmitUi(const UiDrawList& list) { _submitted.push_back(&list); }

int Renderer::AddUiSource(UiSource source) {
  int id = _nextSourceId++;
  _uiSources.emplace_back(id, std::move(source));
  return id;
}

void Renderer::RemoveUiSource(int id) {
  std::erase_if(_uiSources, [id](const auto& entry) { return entry.first == id; });
}

void Renderer::OnRender() {
  if (!_device) {
    _submitted.clear();
    return;
  }
  std::vector<const UiDrawList*> lists = _submitted;
  for (auto& [id, source] : _uiSources) source(lists);
  std::erase(lists, nullptr);
  std::stable_sort(lists.begin(), lists.end(),
                   [](const UiDrawList* a, const UiDrawList* b) { return a->SortOrder < b->SortOrder; });
  std::vector<UiLayer> layers;
  std::vector<const Transform*> stages;
  for (const UiDrawList* list : lists) {
    UiLayer& layer = layers.emplace_back();
    layer.List = list;
    AddPreviews(*list, layer, stages);
  }
  FramePlan plan = PlanFrame(nullptr, stages);
  plan.ViewScale = Resolution.Scale();
  RenderStats stats = plan.Stats;
  // Previews are real draw calls too.
  for (const UiLayer& layer : layers) {
    for (const PreviewPlan& preview : layer.Previews) {
      stats.DrawCalls += preview.View.Stats.DrawCalls;
      stats.Batches += preview.View.Stats.Batches;
      stats.Triangles += preview.View.Stats.Triangles;
      stats.Renderers += preview.View.Stats.Renderers;
    }
  }
  _device->Draw(plan, Settings, layers, stats);
  _stats = stats;
  _submitted.clear();
}
