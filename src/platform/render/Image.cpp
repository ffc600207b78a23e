/*
 * Counts the distinct colours of an RGBA8 image and moves such images to and from PNG files
 * through stb.
 */
#include "platform/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <unordered_set>

#include "platform/log/Log.h"

int Image::DistinctColors(int limit) const {
  std::unordered_set<uint32_t> colors;
  for (size_t i = 0; i + 3 < Pixels.size(); i += 4) {
    uint32_t c;
    // All four bytes form the key, so pixels that differ only in alpha count as two colours.
    std::memcpy(&c, &Pixels[i], 4);
    colors.insert(c);
    if (static_cast<int>(colors.size()) >= limit) break;
  }
  return static_cast<int>(colors.size());
}

namespace Png {
bool Write(const std::string& path, const Image& image) {
  // The encoder reads Height rows of Width * 4 bytes, so a 2x2 image must hold exactly 16 bytes.
  if (image.Width <= 0 || image.Height <= 0 ||
      image.Pixels.size() != static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height) * 4) {
    Log::Error("Screenshot: no image to write to {}", path);
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.Width, image.Height, 4, image.Pixels.data(), image.Width * 4)) {
    Log::Error("Screenshot: cannot write {}", path);
    return false;
  }
  return true;
}

std::optional<Image> Read(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels makes stb expand grey or RGB files to RGBA; `channels` only receives the
  // file's own count.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) return std::nullopt;
  Image image{w, h, std::vector<uint8_t>(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4)};
  stbi_image_free(data);
  return image;
}
}  // namespace Png
