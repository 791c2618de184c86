// The map's right-click command: the whole world as one JPEG image at grid resolution.
#include <QFile>
#include <QImageWriter>
#include <QString>
#include <string>

#include "app/main.h"
#include "models/egm2008_full_grid.h"
#include "platform/core/exceptions.h"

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

  // The name exactly as given: no extension added, an existing file replaced.
  QFile file(QString::fromStdString(name));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    throw EFCreateError("Unable to create file \"" + name +
                        "\": " + file.errorString().toStdString());
  }
  QImageWriter writer(&file, "jpeg");
  writer.setQuality(75);
  writer.setProgressiveScanWrite(false);
  writer.setOptimizedWrite(false);
  const bool written = writer.write(WorkMapBmp->Image()) && file.flush();
  if (!written) {
    const QString reason =
        file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
    throw EStreamError("Unable to write file \"" + name + "\": " + reason.toStdString());
  }
}
