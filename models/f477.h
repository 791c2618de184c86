// The EGM96 geoid model: spherical-harmonic synthesis of the EGM96 potential coefficients to
// degree and order 360, plus the correction model that turns the height anomaly into a geoid
// height. The routines keep the names of NIMA's reference program F477 (HUNDU, DSCML, DHCSIN,
// LEGFDN, RADGRA).
//
// One object holds the coefficients and every work array inline (about 2.6 MB): create it on
// the heap, once, and reuse it for every point. It is not safe to compute on one object from
// two threads at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// A fixed array of doubles indexed from 1 to N.
template <std::size_t N>
struct TOneBasedDoubleArray {
  static constexpr std::size_t Low = 1;
  static constexpr std::size_t High = N;

  double& operator[](std::size_t i) { return Items[i - 1]; }
  const double& operator[](std::size_t i) const { return Items[i - 1]; }

  std::array<double, N> Items{};
};

// One value per coefficient (n, m), 0 <= m <= n <= 360, at k(n, m) = n(n+1)/2 + m + 1, which
// runs 1..65341; the last element is never used.
using TDoubleArray65341 = TOneBasedDoubleArray<65342>;
// One value per order or degree, used from 1 to 361.
using TDoubleArray361 = TOneBasedDoubleArray<362>;

class TEGM96Undulation {
 public:
  // Reads "/geoids/corrcoef" and "/geoids/egm96" from the resources folder and sets the
  // process-wide decimal separator to '.'. A file that cannot be opened or read is reported in a
  // message box and the object stays usable with what was loaded; a field that is not a number
  // raises EConvertError out of the constructor.
  TEGM96Undulation();
  ~TEGM96Undulation() = default;
  TEGM96Undulation(const TEGM96Undulation&) = delete;
  TEGM96Undulation& operator=(const TEGM96Undulation&) = delete;

  // Reads "/geoids/egm96" into C and S (fully normalised, up to degree D) and removes the even
  // zonal harmonics of the normal field.
  void DHCSIN(uint32_t D, TDoubleArray65341& C, TDoubleArray65341& S);

  // GeoidUndulation (metres) of the point at Latitude, Longitude (degrees). No range checks.
  void Compute();

  // N in metres at a latitude and longitude in radians. The Legendre values are those of LEGFDN
  // for every order 0..maxDegree.
  double Undulation(double lat, double lon, int32_t maxDegree, int32_t orderCount);

  // Geocentric latitude (radians), normal gravity (m/s^2) and geocentric radius (m) of the point
  // on the WGS84 ellipsoid at height 0.
  void RADGRA(double lat, double lon, double& geocentricLat, double& gravity, double& radius);

  // Fully normalised associated Legendre functions of order m at colatitude theta:
  // R[n + 1] = Pnm(cos theta) for n = m..D.
  void LEGFDN(uint32_t m, double theta, TDoubleArray361& R, uint32_t D);

  // Sn[m] = sin(m lon), Cs[m] = cos(m lon) for m = 1..D.
  void DSCML(double lon, uint32_t D, TDoubleArray361& Sn, TDoubleArray361& Cs);

  // The double sum of the potential (scaled by GM / (r gamma)) and of the correction model
  // (centimetres), minus the 0.53 m offset.
  double HUNDU(int32_t D, const TDoubleArray65341& P, const TDoubleArray65341& HC,
               const TDoubleArray65341& HS, const TDoubleArray361& Sn, const TDoubleArray361& Cs,
               double& gravity, double& radius, const TDoubleArray65341& CC,
               const TDoubleArray65341& CS);

  double Latitude = 0;
  double Longitude = 0;
  double GeoidUndulation = 0;
  std::array<double, 1302> SqrtTable{};     // element k = sqrt(k)
  std::array<double, 1302> InvSqrtTable{};  // element k = 1 / sqrt(k)
  double CosColat = 0;
  double SinColat = 0;
  TDoubleArray361 SectoralTerms{};  // element n + 1 = Pnn of the current point
  int32_t TablesReady = 0;          // 1 once the square-root tables are built
  TDoubleArray65341 CorrC{};        // correction model, centimetres
  TDoubleArray65341 CorrS{};
  TDoubleArray65341 CoefC{};  // fully normalised EGM96, even zonals of the normal field removed
  TDoubleArray65341 CoefS{};
  TDoubleArray65341 LegendreP{};  // Pnm(cos theta) of the current point at k(n, m)
  TDoubleArray361 SinMLon{};
  TDoubleArray361 CosMLon{};
  TDoubleArray361 LegendreColumn{};  // element n + 1 = Pnm for the order in work
  int32_t MaxDegree = 0;

 private:
  void BuildSqrtTables();
  // The square-root tables, the cosine and sine of the colatitude, and the sectoral values
  // Pkk(cos theta) for k = 0..n in SectoralTerms.
  void SectoralUpTo(double theta, int32_t n);
  // Fills LegendreP with every Pnm(cos theta), n <= D, and leaves the work fields as LEGFDN
  // called for each order would: the same values to the last bit, computed faster.
  void LegendreAllOrders(double theta, int32_t D);
};
