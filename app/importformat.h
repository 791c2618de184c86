// The import-format dialog: shows a coordinate file as a preview and asks in which column order
// its points are written. Created hidden at start-up and shown modally for every import; the
// order chosen last is offered again at the next one.
#pragma once

#include <string>

#include "app/utilities.h"
#include "platform/lcl/controls.h"
#include "platform/lcl/forms.h"

class TfrmSpecFormat : public TForm {
 public:
  TfrmSpecFormat();

  TMemo* Memo1;
  TLabel* Label1;
  TComboBox* cmbDataOrder;
  TStaticText* StaticText1;
  TButton* cmdImport;
  TButton* cmdCancel;

  // Import (true) or Cancel (false), read by the caller once ShowModal returns. Any other way of
  // closing the dialog counts as Cancel.
  bool ImportAccepted = false;
  // The column order of the entry picked last.
  TFileFormat DataOrder = fmNE;

  // Shows the file in the preview. A file that cannot be opened raises EFOpenError naming it,
  // and the preview keeps its text.
  void SpecifiedFormat(const std::string& fileName);

  void cmdImportClick(TObject* Sender);
  void cmdCancelClick(TObject* Sender);
  void cmbDataOrderChange(TObject* Sender);

  // The preview holds at most this many lines of the file's beginning, each cut to this many
  // bytes.
  static constexpr size_t kPreviewLines = 10000;
  static constexpr size_t kPreviewLineLength = 1000;
};

extern TfrmSpecFormat* frmSpecFormat;
