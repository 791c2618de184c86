/*
 * Builds grid files byte by byte. The header's five fields go out big-endian, 4+4+4+8+8 = 28
 * bytes, followed by rows of big-endian floats sampled from a caller's function. NodePosition maps
 * every node, border nodes included, to the latitude and longitude it stands for, and
 * WriteGridFile calls it for each node, northernmost row first. Once the file is closed, the
 * options can cut bytes off its end and then append bytes, in that order, so tests can make short
 * or padded files.
 */
#include "tests/support/grid_writer.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace testsupport {

namespace {

template <typename T>
void AppendBigEndian(std::string& out, T value) {
  // Copies the value's bytes and pushes them last byte first, so on a little-endian host the most
  // significant byte comes out first.
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  // The post-decrement test visits b = sizeof(T)-1 down to 0 and stops there, without the unsigned
  // counter wrapping.
  for (size_t b = sizeof(T); b-- > 0;) out.push_back(static_cast<char>(bytes[b]));
}

}  // namespace

// Example with borderCells 2, latRows 5 and lonSteps 8: row 0 gives k = -2, which folds to 2 over
// the south pole, and column 0 gives m = -2 + 4 = 2. Row 8 gives k = 6, which folds to 2*4-6 = 2
// over the north pole.
void NodePosition(const GridHeader& h, int64_t i, int64_t j, double& latDeg, double& lonDeg) {
  int64_t k = i - h.borderCells;  // steps north of the south pole
  int64_t m = j - h.borderCells;  // steps east of 0 degrees
  const int64_t northPole = h.latRows - 1;
  bool overPole = false;
  if (k < 0) {
    k = -k;
    overPole = true;
  } else if (k > northPole) {
    k = 2 * northPole - k;
    overPole = true;
  }
  if (overPole) m += h.lonSteps / 2;
  // The double modulo brings negative steps into 0..lonSteps-1, so -2 becomes 6 when lonSteps is
  // 8. The guard avoids a modulo by zero.
  if (h.lonSteps > 0) m = ((m % h.lonSteps) + h.lonSteps) % h.lonSteps;
  latDeg = -90.0 + static_cast<double>(k) * h.latStepDeg;
  lonDeg = static_cast<double>(m) * h.lonStepDeg;
}

std::string GridHeaderBytes(const GridHeader& h) {
  std::string out;
  AppendBigEndian(out, h.borderCells);
  AppendBigEndian(out, h.latRows);
  AppendBigEndian(out, h.lonSteps);
  AppendBigEndian(out, h.latStepDeg);
  AppendBigEndian(out, h.lonStepDeg);
  return out;
}

void WriteGridFile(const std::string& path, const GridHeader& h, const GridFunction& f,
                   const GridFileOptions& options) {
  const std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string header = GridHeaderBytes(h);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    std::string row;
    row.reserve(static_cast<size_t>(4 * h.ColCount()));
    // Row i counts from the south, so counting down writes the northernmost row first.
    for (int64_t i = h.RowCount() - 1; i >= 0; --i) {
      row.clear();
      for (int64_t j = 0; j < h.ColCount(); ++j) {
        double lat, lon;
        NodePosition(h, i, j, lat, lon);
        AppendBigEndian(row, static_cast<float>(f(lat, lon)));
      }
      out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    // One check after all rows is enough, because a failed write leaves the stream's fail state
    // set.
    if (!out) throw std::runtime_error("cannot write " + path);
  }
  if (options.dropBytes > 0) {
    const auto size = std::filesystem::file_size(p);
    const auto drop = static_cast<std::uintmax_t>(options.dropBytes);
    // Dropping more bytes than the file holds leaves it empty, and a large drop can also cut into
    // the header.
    std::filesystem::resize_file(p, size > drop ? size - drop : 0);
  }
  if (!options.extra.empty()) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(options.extra.data(), static_cast<std::streamsize>(options.extra.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace testsupport
