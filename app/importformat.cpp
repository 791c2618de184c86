#include "app/importformat.h"

#include <algorithm>
#include <iterator>
#include <vector>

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

// The first kPreviewLines lines of the file (ends LF, CR LF or a lone CR; a byte-order mark at
// the start is no text), each cut to kPreviewLineLength bytes without splitting a UTF-8
// character. The file is read in chunks up to the end of the last line shown, however long its
// lines are; memory stays bounded.
std::string PreviewText(TFileStream& file) {
  constexpr size_t kMaxLines = TfrmSpecFormat::kPreviewLines;
  constexpr size_t kMaxLength = TfrmSpecFormat::kPreviewLineLength;
  std::string text;
  std::string line;  // the current line's first bytes, one past the cut to see a split character
  size_t lines = 0;
  bool open = false;     // bytes of a line not yet ended
  bool afterCr = false;  // an LF right after a CR ends nothing more
  auto endLine = [&] {
    if (line.size() > kMaxLength) {
      size_t cut = kMaxLength;
      while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
      line.resize(cut);
    }
    if (lines > 0) text += '\n';
    text += line;
    line.clear();
    open = false;
    ++lines;
  };
  std::vector<char> chunk(1 << 16);
  bool first = true;
  while (lines < kMaxLines) {
    const auto n = static_cast<size_t>(file.Read(chunk.data(), static_cast<int64_t>(chunk.size())));
    if (n == 0) break;
    const char* p = chunk.data();
    const char* const end = p + n;
    // The import skips a byte-order mark; the preview does not show it either.
    if (first && HasByteOrderMark(p, n)) p += kByteOrderMarkSize;
    first = false;
    while (p < end && lines < kMaxLines) {
      if (afterCr) {
        afterCr = false;
        if (*p == '\n') {
          ++p;
          continue;
        }
      }
      const char* stop = std::find_if(p, end, [](char c) { return c == '\n' || c == '\r'; });
      if (stop > p) open = true;
      const size_t room = kMaxLength + 1 - line.size();  // the line never holds more
      line.append(p, std::min(static_cast<size_t>(stop - p), room));
      p = stop;
      if (p == end) break;
      afterCr = *p == '\r';
      ++p;
      endLine();
    }
  }
  if (open && lines < kMaxLines) endLine();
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
  Memo1->setPlainText(QString::fromStdString(PreviewText(file)));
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
