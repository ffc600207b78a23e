#pragma once
// Meshes built in code, centred on the origin, y up, with normals, first-channel UVs and tangents.
// Triangles are wound so that the cross product of (b - a) and (c - a) points out of the shape.
#include "platform/render/Mesh.h"

namespace Primitives {
// 24 vertices (4 per face, flat normals), 12 triangles.
MeshPtr Box(Vector3 size = Vector3::One());
// Latitude-longitude sphere: (rings + 1) * (segments + 1) vertices, smooth normals.
MeshPtr Sphere(float radius = 0.5f, int segments = 16, int rings = 10);
// Along y: smooth side and flat caps. height is the full height.
MeshPtr Cylinder(float radius = 0.5f, float height = 1, int segments = 16);
// Along y: a cylinder of height - 2 * radius capped by two hemispheres. height is the full height
// (at least 2 * radius).
MeshPtr Capsule(float radius = 0.5f, float height = 2, int segments = 16, int ringsPerCap = 4);
// Along y: a point at +height/2 over a flat base at -height/2, smooth slanted side.
MeshPtr Cone(float radius = 0.5f, float height = 1, int segments = 16);
// About y, in the x-z plane: a ring of tube radius `tube` whose centre line has radius `radius`.
MeshPtr Torus(float radius = 1, float tube = 0.25f, int segments = 32, int tubeSegments = 12);
// In the x-z plane facing up, subdivided into cells: (cells + 1)^2 vertices.
MeshPtr Plane(float width = 10, float depth = 10, int cells = 1);
// A box whose edges and corners are rounded with `radius` (clamped to half the smallest side),
// each rounding cut into `segments` steps. 6 * (2 * segments + 2)^2 vertices (fewer when a side
// is entirely rounded).
MeshPtr RoundedBox(Vector3 size = Vector3::One(), float radius = 0.1f, int segments = 2);
}  // namespace Primitives
