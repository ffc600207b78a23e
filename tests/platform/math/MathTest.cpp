/*
 * Checks vector, scalar and quaternion maths against values worked out by hand, with +z as
 * forward, +y as up and +x as right. The tests share no state and can run in any order. Most
 * compare with the types' own approximate equality, which the first test pins down, so small
 * rounding errors in the rotations do not fail them.
 */
#include <gtest/gtest.h>

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

namespace {
TEST(VectorTest, EqualityIsApproximateAndTinyVectorsNormaliseToZero) {
  EXPECT_EQ(Vector3(1, 2, 3), Vector3(1, 2, 3.000001f));
  EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.001f));
  EXPECT_EQ(Vector3(1e-6f, 0, 0).Normalized(), Vector3::Zero());
  EXPECT_EQ(Vector3(0, 3, 4).Normalized(), Vector3(0, 0.6f, 0.8f));
}

TEST(VectorTest, LerpClampsAndTheUnclampedFormDoesNot) {
  EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 1.5f), Vector3(10, 0, 0));
  EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {10, 0, 0}, 1.5f), Vector3(15, 0, 0));
  // A factor of -1 is held at 0 and gives 2; unclamped it would give 2 - 2 = 0.
  EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, -1), 2);
}

TEST(VectorTest, RotateTowardsKeepsLengthAndTakesTheShortestArc) {
  Vector3 from{2, 0, 0};
  // The angle is in radians here, and the last argument is how much the length may change. With 0
  // the result keeps length 2 although the target has length 5.
  Vector3 turned = Vector3::RotateTowards(from, {0, 0, 5}, 30 * Mathf::Deg2Rad, 0);
  EXPECT_NEAR(turned.Magnitude(), 2.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Angle(from, turned), 30.0f, 1e-3f);
  EXPECT_GT(turned.z, 0) << "turns towards +z, not the long way round";
  // A step larger than the 90 degrees between the two stops at the target's direction.
  EXPECT_EQ(Vector3::RotateTowards(from, {0, 0, 5}, Mathf::Pi, 0), Vector3(0, 0, 2));
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
  Quaternion q = Quaternion::Euler(90, 90, 0);
  // x first turns forward (+z) down to -y; y then leaves -y where it is.
  EXPECT_EQ(q * Vector3::Forward(), Vector3(0, -1, 0));
  EXPECT_EQ(q * Vector3::Right(), Vector3(0, 0, -1));
  Quaternion zx = Quaternion::Euler(90, 0, 90);
  // z first turns right (+x) up to +y; x then turns +y to +z.
  EXPECT_EQ(zx * Vector3::Right(), Vector3(0, 0, 1));
}

TEST(QuaternionTest, EulerAnglesGiveTheRotationBack) {
  for (Vector3 degrees : {Vector3(0, 0, 0), Vector3(10, 20, 30), Vector3(-45, 170, 5), Vector3(89.5f, 10, 0),
                          Vector3(0, 270, 0), Vector3(30, -120, 200)}) {
    Quaternion q = Quaternion::Euler(degrees);
    // The rotations are compared and not the angles, because one rotation has several sets of
    // angles: 200 or -120 cannot come back as given when results lie in [0, 360).
    Quaternion back = Quaternion::Euler(q.EulerAngles());
    EXPECT_EQ(back, q) << degrees.x << "," << degrees.y << "," << degrees.z;
  }
  EXPECT_EQ(Quaternion::Euler(0, -90, 0).EulerAngles(), Vector3(0, 270, 0)) << "angles come back in [0, 360)";
}

TEST(QuaternionTest, LookRotationSlerpAndRotateTowards) {
  Quaternion look = Quaternion::LookRotation({-1, 0, 0});
  EXPECT_EQ(look * Vector3::Forward(), Vector3(-1, 0, 0));
  EXPECT_EQ(look * Vector3::Up(), Vector3::Up());
  EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());

  Quaternion a = Quaternion::Identity();
  Quaternion b = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45.0f, 1e-3f);
  EXPECT_EQ(Quaternion::Slerp(a, b, 2.0f), b) << "slerp clamps";
  // The step is in degrees, unlike the radians of the vector form.
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 10)), 10.0f, 1e-3f);
  EXPECT_EQ(Quaternion::RotateTowards(a, b, 180), b);
}
}  // namespace
