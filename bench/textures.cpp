/*
 * Builds synthetic day and night globe pictures and writes each one only when its file is missing.
 * A linear congruential sequence gives the per-pixel noise, and a sine-cosine pattern splits land
 * from ocean. Each picture is saved under a temporary name and then renamed to its final one.
 */
#include "bench/textures.h"

#include <QImage>
#include <cmath>
#include <cstdint>
#include <filesystem>

namespace bench {

namespace {

// Smooth bands and fine noise, like a globe picture.
void WriteTexture(const std::string& path, bool night) {
  QImage image(4096, 2048, QImage::Format_RGB32);
  uint32_t seed = night ? 7 : 3;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      seed = seed * 1664525u + 1013904223u;
      // The top five bits of the seed, so noise runs from 0 to 31.
      const int noise = static_cast<int>(seed >> 27);
      const double land = std::sin(x * 0.004) * std::cos(y * 0.006);
      if (night) {
        // Full-white lights appear only where land exceeds 0.5 and noise is 29 to 31.
        const int v = land > 0.5 && noise > 28 ? 255 : noise;
        row[x] = qRgb(v, v * 3 / 4, v / 3);
      } else {
        row[x] = land > 0 ? qRgb(90 + noise, 120 + noise, 40) : qRgb(10, 40 + noise, 120 + noise);
      }
    }
  }
  const std::string partial = path + ".partial.jpg";
  image.save(QString::fromStdString(partial), "JPG", 90);
  std::filesystem::rename(partial, path);
}

}  // namespace

void EnsureTextures(const std::string& folder) {
  std::filesystem::create_directories(folder);
  // The names are joined by plain concatenation, so folder must end in '/'.
  const std::string day = folder + "land_ocean_ice_4096.jpg";
  const std::string night = folder + "land_ocean_ice_lights_4096.jpg";
  if (!std::filesystem::exists(day)) WriteTexture(day, false);
  if (!std::filesystem::exists(night)) WriteTexture(night, true);
}

}  // namespace bench
