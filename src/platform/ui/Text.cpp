#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace {
// Each step down is this fraction of the one before: fine enough that a shrunk text is never much
// smaller than its box allows, coarse enough to keep the search to a dozen layouts.
constexpr float kShrinkStep = 0.96f;
constexpr float kSlack = 1e-3f;

bool FitsBox(const TextLayout& layout, Vector2 box) {
  return layout.Width() <= box.x + kSlack && layout.Height() <= box.y + kSlack;
}
}  // namespace

Text::Fit Text::FitInBox(const FontFace& face, std::string_view value, float fontSize, float minSizeRatio, float lineSpacing,
                         bool wrap, Vector2 box) {
  Fit fit;
  fit.Size = fontSize;
  // A box with no width would put every word on a line of its own: treat it as unbounded.
  float maxWidth = wrap && box.x > 0 ? box.x : 0;
  fit.Lines = face.Layout(value, fontSize, lineSpacing, maxWidth, false);
  if (fontSize <= 0 || box.x <= 0 || box.y <= 0 || FitsBox(fit.Lines, box)) return fit;
  float floor = fontSize * std::clamp(minSizeRatio, 0.0f, 1.0f);
  for (float size = fontSize * kShrinkStep; size > floor; size *= kShrinkStep) {
    fit.Size = size;
    fit.Lines = face.Layout(value, size, lineSpacing, maxWidth, false);
    if (FitsBox(fit.Lines, box)) return fit;
  }
  if (floor > 0 && floor < fontSize) {
    fit.Size = floor;
    fit.Lines = face.Layout(value, floor, lineSpacing, maxWidth, false);
  }
  fit.Overflows = !FitsBox(fit.Lines, box);
  return fit;
}

const Text::Fit& Text::Fitted() const {
  Vector2 box;
  if (auto* rect = GetComponent<RectTransform>()) box = rect->Size();
  return FittedIn(box);
}

namespace {
// The fit at `scale`: from FontSize x scale down to the floor the text has at scale 1. The shrinking
// steps from a larger start fall between those from FontSize, so where that lands below FontSize the
// fit at scale 1 is tried too: a larger scale never draws a text smaller than scale 1 would.
Text::Fit ScaledFit(const FontFace& face, std::string_view value, float fontSize, float minSizeRatio, float lineSpacing,
                    bool wrap, Vector2 box, float scale) {
  Text::Fit fit = Text::FitInBox(face, value, fontSize * scale, std::clamp(minSizeRatio, 0.0f, 1.0f) / scale, lineSpacing,
                                 wrap, box);
  if (scale <= 1 || fit.Size >= fontSize) return fit;
  Text::Fit usual = Text::FitInBox(face, value, fontSize, minSizeRatio, lineSpacing, wrap, box);
  return usual.Size > fit.Size && !usual.Overflows ? usual : fit;
}
}  // namespace

const Text::Fit& Text::FittedIn(Vector2 box) const {
  UiSystem& ui = GetEngine().Require<UiSystem>();
  float scale = ui.TextScale();
  FitKey key{Value, Style, FontSize, MinSizeRatio, LineSpacing, scale, Wrap, box};
  if (_fitValid && key == _fitKey) return _fit;
  const FontFace* face = ui.Fonts().Face(Style);
  _fit = face ? ScaledFit(*face, Value, FontSize, MinSizeRatio, LineSpacing, Wrap, box, scale) : Fit{FontSize * scale, {}, false};
  _fitKey = std::move(key);
  _fitValid = true;
  return _fit;
}

Text::Fit Text::FitValue(std::string_view value, Vector2 box) const {
  UiSystem& ui = GetEngine().Require<UiSystem>();
  const FontFace* face = ui.Fonts().Face(Style);
  if (!face) return {FontSize * ui.TextScale(), {}, false};
  return ScaledFit(*face, value, FontSize, MinSizeRatio, LineSpacing, Wrap, box, ui.TextScale());
}

UiRect Text::LinesBox(const Fit& fit, TextAnchor alignment, const UiRect& rect) {
  float width = fit.Lines.Width(), height = fit.Lines.Height();
  int anchor = static_cast<int>(alignment);
  int column = anchor % 3, row = anchor / 3;
  float top = row == 0 ? rect.Y + rect.Height : row == 1 ? rect.Y + rect.Height * 0.5f + height * 0.5f : rect.Y + height;
  float left = column == 0 ? rect.X : column == 1 ? rect.X + (rect.Width - width) * 0.5f : rect.X + rect.Width - width;
  return {left, top - height, width, height};
}

Vector2 Text::PreferredSize() const {
  UiSystem& ui = GetEngine().Require<UiSystem>();
  const FontFace* face = ui.Fonts().Face(Style);
  if (!face) return {};
  TextLayout layout = face->Layout(Value, FontSize * ui.TextScale(), LineSpacing, 0);
  return {layout.Width(), layout.Height()};
}
