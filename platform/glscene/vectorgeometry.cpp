/*
 * Implements the vector and matrix helpers: component-wise arithmetic, dot and cross products,
 * rotation about an axis, and 4x4 matrices that At(row, col) indexes as M[col * 4 + row]. Angles
 * arrive in degrees and are converted with kDegToRad. The matrix builders follow the
 * fixed-function OpenGL conventions: a y rotation, a view that looks down -z, and a perspective
 * projection whose far plane is finite or at infinity.
 */
#include "platform/glscene/vectorgeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
}

TVector3f operator+(const TVector3f& a, const TVector3f& b) {
  return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}

TVector3f operator-(const TVector3f& a, const TVector3f& b) {
  return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}

TVector3f operator*(const TVector3f& a, float s) { return {a.X * s, a.Y * s, a.Z * s}; }

float VectorDotProduct(const TVector3f& a, const TVector3f& b) {
  return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

TVector3f VectorCrossProduct(const TVector3f& a, const TVector3f& b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

float VectorLength(const TVector3f& v) { return std::sqrt(VectorDotProduct(v, v)); }

TVector3f VectorNormalize(const TVector3f& v) {
  const float length = VectorLength(v);
  // A zero-length vector is returned unchanged instead of being divided by zero.
  return length > 0 ? v * (1.0f / length) : v;
}

TVector3f VectorRotateAround(const TVector3f& v, const TVector3f& axis, float degrees) {
  // Rodrigues' rotation formula.
  const float a = degrees * kDegToRad;
  const float c = std::cos(a);
  const float s = std::sin(a);
  // The last term assumes a unit axis. Example: v (1,0,0) about axis (0,1,0) by 90 degrees gives c
  // 0, s 1 and axis × v = (0,0,-1), so the result is (0,0,-1).
  return v * c + VectorCrossProduct(axis, v) * s + axis * (VectorDotProduct(axis, v) * (1 - c));
}

TVector3f VectorLerp(const TVector3f& A, const TVector3f& B, float T) {
  return {A.X + (B.X - A.X) * T, A.Y + (B.Y - A.Y) * T, A.Z + (B.Z - A.Z) * T};
}

// If Min exceeds Max, the result is always Max.
float ClampValue(float V, float Min, float Max) { return std::min(std::max(V, Min), Max); }

TMatrix4f operator*(const TMatrix4f& a, const TMatrix4f& b) {
  TMatrix4f r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float sum = 0;
      // Row of a times column of b, so for column vectors a * b applies b first.
      for (int k = 0; k < 4; ++k) sum += a.At(row, k) * b.At(k, col);
      r.At(row, col) = sum;
    }
  }
  return r;
}

std::array<float, 4> Transform(const TMatrix4f& m, const std::array<float, 4>& v) {
  std::array<float, 4> r{};
  for (int row = 0; row < 4; ++row) {
    // A plain matrix-vector product; w is not divided out.
    for (int k = 0; k < 4; ++k) r[row] += m.At(row, k) * v[k];
  }
  return r;
}

TMatrix4f TranslationMatrix(const TVector3f& t) {
  TMatrix4f m;
  m.At(0, 3) = t.X;
  m.At(1, 3) = t.Y;
  m.At(2, 3) = t.Z;
  return m;
}

TMatrix4f RotationYMatrix(float degrees) {
  const float a = degrees * kDegToRad;
  TMatrix4f m;
  m.At(0, 0) = std::cos(a);
  // Example: 90 degrees takes +x to -z.
  m.At(0, 2) = std::sin(a);
  m.At(2, 0) = -std::sin(a);
  m.At(2, 2) = std::cos(a);
  return m;
}

TMatrix4f LookAtMatrix(const TVector3f& eye, const TVector3f& target, const TVector3f& up) {
  const TVector3f f = VectorNormalize(target - eye);
  TVector3f s = VectorCrossProduct(f, VectorNormalize(up));
  if (VectorLength(s) < 1e-6f) {
    // Looking along the up axis: any side direction will do.
    s = VectorCrossProduct(f, std::abs(f.Y) < 0.9f ? TVector3f{0, 1, 0} : TVector3f{0, 0, 1});
  }
  s = VectorNormalize(s);
  // u is already unit length, because s and f are unit vectors and perpendicular.
  const TVector3f u = VectorCrossProduct(s, f);
  TMatrix4f m;
  m.At(0, 0) = s.X;
  m.At(0, 1) = s.Y;
  m.At(0, 2) = s.Z;
  m.At(1, 0) = u.X;
  m.At(1, 1) = u.Y;
  m.At(1, 2) = u.Z;
  // The third row is -f, so the line of sight maps to -z in eye space.
  m.At(2, 0) = -f.X;
  m.At(2, 1) = -f.Y;
  m.At(2, 2) = -f.Z;
  m.At(0, 3) = -VectorDotProduct(s, eye);
  m.At(1, 3) = -VectorDotProduct(u, eye);
  // The translation is the rotated eye, negated. Because the third row holds -f, its entry is
  // +f·eye.
  m.At(2, 3) = VectorDotProduct(f, eye);
  return m;
}

TMatrix4f PerspectiveMatrix(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
  // f is the cotangent of half the vertical angle; 90 degrees gives f = 1.
  const float f = 1.0f / std::tan(fovYDegrees * kDegToRad / 2);
  TMatrix4f m;
  m.At(0, 0) = f / aspect;
  m.At(1, 1) = f;
  // w_clip = -z_eye, so points in front of the camera get a positive w.
  m.At(3, 2) = -1;
  m.At(3, 3) = 0;
  if (farPlane > 0) {
    // The finite far plane uses the glFrustum depth terms, mapping z = -near to -1 and z = -far to
    // +1.
    m.At(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
    m.At(2, 3) = 2 * farPlane * nearPlane / (nearPlane - farPlane);
  } else {
    // The limit as the far plane goes to infinity, nudged so depth stays below 1.
    constexpr float kEpsilon = 2.4e-7f;
    m.At(2, 2) = kEpsilon - 1;
    m.At(2, 3) = (kEpsilon - 2) * nearPlane;
  }
  return m;
}
