// The blast's explosion: a copy sets off its particles and a shock ring that races out and goes,
// scaled by the copy's scale, with no physics and no draws from the game's random numbers.
#include "content/ExplosionContent.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "support/GameTestContext.h"

namespace {
class ExplosionContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.Require<PhysicsSystem>();
    templates = engine.CreateObject("Templates");
    templates->SetActive(false);
    auto data = nlohmann::json::parse(
        R"({"core": "#FFF3B0", "flame": "#FF8A3D", "radius": 3.5, "growDuration": 0.1, "fadeDuration": 0.3})");
    explosion = ExplosionContent::BuildExplosion(engine, templates->GetTransform(), data, 18);
  }

  // Fires a copy of the explosion at scale `u` and returns the particles it emitted on its first frame.
  int Fire(float u) {
    ParticleSystem::Of(engine).Clear();
    SceneObject* copy = engine.Instantiate(*explosion, nullptr, false);
    copy->GetTransform().SetLocalScale({u, u, u});
    ctx.Frame();
    return ParticleSystem::Of(engine).LiveCount();
  }

  SceneObject* Ring() const {
    for (Transform* root : engine.RootTransforms()) {
      if (root->GetSceneObject().Name == "Shock Ring") return &root->GetSceneObject();
    }
    return nullptr;
  }

  GameTestContext ctx;
  Engine& engine = ctx.GetEngine();
  SceneObject* templates = nullptr;
  SceneObject* explosion = nullptr;
};

TEST_F(ExplosionContentTest, ACopyBurstsScaledByItsScaleAndItsShockRingReachesTheBlastsReachThenGoes) {
  uint64_t draws = Random::Draws();
  int small = Fire(1);
  EXPECT_GT(small, 100);
  SceneObject* ring = Ring();
  ASSERT_NE(ring, nullptr);
  ctx.Simulate(0.6);
  EXPECT_GT(ring->GetTransform().LocalScale().x, 12.0f) << "most of the way to the reach of 18";
  ctx.Simulate(1.5);
  EXPECT_EQ(Ring(), nullptr) << "gone once it has faded";

  int big = Fire(2);
  EXPECT_NEAR(static_cast<float>(big), 2.0f * static_cast<float>(small), 0.05f * static_cast<float>(small));
  ctx.Simulate(1.2);
  ASSERT_EQ(Ring(), nullptr);
  EXPECT_EQ(Random::Draws(), draws);
  EXPECT_TRUE(engine.FindComponents<Rigidbody>(true).empty());
  EXPECT_TRUE(engine.FindComponents<Collider>(true).empty());
}
}  // namespace
