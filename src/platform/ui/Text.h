#pragma once
// A text in a font baked from DejaVu Sans, laid out in its rect transform's rectangle: explicit line
// breaks ("\n"), word wrapping at the rectangle's width (unless Wrap is off), alignment on both axes.
// Sizes are canvas units (the font's em height).
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text final : public Component<Text, Graphic> {
 public:
  Text() { RaycastTarget = false; }

  // UTF-8.
  std::string Value;
  FontStyle Style = FontStyle::Regular;
  float FontSize = 32;
  TextAnchor Alignment = TextAnchor::UpperLeft;
  // Multiplies the font's line height.
  float LineSpacing = 1;
  // Break lines that are wider than the rectangle (at spaces; inside a word only when one word
  // alone is too wide).
  bool Wrap = true;

  void SetText(std::string value) { Value = std::move(value); }
  const std::string& GetText() const { return Value; }

  // The laid-out lines for the current rectangle (canvas units, rect's own space).
  TextLayout Layout() const;
  // Width and height the text takes without wrapping.
  Vector2 PreferredSize() const;
};
