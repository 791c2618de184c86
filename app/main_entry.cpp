// Point entry: key filters, the change test, input examples and angle parsing.
#include <cmath>
#include <limits>

#include "app/main.h"
#include "platform/core/exceptions.h"
#include "platform/core/messages.h"
#include "platform/core/numbers.h"
#include "platform/core/strings.h"

namespace {

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// The filter shared by the three boxes: digits, one minus at the very start, one decimal
// separator, and (for the angle boxes) blanks. Everything else typed is discarded.
void FilterKey(TEdit* box, char& key, bool blanksAllowed) {
  const char separator = DefaultFormatSettings.DecimalSeparator;
  const bool allowed =
      IsDigitChar(key) || key == '-' || key == separator || (blanksAllowed && key == ' ');
  if (!allowed) {
    key = 0;
    return;
  }
  if ((key == '-' || key == separator) && box->Text().find(key) != std::string::npos) {
    key = 0;
    return;
  }
  if (key == '-' && box->SelStart() != 0) key = 0;
}

// The loose test of a text that may be a number: after trimming, a digit (or a blank, when
// blanks count) somewhere, or a leading minus, and no minus after the first character.
bool MayBeNumber(const std::string& text, bool blanksCount) {
  const std::string s = Trim(text);
  bool result = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (IsDigitChar(c) || (blanksCount && c == ' ')) {
      result = true;
    } else if (c == '-') {
      if (i != 0) return false;
      result = true;
    }
  }
  return result;
}

void ReportInvalidNumber(TEdit* box, TfrmMain* form) {
  const std::string text = box->Text();
  if (!form->IsValidEntry(text)) ShowMessage(text + " is invalid number.");
}

}  // namespace

void TfrmMain::txtLatKeyPress(TObject* Sender, char& Key) {
  FilterKey(static_cast<TEdit*>(Sender), Key, true);
}

void TfrmMain::txtLongKeyPress(TObject* Sender, char& Key) {
  FilterKey(static_cast<TEdit*>(Sender), Key, true);
}

void TfrmMain::txtEllHiKeyPress(TObject* Sender, char& Key) {
  FilterKey(static_cast<TEdit*>(Sender), Key, false);
}

void TfrmMain::txtLatChange(TObject*) { ReportInvalidNumber(txtLat, this); }

void TfrmMain::txtLongChange(TObject*) { ReportInvalidNumber(txtLong, this); }

void TfrmMain::txtLatMouseMove(TObject*, TShiftState, int, int) {
  stbMain->SetPanelText(0, "eg. -12.235525 or 12 20.2542 or -12 20 28.52");
}

void TfrmMain::txtLongMouseMove(TObject*, TShiftState, int, int) {
  stbMain->SetPanelText(0, "eg. 99.125524 or 99 20.2542 or -99 22 48.1421");
}

bool TfrmMain::IsValidEntry(const std::string& S) { return MayBeNumber(S, true); }

bool TfrmMain::IsNumeric(const std::string& S) { return MayBeNumber(S, false); }

double TfrmMain::ExtractAngleNumber(const std::string& S) {
  const std::string s = Trim(S);
  long double sign = 1;
  std::string body = s;
  const size_t minus = s.find('-');
  if (minus == 0) {
    const size_t next = s.find('-', 1);
    body = s.substr(1, next == std::string::npos ? std::string::npos : next - 1);
    sign = -1;
  } else if (minus != std::string::npos) {
    throw Exception("Invalid input angle.");
  }
  body = Trim(body);
  long double value;
  switch (CountParts(body, " ")) {
    case 0:
    case 1:
      value = StrToFloat(body);
      break;
    case 2: {
      const long double minutes = StrToFloat(Parse(body, 2, " "));
      const long double degrees = StrToFloat(Parse(body, 1, " "));
      value = degrees + minutes / 60;
      break;
    }
    case 3: {
      const long double minutes = StrToFloat(Parse(body, 2, " "));
      const long double degrees = StrToFloat(Parse(body, 1, " "));
      const long double seconds = StrToFloat(Parse(body, 3, " "));
      value = (degrees + minutes / 60) + seconds / 3600;
      break;
    }
    default:
      // Degrees, minutes and seconds are all an angle can have.
      throw Exception("Invalid input angle.");
  }
  // Parts that each fit a double can sum past it; such an angle is no angle.
  if (!(std::fabs(value) <= std::numeric_limits<double>::max())) {
    throw Exception("Invalid input angle.");
  }
  return static_cast<double>(value * sign);
}
