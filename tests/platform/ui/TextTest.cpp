// Text measuring, line breaking and alignment.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"

namespace {

// Tests fonts directly, with no canvas or engine: a font cache and helpers to measure and break
// text.
class FontTest : public ::testing::Test {
 protected:
  // Throws when the font cannot be loaded, so the test fails with a message that names the missing
  // package instead of following a null pointer.
  const FontFace& Face() {
    const FontFace* face = _fonts.Face(FontStyle::Regular);
    if (!face) throw std::runtime_error("DejaVu Sans missing (fonts-dejavu-core)");
    return *face;
  }
  // Turns a layout back into strings for comparison. Lines hold byte offsets into the text, with
  // End one past the last byte, so the layout is of use only together with that text. A maxWidth
  // of 0 means no wrapping.
  std::vector<std::string> Lines(const std::string& text, float size, float maxWidth) {
    TextLayout layout = Face().Layout(text, size, 1, maxWidth);
    std::vector<std::string> lines;
    for (const TextLine& line : layout.Lines) lines.push_back(text.substr(line.Begin, line.End - line.Begin));
    return lines;
  }
  FontCache _fonts;
};

TEST_F(FontTest, MeasuresScaleWithSizeAndKerning) {
  const FontFace& face = Face();
  // The two numbers are the begin and end of the measured range, here the whole 9 letter word.
  float width = face.LineWidth("Rollcrash", 0, 9, 20);
  EXPECT_GT(width, 60);
  EXPECT_NEAR(face.LineWidth("Rollcrash", 0, 9, 40), 2 * width, 1e-3f);
  float ab = face.LineWidth("AV", 0, 2, 40);
  // The pair's width is both advances plus the kerning between them, so a measurement that skipped
  // kerning would differ wherever the font kerns this pair.
  EXPECT_NEAR(ab, face.Advance('A', 40) + face.Advance('V', 40) + face.Kerning('A', 'V', 40), 1e-4f);
  EXPECT_GT(face.LineHeight(40), 40);
  EXPECT_GT(face.Ascent(40), 0);
  // Descent is measured from the baseline and is negative below it.
  EXPECT_LT(face.Descent(40), 0);
  // Bold is wider.
  const FontFace* bold = _fonts.Face(FontStyle::Bold);
  ASSERT_NE(bold, nullptr);
  EXPECT_GT(bold->LineWidth("Rollcrash", 0, 9, 20), width);
}

TEST_F(FontTest, BreaksAtLineBreaksAndWrapsAtSpaces) {
  struct Case {
    const char* Text;
    float MaxWidth;  // in widths of "aaa "
    std::vector<std::string> Lines;
  };
  // Widths are given in words so that the cases do not depend on exact glyph sizes. Two words need
  // 2 units less one space, so 2.2 holds two but not three, and 1.1 holds one.
  float word = Face().LineWidth("aaa ", 0, 4, 30);
  const Case cases[] = {
      {"one\ntwo\n\nthree", 0, {"one", "two", "", "three"}},
      {"aaa aaa aaa", 0, {"aaa aaa aaa"}},
      {"aaa aaa aaa", 2.2f, {"aaa aaa", "aaa"}},
      {"aaa aaa aaa", 1.1f, {"aaa", "aaa", "aaa"}},
      {"aaa   aaa", 1.1f, {"aaa", "aaa"}},
      {"aaa aaa\naaa aaa", 2.2f, {"aaa aaa", "aaa aaa"}},
      {"line\r\nbreak", 0, {"line", "break"}},
      {"", 0, {""}},
  };
  // Spaces at a wrap belong to neither line, however many there are, a carriage return before a
  // newline leaves no trace, and an empty text still has one empty line.
  for (const Case& c : cases) {
    EXPECT_EQ(Lines(c.Text, 30, c.MaxWidth * word), c.Lines) << c.Text;
  }
}

TEST_F(FontTest, WordWiderThanTheBoxBreaksInsideUnlessWordsAreKeptWhole) {
  float letter = Face().Advance('m', 30);
  // Room for three and a half letters holds three, so the 8 letters split into 3, 3 and 2.
  std::vector<std::string> lines = Lines("mmmmmmmm", 30, letter * 3.5f);
  EXPECT_EQ(lines, (std::vector<std::string>{"mmm", "mmm", "mm"}));
  // Every line fits.
  TextLayout layout = Face().Layout("mmmmmmmm", 30, 1, letter * 3.5f);
  for (const TextLine& line : layout.Lines) EXPECT_LE(line.Width, letter * 3.5f + 1e-3f);

  // Kept whole, the long word has a line of its own and the short ones still wrap around it.
  std::string text = "mm mmmmmmmm mm";
  // The last argument turns off breaking inside words, so the long word is allowed to be wider
  // than the limit.
  TextLayout whole = Face().Layout(text, 30, 1, letter * 3.5f, false);
  std::vector<std::string> kept;
  for (const TextLine& line : whole.Lines) kept.push_back(text.substr(line.Begin, line.End - line.Begin));
  EXPECT_EQ(kept, (std::vector<std::string>{"mm", "mmmmmmmm", "mm"}));
}

TEST_F(FontTest, ATextShrinksToFitItsBoxDownToItsFloorAndSaysWhenItStillSpills) {
  const FontFace& face = Face();
  // The text's width on one line at size 40; the boxes below are fractions of it.
  float wide = face.LineWidth("TOUCHE POUR JOUER", 0, 17, 40);
  struct Case {
    const char* Name;
    const char* Text;
    Vector2 Box;
    bool Wrap;
    bool Shrinks, Overflows;
    size_t Lines;
  };
  // The floor is 0.6 * 40 = 24. A box 0.8 as wide needs size 32 for one line, and 0.7 needs 28,
  // both above the floor. At 0.3 it would take 12, so the size stops at 24 and the text wraps into
  // three lines, which together are higher than the box's 50.
  const Case cases[] = {
      {"roomy box: as set", "TOUCHE POUR JOUER", {wide + 10, 60}, true, false, false, 1},
      {"too narrow for one line, too low for two: shrinks", "TOUCHE POUR JOUER", {wide * 0.8f, 50}, true, true, false, 1},
      {"tall enough: wraps between words at the full size", "TOUCHE POUR JOUER", {wide * 0.8f, 200}, true, false, false, 2},
      {"unwrapped: shrinks along its one line", "TOUCHE POUR JOUER", {wide * 0.7f, 200}, false, true, false, 1},
      {"past the floor: spills, never cut", "TOUCHE POUR JOUER", {wide * 0.3f, 50}, true, true, true, 3},
  };
  for (const Case& c : cases) {
    Text::Fit fit = Text::FitInBox(face, c.Text, 40, 0.6f, 1, c.Wrap, c.Box);
    EXPECT_EQ(fit.Size < 40, c.Shrinks) << c.Name;
    EXPECT_GE(fit.Size, 40 * 0.6f - 1e-3f) << c.Name;
    EXPECT_EQ(fit.Overflows, c.Overflows) << c.Name;
    EXPECT_EQ(fit.Lines.Lines.size(), c.Lines) << c.Name;
    // A text that spills cannot be inside its box, so the bounds are checked for the others.
    if (!c.Overflows) {
      EXPECT_LE(fit.Lines.Width(), c.Box.x + 1e-3f) << c.Name;
      EXPECT_LE(fit.Lines.Height(), c.Box.y + 1e-3f) << c.Name;
    }
  }
  EXPECT_EQ(Text::FitInBox(face, "JOUER", 40, 1, 1, true, {10, 10}).Size, 40) << "a floor of 1 never shrinks";
}

TEST(Utf8Test, DecodesCodePointsAndSurvivesBrokenBytes) {
  std::string text = "e\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC3";
  // The position is passed by reference and moves past what was read: 1, 2, 3 and 4 bytes for the
  // first four code points. The two bytes C3 A9, for example, carry the bits 3 and 29 hex, which
  // join to E9.
  size_t pos = 0;
  EXPECT_EQ(NextCodePoint(text, pos), U'e');
  EXPECT_EQ(NextCodePoint(text, pos), 0xE9u);
  EXPECT_EQ(NextCodePoint(text, pos), 0x20ACu);
  EXPECT_EQ(NextCodePoint(text, pos), 0x1F600u);
  EXPECT_EQ(NextCodePoint(text, pos), 0xFFFDu);  // truncated sequence
  EXPECT_EQ(pos, text.size());
  // 80 hex is a continuation byte with no lead byte before it. It costs one replacement character
  // and one byte, so the z after it survives. The escape ends there because z is not a hex digit.
  std::string stray = "\x80z";
  pos = 0;
  EXPECT_EQ(NextCodePoint(stray, pos), 0xFFFDu);
  EXPECT_EQ(NextCodePoint(stray, pos), U'z');
}

// Places a text in a known box and reads back the drawn vertices, so alignment is checked on what
// is really drawn and not just on the layout.
class TextAlignmentTest : public UiFixture {
 protected:
  // A 400 x 200 box in the middle of the screen: pixels 440..840 by 260..460.
  Text* MakeText(const std::string& value, TextAnchor alignment) {
    // Created on first use and then shared, so a test's texts are on one canvas.
    if (!_canvas) _canvas = MakeCanvas();
    RectTransform* rect = MakeRect("Label", _canvas, {400, 200});
    auto* text = rect->GetSceneObject().AddComponent<Text>();
    text->Value = value;
    text->FontSize = 30;
    text->Alignment = alignment;
    return text;
  }
  struct Box {
    // Starts inside out so that the first vertex sets all four sides. If nothing is drawn it stays
    // that way and the position checks fail.
    float MinX = 1e9f, MinY = 1e9f, MaxX = -1e9f, MaxY = -1e9f;
  };
  Box Drawn() {
    // Draw lists are built from the current state, so a changed alignment or size shows without
    // running a frame. The first list must exist, which means something has to be drawn before
    // this is called.
    Ui().Build();
    Box box;
    for (const UiVertex& v : Ui().DrawLists().front()->Vertices) {
      box.MinX = std::min(box.MinX, v.X);
      box.MaxX = std::max(box.MaxX, v.X);
      box.MinY = std::min(box.MinY, v.Y);
      box.MaxY = std::max(box.MaxY, v.Y);
    }
    return box;
  }
  RectTransform* _canvas = nullptr;
};

TEST_F(TextAlignmentTest, AlignsLinesInTheBox) {
  Text* text = MakeText("Hello\nWorld wide", TextAnchor::UpperLeft);
  TextLayout layout = text->Layout();
  ASSERT_EQ(layout.Lines.size(), 2u);
  Box box = Drawn();
  // The tolerance allows for the gap between a glyph and the edge of its box. Vertex Y grows
  // downwards, so the top of the box is 260, unlike in screen bounds.
  EXPECT_NEAR(box.MinX, 440, 4);
  EXPECT_GE(box.MinY, 260);
  EXPECT_LT(box.MinY, 260 + 10);

  text->Alignment = TextAnchor::LowerRight;
  box = Drawn();
  EXPECT_NEAR(box.MaxX, 840, 4);
  EXPECT_LE(box.MaxY, 460);
  // The vertical limits are looser because line height leaves room around the glyphs themselves.
  EXPECT_GT(box.MaxY, 460 - 15);

  text->Alignment = TextAnchor::MiddleCenter;
  box = Drawn();
  EXPECT_NEAR((box.MinX + box.MaxX) * 0.5f, 640, 4);
  EXPECT_NEAR((box.MinY + box.MaxY) * 0.5f, 360, 8);
}

TEST_F(TextAlignmentTest, WrapsAtTheBoxWidthUnlessTurnedOff) {
  Text* text = MakeText("the quick brown fox jumps over the lazy dog again and again", TextAnchor::UpperLeft);
  TextLayout layout = text->Layout();
  EXPECT_GT(layout.Lines.size(), 1u);
  for (const TextLine& line : layout.Lines) EXPECT_LE(line.Width, 400 + 1e-3f);
  Box box = Drawn();
  EXPECT_LE(box.MaxX, 840 + 1);

  text->Wrap = false;
  EXPECT_EQ(text->Layout().Lines.size(), 1u);
  EXPECT_GT(text->PreferredSize().x, 400);
  // One line too wide for the box is drawn smaller, down to its floor.
  EXPECT_LT(text->Fitted().Size, text->FontSize);
  EXPECT_NEAR(text->Fitted().Size, text->FontSize * text->MinSizeRatio, 1e-3f);
  EXPECT_TRUE(text->Fitted().Overflows);
  // The preferred size is measured at the full font size, while the layout is at the fitted one.
  // Multiplying the line height by FontSize / fitted size makes the two comparable.
  EXPECT_NEAR(text->PreferredSize().y, text->Layout().LineHeight * text->FontSize / text->Fitted().Size, 1e-3f);
  box = Drawn();
  EXPECT_LT(box.MaxX - box.MinX, text->PreferredSize().x * text->MinSizeRatio + 2) << "drawn at the fitted size";
}

}  // namespace

namespace {
// The UI's text scale: a text with room is drawn that much larger; one in a tighter box shrinks to
// it, never below where it fits at scale 1 and never below its floor at scale 1.
TEST_F(TextAlignmentTest, TheTextScaleEnlargesWhereThereIsRoomAndNeverDrawsSmallerThanWithout) {
  Text* text = MakeText("Rollcrash wins", TextAnchor::MiddleCenter);
  text->Wrap = false;
  RectTransform* rect = text->GetComponent<RectTransform>();
  // Taken before the text scale is touched, as the unit for the box widths. With wrapping off the
  // text stays on one line, so width decides the fit.
  const float width = text->PreferredSize().x;
  constexpr float kScale = 1.3f;
  struct Case {
    const char* Name;
    float BoxWidth;  // times the text's width at FontSize
  };
  // At font size 30 and a scale of 1.3 the target is 39. A box of 1.5 widths has room for it, 1.12
  // has room for about 33.6, and 1.0 for just the usual 30.
  const Case cases[] = {{"room for the scale", 1.5f}, {"room for part of it", 1.12f}, {"just its usual width", 1.0f},
                        {"too narrow even at the floor", 0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The small extra keeps rounding from making a box of exactly the text's width count as too
    // narrow.
    rect->SizeDelta = {width * c.BoxWidth + 1e-3f, 200};
    Ui().SetTextScale(1);
    Text::Fit usual = text->Fitted();
    Ui().SetTextScale(kScale);
    Text::Fit larger = text->Fitted();
    EXPECT_GE(larger.Size, usual.Size);
    EXPECT_LE(larger.Size, text->FontSize * kScale);
    EXPECT_EQ(larger.Overflows, usual.Overflows);
    if (c.BoxWidth >= kScale) {
      EXPECT_FLOAT_EQ(larger.Size, text->FontSize * kScale);
    }
    if (usual.Overflows) {
      // The floor is a share of the unscaled font size. Taken from the scaled one it would be 1.3
      // times higher, and the text would spill further than without the scale.
      EXPECT_FLOAT_EQ(larger.Size, text->FontSize * text->MinSizeRatio) << "the floor stays";
    }
  }
  // The loop ends with the larger scale set, so it is put back to 1 here.
  Ui().SetTextScale(1);
}
}  // namespace
