/*
 * Builds the scene that the controller tests share and drives it. SetUp wires the objects and
 * tuning values into the controller, a test may then change them, and Step or Launch moves the
 * game on. The ball starts at rest at x = 0 and travels towards -x, so the line, the centre and
 * the crash view all have negative x. The object pointers are filled in by SetUp and never deleted
 * here.
 */
#pragma once
// A small stand-in for a map scene: a floor, a kinematic ball with its Ball component, a camera rig,
// the crossroads centre, the steering region, the blast button with its countdown, and a Gameplay
// with round tuning values. Steps one physics step per frame unless told otherwise.
#include <gtest/gtest.h>

#include "common/Layers.h"
#include "game/Ball.h"
#include "game/CameraEffects.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/time/GameClock.h"
#include "platform/ui/UiImage.h"
#include "support/GameTestContext.h"

class SpineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Device::SetScreen({800, 800});
    Engine& engine = ctx.GetEngine();
    engine.Require<PhysicsSystem>();
    // Stays open until SetUp returns, so the fields below are assigned before the batch closes.
    DeferredCreation batch(engine);

    floor = engine.CreateObject("Floor");
    floor->Tag = "Floor";
    floor->SetLayer(Layers::Environment);
    // The box is 1 high, which puts its top at y = 0; a ball of radius 1 at y = 1 just rests on
    // it. Along x it reaches from -300 to 100.
    floor->GetTransform().SetPosition({-100, -0.5f, 0});
    floor->AddComponent<BoxCollider>(Vector3(400, 1, 60));

    ball = engine.CreateObject("Ball");
    ball->Tag = "Ball";
    ball->SetLayer(Layers::Ball);
    ball->GetTransform().SetPosition({0, 1, 0});
    body = ball->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    ball->AddComponent<SphereCollider>(1.0f);
    aim = engine.CreateObject("Aim");
    // Level with the ball and straight along -x, so a launch has no part in y or z.
    aim->GetTransform().SetPosition({-10, 1, 0});
    ballComponent = ball->AddComponent<Ball>();
    ballComponent->PointsTo = &aim->GetTransform();
    ballComponent->MaxDrag = 4;

    rig = engine.CreateObject("Rig");
    rig->GetTransform().SetPosition({10, 6, 0});
    SceneObject* camera = engine.CreateObject("Camera", &rig->GetTransform());
    effects = camera->AddComponent<CameraEffects>();
    center = engine.CreateObject("Center");
    center->GetTransform().SetPosition({-100, 0, 0});

    region = engine.CreateObject("Region");
    // This and the blast button start hidden, so a test that finds one active knows it was
    // switched on during the game.
    region->SetActive(false);
    effectButton = engine.CreateObject("Effect Button");
    effectButton->SetActive(false);
    countdown = engine.CreateObject("Countdown")->AddComponent<UiImage>();

    gameplay = engine.CreateObject("Gameplay")->AddComponent<Gameplay>();
    Gameplay& g = *gameplay;
    g.WreckingBall = ball;
    g.GameCameraParent = &rig->GetTransform();
    g.TrafficCenter = &center->GetTransform();
    g.RegionControl = region;
    g.EffectButton = effectButton;
    g.CountdownImage = countdown;
    g.DragRoll = 0;
    g.DragCrash = 1;
    g.Speed0MinMax = {10, 30};
    g.MinSpeed = 5;
    g.PreCrashX = -50;
    g.ZMinMax = {-6, 6};
    g.BumpOnFinishForce = 8;
    g.SteeringAngleSpeed = 90;
    g.SteeringMaxAngle = 30;
    g.CrashCameraPos = {-60, 40, 30};
    // Linear from 0 to 1, so half the duration is half the way.
    g.CrashCameraTransition = Curve::Linear(0, 0, 1, 1);
    g.CrashCameraTransitionDuration = 1;
    g.RollCameraTransition = Curve::Linear(0, 0, 1, 1);
    g.RollCameraTransitionDuration = 0.5f;
    g.RollCameraSpeed = 10;
    g.RollMaxCameraOffset = 3;
    g.RollCameraSpeedCurve = Curve::Constant(1);
    g.FollowCrashSpeed = 10;
    g.FollowCrashMinDistance = 2;
    // Counted in game time from the launch, not from the start of the scene.
    g.TimeAfterLaunchDuration = 10;
    g.EndSlowMotionDuration = 2;
    g.EndSlowMoCurve = Curve::Linear(0, 0.1f, 1, 1);
  }
  // The screen size is global, so it is cleared to keep it from reaching the next test.
  void TearDown() override { Device::SetScreen({}); }

  void Step(int frames = 1) { ctx.StepPhysics(frames); }
  // Launches with `ratio` and runs the frame that sees the request.
  void Launch(float ratio) {
    // Lets the scene start before the request is made. A launch therefore takes two steps in all,
    // which matters to tests that count frames.
    Step();
    gameplay->SetLaunch(true, ratio);
    Step();
  }
  void FeedPointer(int64_t id, PointerPhase phase, Vector2 at) {
    ctx.GetEngine().Require<InputSystem>().FeedPointer({id, phase, at});
  }

  // Declared before the pointers and destroyed after them; they point into its engine and are
  // valid only as long as it lives.
  GameTestContext ctx;
  SceneObject* floor = nullptr;
  SceneObject* ball = nullptr;
  SceneObject* aim = nullptr;
  SceneObject* rig = nullptr;
  SceneObject* center = nullptr;
  SceneObject* region = nullptr;
  SceneObject* effectButton = nullptr;
  Rigidbody* body = nullptr;
  Ball* ballComponent = nullptr;
  CameraEffects* effects = nullptr;
  UiImage* countdown = nullptr;
  Gameplay* gameplay = nullptr;
};
