/*
 * Applies the entry field's numeric rules to a text passed by reference: parsing and formatting
 * with the locale's decimal separator through std::from_chars and std::to_chars, clamping to the
 * limits, snapping to the Precision step, and filtering typed keys. accepted_ is the shared state.
 * SetInt, SetDouble, Confirm, Enter and Exit set it, and GetInt, GetDouble, Escape and Exit fall
 * back on it when the text is no number.
 */
#include "NumericEditCore.h"

#include <QLocale>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

void TNumericEditCore::SetLimit(int index, double v) {
  if (index == 1) {
    // Keeps min <= max: with min 10, setting max 5 is ignored.
    if (v >= minValue_) maxValue_ = v;
  } else if (index == 2) {
    if (v <= maxValue_) minValue_ = v;
  }
}

// Both limits 0 means no limits at all.
bool TNumericEditCore::LimitsActive() const { return !disableLimit_ && !(minValue_ == 0 && maxValue_ == 0); }

bool TNumericEditCore::NegativesPossible() const {
  // A "-" is possible whenever no limit is active; limits 0..100 refuse it.
  return disableLimit_ || minValue_ < 0 || (minValue_ == 0 && maxValue_ == 0);
}

double TNumericEditCore::RoundToPrecision(double v) const {
  if (precision_ == 0) return v;
  const double q = v / precision_;
  const double hi = precision_ * std::ceil(q);
  const double lo = precision_ * std::floor(q);
  // Ties go to the greater multiple: step 0.5, v 0.25 gives 0.5, and v -0.25 gives 0.
  return (v - lo) < (hi - v) ? lo : hi;
}

double TNumericEditCore::ClampToLimits(double v) const {
  if (!LimitsActive()) return v;
  if (v > maxValue_) v = maxValue_;
  // SetLimit keeps min <= max, so only one of the two bounds can apply.
  if (v < minValue_) v = minValue_;
  return v;
}

bool TNumericEditCore::ShowLimitBeyond(QString& text, double v) {
  if (!LimitsActive() || !(v < minValue_ || v > maxValue_)) return false;
  // The exceeded limit is shown unrounded: limits 0..100 and v 150 give 100.
  accepted_ = v < minValue_ ? minValue_ : maxValue_;
  text = FormatDouble(accepted_);
  return true;
}

void TNumericEditCore::SetInt(QString& text, int v) {
  if (!ShowLimitBeyond(text, v)) {
    text = FormatInt(v);
    accepted_ = v;
  }
}

void TNumericEditCore::SetDouble(QString& text, double v) {
  if (!ShowLimitBeyond(text, v)) {
    // Rounding a value next to a limit that is not a multiple of the step may step over the
    // limit: the limit wins.
    if (precision_ != 0) v = ClampToLimits(RoundToPrecision(v));
    text = FormatDouble(v);
    accepted_ = v;
  }
}

int TNumericEditCore::GetInt(QString& text) {
  int v = 0;
  // A text that is no integer, such as "2.5", falls back on the accepted value cut to an int.
  if (!ParseInt(text, &v)) v = TruncToInt(accepted_);
  bool corrected = false;
  if (LimitsActive()) {
    if (v > maxValue_) {
      SetInt(text, TruncToInt(maxValue_));
      corrected = true;
    }
    if (v < minValue_) {
      SetInt(text, TruncToInt(minValue_));
      corrected = true;
    }
  }
  if (precision_ != 0) {
    // Starts again from the entry itself; SetInt applies the limits once more.
    const double n = std::trunc(v / precision_);  // no int in between: a tiny step can't overflow
    // Step 5: the entry 23 gives 20, and -23 gives -20.
    SetInt(text, TruncToInt(precision_ * n));
    corrected = true;
  }
  // A correction returns what SetInt stored: limits 3..100, step 5, entry 2 shows 3, then the step
  // gives 0, which is below 3, so 3 is returned.
  return corrected ? TruncToInt(accepted_) : v;
}

double TNumericEditCore::GetDouble(const QString& text) const {
  double v = 0;
  if (!ParseDouble(text, &v)) v = accepted_;
  // Clamped before and after rounding, so the step cannot carry the value out of the limits.
  v = ClampToLimits(v);
  if (precision_ != 0) v = ClampToLimits(RoundToPrecision(v));
  return v;
}

TNumericEditCore::TKeyVerdict TNumericEditCore::FilterKey(QChar& key, const QString& text, int selectionStart,
                                                          const QString& selected) const {
  // Digits and Backspace pass without checks on position or count.
  if ((key >= u'0' && key <= u'9') || key == kBackspace) return TKeyVerdict::Pass;
  // key is a reference, so the caller inserts the decimal separator instead of the thousands
  // separator.
  if (key == ThousandsSeparator()) key = DecimalSeparator();
  if (key == kEnter) return TKeyVerdict::Confirm;
  return PassesSeparatorOrMinus(key, precision_, NegativesPossible(), text, selectionStart, selected)
             ? TKeyVerdict::Pass
             : TKeyVerdict::Discard;
}

bool TNumericEditCore::PassesSeparatorOrMinus(QChar key, double precision, bool negatives,
                                              const QString& text, int selectionStart,
                                              const QString& selected) {
  const QChar decimal = DecimalSeparator();
  bool allowed = false;
  if (key == decimal)
    allowed = precision == 0 || FormatDouble(precision).contains(decimal);
  else if (key == u'-')
    allowed = selectionStart == 0 && negatives;
  // In "1.5", a second "." passes only when the selection holds the present one, which typing
  // replaces; "-" passes only at position 0.
  return allowed && (!text.contains(key) || selected.contains(key));
}

void TNumericEditCore::Confirm(QString& text) {
  text = FormatDouble(GetDouble(text));
  // Read back from the formatted text, so the accepted value equals what is shown, with up to 15
  // significant digits.
  accepted_ = GetDouble(text);
}

void TNumericEditCore::Enter(QString& text) {
  double v = 0;
  // A text that is no number keeps the old accepted value; SetDouble then shows that value
  // normalised and possibly limited.
  if (ParseDouble(text, &v)) accepted_ = v;
  SetDouble(text, accepted_);
}

void TNumericEditCore::Exit(QString& text) {
  if (validation_) {
    // With Validation the typed text is dropped and the accepted value is shown again.
    SetDouble(text, accepted_);
  } else {
    accepted_ = GetDouble(text);
    text = FormatDouble(accepted_);
  }
}

QChar TNumericEditCore::DecimalSeparator() {
  const QString s = QLocale().decimalPoint();
  return s.isEmpty() ? QChar(u'.') : s.at(0);
}

QChar TNumericEditCore::ThousandsSeparator() {
  const QString s = QLocale().groupSeparator();
  return s.isEmpty() ? QChar(u',') : s.at(0);
}

QString TNumericEditCore::FormatDouble(double v) {
  // -0.0 compares equal to 0, so it is replaced by +0.
  if (v == 0) v = 0;  // no "-0"
  char buf[64];
  // 15 significant digits: 0.1 + 0.2 gives "0.3", and 1e20 gives "1e+20"; 64 bytes hold any such
  // result.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  QString s = QString::fromLatin1(buf, int(r.ptr - buf));
  const QChar decimal = DecimalSeparator();
  // With a comma locale, "1.5" becomes "1,5".
  if (decimal != u'.') s.replace(u'.', decimal);
  return s;
}

QString TNumericEditCore::FormatInt(int v) { return QString::number(v); }

namespace {

// The text without surrounding blanks as plain ASCII, or empty when it holds anything else.
std::string AsciiNumber(const QString& text, QChar decimal) {
  std::string s;
  for (QChar c : text.trimmed()) {
    // The locale's separator maps to '.', and a literal '.' that is not the separator makes the
    // text no number. With ',' as separator, "1,5" is read as 1.5, while "1.5" is no number.
    if (c == decimal) {
      s += '.';
    } else if (c.unicode() < 128 && c != u'.' &&
               (c.isDigit() || c == u'+' || c == u'-' || c == u'e' || c == u'E')) {
      s += char(c.unicode());
    } else {
      return {};
    }
  }
  // A leading "+" is a sign of its own; the conversion below takes only "-".
  if (!s.empty() && s[0] == '+') {
    s.erase(0, 1);
    // "+5" becomes "5"; "+", "+-5" and "++5" are rejected.
    if (s.empty() || s[0] == '-' || s[0] == '+') return {};
  }
  return s;
}

}  // namespace

bool TNumericEditCore::ParseDouble(const QString& text, double* v) {
  const std::string s = AsciiNumber(text, DecimalSeparator());
  if (s.empty()) return false;
  double out = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
  // The whole text must be used up: "1-2" stops after "1" and fails, and "1e400" fails as out of
  // range.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  *v = out;
  return true;
}

bool TNumericEditCore::ParseInt(const QString& text, int* v) {
  // No decimal separator stands in for '.' here: any separator makes it not an integer.
  const std::string s = AsciiNumber(text, QChar(u'.'));
  // "5.0" and "1e3" are not integers here.
  if (s.empty() || s.find_first_of(".eE") != std::string::npos) return false;
  int out = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // Values outside the int range, such as "3000000000", fail as out of range.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  *v = out;
  return true;
}

int TNumericEditCore::TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  // int(v) is defined only when the cut value fits, so out-of-range values are saturated before
  // the cast.
  if (v >= double(INT_MAX)) return INT_MAX;
  if (v <= double(INT_MIN)) return INT_MIN;
  return int(v);
}
