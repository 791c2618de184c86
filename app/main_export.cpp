// The map's right-click command: the whole world as one JPEG image at grid resolution.
#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <cstring>
#include <string>

#include "app/main.h"
#include "models/egm2008_full_grid.h"
#include "platform/core/exceptions.h"
#include "platform/core/files.h"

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
  QBuffer encoded;
  encoded.open(QIODevice::WriteOnly);
  QImageWriter writer(&encoded, "jpeg");
  writer.setQuality(75);
  writer.setProgressiveScanWrite(false);
  writer.setOptimizedWrite(false);
  if (!writer.write(WorkMapBmp->Image())) {
    throw EStreamError("Unable to write file \"" + name +
                       "\": " + writer.errorString().toStdString());
  }
  const QByteArray& bytes = encoded.data();
  int e = file.Write(bytes.constData(), static_cast<size_t>(bytes.size()));
  if (e == 0) e = file.Commit();
  if (e != 0) throw EStreamError("Unable to write file \"" + name + "\": " + std::strerror(e));
}
