/*
 * Reads TrueType fonts, measures and wraps text with them, and bakes their glyphs into textures.
 * FontCache loads a face per style on first request and builds an atlas from it for each pixel
 * size asked for. Measuring goes through the face's cached font-unit metrics, scaled to the
 * requested size at the end, so it needs no atlas. Both sides put the same replacement character
 * in place of a missing glyph, which keeps measured widths in line with what the atlas offers for
 * drawing.
 */
#include "platform/ui/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>

#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/ui/Sprite.h"

namespace {
const stbtt_fontinfo* InfoOf(const void* info) { return static_cast<const stbtt_fontinfo*>(info); }

// What the atlases hold: Basic Latin, Latin-1 and Latin Extended-A (English, French, Spanish and
// more), typographic quotes, the ellipsis and the euro sign.
struct CodeRange {
  uint32_t First, Count;
};
constexpr CodeRange AtlasRanges[] = {{32, 95}, {160, 224}, {0x2018, 7}, {0x2026, 1}, {0x20AC, 1}};
constexpr uint32_t Replacement = '?';
}  // namespace

float TextLayout::Width() const {
  float width = 0;
  for (const TextLine& line : Lines) width = std::max(width, line.Width);
  return width;
}

// `pos` must be below text.size() on entry. Malformed input consumes the lead byte alone, so every
// call advances and decoding resumes at the very next byte.
uint32_t NextCodePoint(std::string_view text, size_t& pos) {
  auto lead = static_cast<uint8_t>(text[pos++]);
  if (lead < 0x80) return lead;
  int extra = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || pos + static_cast<size_t>(extra) > text.size()) return 0xFFFD;
  // The mask strips the length bits from the lead byte. For C3 A9, extra is 1 and the mask 0x1F,
  // leaving 3; then (3 << 6) | 0x29 gives U+00E9.
  uint32_t code = lead & (0x3Fu >> extra);
  for (int i = 0; i < extra; ++i) {
    auto next = static_cast<uint8_t>(text[pos + static_cast<size_t>(i)]);
    if ((next & 0xC0) != 0x80) return 0xFFFD;
    code = (code << 6) | (next & 0x3Fu);
  }
  pos += static_cast<size_t>(extra);
  return code;
}

// ---------------------------------------------------------------------------------------------
// FontFace

std::unique_ptr<FontFace> FontFace::Load(const std::string& path) {
  auto bytes = Files::ReadAll(path);
  if (!bytes || bytes->empty()) {
    Log::Error("font not found: {}", path);
    return nullptr;
  }
  std::unique_ptr<FontFace> face(new FontFace());
  // The bytes move into the face before parsing because stbtt_fontinfo keeps a pointer to them:
  // _data must stay unchanged for as long as _info is used.
  face->_data = std::move(*bytes);
  auto info = std::make_shared<stbtt_fontinfo>();
  int offset = stbtt_GetFontOffsetForIndex(face->_data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(info.get(), face->_data.data(), offset)) {
    Log::Error("font not readable: {}", path);
    return nullptr;
  }
  face->_info = info;
  face->CacheMetrics();
  return face;
}

FontFace::~FontFace() = default;

float FontFace::ScaleForSize(float size) const { return size * _unitScale; }

void FontFace::CacheMetrics() {
  const stbtt_fontinfo* info = InfoOf(Info());
  // Scale for an em of one unit, so multiplying by a size gives that size's scale. With 2048 font
  // units per em, an advance of 1024 at size 32 measures 16.
  _unitScale = stbtt_ScaleForMappingEmToPixels(info, 1);
  stbtt_GetFontVMetrics(info, &_ascent, &_descent, &_lineGap);
  _replacementGlyph = stbtt_FindGlyphIndex(info, static_cast<int>(Replacement));
  // A sentinel marks pairs not looked up yet, since 0 is a valid kerning value.
  _latinKerning.assign(LatinCount * LatinCount, KerningUnknown);
}

// Fills the code point's slot on first request and reads it afterwards. This writes mutable caches
// from a const method, so one face must not be measured from several threads at once. The returned
// reference stays valid: the Latin table is sized once, and unordered_map keeps its elements in
// place when it grows.
const FontFace::GlyphMetrics& FontFace::Metrics(uint32_t codePoint) const {
  GlyphMetrics* slot;
  if (codePoint < LatinCount) {
    if (_latinMetrics.empty()) _latinMetrics.resize(LatinCount);
    slot = &_latinMetrics[codePoint];
  } else {
    slot = &_otherMetrics[codePoint];
  }
  if (!slot->Known) {
    const stbtt_fontinfo* info = InfoOf(Info());
    int glyph = stbtt_FindGlyphIndex(info, static_cast<int>(codePoint));
    // Glyph index 0 is the font's own missing-glyph entry, so it counts as absent.
    slot->Present = glyph != 0;
    // Missing glyphs take the replacement's place (the space has no outline but is present).
    if (!slot->Present && codePoint != ' ') glyph = _replacementGlyph;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info, glyph, &advance, &bearing);
    slot->Glyph = glyph;
    slot->Advance = advance;
    slot->Known = true;
  }
  return *slot;
}

bool FontFace::HasGlyph(uint32_t codePoint) const { return Metrics(codePoint).Present; }

float FontFace::Advance(uint32_t codePoint, float size) const {
  return static_cast<float>(Metrics(codePoint).Advance) * ScaleForSize(size);
}

float FontFace::Kerning(uint32_t left, uint32_t right, float size) const {
  int units;
  // Pairs below 256 use a flat table indexed by left * 256 + right; other pairs go to a hash map.
  // Both hold unscaled font units, so one entry serves every size.
  if (left < LatinCount && right < LatinCount) {
    int16_t& cached = _latinKerning[left * LatinCount + right];
    if (cached == KerningUnknown) {
      cached = static_cast<int16_t>(
          stbtt_GetGlyphKernAdvance(InfoOf(Info()), Metrics(left).Glyph, Metrics(right).Glyph));
    }
    units = cached;
  } else {
    uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
    auto it = _otherKerning.find(key);
    if (it == _otherKerning.end()) {
      it = _otherKerning.emplace(key, stbtt_GetGlyphKernAdvance(InfoOf(Info()), Metrics(left).Glyph, Metrics(right).Glyph))
               .first;
    }
    units = it->second;
  }
  return static_cast<float>(units) * ScaleForSize(size);
}

float FontFace::Ascent(float size) const { return static_cast<float>(_ascent) * ScaleForSize(size); }

float FontFace::Descent(float size) const { return static_cast<float>(_descent) * ScaleForSize(size); }

float FontFace::LineHeight(float size) const {
  // Descent is negative, so subtracting it adds the depth below the baseline.
  return static_cast<float>(_ascent - _descent + _lineGap) * ScaleForSize(size);
}

// Sums advances and kerning by the same rule as Layout. `begin` must be the start of a code point;
// a `previous` of 0 means there is no left neighbour to kern against.
float FontFace::LineWidth(std::string_view text, size_t begin, size_t end, float size) const {
  float width = 0;
  uint32_t previous = 0;
  for (size_t pos = begin; pos < end;) {
    uint32_t code = NextCodePoint(text, pos);
    if (previous) width += Kerning(previous, code, size);
    width += Advance(code, size);
    previous = code;
  }
  return width;
}

// Greedy wrapping: each pass of the inner loop emits one line, then measures again from the next
// line's start. Empty text yields one empty line, and a trailing newline adds an empty last line.
// With 10-unit characters and maxWidth 50, "ab cd ef" records a break at byte 5 with width 50,
// passes the limit at "e", and gives "ab cd" and "ef".
TextLayout FontFace::Layout(std::string_view text, float size, float lineSpacing, float maxWidth, bool breakWords) const {
  TextLayout layout;
  layout.LineHeight = LineHeight(size) * lineSpacing;
  layout.Ascent = Ascent(size);
  constexpr float Slack = 1e-3f;  // a line exactly as wide as the box still fits
  size_t paragraphStart = 0;
  while (paragraphStart <= text.size()) {
    size_t paragraphEnd = text.find('\n', paragraphStart);
    if (paragraphEnd == std::string_view::npos) paragraphEnd = text.size();
    size_t lineEnd = paragraphEnd;
    // Drops the carriage return of a CRLF ending so that it is neither measured nor part of the
    // line's range.
    if (lineEnd > paragraphStart && text[lineEnd - 1] == '\r') --lineEnd;

    size_t lineStart = paragraphStart;
    while (true) {
      float width = 0, widthAtBreak = 0;
      size_t breakAt = std::string_view::npos;
      uint32_t previous = 0;
      bool broke = false;
      for (size_t pos = lineStart; pos < lineEnd;) {
        size_t codeStart = pos;
        uint32_t code = NextCodePoint(text, pos);
        float advance = Advance(code, size) + (previous ? Kerning(previous, code, size) : 0);
        // Spaces never trigger a break, so they may hang past the limit. Requiring codeStart >
        // lineStart puts at least one code point on each wrapped line; without it a box narrower
        // than a glyph would loop forever.
        if (maxWidth > 0 && code != ' ' && codeStart > lineStart && width + advance > maxWidth + Slack &&
            (breakWords || breakAt != std::string_view::npos)) {
          size_t next;
          if (breakAt != std::string_view::npos) {
            layout.Lines.push_back({lineStart, breakAt, widthAtBreak});
            // The spaces at the break belong to neither line, so the next one starts at its word.
            next = breakAt;
            while (next < lineEnd && text[next] == ' ') ++next;
          } else {
            layout.Lines.push_back({lineStart, codeStart, width});
            next = codeStart;
          }
          lineStart = next;
          broke = true;
          break;
        }
        // Only the first space of a run is recorded, which keeps the whole run out of
        // widthAtBreak. Leading spaces offer no break, as that would emit an empty line.
        if (code == ' ' && previous != ' ' && previous != 0) {
          breakAt = codeStart;
          widthAtBreak = width;
        }
        width += advance;
        previous = code;
      }
      if (!broke) {
        layout.Lines.push_back({lineStart, lineEnd, width});
        break;
      }
    }
    if (paragraphEnd == text.size()) break;
    paragraphStart = paragraphEnd + 1;
  }
  return layout;
}

// ---------------------------------------------------------------------------------------------
// FontAtlas

FontAtlas::FontAtlas(const FontFace& face, int pixelSize) : _pixelSize(pixelSize) {
  size_t total = 0;
  for (const CodeRange& range : AtlasRanges) total += range.Count;
  // One array shared by all ranges, each pointing at its own slice; it must not be resized while
  // `ranges` is in use.
  std::vector<stbtt_packedchar> packed(total);
  std::vector<stbtt_pack_range> ranges;
  size_t offset = 0;
  for (const CodeRange& range : AtlasRanges) {
    stbtt_pack_range r{};
    // STBTT_POINT_SIZE makes the size mean em height, matching ScaleForSize; a plain value would
    // mean ascent to descent.
    r.font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
    r.first_unicode_codepoint_in_range = static_cast<int>(range.First);
    r.num_chars = static_cast<int>(range.Count);
    r.chardata_for_range = packed.data() + offset;
    ranges.push_back(r);
    offset += range.Count;
  }

  // Grow the atlas until every glyph fits.
  int width = 256, height = 256;
  std::vector<uint8_t> coverage;
  for (;;) {
    coverage.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    stbtt_pack_context context;
    bool ok = stbtt_PackBegin(&context, coverage.data(), width, height, 0, 1, nullptr) != 0;
    if (ok) {
      ok = stbtt_PackFontRanges(&context, face.Data().data(), 0, ranges.data(), static_cast<int>(ranges.size())) != 0;
      stbtt_PackEnd(&context);
    }
    // Sizes go 256 x 256, 512 x 256, 512 x 512 and so on, doubling one side at a time; 4096 x 2048
    // is the last one tried.
    if (ok || width >= 4096) break;
    if (height < width) height *= 2; else width *= 2;
  }

  std::vector<uint8_t> rgba(coverage.size() * 4);
  for (size_t i = 0; i < coverage.size(); ++i) {
    rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
    rgba[i * 4 + 3] = coverage[i];
  }
  _texture = MakeUiTexture(width, height, std::move(rgba));

  offset = 0;
  for (const CodeRange& range : AtlasRanges) {
    for (uint32_t i = 0; i < range.Count; ++i) {
      uint32_t code = range.First + i;
      // Characters the font lacks get no entry, so Find answers with the replacement glyph for
      // them.
      if (code != ' ' && !face.HasGlyph(code)) continue;
      // The pen restarts at the origin for each glyph, which makes the quad an offset from the
      // pen.
      float x = 0, y = 0;
      stbtt_aligned_quad quad;
      stbtt_GetPackedQuad(packed.data(), width, height, static_cast<int>(offset + i), &x, &y, &quad, 0);
      Glyph glyph{quad.s0, quad.t0, quad.s1, quad.t1, quad.x0, quad.y0, quad.x1, quad.y1,
                  quad.x1 > quad.x0 && quad.y1 > quad.y0};
      _glyphs.emplace(code, glyph);
    }
    offset += range.Count;
  }
}

// Returns nullptr only when the replacement glyph is absent as well.
const FontAtlas::Glyph* FontAtlas::Find(uint32_t codePoint) const {
  auto it = _glyphs.find(codePoint);
  if (it == _glyphs.end()) it = _glyphs.find(Replacement);
  return it == _glyphs.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------------
// FontCache

const FontFace* FontCache::Face(FontStyle style) {
  Entry& entry = _entries[style == FontStyle::Bold ? 1 : 0];
  if (!entry.Tried) {
    // Set before loading, so a failed load is neither retried nor logged again on later calls.
    entry.Tried = true;
    entry.Face = FontFace::Load(style == FontStyle::Bold ? BoldPath : RegularPath);
  }
  return entry.Face.get();
}

const FontAtlas* FontCache::Atlas(FontStyle style, int pixelSize) {
  const FontFace* face = Face(style);
  if (!face) return nullptr;
  // Clamping before the lookup lets all sizes above the maximum share one atlas: 200 and 128 both
  // use the entry for 128.
  pixelSize = std::clamp(pixelSize, 4, MaxPixelSize);
  Entry& entry = _entries[style == FontStyle::Bold ? 1 : 0];
  auto& atlas = entry.Atlases[pixelSize];
  if (!atlas) atlas = std::make_unique<FontAtlas>(*face, pixelSize);
  return atlas.get();
}
