/*
 * Places a rectangle relative to its parent's by anchors, pivot and size, and keeps its anchored
 * position in step with the Transform's local position. Either side can be changed, so _sync and a
 * change stamp tell which one holds the current value. Reads go through SyncFromTransform, which
 * takes over outside moves; writes go through SetAnchoredPosition3D. Sizes come from walking up
 * the parents to a root canvas or a rect without a parent rect.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ui/Canvas.h"

// Reading the other's anchored position through its getter syncs it first, so a move made on its
// Transform is not lost in the copy.
RectTransform::RectTransform(const RectTransform& other)
    : Component<RectTransform>(other),
      AnchorMin(other.AnchorMin),
      AnchorMax(other.AnchorMax),
      Pivot(other.Pivot),
      SizeDelta(other.SizeDelta),
      _anchored(other.AnchoredPosition3D()),
      // A copy placed in step with its original follows its Transform (which Instantiate may move).
      _sync(other._sync == Sync::AnchoredIsTruth ? Sync::AnchoredIsTruth : Sync::TransformIsTruth) {}

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

// The pivot picks the reference point between the anchors. In a 200 x 100 parent with a centred
// pivot, parentMin is (-100, -50); with both anchors at (1, 1), an anchored (-10, -20) gives local
// (90, 30).
Vector3 RectTransform::LocalPositionFor(Vector3 anchored, Vector2 parentSize, Vector2 parentPivot) const {
  Vector2 parentMin = -Mul(parentPivot, parentSize);
  Vector2 reference = AnchorMin + Mul(AnchorMax - AnchorMin, Pivot);
  Vector2 xy = parentMin + Mul(parentSize, reference) + anchored.XY();
  return {xy, anchored.z};
}

Vector3 RectTransform::AnchoredFor(Vector3 local, Vector2 parentSize, Vector2 parentPivot) const {
  // The local position of a zero offset; subtracting it inverts LocalPositionFor.
  Vector3 zero = LocalPositionFor({}, parentSize, parentPivot);
  return {local.x - zero.x, local.y - zero.y, local.z};
}

RectTransform* RectTransform::ParentRect() const {
  // A root canvas ends the chain, even when its object sits below another rect.
  if (auto* canvas = GetComponent<Canvas>(); canvas && canvas->IsRoot()) return nullptr;
  Transform* parent = GetTransform().Parent();
  return parent ? parent->GetSceneObject().GetComponent<RectTransform>() : nullptr;
}

bool RectTransform::ParentFrame(Vector2& size, Vector2& pivot) const {
  RectTransform* parent = ParentRect();
  if (!parent) return false;
  size = parent->Size();
  pivot = parent->Pivot;
  // A screen-space root is centred whatever its Pivot field says. Rect makes the same exception,
  // and the two must agree or children shift against their canvas.
  if (auto* canvas = parent->GetComponent<Canvas>(); canvas && canvas->IsRoot() && !canvas->IsWorldSpace()) {
    pivot = {0.5f, 0.5f};
  }
  return true;
}

Vector2 RectTransform::Size() const {
  if (auto* canvas = GetComponent<Canvas>(); canvas && canvas->IsRoot()) return canvas->CanvasSize();
  Vector2 parentSize, parentPivot;
  if (!ParentFrame(parentSize, parentPivot)) return SizeDelta;
  return Mul(AnchorMax - AnchorMin, parentSize) + SizeDelta;
}

UiRect RectTransform::Rect() const {
  Vector2 size = Size();
  Vector2 pivot = Pivot;
  if (auto* canvas = GetComponent<Canvas>(); canvas && canvas->IsRoot() && !canvas->IsWorldSpace()) {
    pivot = {0.5f, 0.5f};
  }
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// Solves Size for SizeDelta: in a parent 200 wide with anchors at 0.25 and 0.75, a size of 120
// needs 120 - 100 = 20.
void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
  Vector2 parentSize, parentPivot;
  if (!ParentFrame(parentSize, parentPivot)) parentSize = {};
  if (horizontal) {
    SizeDelta.x = size - (AnchorMax.x - AnchorMin.x) * parentSize.x;
  } else {
    SizeDelta.y = size - (AnchorMax.y - AnchorMin.y) * parentSize.y;
  }
}

void RectTransform::SyncFromTransform() const {
  const Transform& transform = GetTransform();
  // The anchored value has not reached the Transform yet, so reading back would overwrite it with
  // an old position.
  if (_sync == Sync::AnchoredIsTruth) return;
  if (_sync == Sync::Synced && transform.ChangeStamp() == _syncedStamp) return;
  Vector2 parentSize, parentPivot;
  if (ParentFrame(parentSize, parentPivot)) {
    _anchored = AnchoredFor(transform.LocalPosition(), parentSize, parentPivot);
  } else {
    _anchored = transform.LocalPosition();
  }
  _sync = Sync::Synced;
  _syncedStamp = transform.ChangeStamp();
}

void RectTransform::ApplyToTransform(Vector2 parentSize, Vector2 parentPivot) {
  Transform& transform = GetTransform();
  Vector3 local = LocalPositionFor(_anchored, parentSize, parentPivot);
  Vector3 now = transform.LocalPosition();
  if (now.x != local.x || now.y != local.y || now.z != local.z) transform.SetLocalPosition(local);
  _sync = Sync::Synced;
  // Read after the write above; an earlier stamp would make our own change look like an outside
  // move.
  _syncedStamp = transform.ChangeStamp();
}

Vector3 RectTransform::AnchoredPosition3D() const {
  SyncFromTransform();
  return _anchored;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  Vector3 current = AnchoredPosition3D();
  SetAnchoredPosition3D({position, current.z});
}

void RectTransform::SetAnchoredPosition3D(Vector3 position) {
  _anchored = position;
  Vector2 parentSize, parentPivot;
  if (ParentFrame(parentSize, parentPivot)) {
    ApplyToTransform(parentSize, parentPivot);
  } else if (!GetComponent<Canvas>()) {
    GetTransform().SetLocalPosition(position);
    _sync = Sync::Synced;
    _syncedStamp = GetTransform().ChangeStamp();
  } else {
    // A canvas without a parent rect leaves its Transform alone and just holds the value until
    // ApplyToTransform runs.
    _sync = Sync::AnchoredIsTruth;
  }
}

Quaternion RectTransform::Rotation() const { return GetTransform().LocalRotation(); }
void RectTransform::SetRotation(Quaternion rotation) { GetTransform().SetLocalRotation(rotation); }
Vector3 RectTransform::Scale() const { return GetTransform().LocalScale(); }
void RectTransform::SetScale(Vector3 scale) { GetTransform().SetLocalScale(scale); }

void RectTransform::Place(Vector2 point, Vector2 size, Vector2 anchoredPosition) {
  // With the anchors on one point, SizeDelta is the size itself. They must be set before the
  // position, which is turned into a local one using them.
  AnchorMin = AnchorMax = Pivot = point;
  SizeDelta = size;
  SetAnchoredPosition3D({anchoredPosition, 0});
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  AnchorMin = {0, 0};
  AnchorMax = {1, 1};
  Pivot = {0.5f, 0.5f};
  SizeDelta = {-(left + right), -(bottom + top)};
  // Uneven margins shift the centre: left 10 and right 30 in a parent 200 wide give a width of 160
  // centred at -10, so the edges are -90 and 70.
  SetAnchoredPosition3D({(left - right) * 0.5f, (bottom - top) * 0.5f, 0});
}
