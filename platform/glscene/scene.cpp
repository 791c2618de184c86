/*
 * Builds and draws the scene tree. Each object owns its children, knows its parent and its scene,
 * and places itself relative to its parent by a turn about y followed by a translation, so an
 * absolute matrix is the product of the matrices up the parent chain. The scene owns the root and
 * keeps non-owning lists of viewers and cadencers, and it unlinks them when it is destroyed. The
 * camera derives its target, projection and view from these matrices, and it can orbit or dolly
 * about its target. Lights load their position under the view matrix. The sphere rebuilds its
 * strip mesh only when its parameters change, and draws it between its material's Apply and
 * UnApply.
 */
#include "platform/glscene/scene.h"

#include <QOpenGLFunctions_2_1>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/glscene/cadencer.h"
#include "platform/glscene/materials.h"
#include "platform/glscene/viewer.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Direction (w = 0) through the rotation part of a matrix.
TVector3f TransformDirection(const TMatrix4f& m, const TVector3f& v) {
  const auto r = Transform(m, {v.X, v.Y, v.Z, 0});
  return {r[0], r[1], r[2]};
}

// A point (w = 1) also picks up m's translation column. The result's w is dropped without a
// divide, which is exact for the affine matrices built from translations and y turns.
TVector3f TransformPoint(const TMatrix4f& m, const TVector3f& v) {
  const auto r = Transform(m, {v.X, v.Y, v.Z, 1});
  return {r[0], r[1], r[2]};
}

}  // namespace

void BeginOverlay(TGLRenderContext& rc) {
  auto* gl = rc.GL;
  gl->glMatrixMode(GL_PROJECTION);
  gl->glLoadIdentity();
  // Top and bottom are passed swapped so that y grows downward from the top-left corner.
  gl->glOrtho(0, rc.Width, rc.Height, 0, -1, 1);
  gl->glMatrixMode(GL_MODELVIEW);
  gl->glLoadIdentity();
  gl->glDisable(GL_DEPTH_TEST);
  // Depth writes are also switched off, so the overlay leaves the depth buffer as the scene left
  // it.
  gl->glDepthMask(GL_FALSE);
  gl->glDisable(GL_LIGHTING);
  gl->glEnable(GL_BLEND);
  gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void EndOverlay(TGLRenderContext& rc) {
  auto* gl = rc.GL;
  gl->glDisable(GL_BLEND);
  gl->glDepthMask(GL_TRUE);
  gl->glEnable(GL_DEPTH_TEST);
  gl->glMatrixMode(GL_PROJECTION);
  // The projection is restored from rc rather than popped, so rc.Projection must hold the
  // projection this frame was drawn with. The modelview stays the identity that BeginOverlay
  // loaded.
  gl->glLoadMatrixf(rc.Projection.Data());
  gl->glMatrixMode(GL_MODELVIEW);
}

// --- objects ---

TGLBaseSceneObject::~TGLBaseSceneObject() = default;

// The child gets its parent and scene before it is stored. SetScene recurses, so a whole adopted
// subtree takes the new scene at every level.
void TGLBaseSceneObject::Adopt(std::unique_ptr<TGLBaseSceneObject> child) {
  child->parent_ = this;
  child->SetScene(scene_);
  children_.push_back(std::move(child));
}

void TGLBaseSceneObject::SetScene(TGLScene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetScene(scene);
}

void TGLBaseSceneObject::ForEach(const std::function<void(TGLBaseSceneObject*)>& visit) {
  // Pre-order depth-first walk. The object the walk is called on is visited too.
  visit(this);
  for (auto& c : children_) c->ForEach(visit);
}

TMatrix4f TGLBaseSceneObject::AbsoluteMatrix() const {
  // The local transform turns first and then shifts, so a point p maps to Position +
  // RotY(TurnAngle)·p. For example, TurnAngle 90 takes (0,0,-1) to (-1,0,0) before the shift.
  const TMatrix4f local = TranslationMatrix(Position) * RotationYMatrix(TurnAngle);
  // Recurses to the root, so every call recomputes the whole chain.
  return parent_ ? parent_->AbsoluteMatrix() * local : local;
}

TVector3f TGLBaseSceneObject::AbsolutePosition() const {
  return TransformPoint(AbsoluteMatrix(), {0, 0, 0});
}

TVector3f TGLBaseSceneObject::AbsoluteToParent(const TVector3f& point) const {
  if (!parent_) return point;
  // Parents only move and turn, so the inverse is the transposed rotation.
  const TMatrix4f m = parent_->AbsoluteMatrix();
  // Undo the parent's absolute translation, then apply the transposed 3x3 block. Example: a parent
  // at (5,0,0) turned 90 degrees maps the scene point (5,0,-1) to d = (0,0,-1), and then to
  // (1,0,0).
  const TVector3f d = point - TVector3f{m.At(0, 3), m.At(1, 3), m.At(2, 3)};
  return {m.At(0, 0) * d.X + m.At(1, 0) * d.Y + m.At(2, 0) * d.Z,
          m.At(0, 1) * d.X + m.At(1, 1) * d.Y + m.At(2, 1) * d.Z,
          m.At(0, 2) * d.X + m.At(1, 2) * d.Y + m.At(2, 2) * d.Z};
}

void TGLBaseSceneObject::Render(TGLRenderContext& rc) {
  // A hidden object hides its whole subtree, because its children are never visited.
  if (!Visible) return;
  DoRender(rc);
  for (auto& c : children_) c->Render(rc);
}

void TGLBaseSceneObject::DoRender(TGLRenderContext&) {}

void TGLBaseSceneObject::PaintWithoutGL(QPainter&, int, int) {}

// --- scene ---

TGLScene::TGLScene() : root_(std::make_unique<TGLBaseSceneObject>()) { root_->SetScene(this); }

TGLScene::~TGLScene() {
  // Loops run over copies so they stay valid whatever the callees do. Afterwards, viewers hold no
  // scene, so their destructors won't call back into this one.
  for (TGLSceneViewer* v : std::vector<TGLSceneViewer*>(viewers_)) v->SceneGone();
  for (TGLCadencer* c : std::vector<TGLCadencer*>(cadencers_)) c->Scene = nullptr;
}

void TGLScene::AddViewer(TGLSceneViewer* viewer) {
  // Duplicates are ignored, so one RemoveViewer always clears a viewer.
  if (std::find(viewers_.begin(), viewers_.end(), viewer) == viewers_.end()) {
    viewers_.push_back(viewer);
  }
}

// Removing a viewer that isn't listed does nothing.
void TGLScene::RemoveViewer(TGLSceneViewer* viewer) { std::erase(viewers_, viewer); }

void TGLScene::AddCadencer(TGLCadencer* cadencer) {
  if (std::find(cadencers_.begin(), cadencers_.end(), cadencer) == cadencers_.end()) {
    cadencers_.push_back(cadencer);
  }
}

void TGLScene::RemoveCadencer(TGLCadencer* cadencer) { std::erase(cadencers_, cadencer); }

// False when no viewers are registered.
bool TGLScene::Showing() const {
  return std::any_of(viewers_.begin(), viewers_.end(),
                     [](const TGLSceneViewer* v) { return v->isVisible(); });
}

void TGLScene::FramePresented() {
  // The copy keeps the loop valid even if a cadencer registers or unregisters during the call.
  for (TGLCadencer* c : std::vector<TGLCadencer*>(cadencers_)) c->FramePresented();
}

// --- camera ---

TVector3f TGLCamera::AbsoluteTarget() const {
  // A target object takes precedence. Otherwise the target is the point one unit along the
  // camera's local -z, turned by TurnAngle and by every parent.
  if (TargetObject) return TargetObject->AbsolutePosition();
  return TransformPoint(AbsoluteMatrix(), {0, 0, -1});
}

float TGLCamera::DistanceToTarget() const {
  return VectorLength(AbsolutePosition() - AbsoluteTarget());
}

void TGLCamera::MoveAroundTarget(float pitchDelta, float turnDelta) {
  // Position is relative to the parent, so the orbit is computed in the parent's coordinates and
  // the target is brought into them first.
  const TVector3f target = AbsoluteToParent(AbsoluteTarget());
  const TVector3f up = VectorNormalize(Up);
  TVector3f offset = Position - target;
  const float distance = VectorLength(offset);
  // A camera sitting exactly on its target has no direction to orbit, so it stays where it is.
  if (distance <= 0) return;

  // Polar angle from the up axis, kept just short of the poles.
  constexpr float kPoleMargin = 0.025f;
  // The cosine is clamped so that acos stays defined when rounding pushes it slightly past 1.
  // Example: up (0,1,0) and offset (0,0,10) give cos 0, so polar is 90 degrees; a pitchDelta of 30
  // makes newPolar 120 degrees, below the horizon. The margin is 0.025 radians, about 1.4 degrees.
  const float polar = std::acos(ClampValue(VectorDotProduct(up, offset) / distance, -1, 1));
  const float newPolar = ClampValue(polar + pitchDelta * kPi / 180, kPoleMargin, kPi - kPoleMargin);
  // up × offset is perpendicular to both. Turning up about it by the polar angle therefore lands
  // in the offset's own vertical half-plane.
  TVector3f right = VectorCrossProduct(up, offset);
  // The threshold scales with distance, so the test doesn't depend on scene size. The fallback
  // crosses with x, or with z when up lies near x, to avoid a second degenerate product.
  if (VectorLength(right) < 1e-6f * distance) {
    // Exactly above or below the target: any horizontal axis will do.
    right = VectorCrossProduct(up, std::abs(up.X) < 0.9f ? TVector3f{1, 0, 0} : TVector3f{0, 0, 1});
  }
  right = VectorNormalize(right);
  // Rebuild the offset from the up axis, tipped by the new polar angle, then turned.
  offset = VectorRotateAround(up * distance, right, newPolar * 180 / kPi);
  // turnDelta is already in degrees, and turning about up leaves the new polar angle unchanged.
  offset = VectorRotateAround(offset, up, turnDelta);
  Position = target + offset;
}

void TGLCamera::AdjustDistanceToTarget(float distanceRatio) {
  const TVector3f target = AbsoluteToParent(AbsoluteTarget());
  // A ratio of 0.5 halves the distance and 2 doubles it. A ratio of 0 puts the camera on the
  // target, after which MoveAroundTarget does nothing; a negative ratio moves it through to the
  // opposite side.
  Position = target + (Position - target) * distanceRatio;
}

float TGLCamera::FieldOfView(float pixels) const {
  // 25.4 mm per inch divided by 96 pixels per inch is about 0.265 mm per pixel.
  constexpr float kMillimetresPerPixel = 25.4f / 96;
  // The floor avoids a divide by zero; a zero or negative FocalLength then gives the widest angle.
  // Example: 480 pixels at 50 mm is a 127 mm film, atan(1.27) ≈ 51.8 degrees, so the angle is
  // about 103.6 degrees.
  const float focal = std::max(FocalLength, 1e-6f);
  const float angle = 2 * std::atan(pixels * kMillimetresPerPixel / (2 * focal)) * 180 / kPi;
  // The right drag has no limit: keep the projection finite at either end.
  return ClampValue(angle, 0.001f, 179);
}

TMatrix4f TGLCamera::ProjectionMatrix(int width, int height) const {
  // Sizes below 1 become 1, so a collapsed view still gives a finite aspect.
  const int w = std::max(width, 1);
  const int h = std::max(height, 1);
  // A far distance of 0 selects PerspectiveMatrix's infinite branch.
  const float far = CameraStyle == csInfinitePerspective ? 0.0f : DepthOfView;
  // The angle spans the view's height, since PerspectiveMatrix takes a vertical field of view; the
  // horizontal span follows from the aspect.
  return PerspectiveMatrix(FieldOfView(static_cast<float>(h)), static_cast<float>(w) / h,
                           kNearPlane, far);
}

TMatrix4f TGLCamera::ViewMatrix() const {
  // Up is given in the parent's coordinates, so it is turned by the parent's rotation. Without a
  // parent, the identity leaves it unchanged.
  const TMatrix4f parent = Parent() ? Parent()->AbsoluteMatrix() : TMatrix4f{};
  return LookAtMatrix(AbsolutePosition(), AbsoluteTarget(), TransformDirection(parent, Up));
}

// --- light ---

void TGLLightSource::Setup(TGLRenderContext& rc, int index) const {
  auto* gl = rc.GL;
  const GLenum light = GL_LIGHT0 + index;
  const TVector3f p = AbsolutePosition();
  // w = 1 makes the light positional rather than directional.
  const float position[4] = {p.X, p.Y, p.Z, 1};
  gl->glMatrixMode(GL_MODELVIEW);
  // OpenGL transforms GL_POSITION by the current modelview when it is set. Loading the view alone
  // therefore takes the scene position into eye space.
  gl->glLoadMatrixf(rc.View.Data());
  gl->glLightfv(light, GL_POSITION, position);
  // Passing &Ambient.R relies on R, G, B and A lying consecutively in the struct.
  gl->glLightfv(light, GL_AMBIENT, &Ambient.R);
  gl->glLightfv(light, GL_DIFFUSE, &Diffuse.R);
  gl->glLightfv(light, GL_SPECULAR, &Specular.R);
  gl->glLightf(light, GL_CONSTANT_ATTENUATION, ConstAttenuation);
  gl->glLightf(light, GL_LINEAR_ATTENUATION, LinearAttenuation);
  gl->glLightf(light, GL_QUADRATIC_ATTENUATION, QuadraticAttenuation);
  gl->glLightf(light, GL_SPOT_CUTOFF, SpotCutOff);
  gl->glLightf(light, GL_SPOT_EXPONENT, SpotExponent);
  gl->glEnable(light);
}

// --- sphere ---

void TGLSphere::BuildMesh() {
  // The built parameters are recorded so DoRender can spot changes. Slices below 3 and Stacks
  // below 2 are raised to those minimums.
  builtRadius_ = Radius;
  builtSlices_ = std::max(Slices, 3);
  builtStacks_ = std::max(Stacks, 2);
  vertices_.clear();
  // Each stack has (slices + 1) pairs of vertices at 8 floats each. Example: 16 by 16 reserves
  // 16·17·2·8 = 4352 floats.
  vertices_.reserve(static_cast<size_t>(builtStacks_) * (builtSlices_ + 1) * 2 * 8);
  // Texture s runs with the longitude from the +z axis eastward (counter-clockwise seen from
  // above), t from the north pole (the picture's top row) to the south pole.
  for (int i = 0; i < builtStacks_; ++i) {
    // j reaches builtSlices_, so the seam vertex is repeated with s = 1 rather than 0, and the
    // texture wraps fully.
    for (int j = 0; j <= builtSlices_; ++j) {
      // k alternates between ring i and ring i + 1, the zigzag order a triangle strip needs.
      for (int k = 0; k < 2; ++k) {
        const float t = static_cast<float>(i + k) / builtStacks_;
        const float s = static_cast<float>(j) / builtSlices_;
        // lat runs from +pi/2 at t = 0 to -pi/2 at t = 1, so +y is the north pole, and n is the
        // unit direction from the centre.
        const float lat = kPi / 2 - t * kPi;
        const float lon = 2 * kPi * s;
        const TVector3f n{std::cos(lat) * std::sin(lon), std::sin(lat),
                          std::cos(lat) * std::cos(lon)};
        vertices_.insert(vertices_.end(),
                         {n.X * Radius, n.Y * Radius, n.Z * Radius, n.X, n.Y, n.Z, s, t});
      }
    }
  }
}

void TGLSphere::DoRender(TGLRenderContext& rc) {
  // The initial -1 values force a build on the first draw; after that, the mesh is rebuilt only
  // when the radius or the raised counts differ from the built ones.
  if (builtRadius_ != Radius || builtSlices_ != std::max(Slices, 3) ||
      builtStacks_ != std::max(Stacks, 2)) {
    BuildMesh();
  }
  auto* gl = rc.GL;
  gl->glMatrixMode(GL_MODELVIEW);
  // The modelview is the view times the object's absolute matrix, so the mesh is drawn in the
  // object's own frame.
  gl->glLoadMatrixf((rc.View * AbsoluteMatrix()).Data());

  // When there is no library, or no material comes back for the name, the default material is
  // applied and later unapplied instead.
  TGLLibMaterial* material =
      Material.MaterialLibrary
          ? Material.MaterialLibrary->LibMaterialByName(Material.LibMaterialName)
          : nullptr;
  if (material) {
    material->Apply(rc);
  } else {
    TGLLibMaterial::ApplyDefault(rc);
  }
  gl->glEnable(GL_DEPTH_TEST);
  gl->glEnable(GL_CULL_FACE);
  // Normals are renormalised after transformation.
  gl->glEnable(GL_NORMALIZE);

  // Floats 0–2 of each vertex are the position, 3–5 the normal and 6–7 the texture coordinates.
  const GLsizei stride = 8 * sizeof(float);
  gl->glEnableClientState(GL_VERTEX_ARRAY);
  gl->glEnableClientState(GL_NORMAL_ARRAY);
  gl->glVertexPointer(3, GL_FLOAT, stride, vertices_.data());
  gl->glNormalPointer(GL_FLOAT, stride, vertices_.data() + 3);
  // Both texture units get the same coordinates, so a material using a second unit finds them.
  for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
    gl->glClientActiveTexture(unit);
    gl->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    gl->glTexCoordPointer(2, GL_FLOAT, stride, vertices_.data() + 6);
  }
  // Stack i is its own strip of (slices + 1)·2 vertices, starting at i times that count.
  const GLsizei perStrip = (builtSlices_ + 1) * 2;
  for (int i = 0; i < builtStacks_; ++i)
    gl->glDrawArrays(GL_TRIANGLE_STRIP, i * perStrip, perStrip);
  // Units are disabled in reverse, so the client-active unit is left at GL_TEXTURE0.
  for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
    gl->glClientActiveTexture(unit);
    gl->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  gl->glDisableClientState(GL_NORMAL_ARRAY);
  gl->glDisableClientState(GL_VERTEX_ARRAY);
  gl->glDisable(GL_CULL_FACE);

  if (material) {
    material->UnApply(rc);
  } else {
    TGLLibMaterial::UnApplyDefault(rc);
  }
}
