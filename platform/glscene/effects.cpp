/*
 * Draws a lens flare and a planet's atmosphere with fixed-function OpenGL 2.1. The flare works in
 * two steps: PreRender projects the object's position into the buffer, checks it against the view
 * bounds and the scene's spheres, and stores the screen point and a flag that DoRender then reads
 * to draw glow, streaks, ring and secondary discs as an overlay. The atmosphere draws two additive
 * strips between the planet's and the shell's outlines, facing the camera.
 */
#include "platform/glscene/effects.h"

#include <QOpenGLFunctions_2_1>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/glscene/viewer.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Whether the segment from a to b passes through a sphere of the scene.
bool HiddenBySphere(TGLScene* scene, const TVector3f& a, const TVector3f& b) {
  if (!scene) return false;
  bool hidden = false;
  const TVector3f d = b - a;
  const float length2 = VectorDotProduct(d, d);
  // Eye and light in one place count as unhidden, which also avoids dividing by zero.
  if (length2 <= 0) return false;
  scene->Objects()->ForEach([&](TGLBaseSceneObject* o) {
    auto* sphere = dynamic_cast<TGLSphere*>(o);
    if (hidden || !sphere || !sphere->Visible) return;
    const TVector3f c = sphere->AbsolutePosition();
    // The sphere centre projected onto the segment, clamped to its ends: for a segment from the
    // origin to (0,0,10) and a centre at (0,0,5), t is 0.5.
    const float t = ClampValue(VectorDotProduct(c - a, d) / length2, 0, 1);
    const TVector3f nearest = a + d * t;
    hidden = VectorLength(c - nearest) < sphere->Radius;
  });
  return hidden;
}

void Color(QOpenGLFunctions_2_1* gl, const TColorVector& c, float alphaScale = 1) {
  gl->glColor4f(c.R, c.G, c.B, c.A * alphaScale);
}

void Disc(QOpenGLFunctions_2_1* gl, float x, float y, float rx, float ry, int segments,
          const TColorVector& centre, const TColorVector& edge) {
  gl->glBegin(GL_TRIANGLE_FAN);
  Color(gl, centre);
  gl->glVertex2f(x, y);
  Color(gl, edge);
  for (int i = 0; i <= segments; ++i) {
    // i runs up to segments so the last vertex repeats the first and closes the fan.
    const float a = 2 * kPi * i / segments;
    gl->glVertex2f(x + rx * std::cos(a), y + ry * std::sin(a));
  }
  gl->glEnd();
}

// A small, fixed random sequence, so every frame draws the same flare.
class Lcg {
 public:
  explicit Lcg(int seed) : state_(static_cast<uint32_t>(seed)) {}
  float Next() {
    state_ = state_ * 1664525u + 1013904223u;
    // The top 24 bits of the state over 2^24 give a value in [0, 1).
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }

 private:
  uint32_t state_;
};

}  // namespace

// --- lens flare ---

void TGLLensFlare::PreRender(TGLSceneBuffer* buffer) {
  // Cleared first so each early return leaves the flare hidden.
  visible_ = false;
  if (!buffer || !buffer->Camera()) return;
  const TVector3f light = AbsolutePosition();
  if (!buffer->WorldToScreen(light, x_, y_)) return;
  if (x_ < 0 || y_ < 0 || x_ >= buffer->Width() || y_ >= buffer->Height()) return;
  visible_ = !HiddenBySphere(Scene(), buffer->Camera()->AbsolutePosition(), light);
}

void TGLLensFlare::DoRender(TGLRenderContext& rc) {
  if (!visible_) return;
  auto* gl = rc.GL;
  BeginOverlay(rc);
  gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  const int segments = std::max(Resolution, 8);
  const float size = static_cast<float>(Size);

  Disc(gl, x_, y_, size, size * Squeeze, segments, GlowCenterColor, GlowEdgeColor);

  // Streaks: thin bars through the light, bright in the middle.
  for (int k = 0; k < NumStreaks; ++k) {
    // Streaks spread over half a turn since each bar runs both ways: 4 streaks at angle 0 lie at
    // 0, 45, 90 and 135 degrees.
    const float a = (StreakAngle + 180.0f * k / NumStreaks) * kPi / 180;
    const float dx = std::cos(a) * size * 1.5f;
    const float dy = std::sin(a) * size * 1.5f * Squeeze;
    const float nx = -std::sin(a) * StreakWidth / 2;
    const float ny = std::cos(a) * StreakWidth / 2;
    gl->glBegin(GL_TRIANGLE_FAN);
    Color(gl, StreakColor);
    gl->glVertex2f(x_, y_);
    Color(gl, StreakColor, 0);
    gl->glVertex2f(x_ + dx, y_ + dy);
    gl->glVertex2f(x_ + nx, y_ + ny);
    gl->glVertex2f(x_ - dx, y_ - dy);
    gl->glVertex2f(x_ - nx, y_ - ny);
    gl->glVertex2f(x_ + dx, y_ + dy);
    gl->glEnd();
  }

  // Ring.
  gl->glBegin(GL_TRIANGLE_STRIP);
  for (int i = 0; i <= segments; ++i) {
    // Transparent at 0.6 of the size and opaque at 0.7, so the ring fades toward the light.
    const float a = 2 * kPi * i / segments;
    Color(gl, RingColor, 0);
    gl->glVertex2f(x_ + 0.6f * size * std::cos(a), y_ + 0.6f * size * Squeeze * std::sin(a));
    Color(gl, RingColor);
    gl->glVertex2f(x_ + 0.7f * size * std::cos(a), y_ + 0.7f * size * Squeeze * std::sin(a));
  }
  gl->glEnd();

  // Secondary discs on the line from the light through the middle of the view.
  const float cx = rc.Width / 2.0f;
  const float cy = rc.Height / 2.0f;
  // Reseeded each frame, so the discs keep their places and tints.
  Lcg random(Seed);
  for (int i = 0; i < NumSecs; ++i) {
    // 2t lies in [-1, 3): 0 is the light, 1 the middle of the view, 2 the light's mirror point
    // through it.
    const float t = 2 * random.Next() - 0.5f;
    const float radius = size * (0.05f + 0.25f * random.Next());
    const TColorVector tint{0.5f + 0.5f * random.Next(), 0.5f + 0.5f * random.Next(),
                            0.5f + 0.5f * random.Next(), 0.12f};
    TColorVector rim = tint;
    rim.A = 0.2f;
    Disc(gl, x_ + (cx - x_) * t * 2, y_ + (cy - y_) * t * 2, radius, radius, segments / 2, tint,
         rim);
  }
  EndOverlay(rc);
}

// --- atmosphere ---

void TGLAtmosphere::DoRender(TGLRenderContext& rc) {
  TGLCamera* camera = rc.Buffer ? rc.Buffer->Camera() : nullptr;
  if (!camera || AtmosphereRadius <= PlanetRadius) return;
  const TVector3f centre = AbsolutePosition();
  const TVector3f eye = camera->AbsolutePosition();
  const float distance = VectorLength(centre - eye);
  // From inside the shell the outline formula below would take the root of zero or less.
  if (distance <= AtmosphereRadius) return;

  // A ring facing the eye in the plane through the centre, sized so that it meets the
  // outlines the two spheres show from here.
  const TVector3f forward = (centre - eye) * (1 / distance);
  // An up vector not parallel to forward keeps the cross product from vanishing.
  const TVector3f up = std::abs(forward.Y) < 0.99f ? TVector3f{0, 1, 0} : TVector3f{1, 0, 0};
  const TVector3f right = VectorNormalize(VectorCrossProduct(forward, up));
  const TVector3f top = VectorCrossProduct(right, forward);
  // A sphere of radius r at distance d shows as a circle of r*d/sqrt(d*d - r*r) in the plane
  // through its centre: r = 3, d = 5 gives 3.75.
  auto outline = [&](float r) { return r * distance / std::sqrt(distance * distance - r * r); };
  const float inner = 0.98f * outline(PlanetRadius);
  const float outer = outline(AtmosphereRadius);
  const TVector3f sun =
      Sun ? VectorNormalize(Sun->AbsolutePosition() - centre) : TVector3f{0, 0, 0};

  auto* gl = rc.GL;
  gl->glMatrixMode(GL_MODELVIEW);
  gl->glLoadMatrixf(rc.View.Data());
  gl->glDisable(GL_LIGHTING);
  gl->glEnable(GL_DEPTH_TEST);
  // Depth test on, depth writes off: nearer geometry can hide the shell, but the shell leaves no
  // depth behind.
  gl->glDepthMask(GL_FALSE);
  gl->glEnable(GL_BLEND);
  gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE);

  // Bands from the planet's edge outward: the low colour, the high colour, then nothing.
  struct Band {
    float radius;
    TColorVector color;
    float alpha;
  };
  const float mid = inner + (outer - inner) * 0.35f;
  const Band bands[3] = {
      {inner, LowAtmColor, 1}, {mid, HighAtmColor, 0.8f}, {outer, HighAtmColor, 0}};
  const int slices = std::max(Slices, 8);
  // Two strips, inner band to middle and middle to outer, each vertex pair sharing a direction so
  // the colour blends across the band.
  for (int b = 0; b < 2; ++b) {
    gl->glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i <= slices; ++i) {
      const float a = 2 * kPi * i / slices;
      // Lit is the dot product with the sun plus 0.3, clamped: 1 toward the sun, 0.3 side-on, 0
      // away; without a sun every slice is fully lit.
      const TVector3f dir = right * std::cos(a) + top * std::sin(a);
      // Lit where the sun shines on that side of the shell, with a little light all round.
      const float lit = Sun ? ClampValue(VectorDotProduct(dir, sun) + 0.3f, 0, 1) : 1.0f;
      for (int k = b; k <= b + 1; ++k) {
        const Band& band = bands[k];
        gl->glColor4f(band.color.R * lit, band.color.G * lit, band.color.B * lit, band.alpha);
        const TVector3f p = centre + dir * band.radius;
        gl->glVertex3f(p.X, p.Y, p.Z);
      }
    }
    gl->glEnd();
  }
  gl->glDisable(GL_BLEND);
  gl->glDepthMask(GL_TRUE);
}
