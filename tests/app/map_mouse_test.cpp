// The map's mouse and tool bar on the started main window: zoom band, pan, menu, read-out,
// Zoom In, Zoom Out, Zoom Extent, Zoom Window and Pan.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/main.h"
#include "models/egm2008_full_grid.h"
#include "platform/lcl/application.h"
#include "tests/app/main_window_fixture.h"

namespace {

using testsupport::MainWindowFixture;

// The home view of the 553 × 278 box: pixels per degree.
constexpr double kHome = 278.0 / 180;

testing::AssertionResult SameView(const TransformationParams& a, const TransformationParams& b) {
  const double x[] = {a.ScaleX, a.ScaleY, a.XMin, a.XMax, a.YMin, a.YMax, a.CenterX, a.CenterY};
  const double y[] = {b.ScaleX, b.ScaleY, b.XMin, b.XMax, b.YMin, b.YMax, b.CenterX, b.CenterY};
  for (int i = 0; i < 8; ++i) {
    if (x[i] != y[i]) {
      return testing::AssertionFailure() << "field " << i << ": " << x[i] << " vs " << y[i];
    }
  }
  return testing::AssertionSuccess();
}

// The main window started on a one-degree world grid of linear heights, which the bilinear
// read-out gives exactly: N = latitude / 2 + longitude / 10.
class MapMouse : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::MainWindowOptions options;
    options.grid = [](double lat, double lon) { return lat / 2 + lon / 10; };
    window = std::make_unique<MainWindowFixture>(options);
    ASSERT_TRUE(window->StartupErrors.empty());
    form = window->form.get();
    box = form->imggeoid;
    home = form->ViewParams;
  }
  void TearDown() override {
    form->PopupMenu1->hide();
    Screen->SetCursor(crDefault);
  }

  // Mouse events reach the box as Qt delivers them, through its bindings.
  void Mouse(QEvent::Type type, Qt::MouseButton button, int x, int y) {
    if (type == QEvent::MouseButtonPress) held |= button;
    if (type == QEvent::MouseButtonRelease) held &= ~Qt::MouseButtons(button);
    const QPointF at(x, y);
    QMouseEvent event(type, at, box->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(box, &event);
  }
  void Press(Qt::MouseButton b, int x, int y) { Mouse(QEvent::MouseButtonPress, b, x, y); }
  void Move(int x, int y) { Mouse(QEvent::MouseMove, Qt::NoButton, x, y); }
  void Release(Qt::MouseButton b, int x, int y) { Mouse(QEvent::MouseButtonRelease, b, x, y); }
  void Drag(Qt::MouseButton b, TPoint from, TPoint to) {
    Press(b, from.X, from.Y);
    Move(to.X, to.Y);
    Release(b, to.X, to.Y);
  }

  TRect Source() const {
    return Rect(form->SrcLeft, form->SrcTop, form->SrcRight, form->SrcBottom);
  }
  std::string ReadOut() const { return form->stbMain->Panel(2).Text; }
  TColor BoxPixel(int x, int y) { return box->Canvas().Pixel(x, y); }

  std::unique_ptr<MainWindowFixture> window;
  TfrmMain* form = nullptr;
  TPaintBox* box = nullptr;
  TransformationParams home{};
  Qt::MouseButtons held;
};

// Each event of the drag-flag table, from a state of all flags false and one of all true (a
// condition of the event kept): a given value is set, an absent one is left as it was.
TEST_F(MapMouse, FlagsAndBoxCursorFollowTheTable) {
  using Flag = std::optional<bool>;
  struct Case {
    const char* event;
    std::function<void()> act;
    Flag needPanTool, needZoomDragging, needPanning;
    Flag zoomDragging, panning, panToolSelected, panButtonDown;
    std::optional<TCursor> cursor;
  };
  const Case cases[] = {
      {"Pan button", [&] { form->tbtPan->click(); }, {}, {}, {}, false, true, true, false, {}},
      {"Zoom Window button",
       [&] { form->tbtZoomwindow->click(); },
       {},
       {},
       {},
       {},
       false,
       false,
       false,
       crCross},
      {"Zoom In", [&] { form->tbtZoomin->click(); }, {}, {}, {}, false, false, false, false, {}},
      {"Zoom Out", [&] { form->tbtZoomout->click(); }, {}, {}, {}, false, false, false, false, {}},
      {"Zoom Extent",
       [&] { form->tbtZoomextent->click(); },
       {},
       {},
       {},
       {},
       false,
       false,
       {},
       crDefault},
      {"left press with the Pan tool",
       [&] { Press(Qt::LeftButton, 50, 50); },
       true,
       {},
       {},
       false,
       true,
       {},
       true,
       crHandPoint},
      {"left press otherwise",
       [&] { Press(Qt::LeftButton, 50, 50); },
       false,
       {},
       {},
       true,
       {},
       {},
       {},
       crCross},
      {"middle press",
       [&] { Press(Qt::MiddleButton, 50, 50); },
       {},
       {},
       {},
       false,
       true,
       false,
       true,
       crHandPoint},
      {"right press", [&] { Press(Qt::RightButton, 50, 50); }, {}, {}, {}, {}, {}, {}, {}, {}},
      {"left release while dragging a band",
       [&] { Release(Qt::LeftButton, 50, 50); },
       {},
       true,
       {},
       false,
       {},
       {},
       {},
       crCross},
      {"middle release while panning",
       [&] { Release(Qt::MiddleButton, 50, 50); },
       {},
       false,
       true,
       false,
       false,
       {},
       {},
       crHandPoint},
  };
  for (const Case& c : cases) {
    for (const bool start : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.event << ", flags " << start);
      form->ViewParams = home;  // so that the zooms are carried out
      form->ZoomDragging = c.needZoomDragging.value_or(start);
      form->Panning = c.needPanning.value_or(start);
      form->PanToolSelected = c.needPanTool.value_or(start);
      form->PanButtonDown = start;
      form->AnchorPt = form->LastPt = Point(50, 50);  // a release then moves nothing
      box->SetCursor(crArrow);
      held = {};
      const bool zoomDragging = form->ZoomDragging, panning = form->Panning;
      const bool panTool = form->PanToolSelected, panButton = form->PanButtonDown;
      c.act();
      EXPECT_EQ(form->ZoomDragging, c.zoomDragging.value_or(zoomDragging));
      EXPECT_EQ(form->Panning, c.panning.value_or(panning));
      EXPECT_EQ(form->PanToolSelected, c.panToolSelected.value_or(panTool));
      EXPECT_EQ(form->PanButtonDown, c.panButtonDown.value_or(panButton));
      EXPECT_EQ(box->Cursor(), c.cursor.value_or(crArrow));
      form->PopupMenu1->hide();
    }
  }
}

TEST_F(MapMouse, TheBandIsAsTallAsItsWidthTimesTheAspectAndNeedsSixPixels) {
  ASSERT_FLOAT_EQ(form->MapAspect, 201.0f / 381);  // a little over one half
  const struct {
    TPoint to, corner;
    bool zooms;
  } cases[] = {
      {Point(105, 120), Point(105, 102), false},  // 5 wide: 2 high, refused
      {Point(106, 80), Point(106, 97), true},     // 6 wide: 3 high
      {Point(40, 150), Point(40, 131), true},     // down-left: hangs below, to the left
      {Point(160, 50), Point(160, 69), true},     // up-right: stands above
      {Point(160, 100), Point(160, 69), true},    // level: stands above
      {Point(102, 300), Point(102, 101), false},  // 2 wide: refused
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "to " << c.to.X << ", " << c.to.Y);
    form->tbtZoomextent->click();
    form->CrossVisible = false;
    box->Refresh();
    const TRect source = Source();
    const QImage shown = box->Backing().copy();
    Press(Qt::LeftButton, 100, 100);
    Move(c.to.X, c.to.Y);
    EXPECT_EQ(form->MovePt, c.corner);
    EXPECT_EQ(form->LastPt, c.corner);
    Release(Qt::LeftButton, 300, 10);  // the release point plays no part
    EXPECT_FALSE(form->ZoomDragging);
    if (c.zooms) {
      EXPECT_GT(form->ViewParams.ScaleX, kHome);
      EXPECT_TRUE(SameView(form->PrevParams, home));
      EXPECT_TRUE(form->CrossVisible);
      EXPECT_EQ(box->Cursor(), crDefault);
    } else {
      EXPECT_TRUE(SameView(form->ViewParams, home));
      EXPECT_EQ(Source(), source);
      EXPECT_FALSE(form->CrossVisible);
      EXPECT_EQ(box->Cursor(), crCross);
      EXPECT_TRUE(box->Backing() == shown) << "the refused band left a mark";
    }
  }
}

TEST_F(MapMouse, AZoomWindowShowsTheBandsOwnExtent) {
  Press(Qt::LeftButton, 100, 100);
  Move(220, 200);  // 120 wide, 63 high
  Release(Qt::LeftButton, 220, 200);
  // North-west (65.719°, 25.252°), south-east (143.417°, -15.540°): the fit follows the height.
  EXPECT_NEAR(form->ViewParams.ScaleX, 278 * kHome / 63, 1e-6);
  EXPECT_EQ(form->ViewParams.ScaleY, form->ViewParams.ScaleX);
  EXPECT_NEAR(form->ViewParams.YMax, 25.2518, 1e-4);
  EXPECT_NEAR(form->ViewParams.XMin, 63.9971, 1e-4);  // the view is a little wider than the band
  EXPECT_EQ(Source(), Rect(66, 65, 143, 106));
  EXPECT_TRUE(SameView(form->PrevParams, home));
  EXPECT_TRUE(form->CrossVisible);
  EXPECT_EQ(form->CrossPt, Point(0, 0));  // no point computed: the north-west corner
}

TEST_F(MapMouse, APanNeedsMoreThanTwoPixelsBothWays) {
  const struct {
    TPoint to;
    bool pans;
  } cases[] = {
      {Point(300, 101), false},  // 200 to the right, 1 down
      {Point(102, 150), false},
      {Point(100, 300), false},
      {Point(103, 103), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "to " << c.to.X << ", " << c.to.Y);
    form->tbtZoomextent->click();
    form->tbtPan->click();
    const TRect source = Source();
    // A point a tenth of the way along the release line.
    const int x = 100 + (c.to.X - 100) / 10, y = 100 + (c.to.Y - 100) / 10;
    Press(Qt::LeftButton, 100, 100);
    Move(c.to.X, c.to.Y);
    const TColor onLine = BoxPixel(x, y);
    Release(Qt::LeftButton, c.to.X, c.to.Y);
    EXPECT_FALSE(form->Panning);
    EXPECT_TRUE(form->PanToolSelected);
    if (c.pans) {
      EXPECT_FALSE(SameView(form->ViewParams, home));
      EXPECT_TRUE(SameView(form->PrevParams, home));
      EXPECT_EQ(box->Cursor(), crDefault);
    } else {
      EXPECT_TRUE(SameView(form->ViewParams, home));
      EXPECT_EQ(Source(), source);
      EXPECT_EQ(box->Cursor(), crHandPoint);
      // The red release line is on the box until the next repaint.
      EXPECT_NE(BoxPixel(x, y), onLine);
    }
  }
}

TEST_F(MapMouse, AtTheHomeViewAPanMovesAtMostToTheEdge) {
  const float w = static_cast<float>(home.XMax - home.XMin);
  const struct {
    TPoint from, to;
    double xMin, xMax;
    TRect source;
  } cases[] = {
      {Point(100, 100), Point(300, 200), 0, w, Rect(0, 0, 358, 181)},  // shows land further west
      {Point(300, 200), Point(100, 50), 360 - w, 360, Rect(2, 0, 360, 181)},
  };
  for (const auto& c : cases) {
    form->tbtZoomextent->click();
    form->tbtPan->click();
    Drag(Qt::LeftButton, c.from, c.to);
    EXPECT_EQ(form->ViewParams.XMin, c.xMin);
    EXPECT_EQ(form->ViewParams.XMax, c.xMax);
    EXPECT_EQ(form->ViewParams.YMin, -90);  // not at all north or south
    EXPECT_EQ(form->ViewParams.YMax, 90);
    EXPECT_EQ(form->ViewParams.ScaleX, home.ScaleX);
    EXPECT_EQ(Source(), c.source);
  }
}

TEST_F(MapMouse, APanStopsFlushAtTheSeamAndThePoles) {
  form->tbtZoomin->click();
  form->tbtZoomin->click();  // 89.5° by 45°, about (180°, 0°)
  const TransformationParams zoomed = form->ViewParams;
  const float w = static_cast<float>(zoomed.XMax - zoomed.XMin);
  const float h = static_cast<float>(zoomed.YMax - zoomed.YMin);
  const struct {
    const char* edge;
    TPoint from, to;
    double min, max, centre;
    bool longitude;
  } cases[] = {
      {"0° seam", Point(20, 100), Point(530, 110), 0, w, w / 2, true},
      {"north pole", Point(100, 10), Point(110, 270), 90 - h, 90, 90 - h / 2, false},
      {"360° seam", Point(530, 100), Point(20, 90), 360 - w, 360, 360 - w / 2, true},
      {"south pole", Point(100, 270), Point(90, 10), -90, -90 + h, -90 + h / 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    form->tbtPan->click();
    for (int i = 0; i < 8; ++i) Drag(Qt::LeftButton, c.from, c.to);
    const TransformationParams& v = form->ViewParams;
    EXPECT_EQ(c.longitude ? v.XMin : v.YMin, c.min);
    EXPECT_EQ(c.longitude ? v.XMax : v.YMax, c.max);
    EXPECT_EQ(c.longitude ? v.CenterX : v.CenterY, c.centre);
    EXPECT_EQ(v.ScaleX, zoomed.ScaleX);  // a pan keeps the scale
  }
  // The source rectangle follows the view: the south-east corner of the world.
  EXPECT_EQ(form->SrcRight, 360);
  EXPECT_EQ(form->SrcBottom, 181);
  EXPECT_EQ(form->SrcLeft, 360 - std::lround(w));
}

TEST_F(MapMouse, AMiddleButtonPanHandsTheLeftButtonBackToTheBand) {
  form->tbtPan->click();
  Drag(Qt::MiddleButton, Point(100, 100), Point(150, 160));
  EXPECT_TRUE(SameView(form->PrevParams, home));
  EXPECT_FALSE(form->PanToolSelected);
  EXPECT_FALSE(form->Panning);
  Press(Qt::LeftButton, 100, 100);
  EXPECT_TRUE(form->ZoomDragging);
  EXPECT_EQ(box->Cursor(), crCross);
}

TEST_F(MapMouse, OtherButtonsThanLeftRightAndMiddleAreIgnored) {
  for (Qt::MouseButton button : {Qt::BackButton, Qt::ForwardButton, Qt::ExtraButton3}) {
    SCOPED_TRACE(testing::Message() << "button " << button);
    form->AnchorPt = form->LastPt = Point(7, 8);
    Drag(button, Point(100, 100), Point(200, 180));
    EXPECT_FALSE(form->ZoomDragging);
    EXPECT_FALSE(form->Panning);
    EXPECT_EQ(form->AnchorPt, Point(7, 8));
    EXPECT_TRUE(SameView(form->ViewParams, home));
    EXPECT_FALSE(form->PopupMenu1->isVisible());
  }
}

TEST_F(MapMouse, ARightPressPopsUpTheMenuAndStartsNoDrag) {
  form->AnchorPt = form->LastPt = Point(7, 8);
  Press(Qt::RightButton, 30, 40);
  EXPECT_TRUE(form->PopupMenu1->isVisible());
  ASSERT_EQ(form->PopupMenu1->actions().size(), 1);
  EXPECT_EQ(form->PopupMenu1->actions()[0], form->mnuPopSaveAs);
  EXPECT_FALSE(form->ZoomDragging);
  EXPECT_FALSE(form->Panning);
  EXPECT_EQ(form->AnchorPt, Point(7, 8));
  form->PopupMenu1->hide();
}

TEST_F(MapMouse, TheReadOutShowsPositionAndEgm2008HeightWhateverTheModelBox) {
  const struct {
    TPoint at;
    std::string text;
  } cases[] = {
      {Point(276, 100), "X= 179.676\xC2\xB0  Y= 25.252\xC2\xB0  N= 30.594 m."},
      {Point(100, 250), "X= 65.719\xC2\xB0  Y= -71.871\xC2\xB0  N= -29.363 m."},
      {Point(0, 139), "X= 0.971\xC2\xB0  Y= 0.000\xC2\xB0  N= 0.097 m."},
      // Beyond the north pole (the pointer leaves the box during a drag): no height.
      {Point(276, -200), "X= 179.676\xC2\xB0  Y= 219.496\xC2\xB0  N= 0.000 m."},
  };
  for (const int model : {1, 0}) {
    form->cmbGeoidModel->SetItemIndex(model);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text);
      form->Egm2008Model->UseBilinear = false;
      Move(c.at.X, c.at.Y);
      EXPECT_EQ(ReadOut(), c.text);
      EXPECT_TRUE(form->Egm2008Model->UseBilinear);
    }
  }
}

TEST_F(MapMouse, MovesBeforeTheHomeViewExistsDoNothing) {
  form->ParamsReady = false;
  form->stbMain->SetPanelText(2, "before");
  form->Egm2008Model->Latitude = 0.25;
  form->ZoomDragging = true;
  form->AnchorPt = Point(10, 10);
  form->MovePt = form->LastPt = Point(10, 10);
  Move(200, 150);
  EXPECT_EQ(ReadOut(), "before");
  EXPECT_EQ(form->Egm2008Model->Latitude, 0.25);
  EXPECT_EQ(form->MovePt, Point(10, 10));
  EXPECT_EQ(form->LastPt, Point(10, 10));
}

TEST_F(MapMouse, ZoomInAndOutStepByTwoWithinTheirLimits) {
  const struct {
    const char* button;
    double scale;  // afterwards; a refused zoom keeps the scale
    bool carriedOut;
  } steps[] = {
      {"in", 2 * kHome, true},   {"in", 4 * kHome, true},  {"in", 8 * kHome, true},
      {"in", 16 * kHome, true},  {"in", 32 * kHome, true}, {"in", 32 * kHome, false},
      {"out", 16 * kHome, true}, {"out", 8 * kHome, true}, {"out", 4 * kHome, true},
      {"out", 2 * kHome, true},  {"out", kHome, true},     {"out", kHome, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << s.button << " to " << s.scale);
    form->PanToolSelected = form->Panning = true;  // a zoom carried out clears them
    form->PrevParams = home;
    const TransformationParams before = form->ViewParams;
    (std::string(s.button) == "in" ? form->tbtZoomin : form->tbtZoomout)->click();
    EXPECT_NEAR(form->ViewParams.ScaleX, s.scale, 1e-9);
    EXPECT_EQ(form->ViewParams.CenterX, 180);
    EXPECT_EQ(form->ViewParams.CenterY, 0);
    EXPECT_EQ(form->PanToolSelected, !s.carriedOut);
    EXPECT_TRUE(SameView(form->PrevParams, s.carriedOut ? before : home));
  }
  // Zoom Out at the home view is cut at the world: the home view again, and its source
  // rectangle from the view's extents (0.97° to 359.03°).
  EXPECT_TRUE(SameView(form->ViewParams, home));
  EXPECT_EQ(Source(), Rect(1, 0, 359, 181));
  form->tbtZoomin->click();
  EXPECT_EQ(Source(), Rect(90, 45, 270, 136));
}

TEST_F(MapMouse, ZoomLimitsAreTwentyFiveAndOneAndAHalfInclusive) {
  const struct {
    double scale;
    bool zoomIn, carriedOut;
  } cases[] = {
      {25.0, true, true},
      {std::nextafter(25.0, 26.0), true, false},
      {1.5, false, true},
      {std::nextafter(1.5, 1.0), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale << (c.zoomIn ? " in" : " out"));
    form->ViewParams = home;
    form->ViewParams.ScaleX = form->ViewParams.ScaleY = c.scale;
    form->PrevParams = home;
    const TransformationParams before = form->ViewParams;
    (c.zoomIn ? form->tbtZoomin : form->tbtZoomout)->click();
    EXPECT_TRUE(SameView(form->PrevParams, c.carriedOut ? before : home));
    EXPECT_EQ(SameView(form->ViewParams, before), !c.carriedOut);
  }
}

TEST_F(MapMouse, ZoomOutAtAnEdgeKeepsTheViewOnThatEdge) {
  const struct {
    const char* edge;
    TPoint from, to;
    std::function<double(const TransformationParams&)> side;
    double at;
  } cases[] = {
      {"0°", Point(20, 100), Point(530, 110), [](auto& v) { return v.XMin; }, 0},
      {"360°", Point(530, 100), Point(20, 90), [](auto& v) { return v.XMax; }, 360},
      {"90°", Point(100, 10), Point(110, 270), [](auto& v) { return v.YMax; }, 90},
      {"-90°", Point(100, 270), Point(90, 10), [](auto& v) { return v.YMin; }, -90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    form->tbtZoomextent->click();
    form->tbtZoomin->click();
    form->tbtZoomin->click();
    form->tbtZoomin->click();  // 12.36 pixels per degree
    form->tbtPan->click();
    for (int i = 0; i < 20; ++i) Drag(Qt::LeftButton, c.from, c.to);
    ASSERT_EQ(c.side(form->ViewParams), c.at);
    const double width = form->ViewParams.XMax - form->ViewParams.XMin;
    form->tbtZoomout->click();
    EXPECT_NEAR(form->ViewParams.ScaleX, 4 * kHome, 1e-9);
    EXPECT_NEAR(form->ViewParams.XMax - form->ViewParams.XMin, 2 * width, 1e-4);
    EXPECT_NEAR(c.side(form->ViewParams), c.at, 1e-4);
  }
}

TEST_F(MapMouse, ZoomExtentRestoresTheHomeViewAndTheWholeBitmap) {
  Drag(Qt::LeftButton, Point(100, 100), Point(220, 200));
  form->tbtPan->click();
  Drag(Qt::LeftButton, Point(100, 100), Point(150, 150));
  ASSERT_FALSE(SameView(form->ViewParams, home));
  form->tbtZoomextent->click();
  EXPECT_TRUE(SameView(form->ViewParams, home));
  EXPECT_TRUE(SameView(form->InitialParams, home));
  EXPECT_EQ(Source(), Rect(0, 0, 360, 181));
  EXPECT_FALSE(form->PanToolSelected);
  EXPECT_FALSE(form->Panning);
  EXPECT_EQ(box->Cursor(), crDefault);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_TRUE(form->CrossVisible);  // the cross stays as the zoom window left it
}

// The Pan tool's hand shows over the whole application, also after Zoom Window, until a zoom
// rebuild sets the default cursor again.
TEST_F(MapMouse, ThePanHandStaysUntilAZoomRebuild) {
  const std::pair<const char*, TToolButton*> resets[] = {
      {"Zoom In", form->tbtZoomin},
      {"Zoom Out", form->tbtZoomout},
      {"Zoom Extent", form->tbtZoomextent},
  };
  for (const auto& [name, button] : resets) {
    SCOPED_TRACE(name);
    form->tbtPan->click();
    EXPECT_EQ(Screen->Cursor(), crHandPoint);
    form->tbtZoomwindow->click();
    EXPECT_EQ(Screen->Cursor(), crHandPoint);
    EXPECT_EQ(box->Cursor(), crCross);
    Drag(Qt::LeftButton, Point(100, 100), Point(200, 200));  // a band again, under the hand
    EXPECT_EQ(Screen->Cursor(), crHandPoint);
    button->click();
    EXPECT_EQ(Screen->Cursor(), crDefault);
  }
}

TEST_F(MapMouse, ABandFarBeyondTheBoxZoomsOutToAQuarterOfTheHomeScaleAtMost) {
  const struct {
    int x;
    bool zooms;
  } cases[] = {
      {1400, true},  // 1300 wide: about 0.63 pixels per degree
      {5000, false},
      {2000000000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    form->tbtZoomextent->click();
    Press(Qt::LeftButton, 100, 100);
    Move(c.x, 100);
    Release(Qt::LeftButton, c.x, 100);
    if (!c.zooms) {
      EXPECT_TRUE(SameView(form->ViewParams, home));
      continue;
    }
    EXPECT_LT(form->ViewParams.ScaleX, kHome);
    EXPECT_GE(form->ViewParams.ScaleX, kHome / 4);
    // The band stood above the anchor and reached far east: the world fills the lower left of
    // the source rectangle, and the box is black beyond it.
    EXPECT_GT(form->SrcRight, 360);
    EXPECT_LT(form->SrcTop, 0);
    EXPECT_EQ(BoxPixel(552, 0), clBlack);
    const TRect s = Source();
    const int worldX = static_cast<int>(553.0 * (200 - s.Left) / (s.Right - s.Left));
    const int worldY = static_cast<int>(278.0 * (30 - s.Top) / (s.Bottom - s.Top));
    EXPECT_NE(BoxPixel(worldX, worldY), clBlack);
    // Off the world the read-out has no height.
    Move(552, 0);
    EXPECT_NE(ReadOut().find("N= 0.000 m."), std::string::npos) << ReadOut();
    // Below 1.5 pixels per degree Zoom Out is refused; Zoom Extent still goes home.
    const TransformationParams far = form->ViewParams;
    form->tbtZoomout->click();
    EXPECT_TRUE(SameView(form->ViewParams, far));
  }
  form->tbtZoomextent->click();
  EXPECT_TRUE(SameView(form->ViewParams, home));
}

// Ever smaller bands keep magnifying and the scale never falls back. Once the view is narrower
// than one work-bitmap pixel (two bands from home) the source rectangle is empty, and the box
// shows the pixel the view lies in; a band refused past the limit leaves no mark.
TEST_F(MapMouse, RepeatedTinyBandsMagnifyWithoutAJumpBack) {
  double scale = form->ViewParams.ScaleX;
  bool refused = false, empty = false;
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const TransformationParams before = form->ViewParams;
    const QImage shown = box->Backing().copy();
    Drag(Qt::LeftButton, Point(270, 139), Point(276, 139));  // 6 by 3 pixels
    EXPECT_GE(form->ViewParams.ScaleX, scale);
    if (SameView(form->ViewParams, before)) {
      refused = true;
      EXPECT_TRUE(box->Backing() == shown) << "the refused band left a mark";
    }
    scale = form->ViewParams.ScaleX;
    box->Refresh();
    if (form->SrcRight <= form->SrcLeft || form->SrcBottom <= form->SrcTop) {
      empty = true;
      const TColor inside = form->WorkMapBmp->Canvas().Pixel(form->SrcLeft, form->SrcTop);
      ASSERT_NE(inside, clBlack);
      for (const TPoint p : {Point(0, 0), Point(276, 139), Point(552, 277)}) {
        EXPECT_EQ(BoxPixel(p.X, p.Y), inside) << p.X << ", " << p.Y;
      }
    }
  }
  EXPECT_TRUE(empty);
  EXPECT_TRUE(refused);
  EXPECT_GT(scale, 25);
  EXPECT_LE(scale, 32768);   // closer in, single-precision degrees no longer tell pixels apart
  form->tbtZoomin->click();  // refused past 25
  EXPECT_EQ(form->ViewParams.ScaleX, scale);
  form->tbtZoomout->click();
  EXPECT_NEAR(form->ViewParams.ScaleX, scale / 2, scale * 1e-6);
  form->tbtZoomextent->click();
  EXPECT_TRUE(SameView(form->ViewParams, home));

  // From a view set closer in by hand, corners that collapse to one value in single precision
  // leave the view alone instead of throwing it out to one pixel per degree.
  TransformationParams& v = form->ViewParams;
  v.ScaleX = v.ScaleY = 1e12;
  v.CenterX = 200.5;
  v.CenterY = 45.5;
  v.XMin = v.CenterX - 276.5 / v.ScaleX;
  v.YMax = v.CenterY + 139 / v.ScaleY;
  const TransformationParams close = v;
  Drag(Qt::LeftButton, Point(270, 139), Point(276, 139));
  EXPECT_TRUE(SameView(form->ViewParams, close));
}

TEST_F(MapMouse, DrawMouseMoveRectDrawsBothOutlinesWithTheCanvasPen) {
  TCanvas& canvas = box->Canvas();
  canvas.Pen = TPen{pmCopy, psSolid, 1, clLime};
  canvas.Brush.Style = bsClear;
  form->DrawMouseMoveRect(canvas, Rect(10, 10, 30, 20), Rect(40, 50, 60, 70));
  for (const TPoint p : {Point(10, 10), Point(29, 19), Point(40, 50), Point(59, 69)}) {
    EXPECT_EQ(BoxPixel(p.X, p.Y), clLime) << p.X << ", " << p.Y;
  }
  EXPECT_NE(BoxPixel(20, 15), clLime);
}

}  // namespace
