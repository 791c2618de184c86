#include <gtest/gtest.h>

#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstring>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/parallel.h"
#include "platform/lcl/application.h"
#include "platform/lcl/controls.h"
#include "platform/lcl/extctrls.h"
#include "platform/lcl/forms.h"
#include "platform/lcl/graphics.h"
#include "tests/support/message_recorder.h"

namespace {

using testsupport::MessageRecorder;

TEST(DefaultExceptionHandler, ReportsOnceAndAbandonsTheOutermostHandler) {
  MessageRecorder recorder;
  QWidget window;
  TEdit edit(&window);
  std::vector<std::string> steps;
  edit.OnChange = [&](TObject*) {
    steps.push_back("change");
    throw EConvertError("\"x\" is an invalid float");
  };
  TButton button(&window, "Go");
  button.OnClick = [&](TObject*) {
    steps.push_back("click");
    edit.SetText("new text");  // its change event raises; the click is abandoned here
    steps.push_back("after the text change");
  };
  button.click();
  EXPECT_EQ(steps, (std::vector<std::string>{"click", "change"}));
  ASSERT_EQ(recorder.Errors.size(), 1u);
  EXPECT_EQ(recorder.Errors[0], "\"x\" is an invalid float");
  EXPECT_EQ(recorder.ErrorCaptions[0], "Quorvane v1.05");

  // The program goes on: the next event runs normally.
  edit.OnChange = [&](TObject*) { steps.push_back("change again"); };
  edit.SetText("other");
  EXPECT_EQ(steps.back(), "change again");
}

TEST(DefaultExceptionHandler, AReportInsideARunningHandlerKeepsItTheOutermost) {
  MessageRecorder recorder;
  QWidget window;
  TPaintBox box(&window);
  box.resize(10, 10);
  TEdit edit(&window);
  edit.OnChange = [](TObject*) { throw Exception("change failed"); };
  window.show();
  QCoreApplication::processEvents();
  box.OnPaint = [](TObject*) { throw Exception("paint failed"); };
  std::vector<std::string> steps;
  TButton button(&window, "Go");
  button.OnClick = [&](TObject*) {
    steps.push_back("click");
    box.Refresh();  // its paint raises: reported there, the click goes on
    steps.push_back("after the paint");
    edit.SetText(std::to_string(steps.size()));  // its change raises: the click is abandoned
    steps.push_back("after the change");
  };
  button.click();
  button.click();
  EXPECT_EQ(steps,
            (std::vector<std::string>{"click", "after the paint", "click", "after the paint"}));
  EXPECT_EQ(recorder.Errors, (std::vector<std::string>{"paint failed", "change failed",
                                                       "paint failed", "change failed"}));
}

TEST(DefaultExceptionHandler, CancelEndsTheProgramAtOnce) {
  EXPECT_EXIT(
      {
        MessageRecorder recorder;
        recorder.ErrorAnswer = mrCancel;
        Application->SafeInvoke([] { throw Exception("Invalid input angle."); });
        std::exit(0);  // not reached
      },
      testing::ExitedWithCode(TApplication::kCancelExitStatus), "");
}

// Cancel ends the program even while a loader on another thread is still busy with its file:
// nothing waits for it (a pending std::async future, as the program keeps its loaders in, would
// block the exit handlers until the loader is done).
TEST(DefaultExceptionHandler, CancelDoesNotWaitForALoaderStillAtWork) {
  // The child starts a thread of its own: it must not be a fork of this process.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EXIT(
      {
        MessageRecorder recorder;
        recorder.ErrorAnswer = mrCancel;
        static std::future<void> loading = std::async(
            std::launch::async, [] { std::this_thread::sleep_for(std::chrono::seconds(30)); });
        Application->SafeInvoke([] { throw Exception("Invalid input angle."); });
        std::exit(0);  // not reached
      },
      testing::ExitedWithCode(TApplication::kCancelExitStatus), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  GTEST_FLAG_SET(death_test_style, style);
}

// Qt delivers some events on worker threads (a plugin that a loader moves to the user-interface
// thread gets its thread-change event there). What such an event's receiver raises goes back to
// that thread: the error box and the handlers' bookkeeping belong to the user-interface thread.
TEST(DefaultExceptionHandler, LeavesEventsOnOtherThreadsToThem) {
  class Raising : public QObject {
   public:
    bool event(QEvent* e) override {
      if (e->type() == QEvent::User) throw Exception("worker failed");
      return QObject::event(e);
    }
  };
  MessageRecorder recorder;
  std::string caught;
  std::thread worker([&] {
    Raising receiver;  // lives on the worker thread
    QEvent event(QEvent::User);
    try {
      QCoreApplication::sendEvent(&receiver, &event);
    } catch (const std::exception& e) {
      caught = e.what();
    }
  });
  worker.join();
  EXPECT_EQ(caught, "worker failed");
  EXPECT_TRUE(recorder.Errors.empty());
}

TEST(TEdit, KeyFilterSeesTypedCharactersOnly) {
  QWidget window;
  TEdit edit(&window);
  window.show();
  std::string seen;
  edit.OnKeyPress = [&](TObject*, char& key) {
    seen += key;
    if (key != '1') key = 0;  // only '1' may go in
  };
  edit.setFocus();
  QTest::keyClicks(&edit, "1a1");
  EXPECT_EQ(edit.Text(), "11");
  QTest::keyClick(&edit, Qt::Key_Backspace);  // a character (8): swallowed
  EXPECT_EQ(edit.Text(), "11");
  QTest::keyClick(&edit, Qt::Key_Left);
  QTest::keyClick(&edit, Qt::Key_Delete);  // no character: deletes as usual
  EXPECT_EQ(edit.Text(), "1");
  QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);  // select all, not filtered
  QTest::keyClick(&edit, Qt::Key_Tab);
  EXPECT_EQ(seen, std::string("1a1\b"));

  // Characters beyond one byte, and text an input method commits, pass the filter too.
  edit.SetText("");
  seen.clear();
  QKeyEvent euro(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("€"));
  QApplication::sendEvent(&edit, &euro);
  QInputMethodEvent composed;
  composed.setCommitString(QString::fromUtf8("é1"));
  QApplication::sendEvent(&edit, &composed);
  EXPECT_EQ(edit.Text(), "1");
  EXPECT_EQ(seen.size(), 3u);
}

TEST(TEdit, ChangeEventForEveryNewTextOnly) {
  QWidget window;
  TEdit edit(&window);
  int changes = 0;
  edit.OnChange = [&](TObject*) { ++changes; };
  edit.SetText("12");
  edit.SetText("12");  // the same text is no change
  edit.SetText("");
  EXPECT_EQ(changes, 2);
}

TEST(TComboBox, ChangeEventForUserPicksNotForTheProgram) {
  QWidget window;
  TComboBox combo(&window);
  combo.addItems({"A", "B", "C"});
  int changes = 0;
  combo.OnChange = [&](TObject*) { ++changes; };
  combo.SetItemIndex(1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(combo.ItemIndex(), 1);
  combo.setCurrentIndex(2);  // what a pick from the list does
  EXPECT_EQ(changes, 1);
  window.show();
  combo.lineEdit()->setFocus();
  combo.lineEdit()->selectAll();
  QTest::keyClicks(combo.lineEdit(), "abc");
  EXPECT_EQ(combo.ItemIndex(), 2);  // typing picks nothing
  EXPECT_EQ(combo.Text(), "abc");
  EXPECT_GT(changes, 1);
  // Not even the exact text of an entry, ended with Return or by leaving the box.
  combo.lineEdit()->selectAll();
  QTest::keyClicks(combo.lineEdit(), "A");
  QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
  combo.clearFocus();
  EXPECT_EQ(combo.ItemIndex(), 2);
}

QImage Checker() {
  // 4 x 2: red, green, blue, white / black, grey, yellow, cyan.
  TBitmap bmp;
  bmp.SetSize(4, 2);
  const TColor colours[] = {clRed, clLime, clBlue, clWhite, clBlack, clGray, clYellow, clAqua};
  for (int i = 0; i < 8; ++i) bmp.Canvas().SetPixel(i % 4, i / 4, colours[i]);
  return bmp.Image().copy();
}

TEST(TBitmap, WidthAndHeightMayBeSetOneAfterTheOther) {
  TBitmap bmp;
  bmp.SetWidth(5);
  EXPECT_EQ(bmp.Width(), 5);
  bmp.SetHeight(3);
  EXPECT_EQ(bmp.Height(), 3);
  EXPECT_EQ(bmp.Image().size(), QSize(5, 3));
}

TEST(TBitmap, RowsHoldBlueGreenRed) {
  TBitmap bmp;
  bmp.SetSize(3, 2);
  bmp.Canvas().SetPixel(1, 1, RGBToColor(10, 20, 30));
  const uint8_t* row = bmp.ScanLine(1);
  EXPECT_EQ(row[3], 30);                         // blue
  EXPECT_EQ(row[4], 20);                         // green
  EXPECT_EQ(row[5], 10);                         // red
  EXPECT_EQ(bmp.Canvas().Pixel(0, 0), clBlack);  // new pixels are black
  EXPECT_EQ(bmp.Image().bytesPerLine() % 4, 0);
}

TEST(TCanvas, CopyRectStretchesNearestAndShowsBlackOutside) {
  const QImage src = Checker();
  TCanvas source([&] { return const_cast<QImage*>(&src); });
  TBitmap dst;
  dst.SetSize(8, 4);
  // Twice the size: every source pixel becomes a 2 x 2 block.
  dst.Canvas().CopyRect(Rect(0, 0, 8, 4), source, Rect(0, 0, 4, 2));
  EXPECT_EQ(dst.Canvas().Pixel(0, 0), clRed);
  EXPECT_EQ(dst.Canvas().Pixel(1, 1), clRed);
  EXPECT_EQ(dst.Canvas().Pixel(2, 0), clLime);
  EXPECT_EQ(dst.Canvas().Pixel(7, 3), clAqua);
  // A source rectangle reaching past the image: black where there is no pixel.
  dst.Canvas().CopyRect(Rect(0, 0, 8, 4), source, Rect(2, 0, 6, 2));
  EXPECT_EQ(dst.Canvas().Pixel(0, 0), clBlue);
  EXPECT_EQ(dst.Canvas().Pixel(3, 0), clWhite);
  EXPECT_EQ(dst.Canvas().Pixel(4, 0), clBlack);
  EXPECT_EQ(dst.Canvas().Pixel(7, 3), clBlack);
  // An empty source rectangle: all black.
  dst.Canvas().CopyRect(Rect(0, 0, 8, 4), source, Rect(1, 1, 1, 2));
  EXPECT_EQ(dst.Canvas().Pixel(0, 0), clBlack);
  EXPECT_EQ(dst.Canvas().Pixel(5, 2), clBlack);
  // One to one, partly outside the destination: clipped, nothing else touched.
  dst.Canvas().CopyRect(Rect(6, 3, 10, 5), source, Rect(0, 0, 4, 2));
  EXPECT_EQ(dst.Canvas().Pixel(6, 3), clRed);
  EXPECT_EQ(dst.Canvas().Pixel(7, 3), clLime);
  EXPECT_EQ(dst.Canvas().Pixel(5, 3), clBlack);
}

TEST(TBitmap, ResizingKeepsThePixelsThatFitAndAddsBlackOnes) {
  // Small bitmaps and ones the size of the map, whose memory comes from the kernel.
  for (const QSize& size : {QSize(7, 5), QSize(3001, 2000)}) {
    TBitmap bmp;
    bmp.SetSize(size.width(), size.height());
    const int x = size.width() - 1, y = size.height() - 1;
    bmp.Canvas().SetPixel(x, y, clRed);
    bmp.Canvas().SetPixel(0, 0, clLime);
    bmp.SetSize(size.width() + 3, size.height() + 2);
    EXPECT_EQ(bmp.Canvas().Pixel(x, y), clRed) << size.width();
    EXPECT_EQ(bmp.Canvas().Pixel(0, 0), clLime);
    EXPECT_EQ(bmp.Canvas().Pixel(x + 3, y + 2), clBlack);
    EXPECT_EQ(bmp.Canvas().Pixel(x + 1, 0), clBlack);
    bmp.SetSize(1, 1);
    EXPECT_EQ(bmp.Canvas().Pixel(0, 0), clLime);
  }
}

// A bitmap of many colours, so that every copied or drawn pixel shows.
void FillPattern(TBitmap& bmp, int w, int h) {
  bmp.SetSize(w, h);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = bmp.ScanLine(y);
    for (int i = 0; i < 3 * w; ++i) row[i] = static_cast<uint8_t>(i * 7 + y * 13);
  }
}

TEST(TCanvas, ABigOneToOneCopyGivesEveryPixelOnAnyNumberOfThreads) {
  TBitmap source;
  FillPattern(source, 1800, 1200);
  for (int workers : {1, 5}) {
    SetBulkWorkersForTesting(workers);
    TBitmap dst;
    dst.SetSize(1700, 1300);
    // Shifted partly past the source: black where it has no pixel.
    dst.Canvas().CopyRect(Rect(0, 0, 1700, 1300), source.Canvas(), Rect(150, -40, 1850, 1260));
    for (int y = 0; y < 1300; y += 3) {
      for (int x = 0; x < 1700; x += 7) {
        const int sx = x + 150, sy = y - 40;
        const TColor expected =
            sx < 1800 && sy >= 0 && sy < 1200 ? source.Canvas().Pixel(sx, sy) : clBlack;
        ASSERT_EQ(dst.Canvas().Pixel(x, y), expected) << x << "," << y << " on " << workers;
      }
    }
  }
  SetBulkWorkersForTesting(0);
}

// Lines of every width, short and long, partly or wholly outside, drawn together by bands of
// rows on any number of threads, cover exactly the pixels that drawing them one by one covers.
TEST(TCanvas, LineSegmentsCoverThePixelsOfTheirLinesDrawnOneByOne) {
  std::mt19937 random(14);
  const int w = 2600, h = 1800;
  std::uniform_int_distribution<int> x(-100, w + 100), y(-100, h + 100), step(-30, 30);
  std::vector<TCanvas::TLineSegment> lines;
  for (int i = 0; i < 3000; ++i) {
    const TPoint from = Point(x(random), y(random));
    // Mostly short lines as on a coastline, some long ones, a few dots.
    const int reach = i % 50 == 0 ? 40 : 1;
    lines.push_back({from, Point(from.X + reach * step(random), from.Y + reach * step(random))});
    if (i % 300 == 0) lines.push_back({from, from});
  }
  lines.push_back({Point(0, 0), Point(w - 1, h - 1)});  // a box past any scratch: drawn directly
  for (int width : {0, 1, 2, 3, 4, 9, 19, 38, 77}) {
    TBitmap one, all;
    FillPattern(one, w, h);
    FillPattern(all, w, h);
    for (TBitmap* b : {&one, &all}) {
      b->Canvas().Pen.Width = width;
      b->Canvas().Pen.Color = RGBToColor(200, 30, 90);
    }
    for (const auto& line : lines) {
      one.Canvas().MoveTo(line.From.X, line.From.Y);
      one.Canvas().LineTo(line.To.X, line.To.Y);
    }
    for (int workers : {1, 8}) {
      SetBulkWorkersForTesting(workers);
      all.Canvas().LineSegments(lines);
      for (int row = 0; row < h; ++row) {
        ASSERT_EQ(std::memcmp(one.ScanLine(row), all.ScanLine(row), 3 * size_t(w)), 0)
            << "width " << width << ", row " << row << ", " << workers << " threads";
      }
      EXPECT_EQ(all.Canvas().PenPos.X, lines.back().To.X);
      EXPECT_EQ(all.Canvas().PenPos.Y, lines.back().To.Y);
    }
  }
  SetBulkWorkersForTesting(0);
}

TEST(TCanvas, NotXorPenDrawnTwiceLeavesNoTrace) {
  QWidget window;
  TPaintBox box(&window);
  box.resize(20, 10);
  window.show();
  TCanvas& c = box.Canvas();
  c.Brush.Color = RGBToColor(10, 100, 200);
  c.FillRect(Rect(0, 0, 20, 10));
  const QImage before = box.Backing().copy();
  c.Pen.Mode = pmNotXor;
  c.Pen.Color = clRed;
  c.Brush.Style = bsClear;
  c.Rectangle(2, 2, 15, 8);
  EXPECT_NE(box.Backing(), before);
  c.Rectangle(2, 2, 15, 8);
  EXPECT_EQ(box.Backing(), before);
}

// A 30 x 20 paint box whose paint handler fills it green and counts its paints.
class PaintBoxTest : public testing::Test {
 protected:
  PaintBoxTest() : box(&window) {
    box.resize(30, 20);
    box.OnPaint = [this](TObject*) {
      ++paints;
      box.Canvas().Brush.Color = clGreen;
      box.Canvas().FillRect(Rect(0, 0, 30, 20));
    };
    window.show();
  }
  QWidget window;
  TPaintBox box;
  int paints = 0;
};

TEST_F(PaintBoxTest, RefreshPaintsAtOnce) {
  QCoreApplication::processEvents();
  const int before = paints;
  box.Refresh();
  EXPECT_EQ(paints, before + 1);
  EXPECT_EQ(box.Canvas().Pixel(5, 5), clGreen);
}

TEST_F(PaintBoxTest, DrawingOutsideAPaintStaysUntilTheBoxIsRepainted) {
  box.Refresh();
  paints = 0;
  box.Canvas().Pen.Color = clRed;
  box.Canvas().MoveTo(2, 5);
  box.Canvas().LineTo(20, 5);
  QCoreApplication::processEvents();
  EXPECT_EQ(paints, 0);  // shown as drawn, not painted over
  EXPECT_EQ(box.Canvas().Pixel(10, 5), clRed);
  box.Invalidate();
  QCoreApplication::processEvents();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(box.Canvas().Pixel(10, 5), clGreen);
  // A repaint asked for is not cancelled by drawing before it happens.
  box.Invalidate();
  box.Canvas().LineTo(25, 15);
  QCoreApplication::processEvents();
  EXPECT_EQ(paints, 2);
}

TEST(TStatusBar, RepaintsAPanelOnlyForANewText) {
  QWidget window;
  TStatusBar bar(&window);
  bar.resize(300, 19);
  bar.AddPanel(100);
  bar.AddPanel(200);
  std::vector<int> drawn;
  bar.OnDrawPanel = [&](TStatusBar* b, TStatusPanel& p, const TRect& r) {
    drawn.push_back(p.Index);
    b->Canvas().Brush.Color = p.Index == 0 ? clRed : clBlue;
    b->Canvas().FillRect(r);
  };
  window.show();
  QCoreApplication::processEvents();
  drawn.clear();
  bar.SetPanelText(1, "hello");
  QCoreApplication::processEvents();
  EXPECT_EQ(drawn, std::vector<int>{1});
  drawn.clear();
  bar.SetPanelText(1, "hello");
  QCoreApplication::processEvents();
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(bar.PanelRect(1), Rect(100, 0, 300, 19));
  EXPECT_EQ(bar.Canvas().Pixel(150, 5), clBlue);
}

TEST(TScreen, ACursorOtherThanDefaultOverridesEveryWindow) {
  Screen->SetCursor(crHandPoint);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
  Screen->SetCursor(crHourGlass);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  Screen->SetCursor(crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

class ProbeForm : public TForm {
 public:
  explicit ProbeForm(std::vector<std::string>* log, std::string name) : log_(log), name_(name) {
    OnCreate = [this](TObject*) { log_->push_back(name_ + " create"); };
    OnShow = [this](TObject*) { log_->push_back(name_ + " show"); };
    OnDestroy = [this](TObject*) { log_->push_back(name_ + " destroy"); };
    SetClientSize(100, 50);
  }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

TEST(TForm, ModalShowingEndsWhenTheFormCloses) {
  std::vector<std::string> log;
  ProbeForm form(&log, "dialog");
  form.DoCreate();
  EXPECT_FALSE(form.isVisible());  // created hidden
  QTimer::singleShot(0, &form, [&] {
    EXPECT_TRUE(form.Modal());
    form.Close();
  });
  form.ShowModal();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(log, (std::vector<std::string>{"dialog create", "dialog show"}));
  // A second showing works the same.
  QTimer::singleShot(0, &form, [&] { form.Close(); });
  form.ShowModal();
  EXPECT_EQ(log.back(), "dialog show");
}

TEST(TForm, CloseQueryCanRefuseAndCloseEventSeesTheAction) {
  std::vector<std::string> log;
  ProbeForm form(&log, "f");
  bool allow = false;
  TCloseAction seen = caNone;
  form.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = allow; };
  form.OnClose = [&](TObject*, TCloseAction& action) { seen = action; };
  form.Show();
  form.Close();
  EXPECT_TRUE(form.isVisible());
  allow = true;
  form.Close();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(seen, caHide);
}

}  // namespace
