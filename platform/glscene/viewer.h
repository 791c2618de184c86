// The 3D view: renders a scene through a camera with OpenGL 2.1 (compatibility profile) and
// reports the mouse. When no OpenGL context can be made it paints the scene's texts on its
// background instead, so a window that holds it still opens.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "platform/core/color.h"
#include "platform/glscene/scene.h"
#include "platform/lcl/types.h"

class QOpenGLWidget;

enum TGLAntiAliasing { aaDefault, aaNone, aa2x, aa4x };

// The extension flags of the view's OpenGL context, known once the context exists.
struct TGLExtensions {
  bool ARB_multitexture = false;
  bool ARB_texture_env_combine = false;
};

class TGLSceneBuffer {
 public:
  explicit TGLSceneBuffer(TGLSceneViewer* viewer) : viewer_(viewer) {}

  TColor BackgroundColor = clGray;
  TGLExtensions Extensions;

  TGLAntiAliasing AntiAliasing() const { return antiAliasing_; }
  // Takes effect when the context is made, at the view's first showing.
  void SetAntiAliasing(TGLAntiAliasing value);

  int Width() const;
  int Height() const;
  TGLCamera* Camera() const;
  // Where a scene point shows in the view, in pixels from the top-left corner; false when it
  // lies behind the camera.
  bool WorldToScreen(const TVector3f& point, float& x, float& y) const;

 private:
  TGLSceneViewer* viewer_;
  TGLAntiAliasing antiAliasing_ = aaDefault;
};

using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta,
                                            TPoint MousePos, bool& Handled)>;

class TGLSceneViewer : public QWidget {
 public:
  explicit TGLSceneViewer(QWidget* parent);
  ~TGLSceneViewer() override;

  TGLSceneBuffer& Buffer() { return buffer_; }
  TGLCamera* Camera() const { return camera_; }
  // The camera also names the scene the view shows.
  void SetCamera(TGLCamera* camera);

  TNotifyEvent OnBeforeRender;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;

  // Repaints on the next occasion.
  void Invalidate();
  // False when no OpenGL context could be made.
  bool UsesOpenGL() const { return surface_ != nullptr; }
  // Renders a frame and reads it back.
  QImage GrabFrame();
  int FramesRendered() const { return frames_; }

  // The scene is being destroyed.
  void SceneGone();
  void RenderFrame(QOpenGLFunctions_2_1* gl, QOpenGLContext* context);
  void ContextCreated(QOpenGLContext* context);
  void FramePresented();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  friend class TGLSceneBuffer;
  TGLSceneBuffer buffer_;
  TGLCamera* camera_ = nullptr;
  TGLScene* scene_ = nullptr;
  QOpenGLWidget* surface_ = nullptr;
  QWidget* fallback_ = nullptr;
  unsigned generation_ = 0;
  float maxAnisotropy_ = 1;
  int frames_ = 0;
};

// Whether this process can make the OpenGL context the view asks for (tried once).
bool OpenGLAvailable();
