#pragma once
// Horizontal layout: a HorizontalLayoutGroup places its active children in a row, in sibling order.
// Each child takes its preferred width (LayoutElement::PreferredWidth, or its own width without a
// layout element, never less than MinWidth); the row's spare width (inner width minus the preferred
// widths and the spacing) is shared out in proportion to the children's flexible widths. So with
// preferred widths of 0 the widths are proportional to the flexible widths, and widening one child
// narrows its neighbours. Children get anchors and pivot at their top-left, and the inner height
// when ControlChildHeight is on (else they keep their height and sit centred vertically).
#include "platform/core/SceneObject.h"

class LayoutElement final : public Component<LayoutElement> {
 public:
  float MinWidth = 0;
  float PreferredWidth = 0;
  float FlexibleWidth = 0;
  // Left out of the row (keeps its own placement).
  bool IgnoreLayout = false;

  float GetFlexibleWidth() const { return FlexibleWidth; }
  void SetFlexibleWidth(float width) { FlexibleWidth = width; }
};

class HorizontalLayoutGroup final : public Component<HorizontalLayoutGroup> {
 public:
  float PaddingLeft = 0, PaddingRight = 0, PaddingTop = 0, PaddingBottom = 0;
  float Spacing = 0;
  bool ControlChildHeight = true;
};
