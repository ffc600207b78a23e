/*
 * Translates a tag into a hit type by exact comparison; an unmatched tag gives HitType::Count.
 */
#include "common/Common.h"

HitType Common::GetHitTypeFromTag(std::string_view tag) {
  if (tag == Tags::Ball) return HitType::Ball;
  if (tag == Tags::Vehicle) return HitType::Vehicle;
  if (tag == Tags::Building) return HitType::Building;
  if (tag == Tags::Floor) return HitType::Floor;
  return HitType::Count;
}
