#include "platform/ui/Text.h"

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

TextLayout Text::Layout() const {
  const FontFace* face = GetEngine().Require<UiSystem>().Fonts().Face(Style);
  if (!face) return {};
  float maxWidth = 0;
  if (Wrap) {
    if (auto* rect = GetComponent<RectTransform>()) maxWidth = rect->Size().x;
    // A box with no width would put every letter on a line of its own: treat it as unbounded.
    if (maxWidth <= 0) maxWidth = 0;
  }
  return face->Layout(Value, FontSize, LineSpacing, maxWidth);
}

Vector2 Text::PreferredSize() const {
  const FontFace* face = GetEngine().Require<UiSystem>().Fonts().Face(Style);
  if (!face) return {};
  TextLayout layout = face->Layout(Value, FontSize, LineSpacing, 0);
  return {layout.Width(), layout.Height()};
}
