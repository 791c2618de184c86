#include "app/importformat.h"

#include <algorithm>
#include <iterator>

#include "platform/core/files.h"

TfrmSpecFormat* frmSpecFormat = nullptr;

namespace {

// The entries are not in the order of TFileFormat: an entry index is translated, never cast.
struct TDataOrderEntry {
  const char* Text;
  TFileFormat Order;
};

constexpr TDataOrderEntry kDataOrders[] = {
    {"N  E", fmNE},
    {"N  E  Z", fmNEZ},
    {"P  N  E", fmPNE},
    {"P  N  E  Z", fmPNEZ},
};

// Enough of any file to hold the lines the preview shows.
constexpr size_t kPreviewBytes =
    TfrmSpecFormat::kPreviewLines * (TfrmSpecFormat::kPreviewLineLength + 2);

// The lines of `head` (ends LF, CR LF or a lone CR), at most kPreviewLines of them, each cut to
// kPreviewLineLength bytes without splitting a UTF-8 character.
std::string PreviewText(const std::string& head) {
  std::string text;
  size_t lines = 0;
  size_t i = 0;
  const size_t n = head.size();
  while (i < n && lines < TfrmSpecFormat::kPreviewLines) {
    size_t end = i;
    while (end < n && head[end] != '\n' && head[end] != '\r') ++end;
    size_t cut = std::min(end, i + TfrmSpecFormat::kPreviewLineLength);
    if (cut < end) {
      while (cut > i && (static_cast<unsigned char>(head[cut]) & 0xC0) == 0x80) --cut;
    }
    if (lines > 0) text += '\n';
    text.append(head, i, cut - i);
    ++lines;
    i = end;
    if (i < n) i += (head[i] == '\r' && i + 1 < n && head[i + 1] == '\n') ? 2 : 1;
  }
  return text;
}

}  // namespace

TfrmSpecFormat::TfrmSpecFormat() {
  SetCaption("Specified format");
  SetClientSize(615, 292);
  SetDesignedPosition(417, 192);

  QWidget* client = Client();
  Memo1 = new TMemo(client);
  SetBounds(Memo1, 0, 0, 615, 184);
  SetAlign(Memo1, alTop);
  Memo1->setTabChangesFocus(true);

  Label1 = new TLabel(client, "Data order : ");
  SetBounds(Label1, 44, 204, 79, 16);

  cmbDataOrder = new TComboBox(client);
  SetBounds(cmbDataOrder, 120, 200, 221, 21);
  for (const auto& entry : kDataOrders) cmbDataOrder->addItem(entry.Text);
  cmbDataOrder->SetItemIndex(0);
  cmbDataOrder->OnChange = [this](TObject* sender) { cmbDataOrderChange(sender); };

  StaticText1 = new TStaticText(client,
                                "Delimited can be space, tab or comma P-PointID N-Latitiude "
                                "E-Longitude Z-Height (above ellipsoid)");
  StaticText1->setWordWrap(true);
  SetBounds(StaticText1, 351, 191, 255, 49);

  cmdImport = new TButton(client, "Import");
  SetBounds(cmdImport, 216, 248, 90, 29);
  cmdImport->OnClick = [this](TObject* sender) { cmdImportClick(sender); };

  cmdCancel = new TButton(client, "Cancel");
  SetBounds(cmdCancel, 316, 248, 90, 29);
  cmdCancel->SetCancel(true);
  cmdCancel->OnClick = [this](TObject* sender) { cmdCancelClick(sender); };

  setTabOrder(Memo1, cmbDataOrder);
  setTabOrder(cmbDataOrder, cmdImport);
  setTabOrder(cmdImport, cmdCancel);

  // Only Import may leave the showing accepted: the title-bar box, like Escape, is a Cancel.
  OnShow = [this](TObject*) { ImportAccepted = false; };
}

void TfrmSpecFormat::SpecifiedFormat(const std::string& fileName) {
  TFileStream file(fileName);
  // The preview is the file's beginning: the editor needs seconds for a million lines and far
  // longer for one endless line, and the import reads the file from disk anyway.
  std::string head(kPreviewBytes, '\0');
  head.resize(static_cast<size_t>(file.Read(head.data(), static_cast<int64_t>(head.size()))));
  Memo1->setPlainText(QString::fromStdString(PreviewText(head)));
}

void TfrmSpecFormat::cmdImportClick(TObject* /*Sender*/) {
  ImportAccepted = true;
  Close();
}

void TfrmSpecFormat::cmdCancelClick(TObject* /*Sender*/) {
  ImportAccepted = false;
  Close();
}

void TfrmSpecFormat::cmbDataOrderChange(TObject* /*Sender*/) {
  const int index = cmbDataOrder->ItemIndex();
  if (index < 0 || index >= static_cast<int>(std::size(kDataOrders))) return;
  DataOrder = kDataOrders[index].Order;
}
