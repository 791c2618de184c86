// The map's right-click command: the whole world as one JPEG image at grid resolution.
#include <QIODevice>
#include <QImageWriter>
#include <cerrno>
#include <cstring>
#include <string>

#include "app/main.h"
#include "models/egm2008_full_grid.h"
#include "platform/core/exceptions.h"
#include "platform/core/files.h"

namespace {

// Hands the encoder's bytes straight to the file that replaces the target, so the whole image
// is never held in memory a second time.
class TReplacementDevice : public QIODevice {
 public:
  explicit TReplacementDevice(TReplacementFile& file) : file_(file) { open(QIODevice::WriteOnly); }
  bool isSequential() const override { return true; }
  int Error() const { return error_; }  // the errno value of the first failed write, or 0

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (error_ == 0) error_ = file_.Write(data, static_cast<size_t>(size));
    return error_ == 0 ? size : -1;
  }

 private:
  TReplacementFile& file_;
  int error_ = 0;
};

// The file's own failure to write; running out of memory says so, as everywhere in the program.
[[noreturn]] void RaiseWriteError(const std::string& name, int e) {
  if (e == ENOMEM) throw EOutOfMemory("Out of memory");
  throw EStreamError("Unable to write file \"" + name + "\": " + std::strerror(e));
}

}  // namespace

void TfrmMain::SaveFullGeoidSpectralImage(TObject*) {
  if (!SaveDialog2.Execute()) return;
  const std::string& name = SaveDialog2.FileName;

  // The export is drawn into the work bitmap whatever the view: the colour image without its
  // border cells, the graticule and the coastlines at a fixed scale, and no cross.
  const int32_t b = Egm2008Model->BorderCells;
  WorkMapBmp->Canvas().CopyRect(Rect(0, 0, WorkMapBmp->Width(), WorkMapBmp->Height()),
                                SpectralBmp->Canvas(),
                                Rect(b, b, b + Egm2008Model->LonSteps, b + Egm2008Model->LatRows));
  DrawLatLongGrids(WorkMapBmp->Canvas(), 10.0);
  DrawWorldMap(WorkMapBmp, 10.0, *WorldMapPolygons);

  // The name exactly as given: no extension added, an existing file replaced, but only by a
  // whole image.
  TReplacementFile file;
  if (const int e = file.Create(name); e != 0) {
    throw EFCreateError("Unable to create file \"" + name + "\": " + std::strerror(e));
  }
  TReplacementDevice device(file);
  QImageWriter writer(&device, "jpeg");
  writer.setQuality(75);
  writer.setProgressiveScanWrite(false);
  writer.setOptimizedWrite(false);
  const bool written = writer.write(WorkMapBmp->Image());
  int e = device.Error();
  if (!written && e == 0) {
    throw EStreamError("Unable to write file \"" + name +
                       "\": " + writer.errorString().toStdString());
  }
  if (e == 0) e = file.Commit();
  if (e != 0) RaiseWriteError(name, e);
}
