#pragma once
// RGBA8 images and their PNG files (screenshots).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Image {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;  // RGBA8, top row first

  // Number of different colours, counting at most `limit`.
  int DistinctColors(int limit = 1 << 30) const;
};

namespace Png {
// False with an error line when the file cannot be written.
bool Write(const std::string& path, const Image& image);
std::optional<Image> Read(const std::string& path);
}  // namespace Png
