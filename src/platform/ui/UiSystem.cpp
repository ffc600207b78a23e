/*
 * Lays out every root canvas, turns its elements into triangle lists for the renderer, and answers
 * which object lies under a point. Layout and Build both run LayoutCanvas, whose Walker goes depth
 * first from the canvas: it sizes an element, optionally draws it, records a hit area, then visits
 * its children. Drawing fills a scratch Mesh in the element's own units, and Emit carries it to
 * output pixels. The per-canvas CanvasState keeps the results between calls, so the LaidOut
 * methods are right only after a layout that still matches the scene.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Outline.h"
#include "platform/ui/ShrinkToFit.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPreviewSlot.h"

// A 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct UiSystem::Affine {
  // The defaults are the identity, which the walk uses for the root canvas and ToRootCanvas starts
  // from.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // The right-hand map is applied first: (A * B).Apply(p) equals A.Apply(B.Apply(p)). Hence parent
  // * child when going down the tree, and canvas-to-output on the far left.
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  bool Inverse(Affine& out) const {
    float det = a * d - b * c;
    // An element scaled to 0 on either axis has determinant 0 and no way back from canvas to local
    // units. `out` is then left untouched and the caller must skip the element.
    if (std::fabs(det) < 1e-12f) return false;
    out.a = d / det;
    out.b = -b / det;
    out.c = -c / det;
    out.d = a / det;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
  }
  // The Transform's local placement in the parent's canvas units (the projection onto the canvas
  // plane of any rotation).
  static Affine Local(const Transform& t) {
    Quaternion q = t.LocalRotation();
    Vector3 s = t.LocalScale();
    // The images of the two local axes become the matrix columns, and their z is dropped. An
    // element turned 60 degrees about its y axis gets x.x = 0.5 * s.x, so it appears half as wide.
    Vector3 x = q * Vector3(s.x, 0, 0);
    Vector3 y = q * Vector3(0, s.y, 0);
    Vector3 p = t.LocalPosition();
    return {x.x, x.y, y.x, y.y, p.x, p.y};
  }
};

// One raycast target as the walk met it. Rect is in the element's own units with the pivot at the
// origin, so a point must go through the inverse of ToCanvas before it is tested. Object is a
// plain pointer and lives only as long as the scene object does.
struct UiSystem::HitArea {
  SceneObject* Object = nullptr;
  Affine ToCanvas;
  UiRect Rect;
  bool TakesPress = false;
};

// The layout and draw data of one root canvas, reused from frame to frame so that its vectors keep
// their capacity. A state whose Owner is null belongs to no canvas at present and is passed over
// by hit tests.
struct UiSystem::CanvasState {
  Ref<Canvas> Owner;
  // Position in the list of root canvases. Between equal sort orders the later canvas is drawn
  // later and is therefore hit first.
  uint64_t Order = 0;
  int SortOrder = 0;
  bool World = false;
  float Scale = 1;
  Vector2 Size;
  Affine CanvasToOutput;
  // Screen lists: the screen in output pixels, outside which nothing is emitted; world lists: none.
  UiClipRect OutputArea;
  UiDrawList List;
  std::vector<HitArea> Hits;
  std::vector<std::shared_ptr<const UiTexture>> Textures;  // kept alive for the frame's commands
};

namespace {
// A vertex in the element's own units, y up, before the map to output pixels.
struct LocalVertex {
  float X, Y, U, V;
  Color Tint;
};

// Scratch geometry of a single image or text. Indices count from this mesh's first vertex; Emit
// shifts them to their place in the canvas's list.
struct Mesh {
  std::vector<LocalVertex> Vertices;
  std::vector<uint32_t> Indices;

  void Clear() {
    Vertices.clear();
    Indices.clear();
  }
  // Corners min (bottom-left) to max (top-right); (u0, v0) is the texture's top-left.
  void Quad(Vector2 min, Vector2 max, float u0, float v0, float u1, float v1, Color tint) {
    // Local y points up while v grows downwards, so the bottom corners take v1 and the top ones
    // v0. The order of the four vertices matters to SnapQuads too, which treats the first as the
    // quad's reference corner.
    auto base = static_cast<uint32_t>(Vertices.size());
    Vertices.push_back({min.x, min.y, u0, v1, tint});
    Vertices.push_back({max.x, min.y, u1, v1, tint});
    Vertices.push_back({max.x, max.y, u1, v0, tint});
    Vertices.push_back({min.x, max.y, u0, v0, tint});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) Indices.push_back(base + i);
  }
};

// The components of one object that the walk cares about, each null when absent. Being present
// says nothing about being enabled; the users of each pointer check that.
struct Parts {
  RectTransform* Rect = nullptr;
  UiImage* Img = nullptr;
  Text* Txt = nullptr;
  Button* Btn = nullptr;
  CanvasGroup* Group = nullptr;
  Outline* Effect = nullptr;
  HorizontalLayoutGroup* Row = nullptr;
  UiPreviewSlot* Slot = nullptr;
  ShrinkToFit* Fit = nullptr;
};

// The UI component classes are final, so an exact type test finds them; it is much cheaper than a
// dynamic_cast per component and class (this runs for every element every frame).
Parts Gather(const SceneObject& object) {
  // One pass over the components sorts them by exact type. When an object carries two of the same
  // class, the first one wins and the other is ignored.
  Parts parts;
  for (const auto& component : object.Components()) {
    ComponentBase* c = component.get();
    const std::type_info& type = typeid(*c);
    if (type == typeid(RectTransform)) {
      if (!parts.Rect) parts.Rect = static_cast<RectTransform*>(c);
    } else if (type == typeid(UiImage)) {
      if (!parts.Img) parts.Img = static_cast<UiImage*>(c);
    } else if (type == typeid(Text)) {
      if (!parts.Txt) parts.Txt = static_cast<Text*>(c);
    } else if (type == typeid(Button)) {
      if (!parts.Btn) parts.Btn = static_cast<Button*>(c);
    } else if (type == typeid(CanvasGroup)) {
      if (!parts.Group) parts.Group = static_cast<CanvasGroup*>(c);
    } else if (type == typeid(Outline)) {
      if (!parts.Effect) parts.Effect = static_cast<Outline*>(c);
    } else if (type == typeid(HorizontalLayoutGroup)) {
      if (!parts.Row) parts.Row = static_cast<HorizontalLayoutGroup*>(c);
    } else if (type == typeid(UiPreviewSlot)) {
      if (!parts.Slot) parts.Slot = static_cast<UiPreviewSlot*>(c);
    } else if (type == typeid(ShrinkToFit)) {
      if (!parts.Fit) parts.Fit = static_cast<ShrinkToFit*>(c);
    }
  }
  return parts;
}

template <class T>
T* Exact(const SceneObject& object) {
  // The same exact type test as Gather, for one class. It would miss a class derived from T, so T
  // has to be a final class or the very type wanted.
  for (const auto& component : object.Components()) {
    if (typeid(*component) == typeid(T)) return static_cast<T*>(component.get());
  }
  return nullptr;
}

Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

constexpr float Pi = 3.14159265358979f;

// Builds a triangle fan from the rectangle's centre for a partial sweep. Example: origin Top,
// clockwise, amount 0.5 starts at 90 degrees and passes corners at offsets 45 and 135 degrees, so
// the edge points are top middle, top right, bottom right and bottom middle: three triangles
// covering the right half.
void BuildRadial(const UiImage& image, const UiRect& rect, float u0, float v0, float u1, float v1, Color tint, Mesh& mesh) {
  float amount = image.FillAmount();
  if (amount <= 0) return;
  float sweep = amount * 2 * Pi;
  float start = image.Origin == FillOrigin::Right ? 0 : image.Origin == FillOrigin::Top ? Pi * 0.5f
                : image.Origin == FillOrigin::Left ? Pi : Pi * 1.5f;
  float direction = image.Clockwise ? -1.0f : 1.0f;
  // Points along the sweep: its ends and every corner of the square in between, so that each
  // triangle of the fan has its outer edge on one side of the rectangle.
  std::vector<float> steps{0};
  for (int k = 0; k < 4; ++k) {
    float corner = Pi * 0.25f + static_cast<float>(k) * Pi * 0.5f;
    // Turns the corner's angle into a distance along the sweep. The bare difference can be as low
    // as -1.75 Pi (clockwise from Right), and fmod keeps the sign of its argument, so 4 Pi is
    // added first to land in 0 to 2 Pi.
    float offset = std::fmod((corner - start) * direction + 4 * Pi, 2 * Pi);
    // Corners that coincide with either end of the sweep are left out, since they would only add a
    // triangle without area.
    if (offset > 1e-6f && offset < sweep - 1e-6f) steps.push_back(offset);
  }
  // Corners are found in counterclockwise order from the upper right, not in sweep order, and the
  // fan needs neighbours next to each other. The end is appended afterwards because it is larger
  // than all the kept offsets.
  std::sort(steps.begin(), steps.end());
  steps.push_back(sweep);

  Vector2 center = rect.Center();
  // Takes a point of the square from -1 to 1 on both axes and gives it both its position in the
  // rectangle and the matching texture coordinate, so the picture is cropped by the sweep rather
  // than distorted.
  auto vertexAt = [&](float nx, float ny) {
    float x = center.x + nx * rect.Width * 0.5f, y = center.y + ny * rect.Height * 0.5f;
    float u = u0 + (u1 - u0) * (nx + 1) * 0.5f, v = v1 + (v0 - v1) * (ny + 1) * 0.5f;
    return LocalVertex{x, y, u, v, tint};
  };
  auto base = static_cast<uint32_t>(mesh.Vertices.size());
  mesh.Vertices.push_back(vertexAt(0, 0));
  for (float step : steps) {
    float angle = start + direction * step;
    float cx = std::cos(angle), cy = std::sin(angle);
    // Dividing by the larger component pushes the point from the unit circle out to the square's
    // edge. At 45 degrees, (0.707, 0.707) becomes (1, 1). Of a sine and cosine one is at least
    // 0.707 in size, so this never divides by zero.
    float reach = std::max(std::fabs(cx), std::fabs(cy));
    mesh.Vertices.push_back(vertexAt(cx / reach, cy / reach));
  }
  // Vertex 0 of the fan is the centre and the others follow the edge, so n edge points give n - 1
  // triangles.
  for (uint32_t i = 1; i + 1 < mesh.Vertices.size() - base; ++i) {
    mesh.Indices.push_back(base);
    mesh.Indices.push_back(base + i);
    mesh.Indices.push_back(base + i + 1);
  }
}

// Fills the mesh for an image according to its type. Without a sprite the texture coordinates span
// 0 to 1 and the quad is drawn plain.
void BuildImage(const UiImage& image, const UiRect& rect, Color tint, Mesh& mesh) {
  const Sprite* sprite = image.SpriteRef.get();
  float u0 = sprite ? sprite->U0() : 0, v0 = sprite ? sprite->V0() : 0;
  float u1 = sprite ? sprite->U1() : 1, v1 = sprite ? sprite->V1() : 1;
  Vector2 min = rect.Min(), max = rect.Max();

  if (image.Type == ImageType::Filled) {
    float f = image.FillAmount();
    // An empty fill leaves the mesh without indices, which Emit takes as nothing to draw.
    if (f <= 0) return;
    switch (image.Method) {
      case FillMethod::Horizontal:
        if (image.Origin == FillOrigin::Right) {
          // The texture range is cut by the same share as the rectangle, so the sprite is revealed
          // and not squeezed. With width 200 and f = 0.25 this draws the rightmost 50 units with
          // the last quarter of the sprite's u range.
          mesh.Quad({max.x - rect.Width * f, min.y}, max, u1 - (u1 - u0) * f, v0, u1, v1, tint);
        } else {
          mesh.Quad(min, {min.x + rect.Width * f, max.y}, u0, v0, u0 + (u1 - u0) * f, v1, tint);
        }
        return;
      case FillMethod::Vertical:
        if (image.Origin == FillOrigin::Top) {
          // Filling from the top keeps v0, the top row of the sprite, and moves the lower edge.
          // The other branch keeps v1 and moves the upper edge.
          mesh.Quad({min.x, max.y - rect.Height * f}, max, u0, v0, u1, v0 + (v1 - v0) * f, tint);
        } else {
          mesh.Quad(min, {max.x, min.y + rect.Height * f}, u0, v1 - (v1 - v0) * f, u1, v1, tint);
        }
        return;
      case FillMethod::Radial360:
        BuildRadial(image, rect, u0, v0, u1, v1, tint, mesh);
        return;
    }
  }

  // Slicing needs borders and the texture's size in texels. A Sliced image that lacks either is
  // stretched like a Simple one by the last line.
  if (image.Type == ImageType::Sliced && sprite && sprite->HasBorder() && sprite->Texture) {
    // Border is in texels; dividing by PixelsPerUnit gives canvas units. A value of zero or less
    // counts as 1, which avoids a division by zero.
    float ppu = sprite->PixelsPerUnit > 0 ? sprite->PixelsPerUnit : 1;
    float left = sprite->Border.x / ppu, bottom = sprite->Border.y / ppu;
    float right = sprite->Border.z / ppu, top = sprite->Border.w / ppu;
    // Borders wider than the rectangle shrink together.
    if (left + right > rect.Width && left + right > 0) {
      // Left and right shrink by one factor so that they meet exactly instead of overlapping.
      // Borders of 30 and 30 in a width of 40 give k = 2/3 and 20 each, leaving no middle column.
      float k = rect.Width / (left + right);
      left *= k;
      right *= k;
    }
    if (bottom + top > rect.Height && bottom + top > 0) {
      float k = rect.Height / (bottom + top);
      bottom *= k;
      top *= k;
    }
    float texW = static_cast<float>(sprite->Texture->Width), texH = static_cast<float>(sprite->Texture->Height);
    float xs[4] = {min.x, min.x + left, max.x - right, max.x};
    float ys[4] = {min.y, min.y + bottom, max.y - top, max.y};
    // The cuts in the texture use the full border in texels, even when the drawn borders were
    // shrunk above. A corner that is too big is thus scaled down, not cropped.
    float us[4] = {u0, u0 + sprite->Border.x / texW, u1 - sprite->Border.z / texW, u1};
    float vs[4] = {v1, v1 - sprite->Border.y / texH, v0 + sprite->Border.w / texH, v0};  // bottom to top
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        if (row == 1 && col == 1 && !image.FillCenter) continue;
        // Skips cells without area: a border of zero, or a middle squeezed out by the borders.
        if (xs[col + 1] - xs[col] <= 0 || ys[row + 1] - ys[row] <= 0) continue;
        // Rows run from the bottom up, so the cell's upper edge is row + 1 and supplies the quad's
        // v0.
        mesh.Quad({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, us[col], vs[row + 1], us[col + 1], vs[row], tint);
      }
    }
    return;
  }
  mesh.Quad(min, max, u0, v0, u1, v1, tint);
}

// Glyph quads of a text in its rectangle; returns the atlas texture used.
const UiTexture* BuildText(const Text& text, const UiRect& rect, Color tint, float pixelScale, FontCache& fonts,
                           Mesh& mesh, float& atlasScale) {
  // A null return means there is nothing to draw and leaves atlasScale as it was. Otherwise the
  // texture stays with the atlas and the caller gets only a pointer.
  const FontFace* face = fonts.Face(text.Style);
  if (!face || text.Value.empty() || text.FontSize <= 0) return nullptr;
  const Text::Fit& fit = text.FittedIn(rect.Size());
  float size = fit.Size;
  const TextLayout& layout = fit.Lines;
  // The atlas is asked for at the size the glyphs will have on the output: size 32 at a pixel
  // scale of 1.5 asks for 48. The fitted size is used, not FontSize, so shrunken text gets its own
  // raster.
  const FontAtlas* atlas = fonts.Atlas(text.Style, static_cast<int>(std::lround(size * pixelScale)));
  if (!atlas) return nullptr;
  // Glyph boxes are in atlas pixels, and this factor brings them to canvas units. It uses the size
  // the atlas really has, which can differ from the request, if only by rounding. atlasScale is
  // the opposite factor, the output scale at which one atlas pixel covers one output pixel.
  float toUnits = size / static_cast<float>(atlas->PixelSize());
  atlasScale = 1 / toUnits;

  // TextAnchor lists its values row by row, three to a row, and this arithmetic depends on that
  // order. MiddleRight is 5, which gives column 2 and row 1.
  int anchor = static_cast<int>(text.Alignment);
  int column = anchor % 3, row = anchor / 3;
  float blockHeight = layout.Height();
  // The top edge of the whole block of lines, y up. A block taller than the rectangle spills
  // downwards for upper anchors, both ways for middle ones and upwards for lower ones.
  float top = row == 0 ? rect.Y + rect.Height
              : row == 1 ? rect.Y + rect.Height * 0.5f + blockHeight * 0.5f
                         : rect.Y + blockHeight;
  std::string_view value = text.Value;
  for (size_t i = 0; i < layout.Lines.size(); ++i) {
    const TextLine& line = layout.Lines[i];
    float x = column == 0 ? rect.X : column == 1 ? rect.X + (rect.Width - line.Width) * 0.5f : rect.X + rect.Width - line.Width;
    float baseline = top - layout.Ascent - static_cast<float>(i) * layout.LineHeight;
    // Reset for each line, so the first glyph of a line is not kerned against the last one of the
    // line before.
    uint32_t previous = 0;
    for (size_t pos = line.Begin; pos < line.End;) {
      // NextCodePoint moves `pos` past the bytes it reads; the loop has no other step. Begin and
      // End are byte positions in the UTF-8 value.
      uint32_t code = NextCodePoint(value, pos);
      if (previous) x += face->Kerning(previous, code, size);
      if (const FontAtlas::Glyph* glyph = atlas->Find(code); glyph && glyph->Visible) {
        mesh.Quad({x + glyph->X0 * toUnits, baseline - glyph->Y1 * toUnits},
                  {x + glyph->X1 * toUnits, baseline - glyph->Y0 * toUnits}, glyph->U0, glyph->V0, glyph->U1, glyph->V1,
                  tint);
      }
      // The pen moves on even when the glyph is missing or has no picture, as with a space.
      // Kerning and advance are taken at the fitted size and not from atlas pixels, so the line
      // keeps the same width whichever atlas is drawn.
      x += face->Advance(code, size);
      previous = code;
    }
  }
  return atlas->Texture().get();
}

// Whether the mesh would show nothing: every vertex fully transparent, scaled down to no area (a
// panel tweened to scale 0), or all of it outside `area` (a panel slid off the screen). Such meshes
// cost draw calls and fill for nothing.
bool ShowsNothing(const Mesh& mesh, const UiSystem::Affine& toOutput, Vector2 offset, const Color* recolour,
                  const UiClipRect& area) {
  bool opaque = false;
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const LocalVertex& v : mesh.Vertices) {
    // An outline's colour replaces the vertex colour but its alpha is multiplied by the vertex's,
    // exactly as Emit does. The two must agree, or a visible mesh could be dropped.
    opaque = opaque || (recolour ? recolour->a * v.Tint.a : v.Tint.a) > 0;
    Vector2 p = toOutput.Apply({v.X + offset.x, v.Y + offset.y});
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  // Written as a negated comparison so that a NaN extent also counts as nothing to show. A mesh
  // without vertices ends here too, as `opaque` is still false.
  if (!opaque || !(maxX - minX > 1e-4f) || !(maxY - minY > 1e-4f)) return true;
  // An area without width means no limit, as for world-space canvases, so it must be handled
  // before the bounds are compared.
  if (area.Width <= 0) return false;
  return maxX < area.X || maxY < area.Y || minX > area.X + area.Width || minY > area.Y + area.Height;
}

// Appends a local mesh to the list through `toOutput`, offset and optionally recoloured.
void Emit(UiDrawList& list, const Mesh& mesh, const UiTexture* texture, const UiSystem::Affine& toOutput,
          const UiClipRect& area, Vector2 offset = {}, const Color* recolour = nullptr) {
  // Returning before a command is opened keeps invisible meshes from breaking up a run of elements
  // that share a texture.
  if (mesh.Indices.empty() || ShowsNothing(mesh, toOutput, offset, recolour, area)) return;
  // A preview recorded since the last command splits the list there.
  bool afterPreview = !list.Previews.empty() && list.Previews.back().AfterCommand == list.Commands.size();
  // A command is extended as long as the texture stays the same. After a preview a new one is
  // needed even for the same texture: with AfterCommand = 2, geometry merged into the second
  // command would be drawn before the preview and be covered by it.
  if (list.Commands.empty() || list.Commands.back().Texture != texture || afterPreview) {
    UiDrawCommand command;
    command.Texture = texture;
    command.FirstIndex = static_cast<uint32_t>(list.Indices.size());
    list.Commands.push_back(command);
  }
  // Must be read before the vertices are appended; it is what turns the mesh's own indices into
  // indices of the whole list.
  auto base = static_cast<uint32_t>(list.Vertices.size());
  for (const LocalVertex& v : mesh.Vertices) {
    Vector2 p = toOutput.Apply({v.X + offset.x, v.Y + offset.y});
    Color c = recolour ? Color(recolour->r, recolour->g, recolour->b, recolour->a * v.Tint.a) : v.Tint;
    list.Vertices.push_back({p.x, p.y, v.U, v.V, c.r, c.g, c.b, c.a});
  }
  for (uint32_t index : mesh.Indices) list.Indices.push_back(base + index);
  list.Commands.back().IndexCount += static_cast<uint32_t>(mesh.Indices.size());
}

// Moves each quad appended from vertex `first` on so that its first corner lies on a whole pixel.
void SnapQuads(UiDrawList& list, size_t first) {
  // Relies on the list holding nothing but groups of four vertices from `first` on, which is true
  // of text because BuildText uses only Quad. The whole quad moves by the same amount, so its size
  // and texture mapping stay as they were.
  for (size_t i = first; i + 3 < list.Vertices.size(); i += 4) {
    float dx = std::round(list.Vertices[i].X) - list.Vertices[i].X;
    float dy = std::round(list.Vertices[i].Y) - list.Vertices[i].Y;
    for (size_t k = i; k < i + 4; ++k) {
      list.Vertices[k].X += dx;
      list.Vertices[k].Y += dy;
    }
  }
}

}  // namespace

// Shares out the row's width among its children and writes size, anchors and position into their
// rect transforms. It has to run before the walk visits those children, since they read these
// values to find their own size.
void UiSystem::ArrangeRow(const HorizontalLayoutGroup& row, Vector2 size, const Transform& parent) {
  struct Item {
    RectTransform* Rect;
    float Min, Preferred, Flexible;
  };
  std::vector<Item> items;
  for (Transform* child : parent.Children()) {
    SceneObject& object = child->GetSceneObject();
    // Inactive children, objects without a rect transform and elements marked IgnoreLayout take
    // neither width nor spacing; the others close up.
    if (!object.ActiveSelf()) continue;
    auto* rect = Exact<RectTransform>(object);
    if (!rect) continue;
    auto* element = Exact<LayoutElement>(object);
    if (element && !element->Enabled()) element = nullptr;
    if (element && element->IgnoreLayout) continue;
    // Negative settings count as 0 and the preferred width is never below the minimum. A child
    // without an enabled LayoutElement brings its present width as preferred, may shrink to 0 and
    // takes no share of spare room.
    float min = element ? std::max(element->MinWidth, 0.0f) : 0;
    float preferred = element ? std::max(element->PreferredWidth, min) : std::max(rect->SizeDelta.x, 0.0f);
    items.push_back({rect, min, preferred, element ? std::max(element->FlexibleWidth, 0.0f) : 0});
  }
  if (items.empty()) return;
  float innerWidth = size.x - row.PaddingLeft - row.PaddingRight;
  float innerHeight = size.y - row.PaddingTop - row.PaddingBottom;
  float spacing = row.Spacing * static_cast<float>(items.size() - 1);
  float sumMin = 0, sumPreferred = 0, sumFlexible = 0;
  for (const Item& item : items) {
    sumMin += item.Min;
    sumPreferred += item.Preferred;
    sumFlexible += item.Flexible;
  }
  // With an inner width of 300, spacing 10 and two items preferring 100 each, 90 is spare.
  // Flexible weights of 1 and 3 turn that into widths of 122.5 and 167.5.
  float spare = innerWidth - spacing - sumPreferred;
  // Short of room: shrink from the preferred widths towards the minimum widths.
  float shrink = 1;
  // The share of the range between minimum and preferred that still fits. Inner width 150, spacing
  // 10, minimums 40 and 60, preferred 100 each: (150 - 10 - 100) / (200 - 100) = 0.4, so the
  // widths are 64 and 76. Clamped at 0, the items keep their minimums and run past the row's end.
  if (spare < 0 && sumPreferred > sumMin) shrink = std::clamp((innerWidth - spacing - sumMin) / (sumPreferred - sumMin), 0.0f, 1.0f);

  float x = row.PaddingLeft;
  for (const Item& item : items) {
    float width = spare >= 0 ? item.Preferred + (sumFlexible > 0 ? spare * item.Flexible / sumFlexible : 0)
                             : item.Min + (item.Preferred - item.Min) * shrink;
    RectTransform& rect = *item.Rect;
    // Read for its z, which is kept; x and y are replaced below.
    Vector3 anchored = rect.AnchoredPosition3D();
    // Both anchors sit at the parent's top-left corner, so SizeDelta is the plain size and
    // positions count from there, with y negative going down.
    rect.AnchorMin = rect.AnchorMax = {0, 1};
    rect.SizeDelta.x = width;
    float height = row.ControlChildHeight ? innerHeight : rect.SizeDelta.y;
    if (row.ControlChildHeight) rect.SizeDelta.y = height;
    float top = row.PaddingTop + (row.ControlChildHeight ? 0 : (innerHeight - height) * 0.5f);
    // The anchored position is that of the pivot, not of the edge: an item starting at x = 10 with
    // width 100 and a centred pivot is placed at 60.
    anchored.x = x + width * rect.Pivot.x;
    anchored.y = -(top + height * (1 - rect.Pivot.y));
    // The walk goes on to the children next and writes their Transforms from this.
    rect._anchored = anchored;
    rect._sync = RectTransform::Sync::AnchoredIsTruth;
    x += width + row.Spacing;
  }
}

// ---------------------------------------------------------------------------------------------

UiSystem::UiSystem() = default;
UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Current() { return Engine::Current().Require<UiSystem>(); }

// Returns null when there is no engine, for callers that can do without the UI.
UiSystem* UiSystem::Existing() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->Find<UiSystem>() : nullptr;
}

// Registering twice has no effect. The order of registration decides which of two canvases with
// the same sort order lies on top.
void UiSystem::Register(Canvas& canvas) {
  for (const auto& ref : _canvases) {
    if (ref.Get() == &canvas) return;
  }
  _canvases.emplace_back(&canvas);
}

void UiSystem::Unregister(Canvas& canvas) {
  // Also sweeps out references whose canvas no longer exists.
  std::erase_if(_canvases, [&](const Ref<Canvas>& ref) { return !ref || ref.Get() == &canvas; });
}

// Canvases in registration order, without those that are inactive, nested in another canvas or
// lacking a rect transform, which the walk could not lay out.
std::vector<Canvas*> UiSystem::RootCanvases() const {
  std::vector<Canvas*> roots;
  for (const auto& ref : _canvases) {
    Canvas* canvas = ref.Get();
    if (!canvas || !canvas->IsActiveAndEnabled() || !canvas->IsRoot()) continue;
    if (!canvas->GetComponent<RectTransform>()) continue;
    roots.push_back(canvas);
  }
  return roots;
}

void UiSystem::OnLateFrame() {
  // With nothing to draw, a layout every frame would serve no one: hit tests and bounds queries
  // lay the UI out as they come.
  if (_drawListsEnabled) Build();
}

// Brings transforms and hit areas up to date without touching the draw lists, so it can be called
// in the middle of a frame.
void UiSystem::Layout() {
  std::vector<Canvas*> roots = RootCanvases();
  _states.resize(std::max(_states.size(), roots.size()));
  for (size_t i = 0; i < roots.size(); ++i) {
    if (!_states[i]) _states[i] = std::make_unique<CanvasState>();
    CanvasState& state = *_states[i];
    state.Owner = roots[i];
    state.Order = i;
    LayoutCanvas(state, false);
  }
  for (size_t i = roots.size(); i < _states.size(); ++i) {
    // States beyond the present canvases are kept for reuse but lose their owner, so
    // RaycastLaidOut does not test hit areas from an earlier layout.
    if (_states[i]) _states[i]->Owner = nullptr;
  }
}

// Lays out all canvases and, if draw lists are enabled, rebuilds them and sorts them back to
// front.
void UiSystem::Build() {
  std::vector<Canvas*> roots = RootCanvases();
  _states.resize(std::max(_states.size(), roots.size()));
  _sortedLists.clear();
  std::vector<CanvasState*> active;
  for (size_t i = 0; i < roots.size(); ++i) {
    if (!_states[i]) _states[i] = std::make_unique<CanvasState>();
    CanvasState& state = *_states[i];
    state.Owner = roots[i];
    state.Order = i;
    LayoutCanvas(state, _drawListsEnabled);
    active.push_back(&state);
  }
  for (size_t i = roots.size(); i < _states.size(); ++i) {
    if (!_states[i]) continue;
    _states[i]->Owner = nullptr;
    // A state left without a canvas also gives up its geometry and its hold on textures.
    _states[i]->List.Clear();
    _states[i]->Textures.clear();
  }
  if (!_drawListsEnabled) return;
  // The stable sort keeps canvases of equal sort order in registration order; RaycastLaidOut
  // breaks ties by Order to match what is seen on top.
  std::stable_sort(active.begin(), active.end(),
                   [](const CanvasState* a, const CanvasState* b) { return a->SortOrder < b->SortOrder; });
  // These pointers lead into the states, which stay where they are when _states grows because the
  // vector holds only pointers to them.
  for (CanvasState* state : active) _sortedLists.push_back(&state->List);
}

void UiSystem::LayoutCanvas(CanvasState& state, bool build) {
  Canvas& canvas = *state.Owner;
  state.World = canvas.IsWorldSpace();
  state.SortOrder = canvas.SortOrder;
  state.Scale = canvas.ScaleFactor();
  state.Size = canvas.CanvasSize();
  state.Hits.clear();
  // A layout alone (hit tests) leaves the frame's draw lists as they are.
  if (build) {
    state.List.Clear();
    state.Textures.clear();
    state.List.WorldSpace = state.World;
    state.List.SortOrder = canvas.SortOrder;
  }
  if (state.World) {
    // World lists only flip y, so that their pixels run downwards like those of screen lists.
    state.CanvasToOutput = {1, 0, 0, -1, 0, 0};
    state.OutputArea = {};
    const Transform& t = canvas.GetTransform();
    Quaternion q = t.Rotation();
    Vector3 s = t.LossyScale();
    // The y axis is negated to undo the flip in CanvasToOutput: a point 10 units up is at pixel y
    // = -10, and -10 times the negated axis points up again.
    Vector3 x = q * Vector3(s.x, 0, 0), y = q * Vector3(0, -s.y, 0), z = q * Vector3(0, 0, s.z), p = t.Position();
    float m[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1};
    if (build) std::copy(m, m + 16, state.List.CanvasToWorld);
  } else {
    float s = state.Scale;
    // Canvas units have their origin at the centre with y up; output pixels start at the top left
    // with y down. For scale 2 and size 960 x 540, (-480, 270) goes to (0, 0) and the centre to
    // (960, 540).
    state.CanvasToOutput = {s, 0, 0, -s, state.Size.x * 0.5f * s, state.Size.y * 0.5f * s};
    state.OutputArea = {0, 0, state.Size.x * s, state.Size.y * s};
  }

  Mesh mesh;
  struct Walker {
    UiSystem& System;
    CanvasState& State;
    bool Build;
    Mesh& Scratch;

    void Draw(const Parts& parts, const UiRect& rect, const Affine& toCanvas, float alpha, bool interactable) {
      Affine toOutput = State.CanvasToOutput * toCanvas;
      auto emitWithOutline = [&](const UiTexture* texture) {
        if (parts.Effect && parts.Effect->IsActiveAndEnabled()) {
          Vector2 d = parts.Effect->EffectDistance;
          Color colour = parts.Effect->EffectColor;
          // Four copies, one towards each diagonal, are emitted before the mesh itself so that
          // they lie behind it. They share its texture and normally end up in the same command.
          for (Vector2 offset : {Vector2{d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, d.y}, Vector2{-d.x, -d.y}}) {
            Emit(State.List, Scratch, texture, toOutput, State.OutputArea, offset, &colour);
          }
        }
        Emit(State.List, Scratch, texture, toOutput, State.OutputArea);
      };
      if (parts.Img && parts.Img->IsActiveAndEnabled()) {
        Color tint = parts.Img->GetColor();
        // The button tints only the image on its own object. It looks disabled when it is not
        // interactable itself or when a canvas group on it or above it turns interaction off.
        if (parts.Btn && parts.Btn->Enabled()) tint = tint * parts.Btn->TintFor(parts.Btn->Interactable && interactable);
        tint.a *= alpha;
        Scratch.Clear();
        BuildImage(*parts.Img, rect, tint, Scratch);
        const UiTexture* texture = nullptr;
        if (parts.Img->SpriteRef && parts.Img->SpriteRef->Texture) {
          texture = parts.Img->SpriteRef->Texture.get();
          // The command keeps just a plain pointer, so this shared reference has to outlive it in
          // case the sprite is replaced before the frame is drawn.
          State.Textures.push_back(parts.Img->SpriteRef->Texture);
        }
        emitWithOutline(texture);
      }
      if (parts.Txt && parts.Txt->IsActiveAndEnabled()) {
        Color tint = parts.Txt->GetColor();
        tint.a *= alpha;
        Scratch.Clear();
        float pixelScale = State.World ? 1 : State.Scale;
        float atlasScale = 1;
        const UiTexture* texture = BuildText(*parts.Txt, rect, tint, pixelScale, System._fonts, Scratch, atlasScale);
        // Taken before anything is emitted, so that snapping covers the outline copies as well as
        // the text.
        size_t first = State.List.Vertices.size();
        if (texture) emitWithOutline(texture);
        // Glyphs drawn at their atlas size are snapped to whole pixels, which keeps them sharp.
        bool oneToOne = std::fabs(toOutput.b) < 1e-6f && std::fabs(toOutput.c) < 1e-6f &&
                        std::fabs(std::fabs(toOutput.a) - atlasScale) < 1e-3f &&
                        std::fabs(std::fabs(toOutput.d) - atlasScale) < 1e-3f;
        // Snapping suits only unrotated text whose atlas pixels match output pixels. A size of
        // 20.5 at scale 1 drawn from a 21 pixel atlas has an atlasScale of about 1.024 and stays
        // unsnapped. World lists are left alone, as their pixels are not the screen's.
        if (!State.World && oneToOne) SnapQuads(State.List, first);
      }
      // Previews are recorded for screen canvases only, and only when a stage is set.
      if (parts.Slot && parts.Slot->IsActiveAndEnabled() && parts.Slot->Stage && !State.World) {
        Transform& stage = *parts.Slot->Stage;
        Vector2 corners[4] = {toOutput.Apply(rect.Min()), toOutput.Apply({rect.X + rect.Width, rect.Y}),
                              toOutput.Apply(rect.Max()), toOutput.Apply({rect.X, rect.Y + rect.Height})};
        // The preview's rectangle must be upright, so it is the box around the four mapped
        // corners. Even without rotation the y flip swaps top and bottom, so the corners cannot be
        // taken as minimum and maximum directly.
        float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
        for (Vector2 c : corners) {
          minX = std::min(minX, c.x);
          maxX = std::max(maxX, c.x);
          minY = std::min(minY, c.y);
          maxY = std::max(maxY, c.y);
        }
        UiPreview preview;
        preview.Rect = {minX, minY, maxX - minX, maxY - minY};
        preview.Stage = &stage;
        Vector3 target = stage.Position();
        preview.CameraPosition = target + stage.Rotation() * parts.Slot->CameraOffset;
        preview.CameraRotation = Quaternion::LookRotation(target - preview.CameraPosition, stage.Up());
        preview.FieldOfView = parts.Slot->FieldOfView;
        // Counts the commands so far, including this element's own image and text, so the preview
        // covers them while its children cover the preview. Emit compares this number to know when
        // to open a new command.
        preview.AfterCommand = static_cast<uint32_t>(State.List.Commands.size());
        State.List.Previews.push_back(preview);
      }
    }

    // `interactable`: no canvas group above turns interaction off. `passOver`: inside a button that
    // is not interactable (its icons and labels are passed over with it).
    void Visit(SceneObject& object, Vector2 parentSize, Vector2 parentPivot, const Affine& parentToCanvas, bool root,
               float alpha, bool blocks, bool interactable, bool passOver, bool visible) {
      // Handles one element and then its children. The state inherited from above is passed by
      // value, so what an element changes reaches its subtree but not its siblings.
      Parts parts = Gather(object);
      if (!parts.Rect) return;  // not a UI element: neither it nor its children are laid out
      RectTransform& rect = *parts.Rect;
      Vector2 size, pivot;
      Affine toCanvas;
      if (root) {
        // The root takes its size from the canvas and not from its rect transform, and its own
        // placement is left out: canvas units start at its pivot, the centre for screen canvases.
        size = State.Size;
        pivot = State.World ? rect.Pivot : Vector2{0.5f, 0.5f};
      } else {
        rect.SyncFromTransform();
        // The anchors span a share of the parent and SizeDelta is added to it: anchors 0 and 1 in
        // a parent 400 wide with SizeDelta.x = -20 give 380.
        size = Mul(rect.AnchorMax - rect.AnchorMin, parentSize) + rect.SizeDelta;
        pivot = rect.Pivot;
        // Has to come before Affine::Local, which reads the placement from the Transform.
        rect.ApplyToTransform(parentSize, parentPivot);
        toCanvas = parentToCanvas * Affine::Local(object.GetTransform());
        if (parts.Fit && parts.Fit->Enabled()) {
          float k = parts.Fit->Factor(size, parentSize);
          // Multiplied on the right, the factor scales around the element's own pivot. The
          // children inherit it through toCanvas, while `size` stays unscaled, so they are laid
          // out as if nothing had shrunk.
          toCanvas = toCanvas * Affine{k, 0, 0, k, 0, 0};
        }
      }
      // The pivot is the origin of the local space: a size of 200 x 100 with pivot (0.5, 0) gives
      // x from -100 to 100 and y from 0 to 100.
      UiRect local{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
      visible = visible && object.ActiveSelf();
      // A group affects its own object as well as the subtree. Nested alphas multiply, 0.5 within
      // 0.5 giving 0.25, and a group below cannot turn back on what one above turned off.
      if (parts.Group && parts.Group->Enabled()) {
        alpha *= parts.Group->Alpha;
        blocks = blocks && parts.Group->BlocksRaycasts;
        interactable = interactable && parts.Group->Interactable;
      }
      if (parts.Btn && parts.Btn->Enabled() && !(parts.Btn->Interactable && interactable)) passOver = true;
      if (visible) {
        if (Build) Draw(parts, local, toCanvas, alpha, interactable);
        bool target = (parts.Img && parts.Img->IsActiveAndEnabled() && parts.Img->RaycastTarget) ||
                      (parts.Txt && parts.Txt->IsActiveAndEnabled() && parts.Txt->RaycastTarget);
        if (target) {
          // Areas are recorded in drawing order, parents before children, so reading them
          // backwards meets the topmost first. Those that take no press are stored too, and the
          // hit test looks through them.
          State.Hits.push_back({&object, toCanvas, local, blocks && !passOver});
        }
      }
      if (parts.Row && parts.Row->Enabled()) System.ArrangeRow(*parts.Row, size, object.GetTransform());
      // An inactive panel is laid out again in the frame it comes back, before anything draws it
      // or takes a press on it; walking its subtree meanwhile costs every frame for nothing.
      if (!visible) return;
      for (Transform* child : object.GetTransform().Children()) {
        Visit(child->GetSceneObject(), size, pivot, toCanvas, false, alpha, blocks, interactable, passOver, visible);
      }
    }
  };

  Walker walker{*this, state, build, mesh};
  SceneObject& rootObject = canvas.GetSceneObject();
  // The walk starts with full alpha, rays blocked, interaction on and no disabled button above.
  walker.Visit(rootObject, {}, {}, {}, true, 1, true, true, false, true);
}

namespace {
// Where a world ray meets a world-space canvas's plane, in canvas units; false when it does not
// (parallel, or behind the ray's origin). `distance` along the ray.
bool RayOnCanvas(const Ray& ray, const Canvas& canvas, Vector2& point, float& distance) {
  const Transform& t = canvas.GetTransform();
  Vector3 normal = t.Rotation() * Vector3::Forward();
  // The cosine between ray and normal, scaled by the direction's length. Its sign does not matter,
  // so a canvas is hit from either side; near 0 the ray runs along the plane and the division
  // below would blow up.
  float facing = Vector3::Dot(ray.Direction, normal);
  if (std::fabs(facing) < 1e-6f) return false;
  distance = Vector3::Dot(t.Position() - ray.Origin, normal) / facing;
  // Negative distances lie behind the origin. The negated form also turns away NaN.
  if (!(distance >= 0)) return false;
  Vector3 local = t.InverseTransformPoint(ray.GetPoint(distance));
  point = local.XY();
  return true;
}
}  // namespace

SceneObject* UiSystem::Raycast(Vector2 screen, const Ray* worldRay) {
  // The layout comes first so that the answer fits the scene as it is now. Callers with several
  // queries in a row can lay out once and use RaycastLaidOut.
  Layout();
  return RaycastLaidOut(screen, worldRay);
}

// Finds the topmost object that takes a press at the point, or null. World-space canvases take
// part only when a ray is given.
SceneObject* UiSystem::RaycastLaidOut(Vector2 screen, const Ray* worldRay) {
  struct Candidate {
    CanvasState* State;
    Vector2 Point;
    float Distance;
  };
  std::vector<Candidate> screenCanvases, worldCanvases;
  for (auto& state : _states) {
    if (!state || !state->Owner) continue;
    if (!state->World) {
      // `screen` counts from the bottom left with y up, unlike the draw lists, so there is no flip
      // here. At scale 2 and size 960 x 540, (960, 540) becomes the canvas centre (0, 0).
      Vector2 point{screen.x / state->Scale - state->Size.x * 0.5f, screen.y / state->Scale - state->Size.y * 0.5f};
      screenCanvases.push_back({state.get(), point, 0});
    } else if (worldRay) {
      Candidate candidate{state.get(), {}, 0};
      if (RayOnCanvas(*worldRay, *state->Owner, candidate.Point, candidate.Distance)) worldCanvases.push_back(candidate);
    }
  }
  // Topmost first: highest sort order, and among equals the canvas drawn last; then world-space
  // canvases, nearest first.
  std::stable_sort(screenCanvases.begin(), screenCanvases.end(), [](const Candidate& a, const Candidate& b) {
    return a.State->SortOrder != b.State->SortOrder ? a.State->SortOrder > b.State->SortOrder
                                                    : a.State->Order > b.State->Order;
  });
  std::stable_sort(worldCanvases.begin(), worldCanvases.end(),
                   [](const Candidate& a, const Candidate& b) { return a.Distance < b.Distance; });
  // World canvases are appended after sorting, so a screen canvas wins over them however near they
  // are.
  screenCanvases.insert(screenCanvases.end(), worldCanvases.begin(), worldCanvases.end());
  for (const Candidate& candidate : screenCanvases) {
    const std::vector<HitArea>& hits = candidate.State->Hits;
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
      Affine inverse;
      // The point is brought into the element's own space, which makes the test exact for rotated
      // and scaled elements. Those scaled to nothing have no inverse and cannot be hit.
      if (!it->ToCanvas.Inverse(inverse)) continue;
      if (!it->Rect.Contains(inverse.Apply(candidate.Point))) continue;
      // An area that takes no press does not end the search: the areas beneath it, and then the
      // other canvases, still get their turn.
      if (it->TakesPress) return it->Object;
    }
  }
  return nullptr;
}

namespace {
// The rect transform's map to its root canvas's units, and that canvas; false outside a canvas.
bool ToRootCanvas(const RectTransform& rect, UiSystem::Affine& toCanvas, Canvas*& root) {
  UiSystem::Affine m;
  for (const RectTransform* r = &rect; r; r = r->ParentRect()) {
    if (auto* canvas = r->GetComponent<Canvas>(); canvas && canvas->IsRoot()) {
      root = canvas;
      toCanvas = m;
      return true;
    }
    UiSystem::Affine local = UiSystem::Affine::Local(r->GetTransform());
    if (const auto* fit = r->GetComponent<ShrinkToFit>(); fit && fit->Enabled()) {
      if (const RectTransform* parent = r->ParentRect()) {
        float k = fit->Factor(r->Size(), parent->Size());
        local = local * UiSystem::Affine{k, 0, 0, k, 0, 0};
      }
    }
    m = local * m;
  }
  return false;
}

// Where `local` lands on the screen with the layout as it stands.
Vector2 ToScreen(const RectTransform& rect, Vector2 local) {
  // The reverse of the mapping in RaycastLaidOut: y runs up from the bottom left. For a
  // world-space canvas the result stays in canvas units, and outside any canvas `local` comes back
  // unchanged.
  UiSystem::Affine toCanvas;
  Canvas* root = nullptr;
  if (!ToRootCanvas(rect, toCanvas, root)) return local;
  Vector2 p = toCanvas.Apply(local);
  if (root->IsWorldSpace()) return p;
  float scale = root->ScaleFactor();
  Vector2 size = root->CanvasSize();
  return {(p.x + size.x * 0.5f) * scale, (p.y + size.y * 0.5f) * scale};
}
}  // namespace

Vector2 UiSystem::LocalToScreen(const RectTransform& rect, Vector2 local) {
  Layout();
  return ToScreen(rect, local);
}

UiRect UiSystem::ScreenBounds(const RectTransform& rect) {
  // Refreshes the layout so that the transforms read on the way up are current.
  Layout();
  return ScreenBoundsLaidOut(rect);
}

UiRect UiSystem::ScreenBoundsLaidOut(const RectTransform& rect) const {
  UiRect r = rect.Rect();
  // One walk up to the root canvas for the four corners.
  UiSystem::Affine toCanvas;
  Canvas* root = nullptr;
  // All four corners are mapped because a rotated element's extremes can lie at any of them.
  // Outside a canvas they keep their local values and the result is the plain rectangle.
  Vector2 corners[4] = {r.Min(), {r.X + r.Width, r.Y}, r.Max(), {r.X, r.Y + r.Height}};
  if (ToRootCanvas(rect, toCanvas, root)) {
    float scale = root->IsWorldSpace() ? 1.0f : root->ScaleFactor();
    Vector2 size = root->IsWorldSpace() ? Vector2{} : root->CanvasSize();
    for (Vector2& c : corners) {
      Vector2 p = toCanvas.Apply(c);
      c = root->IsWorldSpace() ? p : Vector2{(p.x + size.x * 0.5f) * scale, (p.y + size.y * 0.5f) * scale};
    }
  }
  Vector2 min = corners[0], max = corners[0];
  for (Vector2 c : corners) {
    min = {std::min(min.x, c.x), std::min(min.y, c.y)};
    max = {std::max(max.x, c.x), std::max(max.y, c.y)};
  }
  return {min.x, min.y, max.x - min.x, max.y - min.y};
}
