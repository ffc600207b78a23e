#pragma once
// The sling shown while the ball is held: two posts beside its start with bands stretched to the
// ball, an aim arrow in front of it and a power gauge beside it on screen. Looks only: nothing here
// has a collider or takes presses.
class Ball;
class Engine;
class Transform;

namespace PullContent {
// `ball` stands at its start; `radius` is its collider's.
void Build(Engine& engine, Ball& ball, float radius, Transform& canvas);
}  // namespace PullContent
