// The vertex cut: which triangles a cut keeps and how it renumbers them, which renderers the boxes
// find, and swapping meshes in with renderers destroyed on the way.
#include <gtest/gtest.h>

#include "meshtools/VertexCut.h"
#include "meshtools/VertexCutInstance.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "support/GameTestContext.h"

namespace {
// Five vertices on the ground plane, one of them used by no triangle, with a second UV channel and
// colours. In order: a face up (2, 1, 4), a face down (0, 2, 1), a face up (0, 1, 2).
MeshPtr GroundPatch() {
  auto mesh = std::make_shared<Mesh>("Patch");
  mesh->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {9, 9, 9}, {1, 0, 1}});
  mesh->SetUv(0, {{0, 0}, {0, 1}, {1, 0}, {0.5f, 0.5f}, {1, 1}});
  mesh->SetUv(1, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
  mesh->SetColors(std::vector<Color>(5, Color::Black()));
  // Winding decides the facing. For 0, 1, 2 the edges from vertex 0 are (0, 0, 1) and (1, 0, 0),
  // whose cross product is (0, 1, 0), so it faces up. The order 0, 2, 1 turns that round. Vertex 3
  // at (9, 9, 9) is the unused one and must never reach a result.
  mesh->SetTriangles({2, 1, 4, 0, 2, 1, 0, 1, 2});
  return mesh;
}

class VertexCutTest : public ::testing::Test {
 protected:
  // The physics system is created before any collider is added, since RetrieveConfigs finds its
  // renderers through it.
  VertexCutTest() { ctx.GetEngine().Require<PhysicsSystem>(); }
  // The position is set in world space after parenting, so a block under a group still stands
  // exactly where the test says.
  SceneObject* Make(const std::string& name, Vector3 position, Transform* parent = nullptr) {
    SceneObject* object = ctx.GetEngine().CreateObject(name, parent);
    object->GetTransform().SetPosition(position);
    return object;
  }
  // A unit box with its collider and renderer.
  SceneObject* Block(const std::string& name, Vector3 position, Transform* parent = nullptr) {
    SceneObject* object = Make(name, position, parent);
    object->AddComponent<BoxCollider>(Vector3::One());
    AddMeshRenderer(*object, Primitives::Box(), std::make_shared<Material>());
    return object;
  }
  // The object must have a MeshFilter, as the result is not checked for null. The returned pointer
  // shares ownership, so a mesh kept from here outlives being swapped out.
  static MeshPtr MeshOf(const SceneObject& object) { return object.GetComponent<MeshFilter>()->SharedMesh; }

  GameTestContext ctx;
};

TEST_F(VertexCutTest, CutKeepsTheOtherFacesRenumberedByFirstUseWithPositionsAndFirstUvOnly) {
  SceneObject* at = Make("At", {0, 0, 0});
  MeshPtr patch = GroundPatch();
  struct Case {
    const char* what;
    std::vector<Vector3> normals;
    std::vector<uint32_t> triangles;
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
  };
  // New indices are given out in the order vertices are first met. With the face down gone, 2, 1,
  // 4 and 0, 1, 2 remain, so 2 becomes 0, 1 stays 1, 4 becomes 2 and 0 becomes 3, giving 0, 1, 2,
  // 3, 1, 0. When no face matches, the mesh is rebuilt all the same: five vertices become four, as
  // the unused one goes.
  const Case cases[] = {
      {"faces down go", {{0, -1, 0}}, {0, 1, 2, 3, 1, 0}, {{1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 0, 0}},
       {{1, 0}, {0, 1}, {1, 1}, {0, 0}}},
      {"no face matches", {{1, 0, 0}, {0, 0, -1}}, {0, 1, 2, 3, 0, 1, 3, 1, 0},
       {{1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 0, 0}}, {{1, 0}, {0, 1}, {1, 1}, {0, 0}}},
      {"every face matches", {{0, 1, 0}, {0, -1, 0}}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeshPtr cut = VertexCut::CutTrianglesFromMesh(at->GetTransform(), *patch, c.normals);
    // The cut must come back as a new mesh even when nothing was removed.
    ASSERT_NE(cut, patch);
    EXPECT_EQ(cut->SubMeshCount(), 1);
    EXPECT_EQ(cut->GetTriangles(0), c.triangles);
    EXPECT_EQ(cut->Vertices(), c.vertices);
    EXPECT_EQ(cut->Uv(0), c.uvs);
    EXPECT_TRUE(cut->Uv(1).empty());
    EXPECT_TRUE(cut->Colors().empty());
    EXPECT_EQ(cut->Normals().size(), c.vertices.size()) << "normals recomputed";
  }
  EXPECT_EQ(patch->TriangleCount(), 3) << "the source mesh is left alone";
}

TEST_F(VertexCutTest, CutKeepingNormalsGivesTheKeptVerticesTheirOwnNormals) {
  SceneObject* at = Make("At", {0, 0, 0});
  MeshPtr patch = GroundPatch();
  // Smooth-shading normals that no face gives: recomputing them would lose them.
  std::vector<Vector3> smooth = {{0.6f, 0.8f, 0}, {0, 0.8f, 0.6f}, {-0.6f, 0.8f, 0}, {0, 1, 0}, {0, 0.8f, -0.6f}};
  patch->SetNormals(smooth);
  MeshPtr cut = VertexCut::CutTrianglesKeepingNormals(at->GetTransform(), *patch, {{0, -1, 0}});
  EXPECT_EQ(cut->GetTriangles(0), (std::vector<uint32_t>{0, 1, 2, 3, 1, 0}));
  // Normals move with their vertices in the same first-use order: 2, 1, 4, 0. The normal of the
  // unused vertex 3 is dropped.
  EXPECT_EQ(cut->Normals(), (std::vector<Vector3>{smooth[2], smooth[1], smooth[4], smooth[0]}));

  // With the normals cleared there is nothing to carry over. Both faces that stay point up, so all
  // four vertices get (0, 1, 0).
  patch->SetNormals({});
  MeshPtr bare = VertexCut::CutTrianglesKeepingNormals(at->GetTransform(), *patch, {{0, -1, 0}});
  EXPECT_EQ(bare->Normals(), std::vector<Vector3>(4, Vector3(0, 1, 0))) << "a mesh without normals gets its faces'";
}

TEST_F(VertexCutTest, FaceDirectionsAreComparedInWorldSpace) {
  SceneObject* turned = Make("Turned", {5, 0, 0});
  turned->GetTransform().SetEulerAngles({90, 0, 0});  // local up now points along world z
  MeshPtr box = Primitives::Box();
  Vector3 worldOfLocalUp = turned->GetTransform().TransformDirection({0, 1, 0});
  // A box has 12 triangles and 24 vertices, four to a side. Cutting one side takes two triangles
  // and its four vertices, leaving 10 and 20.
  MeshPtr cut = VertexCut::CutTrianglesFromMesh(turned->GetTransform(), *box, {worldOfLocalUp});
  EXPECT_EQ(cut->TriangleCount(), 10);
  EXPECT_EQ(cut->VertexCount(), 20);
  // This direction lies about 27 degrees off the world y axis and along none of the box's sides,
  // so a roughly similar direction must not cut anything.
  MeshPtr untouched = VertexCut::CutTrianglesFromMesh(turned->GetTransform(), *box, {{0, 1, 0.5f}});
  EXPECT_EQ(untouched->TriangleCount(), 12);
}

TEST_F(VertexCutTest, BoxesFindRenderersOfCollidersInsideTheRootsOnly) {
  SceneObject* scenery = Make("Scenery", {0, 0, 0});
  SceneObject* a = Block("A", {0, 0, 0}, &scenery->GetTransform());
  // B hangs one level deeper than A, so the search has to cover more than the direct children of a
  // root.
  SceneObject* group = Make("Group", {0, 0, 0}, &scenery->GetTransform());
  SceneObject* b = Block("B", {4, 0, 0}, &group->GetTransform());
  Block("Outside The Roots", {0.5f, 0, 0});
  Make("Collider Only", {0, 0, 0.5f}, &scenery->GetTransform())->AddComponent<BoxCollider>(Vector3::One());
  ctx.StepPhysics();

  // A box is a centre and a full size. The first spans x from -1 to 1 and meets only A among the
  // scenery's renderers. The second spans -2 to 6 and meets both A and B, so results come box by
  // box: A, A, B. The block outside the roots and the collider without a renderer also lie in
  // reach and must not be listed.
  std::vector<VertexCutBox> boxes = {{{0, 0, 0}, {2, 2, 2}}, {{2, 0, 0}, {8, 2, 2}}};
  std::vector<VertexCutRenderConfig> found = VertexCut::RetrieveConfigs({scenery}, boxes);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].Renderer.Get(), a->GetComponent<MeshRenderer>());
  EXPECT_EQ(found[1].Renderer.Get(), a->GetComponent<MeshRenderer>()) << "hit by both boxes: listed twice";
  EXPECT_EQ(found[2].Renderer.Get(), b->GetComponent<MeshRenderer>());
  EXPECT_EQ(found[2].Name, "B");
  EXPECT_EQ(found[2].MeshObject, MeshOf(*b));
  EXPECT_TRUE(VertexCut::RetrieveConfigs({}, boxes).empty());
}

TEST_F(VertexCutTest, BoundsFindRenderersWithoutCollidersInsideTheRootsOnly) {
  SceneObject* scenery = Make("Scenery", {0, 0, 0});
  SceneObject* prop = Make("Prop", {0, 0, 0}, &scenery->GetTransform());
  AddMeshRenderer(*prop, Primitives::Box(), std::make_shared<Material>());
  SceneObject* block = Block("Block", {3, 0, 0}, &scenery->GetTransform());
  SceneObject* outside = Make("Outside The Roots", {0, 0, 0});
  AddMeshRenderer(*outside, Primitives::Box(), std::make_shared<Material>());
  ctx.StepPhysics();

  // Spans x from 0.3 to 0.5, inside the prop's own -0.5 to 0.5. The object outside the roots fills
  // the same space, so only the root check keeps it out.
  VertexCutBox overProp{{0.4f, 0, 0}, {0.2f, 0.2f, 0.2f}};
  // Mere contact counts as a hit here: 2 + 0.5 meets 3 - 0.5.
  VertexCutBox touchingBlock{{2, 0, 0}, {1, 1, 1}};  // its face meets the block's at x = 2.5
  VertexCutBox overNothing{{0, 5, 0}, {1, 1, 1}};
  std::vector<VertexCutRenderConfig> found =
      VertexCut::RetrieveConfigsByBounds({scenery}, {overProp, touchingBlock, overNothing});
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].Renderer.Get(), prop->GetComponent<MeshRenderer>());
  EXPECT_EQ(found[0].MeshObject, MeshOf(*prop));
  EXPECT_EQ(found[1].Renderer.Get(), block->GetComponent<MeshRenderer>());
  EXPECT_TRUE(VertexCut::RetrieveConfigs({scenery}, {overProp}).empty()) << "no collider for the physics to find";
}

TEST_F(VertexCutTest, ApplyingSwapsMeshesAndSkipsDestroyedRenderers) {
  SceneObject* scenery = Make("Scenery", {0, 0, 0});
  SceneObject* kept = Block("Kept", {0, 0, 0}, &scenery->GetTransform());
  SceneObject* doomed = Block("Doomed", {3, 0, 0}, &scenery->GetTransform());
  ctx.StepPhysics();
  VertexCutInstance* instance = Make("Cut", {0, 0, 0})->AddComponent<VertexCutInstance>();
  instance->RootObjects = {scenery};
  // Centre 0 and width 10 reach from -5 to 5, so the blocks at 0 and 3 are both found.
  instance->Boxes = {{{0, 0, 0}, {10, 2, 2}}};
  instance->NormalsToCut = {{0, -1, 0}};
  // Kept from before the bake, to check later that the original mesh object itself comes back.
  MeshPtr uncut = MeshOf(*kept);
  instance->Bake();
  ASSERT_EQ(instance->VertexCutConfigs.size(), 2u);
  EXPECT_EQ(instance->Gizmos().size(), 3u) << "one box and two renderers found";

  // The configs were gathered before this, so one still refers to Doomed. Once the frame has ended
  // its handle is dead, and both ApplyCut and ApplyOriginal must step over it.
  ctx.GetEngine().Destroy(doomed);
  ctx.Frame();
  instance->ApplyCut();
  // Only the downward side goes: 12 triangles less 2.
  EXPECT_EQ(MeshOf(*kept)->TriangleCount(), 10);
  instance->ApplyOriginal();
  EXPECT_EQ(MeshOf(*kept), uncut);
}
}  // namespace
