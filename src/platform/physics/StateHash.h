#pragma once
// A hash of where every rigid body of the engine ended up and how it moves: FNV-1a over the bits of
// each body's world position, rotation and velocity, in the engine's creation order. Two runs that
// agree bit for bit give the same hash; any change of behaviour changes it.
#include <cstdint>

class Engine;

uint64_t StateHash(const Engine& engine);
