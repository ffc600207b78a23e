#pragma once
// Where a new points pop-up goes so that it covers none of those still on screen: the free place
// nearest its hit, searched in steps of its own size, above before below, so a burst of hits on one
// spot opens into a fan over it instead of a pile.
#include <vector>

#include "platform/math/Vector.h"

struct PopupBox {
  Vector2 Centre;
  Vector2 Size;
};

namespace PopupLayout {
// The centre for a box of `size` wanted at `wanted`. With no free place within the search, the
// place that covers the others least.
Vector2 Place(Vector2 wanted, Vector2 size, const std::vector<PopupBox>& shown);
// How far two boxes overlap, as the area they share.
float OverlapArea(const PopupBox& a, const PopupBox& b);
}  // namespace PopupLayout
