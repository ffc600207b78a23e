// Ray casts and box overlaps, and colliders refused at creation.
#include "PhysicsFixture.h"
#include "platform/log/Log.h"

namespace {
using QueryTest = PhysicsFixture;

TEST_F(QueryTest, RaycastReturnsTheNearestColliderWithPointNormalAndDistance) {
  // The farther box is created first, so a result that merely followed creation order would fail.
  // The near box's face is at 5 - 0.5 = 4.5, and its normal points back at the ray.
  StaticBox("Far", {0, 0, 10}, {2, 2, 1});
  SceneObject* near = StaticBox("Near", {0, 0, 5}, {2, 2, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.Collider, near->GetComponent<Collider>());
  EXPECT_NEAR(hit.Distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.Point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.Normal.z, -1.0f, 1e-3f);
  // The limit of 4 ends the ray 0.5 short of the near face.
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 4.0f));
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, -1}), hit));
}

TEST_F(QueryTest, RaycastSkipsLayersOutsideTheMask) {
  SceneObject* near = StaticBox("Near", {0, 0, 5}, {2, 2, 1});
  near->SetLayer(3);
  SceneObject* far = StaticBox("Far", {0, 0, 10}, {2, 2, 1});
  RaycastHit hit;
  // Each bit of the mask stands for a layer. Clearing bit 3 hides the near box, and the ray goes
  // on to the far one.
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 100.0f, ~(1u << 3)));
  EXPECT_EQ(hit.Collider, far->GetComponent<Collider>());
}

TEST_F(QueryTest, RaycastFindsTheChildColliderOfACompoundAndSeesMovedTransforms) {
  SceneObject* root = Make("Car", {0, 0, 0});
  root->AddComponent<Rigidbody>()->SetIsKinematic(true);
  SceneObject* cabin = Make("Cabin", {0, 0, 0}, &root->GetTransform());
  cabin->GetTransform().SetLocalPosition({0, 0, 3});
  cabin->AddComponent<BoxCollider>(Vector3(1, 1, 1));
  SceneObject* chassis = Make("Chassis", {0, 0, 0}, &root->GetTransform());
  chassis->AddComponent<BoxCollider>(Vector3(1, 1, 1));
  RaycastHit hit;
  // Both colliders belong to one body, so the hit has to name the part that was struck. From z -5
  // the chassis face at -0.5 comes first; from z 10 it is the cabin's face at 3.5.
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.Collider, chassis->GetComponent<Collider>());
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 10}, {0, 0, -1}), hit));
  EXPECT_EQ(hit.Collider, cabin->GetComponent<Collider>());
  EXPECT_EQ(hit.Collider->AttachedRigidbody(), root->GetComponent<Rigidbody>());
  // No step runs between the move and the casts: queries must see a changed transform at once.
  root->GetTransform().SetPosition({20, 0, 0});
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1}), hit));
  EXPECT_TRUE(Physics::Raycast(Ray({20, 0, -5}, {0, 0, 1}), hit));
}

TEST_F(QueryTest, RaycastRefusesARayThatIsNotFinite) {
  StaticBox("Box", {0, 0, 5}, {2, 2, 1});
  LogCapture capture;
  RaycastHit hit;
  // The box stands in the ray's path, but a NaN origin is turned away with one logged error and
  // reported as a miss.
  EXPECT_FALSE(Physics::Raycast(Ray({std::nanf(""), 0, 0}, {0, 0, 1}), hit));
  EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 1u);
}

// The second argument of OverlapBox holds half extents. With (1, 0.5, 1) the box reaches 1 along x
// and z, which takes in B from x 0.7, C from z 0.7 and D up to z -0.9, but not Outside, which
// starts at x 5.5. C is a trigger and is listed all the same.
TEST_F(QueryTest, OverlapBoxListsCollidersInCreationOrderWithinTheMaskAndRotation) {
  SceneObject* a = StaticBox("A", {0, 0, 0}, {1, 1, 1});
  Rigidbody* b = Sphere("B", {1.2f, 0, 0}, 0.5f, false);
  SceneObject* c = StaticBox("C", {0, 0, 1.2f}, {1, 1, 1});
  c->GetComponent<BoxCollider>()->SetIsTrigger(true);
  SceneObject* d = StaticBox("D", {0, 0, -1.4f}, {1, 1, 1});
  d->SetLayer(5);
  StaticBox("Outside", {6, 0, 0}, {1, 1, 1});
  Step(1);
  std::vector<Collider*> expected = {a->GetComponent<Collider>(), b->GetComponent<Collider>(),
                                     c->GetComponent<Collider>(), d->GetComponent<Collider>()};
  EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {1, 0.5f, 1.0f}), expected);
  // D is last in creation order and alone on layer 5, so dropping the last entry matches the mask
  // below.
  expected.pop_back();
  EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {1, 0.5f, 1.0f}, Quaternion::Identity(), ~(1u << 5)), expected);
  // A thin box along x turned by 90 degrees about y reaches along z instead.
  std::vector<Collider*> turned = {a->GetComponent<Collider>(), c->GetComponent<Collider>(), d->GetComponent<Collider>()};
  // After the turn the box reaches 1.2 along z and only 0.1 along x, so it still meets C and D but
  // misses B.
  EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {1.2f, 0.2f, 0.1f}, Quaternion::Euler(0, 90, 0)), turned);
}

TEST_F(QueryTest, ColliderSizesAtMostZeroAreRefused) {
  struct Case {
    // Only part of the message has to match, so its wording may go on after this text.
    const char* Expected;
    std::function<Collider*(SceneObject*)> Make;
  };
  std::vector<Case> cases = {
      {"BoxCollider size (0, 1, 1) refused", [](SceneObject* o) { return o->AddComponent<BoxCollider>(Vector3(0, 1, 1)); }},
      {"SphereCollider radius -1 refused", [](SceneObject* o) { return o->AddComponent<SphereCollider>(-1.0f); }},
      {"CapsuleCollider radius 0.5, height 0", [](SceneObject* o) { return o->AddComponent<CapsuleCollider>(0.5f, 0.0f); }},
      {"MeshCollider mesh of 3 vertices and 2 indices refused",
       [](SceneObject* o) {
         // Triangles take three indices each, so two do not make one.
         return o->AddComponent<MeshCollider>(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, std::vector<int>{0, 1});
       }},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case keeps earlier errors out of the count of one.
    LogCapture capture;
    SceneObject* object = Make("Refused", {0, 0, 0});
    Collider* collider = c.Make(object);
    ASSERT_EQ(capture.Texts(LogLevel::Error).size(), 1u) << c.Expected;
    EXPECT_NE(capture.Texts(LogLevel::Error)[0].find(c.Expected), std::string::npos) << capture.Texts(LogLevel::Error)[0];
    // A refused collider is still returned as a component, so callers have to ask Valid() and not
    // test for null. It is absent from queries.
    EXPECT_FALSE(collider->Valid());
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, {2, 2, 2}).empty()) << c.Expected;
    // The object is removed and a step run so that the next case starts with an empty world.
    Destroy(object);
    Step(1);
  }
}

TEST_F(QueryTest, BadSizeSetLaterIsRefusedAndTheOldSizeKept) {
  auto* box = Make("Box", {0, 0, 0})->AddComponent<BoxCollider>(Vector3(2, 2, 2));
  LogCapture capture;
  box->SetSize({1, -1, 1});
  EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 1u);
  EXPECT_EQ(box->Size(), Vector3(2, 2, 2));
  // The small box spans y 0.85 to 0.95. The old size reaches y 1 and is hit, while a height of 1
  // would end at 0.5, so this shows that the shape itself was kept and not just the stored size.
  EXPECT_EQ(Physics::OverlapBox({0, 0.9f, 0}, {0.05f, 0.05f, 0.05f}).size(), 1u);
}

TEST_F(QueryTest, MeshColliderIsStaticSceneryBodiesLandOn) {
  std::vector<Vector3> vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  // The two triangles form a 10 by 10 square at y 0. Both are wound so that the cross product of
  // their first two edges, taken from vertex 0, points up.
  Make("Ground", {0, 0, 0})->AddComponent<MeshCollider>(vertices, std::vector<int>{0, 2, 1, 0, 3, 2});
  Rigidbody* ball = Sphere("Ball", {0, 2, 0});
  Step(100);
  EXPECT_NEAR(ball->Position().y, 0.5f, 0.05f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({2, 5, 2}, {0, -1, 0}), hit));
  EXPECT_NEAR(hit.Distance, 5.0f, 1e-3f);
}

TEST_F(QueryTest, ScaledObjectScalesItsCollider) {
  SceneObject* ball = Make("Ball", {0, 0, 0});
  ball->AddComponent<SphereCollider>(0.5f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1}), hit));
  EXPECT_NEAR(hit.Distance, 4.5f, 1e-3f);
  // The scale changes after the collider exists and must reach the next cast without a step. The
  // radius grows from 0.5 to 1, so the distance falls from 4.5 to 4.
  ball->GetTransform().SetLocalScale({2, 2, 2});
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1}), hit));
  EXPECT_NEAR(hit.Distance, 4.0f, 1e-3f);
}
}  // namespace

namespace {
// Distance from a ray along +z, starting 10 units before the object's origin, to each shape's surface.
TEST_F(QueryTest, ShapesMeetRaysAtTheirScaledSurfaces) {
  struct Case {
    const char* Name;
    std::function<void(SceneObject*)> Add;
    Vector3 Scale;
    float Distance;
  };
  // Each distance is 10 less the shape's reach towards the ray. The scaled box reaches 1 * 3 = 3,
  // giving 7; the moved one reaches 2 + 0.5, giving 7.5. A capsule's height includes its caps, so
  // height 4 along z reaches 2, and along y only the radius 0.5 counts. With height 1 and radius 1
  // the caps alone remain, a sphere that reaches 1.
  std::vector<Case> cases = {
      {"box", [](SceneObject* o) { o->AddComponent<BoxCollider>(Vector3(1, 1, 2)); }, {1, 1, 1}, 9.0f},
      {"box scaled", [](SceneObject* o) { o->AddComponent<BoxCollider>(Vector3(1, 1, 2)); }, {1, 1, 3}, 7.0f},
      {"box centre", [](SceneObject* o) { o->AddComponent<BoxCollider>(Vector3(1, 1, 1), Vector3(0, 0, -2)); }, {1, 1, 1}, 7.5f},
      {"sphere", [](SceneObject* o) { o->AddComponent<SphereCollider>(1.5f); }, {1, 1, 1}, 8.5f},
      {"sphere scaled by largest axis", [](SceneObject* o) { o->AddComponent<SphereCollider>(1.0f); }, {1, 3, 1}, 7.0f},
      {"capsule along z", [](SceneObject* o) { o->AddComponent<CapsuleCollider>(0.5f, 4.0f, 2); }, {1, 1, 1}, 8.0f},
      {"capsule along y", [](SceneObject* o) { o->AddComponent<CapsuleCollider>(0.5f, 4.0f, 1); }, {1, 1, 1}, 9.5f},
      {"capsule shorter than its caps", [](SceneObject* o) { o->AddComponent<CapsuleCollider>(1.0f, 1.0f, 2); }, {1, 1, 1}, 9.0f},
  };
  for (const Case& c : cases) {
    SceneObject* object = Make(c.Name, {0, 0, 0});
    // The scale is set before the collider is added, so this covers creation on an object that is
    // already scaled.
    object->GetTransform().SetLocalScale(c.Scale);
    c.Add(object);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, 1}), hit)) << c.Name;
    EXPECT_NEAR(hit.Distance, c.Distance, 5e-3f) << c.Name;  // curved shapes meet rays by convex casts
    // Without the removal and the step, this shape could still stand in the next case's ray.
    Destroy(object);
    Step(1);
  }
}

TEST_F(QueryTest, MovingAChildColliderMovesItsPartOfTheCompound) {
  SceneObject* root = Make("Car", {0, 0, 0});
  root->AddComponent<Rigidbody>()->SetIsKinematic(true);
  SceneObject* cabin = Make("Cabin", {0, 0, 0}, &root->GetTransform());
  cabin->AddComponent<BoxCollider>(Vector3(1, 1, 1));
  // The root's own collider is moved to x 5, off the line of the rays, so only the cabin can
  // answer them.
  root->AddComponent<BoxCollider>(Vector3(1, 1, 1), Vector3(5, 0, 0));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1}), hit));
  // The body stays put and only the child moves. The old place must be empty and the new one
  // filled with no step in between.
  cabin->GetTransform().SetLocalPosition({0, 3, 0});
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1}), hit));
  ASSERT_TRUE(Physics::Raycast(Ray({0, 3, -5}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.Collider, cabin->GetComponent<Collider>());
}
}  // namespace

namespace {
TEST_F(QueryTest, DegenerateMeshIsHarmless) {
  // All three corners coincide, so the triangle has no area and no direction of its own for a
  // normal.
  std::vector<Vector3> vertices = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  Make("Point", {0, 0, 0})->AddComponent<MeshCollider>(vertices, std::vector<int>{0, 1, 2});
  Rigidbody* ball = Sphere("Ball", {1, 3, 1});
  Step(60);
  // The ball must have fallen, which shows that the simulation still runs; a NaN position would
  // fail this check too.
  EXPECT_LT(ball->Position().y, 3.0f);
  RaycastHit hit;
  (void)Physics::Raycast(Ray({1, 5, 1}, {0, -1, 0}), hit);  // answers either way, without trouble
  (void)Physics::OverlapBox({1, 1, 1}, {0.5f, 0.5f, 0.5f});
}
}  // namespace
