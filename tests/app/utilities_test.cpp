/*
 * Tests for the text helpers CountParts and Parse, for VisibleContrast choosing black or white
 * text for a background, for TransformPoint as a row vector times a 4×4 matrix, and for
 * TFloatArray's shared-reference storage and resizing.
 */
#include "app/utilities.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/exceptions.h"

namespace {

// A text without the delimiter counts 0 parts, not 1, while each match adds a part, empty ones
// included: "12 " counts 2. An empty delimiter splits at commas, as the two "" cases show.
TEST(CountParts, CountsEveryDelimiter) {
  const struct {
    std::string text;
    std::string delimiter;
    int32_t parts;
  } cases[] = {
      {"12 20 28.52", " ", 3}, {"12", " ", 0},  {"", " ", 0},     {"12 ", " ", 2},
      {"12  30", " ", 3},      {" 12", " ", 2}, {"12,30", "", 2}, {"12 30", "", 0},
      {"12 30", "  ", 0},  // a longer delimiter never matches
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountParts(c.text, c.delimiter), c.parts) << "'" << c.text << "'";
  }
}

// Fields are numbered from 1, and consecutive delimiters give an empty field. A field number of 0,
// below 0 or past the last gives "". "12" still yields field 1, although CountParts gives it 0
// parts.
TEST(Parse, GivesTheNthField) {
  const struct {
    std::string text;
    int32_t n;
    std::string delimiter;
    std::string field;
  } cases[] = {
      {"12 20 28.52", 1, " ", "12"},
      {"12 20 28.52", 3, " ", "28.52"},
      {"12 20 28.52", 4, " ", ""},
      {"12", 1, " ", "12"},
      {"12  30", 2, " ", ""},
      {"12  30", 3, " ", "30"},
      {"12 30", 0, " ", ""},
      {"12 30", -1, " ", ""},
      {"a,b", 2, "", "b"},
      {"", 1, " ", ""},
      {"", 2, " ", ""},
      {"a::b", 2, "::", "b"},
      {"   ", 5, " ", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parse(c.text, c.n, c.delimiter), c.field) << "'" << c.text << "' " << c.n;
  }
}

// The two greys 0x7F7F7F (white text) and 0x808080 (black text) pin down where the choice
// switches.
TEST(VisibleContrast, WhiteOnDarkBlackOnLight) {
  const struct {
    TColor colour;
    TColor text;
  } cases[] = {{0xF0CAA6, clBlack},
               {0xC0DCC0, clBlack},
               {0xAAFDFD, clBlack},
               {0xFF0000, clWhite},
               {0x0000FF, clWhite},
               {0x7F7F7F, clWhite},
               {0x808080, clBlack},
               {0x000000, clWhite},
               {0xFFFFFF, clBlack},
               {static_cast<TColor>(0xFF000000), clWhite}};  // the fourth byte is ignored
  for (const auto& c : cases) EXPECT_EQ(VisibleContrast(c.colour), c.text) << std::hex << c.colour;
}

TEST(TransformPoint, RowVectorTimesMatrix) {
  Matrix m{};
  for (int i = 0; i < 4; ++i) m.Elements[i][i] = 1;
  const TPoint3D p = Point3D(1.5f, -2.25f, 3.0f);
  TPoint3D r = TransformPoint(m, p);
  EXPECT_EQ(r.X, 1.5f);
  EXPECT_EQ(r.Y, -2.25f);
  EXPECT_EQ(r.Z, 3.0f);

  // Row 3 holds the translation: Y = -2.25 + 20 = 17.75.
  m.Elements[3][0] = 10;
  m.Elements[3][1] = 20;
  m.Elements[3][2] = 30;
  m.Elements[0][3] = 99;  // column 3 is never read
  r = TransformPoint(m, p);
  EXPECT_EQ(r.X, 11.5f);
  EXPECT_EQ(r.Y, 17.75f);
  EXPECT_EQ(r.Z, 33.0f);

  Matrix s{};
  s.Elements[0][0] = 2;    // scale X
  s.Elements[1][1] = -1;   // flip Y
  // Element [0][1] is row 0, column 1, so Y' = 4*0.5 + 6*(-1) = -4.
  s.Elements[0][1] = 0.5;  // Y' also takes half of X
  r = TransformPoint(s, Point3D(4, 6, 0));
  EXPECT_EQ(r.X, 8.0f);
  EXPECT_EQ(r.Y, -4.0f);
}

TEST(TFloatArray, SharesItsValuesBetweenReferences) {
  TFloatArray a;
  EXPECT_TRUE(a.Empty());
  a.SetLength(5);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(a[i], 0.0f);
  // Copying adds a reference rather than copying values, so a write through b shows in a, and the
  // reference count is 2.
  TFloatArray b = a;  // a second reference, not a copy
  b[2] = 7.5f;
  EXPECT_EQ(a[2], 7.5f);
  EXPECT_EQ(a.Data(), b.Data());
  EXPECT_EQ(a.RefCount(), 2);
  a.Clear();  // the values live on while b holds them
  EXPECT_EQ(b.RefCount(), 1);
  EXPECT_EQ(b[2], 7.5f);
  b.SetLength(8);
  EXPECT_EQ(b[2], 7.5f);
  EXPECT_EQ(b[7], 0.0f);
  // An allocation of SIZE_MAX/2 floats cannot succeed. It must throw EOutOfMemory and leave b's
  // eight values in place.
  EXPECT_THROW(b.SetLength(SIZE_MAX / 2), EOutOfMemory);
  EXPECT_EQ(b.Length(), 8u);  // a failed resize keeps the values
}

TEST(TPolygonArray, StartsEmpty) {
  TPolygonArray p;
  EXPECT_EQ(p.NumPoints, 0);
  EXPECT_TRUE(p.Points.empty());
  const TPoint2D q = Point2D(269.5f, -12.25f);
  EXPECT_EQ(q.X, 269.5f);
  EXPECT_EQ(q.Y, -12.25f);
}

}  // namespace
