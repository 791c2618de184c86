/*
 * Tests the import dialog: its fixed layout and captions, how combo entries map to column orders,
 * how each way of closing sets ImportAccepted, and how a chosen file is previewed in the memo.
 * Each fixture test owns a fresh dialog. The last test uses the application-wide one made by
 * Application->CreateForm. ShowModal runs its own event loop and returns only once the dialog is
 * hidden, so modal tests queue their actions on a zero-delay timer beforehand. Preview tests write
 * files to a temporary directory and check the memo's text and block count, including lines cut
 * short and the 10000-line cap.
 */
#include "app/importformat.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/lcl/application.h"
#include "tests/support/process_limits.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;
using testsupport::WriteFile;

class ImportFormatTest : public ::testing::Test {
 protected:
  // Every test reads the dialog's components, so DoCreate runs before each one.
  void SetUp() override { dialog->DoCreate(); }

  // Shows the dialog modally and, once it is up, does `act`, which should end the showing.
  void ShowModalAnd(const std::function<void()>& act) {
    // A zero-delay timer fires only after ShowModal's event loop has started, so `act` runs while
    // the dialog is up. Because the dialog is the timer's context, the call is dropped if the
    // dialog is destroyed first.
    QTimer::singleShot(0, dialog.get(), act);
    // A watchdog: if `act` did not close the dialog within 5 seconds, it records a failure and
    // hides the dialog so ShowModal returns and the test cannot hang.
    QTimer::singleShot(5000, dialog.get(), [this] {
      if (!dialog->isVisible()) return;
      ADD_FAILURE() << "the dialog is still shown";
      dialog->Hide();
    });
    dialog->ShowModal();
    EXPECT_FALSE(dialog->isVisible());
  }

  // Sets the combo index directly. EntriesTranslateToColumnOrders shows this is enough for
  // DataOrder to follow.
  void Pick(int entry) { dialog->cmbDataOrder->setCurrentIndex(entry); }

  // A new dialog for each test, destroyed when the fixture ends.
  std::unique_ptr<TfrmSpecFormat> dialog = std::make_unique<TfrmSpecFormat>();
};

TEST_F(ImportFormatTest, HasItsWindowAndComponents) {
  EXPECT_EQ(dialog->Caption(), "Specified format");
  EXPECT_EQ(dialog->ClientWidth(), 615);
  EXPECT_EQ(dialog->ClientHeight(), 292);
  const struct {
    QWidget* component;
    QRect bounds;
  } layout[] = {
      {dialog->Memo1, {0, 0, 615, 184}},           {dialog->Label1, {44, 204, 79, 16}},
      {dialog->cmbDataOrder, {120, 200, 221, 21}}, {dialog->StaticText1, {351, 191, 255, 49}},
      {dialog->cmdImport, {216, 248, 90, 29}},     {dialog->cmdCancel, {316, 248, 90, 29}},
  };
  // Bounds are checked relative to the client area, which must be every component's parent.
  for (const auto& c : layout) {
    EXPECT_EQ(c.component->geometry(), c.bounds) << c.component->metaObject()->className();
    EXPECT_EQ(c.component->parentWidget(), dialog->Client());
  }
  EXPECT_EQ(dialog->Label1->Caption(), "Data order : ");
  EXPECT_EQ(dialog->StaticText1->Caption(),
            "Delimited can be space, tab or comma P-PointID N-Latitiude E-Longitude Z-Height "
            "(above ellipsoid)");
  EXPECT_TRUE(dialog->StaticText1->wordWrap());
  EXPECT_EQ(dialog->cmdImport->text(), "Import");
  EXPECT_EQ(dialog->cmdCancel->text(), "Cancel");
  EXPECT_FALSE(dialog->cmdImport->isDefault() || dialog->cmdImport->autoDefault());
  EXPECT_FALSE(dialog->cmdCancel->isDefault() || dialog->cmdCancel->autoDefault());
  EXPECT_FALSE(dialog->Memo1->isReadOnly());

  std::vector<std::string> entries;
  for (int i = 0; i < dialog->cmbDataOrder->count(); ++i) {
    entries.push_back(dialog->cmbDataOrder->itemText(i).toStdString());
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"N  E", "N  E  Z", "P  N  E", "P  N  E  Z"}));
  EXPECT_EQ(dialog->cmbDataOrder->ItemIndex(), 0);
  EXPECT_EQ(dialog->cmbDataOrder->Text(), "N  E");
  EXPECT_TRUE(dialog->cmbDataOrder->isEditable());
  EXPECT_FALSE(dialog->ImportAccepted);
  EXPECT_EQ(dialog->DataOrder, fmNE);

  // Tab order: the preview, the order box, Import, Cancel.
  std::vector<QWidget*> order;
  QWidget* w = dialog->Memo1;
  // Walks the focus chain from Memo1 for at most 100 steps, stopping once four components have
  // been found. A widget inside a component, such as the editable combo's line edit, counts as
  // that component. Consecutive repeats are skipped, so one component reached twice in a row is
  // recorded once.
  for (int i = 0; i < 100 && order.size() < 4; ++i, w = w->nextInFocusChain()) {
    for (QWidget* c :
         {static_cast<QWidget*>(dialog->Memo1), static_cast<QWidget*>(dialog->cmbDataOrder),
          static_cast<QWidget*>(dialog->cmdImport), static_cast<QWidget*>(dialog->cmdCancel)}) {
      if ((c == w || c->isAncestorOf(w)) && (order.empty() || order.back() != c))
        order.push_back(c);
    }
  }
  EXPECT_EQ(order, (std::vector<QWidget*>{dialog->Memo1, dialog->cmbDataOrder, dialog->cmdImport,
                                          dialog->cmdCancel}));

  // The position is read while the dialog is shown modally, and then Cancel ends the showing.
  ShowModalAnd([this] {
    EXPECT_EQ(dialog->pos(), QPoint(417, 192));
    dialog->cmdCancel->click();
  });
}

TEST_F(ImportFormatTest, TheUserMayResizeItAndThePreviewFollowsTheWidth) {
  dialog->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  EXPECT_EQ(dialog->ClientWidth(), 615);
  EXPECT_EQ(dialog->ClientHeight(), 292);
  // Widening to 800 stretches the memo to the new width at its old height of 184, while the Import
  // button keeps its place.
  dialog->resize(800, 400);
  QApplication::processEvents();
  EXPECT_EQ(dialog->ClientWidth(), 800);
  EXPECT_EQ(dialog->Memo1->geometry(), QRect(0, 0, 800, 184));
  EXPECT_EQ(dialog->cmdImport->geometry(), QRect(216, 248, 90, 29));
  dialog->Hide();
}

TEST_F(ImportFormatTest, EntriesTranslateToColumnOrders) {
  const struct {
    int entry;
    TFileFormat order;
  } cases[] = {{2, fmPNE}, {1, fmNEZ}, {3, fmPNEZ}, {0, fmNE}, {3, fmPNEZ}, {2, fmPNE}};
  for (const auto& c : cases) {
    Pick(c.entry);
    EXPECT_EQ(dialog->DataOrder, c.order) << "entry " << c.entry;
  }
  // No entry selected: the order stays.
  dialog->cmbDataOrder->SetItemIndex(-1);
  dialog->cmbDataOrderChange(dialog->cmbDataOrder);
  EXPECT_EQ(dialog->DataOrder, fmPNE);
}

TEST_F(ImportFormatTest, TypedTextKeepsTheOrderPickedLast) {
  ShowModalAnd([this] {
    Pick(1);
    // The typed text replaces the whole editable text. DataOrder and ItemIndex still show entry 1
    // after Import.
    dialog->cmbDataOrder->lineEdit()->selectAll();
    QTest::keyClicks(dialog->cmbDataOrder->lineEdit(), "abc");
    EXPECT_EQ(dialog->cmbDataOrder->Text(), "abc");
    dialog->cmdImport->click();
  });
  EXPECT_TRUE(dialog->ImportAccepted);
  EXPECT_EQ(dialog->DataOrder, fmNEZ);
  EXPECT_EQ(dialog->cmbDataOrder->ItemIndex(), 1);
}

TEST_F(ImportFormatTest, EveryEndingButImportIsCancel) {
  const struct {
    const char* name;
    std::function<void(TfrmSpecFormat&)> end;
    bool accepted;
  } cases[] = {
      {"Import", [](TfrmSpecFormat& d) { d.cmdImport->click(); }, true},
      {"Cancel", [](TfrmSpecFormat& d) { d.cmdCancel->click(); }, false},
      {"Escape in the preview",
       [](TfrmSpecFormat& d) {
         d.Memo1->setFocus();
         QTest::keyClick(d.Memo1, Qt::Key_Escape);
       },
       false},
      {"Escape on Import",
       [](TfrmSpecFormat& d) {
         d.cmdImport->setFocus();
         QTest::keyClick(d.cmdImport, Qt::Key_Escape);
       },
       false},
      {"the title-bar box", [](TfrmSpecFormat& d) { d.windowHandle()->close(); }, false},
  };
  for (const auto& c : cases) {
    // Each ending follows an Import, so a value left over from it would show.
    ShowModalAnd([this] { dialog->cmdImport->click(); });
    ASSERT_TRUE(dialog->ImportAccepted);
    ShowModalAnd([&] { c.end(*dialog); });
    EXPECT_EQ(dialog->ImportAccepted, c.accepted) << c.name;
  }
}

TEST_F(ImportFormatTest, KeepsItsStateBetweenShowings) {
  TempDir dir;
  // The file has one line with a trailing line end, which the preview drops, giving "1 2".
  WriteFile(dir.File("first.txt"), "1 2\n");
  dialog->SpecifiedFormat(dir.File("first.txt"));
  ShowModalAnd([this] {
    Pick(2);
    dialog->cmdImport->click();
  });
  // The second showing picks nothing, so entry 2 and its text must survive from the first.
  ShowModalAnd([this] { dialog->cmdImport->click(); });
  EXPECT_TRUE(dialog->ImportAccepted);
  EXPECT_EQ(dialog->DataOrder, fmPNE);
  EXPECT_EQ(dialog->cmbDataOrder->ItemIndex(), 2);
  EXPECT_EQ(dialog->cmbDataOrder->Text(), "P  N  E");
  EXPECT_EQ(dialog->Memo1->Text(), "1 2") << "the preview stays until the next file";
}

TEST_F(ImportFormatTest, SpecifiedFormatShowsTheFile) {
  const struct {
    const char* name;
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"every line end", "a\r\nb\rc\nd", "a\nb\nc\nd"},
      {"a last line end adds no line", "12.5,100.25\n", "12.5,100.25"},
      {"empty lines stay", "\n\r\n\rx", "\n\n\nx"},
      {"an empty file", "", ""},
      {"a long line is cut", std::string(1500, 'x') + "\nnext", std::string(1000, 'x') + "\nnext"},
      {"without splitting a character", std::string(999, 'x') + "\xc3\xa9y", std::string(999, 'x')},
      {"tabs and quotes", "\"A 1\"\t12.5\t100.25", "\"A 1\"\t12.5\t100.25"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    WriteFile(dir.File("points.txt"), c.bytes);
    dialog->SpecifiedFormat(dir.File("points.txt"));
    EXPECT_EQ(dialog->Memo1->Text(), c.shown) << c.name;
  }
  // Seven bytes with one line feed give two blocks. Only the count is checked, since the bytes are
  // not valid text.
  WriteFile(dir.File("binary.bin"), std::string("\0\x01\xff\x80\n\0z", 7));
  dialog->SpecifiedFormat(dir.File("binary.bin"));
  EXPECT_EQ(dialog->Memo1->blockCount(), 2);
}

TEST_F(ImportFormatTest, AFileThatCannotBeOpenedRaisesAndKeepsThePreview) {
  TempDir dir;
  WriteFile(dir.File("points.txt"), "45.5 10.25");
  dialog->SpecifiedFormat(dir.File("points.txt"));
  // Both a missing file and a directory raise EFOpenError, with a message naming the path, and the
  // earlier preview stays.
  for (const std::string& path : {dir.File("missing.txt"), dir.Path()}) {
    try {
      dialog->SpecifiedFormat(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const EFOpenError& e) {
      EXPECT_NE(e.Message().find(path), std::string::npos) << e.Message();
    }
    EXPECT_EQ(dialog->Memo1->Text(), "45.5 10.25");
  }
}

TEST_F(ImportFormatTest, AHugeFilePreviewsItsBeginningQuickly) {
  TempDir dir;
  {
    std::string text;
    for (int i = 0; i < 1000000; ++i) {
      text += "P" + std::to_string(i) + "  45.123456  10.123456  123.456\n";
    }
    WriteFile(dir.File("million.txt"), text);
  }
  // 50 << 20 bytes is one line of 50 MiB with no line end.
  WriteFile(dir.File("oneline.txt"), std::string(50 << 20, '7'));

  QElapsedTimer timer;
  timer.start();
  dialog->SpecifiedFormat(dir.File("million.txt"));
  dialog->Show();
  dialog->repaint();
  const qint64 million = timer.restart();
  // The preview stops at 10000 lines, P0 to P9999.
  EXPECT_EQ(dialog->Memo1->blockCount(), 10000);
  EXPECT_EQ(dialog->Memo1->document()->firstBlock().text().toStdString(),
            "P0  45.123456  10.123456  123.456");
  EXPECT_EQ(dialog->Memo1->document()->lastBlock().text().toStdString(),
            "P9999  45.123456  10.123456  123.456");

  timer.restart();
  dialog->SpecifiedFormat(dir.File("oneline.txt"));
  dialog->repaint();
  const qint64 oneLine = timer.restart();
  EXPECT_EQ(dialog->Memo1->Text(), std::string(1000, '7'));
  dialog->Hide();

  // Both times are printed, and each is bounded by 1000 ms scaled by testsupport::kTimeScale.
  std::cout << "preview: 1,000,000 lines " << million << " ms, one line of 50 MiB " << oneLine
            << " ms\n";
  EXPECT_LT(million, 1000 * testsupport::kTimeScale);
  EXPECT_LT(oneLine, 1000 * testsupport::kTimeScale);
}

TEST_F(ImportFormatTest, TenThousandLongLinesAllShowCut) {
  TempDir dir;
  {
    std::string text;
    for (int i = 0; i < 12000; ++i) {
      const std::string id = std::to_string(i) + " ";
      // Each line is exactly 1500 bytes before its CR LF, starting with its index and a space.
      text += id + std::string(1500 - id.size(), 'x') + "\r\n";
    }
    WriteFile(dir.File("long.txt"), text);
  }
  dialog->SpecifiedFormat(dir.File("long.txt"));
  ASSERT_EQ(dialog->Memo1->blockCount(), 10000);
  const std::string last = dialog->Memo1->document()->lastBlock().text().toStdString();
  // The 10000th line, index 9999, is cut to 1000 bytes but keeps its leading id.
  EXPECT_EQ(last.size(), 1000u);
  EXPECT_EQ(last.substr(0, 5), "9999 ");
}

TEST(ImportFormatDialog, TheGlobalDialogServesTheOpenCommand) {
  TempDir dir;
  WriteFile(dir.File("points.csv"), "A,45.5,10.25\n");
  // CreateForm assigns the global frmSpecFormat, which the queued lambda then drives without a
  // fixture.
  Application->CreateForm(frmSpecFormat);
  ASSERT_NE(frmSpecFormat, nullptr);
  frmSpecFormat->SpecifiedFormat(dir.File("points.csv"));
  QTimer::singleShot(0, frmSpecFormat, [] {
    frmSpecFormat->cmbDataOrder->setCurrentIndex(2);
    frmSpecFormat->cmdImport->click();
  });
  frmSpecFormat->ShowModal();
  EXPECT_TRUE(frmSpecFormat->ImportAccepted);
  EXPECT_EQ(frmSpecFormat->DataOrder, fmPNE);
  // The preview drops the file's trailing line end.
  EXPECT_EQ(frmSpecFormat->Memo1->Text(), "A,45.5,10.25");
}

}  // namespace
