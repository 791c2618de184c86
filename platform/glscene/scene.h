// The scene tree: objects placed relative to their parents, the cameras that look at it, its
// lights and its sphere. Everything here works without an OpenGL context; only the render
// methods need one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/glscene/vectorgeometry.h"

class QOpenGLContext;
class QOpenGLFunctions_2_1;
class QPainter;
class TGLCadencer;
class TGLMaterialLibrary;
class TGLScene;
class TGLSceneBuffer;
class TGLSceneViewer;

struct TColorVector {
  float R = 1;
  float G = 1;
  float B = 1;
  float A = 1;
};

// What a frame is drawn with.
struct TGLRenderContext {
  QOpenGLFunctions_2_1* GL = nullptr;
  QOpenGLContext* Context = nullptr;
  TGLSceneBuffer* Buffer = nullptr;
  // Changes with every new OpenGL context: names made in an older one are void.
  unsigned Generation = 0;
  // The most anisotropic filtering worth asking of this context; 1 for none.
  float MaxAnisotropy = 1;
  // The view in logical pixels.
  int Width = 0;
  int Height = 0;
  TMatrix4f Projection;
  TMatrix4f View;
};

// Switches to drawing in view pixels (origin at the top-left corner), without depth test or
// lighting, blending by alpha; EndOverlay switches back.
void BeginOverlay(TGLRenderContext& rc);
void EndOverlay(TGLRenderContext& rc);

class TGLBaseSceneObject {
 public:
  TGLBaseSceneObject() = default;
  virtual ~TGLBaseSceneObject();
  TGLBaseSceneObject(const TGLBaseSceneObject&) = delete;
  TGLBaseSceneObject& operator=(const TGLBaseSceneObject&) = delete;

  // A new object of class T as the last child of this one.
  template <class T>
  T* AddNewChild() {
    auto child = std::make_unique<T>();
    T* raw = child.get();
    Adopt(std::move(child));
    return raw;
  }

  TGLBaseSceneObject* Parent() const { return parent_; }
  TGLScene* Scene() const { return scene_; }
  int Count() const { return static_cast<int>(children_.size()); }
  TGLBaseSceneObject* Children(int index) const { return children_.at(index).get(); }
  // This object and everything below it, parents before children, in tree order.
  void ForEach(const std::function<void(TGLBaseSceneObject*)>& visit);

  // Relative to the parent.
  TVector3f Position;
  // Degrees about the object's up axis (y), counter-clockwise seen from above.
  float TurnAngle = 0;
  bool Visible = true;

  TMatrix4f AbsoluteMatrix() const;
  TVector3f AbsolutePosition() const;
  // A point of the scene in this object's parent's coordinates.
  TVector3f AbsoluteToParent(const TVector3f& point) const;

  // Draws this object, then its children.
  void Render(TGLRenderContext& rc);
  virtual void DoRender(TGLRenderContext& rc);
  // Draws what the object can show without OpenGL (texts), into a view of width x height.
  virtual void PaintWithoutGL(QPainter& painter, int width, int height);

 private:
  void Adopt(std::unique_ptr<TGLBaseSceneObject> child);
  void SetScene(TGLScene* scene);
  friend class TGLScene;

  TGLBaseSceneObject* parent_ = nullptr;
  TGLScene* scene_ = nullptr;
  std::vector<std::unique_ptr<TGLBaseSceneObject>> children_;
};

class TGLScene {
 public:
  TGLScene();
  ~TGLScene();
  TGLScene(const TGLScene&) = delete;
  TGLScene& operator=(const TGLScene&) = delete;

  // The root of the tree.
  TGLBaseSceneObject* Objects() const { return root_.get(); }

  // Viewers show the scene and cadencers step it; they tell the scene themselves.
  void AddViewer(TGLSceneViewer* viewer);
  void RemoveViewer(TGLSceneViewer* viewer);
  void AddCadencer(TGLCadencer* cadencer);
  void RemoveCadencer(TGLCadencer* cadencer);
  // Whether some viewer shows the scene on screen now.
  bool Showing() const;
  // A viewer has put a frame on screen.
  void FramePresented();

 private:
  std::unique_ptr<TGLBaseSceneObject> root_;
  std::vector<TGLSceneViewer*> viewers_;
  std::vector<TGLCadencer*> cadencers_;
};

// A point of reference; draws nothing.
class TGLDummyCube : public TGLBaseSceneObject {
 public:
  float CubeSize = 1;
};

enum TGLCameraStyle { csPerspective, csInfinitePerspective };

class TGLCamera : public TGLBaseSceneObject {
 public:
  TGLBaseSceneObject* TargetObject = nullptr;
  // Millimetres, see FieldOfView.
  float FocalLength = 50;
  // Distance of the far clipping plane; ignored by the infinite perspective.
  float DepthOfView = 100;
  TGLCameraStyle CameraStyle = csPerspective;
  // The top of the picture, in the parent's coordinates.
  TVector3f Up{0, 1, 0};

  // The point looked at, in scene coordinates: the target's position, else straight ahead
  // along -z.
  TVector3f AbsoluteTarget() const;
  float DistanceToTarget() const;
  // Turns the camera about its target by two angles in degrees, keeping the distance: the
  // pitch tilts it toward the up axis (positive moves it down, and it stops just short of the
  // poles so the picture never flips), the turn swings it about the up axis (positive moves it
  // to its right).
  void MoveAroundTarget(float pitchDelta, float turnDelta);
  // Multiplies the distance to the target by `distanceRatio`, along the line to the target.
  void AdjustDistanceToTarget(float distanceRatio);

  // The angle, in degrees, that `pixels` of the view span. The camera behaves like a 35 mm
  // camera whose film is the view itself at 96 dots per inch: a lens of FocalLength millimetres
  // sees 2 * atan(film / (2 * FocalLength)) across a film of `pixels` * 25.4 / 96 millimetres,
  // so doubling the focal length halves the tangent of the half-angle, as on a real lens. Kept
  // between 0.001 and 179 degrees.
  float FieldOfView(float pixels) const;
  TMatrix4f ProjectionMatrix(int width, int height) const;
  TMatrix4f ViewMatrix() const;

  static constexpr float kNearPlane = 0.01f;
};

class TGLLightSource : public TGLBaseSceneObject {
 public:
  float ConstAttenuation = 1;
  float LinearAttenuation = 0;
  float QuadraticAttenuation = 0;
  // 180 shines in all directions.
  float SpotCutOff = 180;
  float SpotExponent = 0;
  TColorVector Ambient{0, 0, 0, 1};
  TColorVector Diffuse{1, 1, 1, 1};
  TColorVector Specular{1, 1, 1, 1};

  // Switches the light on as OpenGL light `index`, placed in the current view.
  void Setup(TGLRenderContext& rc, int index) const;
};

// How an object finds its material: by name in a material library.
struct TGLMaterialReference {
  TGLMaterialLibrary* MaterialLibrary = nullptr;
  std::string LibMaterialName;
};

class TGLSphere : public TGLBaseSceneObject {
 public:
  float Radius = 0.5f;
  int Slices = 16;
  int Stacks = 16;
  TGLMaterialReference Material;

  void DoRender(TGLRenderContext& rc) override;

 private:
  // Triangle strips, one per stack: position, normal and texture coordinates per vertex.
  void BuildMesh();
  std::vector<float> vertices_;
  float builtRadius_ = -1;
  int builtSlices_ = -1;
  int builtStacks_ = -1;
};
