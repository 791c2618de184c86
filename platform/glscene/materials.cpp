/*
 * Turns pictures into OpenGL textures and applies library materials through the fixed-function
 * pipeline. Loading has two steps: PreparePicture reads and decodes a file without OpenGL,
 * applying gamma and, when asked, encoding DXT1 mipmap levels; then LoadFromPrepared stores the
 * result, and Bind uploads it on first use in each context generation. The DXT1 encoder works on 4
 * x 4 blocks and halves the picture with a box filter until it reaches 1 x 1. A material sets its
 * lighting colours, its blending and up to two texture units, and an attached combine shader then
 * rewrites those units' environment.
 */
#include "platform/glscene/materials.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <regex>

#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "platform/core/parallel.h"

#ifndef GL_COMPRESSED_RGB_S3TC_DXT1_EXT
// Fallback definitions so the code builds against GL headers that lack these extension constants.
#define GL_COMPRESSED_RGB_S3TC_DXT1_EXT 0x83F0
#endif
#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif

namespace {

// --- S3TC DXT1 ---

using Rgb = std::array<int, 3>;

// Keeps the top 5, 6 and 5 bits of red, green and blue; (255, 128, 0) packs to 0xFC00.
uint16_t To565(const Rgb& c) {
  return static_cast<uint16_t>(((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3));
}

// Widens each channel by repeating its high bits in the low ones, so 31 becomes 255, 0 stays 0,
// and a green of 32 becomes 130.
Rgb From565(uint16_t v) {
  const int r = (v >> 11) & 31;
  const int g = (v >> 5) & 63;
  const int b = v & 31;
  return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// One 4 x 4 block: the ends of the colour box's diagonal that follows the block's colours,
// pulled in a little, and each pixel on the nearest of the four colours between them.
void EncodeBlock(const std::array<Rgb, 16>& px, uint8_t* out) {
  // lo starts at the top of the range and hi at the bottom, so the first pixel sets both.
  Rgb lo{255, 255, 255};
  Rgb hi{0, 0, 0};
  Rgb mean{0, 0, 0};
  for (const Rgb& p : px) {
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min(lo[c], p[c]);
      hi[c] = std::max(hi[c], p[c]);
      mean[c] += p[c];
    }
  }
  // Channels that fall while the widest one rises run along the other diagonal.
  int widest = 0;
  // Ties keep the earlier channel, with red checked first.
  for (int c = 1; c < 3; ++c) {
    if (hi[c] - lo[c] > hi[widest] - lo[widest]) widest = c;
  }
  for (int c = 0; c < 3; ++c) {
    if (c == widest) continue;
    // 16 * p - mean is sixteen times the pixel's distance from the average, so the sum has the
    // covariance's sign without any division.
    long cov = 0;
    for (const Rgb& p : px)
      cov += static_cast<long>(16 * p[c] - mean[c]) * (16 * p[widest] - mean[widest]);
    // Swapping this channel's ends moves the endpoints to the box corners on the other diagonal.
    if (cov < 0) std::swap(lo[c], hi[c]);
  }
  for (int c = 0; c < 3; ++c) {
    // Moves each end a sixteenth of the span inward, so a span of 0..255 gives 15 and 240. A
    // swapped channel has a negative inset, which still moves both ends inward.
    const int inset = (hi[c] - lo[c]) / 16;
    hi[c] -= inset;
    lo[c] += inset;
  }
  uint16_t c0 = To565(hi);
  uint16_t c1 = To565(lo);
  uint32_t indices = 0;
  // Equal ends leave every index at 0, so the whole block takes c0.
  if (c0 != c1) {
    // Four-colour blocks need c0 > c1.
    if (c0 < c1) std::swap(c0, c1);
    const Rgb e0 = From565(c0);
    const Rgb e1 = From565(c1);
    // Each pixel's place along the line from e1 to e0 picks the nearest of the colours
    // e1, 1/3, 2/3 and e0 of the way, which the block codes as 1, 3, 2 and 0.
    const int axis[3] = {e0[0] - e1[0], e0[1] - e1[1], e0[2] - e1[2]};
    const int length2 = axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2];
    static constexpr uint32_t kCode[4] = {1, 3, 2, 0};
    for (int i = 0; i < 16; ++i) {
      const int along = (px[i][0] - e1[0]) * axis[0] + (px[i][1] - e1[1]) * axis[1] +
                        (px[i][2] - e1[2]) * axis[2];
      // This is 3 * along / length2 rounded to the nearest step. A pixel 0.4 of the way gives 1.2
      // + 0.5, floored to 1, which is code 3. Different 565 values always widen to different
      // colours, so length2 is above zero here.
      const int step = std::clamp((6 * along + length2) / (2 * length2), 0, 3);
      indices |= kCode[step] << (2 * i);
    }
  }
  // Little-endian: c0, then c1, then 32 index bits, two for each pixel, with pixel 0 in the lowest
  // bits.
  out[0] = c0 & 0xFF;
  out[1] = c0 >> 8;
  out[2] = c1 & 0xFF;
  out[3] = c1 >> 8;
  for (int k = 0; k < 4; ++k) out[4 + k] = (indices >> (8 * k)) & 0xFF;
}

// Runs rows(begin, end) over 0..count in parts spread over the cores: a 4096 x 2048 picture is
// prepared while the program starts. Rows are independent, so the result is the same.
void ForRows(int count, int perPart, const std::function<void(int, int)>& rows) {
  // The part count rounds up. A count of 100 at 16 a part gives 7 parts, the last covering
  // 96..100. Each part must write only its own rows.
  ParallelFor((count + perPart - 1) / perPart, [&](int part) {
    const int begin = part * perPart;
    rows(begin, std::min(count, begin + perPart));
  });
}

std::vector<uint8_t> EncodeLevel(const QImage& image) {
  const int w = image.width();
  const int h = image.height();
  // Block counts round up, so a width of 10 needs 3 block columns.
  const int bw = (w + 3) / 4;
  const int bh = (h + 3) / 4;
  std::vector<uint8_t> out(static_cast<size_t>(bw) * bh * 8);
  ForRows(bh, 16, [&](int byBegin, int byEnd) {
    std::array<Rgb, 16> px;
    for (int by = byBegin; by < byEnd; ++by) {
      for (int bx = 0; bx < bw; ++bx) {
        for (int y = 0; y < 4; ++y) {
          // Clamping repeats the last row and column in partial blocks; a height of 6 makes the
          // second block row read rows 4, 5, 5, 5.
          const uchar* row = image.constScanLine(std::min(by * 4 + y, h - 1));
          for (int x = 0; x < 4; ++x) {
            // Three bytes a pixel, so the image must be RGB888; CompressDxt1Levels converts it
            // before calling.
            const uchar* p = row + 3 * std::min(bx * 4 + x, w - 1);
            px[y * 4 + x] = {p[0], p[1], p[2]};
          }
        }
        // Blocks take 8 bytes each, stored row by row.
        EncodeBlock(px, &out[(static_cast<size_t>(by) * bw + bx) * 8]);
      }
    }
  });
  return out;
}

QImage HalveBox(const QImage& image) {
  // Sizes round down but never below 1, so 5 x 1 becomes 2 x 1 and then 1 x 1. A dimension of 1
  // reads the same pixel twice.
  const int w = std::max(1, image.width() / 2);
  const int h = std::max(1, image.height() / 2);
  QImage half(w, h, QImage::Format_RGB888);
  uchar* bits = half.bits();  // the new picture's own pixels, before any thread touches them
  const qsizetype stride = half.bytesPerLine();
  ForRows(h, 64, [&](int yBegin, int yEnd) {
    for (int y = yBegin; y < yEnd; ++y) {
      const uchar* r0 = image.constScanLine(std::min(2 * y, image.height() - 1));
      const uchar* r1 = image.constScanLine(std::min(2 * y + 1, image.height() - 1));
      uchar* d = bits + y * stride;
      for (int x = 0; x < w; ++x) {
        const int x0 = 3 * std::min(2 * x, image.width() - 1);
        const int x1 = 3 * std::min(2 * x + 1, image.width() - 1);
        for (int c = 0; c < 3; ++c) {
          d[3 * x + c] =
              static_cast<uchar>((r0[x0 + c] + r0[x1 + c] + r1[x0 + c] + r1[x1 + c] + 2) / 4);
        }
      }
    }
  });
  return half;
}

GLint EnvMode(TGLTextureMode mode) {
  switch (mode) {
    case tmModulate:
      return GL_MODULATE;
    case tmReplace:
      return GL_REPLACE;
    // tmDecal, and any other value, maps to GL_DECAL.
    default:
      return GL_DECAL;
  }
}

}  // namespace

std::vector<std::vector<uint8_t>> CompressDxt1Levels(const QImage& rgb888) {
  std::vector<std::vector<uint8_t>> levels;
  // A null picture gives no levels.
  if (rgb888.isNull()) return levels;
  QImage level = rgb888.convertToFormat(QImage::Format_RGB888);
  for (;;) {
    levels.push_back(EncodeLevel(level));
    // A 4 x 2 picture yields levels of 4 x 2, 2 x 1 and 1 x 1.
    if (level.width() == 1 && level.height() == 1) break;
    level = HalveBox(level);
  }
  return levels;
}

QImage DecodeDxt1Level(const std::vector<uint8_t>& blocks, int width, int height) {
  QImage image(width, height, QImage::Format_RGB888);
  const int bw = (width + 3) / 4;
  const int bh = (height + 3) / 4;
  // Block data too short for this size gives a null image.
  if (blocks.size() < static_cast<size_t>(bw) * bh * 8) return {};
  for (int by = 0; by < bh; ++by) {
    for (int bx = 0; bx < bw; ++bx) {
      const uint8_t* b = &blocks[(static_cast<size_t>(by) * bw + bx) * 8];
      const uint16_t c0 = static_cast<uint16_t>(b[0] | b[1] << 8);
      const uint16_t c1 = static_cast<uint16_t>(b[2] | b[3] << 8);
      const Rgb e0 = From565(c0);
      const Rgb e1 = From565(c1);
      std::array<Rgb, 4> colour{e0, e1, Rgb{}, Rgb{}};
      for (int c = 0; c < 3; ++c) {
        // The order of the two stored ends chooses the mode, which is why the encoder keeps c0
        // above c1. In three-colour mode, colour[3] stays zero.
        if (c0 > c1) {
          colour[2][c] = (2 * e0[c] + e1[c]) / 3;
          colour[3][c] = (e0[c] + 2 * e1[c]) / 3;
        } else {
          colour[2][c] = (e0[c] + e1[c]) / 2;  // and black for code 3
        }
      }
      // b[7] is widened before the 24-bit shift, so the shift stays within an unsigned 32-bit
      // value.
      const uint32_t indices = b[4] | b[5] << 8 | b[6] << 16 | static_cast<uint32_t>(b[7]) << 24;
      // Pixels of partial blocks that lie past the picture's edge are skipped.
      for (int y = 0; y < 4 && by * 4 + y < height; ++y) {
        uchar* row = image.scanLine(by * 4 + y);
        for (int x = 0; x < 4 && bx * 4 + x < width; ++x) {
          const Rgb& p = colour[(indices >> (2 * (4 * y + x))) & 3];
          uchar* d = row + 3 * (bx * 4 + x);
          for (int c = 0; c < 3; ++c) d[c] = static_cast<uchar>(p[c]);
        }
      }
    }
  }
  return image;
}

// --- texture ---

namespace {

// The picture as a texture holds it: 24-bit with the gamma applied, and its compressed levels.
void MakeTexturePicture(const QImage& picture, float gamma, TGLTextureCompression compression,
                        TGLTexturePicture& out) {
  QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  // A gamma of 1, 0 or below leaves the pixels unchanged. With a gamma of 2, a value of 64 maps to
  // 128.
  if (gamma > 0 && gamma != 1) {
    std::array<uchar, 256> lut;
    for (int v = 0; v < 256; ++v) {
      lut[v] = static_cast<uchar>(std::lround(255 * std::pow(v / 255.0, 1.0 / gamma)));
    }
    uchar* bits = rgb.bits();  // the picture's own pixels, before any thread touches them
    const qsizetype stride = rgb.bytesPerLine();
    ForRows(rgb.height(), 64, [&](int yBegin, int yEnd) {
      for (int y = yBegin; y < yEnd; ++y) {
        uchar* row = bits + y * stride;
        for (int x = 0; x < 3 * rgb.width(); ++x) row[x] = lut[row[x]];
      }
    });
  }
  out.Size = rgb.size();
  // Compressed textures keep only Levels; Picture stays empty.
  if (compression == tcStandard) {
    // Compressing now, while the program starts, keeps the first showing quick; the levels
    // are a sixth of the picture, which is not kept beside them.
    out.Levels = CompressDxt1Levels(rgb);
  } else {
    out.Picture = std::move(rgb);
  }
}

}  // namespace

TGLTexturePicture TGLTexture::PreparePicture(const std::string& fileName, float imageGamma,
                                             TGLTextureCompression compression) {
  TGLTexturePicture prepared;
  const std::string cannotRead = "Cannot read the picture \"" + fileName + "\": ";
  // The file's bytes through the byte stream, which takes regular files only: a FIFO or a
  // device in the picture's place would block or never end.
  QByteArray bytes;
  try {
    TFileStream stream(fileName);
    const int64_t size = stream.Size();
    // Negative sizes and sizes above 1 GiB both give the "too large" error.
    if (size < 0 || size > (int64_t{1} << 30)) {
      prepared.Error = cannotRead + "too large.";
      return prepared;
    }
    bytes.resize(static_cast<qsizetype>(size));
    // The second resize trims the buffer to the bytes the stream actually returned.
    bytes.resize(static_cast<qsizetype>(stream.Read(bytes.data(), size)));
  } catch (const Exception& e) {
    prepared.Error = cannotRead + e.Message() + ".";
    return prepared;
  }
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  // The reader works out the picture's format from the bytes in memory.
  QImageReader reader(&buffer);
  const QImage image = reader.read();
  if (image.isNull()) {
    prepared.Error = cannotRead + reader.errorString().toStdString() + ".";
    return prepared;
  }
  MakeTexturePicture(image, imageGamma, compression, prepared);
  return prepared;
}

void TGLTexture::LoadFromPrepared(TGLTexturePicture prepared) {
  // The error is raised before any member changes, so the old picture and its upload stay as they
  // were.
  if (!prepared.Error.empty()) throw Exception(prepared.Error);
  size_ = prepared.Size;
  compressed_ = std::move(prepared.Levels);
  picture_ = std::move(prepared.Picture);
  // Forces the next Bind to upload the new picture.
  uploadedPicture_ = false;
}

void TGLTexture::LoadFromFile(const std::string& fileName) {
  LoadFromPrepared(PreparePicture(fileName, ImageGamma, Compression));
}

void TGLTexture::SetPicture(const QImage& picture) {
  TGLTexturePicture prepared;
  MakeTexturePicture(picture, ImageGamma, Compression, prepared);
  LoadFromPrepared(std::move(prepared));
}

QImage TGLTexture::Picture() const {
  // For a compressed texture, level 0 is decoded again on every call.
  if (compressed_.empty()) return picture_;
  return DecodeDxt1Level(compressed_[0], size_.width(), size_.height());
}

bool TGLTexture::Bind(TGLRenderContext& rc) {
  if (!HasPicture()) return false;
  // Uploads when the handle comes from another generation or when a new picture has not yet been
  // sent.
  if (!handle_.ValidIn(rc) || !uploadedPicture_) Upload(rc);
  rc.GL->glBindTexture(GL_TEXTURE_2D, handle_.Id);
  return true;
}

void TGLTexture::Upload(TGLRenderContext& rc) {
  auto* gl = rc.GL;
  // Only an id made in this generation is deleted here.
  if (handle_.ValidIn(rc)) {
    GLuint old = handle_.Id;
    gl->glDeleteTextures(1, &old);
  }
  GLuint id = 0;
  gl->glGenTextures(1, &id);
  handle_ = {id, rc.Generation};
  gl->glBindTexture(GL_TEXTURE_2D, id);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  if (FilteringQuality == tfAnisotropic && rc.MaxAnisotropy > 1) {
    gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, rc.MaxAnisotropy);
  }
  const int w = size_.width();
  const int h = size_.height();
  gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);  // QImage rows start on 4-byte boundaries
  if (!compressed_.empty()) {
    const bool s3tc = rc.Context->hasExtension("GL_EXT_texture_compression_s3tc");
    for (int level = 0; level < CompressedLevels(); ++level) {
      const auto& data = compressed_[level];
      // w >> level matches HalveBox's sizes: a width of 5 gives 5, 2 and 1.
      const int lw = std::max(1, w >> level);
      const int lh = std::max(1, h >> level);
      if (s3tc) {
        gl->glCompressedTexImage2D(GL_TEXTURE_2D, level, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, lw, lh, 0,
                                   static_cast<GLsizei>(data.size()), data.data());
      } else {
        // A context without the format gets the same pixels, decoded for the upload only.
        const QImage decoded = DecodeDxt1Level(data, lw, lh);
        gl->glTexImage2D(GL_TEXTURE_2D, level, GL_RGB, lw, lh, 0, GL_RGB, GL_UNSIGNED_BYTE,
                         decoded.constBits());
      }
    }
    // Limits sampling to the levels actually supplied, since the level count comes from the stored
    // picture.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, CompressedLevels() - 1);
  } else {
    // Set before the upload, so the driver builds the mipmaps from this base level.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     picture_.constBits());
  }
  uploadedPicture_ = true;
}

// --- combiner shader ---

void TGLTexCombineShader::SetCombiners(const std::vector<std::string>& lines) {
  // These patterns run on the line after spaces are removed and letters are lowered, so "Tex1 :=
  // Tex0" matches.
  static const std::regex pass(R"(tex([0-3]):=tex([0-3]);?)");
  static const std::regex interpolate(R"(tex([0-3]):=interpolate\((\w+),(\w+),(\w+)\);?)");
  auto source = [](const std::string& operand, const std::string& line) {
    if (operand == "primarycolor") return srcPrimaryColor;
    if (operand.size() == 4 && operand.starts_with("tex") && operand[3] >= '0' &&
        operand[3] <= '3') {
      return static_cast<TSource>(operand[3] - '0');
    }
    throw Exception("Unknown texture combiner operand in \"" + line + "\".");
  };
  std::vector<TStatement> statements;
  for (const std::string& line : lines) {
    std::string s;
    for (char c : line) {
      if (!std::isspace(static_cast<unsigned char>(c))) {
        s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
    }
    // Lines that are empty or hold only spaces are skipped.
    if (s.empty()) continue;
    std::smatch m;
    TStatement st;
    if (std::regex_match(s, m, pass)) {
      st.Unit = std::stoi(m[1]);
      // The pass form takes only texture units, read straight from the digit.
      st.Args[0] = static_cast<TSource>(std::stoi(m[2]));
    } else if (std::regex_match(s, m, interpolate)) {
      st.Unit = std::stoi(m[1]);
      st.Interpolate = true;
      for (int k = 0; k < 3; ++k) st.Args[k] = source(m[k + 2], line);
    } else {
      throw Exception("Unsupported texture combiner \"" + line + "\".");
    }
    statements.push_back(st);
  }
  // Nothing is stored until every line has parsed, so an exception leaves the previous script in
  // place.
  lines_ = lines;
  statements_ = std::move(statements);
}

void TGLTexCombineShader::Apply(TGLRenderContext& rc, TGLLibMaterial&) {
  auto* gl = rc.GL;
  // Checking a unit also makes it the active one, so the sources are worked out before the
  // statement's own unit is activated.
  auto enabled = [&](int unit) {
    gl->glActiveTexture(GL_TEXTURE0 + unit);
    return gl->glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
  };
  for (const TStatement& st : statements_) {
    auto glSource = [&](TSource src) -> GLint {
      if (src == srcPrimaryColor) return GL_PRIMARY_COLOR;
      // A statement's own unit reads its texture through GL_TEXTURE.
      if (src == st.Unit) return GL_TEXTURE;
      // A unit without a picture passes what came before it.
      return enabled(src) ? GL_TEXTURE0 + src : GL_PREVIOUS;
    };
    const GLint sources[3] = {glSource(st.Args[0]), glSource(st.Args[1]), glSource(st.Args[2])};
    gl->glActiveTexture(GL_TEXTURE0 + st.Unit);
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    const GLint op = st.Interpolate ? GL_INTERPOLATE : GL_REPLACE;
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, op);
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, op);
    const GLenum srcRgb[3] = {GL_SOURCE0_RGB, GL_SOURCE1_RGB, GL_SOURCE2_RGB};
    const GLenum srcAlpha[3] = {GL_SOURCE0_ALPHA, GL_SOURCE1_ALPHA, GL_SOURCE2_ALPHA};
    const GLenum opRgb[3] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
    const GLenum opAlpha[3] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
    // The replace operation uses only its first argument.
    for (int k = 0; k < (st.Interpolate ? 3 : 1); ++k) {
      gl->glTexEnvi(GL_TEXTURE_ENV, srcRgb[k], sources[k]);
      gl->glTexEnvi(GL_TEXTURE_ENV, srcAlpha[k], sources[k]);
      gl->glTexEnvi(GL_TEXTURE_ENV, opRgb[k], GL_SRC_COLOR);
      gl->glTexEnvi(GL_TEXTURE_ENV, opAlpha[k], GL_SRC_ALPHA);
    }
  }
  // Leaves unit 0 active, as the material set it up.
  gl->glActiveTexture(GL_TEXTURE0);
}

void TGLTexCombineShader::UnApply(TGLRenderContext& rc) {
  for (const TStatement& st : statements_) {
    rc.GL->glActiveTexture(GL_TEXTURE0 + st.Unit);
    // Restores each unit the script touched to GL_MODULATE.
    rc.GL->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  }
  rc.GL->glActiveTexture(GL_TEXTURE0);
}

// --- library materials ---

namespace {

void SetFace(QOpenGLFunctions_2_1* gl, const TGLFaceProperties& face) {
  // Each call reads four floats, starting at the colour's R.
  gl->glMaterialfv(GL_FRONT, GL_AMBIENT, &face.Ambient.R);
  gl->glMaterialfv(GL_FRONT, GL_DIFFUSE, &face.Diffuse.R);
  gl->glMaterialfv(GL_FRONT, GL_SPECULAR, &face.Specular.R);
  gl->glMaterialfv(GL_FRONT, GL_EMISSION, &face.Emission.R);
  gl->glColor4fv(&face.Diffuse.R);
}

void DisableUnit(QOpenGLFunctions_2_1* gl, GLenum unit) {
  gl->glActiveTexture(unit);
  gl->glDisable(GL_TEXTURE_2D);
  gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

}  // namespace

void TGLLibMaterial::Apply(TGLRenderContext& rc) {
  auto* gl = rc.GL;
  gl->glEnable(GL_LIGHTING);
  SetFace(gl, Material.FrontProperties);
  // Additive blending also stops depth writes; UnApply turns them back on.
  if (Material.BlendingMode == bmAdditive) {
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    gl->glDepthMask(GL_FALSE);
  } else {
    gl->glDisable(GL_BLEND);
  }
  gl->glActiveTexture(GL_TEXTURE0);
  if (!Material.Texture.Disabled && Material.Texture.Bind(rc)) {
    gl->glEnable(GL_TEXTURE_2D);
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, EnvMode(Material.Texture.TextureMode));
  }
  // Records whether UnApply has to disable unit 1.
  secondUnit_ = false;
  TGLLibMaterial* second =
      Texture2Name.empty() ? nullptr : library_->LibMaterialByName(Texture2Name);
  if (second && !second->Material.Texture.Disabled) {
    gl->glActiveTexture(GL_TEXTURE1);
    if (second->Material.Texture.Bind(rc)) {
      gl->glEnable(GL_TEXTURE_2D);
      gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE,
                    EnvMode(second->Material.Texture.TextureMode));
      secondUnit_ = true;
    }
    gl->glActiveTexture(GL_TEXTURE0);
  }
  // The shader runs last, so its settings replace the environment modes set above.
  if (Shader) Shader->Apply(rc, *this);
}

void TGLLibMaterial::UnApply(TGLRenderContext& rc) {
  auto* gl = rc.GL;
  // The shader is undone first, before the units it changed are disabled.
  if (Shader) Shader->UnApply(rc);
  if (secondUnit_) DisableUnit(gl, GL_TEXTURE1);
  DisableUnit(gl, GL_TEXTURE0);
  secondUnit_ = false;
  gl->glDisable(GL_BLEND);
  gl->glDepthMask(GL_TRUE);
  gl->glDisable(GL_LIGHTING);
}

void TGLLibMaterial::ApplyDefault(TGLRenderContext& rc) {
  rc.GL->glEnable(GL_LIGHTING);
  SetFace(rc.GL, TGLFaceProperties{});
}

void TGLLibMaterial::UnApplyDefault(TGLRenderContext& rc) { rc.GL->glDisable(GL_LIGHTING); }

TGLLibMaterial* TGLMaterialLibrary::AddMaterial(const std::string& name) {
  // Names may repeat. Each material lives in its own allocation, so pointers returned earlier stay
  // valid as the list grows.
  materials_.push_back(std::make_unique<TGLLibMaterial>(this, name));
  return materials_.back().get();
}

TGLLibMaterial* TGLMaterialLibrary::LibMaterialByName(const std::string& name) const {
  // When names repeat, the first material added wins.
  for (const auto& m : materials_) {
    if (m->Name == name) return m.get();
  }
  return nullptr;
}
