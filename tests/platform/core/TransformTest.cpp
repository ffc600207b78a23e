/*
 * Tests object transforms and component lookup through real engine objects built by one fixture.
 * Each test makes a small hierarchy, changes local or world values or the parent links, and reads
 * the results back from the other side: world values from local ones, sibling order after moves,
 * components found up or down the tree. Parents are made before their children, because Make hands
 * the parent on at creation.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "support/GameTestContext.h"

namespace {
class TransformTest : public ::testing::Test {
 protected:
  Transform& Make(const char* name, Transform* parent = nullptr) {
    return ctx.GetEngine().CreateObject(name, parent)->GetTransform();
  }
  GameTestContext ctx;
};

TEST_F(TransformTest, WorldValuesComposeThroughTheParentChain) {
  Transform& parent = Make("Parent");
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalRotation(Quaternion::Euler(0, 90, 0));
  parent.SetLocalScale({2, 2, 2});
  Transform& child = Make("Child", &parent);
  child.SetLocalPosition({0, 0, 1});

  // The 90 degree turn about Y takes the child's local +Z to world +X and the scale doubles it, so
  // (0,0,1) becomes (2,0,0), and the parent's (10,0,0) is added.
  EXPECT_EQ(child.Position(), Vector3(12, 0, 0));
  EXPECT_EQ(child.Forward(), Vector3(1, 0, 0));
  EXPECT_EQ(child.LossyScale(), Vector3(2, 2, 2));
  EXPECT_EQ(child.InverseTransformPoint(child.Position()), Vector3(0, 0, 0));

  child.SetPosition({10, 4, 0});
  // Relative to the parent the target is (0,4,0). The turn about Y leaves it alone, and dividing
  // by the scale of 2 gives (0,2,0).
  EXPECT_EQ(child.LocalPosition(), Vector3(0, 2, 0));
}

TEST_F(TransformTest, ReparentingKeepsWorldPlacementOrLocalValues) {
  Transform& a = Make("A");
  a.SetLocalPosition({5, 0, 0});
  a.SetLocalRotation(Quaternion::Euler(0, 0, 90));
  Transform& moved = Make("Moved");
  moved.SetLocalPosition({1, 1, 1});

  // With true the local values are recomputed to cancel A's offset and turn; with false, below,
  // they stay and the world placement follows the new parent.
  moved.SetParent(&a, true);
  EXPECT_EQ(moved.Position(), Vector3(1, 1, 1));
  EXPECT_EQ(moved.Rotation(), Quaternion::Identity());

  moved.SetParent(nullptr, false);
  Vector3 local = moved.LocalPosition();
  moved.SetParent(&a, false);
  EXPECT_EQ(moved.LocalPosition(), local);
  EXPECT_EQ(moved.Position(), a.TransformPoint(local));
}

TEST_F(TransformTest, ChildrenKeepOrderAndSiblingIndexMoves) {
  Transform& parent = Make("Parent");
  Transform& first = Make("First", &parent);
  Transform& second = Make("Second", &parent);
  Transform& third = Make("Third", &parent);
  third.SetSiblingIndex(0);
  EXPECT_EQ(parent.GetChild(0), &third);
  EXPECT_EQ(parent.GetChild(1), &first);
  // Moving Third to the front shifts First to 1 and Second to 2.
  EXPECT_EQ(second.GetSiblingIndex(), 2);
  EXPECT_EQ(parent.Find("Second"), &second);

  first.SetParent(&second);
  // First now hangs under Second, so the direct children left are Third and Second; grandchildren
  // are not counted.
  EXPECT_EQ(parent.ChildCount(), 2);
  parent.SetParent(&first);  // would be a cycle: refused
  EXPECT_EQ(parent.Parent(), nullptr);
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTargetWithUpKeptUp) {
  Transform& camera = Make("Camera");
  camera.SetPosition({0, 10, 10});
  camera.LookAt({0, 0, 0});
  EXPECT_EQ(camera.Forward(), Vector3(0, -1, -1).Normalized());
  EXPECT_GT(Vector3::Dot(camera.Up(), Vector3::Up()), 0.0f);
  // A level right vector means the camera has pitched down without rolling.
  EXPECT_NEAR(camera.Right().y, 0.0f, 1e-6f);
}

TEST_F(TransformTest, ComponentLookupOnSelfChildrenAndParents) {
  struct Marker : Component<Marker> {};
  Transform& root = Make("Root");
  Transform& middle = Make("Middle", &root);
  Transform& leaf = Make("Leaf", &middle);
  Marker* marker = middle.GetSceneObject().AddComponent<Marker>();

  EXPECT_EQ(root.GetSceneObject().GetComponentInChildren<Marker>(), marker);
  EXPECT_EQ(leaf.GetSceneObject().GetComponentInParent<Marker>(), marker);
  EXPECT_EQ(leaf.GetSceneObject().GetComponent<Marker>(), nullptr);
  // The marker sits on the object made inactive, so the plain search passes it over and the one
  // given true still finds it.
  middle.GetSceneObject().SetActive(false);
  EXPECT_EQ(root.GetSceneObject().GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(root.GetSceneObject().GetComponentInChildren<Marker>(true), marker);
}
}  // namespace
