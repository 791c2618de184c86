// The about window: a turning Earth with its day and night sides, air, sun and lens flare, six
// texts and a one-item menu that closes the window. Created hidden at start-up; its clock runs
// from then on, and it keeps its state between showings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/glscene/cadencer.h"
#include "platform/glscene/effects.h"
#include "platform/glscene/hud.h"
#include "platform/glscene/materials.h"
#include "platform/glscene/scene.h"
#include "platform/glscene/viewer.h"
#include "platform/lcl/controls.h"
#include "platform/lcl/forms.h"

class TFrmAbout : public TForm {
 public:
  TFrmAbout();
  ~TFrmAbout() override;

  // Components.
  TGLSceneViewer* GLSceneViewer1 = nullptr;
  std::unique_ptr<TGLScene> GLScene1;
  TGLDummyCube* DummyCube1 = nullptr;
  TGLDummyCube* WorldCube = nullptr;
  TGLSphere* EarthSphere = nullptr;
  TGLCamera* GlCamera = nullptr;
  TGLCamera* GLCameraControler = nullptr;
  TGLLightSource* LSSun = nullptr;
  TGLLensFlare* GLLensFlare1 = nullptr;
  TGLResolutionIndependantHUDText* HUDText1 = nullptr;
  TGLResolutionIndependantHUDText* HUDText2 = nullptr;
  TGLResolutionIndependantHUDText* HUDText3 = nullptr;
  TGLResolutionIndependantHUDText* HudText4 = nullptr;
  TGLResolutionIndependantHUDText* HUDText5 = nullptr;
  TGLResolutionIndependantHUDText* HUDText6 = nullptr;
  TGLAtmosphere* GLAtmosphere1 = nullptr;
  TGLGameMenu* GLGameMenu1 = nullptr;
  std::unique_ptr<TGLWindowsBitmapFont> GLWindowsBitmapFont1;
  std::unique_ptr<TGLWindowsBitmapFont> GLWindowsBitmapFont3;
  std::unique_ptr<TGLMaterialLibrary> GLMaterialLibrary1;
  std::unique_ptr<TGLMaterialLibrary> GLMaterialLibrary2;
  std::unique_ptr<TGLTexCombineShader> EarthCombiner;
  TGLCadencer* GLCadencer1 = nullptr;
  TTimer* Timer1 = nullptr;

  // Fields.
  std::string AppVersion;
  // Degrees per second.
  float RotationSpeed = 0;
  int32_t MouseX = 0;
  int32_t MouseY = 0;
  // Left-drag distance gathered since the last animation step: previous minus current position.
  int32_t DragDX = 0;
  int32_t DragDY = 0;
  // Seconds not yet used by the camera easing.
  float LerpTime = 0;

  // Handlers.
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& CloseAction);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormKeyPress(TObject* Sender, char& Key);
  void GLSceneViewer1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                               int Y);
  void GLSceneViewer1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void GLSceneViewer1MouseWheel(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos,
                                bool& Handled);
  void GLSceneViewer1BeforeRender(TObject* Sender);
  void GLCadencer1Progress(TObject* Sender, double DeltaTime, double NewTime);
  void Timer1Timer(TObject* Sender);
  // Loads a picture into the material's texture, compressed, when the file exists; a missing
  // file is no error.
  void LoadHighResTexture(TGLLibMaterial* LibMat, const std::string& FileName);

  // The program block has both globe pictures read and prepared on threads of their own before
  // the window exists; LoadHighResTexture takes such a picture when it is the one it would make.
  // Discarding waits for pictures no window took and drops them.
  static void PrefetchTextures();
  static void DiscardPrefetchedTextures();
};

extern TFrmAbout* FrmAbout;
