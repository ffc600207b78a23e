#pragma once
// The blast's explosion template, built from a map's traffic data ("explosion"): a bright flash on
// the ball and, when a copy starts, a fireball, sparks, shaded debris and smoke, and a shock ring
// and dust racing out over the ground to the blast's reach. The copy's local scale (the blast
// upgrade's factor) scales all of it: its size, its particle counts and the ring's reach.
// Everything is picture: particles and meshes without colliders, and no draws from the game's
// random numbers.
#include <nlohmann/json_fwd.hpp>

class Engine;
class SceneObject;
class Transform;

namespace ExplosionContent {
// `reach`: the blast's base reach (EffectRadius), which the shock ring covers at scale 1.
SceneObject* BuildExplosion(Engine& engine, Transform& templates, const nlohmann::json& data, float reach);
}  // namespace ExplosionContent
