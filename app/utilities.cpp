/*
 * Implements the shared helpers. TFloatArray keeps its values in zero-filled allocations that
 * every copy of the array shares. The other helpers are delimiter-based string splitting, a
 * row-vector point transform, longitude folding into 0..360 and a black-or-white contrast pick.
 */
#include "app/utilities.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/core/bigmemory.h"
#include "platform/core/exceptions.h"

void TFloatArray::SetLength(size_t n) {
  if (n == 0) {
    Clear();
    return;
  }
  // Keeps n * sizeof(float) from wrapping past SIZE_MAX.
  if (n > SIZE_MAX / sizeof(float)) throw EOutOfMemory("Out of memory");
  // Zero pages of a big grid cost nothing until they are written, and then come in huge pages.
  const size_t bytes = n * sizeof(float);
  float* p = static_cast<float*>(AllocateZeroed(bytes));
  if (!p) throw EOutOfMemory("Out of memory");
  // Copies min(length_, n) old values; the rest stay zero from AllocateZeroed, and other
  // references keep the old storage.
  if (length_ > 0) std::memcpy(p, values_.get(), (length_ < n ? length_ : n) * sizeof(float));
  // The deleter captures the byte count because FreeZeroed takes the size back.
  values_ = std::shared_ptr<float[]>(p, [bytes](float* q) { FreeZeroed(q, bytes); });
  length_ = n;
}

void TFloatArray::Clear() {
  values_.reset();
  length_ = 0;
}

int32_t CountParts(const std::string& text, const std::string& delimiter) {
  const std::string d = delimiter.empty() ? "," : delimiter;
  // A delimiter longer than one character gives 0.
  if (text.empty() || d.size() != 1) return 0;
  int32_t count = 0;
  for (char c : text) {
    if (c == d[0]) ++count;
  }
  // "a,b,c" gives 3, but "abc" gives 0, not 1.
  return count == 0 ? 0 : count + 1;
}

std::string Parse(const std::string& text, int32_t n, const std::string& delimiter) {
  const std::string d = delimiter.empty() ? "," : delimiter;
  // The appended delimiter closes the last field: Parse("a,,b", 2) erases "a," and returns the
  // empty text before the next comma; n below 1 gives "".
  std::string work = text + d;
  for (int32_t i = 1; i <= n; ++i) {
    const size_t p = work.find(d);
    if (p == std::string::npos) return work;
    if (i == n) return work.substr(0, p);
    if (p + d.size() == work.size()) return std::string();
    work.erase(0, p + d.size());
  }
  return std::string();
}

TPoint3D TransformPoint(const Matrix& m, const TPoint3D& p) {
  using L = long double;
  const auto& e = m.Elements;
  TPoint3D r;
  // Sums in long double and rounds to float once per coordinate.
  r.X = static_cast<float>(L(p.X) * e[0][0] + L(p.Y) * e[1][0] + L(p.Z) * e[2][0] + L(e[3][0]));
  r.Y = static_cast<float>(L(p.X) * e[0][1] + L(p.Y) * e[1][1] + L(p.Z) * e[2][1] + L(e[3][1]));
  r.Z = static_cast<float>(L(p.X) * e[0][2] + L(p.Y) * e[1][2] + L(p.Z) * e[2][2] + L(e[3][2]));
  return r;
}

TPoint2D Point2D(float x, float y) { return TPoint2D{x, y}; }

TPoint3D Point3D(float x, float y, float z) { return TPoint3D{x, y, z}; }

float FoldLongitude360(float x) {
  if (!std::isfinite(x)) return x;
  // fmod keeps the sign, so a large negative value leaves a negative remainder that the loop below
  // lifts by 360.
  if (std::fabs(x) > 360.0f * 1024) x = std::fmod(x, 360.0f);
  while (x < 0) x += 360;
  while (x > 360) x -= 360;
  return x;
}

TColor VisibleContrast(TColor color) {
  const long double r = Red(color);
  const long double g = Green(color);
  const long double b = Blue(color);
  // Pure red (255, 0, 0) gives 76.5, so white; mid grey (128, 128, 128) gives 128, so black.
  const double y = static_cast<double>(0.3L * r + 0.59L * g + 0.11L * b);
  return y <= 127.5 ? clWhite : clBlack;
}
