#pragma once
// Sits between the game camera's rig and the camera, and frames what the rig looks at for the
// screen's shape. A screen at least ReferenceAspect wide shows the rig's view as it was set up
// (FieldOfView, no offset). A narrower one (a phone held upright) would lose the sides of the road
// and of the crossroads, so it widens the vertical field of view, up to MaxFieldOfView, and pulls the
// camera back along its view until the ground point the rig looks at has as much width around it as
// the reference screen shows. Every camera of the game (launch, roll, flight, crash, circling) goes
// through the rig, so one framing serves them all; it moves only the picture, never a body.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

class Camera;

class CameraFraming : public Component<CameraFraming> {
 public:
  Ref<Camera> Target;
  // Vertical, degrees, on screens at least ReferenceAspect wide.
  float FieldOfView = 60;
  float ReferenceAspect = 1.0f;
  float MaxFieldOfView = 75;
  // Height of the ground the rig looks at, and the distance used when it looks above the horizon.
  float GroundY = 0;
  float FallbackDistance = 40;
  // A world-space canvas of labels (the points pop-ups) that grows as the camera pulls back, so its
  // labels keep the size on screen they have on the reference screen.
  Ref<Transform> WorldLabels;

  struct Frame {
    float FieldOfView = 0;
    float PullBack = 0;  // world units behind the rig, along its view
    // How much smaller the ground point's surroundings look than on the reference screen.
    float Shrink = 1;
  };
  // The framing for a screen of `aspect` (width / height) looking at ground `distance` ahead.
  Frame FrameFor(float aspect, float distance) const;
  // Distance along the rig's view to the ground, or FallbackDistance.
  float GroundDistance() const;

  void Start() override;
  void LateUpdate() override;

 private:
  void Apply();
  Vector3 _labelsScale{1, 1, 1};
};
