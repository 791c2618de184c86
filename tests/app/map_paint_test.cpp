#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWindow>

#include "tests/app/map_fixture.h"

namespace {

using maptest::Fill;
using maptest::MapFixture;
using maptest::PixelOf;

// A work bitmap of two pixels per degree in a pattern of colours, painted into the 553 × 278 box.
class Paint : public MapFixture {
 protected:
  void SetUp() override {
    UseGrid(720, 361, 3);
    form->InitialMap();
    // Close in: one-pixel graticule every 15 degrees, a cross of arm 1.
    form->ViewParams.ScaleX = form->ViewParams.ScaleY = 400;
    FillPattern();
    form->Show();
    // A repaint reaches the paint handler once the window is on the (offscreen) screen.
    for (int i = 0; i < 100 && !(form->windowHandle() && form->windowHandle()->isExposed()); ++i)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(form->windowHandle() && form->windowHandle()->isExposed());
  }
  void FillPattern() {
    for (int y = 0; y < work.Height(); ++y)
      for (int x = 0; x < work.Width(); ++x) work.Canvas().SetPixel(x, y, Colour(x, y));
  }
  static TColor Colour(int x, int y) { return RGBToColor((7 * x) & 255, (5 * y) & 255, 77); }
  TColor Box(int x, int y) { return form->imggeoid->Canvas().Pixel(x, y); }

  // The box pixel (x, y) must show the nearest pixel of the source rectangle, black outside.
  void ExpectStretched(const TRect& src) {
    const int w = form->imggeoid->width(), h = form->imggeoid->height();
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        TColor expected = clBlack;
        const int sx = src.Left + static_cast<int>((2 * x + 1) * int64_t(src.Width()) / (2 * w));
        const int sy = src.Top + static_cast<int>((2 * y + 1) * int64_t(src.Height()) / (2 * h));
        if (sx >= 0 && sy >= 0 && sx < work.Width() && sy < work.Height())
          expected = PixelOf(work, sx, sy);
        ASSERT_EQ(Box(x, y), expected) << "box pixel " << x << ", " << y;
      }
    }
  }
};

// A view narrower or shorter than one work-bitmap pixel (an empty source rectangle after deep
// zooms) shows the pixel it lies in, stretched over the box.
TEST_F(Paint, TheBoxShowsTheSourceRectangleStretchedAndBlackOutsideTheBitmap) {
  const struct {
    TRect src, shown;
  } cases[] = {
      {Rect(0, 0, 720, 361), Rect(0, 0, 720, 361)},          // the home view: the whole bitmap
      {Rect(50, 20, 170, 90), Rect(50, 20, 170, 90)},        // a zoomed part
      {Rect(5, 2, 17, 9), Rect(5, 2, 17, 9)},                // fewer source pixels than box pixels
      {Rect(-60, -30, 200, 100), Rect(-60, -30, 200, 100)},  // past the north-west corner
      {Rect(600, 300, 780, 400), Rect(600, 300, 780, 400)},  // and past the south-east one
      {Rect(12, 4, 12, 90), Rect(12, 4, 13, 90)},            // narrower than a pixel
      {Rect(30, 40, 90, 40), Rect(30, 40, 90, 41)},          // shorter than a pixel
      {Rect(12, 4, 12, 4), Rect(12, 4, 13, 5)},              // both: one pixel fills the box
      {Rect(-5, 4, -5, 4), Rect(-5, 4, -4, 5)},              // off the bitmap: black
  };
  for (const auto& c : cases) {
    const TRect& src = c.src;
    SCOPED_TRACE(testing::Message()
                 << src.Left << " " << src.Top << " " << src.Right << " " << src.Bottom);
    form->SrcLeft = src.Left;
    form->SrcTop = src.Top;
    form->SrcRight = src.Right;
    form->SrcBottom = src.Bottom;
    form->imggeoid->Refresh();
    ExpectStretched(c.shown);
  }
}

TEST_F(Paint, DrawsTheCrossThenTheGraticuleIntoTheWorkBitmap) {
  Fill(clean, clYellow);
  FillPattern();
  form->CrossVisible = true;
  form->OldCrossPt = Point(100, 100);
  form->CrossPt = Point(310, 205);
  form->imggeoid->Refresh();
  // The old cross's square (reach 21) came from the clean copy; the graticule is drawn over it.
  EXPECT_EQ(PixelOf(work, 110, 110), clYellow);
  EXPECT_EQ(PixelOf(work, 79, 79), clYellow);
  EXPECT_EQ(PixelOf(work, 121, 110), Colour(121, 110));
  EXPECT_EQ(PixelOf(work, form->LogToScreen(45, 0).X, 110), clBlue);
  EXPECT_EQ(PixelOf(work, 311, 205), clPurple);
  EXPECT_EQ(PixelOf(work, 310, 206), clPurple);
  EXPECT_EQ(PixelOf(work, 605, 305), Colour(605, 305));  // outside everything
  ExpectStretched(Rect(0, 0, 720, 361));
}

TEST_F(Paint, TheBandOrThePanLineGoesOverTheMapAndThePenIsKept) {
  TCanvas& box = form->imggeoid->Canvas();
  box.Pen = TPen{pmNotXor, psSolid, 1, clRed};
  box.Brush.Style = bsSolid;
  form->AnchorPt = Point(10, 20);
  form->MovePt = Point(100, 70);

  form->ZoomDragging = true;
  form->imggeoid->Refresh();
  for (const TPoint p :
       {Point(10, 20), Point(55, 20), Point(99, 20), Point(10, 45), Point(99, 45), Point(55, 69)}) {
    EXPECT_EQ(Box(p.X, p.Y), clWhite) << p.X << ", " << p.Y;
  }
  EXPECT_NE(Box(55, 45), clWhite);  // unfilled
  EXPECT_EQ(box.Pen.Mode, pmNotXor);
  EXPECT_EQ(box.Pen.Color, clRed);
  EXPECT_EQ(box.Brush.Style, bsSolid);

  form->ZoomDragging = false;
  form->Panning = true;
  form->PanButtonDown = true;
  form->imggeoid->Refresh();
  EXPECT_EQ(Box(55, 45), clWhite);  // the middle of the line
  EXPECT_NE(Box(55, 20), clWhite);  // the band is gone

  form->PanButtonDown = false;  // the pan tool armed, no drag
  form->imggeoid->Refresh();
  ExpectStretched(Rect(0, 0, 720, 361));
}

TEST_F(Paint, APaintDoesNotAskForAnother) {
  int paints = 0;
  form->imggeoid->OnPaint = [&](TObject* sender) {
    ++paints;
    form->imgGeoidPaint(sender);
  };
  form->imggeoid->Refresh();
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(paints, 1);
}

TEST_F(Paint, RebuildCopiesTheColourImageDrawsCoastsAndKeepsACleanCopy) {
  const int b = 3;
  for (int y = 0; y < spectral.Height(); ++y)
    for (int x = 0; x < spectral.Width(); ++x)
      spectral.Canvas().SetPixel(x, y, RGBToColor((3 * x) & 255, (7 * y) & 255, 99));
  Fill(work, clRed);  // old drawing to be wiped
  AddCoastline({{45, 45}, {135, 45}});
  form->ViewParams.ScaleX = 26;  // 2-pixel coastlines
  form->RebuildWorkMap();

  const int coastRow = form->LogToScreen(0, 45).Y;
  for (int y = 0; y < work.Height(); ++y) {
    for (int x = 0; x < work.Width(); ++x) {
      const bool nearCoast = std::abs(y - coastRow) <= 2 && x >= 88 && x <= 272;
      if (!nearCoast) {
        ASSERT_EQ(PixelOf(work, x, y), PixelOf(spectral, x + b, y + b)) << x << ", " << y;
      }
    }
  }
  EXPECT_EQ(PixelOf(work, 180, coastRow), clBlack);
  EXPECT_EQ(clean.Image(), work.Image());
}

}  // namespace
