/*
 * Builds the about window's globe scene in code and animates it. The constructor creates fonts,
 * two material libraries, the scene graph, HUD texts and the viewer, then starts the cadencer and
 * a one-second timer. FormCreate adds the menu and texts and loads both globe textures; FormShow
 * and FormClose start and stop drawing. Each cadencer step turns the sphere, pulses the title,
 * applies gathered drag to the controller camera and eases the viewing camera toward it. Textures
 * may come from a shared list of pictures prepared on other threads by PrefetchTextures, taken by
 * LoadHighResTexture when file, gamma and compression match.
 */
#include "about/about.h"

#include <QVBoxLayout>
#include <cmath>
#include <future>
#include <system_error>
#include <vector>

#include "models/appsettings.h"
#include "platform/core/files.h"
#include "platform/lcl/keyboard.h"

TFrmAbout* FrmAbout = nullptr;

namespace {

// The globe pictures under the resources folder, and the gamma of their materials.
struct GlobeTexture {
  const char* file;
  float gamma;
};
// The same constant feeds both the material's gamma and the prefetch, so a prefetched picture's
// gamma equals the material's and LoadHighResTexture can take it.
constexpr GlobeTexture kDayTexture{"resources/land_ocean_ice_4096.jpg", 1.5f};
constexpr GlobeTexture kNightTexture{"resources/land_ocean_ice_lights_4096.jpg", 0.7f};

// Pictures being prepared for the window: the file, gamma and compression each was made for.
struct PrefetchedTexture {
  std::string fileName;
  float gamma;
  TGLTextureCompression compression;
  std::future<TGLTexturePicture> picture;
};
// Shared by every window and by the static prefetch calls; an entry leaves the list when a window
// takes its picture or when the list is discarded.
std::vector<PrefetchedTexture> prefetched;

void SetHud(TGLResolutionIndependantHUDText* hud, TGLWindowsBitmapFont* font, float x, float y,
            TTextAlignment alignment, TTextLayout layout, float scale, TColorVector color) {
  hud->BitmapFont = font;
  hud->Position = {x, y, 0};
  hud->Alignment = alignment;
  hud->Layout = layout;
  hud->Scale = {scale, scale, 1};
  hud->ModulateColor = color;
}

// White diffuse with modulate mode lets the lit colour scale the picture without tinting it.
void SetEarthTexture(TGLLibMaterial* m, float gamma) {
  m->Material.FrontProperties.Diffuse = {1, 1, 1, 1};
  m->Material.Texture.Disabled = false;
  m->Material.Texture.ImageGamma = gamma;
  m->Material.Texture.TextureMode = tmModulate;
  m->Material.Texture.FilteringQuality = tfAnisotropic;
}

}  // namespace

TFrmAbout::TFrmAbout() {
  SetClientSize(626, 525);
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetPosition(poMainFormCenter);
  // The form judges typed keys wherever the focus is.
  KeyPreview = true;

  // Fonts and materials.
  GLWindowsBitmapFont1 = std::make_unique<TGLWindowsBitmapFont>();
  GLWindowsBitmapFont1->Font.Name = "Colonna MT";
  GLWindowsBitmapFont1->Font.Height = 19;
  GLWindowsBitmapFont1->Font.Style = fsBold;
  GLWindowsBitmapFont3 = std::make_unique<TGLWindowsBitmapFont>();
  GLWindowsBitmapFont3->Font.Name = "Arial Narrow";
  GLWindowsBitmapFont3->Font.Height = 15;
  GLWindowsBitmapFont3->Font.Style = fsBold;

  EarthCombiner = std::make_unique<TGLTexCombineShader>();
  // Stage one passes the day texture through; stage two blends day and night by the primary
  // colour, so fully lit fragments show the day picture and unlit ones the night picture.
  EarthCombiner->SetCombiners({"Tex0:=Tex0;", "Tex1:=InterPolate(Tex0, Tex1, PrimaryColor);", ""});

  GLMaterialLibrary1 = std::make_unique<TGLMaterialLibrary>();
  TGLLibMaterial* earthDay = GLMaterialLibrary1->AddMaterial("earthDay");
  SetEarthTexture(earthDay, kDayTexture.gamma);
  // The day material names the night one as its second texture, which is what the combiner's Tex1
  // reads; GLSceneViewer1BeforeRender drops this pairing when the needed extensions are missing.
  earthDay->Texture2Name = "earthNight";
  earthDay->Shader = EarthCombiner.get();
  TGLLibMaterial* earthNight = GLMaterialLibrary1->AddMaterial("earthNight");
  SetEarthTexture(earthNight, kNightTexture.gamma);
  earthNight->Material.BlendingMode = bmAdditive;
  // A separate library holds only the menu's title material.
  GLMaterialLibrary2 = std::make_unique<TGLMaterialLibrary>();
  GLMaterialLibrary2->AddMaterial("LibMaterial");

  // The scene.
  GLScene1 = std::make_unique<TGLScene>();
  TGLBaseSceneObject* root = GLScene1->Objects();
  DummyCube1 = root->AddNewChild<TGLDummyCube>();
  WorldCube = DummyCube1->AddNewChild<TGLDummyCube>();
  EarthSphere = WorldCube->AddNewChild<TGLSphere>();
  EarthSphere->Radius = 0.5f;
  EarthSphere->Slices = 32;
  EarthSphere->Stacks = 32;
  EarthSphere->TurnAngle = -150;
  EarthSphere->Material.LibMaterialName = "earthDay";
  // Both cameras start at the same place: the controller takes mouse orbit and zoom directly, and
  // GlCamera follows it smoothly in GLCadencer1Progress.
  GlCamera = WorldCube->AddNewChild<TGLCamera>();
  GlCamera->CameraStyle = csInfinitePerspective;
  GlCamera->DepthOfView = 16000;
  GlCamera->FocalLength = 80;
  GlCamera->TargetObject = WorldCube;
  GlCamera->Position = {2, 0.5f, 1};
  GLCameraControler = WorldCube->AddNewChild<TGLCamera>();
  GLCameraControler->DepthOfView = 100;
  GLCameraControler->FocalLength = 50;
  GLCameraControler->TargetObject = WorldCube;
  GLCameraControler->Position = {2, 0.5f, 1};
  LSSun = DummyCube1->AddNewChild<TGLLightSource>();
  // Far from the globe, with no attenuation and a full 180-degree cutoff, so it lights the scene
  // like a distant sun.
  LSSun->Position = {8500, 8500, 0};
  LSSun->ConstAttenuation = 1;
  LSSun->LinearAttenuation = 0;
  LSSun->QuadraticAttenuation = 0;
  LSSun->SpotCutOff = 180;
  LSSun->SpotExponent = 0;
  GLLensFlare1 = LSSun->AddNewChild<TGLLensFlare>();
  GLLensFlare1->Seed = 1465;
  GLLensFlare1->StreakAngle = 0;

  TGLWindowsBitmapFont* font1 = GLWindowsBitmapFont1.get();
  TGLWindowsBitmapFont* font3 = GLWindowsBitmapFont3.get();
  HUDText1 = root->AddNewChild<TGLResolutionIndependantHUDText>();
  SetHud(HUDText1, font1, 0.5f, 0.05f, taCenter, tlCenter, 1, {1, 1, 1, 1});
  HUDText2 = root->AddNewChild<TGLResolutionIndependantHUDText>();
  SetHud(HUDText2, font1, 0.5f, 0.12f, taCenter, tlCenter, 0.75f, {1, 1, 0, 1});
  HUDText3 = root->AddNewChild<TGLResolutionIndependantHUDText>();
  SetHud(HUDText3, font1, 0.5f, 0.16f, taCenter, tlCenter, 0.75f,
         {0.576471f, 0.858824f, 0.439216f, 1});
  HudText4 = root->AddNewChild<TGLResolutionIndependantHUDText>();
  SetHud(HudText4, font3, 0.1f, 0.88f, taLeftJustify, tlTop, 1, {0.196078f, 0.8f, 0.196078f, 1});
  HUDText5 = root->AddNewChild<TGLResolutionIndependantHUDText>();
  SetHud(HUDText5, font3, 0.1f, 0.80f, taLeftJustify, tlCenter, 1, {1, 1, 1, 1});
  HUDText6 = root->AddNewChild<TGLResolutionIndependantHUDText>();
  SetHud(HUDText6, font3, 0.1f, 0.84f, taLeftJustify, tlCenter, 1, {1, 1, 1, 1});

  // Radii matched to EarthSphere's 0.5, with the shell reaching 0.6; LSSun serves as its sun.
  GLAtmosphere1 = root->AddNewChild<TGLAtmosphere>();
  GLAtmosphere1->Sun = LSSun;
  GLAtmosphere1->AtmosphereRadius = 0.6f;
  GLAtmosphere1->PlanetRadius = 0.5f;

  // The view fills the window.
  GLSceneViewer1 = new TGLSceneViewer(Client());
  auto* layout = new QVBoxLayout(Client());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(GLSceneViewer1);
  // The viewer renders through GlCamera, not through the controller.
  GLSceneViewer1->SetCamera(GlCamera);
  GLSceneViewer1->Buffer().BackgroundColor = clBlack;
  GLSceneViewer1->OnBeforeRender = [this](TObject* s) { GLSceneViewer1BeforeRender(s); };
  GLSceneViewer1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    GLSceneViewer1MouseDown(s, b, sh, x, y);
  };
  GLSceneViewer1->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) {
    GLSceneViewer1MouseMove(s, sh, x, y);
  };
  GLSceneViewer1->OnMouseWheel = [this](TObject* s, TShiftState sh, int d, TPoint p, bool& h) {
    GLSceneViewer1MouseWheel(s, sh, d, p, h);
  };

  // Clocks, running from creation on.
  GLCadencer1 = new TGLCadencer(this);
  GLCadencer1->SetScene(GLScene1.get());
  // Steps longer than 0.02 s are capped, which bounds the turning and easing done in one step.
  GLCadencer1->MaxDeltaTime = 0.02;
  GLCadencer1->OnProgress = [this](TObject* s, double dt, double t) {
    GLCadencer1Progress(s, dt, t);
  };
  // Enabled from creation, so the scene animates even while the window is hidden; FormShow and
  // FormClose toggle it later.
  GLCadencer1->SetEnabled(true);
  Timer1 = new TTimer(this);
  Timer1->SetInterval(1000);
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
  Timer1->SetEnabled(true);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  OnKeyPress = [this](TObject* s, char& k) { FormKeyPress(s, k); };
}

TFrmAbout::~TFrmAbout() {
  // Both clocks stop before the viewer is deleted so no step or tick reaches a deleted viewer.
  GLCadencer1->SetEnabled(false);
  Timer1->SetEnabled(false);
  // The view goes first: it draws the scene, the fonts and the materials below.
  delete GLSceneViewer1;
  GLSceneViewer1 = nullptr;
}

void TFrmAbout::FormCreate(TObject*) {
  // The menu exists only from here on; the mouse handlers check GLGameMenu1 for null until then.
  GLGameMenu1 = GLScene1->Objects()->AddNewChild<TGLGameMenu>();
  GLGameMenu1->MaterialLibrary = GLMaterialLibrary2.get();
  GLGameMenu1->TitleMaterialName = "LibMaterial";
  GLGameMenu1->TitleHeight = 20;
  GLGameMenu1->TitleWidth = 200;
  GLGameMenu1->Font = GLWindowsBitmapFont1.get();
  GLGameMenu1->Items = {"Click here to close..."};
  GLGameMenu1->Spacing = 1;
  GLGameMenu1->Selected = 0;
  GLGameMenu1->Position = {500, 500, 0};

  // Three degrees per second until a digit key changes it.
  RotationSpeed = 3.0f;

  HUDText1->Text = "Quorvane";
  HUDText2->Text = "Calculates the geoid height using the EGM96 or EGM2008 Geopotential Model.";
  HUDText3->Text = "Developed by the Quorvane project.";
  HudText4->Text = "Copyright (c) 2026 the Quorvane project.";
  HUDText5->Text = "Built with C++, Qt and OpenGL.";
  HUDText6->Text = "...free to use and distribute.";

  const std::string& resources = vConfigurations->ResourcesPath;
  // Materials(0) and Materials(1) are the day and night materials, in the order the constructor
  // added them.
  LoadHighResTexture(GLMaterialLibrary1->Materials(0), resources + kDayTexture.file);
  LoadHighResTexture(GLMaterialLibrary1->Materials(1), resources + kNightTexture.file);

  EarthSphere->Material.MaterialLibrary = GLMaterialLibrary1.get();
  GLMaterialLibrary1->LibMaterialByName("earthDay")->Shader = EarthCombiner.get();

  GLSceneViewer1->setVisible(false);
  GLSceneViewer1->Buffer().SetAntiAliasing(aa4x);
}

void TFrmAbout::FormShow(TObject*) {
  // The title is rebuilt from AppVersion at each showing, so a version set after creation still
  // appears.
  HUDText1->Text = "Quorvane v" + AppVersion + " " + " for Mac OS X";
  GLSceneViewer1->setEnabled(true);
  GLCadencer1->SetEnabled(true);
  GLSceneViewer1->setVisible(true);
}

void TFrmAbout::FormClose(TObject*, TCloseAction& CloseAction) {
  GLSceneViewer1->setEnabled(false);
  GLCadencer1->SetEnabled(false);
  // caHide keeps the form alive and hidden, so rotation speed, camera and texts persist to the
  // next showing.
  CloseAction = caHide;
}

void TFrmAbout::FormCloseQuery(TObject*, bool& CanClose) { CanClose = true; }

void TFrmAbout::FormKeyPress(TObject*, char& Key) {
  // Escape is judged from the key's current state; closing stops drawing and the clock first.
  if (IsKeyDown(VK_ESCAPE)) {
    GLSceneViewer1->setEnabled(false);
    GLCadencer1->SetEnabled(false);
    Close();
  }
  // A digit d sets the speed to d cubed degrees per second: '0' stops the globe, '3' gives 27 and
  // '9' gives 729.
  if (Key >= '0' && Key <= '9') {
    const int digit = Key - '0';
    RotationSpeed = static_cast<float>(digit * digit * digit);
  }
}

void TFrmAbout::GLSceneViewer1MouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
  // The press position is the start point for the drag deltas in GLSceneViewer1MouseMove.
  MouseX = X;
  MouseY = Y;
  if (!GLGameMenu1) return;
  GLGameMenu1->MouseMenuSelect(X, Y);
  // Any selection other than -1 closes the window, stopping drawing and the clock first.
  if (GLGameMenu1->Selected != -1) {
    GLSceneViewer1->setEnabled(false);
    GLCadencer1->SetEnabled(false);
    Close();
  }
}

void TFrmAbout::GLSceneViewer1MouseMove(TObject*, TShiftState Shift, int X, int Y) {
  if (GLGameMenu1) GLGameMenu1->MouseMenuSelect(X, Y);
  // Shift must equal the button alone: with a modifier held, neither branch runs.
  if (Shift == ssLeft) {
    // Previous minus current: dragging 30 pixels right adds -30 to DragDX, applied at the next
    // animation step.
    DragDX += MouseX - X;
    DragDY += MouseY - Y;
  } else if (Shift == ssRight) {
    // Moving up 10 pixels gives exponent 1 and multiplies the focal length by 1.05; moving down
    // divides it, so the zoom is geometric.
    const float exponent = static_cast<float>(MouseY - Y) * 0.1f;
    GlCamera->FocalLength = GlCamera->FocalLength * std::pow(1.05f, exponent);
  }
  MouseX = X;
  MouseY = Y;
}

void TFrmAbout::GLSceneViewer1MouseWheel(TObject*, TShiftState, int WheelDelta, TPoint,
                                         bool& Handled) {
  // A factor of 1.05 per 120-unit notch; positive deltas give factors above 1 and always apply,
  // while negative ones apply only while the controller's position is longer than 0.9, which keeps
  // it from closing in on the globe.
  if (WheelDelta > 0 || VectorLength(GLCameraControler->Position) > 0.9f) {
    GLCameraControler->AdjustDistanceToTarget(std::pow(1.05f, WheelDelta / 120.0f));
  }
  Handled = true;
}

void TFrmAbout::GLSceneViewer1BeforeRender(TObject*) {
  // The lens flare prepares against the viewer's buffer before each frame.
  GLLensFlare1->PreRender(&GLSceneViewer1->Buffer());
  TGLLibMaterial* earthDay = GLMaterialLibrary1->Materials(0);
  const TGLExtensions& ext = GLSceneViewer1->Buffer().Extensions;
  // Without both extensions the combiner cannot run, so the day material drops its shader and
  // second texture and renders as one texture.
  if (ext.ARB_multitexture && ext.ARB_texture_env_combine) {
    earthDay->Shader = EarthCombiner.get();
    earthDay->Texture2Name = "earthNight";
  } else {
    earthDay->Shader = nullptr;
    earthDay->Texture2Name = "";
  }
}

void TFrmAbout::GLCadencer1Progress(TObject*, double DeltaTime, double NewTime) {
  // Kept within one turn: the orientation is the same, and a float stays precise however long
  // the Earth turns.
  EarthSphere->TurnAngle =
      std::fmod(EarthSphere->TurnAngle + RotationSpeed * static_cast<float>(DeltaTime), 360.0f);

  // Sine and cosine of the elapsed time make the title swell and shrink by up to 5 percent on each
  // axis, out of phase.
  HUDText1->Scale.X = static_cast<float>(1 + 0.05 * std::sin(NewTime));
  HUDText1->Scale.Y = static_cast<float>(1 + 0.05 * std::cos(NewTime));

  if (DragDX != 0 || DragDY != 0) {
    // Gathered drag is scaled by 0.3 and clamped to 5 per step: a 30-pixel drag gives 9, cut to 5,
    // and the rest is lost when the deltas reset.
    GLCameraControler->MoveAroundTarget(ClampValue(DragDY * 0.3f, -5, 5),
                                        ClampValue(DragDX * 0.3f, -5, 5));
    DragDX = 0;
    DragDY = 0;
  }

  LerpTime += static_cast<float>(DeltaTime);
  // Easing in fixed 0.005 s slices keeps the follow rate independent of frame rate: a 0.02 s step
  // runs up to four slices, each closing 5 percent of the gap, and any remainder waits in
  // LerpTime.
  while (LerpTime > 0.005f) {
    GlCamera->Position = VectorLerp(GlCamera->Position, GLCameraControler->Position, 0.05f);
    LerpTime -= 0.005f;
  }

  // Asks for a repaint after each step so the changes are drawn.
  GLSceneViewer1->Invalidate();
}

void TFrmAbout::Timer1Timer(TObject*) { SetCaption("About Quorvane."); }

void TFrmAbout::LoadHighResTexture(TGLLibMaterial* LibMat, const std::string& FileName) {
  // Without the file the material keeps its current texture state.
  if (!FileExists(FileName)) return;
  TGLTexture& texture = LibMat->Material.Texture;
  // Compression is set before the search because it is part of what a prefetched picture must
  // match.
  texture.Compression = tcStandard;
  for (auto it = prefetched.begin(); it != prefetched.end(); ++it) {
    if (it->fileName == FileName && it->gamma == texture.ImageGamma &&
        it->compression == texture.Compression) {
      // get waits for the preparing thread and rethrows anything it threw; the entry is erased
      // before loading, and the function returns at once since erase invalidates the iterator.
      TGLTexturePicture picture = it->picture.get();
      prefetched.erase(it);
      texture.LoadFromPrepared(std::move(picture));
      return;
    }
  }
  // With no matching prefetch, the file is read here on the calling thread.
  texture.LoadFromFile(FileName);
}

void TFrmAbout::PrefetchTextures() {
  // Any earlier prefetch is dropped first, so at most one entry per globe picture exists.
  DiscardPrefetchedTextures();
  for (const GlobeTexture& globe : {kDayTexture, kNightTexture}) {
    const std::string fileName = vConfigurations->ResourcesPath + globe.file;
    if (!FileExists(fileName)) continue;
    try {
      // std::async with launch::async throws std::system_error when no thread can be started;
      // entries already queued stay usable.
      prefetched.push_back({fileName, globe.gamma, tcStandard,
                            std::async(std::launch::async, TGLTexture::PreparePicture, fileName,
                                       globe.gamma, tcStandard)});
    } catch (const std::system_error&) {
      return;  // no thread: the window reads the file itself
    }
  }
}

void TFrmAbout::DiscardPrefetchedTextures() { prefetched.clear(); }
