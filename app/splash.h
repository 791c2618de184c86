// The splash window: stands on top while the program loads its models and draws its map.
#pragma once

#include "platform/lcl/controls.h"
#include "platform/lcl/extctrls.h"
#include "platform/lcl/forms.h"

class TfrmSplash : public TForm {
 public:
  TfrmSplash();

  TPanel* Panel1;
  TImage* Image1;
  TStaticText* StaticText1;
  TStaticText* StaticText2;
};

extern TfrmSplash* frmSplash;
