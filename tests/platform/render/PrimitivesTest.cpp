/*
 * Checks the generated meshes by their geometry. A table of shapes runs through two parameterised
 * tests, one for counts, bounds and filled channels, the other for unit normals and outward
 * winding. Separate tests cover what the table cannot express: flat box faces, cap area, clamped
 * sizes, and the torus, which is not convex. Winding is tested throughout with the cross product
 * of two triangle edges, so swapping two indices of a triangle flips its sign and fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/render/Primitives.h"

namespace {
struct PrimitiveCase {
  // Doubles as the test name suffix, so it must be unique and made of letters and digits. The
  // winding test also compares it with "Plane", so renaming that row breaks the test.
  std::string Name;
  // Called inside each test, so no mesh is built while the static table is initialised.
  std::function<MeshPtr()> Make;
  int Vertices;
  int Indices;
  Vector3 Size;
};

void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.Name; }

class PrimitivesTest : public ::testing::TestWithParam<PrimitiveCase> {};

// Counts are written as products that show the grid. A ring of 16 segments has 17 vertices because
// the seam is repeated, so the sphere has 11 * 17 = 187 vertices, and 8 quad bands plus 2 pole
// bands give 768 + 96 = 864 indices. The plane's 4 cells a side need 5 * 5 = 25 vertices. Each
// rounded box face is a 6 x 6 grid with 25 cells of 6 indices.
const PrimitiveCase kCases[] = {
    {"Box", [] { return Primitives::Box({2, 3, 4}); }, 24, 36, {2, 3, 4}},
    // Poles: one triangle per segment instead of a quad.
    {"Sphere", [] { return Primitives::Sphere(0.5f, 16, 10); }, 11 * 17, 16 * 8 * 6 + 2 * 16 * 3, {1, 1, 1}},
    // Side grid of 2 x 17, two caps of 16 rim vertices and 14 triangles.
    {"Cylinder", [] { return Primitives::Cylinder(0.5f, 2, 16); }, 34 + 2 * 16, 16 * 6 + 2 * 14 * 3, {1, 2, 1}},
    // Two hemispheres of 4 rings: 10 profile rings; poles as single triangles.
    {"Capsule", [] { return Primitives::Capsule(0.5f, 3, 16, 4); }, 10 * 17, 16 * 7 * 6 + 2 * 16 * 3, {1, 3, 1}},
    // Side grid of 2 x 17 closing at the point, one base cap of 16.
    {"Cone", [] { return Primitives::Cone(0.5f, 2, 16); }, 34 + 16, 16 * 3 + 14 * 3, {1, 2, 1}},
    {"Plane", [] { return Primitives::Plane(10, 6, 4); }, 25, 4 * 4 * 6, {10, 0, 6}},
    {"RoundedBox", [] { return Primitives::RoundedBox({2, 1, 1}, 0.2f, 2); }, 6 * 36, 6 * 25 * 6, {2, 1, 1}},
};

std::string CaseName(const ::testing::TestParamInfo<PrimitiveCase>& info) { return info.param.Name; }
}  // namespace

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitivesTest, ::testing::ValuesIn(kCases), CaseName);

TEST_P(PrimitivesTest, HasTheExpectedCountsAndBounds) {
  MeshPtr mesh = GetParam().Make();
  EXPECT_EQ(mesh->VertexCount(), GetParam().Vertices);
  ASSERT_EQ(mesh->SubMeshCount(), 1);
  EXPECT_EQ(static_cast<int>(mesh->GetTriangles(0).size()), GetParam().Indices);
  EXPECT_EQ(mesh->GetBounds().Size(), GetParam().Size);
  EXPECT_EQ(mesh->GetBounds().Center, Vector3::Zero());
  // Every channel the renderer and the mesh tools read is filled for every vertex.
  EXPECT_EQ(mesh->Normals().size(), mesh->Vertices().size());
  EXPECT_EQ(mesh->Uv(0).size(), mesh->Vertices().size());
  EXPECT_EQ(mesh->Tangents().size(), mesh->Vertices().size());
}

TEST_P(PrimitivesTest, NormalsAreUnitAndFacesPointOutwards) {
  MeshPtr mesh = GetParam().Make();
  for (Vector3 n : mesh->Normals()) EXPECT_NEAR(n.Magnitude(), 1, 1e-4f);
  const auto& v = mesh->Vertices();
  const auto& n = mesh->Normals();
  std::vector<uint32_t> t = mesh->GetTriangles(0);
  for (size_t i = 0; i < t.size(); i += 3) {
    Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
    // A zero cross product has no direction, so the test stops here before the sign checks lose
    // their meaning.
    ASSERT_GT(face.SqrMagnitude(), 0) << "degenerate triangle " << i / 3;
    Vector3 centroid = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3;
    // Convex shapes around the origin (the plane faces up): the winding's normal points away.
    Vector3 outwards = GetParam().Name == "Plane" ? Vector3::Up() : centroid;
    EXPECT_GT(Vector3::Dot(face, outwards), 0) << "triangle " << i / 3 << " is wound inwards";
    // Smooth normals may lean away from the face, so only the sign against their sum is tested.
    EXPECT_GT(Vector3::Dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]), 0) << "triangle " << i / 3;
  }
}

TEST(Primitives, BoxFacesAreFlat) {
  MeshPtr box = Primitives::Box();
  for (size_t i = 0; i < box->Normals().size(); ++i) {
    Vector3 n = box->Normals()[i];
    // Each face normal is one axis, and the vertex lies on that face.
    EXPECT_NEAR(std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z), 1, 1e-6f);
    // The dot product is the vertex's distance from the centre along the normal, half of the
    // default side of 1.
    EXPECT_NEAR(Vector3::Dot(box->Vertices()[i], n), 0.5f, 1e-6f);
  }
}

// The caps are cut without a centre vertex: each must still cover its polygon exactly once.
TEST(Primitives, CylinderCapsCoverTheirPolygonWithSegmentsMinusTwoTriangles) {
  // Starts at the triangle, the smallest polygon, and takes in odd and even counts.
  for (int segments = 3; segments <= 9; ++segments) {
    MeshPtr mesh = Primitives::Cylinder(1, 2, segments);
    const auto& v = mesh->Vertices();
    std::vector<uint32_t> t = mesh->GetTriangles(0);
    int capTriangles = 0;
    float capArea = 0;
    for (size_t i = 0; i < t.size(); i += 3) {
      // The cylinder is 2 high around the origin, so its top is at y = 1. Side triangles have a
      // corner at the bottom and drop out, as does the lower cap.
      if (v[t[i]].y < 0.99f || v[t[i + 1]].y < 0.99f || v[t[i + 2]].y < 0.99f) continue;
      ++capTriangles;
      // Half the cross product is the triangle's area. Overlaps would push the sum above the
      // polygon and gaps below it, which the count alone would not show.
      capArea += Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]).Magnitude() / 2;
    }
    // Area of a regular polygon of radius 1: for 4 segments, 0.5 * 4 * sin(90 degrees) = 2.
    float polygon = 0.5f * static_cast<float>(segments) * std::sin(2 * 3.14159265f / static_cast<float>(segments));
    EXPECT_EQ(capTriangles, segments - 2) << segments << " segments";
    EXPECT_NEAR(capArea, polygon, 1e-4f) << segments << " segments";
  }
}

TEST(Primitives, RoundedBoxRadiusIsClampedToTheSmallestHalfSide) {
  // The radius of 5 is cut to 0.2, half of the 0.4 side, so that side has no flat part left. The
  // normals must still have unit length there.
  MeshPtr mesh = Primitives::RoundedBox({2, 0.4f, 2}, 5, 2);
  EXPECT_EQ(mesh->GetBounds().Size(), Vector3(2, 0.4f, 2));
  for (Vector3 n : mesh->Normals()) EXPECT_NEAR(n.Magnitude(), 1, 1e-4f);
}

TEST(Primitives, CapsuleIsNeverShorterThanItsDiameter) {
  // A height of 0.2 is raised to the diameter of 1, leaving a sphere.
  EXPECT_EQ(Primitives::Capsule(0.5f, 0.2f)->GetBounds().Size(), Vector3(1, 1, 1));
}

TEST(Primitives, TorusFacesPointAwayFromItsTubeAndItSpansBothRadii) {
  MeshPtr mesh = Primitives::Torus(2, 0.5f, 32, 12);
  // Both directions repeat their seam, hence 12 + 1 by 32 + 1 vertices.
  EXPECT_EQ(mesh->VertexCount(), 13 * 33);
  EXPECT_EQ(static_cast<int>(mesh->GetTriangles(0).size()), 32 * 12 * 6);
  Vector3 size = mesh->GetBounds().Size();
  // The outer radius is 2 + 0.5, so the width is 5, and the height is the tube's diameter of 1.
  EXPECT_NEAR(size.x, 5, 1e-4f);
  EXPECT_NEAR(size.y, 1, 1e-4f);
  EXPECT_NEAR(size.z, 5, 1e-4f);
  const auto& v = mesh->Vertices();
  const auto& n = mesh->Normals();
  std::vector<uint32_t> t = mesh->GetTriangles(0);
  for (size_t i = 0; i < t.size(); i += 3) {
    Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
    Vector3 centroid = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3;
    // Faces on the inner side look towards the axis, so outwards is measured from the tube's
    // centre circle. A centroid at (1.5, 0, 0) gives the centre (2, 0, 0) and the outward
    // direction (-0.5, 0, 0).
    Vector3 tubeCentre = Vector3(centroid.x, 0, centroid.z).Normalized() * 2;
    EXPECT_GT(Vector3::Dot(face, centroid - tubeCentre), 0) << "triangle " << i / 3 << " is wound inwards";
    EXPECT_GT(Vector3::Dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]), 0) << "triangle " << i / 3;
  }
}
