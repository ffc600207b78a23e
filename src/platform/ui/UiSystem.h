#pragma once
// The engine system behind the UI: lays out every canvas, builds the frame's draw lists, and answers
// pointer hit tests. Canvases register themselves (Canvas::OnEnable makes the system on first use).
//
// Each frame, in the late stage (EngineSystem::OnLateFrame, after the LateUpdate hooks), every root
// canvas is laid out (rect transforms, horizontal layout groups) and drawn into one UiDrawList;
// DrawLists() returns them for the renderer, in draw order: by Canvas::SortOrder, then in the order
// the canvases were enabled. Inside a canvas, elements draw in hierarchy order (a parent before its
// children, siblings in sibling order); an element's outline draws just before it.
// Screen-space lists are in screen pixels (origin top-left, y down); world-space lists are in canvas
// units with their CanvasToWorld matrix (see UiDrawList).
//
// Hit testing (Raycast) lays out afresh and picks the topmost element under the point, over the
// screen-space canvases from the highest sort order down, then over the world-space canvases the
// pointer's world ray meets, nearest first (only when the caller gives that ray; InputSystem gives
// the main camera's). An element takes presses when its UiImage or Text is a RaycastTarget, it is active and enabled, no canvas group above it (or on it) has
// BlocksRaycasts off, and neither it nor an ancestor is a Button that is not interactable; elements
// that do not take presses are passed over and the point is tested against what lies beneath.
//
// Headless: no GL is involved; SetDrawListsEnabled(false) skips building geometry and the late
// stage's layout (hit tests and bounds queries still lay out, as they always do).
#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"

class Canvas;
class HorizontalLayoutGroup;
class SceneObject;

class UiSystem final : public EngineSystem {
 public:
  UiSystem();
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The current engine's system, made on first use.
  static UiSystem& Current();
  // The current engine's system, or nullptr (does not make one).
  static UiSystem* Existing();

  void OnLateFrame() override;

  // Lays out every canvas now (rect transforms and hit areas), without building geometry.
  void Layout();
  // Lays out and builds this frame's draw lists (what OnLateFrame does).
  void Build();

  // The draw lists of the last Build, in draw order. Transient: valid until the next Build.
  const std::vector<const UiDrawList*>& DrawLists() const { return _sortedLists; }
  void SetDrawListsEnabled(bool enabled) { _drawListsEnabled = enabled; }
  bool DrawListsEnabled() const { return _drawListsEnabled; }

  // The topmost element under a screen point (pixels, origin bottom-left, y up) that takes presses,
  // or nullptr. Lays out first, so it sees the UI as it is now. `worldRay`: the pointer's ray in the
  // world, for world-space canvases (none: they are not tested).
  SceneObject* Raycast(Vector2 screen, const Ray* worldRay = nullptr);
  // The same against the layout as it stands, for a caller that has just laid out (ScreenBounds)
  // and changed nothing since: a layout walks every canvas.
  SceneObject* RaycastLaidOut(Vector2 screen, const Ray* worldRay = nullptr);

  // Where a point of a rect transform's own space lands on the screen (pixels, origin bottom-left,
  // y up), for elements of screen-space canvases; for world-space ones, the canvas point.
  Vector2 LocalToScreen(const RectTransform& rect, Vector2 local);
  // Screen-aligned bounds of a rect transform's rectangle, same convention. Lays out first.
  UiRect ScreenBounds(const RectTransform& rect);
  // The same against the layout as it stands, for a caller that asks for many bounds after one
  // Layout() and changes nothing in between.
  UiRect ScreenBoundsLaidOut(const RectTransform& rect) const;

  FontCache& Fonts() { return _fonts; }

  // Every text is drawn at its FontSize times this (a larger-text setting), then fitted to its box
  // as usual: one that no longer fits shrinks back, no lower than its own floor at scale 1, so a text
  // that fits without the scale fits with it. Takes effect at the next layout.
  void SetTextScale(float scale) { _textScale = scale > 0 ? scale : 1.0f; }
  float TextScale() const { return _textScale; }

  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);

  struct HitArea;
  struct Affine;

 private:
  struct CanvasState;
  void LayoutCanvas(CanvasState& state, bool build);
  // Sets the anchors, size and anchored position of the row's children (before they are laid out).
  static void ArrangeRow(const HorizontalLayoutGroup& row, Vector2 size, const Transform& parent);
  std::vector<Canvas*> RootCanvases() const;

  std::vector<Ref<Canvas>> _canvases;
  std::vector<std::unique_ptr<CanvasState>> _states;
  std::vector<const UiDrawList*> _sortedLists;
  bool _drawListsEnabled = true;
  FontCache _fonts;
  float _textScale = 1;
};
