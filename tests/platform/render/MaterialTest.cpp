/*
 * Pins down how materials and meshes share and copy their data. A material keeps texture, offset
 * and scale per named property, and a renderer swaps the shared material for a private copy the
 * first time GetMaterial is called. A mesh keeps one vertex set with separate index lists per
 * sub-mesh, and derives normals and tangents on request. Copies of either get a new Id, while
 * edits to a mesh change its Version.
 */
#include <gtest/gtest.h>

#include "support/GameTestContext.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

TEST(Material, TextureOffsetIsKeptPerProperty) {
  Material material("Pad");
  EXPECT_EQ(material.GetTextureOffset(Material::BaseMap), Vector2::Zero());
  EXPECT_EQ(material.GetTextureScale(Material::BaseMap), Vector2::One());
  // Checked after the two getters on purpose: reading defaults must not create the property.
  EXPECT_FALSE(material.HasProperty(Material::BaseMap));
  material.SetTextureOffset(Material::BaseMap, {0.25f, 1.5f});
  material.SetTextureOffset("_DetailMap", {9, 9});
  // The literal name and the Material::BaseMap constant reach the same entry, and the write to the
  // other property has not touched it.
  EXPECT_EQ(material.GetTextureOffset("_BaseMap"), Vector2(0.25f, 1.5f));
  EXPECT_EQ(material.MainTextureOffset(), Vector2(0.25f, 1.5f));
  // Setting the offset leaves the property's texture alone, and the other way round.
  auto texture = std::make_shared<Texture2D>(4, 4);
  material.SetMainTexture(texture);
  EXPECT_EQ(material.GetTextureOffset(Material::BaseMap), Vector2(0.25f, 1.5f));
  EXPECT_EQ(material.MainTexture(), texture);
  // This property has an offset but was never given a texture, so the lookup yields null.
  EXPECT_EQ(material.GetTexture("_DetailMap"), nullptr);
}

TEST(Material, CopyIsANewMaterialWithTheSameValues) {
  Material original("Pad", Color(1, 0, 0));
  original.SetTextureOffset(Material::BaseMap, {0, 2});
  Material copy(original);
  EXPECT_NE(copy.Id(), original.Id());
  EXPECT_EQ(copy.GetColor(), original.GetColor());
  copy.SetTextureOffset(Material::BaseMap, {0, 3});
  EXPECT_EQ(original.GetTextureOffset(Material::BaseMap), Vector2(0, 2));
}

TEST(Material, RendererGetsItsOwnCopyOnFirstUse) {
  GameTestContext context;
  auto shared = std::make_shared<Material>("Arrows");
  MeshPtr mesh = Primitives::Box();
  SceneObject* a = context.GetEngine().CreateObject("A");
  SceneObject* b = context.GetEngine().CreateObject("B");
  MeshRenderer* ra = AddMeshRenderer(*a, mesh, shared);
  MeshRenderer* rb = AddMeshRenderer(*b, mesh, shared);

  // GetMaterial replaces the renderer's material with a copy, so edits through it reach neither
  // the shared material nor the other renderer.
  Material* own = ra->GetMaterial();
  EXPECT_NE(own, shared.get());
  EXPECT_EQ(ra->GetMaterial(), own) << "the copy is made once";
  own->SetTextureOffset(Material::BaseMap, {0, 0.5f});
  EXPECT_EQ(shared->GetTextureOffset(Material::BaseMap), Vector2::Zero());
  EXPECT_EQ(rb->SharedMaterial(), shared);

  // A copy of the object shares the original's copy until it asks for its own.
  SceneObject* c = context.GetEngine().Instantiate(*a);
  MeshRenderer* rc = c->GetComponent<MeshRenderer>();
  // Instantiate copies the reference to the material, but not the fact that it was already
  // private. The new renderer therefore makes one more copy on its first GetMaterial, starting
  // from the 0.5 offset set above.
  EXPECT_EQ(rc->SharedMaterial().get(), own);
  Material* cOwn = rc->GetMaterial();
  EXPECT_NE(cOwn, own);
  EXPECT_EQ(cOwn->GetTextureOffset(Material::BaseMap), Vector2(0, 0.5f));
  cOwn->SetTextureOffset(Material::BaseMap, {0, 0.9f});
  EXPECT_EQ(own->GetTextureOffset(Material::BaseMap), Vector2(0, 0.5f));
}

TEST(Mesh, SubMeshesAndTriangleCounts) {
  Mesh mesh("Quad pair");
  mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
  mesh.SetTriangles({0, 1, 2}, 0);
  mesh.SetTriangles({0, 2, 3}, 2);  // sub-mesh 1 is made empty on the way
  // Index 3 extends the list to four sub-meshes. These indices form two line segments, which the
  // triangle count leaves out, so the total is one from sub-mesh 0 and one from sub-mesh 2.
  mesh.SetIndices({0, 1, 1, 2}, MeshTopology::Lines, 3);
  EXPECT_EQ(mesh.SubMeshCount(), 4);
  EXPECT_EQ(mesh.TriangleCount(), 2);
  EXPECT_TRUE(mesh.GetTriangles(1).empty());
  EXPECT_TRUE(mesh.GetTriangles(3).empty()) << "lines are not triangles";
  EXPECT_EQ(mesh.AllTriangles(), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  // Shrinking drops the sub-meshes from index 1 up, leaving only the triangle 0, 1, 2.
  mesh.SetSubMeshCount(1);
  EXPECT_EQ(mesh.TriangleCount(), 1);
}

TEST(Mesh, RecalculatedNormalsFollowTheWinding) {
  Mesh mesh;
  // Wound so that (b - a) x (c - a) points along -z.
  mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  // With b - a = (0, 1, 0) and c - a = (1, 0, 0) the cross product is (0, 0, -1).
  mesh.SetTriangles({0, 1, 2});
  mesh.RecalculateNormals();
  for (Vector3 n : mesh.Normals()) EXPECT_EQ(n, Vector3(0, 0, -1));
  mesh.SetUv(0, {{0, 0}, {0, 1}, {1, 0}});
  // Tangents follow the direction in which u grows. It goes from 0 to 1 between the first and
  // third vertex, which is along +x.
  mesh.RecalculateTangents();
  EXPECT_EQ(mesh.Tangents()[0], Vector4(1, 0, 0, 1));
}

TEST(Mesh, ModificationsChangeTheVersionAndCopiesGetANewId) {
  MeshPtr box = Primitives::Box();
  uint64_t version = box->Version();
  // One colour for each of the box's 24 vertices. Only a difference in version is required, not a
  // particular step.
  box->SetColors(std::vector<Color>(24, Color(1, 0, 0)));
  EXPECT_NE(box->Version(), version);
  Mesh copy(*box);
  EXPECT_NE(copy.Id(), box->Id());
  EXPECT_EQ(copy.Colors().size(), 24u);
  EXPECT_EQ(copy.GetBounds().Size(), Vector3::One());
  copy.Clear();
  EXPECT_EQ(copy.VertexCount(), 0);
  EXPECT_EQ(copy.SubMeshCount(), 0);
}
