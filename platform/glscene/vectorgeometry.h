// Vectors and matrices of the 3D scene, in single precision, with the few operations the scene
// needs. Matrices are column-major, as OpenGL takes them.
#pragma once

#include <array>

struct TVector3f {
  float X = 0;
  float Y = 0;
  float Z = 0;
  bool operator==(const TVector3f&) const = default;
};

TVector3f operator+(const TVector3f& a, const TVector3f& b);
TVector3f operator-(const TVector3f& a, const TVector3f& b);
TVector3f operator*(const TVector3f& a, float s);
float VectorDotProduct(const TVector3f& a, const TVector3f& b);
TVector3f VectorCrossProduct(const TVector3f& a, const TVector3f& b);
float VectorLength(const TVector3f& v);
// The unit vector along v; the null vector stays null.
TVector3f VectorNormalize(const TVector3f& v);
// v turned about the unit axis by `degrees`, counter-clockwise looking down the axis.
TVector3f VectorRotateAround(const TVector3f& v, const TVector3f& axis, float degrees);

// A + (B - A) * T, per coordinate.
TVector3f VectorLerp(const TVector3f& A, const TVector3f& B, float T);
// V limited to Min..Max.
float ClampValue(float V, float Min, float Max);

struct TMatrix4f {
  std::array<float, 16> M{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float& At(int row, int col) { return M[col * 4 + row]; }
  float At(int row, int col) const { return M[col * 4 + row]; }
  const float* Data() const { return M.data(); }
};

TMatrix4f operator*(const TMatrix4f& a, const TMatrix4f& b);
// (x, y, z, w) through the matrix.
std::array<float, 4> Transform(const TMatrix4f& m, const std::array<float, 4>& v);
TMatrix4f TranslationMatrix(const TVector3f& t);
TMatrix4f RotationYMatrix(float degrees);
// The view of an eye at `eye` looking at `target`, `up` giving the top of the picture. An up
// along the line of sight is replaced by another axis so the view never collapses.
TMatrix4f LookAtMatrix(const TVector3f& eye, const TVector3f& target, const TVector3f& up);
// A perspective projection with the given vertical field of view; farPlane <= 0 puts the far
// plane at infinity.
TMatrix4f PerspectiveMatrix(float fovYDegrees, float aspect, float nearPlane, float farPlane);
