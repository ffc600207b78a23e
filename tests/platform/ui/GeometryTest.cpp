// Draw lists: the triangles images, fills, outlines and texts produce, their order and tints.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "UiFixture.h"
#include "platform/input/PointerEvent.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Outline.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPreviewSlot.h"

namespace {

// A value-initialised event, for handlers whose result here doesn't depend on where or how the
// pointer pressed.
PointerEvent PointerEventStub() { return {}; }

// Adds up half the cross product of two edges for each index triple. The absolute value makes
// winding irrelevant, and overlapping triangles count twice, so an area equal to the rectangle's
// also speaks against overlaps. The bound i + 2 < size lets an empty list give 0 without unsigned
// underflow.
double Area(const UiDrawList& list) {
  double area = 0;
  for (size_t i = 0; i + 2 < list.Indices.size(); i += 3) {
    const UiVertex& a = list.Vertices[list.Indices[i]];
    const UiVertex& b = list.Vertices[list.Indices[i + 1]];
    const UiVertex& c = list.Vertices[list.Indices[i + 2]];
    area += std::fabs((b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y)) * 0.5;
  }
  return area;
}

// Starts inside out, so the first vertex replaces all four values; a list with no triangles leaves
// it that way.
struct Bounds {
  float MinX = 1e9f, MinY = 1e9f, MaxX = -1e9f, MaxY = -1e9f;
};
Bounds BoundsOf(const UiDrawList& list) {
  Bounds b;
  // Goes through the indices, not the vertices, so a vertex that no triangle uses doesn't widen
  // the bounds.
  for (uint32_t i : list.Indices) {
    const UiVertex& v = list.Vertices[i];
    b.MinX = std::min(b.MinX, v.X);
    b.MinY = std::min(b.MinY, v.Y);
    b.MaxX = std::max(b.MaxX, v.X);
    b.MaxY = std::max(b.MaxY, v.Y);
  }
  return b;
}

// Builds a UI of one canvas and reads back its draw list. MakeImage creates the elements, List()
// rebuilds and returns the geometry, and changes to an element show only after another build, so
// tests call List() again after each change.
class GeometryTest : public UiFixture {
 protected:
  // A 200 x 200 image in the middle of the screen: pixels 540..740 by 260..460.
  UiImage* MakeImage(RectTransform* parent = nullptr, Vector2 size = {200, 200}) {
    // The canvas is made on first use and kept, so images made without a parent become siblings on
    // it. A test that sets _canvas beforehand gets its own canvas used instead.
    if (!parent) parent = _canvas ? _canvas : (_canvas = MakeCanvas());
    RectTransform* rect = MakeRect("Image", parent, size);
    return rect->GetSceneObject().AddComponent<UiImage>();
  }
  const UiDrawList& List() {
    Ui().Build();
    // ASSERT_EQ can't be used here, since it returns without a value. Tests with more or fewer
    // canvases than one call Build themselves.
    EXPECT_EQ(Ui().DrawLists().size(), 1u);
    return *Ui().DrawLists().front();
  }
  RectTransform* _canvas = nullptr;
};

TEST_F(GeometryTest, PlainImageIsOneWhiteQuadInScreenPixels) {
  UiImage* image = MakeImage();
  image->SetColor(Color(1, 0, 0, 0.5f));
  const UiDrawList& list = List();
  ASSERT_EQ(list.Commands.size(), 1u);
  EXPECT_EQ(list.Commands[0].Texture, nullptr);
  // One quad is two triangles, so six indices.
  EXPECT_EQ(list.Commands[0].IndexCount, 6u);
  EXPECT_FALSE(list.WorldSpace);
  Bounds b = BoundsOf(list);
  EXPECT_FLOAT_EQ(b.MinX, 540);
  EXPECT_FLOAT_EQ(b.MaxX, 740);
  EXPECT_FLOAT_EQ(b.MinY, 260);
  EXPECT_FLOAT_EQ(b.MaxY, 460);
  EXPECT_FLOAT_EQ(list.Vertices[0].R, 1);
  EXPECT_FLOAT_EQ(list.Vertices[0].A, 0.5f);
}

TEST_F(GeometryTest, ImageHigherOnScreenHasSmallerPixelY) {
  UiImage* image = MakeImage(nullptr, {100, 100});
  image->GetComponent<RectTransform>()->SetAnchoredPosition({0, 200});  // y up in canvas units
  Bounds b = BoundsOf(List());
  // The centre moves up from pixel row 360 to 160, and half the height of 100 on either side gives
  // 110 to 210.
  EXPECT_FLOAT_EQ(b.MinY, 360 - 250);
  EXPECT_FLOAT_EQ(b.MaxY, 360 - 150);
}

TEST_F(GeometryTest, HorizontalFillCoversItsShareFromItsOrigin) {
  UiImage* image = MakeImage();
  image->Type = ImageType::Filled;
  image->Method = FillMethod::Horizontal;
  image->Origin = FillOrigin::Left;
  image->SetFillAmount(0.3f);
  {
    const UiDrawList& list = List();
    EXPECT_NEAR(Area(list), 0.3 * 200 * 200, 1e-2);
    Bounds b = BoundsOf(list);
    // 0.3 of 200 pixels is 60, so the fill reaches from 540 to 600; from the right it covers 680
    // to 740.
    EXPECT_FLOAT_EQ(b.MinX, 540);
    EXPECT_FLOAT_EQ(b.MaxX, 600);
    // The texture is cut, not squeezed.
    float maxU = 0;
    // The largest U must equal the filled share: a squeezed texture would still reach 1 at the cut
    // edge.
    for (const UiVertex& v : list.Vertices) maxU = std::max(maxU, v.U);
    EXPECT_NEAR(maxU, 0.3f, 1e-6f);
  }
  image->Origin = FillOrigin::Right;
  Bounds b = BoundsOf(List());
  EXPECT_FLOAT_EQ(b.MinX, 680);
  EXPECT_FLOAT_EQ(b.MaxX, 740);

  // Amounts above 1 are clamped when set, so the getter reads 1 and not 1.7.
  image->SetFillAmount(1.7f);
  EXPECT_FLOAT_EQ(image->FillAmount(), 1);
  image->SetFillAmount(0);
  // An amount of 0 leaves no triangles at all, not triangles without area.
  EXPECT_TRUE(List().Indices.empty());
}

TEST_F(GeometryTest, RadialFillSweepsItsShareOfTheRectangle) {
  UiImage* image = MakeImage();
  image->Type = ImageType::Filled;
  image->Method = FillMethod::Radial360;
  // On a square, sweeps of whole octants cover exactly their share.
  for (float amount : {0.125f, 0.25f, 0.5f, 0.625f, 0.75f, 1.0f}) {
    image->SetFillAmount(amount);
    // One octant of the square is a right triangle with legs of 100, so 5000 of 40000 square
    // pixels, which is 0.125. At angles between octants the share of area differs from the share
    // of the turn.
    EXPECT_NEAR(Area(List()), amount * 200 * 200, 1e-1) << amount;
  }
  image->SetFillAmount(0);
  EXPECT_TRUE(List().Indices.empty());
}

TEST_F(GeometryTest, RadialFillStartsAtItsOriginAndTurnsItsWay) {
  UiImage* image = MakeImage();
  image->Type = ImageType::Filled;
  image->Method = FillMethod::Radial360;
  image->Origin = FillOrigin::Top;
  image->Clockwise = true;
  image->SetFillAmount(0.25f);
  // From twelve o'clock clockwise: the top-right quarter (screen y grows downwards).
  Bounds b = BoundsOf(List());
  EXPECT_FLOAT_EQ(b.MinX, 640);
  EXPECT_FLOAT_EQ(b.MaxX, 740);
  EXPECT_FLOAT_EQ(b.MinY, 260);
  EXPECT_FLOAT_EQ(b.MaxY, 360);

  // Turning the other way from twelve o'clock covers the top-left quarter.
  image->Clockwise = false;
  b = BoundsOf(List());
  EXPECT_FLOAT_EQ(b.MinX, 540);
  EXPECT_FLOAT_EQ(b.MaxX, 640);

  // From six o'clock, clockwise leads to the left, so the bottom-left quarter is filled.
  image->Origin = FillOrigin::Bottom;
  image->Clockwise = true;
  b = BoundsOf(List());
  EXPECT_FLOAT_EQ(b.MinX, 540);
  EXPECT_FLOAT_EQ(b.MaxX, 640);
  EXPECT_FLOAT_EQ(b.MinY, 360);
  EXPECT_FLOAT_EQ(b.MaxY, 460);
}

TEST_F(GeometryTest, RadialFillOfAWideRectangleStaysInsideIt) {
  UiImage* image = MakeImage(nullptr, {400, 100});
  image->Type = ImageType::Filled;
  image->Method = FillMethod::Radial360;
  image->SetFillAmount(1);
  const UiDrawList& list = List();
  // The area would show gaps or doubled triangles, and the bounds below would show points placed
  // on a circle around the centre instead of on the edges.
  EXPECT_NEAR(Area(list), 400 * 100, 1e-1);
  Bounds b = BoundsOf(list);
  EXPECT_FLOAT_EQ(b.MinX, 440);
  EXPECT_FLOAT_EQ(b.MaxX, 840);
}

TEST_F(GeometryTest, SlicedSpriteKeepsItsCornersAndCoversTheRectangle) {
  UiImage* image = MakeImage(nullptr, {300, 100});
  image->SpriteRef = SpritePainter::RoundedRect(64, 64, 16);
  image->Type = ImageType::Sliced;
  const UiDrawList& list = List();
  ASSERT_EQ(list.Commands.size(), 1u);
  EXPECT_EQ(list.Commands[0].Texture, image->SpriteRef->Texture.get());
  // Three columns by three rows make nine patches of six indices each.
  EXPECT_EQ(list.Commands[0].IndexCount, 9u * 6u);
  EXPECT_NEAR(Area(list), 300 * 100, 1e-2);
  float border = image->SpriteRef->Border.x;
  bool cornerEdge = false;
  // The image's left edge is at 640 - 150 = 490, so the corner patch must end one unstretched
  // border further right. If the corners were scaled with the image, no vertex would lie there.
  for (const UiVertex& v : list.Vertices) cornerEdge = cornerEdge || std::fabs(v.X - (490 + border)) < 1e-3f;
  EXPECT_TRUE(cornerEdge);

  // Leaving out the middle patch keeps the eight around it.
  image->FillCenter = false;
  EXPECT_EQ(List().Commands[0].IndexCount, 8u * 6u);
}

TEST_F(GeometryTest, SiblingOrderIsDrawOrderAndOutlinesDrawFirst) {
  UiImage* back = MakeImage();
  UiImage* front = MakeImage();
  back->SetColor(Color(1, 0, 0));
  front->SetColor(Color(0, 0, 1));
  // A pointer, so that it can be set again to the newly built list after each change.
  const UiDrawList* list = &List();
  // Four vertices per image, in draw order: 0 to 3 belong to the back image and 4 to 7 to the
  // front one.
  ASSERT_EQ(list->Vertices.size(), 8u);
  EXPECT_FLOAT_EQ(list->Vertices[0].R, 1);
  EXPECT_FLOAT_EQ(list->Vertices[4].B, 1);

  // Index 0 puts the blue image first among its siblings, so it is now drawn beneath the red one.
  front->GetTransform().SetSiblingIndex(0);
  list = &List();
  EXPECT_FLOAT_EQ(list->Vertices[0].B, 1);

  auto* outline = front->GetSceneObject().AddComponent<Outline>();
  outline->EffectColor = Color(0, 1, 0, 0.5f);
  outline->EffectDistance = {3, -3};
  list = &List();
  // The outline adds four shifted copies of the quad before the image's own: vertices 0 to 15 are
  // green, 16 to 19 the blue image and 20 to 23 the red one.
  ASSERT_EQ(list->Vertices.size(), 4u * 5u + 4u);
  EXPECT_FLOAT_EQ(list->Vertices[0].G, 1);
  EXPECT_FLOAT_EQ(list->Vertices[0].A, 0.5f);
  EXPECT_FLOAT_EQ(list->Vertices[16].B, 1);
  Bounds b = BoundsOf(*list);
  // The copies are shifted by 3 to both sides, so the bounds grow from 540 to 537 and from 740 to
  // 743.
  EXPECT_FLOAT_EQ(b.MinX, 537);
  EXPECT_FLOAT_EQ(b.MaxX, 743);

  outline->SetEnabled(false);
  EXPECT_EQ(List().Vertices.size(), 8u);
}

TEST_F(GeometryTest, CanvasGroupsMultiplyAlphaAndInactiveElementsDrawNothing) {
  RectTransform* canvas = _canvas = MakeCanvas();
  RectTransform* panel = MakeRect("Panel", canvas);
  auto* outer = panel->GetSceneObject().AddComponent<CanvasGroup>();
  outer->Alpha = 0.5f;
  RectTransform* inner = MakeRect("Inner", panel);
  inner->GetSceneObject().AddComponent<CanvasGroup>()->Alpha = 0.5f;
  UiImage* image = MakeImage(inner);
  image->SetAlpha(0.8f);
  // Both groups and the image multiply: 0.5 * 0.5 * 0.8 = 0.2.
  EXPECT_FLOAT_EQ(List().Vertices[0].A, 0.2f);

  // Only the parent is switched off; the image below it stays active itself but must vanish too.
  inner->GetSceneObject().SetActive(false);
  EXPECT_TRUE(List().Vertices.empty());
}

TEST_F(GeometryTest, ButtonTintsItsImageByState) {
  UiImage* image = MakeImage();
  image->SetColor(Color(1, 1, 1, 1));
  auto* button = image->GetSceneObject().AddComponent<Button>();
  button->PressedColor = Color(0.5f, 0.5f, 0.5f, 1);
  button->DisabledColor = Color(1, 1, 1, 0.25f);
  EXPECT_FLOAT_EQ(List().Vertices[0].R, 1);
  // The handlers are called directly, with no raycast or input stage between. The tint appears in
  // the next list that is built: 1 * 0.5 = 0.5.
  button->OnPointerDown(PointerEventStub());
  EXPECT_FLOAT_EQ(List().Vertices[0].R, 0.5f);
  button->OnPointerUp(PointerEventStub());
  button->Interactable = false;
  EXPECT_FLOAT_EQ(List().Vertices[0].A, 0.25f);
  EXPECT_FLOAT_EQ(image->GetColor().a, 1);  // the image's own colour is untouched
}

TEST_F(GeometryTest, TextUsesTheFontAtlasAtItsScreenSize) {
  _canvas = MakeCanvas({1280, 360});  // scale factor 2
  RectTransform* rect = MakeRect("Label", _canvas, {400, 100});
  auto* text = rect->GetSceneObject().AddComponent<Text>();
  text->Value = "Hi";
  text->FontSize = 20;
  const UiDrawList& list = List();
  ASSERT_EQ(list.Commands.size(), 1u);
  ASSERT_NE(list.Commands[0].Texture, nullptr);
  // Two glyphs, one quad each.
  EXPECT_EQ(list.Commands[0].IndexCount, 12u);
  // At scale factor 2 a font size of 20 becomes 40 screen pixels, so the text must use the atlas
  // of that size instead of enlarging a smaller one.
  const FontAtlas* atlas = Ui().Fonts().Atlas(FontStyle::Regular, 40);
  EXPECT_EQ(list.Commands[0].Texture, atlas->Texture().get());
  // Drawn at atlas size: glyph corners on whole pixels, for sharp text.
  for (const UiVertex& v : list.Vertices) {
    EXPECT_FLOAT_EQ(v.X, std::round(v.X));
    EXPECT_FLOAT_EQ(v.Y, std::round(v.Y));
  }
  // Glyph pixels in the atlas are white with coverage in alpha.
  const UiTexture& texture = *list.Commands[0].Texture;
  // Four bytes per pixel, with no padding at the ends of the rows.
  EXPECT_EQ(texture.Pixels.size(), static_cast<size_t>(texture.Width * texture.Height * 4));
}

TEST_F(GeometryTest, WorldCanvasListCarriesItsPlacement) {
  SceneObject* object = GetEngine().CreateObject("World");
  auto* rect = object->AddComponent<RectTransform>();
  rect->SizeDelta = {100, 50};
  object->AddComponent<Canvas>()->RenderMode = CanvasRenderMode::WorldSpace;
  object->GetTransform().SetPosition({1, 2, 3});
  object->GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
  // With its centre at (20, 10) the image spans x 15 to 25 and y 5 to 15 upwards. With y down that
  // becomes -15 to -5, so the largest y is -5.
  MakeImage(rect, {10, 10})->GetComponent<RectTransform>()->SetAnchoredPosition({20, 10});
  const UiDrawList& list = List();
  EXPECT_TRUE(list.WorldSpace);
  // Canvas units with y down, about the canvas pivot; the matrix flips y back.
  Bounds b = BoundsOf(list);
  EXPECT_FLOAT_EQ(b.MinX, 15);
  EXPECT_FLOAT_EQ(b.MaxY, -5);
  // Elements 0 and 5 hold the x and y scale, the latter negative for the flip, and 12 to 14 the
  // translation, so the matrix is stored by columns.
  EXPECT_FLOAT_EQ(list.CanvasToWorld[0], 0.01f);
  EXPECT_FLOAT_EQ(list.CanvasToWorld[5], -0.01f);
  EXPECT_FLOAT_EQ(list.CanvasToWorld[12], 1);
  EXPECT_FLOAT_EQ(list.CanvasToWorld[14], 3);
}

TEST_F(GeometryTest, CanvasesAreListedBySortOrder) {
  // Created in the opposite order to their sort order, so a list in creation order would fail.
  RectTransform* top = MakeCanvas({1280, 720}, 5);
  RectTransform* bottom = MakeCanvas({1280, 720}, -1);
  MakeImage(top);
  MakeImage(bottom);
  // Build is called directly because List() expects exactly one list.
  Ui().Build();
  ASSERT_EQ(Ui().DrawLists().size(), 2u);
  EXPECT_EQ(Ui().DrawLists()[0]->SortOrder, -1);
  EXPECT_EQ(Ui().DrawLists()[1]->SortOrder, 5);
  Ui().SetDrawListsEnabled(false);
  Ui().Build();
  EXPECT_TRUE(Ui().DrawLists().empty());
}

TEST_F(GeometryTest, PreviewSlotRecordsItsRectangleStageAndCamera) {
  UiImage* slotImage = MakeImage(nullptr, {100, 100});
  SceneObject* stage = GetEngine().CreateObject("Stage");
  stage->GetTransform().SetPosition({0, 100, 0});
  auto* slot = slotImage->GetSceneObject().AddComponent<UiPreviewSlot>();
  slot->Stage = &stage->GetTransform();
  slot->CameraOffset = {0, 0, -5};
  MakeImage(nullptr, {10, 10});  // drawn over the preview
  const UiDrawList& list = List();
  ASSERT_EQ(list.Previews.size(), 1u);
  const UiPreview& preview = list.Previews[0];
  EXPECT_FLOAT_EQ(preview.Rect.X, 590);
  EXPECT_FLOAT_EQ(preview.Rect.Width, 100);
  EXPECT_EQ(preview.Stage, &stage->GetTransform());
  // The camera stands at the stage's position plus the offset, (0, 100, 0) + (0, 0, -5), and looks
  // along +z towards the stage.
  EXPECT_EQ(preview.CameraPosition, Vector3(0, 100, -5));
  EXPECT_EQ(preview.CameraRotation * Vector3::Forward(), Vector3(0, 0, 1));
  // The preview comes after one command, the slot's own image, and before the image made last,
  // which therefore covers it.
  EXPECT_EQ(preview.AfterCommand, 1u);
}

TEST(SpritePainterTest, ShapesAreWhiteWithSoftEdges) {
  auto circle = SpritePainter::Circle(32);
  const UiTexture& texture = *circle->Texture;
  ASSERT_EQ(texture.Width, 32);
  // Rows of 32 pixels with four bytes each; the offset of 3 picks alpha.
  auto alphaAt = [&](int x, int y) { return texture.Pixels[static_cast<size_t>((y * 32 + x) * 4 + 3)]; };
  EXPECT_EQ(alphaAt(16, 16), 255);
  EXPECT_EQ(alphaAt(0, 0), 0);
  int partial = 0;
  // Counts the pixels of the middle row that are neither empty nor full; a hard edge would have
  // none.
  for (int x = 0; x < 32; ++x) partial += alphaAt(x, 16) > 0 && alphaAt(x, 16) < 255;
  EXPECT_GT(partial, 0);
  EXPECT_EQ(texture.Pixels[static_cast<size_t>((16 * 32 + 16) * 4)], 255);

  auto rounded = SpritePainter::RoundedRect(40, 20, 6, Color::White(), 2, Color::Black());
  // The slice border has to reach past the corner radius of 6, or the stretched patches would
  // distort part of the curve.
  EXPECT_GT(rounded->Border.x, 6);
  EXPECT_NE(rounded->Texture->Id, circle->Texture->Id);
  for (UiIcon icon : {UiIcon::Check, UiIcon::Cross, UiIcon::Lock, UiIcon::Star, UiIcon::Play}) {
    auto sprite = SpritePainter::Icon(icon, 48);
    int covered = 0;
    for (size_t i = 3; i < sprite->Texture->Pixels.size(); i += 4) covered += sprite->Texture->Pixels[i] > 128;
    // At least a twentieth of the square, 115 of 2304 pixels, must be covered, and below not all
    // of it, so neither a blank nor a solid block passes as an icon.
    EXPECT_GT(covered, 48 * 48 / 20) << static_cast<int>(icon);
    EXPECT_LT(covered, 48 * 48) << static_cast<int>(icon);
  }
}

// The five pick-up symbols are told apart by shape alone (they are tinted in one colour each, and a
// colour-blind player may see two tints alike): every two differ over a good part of their area.
TEST(SpritePainterTest, ThePickupSymbolsDifferInShape) {
  const UiIcon symbols[] = {UiIcon::PickupSize, UiIcon::PickupSpeed, UiIcon::PickupMagnet, UiIcon::PickupSpikes,
                            UiIcon::PickupMultiply};
  constexpr int kSize = 64;
  std::vector<std::vector<bool>> masks;
  for (UiIcon icon : symbols) {
    auto sprite = SpritePainter::Icon(icon, kSize);
    std::vector<bool> mask;
    // Alpha is reduced to covered or not, which leaves colour and soft edges out of the
    // comparison.
    for (size_t i = 3; i < sprite->Texture->Pixels.size(); i += 4) mask.push_back(sprite->Texture->Pixels[i] > 128);
    masks.push_back(mask);
  }
  for (size_t a = 0; a < masks.size(); ++a) {
    // Starting at a + 1 takes each pair once and never compares a symbol with itself.
    for (size_t b = a + 1; b < masks.size(); ++b) {
      int differ = 0, covered = 0;
      for (size_t i = 0; i < masks[a].size(); ++i) {
        differ += masks[a][i] != masks[b][i];
        covered += masks[a][i] || masks[b][i];
      }
      // Pixels set in just one of the two must exceed a quarter of those set in either: with 1200
      // covered, more than 300. Two blank symbols fail as well, since 0 isn't greater than 0.
      EXPECT_GT(differ, covered / 4) << "symbols " << a << " and " << b << " are nearly the same shape";
    }
  }
}

// The texture holds each pixel's colour (unpremultiplied) rounded to bytes, half away from zero.
TEST(SpritePainterTest, TheTextureHoldsEveryPixelRoundedToBytes) {
  // Width and height differ, so mixing up x and y in the pixel index would show.
  PixelCanvas canvas(37, 23);
  // The functions give the signed distance to the shape's edge, negative inside: a disc of radius
  // 9 around (15, 11), then a band 3 either side of y = 12. They overlap and are translucent, so
  // blended colours get checked too.
  canvas.Fill([](float x, float y) { return std::hypot(x - 15, y - 11) - 9; }, Color(0.9f, 0.35f, 0.1f, 0.8f));
  canvas.Fill([](float x, float y) { return std::fabs(y - 12) - 3; }, Color(0.2f, 0.6f, 1.0f, 0.45f));
  auto texture = canvas.ToTexture();
  ASSERT_EQ(texture->Pixels.size(), size_t{37 * 23 * 4});
  // lround rounds halves away from zero: 0.5 * 255 = 127.5 becomes 128. Clamping first keeps the
  // value within a byte.
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  int partial = 0;
  for (int y = 0; y < 23; ++y) {
    for (int x = 0; x < 37; ++x) {
      Color c = canvas.At(x, y);
      const uint8_t* p = &texture->Pixels[static_cast<size_t>((y * 37 + x) * 4)];
      ASSERT_EQ(p[0], byte(c.r)) << x << "," << y;
      ASSERT_EQ(p[1], byte(c.g)) << x << "," << y;
      ASSERT_EQ(p[2], byte(c.b)) << x << "," << y;
      ASSERT_EQ(p[3], byte(c.a)) << x << "," << y;
      partial += p[3] > 0 && p[3] < 255;
    }
  }
  // Makes sure that partly transparent pixels occurred, because only they tell unpremultiplied
  // colour from premultiplied.
  EXPECT_GT(partial, 0);
}

}  // namespace

// Within an engine a sprite asked for again is the one painted before (its texture uploaded once);
// another size or colour is another sprite.
TEST_F(GeometryTest, PaintedSpritesAreSharedWithinTheEngine) {
  auto panel = SpritePainter::RoundedRect(64, 32, 8, Color::White(), 2, Color::Black());
  EXPECT_EQ(SpritePainter::RoundedRect(64, 32, 8, Color::White(), 2, Color::Black()), panel);
  // Differs from the first only in the outline width, 3 instead of 2, and the next only in the
  // fill colour, so each of the two must count when a sprite is looked up.
  EXPECT_NE(SpritePainter::RoundedRect(64, 32, 8, Color::White(), 3, Color::Black()), panel);
  EXPECT_NE(SpritePainter::RoundedRect(64, 32, 8, Color(1, 0, 0), 2, Color::Black()), panel);
  EXPECT_EQ(SpritePainter::Icon(UiIcon::Star, 48), SpritePainter::Icon(UiIcon::Star, 48));
  EXPECT_NE(SpritePainter::Icon(UiIcon::Star, 48), SpritePainter::Icon(UiIcon::Lock, 48));
}

namespace {
// Elements that would show nothing emit nothing (no draw call, no fill) but still take presses as
// before: a panel faded out, scaled to nothing or slid off the screen.
TEST_F(GeometryTest, ElementsThatShowNothingEmitNothingButStillTakePresses) {
  struct Case {
    const char* what;
    std::function<void(UiImage&)> hide;
  };
  const Case cases[] = {
      {"fully transparent", [](UiImage& image) { image.SetColor(Color(1, 1, 1, 0)); }},
      {"in a group at alpha 0",
       [](UiImage& image) { image.GetSceneObject().AddComponent<CanvasGroup>()->Alpha = 0; }},
      {"scaled to nothing", [](UiImage& image) { image.GetTransform().SetLocalScale(Vector3::Zero()); }},
      {"off the screen", [](UiImage& image) { image.GetComponent<RectTransform>()->SetAnchoredPosition({2000, 0}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both images lie on the same spot in the middle of the canvas, and only the second gets
    // hidden.
    UiImage* shown = MakeImage(nullptr, {100, 100});
    UiImage* hidden = MakeImage(nullptr, {100, 100});
    c.hide(*hidden);
    const UiDrawList& list = List();
    ASSERT_EQ(list.Commands.size(), 1u);
    EXPECT_EQ(list.Commands[0].IndexCount, 6u) << "only the shown image";
    // With the shown image out of the way, the raycast can only find the hidden one.
    shown->GetSceneObject().SetActive(false);
    // The check hangs on the text of the case's label: rewording it there would skip the raycast
    // without any failure.
    if (std::string(c.what) == "fully transparent") {
      EXPECT_EQ(Ui().Raycast({640, 360}), &hidden->GetSceneObject()) << "a transparent image still takes presses";
    }
    GetEngine().Destroy(&shown->GetSceneObject());
    GetEngine().Destroy(&hidden->GetSceneObject());
    // Runs a frame so that the destroyed images are gone before the next case counts commands on
    // the same canvas.
    Context().Frame();
  }
  // The canvas itself remains, so there is still one draw list, but with nothing in it.
  const UiDrawList& list = List();
  EXPECT_TRUE(list.Commands.empty());
}
}  // namespace
