/*
 * Tests the main form's latitude, longitude and height boxes without loading models. Key presses
 * go through per-box filters. Setting the latitude or longitude text runs a change test that
 * reports invalid text, and the messages are collected in a MessageRecorder. IsValidEntry screens
 * text, ExtractAngleNumber turns up to three blank-separated parts into decimal degrees, and
 * IsNumeric checks a single number. Hovering a box puts an input example in status panel 0.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>

#include "app/main.h"
#include "platform/core/exceptions.h"
#include "platform/core/numbers.h"
#include "tests/support/message_recorder.h"

namespace {

using testsupport::MessageRecorder;

class PointEntry : public testing::Test {
 protected:
  void SetUp() override {
    // The separator is fixed before the form exists, so "12.5" parses the same under any locale.
    DefaultFormatSettings.DecimalSeparator = '.';
    form = std::make_unique<TfrmMain>();
    form->OnShow = nullptr;  // no models here: the boxes alone
    form->Show();
    // Lets the show finish before keys and mouse moves are sent.
    QApplication::processEvents();
  }
  void TearDown() override { form->Hide(); }

  // Puts `text` into the box and the caret at `caret` (or selects `selectAll`), without the
  // change test's messages mattering.
  void Prepare(TEdit* box, const std::string& text, int caret, bool selectAll = false) {
    MessageRecorder quiet;
    box->SetText(text);
    box->setFocus();
    if (selectAll) {
      box->selectAll();
    } else {
      // The caret is placed after SetText so it lands in the final text.
      box->setCursorPosition(caret);
    }
  }

  std::unique_ptr<TfrmMain> form;
};

TEST_F(PointEntry, KeyFiltersAdmitWhatAPointMayHold) {
  const struct {
    const char* name;
    bool heightBox;
    std::string before;
    int caret;  // -1: the caret at the end
    bool selectAll;
    Qt::Key key;
    char character;
    // Latitude accepts digits, blanks, one point, and a minus only at the start or over a selected
    // minus. Height accepts neither blanks nor, it seems, anything a latitude refuses.
    std::string after;
  } cases[] = {
      {"digit into empty", false, "", -1, false, Qt::Key_5, '5', "5"},
      {"minus into empty", false, "", -1, false, Qt::Key_Minus, '-', "-"},
      {"blank into empty", false, "", -1, false, Qt::Key_Space, ' ', " "},
      {"point into empty", false, "", -1, false, Qt::Key_Period, '.', "."},
      {"second point", false, "12.5", -1, false, Qt::Key_Period, '.', "12.5"},
      {"minus over a selected minus", false, "-12", -1, true, Qt::Key_Minus, '-', "-12"},
      {"minus at the end", false, "12", -1, false, Qt::Key_Minus, '-', "12"},
      {"minus at the start", false, "12", 0, false, Qt::Key_Minus, '-', "-12"},
      {"digit before a minus", false, "-12", 0, false, Qt::Key_1, '1', "1-12"},
      {"letter", false, "12", -1, false, Qt::Key_A, 'a', "12"},
      {"comma", false, "12", -1, false, Qt::Key_Comma, ',', "12"},
      {"blank into height", true, "100", -1, false, Qt::Key_Space, ' ', "100"},
      {"point into height", true, "100", -1, false, Qt::Key_Period, '.', "100."},
      {"minus into height", true, "100", 0, false, Qt::Key_Minus, '-', "-100"},
  };
  for (const auto& c : cases) {
    TEdit* box = c.heightBox ? form->txtEllHi : form->txtLat;
    Prepare(box, c.before, c.caret < 0 ? static_cast<int>(c.before.size()) : c.caret, c.selectAll);
    // A fresh recorder per case keeps change-test messages, such as for "1-12", inside that case.
    MessageRecorder messages;
    QTest::keyClick(box, c.key, Qt::NoModifier);
    EXPECT_EQ(box->Text(), c.after) << c.name;
  }
}

TEST_F(PointEntry, ControlCharactersAreSwallowedOtherKeysWorkAsUsual) {
  for (TEdit* box : {form->txtLat, form->txtLong, form->txtEllHi}) {
    Prepare(box, "12", 2);
    MessageRecorder messages;
    // These keys leave "12" untouched, while Left then Delete still removes the '2' after the
    // caret.
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Escape}) {
      QTest::keyClick(box, key);
      EXPECT_EQ(box->Text(), "12");
    }
    QTest::keyClick(box, Qt::Key_Left);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->Text(), "1");
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);  // select all
    EXPECT_TRUE(box->hasSelectedText());
  }
}

// Parts are degrees, minutes and seconds, and the sign covers the whole angle: -12 20 28.52 is
// -(12 + 20 / 60 + 28.52 / 3600). "-0 30" still gives -0.5, minutes over 60 are added as they are
// (12 75 is 13.25), no range is checked, and outer blanks are ignored.
TEST_F(PointEntry, TextsTestedAndConverted) {
  const struct {
    std::string text;
    bool valid;
    double value;
  } converted[] = {
      {"12.235525", true, 12.235525},
      {"-12.235525", true, -12.235525},
      {"12 20.2542", true, 12.33757},
      {"-12 20 28.52", true, -12.341255555555556},
      {"99 22 48.1421", true, 99.38003947222222},
      {"-0 30", true, -0.5},
      {"- 12 30", true, -12.5},
      {"12 75", true, 13.25},
      {"200", true, 200},
      {"  45.5 ", true, 45.5},
  };
  for (const auto& c : converted) {
    EXPECT_EQ(form->IsValidEntry(c.text), c.valid) << c.text;
    EXPECT_DOUBLE_EQ(form->ExtractAngleNumber(c.text), c.value) << c.text;
  }
  // These pass the character screen but a part fails to convert; "12  30" has an empty middle
  // part.
  for (const std::string bad : {"-", "12  30", "12 .", "1a", "a b", "1e"}) {
    EXPECT_TRUE(form->IsValidEntry(bad)) << bad;
    EXPECT_THROW(form->ExtractAngleNumber(bad), EConvertError) << bad;
  }
  // Past three parts, a plain Exception comes before any conversion: "1 2  3" counts four parts
  // because of its empty one.
  for (const std::string tooMany : {"1 2 3 4", "1 2  3", "1 2 3 4 5 6 7"}) {
    EXPECT_TRUE(form->IsValidEntry(tooMany));
    try {
      form->ExtractAngleNumber(tooMany);
      ADD_FAILURE() << "converted " << tooMany;
    } catch (const EConvertError&) {
      ADD_FAILURE() << "wrong error for " << tooMany;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Invalid input angle.");
    }
  }
  // Parts that each fit a double but sum past it: no finite angle.
  const std::string huge = "179" + std::string(306, '0');  // 1.79e308
  for (const std::string& overflow :
       {huge + " 17" + std::string(307, '0'), "-" + huge + " 1" + std::string(308, '0'),
        "17976" + std::string(304, '0') + " 0 1" + std::string(308, '0')}) {
    EXPECT_TRUE(form->IsValidEntry(overflow));
    try {
      form->ExtractAngleNumber(overflow);
      ADD_FAILURE() << "converted " << overflow.substr(0, 8);
    } catch (const EConvertError&) {
      ADD_FAILURE() << "wrong error for " << overflow.substr(0, 8);
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Invalid input angle.");
    }
  }
  // Empty or blank text, a lone point, and a minus anywhere but first are refused outright.
  for (const std::string invalid : {"", "   ", ".", "1-2", "abc", "-1-2"}) {
    EXPECT_FALSE(form->IsValidEntry(invalid)) << "'" << invalid << "'";
  }
  try {
    form->ExtractAngleNumber("1-2");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid input angle.");
  }
  // The first converted part is the one a message names: minutes come first.
  try {
    form->ExtractAngleNumber("x y");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "\"y\" is an invalid float");
  }
  // A thousand digits convert; blanks do not count for IsNumeric.
  EXPECT_EQ(form->ExtractAngleNumber("1" + std::string(300, '0')), 1e300);
  EXPECT_TRUE(form->IsNumeric("-12.5"));
  // Blanks are not counted, so " . " has no digit and "1 -2" has its minus in second place.
  EXPECT_FALSE(form->IsNumeric(" . "));
  EXPECT_FALSE(form->IsValidEntry(" . "));
  EXPECT_FALSE(form->IsNumeric("  "));
  EXPECT_FALSE(form->IsNumeric("1 -2"));
}

TEST_F(PointEntry, ChangeTestNamesAnInvalidTextOncePerChange) {
  MessageRecorder messages;
  form->txtLat->SetText("1-2");
  form->txtLat->SetText("1-2");  // the same text again: no change, no message
  form->txtLong->SetText("abc");
  form->txtLong->SetText("");
  form->txtLat->SetText("12 30");
  form->txtEllHi->SetText("abc");  // the height box has no change test
  // Each report reads "<text> is invalid number."; an empty longitude is reported with an empty
  // name, while "12 30" is valid and reports nothing.
  EXPECT_EQ(messages.Messages,
            (std::vector<std::string>{"1-2 is invalid number.", "abc is invalid number.",
                                      " is invalid number."}));
  // A typed character that makes the text invalid is reported too.
  Prepare(form->txtLat, "-12", 0);
  // Prepare's own recorder took the "-12" messages; clearing leaves only what the typed key
  // causes.
  messages.Messages.clear();
  QTest::keyClick(form->txtLat, Qt::Key_1);
  EXPECT_EQ(messages.Messages, std::vector<std::string>{"1-12 is invalid number."});
}

TEST_F(PointEntry, MouseOverTheBoxesShowsInputExamples) {
  EXPECT_EQ(form->stbMain->Panel(0).Text, "");
  QTest::mouseMove(form->txtLat, QPoint(10, 10));
  QApplication::processEvents();
  EXPECT_EQ(form->stbMain->Panel(0).Text, "eg. -12.235525 or 12 20.2542 or -12 20 28.52");
  QTest::mouseMove(form->txtLong, QPoint(10, 10));
  QApplication::processEvents();
  // Both the longitude and the height boxes show the longitude examples.
  EXPECT_EQ(form->stbMain->Panel(0).Text, "eg. 99.125524 or 99 20.2542 or -99 22 48.1421");
  QTest::mouseMove(form->txtEllHi, QPoint(10, 10));
  QApplication::processEvents();
  EXPECT_EQ(form->stbMain->Panel(0).Text, "eg. 99.125524 or 99 20.2542 or -99 22 48.1421");
}

}  // namespace
