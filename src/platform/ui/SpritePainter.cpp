/*
 * Paints panel shapes, switches and icons in software and hands them out as shared sprites. A
 * request packs its arguments into a key, and with a current engine that key is looked up in a map
 * the engine holds, so a painter runs just for a key not seen before. Painters describe shapes as
 * signed distances in pixels, negative inside, and let the canvas turn distance into coverage.
 * Distances combine by min for a union, max for an intersection and max with a negated distance
 * for a cut. The finished canvas becomes a texture wrapped in a sprite, with nine-slice borders
 * for the rounded rectangle and frame.
 */
#include "platform/ui/SpritePainter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"

namespace {
float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// Signed distance to a rounded rectangle centred at (cx, cy) with half extents (hx, hy).
float RoundedBox(float x, float y, float cx, float cy, float hx, float hy, float r) {
  // The absolute value folds the box into one quadrant, and q is then measured from the centre of
  // that corner's arc. With half extents 10 and r 4, a point 12 right of the centre has qx = 6 and
  // qy = -6, giving 6 + 0 - 4 = 2 pixels outside.
  float qx = std::fabs(x - cx) - (hx - r);
  float qy = std::fabs(y - cy) - (hy - r);
  // Negative parts are dropped so that beside a straight side only the distance across it counts.
  // In the interior this term is 0 and the return line's min term supplies the depth: the centre
  // of the same box gives -6 - 4 = -10.
  float outside = Length(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// Signed distance to a segment of half thickness `h`.
float Segment(float x, float y, float ax, float ay, float bx, float by, float h) {
  float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  // Projects the point onto the segment and clamps to its ends, which makes the caps round. The
  // ends must differ, as their squared distance is the divisor. From (0, 0) to (10, 0) with h 2,
  // the point (13, 4) clamps to t = 1 and lies 5 - 2 = 3 outside.
  float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return Length(px - dx * t, py - dy * t) - h;
}

// Signed distance to a convex or star-shaped polygon, approximate (exact at the edges): the
// distance to the boundary, negative inside by the even-odd rule.
float Polygon(float x, float y, const std::vector<Vector2>& points) {
  // Stays this large for an empty list, which then reads as far outside everywhere and paints
  // nothing.
  float best = 1e9f;
  bool inside = false;
  // j trails i by one and starts at the last point, so the closing edge from last to first is
  // included without repeating a point in the list.
  for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    Vector2 a = points[j], b = points[i];
    best = std::min(best, Segment(x, y, a.x, a.y, b.x, b.y, 0));
    // Casts a ray to the right and flips at each crossing. Using > on both ends counts a vertex
    // lying on the ray once for an edge passing through it, and skips horizontal edges, which
    // would otherwise divide by zero.
    if (((a.y > y) != (b.y > y)) && (x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)) inside = !inside;
  }
  return inside ? -best : best;
}

// Common last step of the painters. Leaving the border out gives a sprite without slices, which
// stretches as one piece.
std::shared_ptr<const Sprite> Finish(const PixelCanvas& canvas, Vector4 border = {}) {
  return Sprite::Whole(canvas.ToTexture(), border);
}

// The sprites painted so far in an engine, by what was asked for. Every scene build asks for the
// same panels and icons again; painting them takes most of a map's build and a new texture is
// uploaded again by the renderer, so each is painted once and shared (sprites are never changed).
class PaintedSprites final : public EngineSystem {
 public:
  // Nothing here removes an entry, so a sprite stays alive as long as this system does, even after
  // its last user drops it. The number of entries grows with the number of distinct requests.
  std::unordered_map<std::string, std::shared_ptr<const Sprite>> Made;
};

// The request's key: the shape's kind and the bytes of its arguments.
template <class... Args>
std::string Key(char kind, const Args&... args) {
  // The kind goes first so that two shapes with the same argument bytes, such as a circle and some
  // other shape of one size and colour, cannot meet. Each kind must keep one fixed argument list,
  // since the values are joined without separators.
  std::string key(1, kind);
  auto add = [&key](const auto& value) {
    // Copies the raw bytes, so arguments must be plain values without pointers or padding.
    // Equality is by bits: 0.0 and -0.0 make two keys for the same picture. Zero bytes are kept
    // because the append is given a length.
    char bytes[sizeof(value)];
    std::memcpy(bytes, &value, sizeof(value));
    key.append(bytes, sizeof(value));
  };
  (add(args), ...);
  return key;
}

// Returns the stored sprite for the key or paints and stores it. The painter runs before this
// returns, if at all, which is why the callers' lambdas may capture their arguments by reference.
template <class Paint>
std::shared_ptr<const Sprite> Shared(std::string key, Paint paint) {
  Engine* engine = Engine::CurrentOrNull();
  // With no engine there is nowhere to keep the result, so each call paints afresh.
  if (!engine) return paint();
  // One lookup both finds and reserves the slot. The iterator is held while painting, so a painter
  // must not come back through Shared: an insertion there could rehash the map and invalidate it.
  // The Paint functions below keep to this by working on their own canvas.
  auto [it, added] = engine->Require<PaintedSprites>().Made.try_emplace(std::move(key));
  if (added) it->second = paint();
  return it->second;
}

std::shared_ptr<const Sprite> PaintRoundedRect(int width, int height, float radius, Color fill, float borderWidth,
                                               Color borderColor);
std::shared_ptr<const Sprite> PaintRoundedFrame(int width, int height, float radius, float thickness, Color line);
std::shared_ptr<const Sprite> PaintCircle(int diameter, Color fill);
std::shared_ptr<const Sprite> PaintRing(int diameter, float thickness, Color fill);
std::shared_ptr<const Sprite> PaintIcon(UiIcon icon, int size, Color fill);
std::shared_ptr<const Sprite> PaintSwitch(int width, int height, bool on, Color track);
}  // namespace

// Sizes below 1 become 1, so there is at least one pixel and the painters read the size back from
// the canvas instead of trusting their arguments. The buffer size relies on both members being
// declared, and so initialised, before it. All zeros means fully clear.
PixelCanvas::PixelCanvas(int width, int height)
    : _width(std::max(width, 1)), _height(std::max(height, 1)), _rgba(static_cast<size_t>(_width * _height) * 4, 0) {}

// Pixels off the canvas are ignored. Colours are stored multiplied by alpha, so the same formula
// serves all four channels. White at coverage 0.5 on a clear pixel stores 0.5 four times; opaque
// black at 0.5 over that leaves 0.25 for colour and 0.5 + 0.25 = 0.75 for alpha.
void PixelCanvas::Blend(int x, int y, Color color, float coverage) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  float* p = &_rgba[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4];
  float a = color.a * coverage;
  p[0] = color.r * a + p[0] * (1 - a);
  p[1] = color.g * a + p[1] * (1 - a);
  p[2] = color.b * a + p[2] * (1 - a);
  p[3] = a + p[3] * (1 - a);
}

// Undoes the premultiplication, with clear pixels answered first to avoid dividing by zero. Unlike
// Blend it does not check the coordinates; the caller must keep them on the canvas.
Color PixelCanvas::At(int x, int y) const {
  const float* p = &_rgba[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4];
  if (p[3] <= 0) return Color::Clear();
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

std::shared_ptr<UiTexture> PixelCanvas::ToTexture() const {
  std::vector<uint8_t> pixels(_rgba.size());
  // std::lround of a value in 0..255 without the library call (most of a panel's painting): the
  // fraction of a float that size is exact, so this rounds half away from zero just the same.
  auto toByte = [](float v) {
    // The clamp must come first: it absorbs rounding slightly past 1 and keeps the sum within a
    // byte. A value of 0.5 becomes 127.5, whole part 127, fraction 0.5, so 128.
    float t = std::clamp(v, 0.0f, 1.0f) * 255.0f;
    int whole = static_cast<int>(t);
    return static_cast<uint8_t>(whole + (t - static_cast<float>(whole) >= 0.5f ? 1 : 0));
  };
  for (size_t i = 0; i < _rgba.size(); i += 4) {
    const float* p = &_rgba[i];
    // Clear pixels stay zero (as At gives them).
    if (p[3] <= 0) continue;
    // Colour is divided by alpha because the texture gets straight, not premultiplied, values.
    // Otherwise the anti-aliased edges of a white shape would come out grey.
    pixels[i] = toByte(p[0] / p[3]);
    pixels[i + 1] = toByte(p[1] / p[3]);
    pixels[i + 2] = toByte(p[2] / p[3]);
    pixels[i + 3] = toByte(p[3]);
  }
  return MakeUiTexture(_width, _height, std::move(pixels));
}

namespace {

std::shared_ptr<const Sprite> PaintRoundedRect(int width, int height, float radius, Color fill, float borderWidth,
                                          Color borderColor) {
  PixelCanvas canvas(width, height);
  float w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
  // Half the shorter side is the largest radius that fits; a 40 x 20 canvas asked for 99 gets 10
  // and becomes a pill.
  radius = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
  auto outer = [&](float x, float y) { return RoundedBox(x, y, w * 0.5f, h * 0.5f, w * 0.5f, h * 0.5f, radius); };
  if (borderWidth > 0) {
    // The border is painted as the whole outer shape and the fill is laid over it, so the two meet
    // without a clear seam. It also means a translucent fill shows the border colour through it.
    canvas.Fill(outer, borderColor);
    // Reducing the radius by the border width keeps both arcs on one centre, so the line is
    // equally wide round the corners. Once the border is wider than the radius, the inner corners
    // are square.
    float inner = std::max(radius - borderWidth, 0.0f);
    canvas.Fill([&](float x, float y) {
      return RoundedBox(x, y, w * 0.5f, h * 0.5f, w * 0.5f - borderWidth, h * 0.5f - borderWidth, inner);
    }, fill);
  } else {
    canvas.Fill(outer, fill);
  }
  // The slice must hold the whole corner, with a pixel to spare, and opposite slices must not
  // overlap. At 64 x 64 with radius 12 and border 3 it is ceil(15) + 1 = 16; the cap there would
  // be 32.
  float b = std::min(std::ceil(radius + borderWidth) + 1, std::min(w, h) * 0.5f);
  return Finish(canvas, {b, b, b, b});
}

std::shared_ptr<const Sprite> PaintRoundedFrame(int width, int height, float radius, float thickness, Color line) {
  PixelCanvas canvas(width, height);
  float w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
  radius = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
  // At least one pixel, so a thickness of 0 still draws a line, and at most half the shorter side,
  // where the hole closes up.
  thickness = std::clamp(thickness, 1.0f, std::min(w, h) * 0.5f);
  float inner = std::max(radius - thickness, 0.0f);
  // Inside the outer shape and outside the inner one.
  canvas.Fill([&](float x, float y) {
    float outside = RoundedBox(x, y, w * 0.5f, h * 0.5f, w * 0.5f, h * 0.5f, radius);
    float hole = RoundedBox(x, y, w * 0.5f, h * 0.5f, w * 0.5f - thickness, h * 0.5f - thickness, inner);
    return std::max(outside, -hole);
  }, line);
  // Takes the larger of the two rather than their sum, because the line lies within the outer
  // radius. Radius 6 with thickness 2 gives 6 + 1 = 7.
  float b = std::min(std::ceil(std::max(radius, thickness)) + 1, std::min(w, h) * 0.5f);
  return Finish(canvas, {b, b, b, b});
}

std::shared_ptr<const Sprite> PaintCircle(int diameter, Color fill) {
  PixelCanvas canvas(diameter, diameter);
  float r = static_cast<float>(canvas.Width()) * 0.5f;
  canvas.Fill([&](float x, float y) { return Length(x - r, y - r) - r; }, fill);
  return Finish(canvas);
}

std::shared_ptr<const Sprite> PaintRing(int diameter, float thickness, Color fill) {
  PixelCanvas canvas(diameter, diameter);
  float r = static_cast<float>(canvas.Width()) * 0.5f;
  // The band's centre line is half a thickness inside the rim, so the ring touches the canvas
  // edge. Diameter 20 with thickness 4 centres on 8 and covers 6 to 10.
  canvas.Fill([&](float x, float y) { return std::fabs(Length(x - r, y - r) - (r - thickness * 0.5f)) - thickness * 0.5f; },
              fill);
  return Finish(canvas);
}

// Icon coordinates are fractions of the size, with y growing downwards, and are scaled by s before
// measuring. An icon therefore keeps its proportions at any size while its anti-aliasing stays one
// pixel wide.
std::shared_ptr<const Sprite> PaintIcon(UiIcon icon, int size, Color fill) {
  PixelCanvas canvas(size, size);
  float s = static_cast<float>(canvas.Width());
  float stroke = s * 0.07f;  // half thickness of line icons
  // Each call is a separate fill, blended over the earlier ones. Where two strokes overlap, a
  // translucent colour is applied twice.
  auto line = [&](float ax, float ay, float bx, float by) {
    canvas.Fill([&](float x, float y) { return Segment(x, y, ax * s, ay * s, bx * s, by * s, stroke); }, fill);
  };
  // Takes the points by value because it scales them in place; callers pass fractions and keep
  // their own list unscaled.
  auto polygon = [&](std::vector<Vector2> points) {
    for (Vector2& p : points) p = p * s;
    canvas.Fill([&](float x, float y) { return Polygon(x, y, points); }, fill);
  };
  // There is no default, so compilers that warn about unhandled enumerators can point at a new
  // icon without a case. Such an icon would come out as a clear sprite.
  switch (icon) {
    case UiIcon::Check:
      // Both strokes share the point (0.42, 0.76), where their round ends form the joint.
      line(0.18f, 0.52f, 0.42f, 0.76f);
      line(0.42f, 0.76f, 0.84f, 0.26f);
      break;
    case UiIcon::Cross:
      line(0.22f, 0.22f, 0.78f, 0.78f);
      line(0.78f, 0.22f, 0.22f, 0.78f);
      break;
    case UiIcon::Plus:
      line(0.5f, 0.18f, 0.5f, 0.82f);
      line(0.18f, 0.5f, 0.82f, 0.5f);
      break;
    case UiIcon::ArrowLeft:
      polygon({{0.68f, 0.14f}, {0.68f, 0.86f}, {0.22f, 0.5f}});
      break;
    case UiIcon::ArrowRight:
      polygon({{0.32f, 0.14f}, {0.78f, 0.5f}, {0.32f, 0.86f}});
      break;
    case UiIcon::Play:
      polygon({{0.28f, 0.16f}, {0.84f, 0.5f}, {0.28f, 0.84f}});
      break;
    case UiIcon::Pause:
      line(0.36f, 0.22f, 0.36f, 0.78f);
      line(0.64f, 0.22f, 0.64f, 0.78f);
      break;
    case UiIcon::Lock: {
      // Shackle: the upper half of a ring; body: a rounded box.
      float cx = 0.5f * s, cy = 0.42f * s, r = 0.2f * s;
      canvas.Fill([&](float x, float y) {
        float ring = std::fabs(Length(x - cx, y - cy) - r) - stroke * 0.8f;
        float legs = std::min(Segment(x, y, cx - r, cy, cx - r, 0.6f * s, stroke * 0.8f),
                              Segment(x, y, cx + r, cy, cx + r, 0.6f * s, stroke * 0.8f));
        // The legs start at the ends of the half ring with the same half thickness, so the switch
        // at cy leaves no step. Their lower ends at 0.6 vanish behind the body, whose top is at
        // 0.46.
        return y <= cy ? ring : legs;
      }, fill);
      canvas.Fill([&](float x, float y) { return RoundedBox(x, y, 0.5f * s, 0.66f * s, 0.3f * s, 0.2f * s, 0.05f * s); },
                  fill);
      break;
    }
    case UiIcon::Speed:
      // Two chevrons pointing ahead.
      line(0.2f, 0.24f, 0.44f, 0.5f);
      line(0.44f, 0.5f, 0.2f, 0.76f);
      line(0.5f, 0.24f, 0.74f, 0.5f);
      line(0.74f, 0.5f, 0.5f, 0.76f);
      break;
    case UiIcon::Car: {
      // Body, cabin and two wheels, cut out of the body where the wheels sit.
      canvas.Fill([&](float x, float y) {
        float body = RoundedBox(x, y, 0.5f * s, 0.58f * s, 0.4f * s, 0.13f * s, 0.06f * s);
        float cabin = RoundedBox(x, y, 0.47f * s, 0.4f * s, 0.22f * s, 0.12f * s, 0.07f * s);
        // The cut-outs have radius 0.12 and the wheels 0.085 about the same centres, leaving a
        // clear gap of 0.035 of the size, 3.5 pixels at size 100. Change the centres in both fills
        // together.
        float arches = std::min(Length(x - 0.29f * s, y - 0.72f * s), Length(x - 0.71f * s, y - 0.72f * s)) - 0.12f * s;
        return std::max(std::min(body, cabin), -arches);
      }, fill);
      canvas.Fill([&](float x, float y) {
        return std::min(Length(x - 0.29f * s, y - 0.72f * s), Length(x - 0.71f * s, y - 0.72f * s)) - 0.085f * s;
      }, fill);
      break;
    }
    case UiIcon::Coin:
      canvas.Fill([&](float x, float y) { return std::fabs(Length(x - 0.5f * s, y - 0.5f * s) - 0.34f * s) - stroke; },
                  fill);
      line(0.5f, 0.34f, 0.5f, 0.66f);
      break;
    case UiIcon::Gear:
      // Eight square teeth round a ring with a hole.
      canvas.Fill([&](float x, float y) {
        float dx = x - 0.5f * s, dy = y - 0.5f * s;
        float r = Length(dx, dy);
        // Solid between radii 0.13 and 0.3. The teeth begin at 0.2, inside this band, so they join
        // it without a seam.
        float ring = std::max(r - 0.3f * s, 0.13f * s - r);
        float angle = std::atan2(dy, dx);
        // Folds all directions into one 45 degree sector measured from its middle, so one tooth
        // stands for eight. The full turn is added because atan2 can be negative and fmod keeps
        // the sign, which would put those angles in the wrong range.
        float sector = std::fmod(angle + 2 * 3.14159265f, 3.14159265f / 4) - 3.14159265f / 8;
        // The sine times the radius is the distance from the tooth's axis, so a tooth keeps its
        // width of 0.15 all the way out instead of widening like a wedge.
        float across = std::fabs(std::sin(sector) * r) - 0.075f * s;
        float tooth = std::max(across, std::max(r - 0.44f * s, 0.2f * s - r));
        return std::min(ring, tooth);
      }, fill);
      break;
    case UiIcon::Menu:
      line(0.22f, 0.3f, 0.78f, 0.3f);
      line(0.22f, 0.5f, 0.78f, 0.5f);
      line(0.22f, 0.7f, 0.78f, 0.7f);
      break;
    case UiIcon::Gift: {
      // Lid and box, with the ribbon as a gap down the middle of both.
      auto ribbon = [&](float x) { return -(std::fabs(x - 0.5f * s) - 0.04f * s); };
      canvas.Fill([&](float x, float y) {
        float lid = RoundedBox(x, y, 0.5f * s, 0.3f * s, 0.36f * s, 0.07f * s, 0.03f * s);
        float box = RoundedBox(x, y, 0.5f * s, 0.62f * s, 0.3f * s, 0.2f * s, 0.04f * s);
        // The ribbon value is positive within 0.04 of the middle, and max lets it win there, which
        // clears a strip 0.08 wide through lid and box alike.
        return std::max(std::min(lid, box), ribbon(x));
      }, fill);
      break;
    }
    case UiIcon::Traffic: {
      // The car, shifted right, with three speed lines trailing at its left.
      canvas.Fill([&](float x, float y) {
        float body = RoundedBox(x, y, 0.6f * s, 0.58f * s, 0.3f * s, 0.12f * s, 0.05f * s);
        float cabin = RoundedBox(x, y, 0.58f * s, 0.42f * s, 0.17f * s, 0.1f * s, 0.06f * s);
        float arches = std::min(Length(x - 0.44f * s, y - 0.7f * s), Length(x - 0.76f * s, y - 0.7f * s)) - 0.1f * s;
        return std::max(std::min(body, cabin), -arches);
      }, fill);
      canvas.Fill([&](float x, float y) {
        return std::min(Length(x - 0.44f * s, y - 0.7f * s), Length(x - 0.76f * s, y - 0.7f * s)) - 0.07f * s;
      }, fill);
      float thin = stroke * 0.6f;
      for (float ly : {0.38f, 0.52f, 0.66f}) {
        // The comparison is exact because both sides are the same float literal; change them
        // together. The middle line starts further left and so is the longest.
        float start = ly == 0.52f ? 0.06f : 0.12f;
        canvas.Fill([&](float x, float y) { return Segment(x, y, start * s, ly * s, 0.24f * s, ly * s, thin); }, fill);
      }
      break;
    }
    case UiIcon::Blast: {
      // Twelve spikes of uneven length round a solid core.
      std::vector<Vector2> points;
      for (int i = 0; i < 24; ++i) {
        float angle = static_cast<float>(i) * 3.14159265f / 12.0f;
        // Odd points are the valleys at 0.24, and even ones alternate between long and short tips:
        // 0.47, 0.24, 0.38, 0.24, and so on.
        float radius = (i % 2 == 0) ? ((i % 4 == 0) ? 0.47f : 0.38f) : 0.24f;
        points.push_back({0.5f + std::cos(angle) * radius, 0.5f + std::sin(angle) * radius});
      }
      polygon(points);
      break;
    }
    case UiIcon::Pickup: {
      // An upward arrow hovering over a flat pad.
      polygon({{0.5f, 0.08f}, {0.8f, 0.4f}, {0.62f, 0.4f}, {0.62f, 0.64f}, {0.38f, 0.64f}, {0.38f, 0.4f}, {0.2f, 0.4f}});
      canvas.Fill([&](float x, float y) {
        // Measures in a space where the ellipse is a unit circle, then scales back by the shorter
        // half axis. That is exact straight above and below but too small towards the left and
        // right ends, where the edge is softer.
        float dx = (x - 0.5f * s) / (0.36f * s), dy = (y - 0.82f * s) / (0.08f * s);
        return (Length(dx, dy) - 1) * 0.08f * s;
      }, fill);
      break;
    }
    case UiIcon::Truck: {
      // Box trailer, cab at the right, three wheels cut out of the body.
      canvas.Fill([&](float x, float y) {
        float trailer = RoundedBox(x, y, 0.38f * s, 0.5f * s, 0.3f * s, 0.2f * s, 0.03f * s);
        float cab = RoundedBox(x, y, 0.8f * s, 0.56f * s, 0.12f * s, 0.14f * s, 0.04f * s);
        float arches = std::min({Length(x - 0.22f * s, y - 0.74f * s), Length(x - 0.46f * s, y - 0.74f * s),
                                 Length(x - 0.8f * s, y - 0.74f * s)}) - 0.1f * s;
        return std::max(std::min(trailer, cab), -arches);
      }, fill);
      canvas.Fill([&](float x, float y) {
        return std::min({Length(x - 0.22f * s, y - 0.74f * s), Length(x - 0.46f * s, y - 0.74f * s),
                         Length(x - 0.8f * s, y - 0.74f * s)}) - 0.07f * s;
      }, fill);
      break;
    }
    case UiIcon::Cash: {
      // A banknote with a round mark in the middle and a line inside its edge, both cut through.
      canvas.Fill([&](float x, float y) {
        float note = RoundedBox(x, y, 0.5f * s, 0.5f * s, 0.44f * s, 0.26f * s, 0.05f * s);
        float mark = std::fabs(Length(x - 0.5f * s, y - 0.5f * s) - 0.12f * s) - 0.03f * s;
        // The absolute value of a box's distance turns the box into its outline, here 0.03 wide.
        float edge = std::fabs(RoundedBox(x, y, 0.5f * s, 0.5f * s, 0.36f * s, 0.18f * s, 0.02f * s)) - 0.015f * s;
        return std::max(note, -std::min(mark, edge));
      }, fill);
      break;
    }
    case UiIcon::Hand: {
      // A pointing hand seen from the back: the index finger up, the fist below, the thumb at the left.
      canvas.Fill([&](float x, float y) {
        float finger = RoundedBox(x, y, 0.5f * s, 0.3f * s, 0.09f * s, 0.24f * s, 0.09f * s);
        float fist = RoundedBox(x, y, 0.56f * s, 0.68f * s, 0.24f * s, 0.2f * s, 0.1f * s);
        float thumb = Segment(x, y, 0.3f * s, 0.56f * s, 0.22f * s, 0.44f * s, 0.075f * s);
        // Joining the three by min and filling once keeps their overlaps from being blended twice,
        // so a translucent hand has even colour.
        return std::min({finger, fist, thumb});
      }, fill);
      break;
    }
    case UiIcon::PickupSize:
      // A fat arrow up standing on a bar.
      polygon({{0.5f, 0.06f}, {0.86f, 0.44f}, {0.66f, 0.44f}, {0.66f, 0.74f}, {0.34f, 0.74f}, {0.34f, 0.44f},
               {0.14f, 0.44f}});
      canvas.Fill([&](float x, float y) { return RoundedBox(x, y, 0.5f * s, 0.87f * s, 0.3f * s, 0.06f * s, 0.05f * s); },
                  fill);
      break;
    case UiIcon::PickupSpeed:
      // Two thick open chevrons side by side, pointing ahead: a fast-forward sign.
      for (float back : {0.06f, 0.44f}) {
        polygon({{back, 0.12f}, {back + 0.16f, 0.12f}, {back + 0.5f, 0.5f}, {back + 0.16f, 0.88f}, {back, 0.88f},
                 {back + 0.34f, 0.5f}});
      }
      break;
    case UiIcon::PickupMagnet: {
      // A horseshoe open upwards, its two poles cut off by a clear band.
      float cx = 0.5f * s, cy = 0.5f * s, outer = 0.4f * s, inner = 0.16f * s;
      canvas.Fill([&](float x, float y) {
        // The legs span 0.16 to 0.4 either side of the centre, the same as the bend's inner and
        // outer radius, so they line up at cy. They run on to 0.52 so that their rounded lower
        // corners fall below cy, where the bend is used instead.
        float legs = std::min(RoundedBox(x, y, cx - 0.28f * s, 0.3f * s, 0.12f * s, 0.22f * s, 0.02f * s),
                              RoundedBox(x, y, cx + 0.28f * s, 0.3f * s, 0.12f * s, 0.22f * s, 0.02f * s));
        float bend = std::max(Length(x - cx, y - cy) - outer, inner - Length(x - cx, y - cy));
        float shoe = y >= cy ? bend : legs;
        float gap = std::fabs(y - 0.26f * s) - 0.035f * s;
        return std::max(shoe, -gap);
      }, fill);
      break;
    }
    case UiIcon::PickupSpikes: {
      // A round mine with eight spikes all round.
      std::vector<Vector2> points;
      for (int i = 0; i < 16; ++i) {
        float angle = static_cast<float>(i) * 3.14159265f / 8.0f;
        // The valleys lie at 0.3, the radius of the disc filled afterwards, so the spikes rise
        // directly from its rim.
        float radius = (i % 2 == 0) ? 0.48f : 0.3f;
        points.push_back({0.5f + std::cos(angle) * radius, 0.5f + std::sin(angle) * radius});
      }
      polygon(points);
      canvas.Fill([&](float x, float y) { return Length(x - 0.5f * s, y - 0.5f * s) - 0.3f * s; }, fill);
      break;
    }
    case UiIcon::PickupMultiply:
      // Three balls, two below and one on top.
      canvas.Fill([&](float x, float y) {
        // The lower centres are 0.46 apart and each ball has radius 0.2, which leaves 0.06 clear
        // between them, 6 pixels at size 100.
        return std::min({Length(x - 0.27f * s, y - 0.68f * s), Length(x - 0.73f * s, y - 0.68f * s),
                         Length(x - 0.5f * s, y - 0.3f * s)}) - 0.2f * s;
      }, fill);
      break;
    case UiIcon::Star: {
      std::vector<Vector2> points;
      for (int i = 0; i < 10; ++i) {
        // The quarter turn back puts the first tip at the top, as y grows downwards. The centre is
        // at 0.54 because the lower tips reach down less than the top one reaches up: the star
        // spans about 0.08 to 0.91.
        float angle = static_cast<float>(i) * 3.14159265f / 5.0f - 3.14159265f / 2.0f;
        float radius = (i % 2 == 0) ? 0.46f : 0.19f;
        points.push_back({0.5f + std::cos(angle) * radius, 0.54f + std::sin(angle) * radius});
      }
      polygon(points);
      break;
    }
  }
  return Finish(canvas);
}

std::shared_ptr<const Sprite> PaintSwitch(int width, int height, bool on, Color track) {
  PixelCanvas canvas(width, height);
  float w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
  float r = h * 0.5f;
  // The track is inset by one pixel on every side, with a radius of half its height, so its ends
  // are full half circles.
  canvas.Fill([&](float x, float y) { return RoundedBox(x, y, w * 0.5f, r, w * 0.5f - 1, r - 1, r - 1); }, track);
  float knobX = on ? w - r : r;
  // At 80 x 40, r is 20 and the knob's radius 20 - 4.8 = 15.2, centred at x = 60 when on and 20
  // when off. Its centre matches that of the track's round end, so the margin is even around it.
  canvas.Fill([&](float x, float y) { return Length(x - knobX, y - r) - (r - h * 0.12f); }, Color::White());
  return Finish(canvas);
}

}  // namespace

namespace SpritePainter {
std::shared_ptr<const Sprite> RoundedRect(int width, int height, float radius, Color fill, float borderWidth,
                                          Color borderColor) {
  // The key must hold every argument the painter uses, or different requests would share one
  // picture. It holds them as given, before clamping: radius 50 and 60 on a 40 x 40 canvas both
  // paint radius 20 but are stored as two sprites.
  return Shared(Key('r', width, height, radius, fill, borderWidth, borderColor),
                [&] { return PaintRoundedRect(width, height, radius, fill, borderWidth, borderColor); });
}

std::shared_ptr<const Sprite> RoundedFrame(int width, int height, float radius, float thickness, Color line) {
  return Shared(Key('f', width, height, radius, thickness, line),
                [&] { return PaintRoundedFrame(width, height, radius, thickness, line); });
}

std::shared_ptr<const Sprite> Circle(int diameter, Color fill) {
  return Shared(Key('c', diameter, fill), [&] { return PaintCircle(diameter, fill); });
}

std::shared_ptr<const Sprite> Ring(int diameter, float thickness, Color fill) {
  return Shared(Key('o', diameter, thickness, fill), [&] { return PaintRing(diameter, thickness, fill); });
}

std::shared_ptr<const Sprite> Icon(UiIcon icon, int size, Color fill) {
  return Shared(Key('i', icon, size, fill), [&] { return PaintIcon(icon, size, fill); });
}

std::shared_ptr<const Sprite> Switch(int width, int height, bool on, Color track) {
  return Shared(Key('s', width, height, on, track), [&] { return PaintSwitch(width, height, on, track); });
}
}  // namespace SpritePainter
