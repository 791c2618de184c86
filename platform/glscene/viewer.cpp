/*
 * Implements the viewer widget. It holds either an OpenGL surface or, when this process can't
 * create a context, a painted fallback; both let mouse events pass through to the viewer. The
 * surface hands context creation and each frame to the viewer, which records a context generation
 * and an anisotropy limit, clears, sets the projection and lights, and renders the camera's scene
 * tree. frameSwapped is relayed to the scene's cadencers. The buffer takes its size and camera
 * from the viewer and projects scene points to pixels.
 */
#include "platform/glscene/viewer.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QOpenGLWidget>
#include <QPainter>
#include <QSurfaceFormat>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <string>

#include "platform/lcl/controls.h"

namespace {

QSurfaceFormat ViewFormat(TGLAntiAliasing aa) {
  QSurfaceFormat f;
  f.setRenderableType(QSurfaceFormat::OpenGL);
  f.setVersion(2, 1);
  f.setProfile(QSurfaceFormat::CompatibilityProfile);
  f.setDepthBufferSize(24);
  // Only aa2x and aa4x ask for samples; every other value gets none.
  f.setSamples(aa == aa4x ? 4 : aa == aa2x ? 2 : 0);
  return f;
}

// Shared by all viewers, so each new context in any viewer gets a distinct Generation.
unsigned nextGeneration = 0;

// The OpenGL surface of a view; the view does the drawing.
class TGLViewerSurface : public QOpenGLWidget {
 public:
  explicit TGLViewerSurface(TGLSceneViewer* viewer) : QOpenGLWidget(viewer), viewer_(viewer) {
    // Mouse events reach the viewer underneath, whose handlers fire the events.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFormat(ViewFormat(aaDefault));
    // frameSwapped marks the frame as on screen, which is when the scene's cadencers are told.
    connect(this, &QOpenGLWidget::frameSwapped, this, [this] { viewer_->FramePresented(); });
  }

 protected:
  void initializeGL() override {
    gl_ = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context());
    // Without 2.1 functions, paintGL draws nothing, but the viewer still learns of the context.
    if (gl_) gl_->initializeOpenGLFunctions();
    viewer_->ContextCreated(context());
  }
  void paintGL() override {
    if (gl_) viewer_->RenderFrame(gl_, context());
  }

 private:
  TGLSceneViewer* viewer_;
  QOpenGLFunctions_2_1* gl_ = nullptr;
};

// Paints the scene's texts on the background, for a process without OpenGL.
class TGLViewerFallback : public QWidget {
 public:
  TGLViewerFallback(TGLSceneViewer* viewer, std::function<TGLScene*()> scene)
      : QWidget(viewer), viewer_(viewer), scene_(std::move(scene)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The whole rectangle is filled below, so Qt needn't clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const TColor bg = viewer_->Buffer().BackgroundColor;
    p.fillRect(rect(), QColor(Red(bg), Green(bg), Blue(bg)));
    // The callback returns the viewer's current scene, which SetCamera and SceneGone can change.
    if (TGLScene* scene = scene_()) {
      scene->Objects()->ForEach(
          [&](TGLBaseSceneObject* o) { o->PaintWithoutGL(p, width(), height()); });
    }
  }

 private:
  TGLSceneViewer* viewer_;
  std::function<TGLScene*()> scene_;
};

}  // namespace

bool OpenGLAvailable() {
  // Probed once per process with a throwaway context, and the result is kept in a function-local
  // static.
  static const bool available = [] {
    QOpenGLContext probe;
    probe.setFormat(ViewFormat(aaDefault));
    return probe.create();
  }();
  return available;
}

// --- buffer ---

void TGLSceneBuffer::SetAntiAliasing(TGLAntiAliasing value) {
  antiAliasing_ = value;
  // A surface that already has a valid context keeps its format; the new value is only stored.
  if (viewer_->surface_ && !viewer_->surface_->isValid()) {
    viewer_->surface_->setFormat(ViewFormat(value));
  }
}

int TGLSceneBuffer::Width() const { return viewer_->width(); }
int TGLSceneBuffer::Height() const { return viewer_->height(); }
TGLCamera* TGLSceneBuffer::Camera() const { return viewer_->Camera(); }

bool TGLSceneBuffer::WorldToScreen(const TVector3f& point, float& x, float& y) const {
  const TGLCamera* camera = Camera();
  if (!camera) return false;
  const TMatrix4f m = camera->ProjectionMatrix(Width(), Height()) * camera->ViewMatrix();
  const auto clip = Transform(m, {point.X, point.Y, point.Z, 1});
  // w equals -z in eye space, so w <= 0 means the point is at or behind the camera and has no
  // screen position.
  if (clip[3] <= 0) return false;
  // -1..1 maps to 0..Width, and y is flipped so that 0 is the top. Example: the centre of an
  // 800x600 view gives (400, 300).
  x = (clip[0] / clip[3] + 1) / 2 * Width();
  y = (1 - clip[1] / clip[3]) / 2 * Height();
  return true;
}

// --- viewer ---

TGLSceneViewer::TGLSceneViewer(QWidget* parent) : QWidget(parent), buffer_(this) {
  setMouseTracking(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (OpenGLAvailable()) {
    surface_ = new TGLViewerSurface(this);
    layout->addWidget(surface_);
  } else {
    fallback_ = new TGLViewerFallback(this, [this] { return scene_; });
    layout->addWidget(fallback_);
  }
}

TGLSceneViewer::~TGLSceneViewer() {
  // scene_ is null after SceneGone, so a viewer that outlives its scene doesn't touch it.
  if (scene_) scene_->RemoveViewer(this);
}

void TGLSceneViewer::SetCamera(TGLCamera* camera) {
  // The viewer leaves its old camera's scene before joining the new camera's scene, taken at call
  // time.
  if (scene_) scene_->RemoveViewer(this);
  camera_ = camera;
  scene_ = camera ? camera->Scene() : nullptr;
  if (scene_) scene_->AddViewer(this);
  Invalidate();
}

void TGLSceneViewer::SceneGone() {
  scene_ = nullptr;
  // The camera is cleared too, since it was part of the gone scene's tree.
  camera_ = nullptr;
}

void TGLSceneViewer::Invalidate() {
  if (surface_) {
    surface_->update();
  } else if (fallback_) {
    fallback_->update();
  }
}

QImage TGLSceneViewer::GrabFrame() {
  if (surface_) return surface_->grabFramebuffer();
  return fallback_->grab().toImage();
}

void TGLSceneViewer::ContextCreated(QOpenGLContext* context) {
  // A fresh number per context lets OpenGL names tagged with an older generation be recognised as
  // void.
  generation_ = ++nextGeneration;
  // Reset so that a context without the extension reports 1.
  maxAnisotropy_ = 1;
  auto* gl = context->functions();
  const auto* renderer = reinterpret_cast<const char*>(gl->glGetString(GL_RENDERER));
  const std::string name = renderer ? renderer : "";
  // Software rasterisers filter anisotropically so slowly (seconds a frame from 4x on with
  // llvmpipe) that the view would stop moving; they filter trilinearly instead.
  const bool software = name.find("llvmpipe") != std::string::npos ||
                        name.find("softpipe") != std::string::npos ||
                        name.find("Software") != std::string::npos;
  if (!software && context->hasExtension("GL_EXT_texture_filter_anisotropic")) {
    constexpr GLenum kMaxAnisotropy = 0x84FF;  // GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
    gl->glGetFloatv(kMaxAnisotropy, &maxAnisotropy_);
  }
  // Recorded on the buffer again for each new context.
  buffer_.Extensions.ARB_multitexture = context->hasExtension("GL_ARB_multitexture");
  buffer_.Extensions.ARB_texture_env_combine = context->hasExtension("GL_ARB_texture_env_combine");
}

void TGLSceneViewer::FramePresented() {
  if (scene_) scene_->FramePresented();
}

void TGLSceneViewer::RenderFrame(QOpenGLFunctions_2_1* gl, QOpenGLContext* context) {
  TGLRenderContext rc;
  rc.GL = gl;
  rc.Context = context;
  rc.Buffer = &buffer_;
  rc.Generation = generation_;
  rc.MaxAnisotropy = maxAnisotropy_;
  rc.Width = width();
  rc.Height = height();

  // Handlers run before the matrices are computed, so changes they make to the camera or the
  // objects show in this frame.
  if (OnBeforeRender) FireEvent([this] { OnBeforeRender(this); });

  const TColor bg = buffer_.BackgroundColor;
  gl->glClearColor(Red(bg) / 255.0f, Green(bg) / 255.0f, Blue(bg) / 255.0f, 1);
  gl->glDepthMask(GL_TRUE);
  // glClear honours the depth mask, so depth writes are switched on first.
  gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Counts every cleared frame, including those drawn without a camera or scene.
  ++frames_;
  // Without a camera or scene, the view stays the plain background.
  if (!camera_ || !scene_) return;

  rc.Projection = camera_->ProjectionMatrix(rc.Width, rc.Height);
  rc.View = camera_->ViewMatrix();
  gl->glMatrixMode(GL_PROJECTION);
  gl->glLoadMatrixf(rc.Projection.Data());
  gl->glEnable(GL_DEPTH_TEST);
  gl->glDepthFunc(GL_LEQUAL);
  gl->glShadeModel(GL_SMOOTH);
  gl->glDisable(GL_LIGHTING);
  gl->glDisable(GL_BLEND);

  int light = 0;
  GLint maxLights = 8;
  gl->glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
  // All lights are switched off first, so lights removed since the last frame don't linger.
  for (int i = 0; i < maxLights; ++i) gl->glDisable(GL_LIGHT0 + i);
  scene_->Objects()->ForEach([&](TGLBaseSceneObject* o) {
    // Lights are numbered in tree order, and any beyond the limit are ignored.
    if (auto* source = dynamic_cast<TGLLightSource*>(o); source && light < maxLights) {
      source->Setup(rc, light++);
    }
  });
  scene_->Objects()->Render(rc);
}

void TGLSceneViewer::mousePressEvent(QMouseEvent* event) {
  const std::optional<TMouseButton> button = ToMouseButton(event->button());
  // Buttons that ToMouseButton doesn't map are dropped.
  if (!OnMouseDown || !button) return;
  const QPoint pos = event->position().toPoint();
  FireEvent([&] {
    OnMouseDown(this, *button, ToShiftState(event->buttons(), event->modifiers()), pos.x(),
                pos.y());
  });
}

void TGLSceneViewer::mouseMoveEvent(QMouseEvent* event) {
  if (!OnMouseMove) return;
  const QPoint pos = event->position().toPoint();
  FireEvent([&] {
    OnMouseMove(this, ToShiftState(event->buttons(), event->modifiers()), pos.x(), pos.y());
  });
}

void TGLSceneViewer::wheelEvent(QWheelEvent* event) {
  bool handled = false;
  if (OnMouseWheel) {
    const QPoint pos = event->position().toPoint();
    FireEvent([&] {
      OnMouseWheel(this, ToShiftState(event->buttons(), event->modifiers()),
                   event->angleDelta().y(), Point(pos.x(), pos.y()), handled);
    });
  }
  // The event is accepted only when the handler sets handled; otherwise Qt passes the wheel on to
  // the parent widget.
  event->setAccepted(handled);
}
