// Light effects: the lens flare of a light source and the glowing shell of a planet's
// atmosphere.
#pragma once

#include "platform/glscene/scene.h"

// The flare a bright light makes in a camera lens: a glow with streaks and a ring where the
// light shows, and fainter discs along the line through the middle of the view. Place it at
// its light (as the light's child).
class TGLLensFlare : public TGLBaseSceneObject {
 public:
  // Radius of the glow in pixels.
  int Size = 50;
  // Seeds the places, sizes and tints of the secondary discs.
  int Seed = 1465;
  // Height of the glow over its width.
  float Squeeze = 1;
  int NumStreaks = 4;
  int StreakWidth = 2;
  // Degrees.
  float StreakAngle = 0;
  int NumSecs = 8;
  // Segments of the glow's and ring's circles.
  int Resolution = 64;
  TColorVector GlowCenterColor{1, 1, 0.8f, 1};
  TColorVector GlowEdgeColor{1, 0.6f, 0.2f, 0};
  TColorVector RingColor{0.8f, 0.8f, 1, 0.15f};
  TColorVector StreakColor{1, 1, 0.9f, 0.6f};

  // Works out where the flare shows in the coming frame of `buffer` and whether the light is
  // in view and not hidden behind a sphere of the scene.
  void PreRender(TGLSceneBuffer* buffer);
  bool FlareVisible() const { return visible_; }
  float FlareX() const { return x_; }
  float FlareY() const { return y_; }

  void DoRender(TGLRenderContext& rc) override;

 private:
  bool visible_ = false;
  float x_ = 0;
  float y_ = 0;
};

// A shell of air around a planet: a ring around the planet's outline, bright where the sun
// lights it and fading outward.
class TGLAtmosphere : public TGLBaseSceneObject {
 public:
  TGLBaseSceneObject* Sun = nullptr;
  float AtmosphereRadius = 3.5f;
  float PlanetRadius = 3;
  int Slices = 64;
  TColorVector LowAtmColor{0.75f, 0.9f, 1, 1};
  TColorVector HighAtmColor{0.1f, 0.35f, 1, 1};

  void DoRender(TGLRenderContext& rc) override;
};
