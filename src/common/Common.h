#pragma once
// The game's shared vocabulary: phases, hit and vehicle types, bonus kinds and rarities, the scene
// tags, and the helper that turns a collider's tag into a kind of hit.
// Every enumeration is a 32-bit signed integer counting from 0, with a last `Count` member that is
// the number of real members (and, for HitType, also a contact that scores nothing).
#include <cstdint>
#include <string_view>

// The order is relied on: a game is under way from Roll to Crash, and over past Crash.
enum class Phase : int32_t { Launch = 0, Roll = 1, PreCrash = 2, Crash = 3, End = 4, Count = 5 };

// What a vehicle collided with; weights the points of a hit. Effect comes only from the blast.
enum class HitType : int32_t { Ball = 0, Vehicle = 1, Building = 2, Effect = 3, Floor = 4, Count = 5 };

enum class VehicleType : int32_t { Simple = 0, Large = 1, Special = 2, Count = 3 };

enum class BonusType : int32_t { Size = 0, Speed = 1, Magnet = 2, Spikes = 3, Multiply = 4, Count = 5 };

enum class BonusRarity : int32_t { Common = 0, Uncommon = 1, Epic = 2, Count = 3 };

// Scene-object tags, compared by exact, case-sensitive equality.
namespace Tags {
inline constexpr std::string_view Ball = "Ball";
inline constexpr std::string_view Vehicle = "Vehicle";
inline constexpr std::string_view Building = "Building";
inline constexpr std::string_view Floor = "Floor";
inline constexpr std::string_view Finish = "Finish";
}  // namespace Tags

// Number of real members of an enumeration, for tables indexed by it.
template <class E>
constexpr int EnumCount() {
  return static_cast<int>(E::Count);
}

class Common {
 public:
  Common() = delete;
  // "Ball", "Vehicle", "Building", "Floor" give their hit type; any other tag, the empty one
  // included, gives Count (a contact that scores nothing). Never gives Effect.
  static HitType GetHitTypeFromTag(std::string_view tag);
};
