// Materials: colours, a texture made from a picture file, blending, and the texture-combine
// shader that blends two textures by the lit colour.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/glscene/scene.h"

enum TGLTextureMode { tmDecal, tmModulate, tmReplace };
enum TGLTextureFilteringQuality { tfIsotropic, tfAnisotropic };
// tcStandard: the standard compressed format of the desktop (S3TC DXT1).
enum TGLTextureCompression { tcNone, tcStandard };
enum TBlendingMode { bmOpaque, bmAdditive };

// A GL name together with the context generation it was made in.
struct TGLHandle {
  unsigned Id = 0;
  unsigned Generation = 0;
  bool ValidIn(const TGLRenderContext& rc) const { return Id != 0 && Generation == rc.Generation; }
};

// A picture made ready as a texture: the work of loading one that needs no OpenGL, so that it
// may run on any thread before the texture takes it.
struct TGLTexturePicture {
  QSize Size;
  QImage Picture;  // 24-bit, gamma applied; without compression only
  std::vector<std::vector<uint8_t>> Levels;
  std::string Error;  // why the file could not be read; empty when it was
};

class TGLTexture {
 public:
  bool Disabled = true;
  // Applied to pictures loaded from then on: above 1 brightens, below 1 darkens.
  float ImageGamma = 1;
  TGLTextureMode TextureMode = tmDecal;
  TGLTextureFilteringQuality FilteringQuality = tfIsotropic;
  // Takes effect for pictures loaded from then on.
  TGLTextureCompression Compression = tcNone;

  // Loads the picture from a file; raises Exception naming the file when it cannot be read,
  // keeping the old picture.
  void LoadFromFile(const std::string& fileName);
  void SetPicture(const QImage& picture);
  // The picture of a file as LoadFromFile makes it with that gamma and compression.
  static TGLTexturePicture PreparePicture(const std::string& fileName, float imageGamma,
                                          TGLTextureCompression compression);
  // Takes a prepared picture as LoadFromFile would have made it now; raises its error alike.
  void LoadFromPrepared(TGLTexturePicture prepared);
  bool HasPicture() const { return !size_.isEmpty(); }
  // The picture as the texture holds it (gamma applied, and compressed if so loaded), 24-bit.
  QImage Picture() const;
  // The compressed levels made at load time (empty without compression). A compressed texture
  // keeps only these: every upload is made from them.
  int CompressedLevels() const { return static_cast<int>(compressed_.size()); }

  // Binds the texture to the active unit, uploading it first when the context lacks it.
  // Returns false when there is no picture.
  bool Bind(TGLRenderContext& rc);

 private:
  void Upload(TGLRenderContext& rc);
  QSize size_;
  QImage picture_;  // without compression only
  std::vector<std::vector<uint8_t>> compressed_;
  TGLHandle handle_;
  bool uploadedPicture_ = false;
};

struct TGLFaceProperties {
  TColorVector Ambient{0.2f, 0.2f, 0.2f, 1};
  TColorVector Diffuse{0.8f, 0.8f, 0.8f, 1};
  TColorVector Specular{0, 0, 0, 1};
  TColorVector Emission{0, 0, 0, 1};
};

struct TGLMaterial {
  TGLFaceProperties FrontProperties;
  TBlendingMode BlendingMode = bmOpaque;
  TGLTexture Texture;
};

class TGLLibMaterial;

// A shader takes over the texture units of the material it is attached to.
class TGLShader {
 public:
  virtual ~TGLShader() = default;
  virtual void Apply(TGLRenderContext& rc, TGLLibMaterial& material) = 0;
  virtual void UnApply(TGLRenderContext& rc) = 0;
};

// Sets up the fixed-function texture combiners from a small script, one statement a line:
//   TexN:=TexK;                         unit N passes texture K
//   TexN:=Interpolate(A, B, C);         unit N gives A * C + B * (1 - C)
// where an operand is TexK or PrimaryColor (the lit vertex colour). Blank lines are skipped.
class TGLTexCombineShader : public TGLShader {
 public:
  // Raises Exception on a statement it does not understand.
  void SetCombiners(const std::vector<std::string>& lines);
  const std::vector<std::string>& Combiners() const { return lines_; }

  void Apply(TGLRenderContext& rc, TGLLibMaterial& material) override;
  void UnApply(TGLRenderContext& rc) override;

  enum TSource { srcTexture0, srcTexture1, srcTexture2, srcTexture3, srcPrimaryColor };
  struct TStatement {
    int Unit = 0;
    bool Interpolate = false;
    TSource Args[3] = {srcTexture0, srcTexture0, srcTexture0};
  };
  const std::vector<TStatement>& Statements() const { return statements_; }

 private:
  std::vector<std::string> lines_;
  std::vector<TStatement> statements_;
};

class TGLMaterialLibrary;

class TGLLibMaterial {
 public:
  TGLLibMaterial(TGLMaterialLibrary* library, std::string name)
      : Name(std::move(name)), library_(library) {}

  std::string Name;
  TGLMaterial Material;
  // A material of the same library whose texture goes on the second texture unit.
  std::string Texture2Name;
  TGLShader* Shader = nullptr;

  TGLMaterialLibrary* Library() const { return library_; }

  void Apply(TGLRenderContext& rc);
  void UnApply(TGLRenderContext& rc);
  // The look of an object without a material: plain lit grey.
  static void ApplyDefault(TGLRenderContext& rc);
  static void UnApplyDefault(TGLRenderContext& rc);

 private:
  TGLMaterialLibrary* library_;
  bool secondUnit_ = false;
};

class TGLMaterialLibrary {
 public:
  TGLLibMaterial* AddMaterial(const std::string& name);
  int Count() const { return static_cast<int>(materials_.size()); }
  TGLLibMaterial* Materials(int index) const { return materials_.at(index).get(); }
  // nullptr when no material has that name.
  TGLLibMaterial* LibMaterialByName(const std::string& name) const;

 private:
  std::vector<std::unique_ptr<TGLLibMaterial>> materials_;
};

// The picture's mipmap levels in S3TC DXT1 blocks, largest first, down to 1 x 1.
std::vector<std::vector<uint8_t>> CompressDxt1Levels(const QImage& rgb888);
// One level of DXT1 blocks back as a 24-bit picture of width x height.
QImage DecodeDxt1Level(const std::vector<uint8_t>& blocks, int width, int height);
