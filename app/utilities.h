// Small types shared by the main window, the coordinate table, the import dialog, the map view
// and the EGM2008 grid, with a few plain routines. No Qt here: the models link this unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/color.h"

enum TDataMode { dmSingle, dmFile };

// Column order of a coordinate file: N latitude, E longitude, P point id, Z ellipsoidal height.
enum TFileFormat { fmNE, fmPNE, fmPNEZ, fmNEZ };

struct TPoint2D {
  float X;
  float Y;
};

struct TPoint3D {
  float X;
  float Y;
  float Z;
};

// A growable array of single-precision values, shared by reference: copies of a TFloatArray
// refer to the same values (the map reads the grid in place), like a reference-counted dynamic
// array. Element writes are seen through every reference.
class TFloatArray {
 public:
  TFloatArray() = default;

  size_t Length() const { return length_; }
  bool Empty() const { return length_ == 0; }
  // Resizes to n values: the first values are kept, new ones are 0. The storage becomes this
  // reference's own. Raises EOutOfMemory when the values cannot be allocated.
  void SetLength(size_t n);
  // Drops this reference (the values go when the last reference goes).
  void Clear();
  long RefCount() const { return values_.use_count(); }

  float* Data() { return values_.get(); }
  const float* Data() const { return values_.get(); }
  float& operator[](size_t i) { return values_.get()[i]; }
  const float& operator[](size_t i) const { return values_.get()[i]; }

 private:
  std::shared_ptr<float[]> values_;
  size_t length_ = 0;
};

// One pixel of a 24-bit raw image row, in memory order blue, green, red.
struct TRGBTriple {
  uint8_t rgbtBlue;
  uint8_t rgbtGreen;
  uint8_t rgbtRed;
};
static_assert(sizeof(TRGBTriple) == 3);
using TRGBTripleArray = TRGBTriple[65536];
using pRGBTripleArray = TRGBTriple*;

// A map view: pixels per degree, the longitude and latitude range in degrees, the centre.
struct TransformationParams {
  double ScaleX;
  double ScaleY;
  double XMin;
  double XMax;
  double YMin;
  double YMax;
  double CenterX;
  double CenterY;
};

// A homogeneous transform for row vectors, translation in row 3.
struct Matrix {
  double Elements[4][4];
};
using pMatrix = Matrix*;

// One coastline polyline: X longitude, Y latitude in degrees.
class TPolygonArray {
 public:
  int32_t NumPoints = 0;
  std::vector<TPoint2D> Points;
};

// Number of parts of `text` split at the one-character `delimiter` (empty stands for ","):
// 0 without any delimiter, otherwise the number of delimiters plus one.
int32_t CountParts(const std::string& text, const std::string& delimiter);

// Field n (from 1) of `text` split at `delimiter`; adjacent delimiters enclose an empty field.
std::string Parse(const std::string& text, int32_t n, const std::string& delimiter);

// The point (X, Y, Z, 1) times M; column 3 is not read.
TPoint3D TransformPoint(const Matrix& m, const TPoint3D& p);

TPoint2D Point2D(float x, float y);
TPoint3D Point3D(float x, float y, float z);

// A longitude brought into 0..360 by steps of 360 in single precision, as the map places
// coastlines, crosses and records. Past a thousand turns the steps would take long or, once 360
// no longer changes the value, never end: such values fold at once. Not finite: unchanged.
float FoldLongitude360(float x);

// White on dark colours, black on light ones (luma 0.3 R + 0.59 G + 0.11 B against 127.5).
TColor VisibleContrast(TColor color);
