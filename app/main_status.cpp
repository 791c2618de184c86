// The status bar: three owner-drawn panels.
#include "app/main.h"

void TfrmMain::stbMainDrawPanel(TStatusBar* StatusBar, TStatusPanel& Panel, const TRect& Rect) {
  TCanvas& canvas = StatusBar->Canvas();
  canvas.Font.Name = "Helvetica";
  canvas.Font.Size = 8;
  canvas.Font.Height = 0;
  // An index outside 0..2 keeps whatever brush colour and font colour the canvas already had.
  switch (Panel.Index) {
    case 0:
      canvas.Brush.Color = clSkyBlue;
      canvas.Font.Color = VisibleContrast(canvas.Brush.Color);
      canvas.Font.Style = 0;
      break;
    case 1:
      canvas.Brush.Color = clMoneyGreen;
      canvas.Font.Color = VisibleContrast(canvas.Brush.Color);
      canvas.Font.Style = fsItalic;
      break;
    case 2:
      canvas.Brush.Color = 0xAAFDFD;
      canvas.Font.Color = VisibleContrast(canvas.Brush.Color);
      canvas.Font.Style = fsBold;
      break;
  }
  canvas.Brush.Style = bsSolid;
  canvas.FillRect(Rect);
  // A default TTextStyle replaces any style an earlier draw left on the shared canvas.
  canvas.TextStyle = TTextStyle{};
  // The text starts 2 pixels in from the panel's top-left corner and is clipped to Rect.
  canvas.TextRect(Rect, Rect.Left + 2, Rect.Top + 2, Panel.Text);
  imggeoid->Invalidate();
}
