#pragma once
// Snapshots of the materials and meshes of every renderer under some roots, taken before an
// experiment on the scenery (packing materials into one atlas, cutting meshes) and restored after
// it, and the record types of such a packing. Scene preparation only; nothing here runs in play.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

class MeshRenderer;
class SceneObject;

struct KeloRendererConfig {
  std::string name;
  Ref<MeshRenderer> meshRenderer;
  std::vector<MaterialPtr> materials;
  MeshPtr mesh;
};

struct KeloRect {
  float x = 0, y = 0, width = 0, height = 0;
};

struct KeloMatPackResult {
  std::vector<KeloRect> rects;  // one per packed source, in atlas pixels
  TexturePtr texture;
};

struct KeloMatPackTextureRef {
  TexturePtr texture;
  std::vector<Ref<MeshRenderer>> refs;
};

// Marks a material made by a packing.
struct KeloPackedMaterial {};

class KeloMatPack {
 public:
  KeloMatPack() = delete;
  // Every mesh renderer under each root (the root included), root by root: name, renderer, shared
  // materials and the shared mesh of its filter.
  static std::vector<KeloRendererConfig> RetrieveInfos(const std::vector<Ref<SceneObject>>& rootObjects);
  // Puts the recorded materials and meshes back; renderers destroyed since are skipped.
  static void RestoreInfos(const std::vector<KeloRendererConfig>& configs);
};

struct KeloMatPackInfos {
  std::vector<KeloRendererConfig> originalConfigs;

  static KeloMatPackInfos GenerateInfos(const std::vector<Ref<SceneObject>>& rootObjects);
  static void RestoreInfos(const KeloMatPackInfos& infos);
};

class KeloMatPackInstance : public Component<KeloMatPackInstance> {
 public:
  std::vector<Ref<SceneObject>> rootObjects;
  int32_t atlasSize = 4096;
  std::vector<MaterialPtr> excludedMaterials;
  KeloMatPackInfos backup;
  KeloMatPackInfos generated;
};
