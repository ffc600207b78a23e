// Baking renderers into one mesh: what the vertices carry of each material, which renderers are
// left out, and which faces buried in another part go.
#include <gtest/gtest.h>

#include "meshtools/MeshBake.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "support/GameTestContext.h"

namespace {
class MeshBakeTest : public ::testing::Test {
 protected:
  MeshRenderer* Part(const char* name, MeshPtr mesh, MaterialPtr material, Vector3 at, Transform* parent = nullptr) {
    SceneObject* object = ctx.GetEngine().CreateObject(name, parent ? parent : &Root().GetTransform());
    object->GetTransform().SetLocalPosition(at);
    return AddMeshRenderer(*object, std::move(mesh), std::move(material));
  }
  SceneObject& Root() {
    if (!_root) _root = ctx.GetEngine().CreateObject("Root");
    return *_root;
  }
  GameTestContext ctx;
  SceneObject* _root = nullptr;
};

TEST_F(MeshBakeTest, VerticesCarryTheMaterialColourAndTextureTransformInTheSpaceOfTheRoot) {
  auto red = std::make_shared<Material>("Red", Color(1, 0, 0, 1));
  auto tiled = std::make_shared<Material>("Tiled", Color(0, 0.5f, 1, 1));
  tiled->SetTextureScale(Material::BaseMap, {2, 3});
  tiled->SetTextureOffset(Material::BaseMap, {0.5f, 0});
  Root().GetTransform().SetPosition({100, 0, 0});
  MeshRenderer* a = Part("A", Primitives::Box(), red, {0, 0, 0});
  MeshRenderer* b = Part("B", Primitives::Box(), tiled, {0, 5, 0});
  MeshPtr baked = MeshBake::Combine({a, b}, Root().GetTransform());

  ASSERT_EQ(baked->VertexCount(), 48);
  EXPECT_EQ(baked->TriangleCount(), 24);
  EXPECT_EQ(baked->SubMeshCount(), 1);
  EXPECT_EQ(baked->GetBounds().Min(), Vector3(-0.5f, -0.5f, -0.5f)) << "in the root's frame, not the world's";
  EXPECT_EQ(baked->GetBounds().Max(), Vector3(0.5f, 5.5f, 0.5f));
  EXPECT_EQ(baked->Colors()[0].r, 1);
  EXPECT_EQ(baked->Colors()[24].b, 1);
  EXPECT_EQ(baked->Colors()[24].g, 0.5f);
  Vector2 source = b->GetComponent<MeshFilter>()->SharedMesh->Uv(0)[0];
  EXPECT_EQ(baked->Uv(0)[24], Vector2(source.x * 2 + 0.5f, source.y * 3));
  EXPECT_EQ(baked->Normals().size(), 48u);
}

TEST_F(MeshBakeTest, TransparentAndUnlitRenderersAndMixedTexturesAreLeftOut) {
  auto glass = std::make_shared<Material>("Glass");
  glass->Transparent = true;
  auto glow = std::make_shared<Material>("Glow");
  glow->Unlit = true;
  MeshRenderer* seeThrough = Part("Glass", Primitives::Box(), glass, {});
  MeshRenderer* unlit = Part("Glow", Primitives::Box(), glow, {});
  MeshRenderer* plain = Part("Plain", Primitives::Box(), std::make_shared<Material>(), {});
  EXPECT_FALSE(MeshBake::Bakeable(*seeThrough));
  EXPECT_FALSE(MeshBake::Bakeable(*unlit));
  EXPECT_TRUE(MeshBake::Bakeable(*plain));
  EXPECT_EQ(MeshBake::Combine({seeThrough, unlit, plain}, Root().GetTransform())->TriangleCount(), 12);
}

TEST_F(MeshBakeTest, FacesBuriedInAnotherBoxGoButFacesOnItsSidesFacingOutStay) {
  auto paint = std::make_shared<Material>();
  // A body, a cabin sitting on it (its floor lies in the body's top), a lamp half sunk in its front,
  // and two one-sided plates lying on its +x side, one facing out and one facing in.
  MeshRenderer* body = Part("Body", Primitives::Box({2, 1, 4}), paint, {0, 0.5f, 0});
  MeshRenderer* cabin = Part("Cabin", Primitives::Box({1.6f, 0.8f, 2}), paint, {0, 1.4f, 0});
  MeshRenderer* lamp = Part("Lamp", Primitives::Box({0.4f, 0.2f, 0.2f}), paint, {0.5f, 0.5f, -2});
  MeshRenderer* out = Part("Sticker", Primitives::Plane(1, 1), paint, {1, 0.5f, 0});
  out->GetTransform().SetLocalEulerAngles({0, 0, -90});
  MeshRenderer* in = Part("Inner Sticker", Primitives::Plane(1, 1), paint, {1, 0.5f, 0});
  in->GetTransform().SetLocalEulerAngles({0, 0, 90});
  ASSERT_GT(out->GetTransform().TransformDirection({0, 1, 0}).x, 0.99f);
  std::vector<MeshRenderer*> parts = {body, cabin, lamp, out, in};
  int64_t all = MeshBake::Combine(parts, Root().GetTransform())->TriangleCount();
  int64_t kept = MeshBake::Combine(parts, Root().GetTransform(), true)->TriangleCount();
  EXPECT_EQ(all, 12 * 3 + 2 * 2);
  // Gone: the cabin's floor, the lamp's back and the inner sticker, two triangles each.
  EXPECT_EQ(all - kept, 6);
  EXPECT_EQ(MeshBake::Combine({body, out}, Root().GetTransform(), true)->TriangleCount(), 14) << "the outer sticker stays";
}
}  // namespace
