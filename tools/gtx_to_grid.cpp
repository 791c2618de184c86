// Resamples a whole-world GTX grid (PROJ's vertical grid format: a 40-byte big-endian header of
// south latitude, west longitude, latitude step and longitude step in degrees as doubles, then the
// row and column counts as 32-bit integers; then the rows of big-endian floats from south to north,
// each running east) into the program's grid file, by bicubic convolution (Catmull-Rom: it passes
// through the source nodes, so nodes that coincide keep their values exactly).
//
//   gtx_to_grid INPUT.gtx OUTPUT [STEP_MINUTES [BORDER_CELLS]]     (defaults 2.5 and 10)
//
// The output is written under a temporary name beside OUTPUT and renamed over it when complete;
// a failure prints one line naming the reason and leaves OUTPUT as it was.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/tool.h"

namespace {

using tool::Failure;

template <typename T>
T ReadBigEndian(const unsigned char* p) {
  unsigned char bytes[sizeof(T)];
  for (size_t b = 0; b < sizeof(T); ++b) bytes[b] = p[sizeof(T) - 1 - b];
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

template <typename T>
void AppendBigEndian(std::vector<unsigned char>& out, T value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  for (size_t b = sizeof(T); b-- > 0;) out.push_back(bytes[b]);
}

// The source grid: Rows from the south pole to the north pole, Cols once around the globe.
struct Source {
  double lat0, lon0, dlat, dlon;
  int64_t rows, cols;
  std::vector<float> values;  // row after row, south first

  float At(int64_t row, int64_t col) const { return values[row * cols + col]; }
};

bool Near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

Source ReadGtx(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure("cannot open " + path + ": " + std::strerror(errno));
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  if (in.bad()) throw Failure("cannot read " + path);
  if (bytes.size() < 40) throw Failure(path + " is too short for a GTX header");
  Source s;
  s.lat0 = ReadBigEndian<double>(&bytes[0]);
  s.lon0 = ReadBigEndian<double>(&bytes[8]);
  s.dlat = ReadBigEndian<double>(&bytes[16]);
  s.dlon = ReadBigEndian<double>(&bytes[24]);
  s.rows = ReadBigEndian<int32_t>(&bytes[32]);
  s.cols = ReadBigEndian<int32_t>(&bytes[36]);
  const bool wholeWorld = std::isfinite(s.lat0) && std::isfinite(s.lon0) && s.dlat > 0 &&
                          s.dlon > 0 && std::isfinite(s.dlat) && std::isfinite(s.dlon) &&
                          s.rows >= 2 && s.cols >= 2 && Near(s.lat0, -90, 1e-9 * s.dlat) &&
                          Near((s.rows - 1) * s.dlat, 180, 1e-6 * s.dlat) &&
                          Near(s.cols * s.dlon, 360, 1e-6 * s.dlon);
  if (!wholeWorld) {
    char what[200];
    std::snprintf(what, sizeof what,
                  "the header of %s does not describe a whole-world grid (south %g, west %g, "
                  "steps %g and %g, %lld rows, %lld columns)",
                  path.c_str(), s.lat0, s.lon0, s.dlat, s.dlon, static_cast<long long>(s.rows),
                  static_cast<long long>(s.cols));
    throw Failure(what);
  }
  // Continuing a column over a pole lands on the meridian 180 degrees away: a whole column.
  if (s.cols % 2 != 0) throw Failure(path + " has an odd number of columns");
  const uint64_t expected = 40 + 4 * static_cast<uint64_t>(s.rows * s.cols);
  if (bytes.size() < expected) {
    throw Failure(path + " holds " + std::to_string(bytes.size()) + " bytes, its header promises " +
                  std::to_string(expected));
  }
  s.values.resize(static_cast<size_t>(s.rows * s.cols));
  for (size_t k = 0; k < s.values.size(); ++k) {
    s.values[k] = ReadBigEndian<float>(&bytes[40 + 4 * k]);
    if (!std::isfinite(s.values[k])) throw Failure(path + " holds a value that is not a number");
  }
  return s;
}

// The four Catmull-Rom weights of the nodes -1, 0, 1, 2 for a position t in [0, 1) past node 0.
void CubicWeights(double t, double w[4]) {
  const double t2 = t * t, t3 = t2 * t;
  w[0] = (-t + 2 * t2 - t3) / 2;
  w[1] = (2 - 5 * t2 + 3 * t3) / 2;
  w[2] = (t + 4 * t2 - 3 * t3) / 2;
  w[3] = (-t2 + t3) / 2;
}

// The node below a fractional index and the offset past it; the last node is taken as the end
// of the interval before it, so that the window never reaches two nodes beyond the grid.
void Split(double index, int64_t last, int64_t& node, double& t) {
  node = static_cast<int64_t>(std::floor(index));
  if (node >= last) node = last - 1;
  t = index - static_cast<double>(node);
}

struct Target {
  double stepMinutes;
  int64_t border, latRows, lonSteps;
};

// A row `row` steps north of the south pole, in a grid of `rows` rows from pole to pole and
// `cols` columns around: past a pole it is the row as far back on the meridian 180 degrees away,
// so the row comes back mirrored and the columns turn by half the globe.
int64_t OverPole(int64_t row, int64_t rows, int64_t cols, int64_t& shift) {
  shift = 0;
  if (row >= 0 && row <= rows - 1) return row;
  shift = cols / 2;
  return row < 0 ? -row : 2 * (rows - 1) - row;
}

// The grid row of latitudes at `row` of the target (0 = south pole), at every source column:
// cubic in latitude, rows beyond a pole taken over it from the opposite meridian.
void LatitudeRow(const Source& s, const Target& t, int64_t row, std::vector<double>& out) {
  // Exact where the target row falls on a source row: both sides are whole multiples.
  const double index = (static_cast<double>(row) * t.stepMinutes) / (s.dlat * 60);
  int64_t node;
  double frac;
  Split(index, s.rows - 1, node, frac);
  double w[4];
  CubicWeights(frac, w);
  out.assign(static_cast<size_t>(s.cols), 0.0);
  for (int k = 0; k < 4; ++k) {
    int64_t shift;
    const int64_t r = OverPole(node - 1 + k, s.rows, s.cols, shift);
    for (int64_t c = 0; c < s.cols; ++c) out[c] += w[k] * s.At(r, (c + shift) % s.cols);
  }
}

struct ColumnWeights {
  int64_t node;
  double w[4];
};

std::vector<ColumnWeights> LongitudeWeights(const Source& s, const Target& t) {
  std::vector<ColumnWeights> cols(static_cast<size_t>(t.lonSteps));
  for (int64_t p = 0; p < t.lonSteps; ++p) {
    double index = (static_cast<double>(p) * t.stepMinutes - s.lon0 * 60) / (s.dlon * 60);
    index -= std::floor(index / static_cast<double>(s.cols)) * static_cast<double>(s.cols);
    double frac;
    cols[p].node = static_cast<int64_t>(std::floor(index));
    frac = index - static_cast<double>(cols[p].node);
    CubicWeights(frac, cols[p].w);
  }
  return cols;
}

void Convert(const Source& s, const Target& t, tool::Output& out) {
  const std::vector<ColumnWeights> colWeights = LongitudeWeights(s, t);
  const int64_t rowCount = t.latRows + 2 * t.border;
  const int64_t colCount = t.lonSteps + 2 * t.border + 1;

  std::vector<unsigned char> buffer;
  buffer.reserve(static_cast<size_t>(4 * colCount) + 28);
  AppendBigEndian(buffer, static_cast<int32_t>(t.border));
  AppendBigEndian(buffer, static_cast<int32_t>(t.latRows));
  AppendBigEndian(buffer, static_cast<int32_t>(t.lonSteps));
  AppendBigEndian(buffer, t.stepMinutes / 60);
  AppendBigEndian(buffer, t.stepMinutes / 60);
  out.Write(buffer.data(), buffer.size());

  std::vector<double> latRow;
  std::vector<float> core(static_cast<size_t>(t.lonSteps));
  // File order: the northernmost row first. Node row i stands i - border steps north of the
  // south pole; the border rows continue over the poles, as the grid's readers expect.
  for (int64_t i = rowCount - 1; i >= 0; --i) {
    int64_t shift;
    LatitudeRow(s, t, OverPole(i - t.border, t.latRows, t.lonSteps, shift), latRow);
    for (int64_t p = 0; p < t.lonSteps; ++p) {
      const ColumnWeights& cw = colWeights[p];
      double v = 0;
      for (int q = 0; q < 4; ++q) v += cw.w[q] * latRow[(cw.node - 1 + q + s.cols) % s.cols];
      core[p] = static_cast<float>(v);
    }
    buffer.clear();
    for (int64_t j = 0; j < colCount; ++j) {
      int64_t m = (j - t.border + shift) % t.lonSteps;
      if (m < 0) m += t.lonSteps;
      AppendBigEndian(buffer, core[m]);
    }
    out.Write(buffer.data(), buffer.size());
  }
}

double ParseNumber(const char* text, const char* what) {
  double v = 0;
  const char* end = text + std::strlen(text);
  const auto r = std::from_chars(text, end, v);
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) {
    throw Failure(std::string("the ") + what + " \"" + text + "\" is not a number");
  }
  return v;
}

std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

Target MakeTarget(double stepMinutes, double border) {
  Target t;
  t.stepMinutes = stepMinutes;
  const double rows = 180 * 60 / stepMinutes, steps = 360 * 60 / stepMinutes;
  if (!(stepMinutes > 0) || rows != std::floor(rows) || steps != std::floor(steps) || steps > 1e6 ||
      std::fmod(steps, 2) != 0) {
    throw Failure("a step of " + Number(stepMinutes) +
                  " minutes does not divide the globe into an even number of columns");
  }
  t.latRows = static_cast<int64_t>(rows) + 1;
  t.lonSteps = static_cast<int64_t>(steps);
  if (border != std::floor(border) || border < 0 || border > static_cast<double>(t.latRows - 1)) {
    throw Failure("a border of " + Number(border) + " cells does not fit the grid");
  }
  t.border = static_cast<int64_t>(border);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: gtx_to_grid INPUT.gtx OUTPUT [STEP_MINUTES [BORDER_CELLS]]\n");
    return 2;
  }
  const std::string input = argv[1], output = argv[2];
  return tool::Run("gtx_to_grid", [&] {
    const Target target = MakeTarget(argc > 3 ? ParseNumber(argv[3], "step") : 2.5,
                                     argc > 4 ? ParseNumber(argv[4], "border") : 10);
    const Source source = ReadGtx(input);
    tool::Output out(output);
    Convert(source, target, out);
    out.Commit();
  });
}
