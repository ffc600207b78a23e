#pragma once
// A text in a font baked from DejaVu Sans, laid out in its rect transform's rectangle: explicit line
// breaks ("\n"), word wrapping at the rectangle's width (unless Wrap is off), alignment on both axes.
// Sizes are canvas units (the font's em height).
//
// The rectangle is the text's box: a text too big for it is drawn smaller, down to
// FontSize x MinSizeRatio, and lines break only between words, so a word is never cut in two. What
// still does not fit at the floor spills out of the box (Fitted().Overflows tells). The UI's text
// scale (UiSystem::TextScale) enlarges the size it starts from, never the floor.
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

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
  // Break lines that are wider than the rectangle (at spaces only).
  bool Wrap = true;
  // The floor of the shrinking, a fraction of FontSize: 1 keeps FontSize whatever the box.
  float MinSizeRatio = 0.6f;

  void SetText(std::string value) { Value = std::move(value); }
  const std::string& GetText() const { return Value; }

  struct Fit {
    float Size = 0;  // the font size drawn
    TextLayout Lines;
    // Wider or taller than the box even at the floor size.
    bool Overflows = false;
  };
  // The text fitted to the current rectangle (canvas units, rect's own space). Kept until the
  // text, its settings or the rectangle's size change.
  const Fit& Fitted() const;
  // The same for a box of `box` canvas units (the layout's walk knows the size already).
  const Fit& FittedIn(Vector2 box) const;
  // Another value fitted as this text would fit it in `box`, at the UI's text scale (what a box
  // filled in later will show).
  Fit FitValue(std::string_view value, Vector2 box) const;
  // The laid-out lines of Fitted().
  TextLayout Layout() const { return Fitted().Lines; }
  // The box around `fit`'s lines as they are drawn in `rect` (the text's own rectangle) aligned so.
  static UiRect LinesBox(const Fit& fit, TextAnchor alignment, const UiRect& rect);
  // Width and height the text takes at FontSize (times the UI's text scale) without wrapping.
  Vector2 PreferredSize() const;

  // The fit of `value` in a box of `box` canvas units: the largest size from `fontSize` down to
  // `fontSize` x `minSizeRatio` at which its lines, broken at spaces when `wrap`, fit the box.
  static Fit FitInBox(const FontFace& face, std::string_view value, float fontSize, float minSizeRatio, float lineSpacing,
                      bool wrap, Vector2 box);

 private:
  struct FitKey {
    std::string Value;
    FontStyle Style = FontStyle::Regular;
    float FontSize = 0, MinSizeRatio = 0, LineSpacing = 0, Scale = 1;
    bool Wrap = false;
    Vector2 Box;
    bool operator==(const FitKey&) const = default;
  };
  mutable FitKey _fitKey;
  mutable Fit _fit;
  mutable bool _fitValid = false;
};
