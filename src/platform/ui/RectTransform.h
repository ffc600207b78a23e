#pragma once
// The rectangle of a UI element, laid out inside its parent's rectangle.
//
// Canvas units, y up. A rectangle's corners follow its anchors (fractions of the parent rectangle,
// (0, 0) = bottom-left, (1, 1) = top-right); its size is the anchors' span of the parent plus
// SizeDelta; AnchoredPosition is the offset of its pivot from the anchor reference point (the point
// between the anchors at the pivot's fractions). So with AnchorMin = AnchorMax the size is
// SizeDelta, and with anchors (0, 0)-(1, 1) and SizeDelta 0 it fills the parent.
//
// The element's placement lives in the engine Transform of its object: rotation and scale are the
// Transform's local rotation and scale (so transform tweens scale and turn UI), and the Transform's
// local position is kept in step with the anchored position (pivot relative to the parent's pivot,
// anchored z as local z): setting one moves the other. Sibling order of the Transform is draw order.
#include <cstdint>

#include "platform/core/SceneObject.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

// An axis-aligned rectangle in a rect transform's own space (origin at its pivot, y up).
struct UiRect {
  float X = 0, Y = 0, Width = 0, Height = 0;
  Vector2 Min() const { return {X, Y}; }
  Vector2 Max() const { return {X + Width, Y + Height}; }
  Vector2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
  Vector2 Size() const { return {Width, Height}; }
  bool Contains(Vector2 p) const { return p.x >= X && p.x <= X + Width && p.y >= Y && p.y <= Y + Height; }
};

class RectTransform final : public Component<RectTransform> {
 public:
  Vector2 AnchorMin{0.5f, 0.5f};
  Vector2 AnchorMax{0.5f, 0.5f};
  Vector2 Pivot{0.5f, 0.5f};
  Vector2 SizeDelta{100, 100};

  Vector2 AnchoredPosition() const { return AnchoredPosition3D().XY(); }
  Vector3 AnchoredPosition3D() const;
  // Keeps z.
  void SetAnchoredPosition(Vector2 position);
  void SetAnchoredPosition3D(Vector3 position);

  // The Transform's local rotation and scale.
  Quaternion Rotation() const;
  void SetRotation(Quaternion rotation);
  Vector3 Scale() const;
  void SetScale(Vector3 scale);

  // Both anchors, e.g. SetAnchors({0, 0}, {1, 1}) to stretch over the parent. Keeps the anchored
  // position and size delta, so the rectangle moves.
  void SetAnchors(Vector2 min, Vector2 max) {
    AnchorMin = min;
    AnchorMax = max;
  }
  // Anchors and pivot all at `point` (a fraction of the parent), with the given size and offset.
  void Place(Vector2 point, Vector2 size, Vector2 anchoredPosition = {});
  // Stretches over the parent, inset by `left, bottom, right, top`.
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

  // Size and rectangle as laid out now (computed from the ancestors' rectangles).
  Vector2 Size() const;
  UiRect Rect() const;
  void SetSizeWithCurrentAnchors(bool horizontal, float size);

  // The parent's rect transform, nullptr at a canvas root or outside a canvas.
  RectTransform* ParentRect() const;

 private:
  friend class UiSystem;
  // Position the pivot takes in the parent's space for the given parent size and pivot.
  Vector3 LocalPositionFor(Vector3 anchored, Vector2 parentSize, Vector2 parentPivot) const;
  Vector3 AnchoredFor(Vector3 localPosition, Vector2 parentSize, Vector2 parentPivot) const;
  // Parent rectangle size and pivot; false when there is no parent rectangle (a canvas root).
  bool ParentFrame(Vector2& size, Vector2& pivot) const;
  // Writes the Transform's local position from the anchored position (layout and setters).
  void ApplyToTransform(Vector2 parentSize, Vector2 parentPivot);
  // Takes the anchored position from the Transform if someone moved the Transform directly.
  void SyncFromTransform() const;

  // Which side holds the placement: a new rect transform trusts its anchored position until it is
  // first written to the Transform; a copy (Instantiate) trusts the Transform it was copied with,
  // which may have been moved since (placed at a world position).
  enum class Sync : uint8_t { AnchoredIsTruth, TransformIsTruth, Synced };
  friend class UiSystem;

 public:
  RectTransform() = default;
  RectTransform(const RectTransform& other);

 private:
  mutable Vector3 _anchored;
  mutable Sync _sync = Sync::AnchoredIsTruth;
  mutable uint64_t _syncedStamp = 0;
};
