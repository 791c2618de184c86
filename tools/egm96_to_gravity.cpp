// Writes the EGM96 coefficient files ("n m C S sigmaC sigmaS" and the correction file
// "n m C S") as the binary coefficient file of GeographicLib's gravity models (NAME.egm.cof),
// so that its `Gravity` program can serve as a peer in the benchmarks:
//   the 8-byte model id, then for the potential and for the correction set in turn: the degree
//   and order as little-endian 32-bit integers, the cosine coefficients order by order (m = 0..M,
//   n = m..N), then the sine coefficients the same way from m = 1, as little-endian doubles.
// Missing coefficients are 0.
//
//   egm96_to_gravity EGM96 CORRCOEF OUTPUT.egm.cof
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tools/tool.h"

namespace {

using tool::Failure;

static_assert(std::endian::native == std::endian::little, "written in the host's byte order");

constexpr int kDegree = 360;

struct Coefficients {
  std::vector<double> c, s;  // indexed by n(n+1)/2 + m
  Coefficients()
      : c(static_cast<size_t>((kDegree + 1) * (kDegree + 2) / 2)),
        s(static_cast<size_t>((kDegree + 1) * (kDegree + 2) / 2)) {}
  static size_t Index(int n, int m) { return static_cast<size_t>(n * (n + 1) / 2 + m); }
};

// Lines of `fields` blank-separated fields; the first four are n, m, C and S.
Coefficients Read(const std::string& path, size_t fields) {
  std::ifstream in(path);
  if (!in) throw Failure("cannot open " + path + ": " + std::strerror(errno));
  Coefficients k;
  std::string line;
  for (size_t number = 1; std::getline(in, line); ++number) {
    std::vector<std::string> tokens;
    size_t p = 0;
    while (true) {
      p = line.find_first_not_of(" \t\r", p);
      if (p == std::string::npos) break;
      const size_t e = line.find_first_of(" \t\r", p);
      tokens.push_back(line.substr(p, e - p));
      p = e;
    }
    if (tokens.empty()) continue;
    int n = -1, m = -1;
    double c = 0, s = 0;
    const auto parse = [](const std::string& t, auto& v) {
      const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
      return r.ec == std::errc() && r.ptr == t.data() + t.size();
    };
    if (tokens.size() != fields || !parse(tokens[0], n) || !parse(tokens[1], m) ||
        !parse(tokens[2], c) || !parse(tokens[3], s) || n < 0 || m < 0 || m > n || n > kDegree) {
      throw Failure(path + " line " + std::to_string(number) + " is no coefficient line");
    }
    k.c[Coefficients::Index(n, m)] = c;
    k.s[Coefficients::Index(n, m)] = s;
  }
  if (in.bad()) throw Failure("cannot read " + path);
  return k;
}

void Append(std::string& out, const void* bytes, size_t size) {
  out.append(static_cast<const char*>(bytes), size);
}

void AppendSet(std::string& out, const Coefficients& k) {
  const int32_t degree = kDegree;
  Append(out, &degree, 4);
  Append(out, &degree, 4);
  for (int m = 0; m <= kDegree; ++m) {
    for (int n = m; n <= kDegree; ++n) Append(out, &k.c[Coefficients::Index(n, m)], 8);
  }
  for (int m = 1; m <= kDegree; ++m) {
    for (int n = m; n <= kDegree; ++n) Append(out, &k.s[Coefficients::Index(n, m)], 8);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: egm96_to_gravity EGM96 CORRCOEF OUTPUT.egm.cof\n");
    return 2;
  }
  return tool::Run("egm96_to_gravity", [&] {
    std::string out = "EGM1996A";
    AppendSet(out, Read(argv[1], 6));
    AppendSet(out, Read(argv[2], 4));
    tool::Output file(argv[3]);
    file.Write(out.data(), out.size());
    file.Commit();
  });
}
