// The EGM2008 grid held whole in memory, and the geoid height of any point from it: a 20 x 20
// spline window for computed results, bilinear for the live read-out under the mouse.
#pragma once

#include <cstdint>
#include <vector>

#include "app/utilities.h"
#include "models/egm2008_geoid_grid.h"

class TEGM2008FullGrid : public TEGM2008GeoidGrid {
 public:
  // Loads the grid file. Raises EFOpenError (naming the path) when it cannot be opened, and
  // Exception "Error: Egm2008GeoidGrid constructor failed." when it cannot be loaded.
  TEGM2008FullGrid();
  ~TEGM2008FullGrid() override;

  // Reads the whole grid file into the geometry and Grid. Status 1 for a file shorter than its
  // header promises and for a header whose geometry the interpolation cannot rely on.
  int32_t LoadGrid();

  int32_t Velmor(int32_t window, double latitude, double longitude, double& geoidHeight) override;
  int32_t Velmor(double latitude, double longitude, double& geoidHeight) override;

  // The working storage of one window interpolation.
  struct TWindowWorkspace {
    TWindowWorkspace();
    std::vector<TDoubleArray> rowValues;        // one array per window row
    std::vector<TDoubleArray> rowCoefficients;  // and its spline coefficients
    TDoubleArray rowResults;
    TDoubleArray coefficients;
  };
  // The window form on the given storage. It only reads the object, so threads that each bring
  // their own storage may interpolate side by side; the results are those of the form above.
  int32_t Velmor(TWindowWorkspace& workspace, int32_t window, double latitude, double longitude,
                 double& geoidHeight) const;

  // GeoidUndulation at (Latitude, Longitude), bilinear when UseBilinear. Status 0, or 1 with
  // GeoidUndulation 0.
  int32_t Compute();

  double Latitude = 0;         // radians
  double Longitude = 0;        // radians
  double GeoidUndulation = 0;  // metres
  bool UseBilinear = false;
  // RowCount x ColCount values in metres, northernmost row first. Shared: the map reads it in
  // place through its own reference.
  TFloatArray Grid;

 private:
  int32_t Bilinear(double latitude, double longitude, double& geoidHeight) const;
  // The window's working storage, reused from call to call: no allocation per point.
  TWindowWorkspace workspace_;
};
