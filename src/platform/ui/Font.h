#pragma once
// Fonts: DejaVu Sans (regular and bold, Debian's fonts-dejavu-core) read with stb_truetype.
// Measuring uses the font's exact metrics at any size; drawing uses glyph atlases baked per pixel
// size (the UI bakes a size once, at the size the text takes on screen, and keeps it).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/ui/UiDrawList.h"

enum class FontStyle { Regular, Bold };

// One line of laid-out text: its byte range in the source and its width.
struct TextLine {
  size_t Begin = 0, End = 0;
  float Width = 0;
};

struct TextLayout {
  std::vector<TextLine> Lines;
  float LineHeight = 0;
  float Ascent = 0;  // baseline of the first line below the top of the text block
  float Height() const { return LineHeight * static_cast<float>(Lines.size()); }
  float Width() const;
};

// Next code point of UTF-8 text at `pos` (advanced past it); U+FFFD for malformed bytes.
uint32_t NextCodePoint(std::string_view text, size_t& pos);

class FontFace {
 public:
  // nullptr (with an error line) when the file cannot be read or parsed.
  static std::unique_ptr<FontFace> Load(const std::string& path);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Metrics at `size` (em height), in the same units.
  float Advance(uint32_t codePoint, float size) const;
  float Kerning(uint32_t left, uint32_t right, float size) const;
  float Ascent(float size) const;
  float Descent(float size) const;  // negative
  float LineHeight(float size) const;
  bool HasGlyph(uint32_t codePoint) const;

  // Breaks `text` into lines: at "\n", and (when maxWidth > 0) before words that would pass maxWidth.
  // A word wider than maxWidth alone is split where it passes unless `breakWords` is off; then it
  // keeps its line whole, wider than maxWidth.
  TextLayout Layout(std::string_view text, float size, float lineSpacing, float maxWidth, bool breakWords = true) const;
  float LineWidth(std::string_view text, size_t begin, size_t end, float size) const;

  const std::vector<uint8_t>& Data() const { return _data; }
  const void* Info() const { return _info.get(); }
  float ScaleForSize(float size) const;

 private:
  // Metrics are looked up once per code point (and per pair for kerning) and kept: measuring and
  // drawing every text every frame would otherwise spend its time in the font's tables.
  struct GlyphMetrics {
    int Glyph = 0;
    int Advance = 0;  // font units
    bool Present = false;
    bool Known = false;
  };
  static constexpr uint32_t LatinCount = 256;
  static constexpr int16_t KerningUnknown = INT16_MIN;

  FontFace() = default;
  void CacheMetrics();
  const GlyphMetrics& Metrics(uint32_t codePoint) const;

  std::vector<uint8_t> _data;
  std::shared_ptr<void> _info;  // stbtt_fontinfo
  float _unitScale = 0;         // em size 1 per font unit
  int _ascent = 0, _descent = 0, _lineGap = 0;
  int _replacementGlyph = 0;
  mutable std::vector<GlyphMetrics> _latinMetrics;
  mutable std::unordered_map<uint32_t, GlyphMetrics> _otherMetrics;
  mutable std::vector<int16_t> _latinKerning;
  mutable std::unordered_map<uint64_t, int> _otherKerning;
};

// The glyphs of one face at one pixel size, packed into a white-with-coverage-alpha texture.
class FontAtlas {
 public:
  struct Glyph {
    float U0, V0, U1, V1;          // texture coordinates
    float X0, Y0, X1, Y1;          // quad relative to the pen on the baseline, pixels, y down
    bool Visible = false;
  };
  FontAtlas(const FontFace& face, int pixelSize);
  const Glyph* Find(uint32_t codePoint) const;
  int PixelSize() const { return _pixelSize; }
  const std::shared_ptr<UiTexture>& Texture() const { return _texture; }

 private:
  int _pixelSize;
  std::map<uint32_t, Glyph> _glyphs;
  std::shared_ptr<UiTexture> _texture;
};

// The faces and their atlases, made on first use.
class FontCache {
 public:
  static constexpr const char* RegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* BoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // nullptr when the font file is missing (reported once).
  const FontFace* Face(FontStyle style);
  // Larger texts scale the glyphs of this size up (an atlas of 128 pixels is 2048 x 1024).
  static constexpr int MaxPixelSize = 128;
  // The atlas for `pixelSize` (clamped to 4..MaxPixelSize).
  const FontAtlas* Atlas(FontStyle style, int pixelSize);

 private:
  struct Entry {
    bool Tried = false;
    std::unique_ptr<FontFace> Face;
    std::map<int, std::unique_ptr<FontAtlas>> Atlases;
  };
  Entry _entries[2];
};
