#include "scoring/PopupLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Columns go in half widths, so rows interleave like bricks; rows below the hit cost more, so the
// fan opens upwards, the way the pop-ups rise.
constexpr int kColumns = 8;
constexpr int kRowsUp = 7;
constexpr int kRowsDown = 2;
constexpr float kDownCost = 1.6f;

struct Candidate {
  Vector2 Offset;
  float Cost;
};

const std::vector<Candidate>& Candidates() {
  static const std::vector<Candidate> candidates = [] {
    std::vector<Candidate> all;
    for (int row = -kRowsDown; row <= kRowsUp; ++row) {
      for (int column = -kColumns; column <= kColumns; ++column) {
        Vector2 offset{0.5f * static_cast<float>(column), static_cast<float>(row)};
        float rowCost = row < 0 ? offset.y * kDownCost : offset.y;
        all.push_back({offset, std::hypot(offset.x, rowCost)});
      }
    }
    // Ties keep the order they were made in (lower rows, left first): a burst always opens alike.
    std::stable_sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) { return a.Cost < b.Cost; });
    return all;
  }();
  return candidates;
}
}  // namespace

namespace PopupLayout {
float OverlapArea(const PopupBox& a, const PopupBox& b) {
  float w = std::min(a.Centre.x + a.Size.x * 0.5f, b.Centre.x + b.Size.x * 0.5f) -
            std::max(a.Centre.x - a.Size.x * 0.5f, b.Centre.x - b.Size.x * 0.5f);
  float h = std::min(a.Centre.y + a.Size.y * 0.5f, b.Centre.y + b.Size.y * 0.5f) -
            std::max(a.Centre.y - a.Size.y * 0.5f, b.Centre.y - b.Size.y * 0.5f);
  return w > 0 && h > 0 ? w * h : 0.0f;
}

Vector2 Place(Vector2 wanted, Vector2 size, const std::vector<PopupBox>& shown) {
  Vector2 best = wanted;
  float leastCovered = std::numeric_limits<float>::infinity();
  for (const Candidate& candidate : Candidates()) {
    PopupBox box{wanted + Vector2(candidate.Offset.x * size.x, candidate.Offset.y * size.y), size};
    float covered = 0;
    for (const PopupBox& other : shown) covered += OverlapArea(box, other);
    if (covered == 0) return box.Centre;
    if (covered < leastCovered) {
      leastCovered = covered;
      best = box.Centre;
    }
  }
  return best;
}
}  // namespace PopupLayout
