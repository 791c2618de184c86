#include "models/f477.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "models/appsettings.h"
#include "platform/core/delimited.h"
#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "platform/core/messages.h"
#include "platform/core/numbers.h"

// Every assignment below stores a double, while the arithmetic within one assignment runs in
// extended precision (the x87's 64-bit mantissa) and is rounded once, when stored, as in the
// reference program whose routines these are; factors are applied in the order of its formulas.
// Hence the Extended(...) on the first operand of every product and sum.
using Extended = long double;

namespace {

// The degree the arrays are sized for; no routine reads or writes beyond it.
constexpr int32_t kArrayDegree = 360;

constexpr Extended kDegreesPerRadian = 57.29577951308232L;  // this decimal value, not 180/pi
constexpr Extended kPi = 3.14159265358979323846264338327950288L;

// WGS84: semi-major axis (m), first eccentricity squared, normal gravity at the equator (m/s^2),
// Somigliana's constant k and the geocentric gravitational constant GM (m^3/s^2).
constexpr Extended kSemiMajorAxisExtended = 6378137.0L;  // RADGRA
constexpr double kSemiMajorAxis = 6378137.0;             // HUNDU
constexpr Extended kE2 = 0.00669437999013L;
constexpr Extended kOneMinusE2 = 0.99330562000987L;
constexpr Extended kGammaE = 9.7803253359L;
constexpr Extended kGravityK = 0.00193185265246L;
constexpr Extended kGM = 398600441800000.0L;

constexpr double kCentimetresPerMetre = 100.0;  // the correction model is in centimetres
constexpr Extended kOffset = 0.53L;             // metres, subtracted from every height
constexpr double kTwo = 2.0;

// Even zonal coefficients of the WGS84 normal field (unnormalised J2n) and the normalising
// divisors sqrt(2n + 1).
constexpr double kJ2 = 0.00108262982131;
constexpr double kJ4 = -2.37091120053e-06;
constexpr double kJ6 = 6.08346498882e-09;
constexpr double kJ8 = -1.4268108792e-11;
constexpr double kJ10 = 1.21439275882e-14;
constexpr Extended kSqrt5 = 2.236067977499789696409173668731276235L;
constexpr Extended kSqrt13 = 3.605551275463989293119221267470495946L;
constexpr Extended kSqrt17 = 4.123105625617660549821409855974077025L;
constexpr Extended kSqrt21 = 4.582575694955840006588047193728008489L;

constexpr char kTab = '\t';
constexpr char kQuote = '"';

void ShowInOutError(const EInOutError& e) {
  ShowMessage(std::string("Exception class name = ") + e.ClassName() + "\r" +
              "Exception message = " + e.Message());
}

// Reads the lines of one coefficient file into C and S from its fields 3 and 4. Lines with
// another number of fields are skipped, and so are lines whose n is outside 0..maxDegree or
// whose m is outside 0..n: their k(n, m) would land outside the arrays or on another
// coefficient. A later line for the same (n, m) replaces an earlier one. A field that is not a
// number raises EConvertError.
void ReadCoefficients(TTextReader& file, std::size_t fieldCount, int32_t maxDegree,
                      TDoubleArray65341& C, TDoubleArray65341& S) {
  std::string line;
  std::vector<std::string> fields;  // one list for the whole file
  while (!file.Eof()) {
    file.ReadLn(line);
    if (SplitDelimited(line, kTab, kQuote, fields, fieldCount) != fieldCount) continue;
    const int32_t n = StrToInt(fields[0]);
    if (n > maxDegree || n < 0) continue;
    const int32_t m = StrToInt(fields[1]);
    if (m < 0 || m > n) continue;
    const int32_t k = n * (n + 1) / 2 + m + 1;
    C[k] = StrToFloat(fields[2]);
    S[k] = StrToFloat(fields[3]);
  }
}

int32_t ArrayDegree(uint32_t D) {
  return static_cast<int32_t>(std::min<uint32_t>(D, kArrayDegree));
}

// The steps of the Legendre recursions, shared by LEGFDN and the all-orders fill so that both
// give the same bits. sq and inv are the square-root tables.

// Pnn = sqrt((2n+1)/(2n)) sin(theta) P(n-1)(n-1).
inline double SectoralStep(const double* sq, const double* inv, double sinColat, int32_t n,
                           double previous) {
  return Extended(inv[2 * n]) * sq[2 * n + 1] * sinColat * previous;
}

// P(m+1)m = sqrt(2m+3) cos(theta) Pmm.
inline double FirstColumnStep(const double* sq, double cosColat, int32_t m, double pmm) {
  return Extended(cosColat) * sq[2 * m + 3] * pmm;
}

// The factor sqrt(2n-1) cos(theta) of ColumnStep, kept in extended precision as the product it
// is inside the expression; it is the same for every order of a degree.
inline Extended CosColatFactor(const double* sq, double cosColat, int32_t n) {
  return Extended(cosColat) * sq[2 * n - 1];
}

// Pnm = sqrt((2n+1)/((n+m)(n-m))) (sqrt(2n-1) cos(theta) P(n-1)m
//       - sqrt((n+m-1)(n-m-1)/(2n-3)) P(n-2)m).
inline double ColumnStep(const double* sq, const double* inv, Extended cosFactor, int32_t n,
                         int32_t m, double p1, double p2) {
  return (cosFactor * p1 - Extended(sq[n - m - 1]) * sq[n + m - 1] * inv[2 * n - 3] * p2) *
         (Extended(sq[2 * n + 1]) * inv[n + m] * inv[n - m]);
}

}  // namespace

TEGM96Undulation::TEGM96Undulation() {
  MaxDegree = 360;
  DefaultFormatSettings.DecimalSeparator = '.';
  // A missing or unreadable file is reported and leaves the model with what was read; the
  // corrections are read first, so a missing "corrcoef" leaves the potential unread as well.
  try {
    TTextReader file(vConfigurations->ResourcesPath + "/geoids/corrcoef");
    ReadCoefficients(file, 4, MaxDegree, CorrC, CorrS);
    file.Close();
    DHCSIN(MaxDegree, CoefC, CoefS);
  } catch (const EInOutError& e) {
    ShowInOutError(e);
  }
}

void TEGM96Undulation::DHCSIN(uint32_t D, TDoubleArray65341& C, TDoubleArray65341& S) {
  const int32_t degree = ArrayDegree(D);
  const int32_t count = (degree + 1) * (degree + 2) / 2;
  for (int32_t k = 1; k <= count; ++k) {
    C[k] = 0;
    S[k] = 0;
  }
  // Failing to open is the constructor's to report.
  TTextReader file(vConfigurations->ResourcesPath + "/geoids/egm96");
  try {
    ReadCoefficients(file, 6, degree, C, S);
    file.Close();
    // The model's even zonals minus those of the normal field: the geoid is the difference.
    C[4] = Extended(C[4]) + kJ2 / kSqrt5;
    C[11] = Extended(C[11]) + kJ4 / Extended(3);
    C[22] = Extended(C[22]) + kJ6 / kSqrt13;
    C[37] = Extended(C[37]) + kJ8 / kSqrt17;
    C[56] = Extended(C[56]) + kJ10 / kSqrt21;
  } catch (const EInOutError& e) {
    ShowInOutError(e);
  }
}

void TEGM96Undulation::Compute() {
  const double lat = Latitude / kDegreesPerRadian;
  const double lon = Longitude / kDegreesPerRadian;
  GeoidUndulation = Undulation(lat, lon, MaxDegree, MaxDegree + 1);
}

// The sum always runs over every order 0..maxDegree, so that no Legendre value of an earlier
// point is left in use; the order count is part of the reference routine's signature only.
double TEGM96Undulation::Undulation(double lat, double lon, int32_t maxDegree,
                                    [[maybe_unused]] int32_t orderCount) {
  const int32_t D = std::clamp(maxDegree, 0, kArrayDegree);
  double geocentricLat = 0;
  double gravity = 0;
  double radius = 0;
  RADGRA(lat, lon, geocentricLat, gravity, radius);
  const double theta = kPi / 2 - geocentricLat;  // geocentric colatitude
  LegendreAllOrders(theta, D);
  DSCML(lon, D, SinMLon, CosMLon);
  return HUNDU(D, LegendreP, CoefC, CoefS, SinMLon, CosMLon, gravity, radius, CorrC, CorrS);
}

// LEGFDN order by order, with each column copied into LegendreP, spends most of its time waiting:
// every step of a column needs the rounded result of the step before. Here the sectoral values
// are built once instead of once per order, the columns go straight into LegendreP, and four
// orders advance side by side so that their chains overlap. Every value comes from the same
// expression on the same operands as in LEGFDN.
void TEGM96Undulation::SectoralUpTo(double theta, int32_t n) {
  BuildSqrtTables();
  const double* sq = SqrtTable.data();
  const double* inv = InvSqrtTable.data();
  CosColat = std::cos(Extended(theta));
  SinColat = std::sin(Extended(theta));
  SectoralTerms[1] = 1;
  SectoralTerms[2] = Extended(sq[3]) * SinColat;
  for (int32_t q = 3; q <= n + 1; ++q) {
    SectoralTerms[q] = SectoralStep(sq, inv, SinColat, q - 1, SectoralTerms[q - 1]);
  }
}

void TEGM96Undulation::LegendreAllOrders(double theta, int32_t D) {
  SectoralUpTo(theta, D);
  const double* sq = SqrtTable.data();
  const double* inv = InvSqrtTable.data();
  constexpr int32_t kGroup = 4;
  for (int32_t m0 = 0; m0 <= D; m0 += kGroup) {
    const int32_t mEnd = std::min(m0 + kGroup, D + 1);
    // From this degree on every order of a full group is in the general recursion.
    const int32_t nCommon = mEnd - m0 == kGroup ? m0 + kGroup + 1 : D + 1;
    for (int32_t m = m0; m < mEnd; ++m) {
      const int32_t kmm = m * (m + 1) / 2 + m + 1;
      LegendreP[kmm] = SectoralTerms[m + 1];
      if (m + 1 > D) continue;
      LegendreP[kmm + m + 1] = FirstColumnStep(sq, CosColat, m, LegendreP[kmm]);
      for (int32_t n = m + 2; n <= D && n < nCommon; ++n) {
        const int32_t k = n * (n + 1) / 2 + m + 1;
        LegendreP[k] = ColumnStep(sq, inv, CosColatFactor(sq, CosColat, n), n, m, LegendreP[k - n],
                                  LegendreP[k - n - (n - 1)]);
      }
    }
    for (int32_t n = nCommon; n <= D; ++n) {
      const int32_t k = n * (n + 1) / 2 + m0 + 1;  // k(n, m0)
      const int32_t k1 = k - n;                    // k(n - 1, m0)
      const int32_t k2 = k1 - (n - 1);             // k(n - 2, m0)
      const Extended cosFactor = CosColatFactor(sq, CosColat, n);
      for (int32_t g = 0; g < kGroup; ++g) {
        LegendreP[k + g] =
            ColumnStep(sq, inv, cosFactor, n, m0 + g, LegendreP[k1 + g], LegendreP[k2 + g]);
      }
    }
  }
  // What LEGFDN called for each order in turn leaves in the column: element n + 1 was last
  // written by order n, with Pnn.
  for (int32_t i = 1; i <= D + 1; ++i) LegendreColumn[i] = SectoralTerms[i];
}

void TEGM96Undulation::RADGRA(double lat, double lon, double& geocentricLat, double& gravity,
                              double& radius) {
  const double s = std::sin(Extended(lat)) * std::sin(Extended(lat));
  // Radius of curvature in the prime vertical, then the Cartesian point at height 0.
  const double nu = kSemiMajorAxisExtended / std::sqrt(1 - kE2 * s);
  const double t = std::cos(Extended(lat)) * nu;
  const double x = std::cos(Extended(lon)) * t;
  const double y = std::sin(Extended(lon)) * t;
  const double z = Extended(nu) * kOneMinusE2 * std::sin(Extended(lat));
  radius = std::sqrt(Extended(x) * x + Extended(y) * y + Extended(z) * z);
  geocentricLat = std::atan(Extended(z) / std::sqrt(Extended(x) * x + Extended(y) * y));
  // Somigliana's normal gravity.
  gravity = kGammaE * (1 + kGravityK * s) / std::sqrt(1 - kE2 * s);
}

// The tables always cover the arrays' full degree, so that a first call with a smaller degree
// cannot leave later computations reading unbuilt entries.
void TEGM96Undulation::BuildSqrtTables() {
  if (TablesReady != 0) return;
  TablesReady = 1;
  for (int32_t j = 1; j <= 2 * kArrayDegree + 1; ++j) {
    SqrtTable[j] = std::sqrt(Extended(j));
    InvSqrtTable[j] = 1 / Extended(SqrtTable[j]);
  }
}

void TEGM96Undulation::LEGFDN(uint32_t m, double theta, TDoubleArray361& R, uint32_t D) {
  if (m > static_cast<uint32_t>(kArrayDegree)) return;  // no such order in the arrays
  const int32_t degree = ArrayDegree(D);
  const int32_t order = static_cast<int32_t>(m);
  SectoralUpTo(theta, order);
  const double* sq = SqrtTable.data();
  const double* inv = InvSqrtTable.data();
  R[order + 1] = SectoralTerms[order + 1];
  if (order + 2 > degree + 1) return;
  R[order + 2] = FirstColumnStep(sq, CosColat, order, R[order + 1]);
  if (order + 3 > degree + 1) return;
  // Forward column recursion in n for the fixed order m.
  for (int32_t q = order + 3; q <= degree + 1; ++q) {
    const int32_t n = q - 1;
    R[q] = ColumnStep(sq, inv, CosColatFactor(sq, CosColat, n), n, order, R[q - 1], R[q - 2]);
  }
}

void TEGM96Undulation::DSCML(double lon, uint32_t D, TDoubleArray361& Sn, TDoubleArray361& Cs) {
  const int32_t degree = ArrayDegree(D);
  const double sinLon = std::sin(Extended(lon));
  const double cosLon = std::cos(Extended(lon));
  // Chebyshev recurrence: f(m) = 2 cos(lon) f(m-1) - f(m-2).
  Sn[1] = sinLon;
  Cs[1] = cosLon;
  Sn[2] = Extended(cosLon) * kTwo * sinLon;
  Cs[2] = Extended(cosLon) * kTwo * cosLon - 1;
  for (int32_t m = 3; m <= degree; ++m) {
    Sn[m] = Extended(cosLon) * kTwo * Sn[m - 1] - Sn[m - 2];
    Cs[m] = Extended(cosLon) * kTwo * Cs[m - 1] - Cs[m - 2];
  }
}

double TEGM96Undulation::HUNDU(int32_t D, const TDoubleArray65341& P, const TDoubleArray65341& HC,
                               const TDoubleArray65341& HS, const TDoubleArray361& Sn,
                               const TDoubleArray361& Cs, double& gravity, double& radius,
                               const TDoubleArray65341& CC, const TDoubleArray65341& CS) {
  const int32_t degree = std::min(D, kArrayDegree);
  const double rho = Extended(kSemiMajorAxis) / radius;
  double rhoN = rho;
  double sumCorrection = 0;  // Kc, centimetres
  double sumPotential = 0;   // Kp
  int32_t k = 3;
  for (int32_t n = 2; n <= degree; ++n) {
    rhoN = Extended(rho) * rhoN;  // (a/r)^n
    ++k;                          // k(n, 0): the order-0 sine terms are not summed
    double sp = Extended(HC[k]) * P[k];
    double sc = Extended(CC[k]) * P[k];
    for (int32_t m = 1; m <= n; ++m) {
      ++k;
      const double tc = Extended(Cs[m]) * CC[k] + Extended(Sn[m]) * CS[k];
      const double tp = Extended(Cs[m]) * HC[k] + Extended(Sn[m]) * HS[k];
      sc = Extended(tc) * P[k] + sc;
      sp = Extended(tp) * P[k] + sp;
    }
    sumCorrection = Extended(sc) + sumCorrection;
    sumPotential = Extended(rhoN) * sp + sumPotential;
  }
  // Degrees 0 and 1 of the correction model; P00 = 1 is not multiplied in.
  sumCorrection = ((Extended(sumCorrection) + CC[1]) + Extended(CC[2]) * P[2]) +
                  (Extended(Cs[1]) * CC[3] + Extended(Sn[1]) * CS[3]) * P[3];
  return Extended(sumPotential) * kGM / (Extended(radius) * gravity) +
         Extended(sumCorrection) / kCentimetresPerMetre - kOffset;
}
