/*
 * Builds the borderless, stay-on-top splash form in code: a 447 × 96 panel holding the program
 * icon and two centred captions, the title above and a loading line below. The client size is set
 * last to match the panel's bounds.
 */
#include "app/splash.h"

#include "app/glyphs.h"

// Created and deleted by RunProgramBlock, which sets it back to null.
TfrmSplash* frmSplash = nullptr;

TfrmSplash::TfrmSplash() {
  setObjectName("frmSplash");
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  // The main window does not exist yet, so this centres on the desktop, where it will appear.
  SetPosition(poMainFormCenter);

  Panel1 = new TPanel(Client());
  SetBounds(Panel1, 0, 0, 447, 96);

  Image1 = new TImage(Panel1);
  SetBounds(Image1, 12, 13, 71, 67);
  const QImage icon = glyphs::SplashIcon();
  Image1->Picture().SetSize(71, 67);
  // The picture is first filled with clBtnFace, so the margin that the 71 × 67 icon drawn at (3,
  // 1) leaves uncovered matches the button face colour.
  Image1->Picture().Canvas().Brush.Color = clBtnFace;
  Image1->Picture().Canvas().FillRect(Rect(0, 0, 71, 67));
  QPainter(&Image1->Picture().Image()).drawImage(3, 1, icon);

  StaticText1 = new TStaticText(Panel1, "Quorvane v1.05");
  SetBounds(StaticText1, 72, 13, 366, 39);
  StaticText1->SetAlignment(taCenter);
  TFont title;
  title.Name = "Arial";
  title.Height = 24;
  title.Style = fsBold;
  title.Color = clBlue;
  SetFontOf(StaticText1, title);

  StaticText2 = new TStaticText(Panel1, "Loading Application...");
  SetBounds(StaticText2, 88, 56, 304, 24);
  StaticText2->SetAlignment(taCenter);
  TFont progress;
  progress.Name = "Arial";
  progress.Height = 15;
  progress.Color = clGreen;
  SetFontOf(StaticText2, progress);

  SetClientSize(447, 96);
}
