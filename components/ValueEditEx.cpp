/*
 * A QLineEdit bound to a TKivNumber: it shows the number's value, filters typed keys, and writes
 * the parsed text on Enter or when focus really leaves. WM_DATACHANGED redraws the text, and
 * WM_DATAAVAILABLE first hands a buffer to the number. inside_ records that focus has truly
 * entered, so transient focus changes neither reselect the text nor trigger a write.
 */
#include "ValueEditEx.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include "FocusChain.h"
#include "MessageSink.h"
#include "NumericEditCore.h"
#include "PrivateMessage.h"

TValueEditEx::TValueEditEx(QWidget* parent) : QLineEdit(parent) {
  // Owned here and deleted in the destructor.
  label_ = new TChildLabel(this);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setAcceptDrops(false);
  UpdateHeight();
  resize(96, height());
  setText(QStringLiteral("0"));
  resizer_ = new TResizer(this, this);
}

TValueEditEx::~TValueEditEx() {
  // Leaving the list stops messages to a widget that is going away.
  if (value_) value_->RemoveNotificationList(this);
  delete label_;
}

// Binding the same number again does nothing.
void TValueEditEx::SetNumber(TKivNumber* n) { RebindNotifications(value_, n, this); }

void TValueEditEx::SetAutoSize(bool v) {
  autoSize_ = v;
  UpdateHeight();
}

void TValueEditEx::SetBorderStyle(bool single) {
  setFrame(single);
  UpdateHeight();
}

// Fixed height: the font height plus 8.
int TValueEditEx::AdjustHeight() const { return fontMetrics().height() + 8; }

void TValueEditEx::UpdateHeight() {
  if (autoSize_ && hasFrame()) {
    setFixedHeight(AdjustHeight());
  } else {
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
  }
}

void TValueEditEx::ShowValue() {
  if (value_) setText(TNumericEditCore::FormatDouble(value_->GetDouble()));
}

bool TValueEditEx::InitData() {
  if (!value_) return true;
  // Clearing the flag forces GetData to read the ECU. The text shows v even when the read failed.
  value_->SetDataValid(false);
  double v = 0;
  const bool ok = value_->GetData(&v);
  setText(TNumericEditCore::FormatDouble(v));
  return ok;
}

bool TValueEditEx::AcquireValue() {
  if (!value_) return false;
  double v = 0;
  // Text that does not parse returns false without writing anything.
  if (!TNumericEditCore::ParseDouble(text(), &v)) return false;
  return value_->SetData(v);
}

void TValueEditEx::customEvent(QEvent* e) {
  if (AsPrivateMessage(e, WM_DATACHANGED)) {
    ShowValue();
  } else if (auto* m = AsPrivateMessage(e, WM_DATAAVAILABLE)) {
    // A non-zero wParam points at the raw buffer the number initialises from; zero skips it.
    if (value_ && m->WParam()) value_->InitData(reinterpret_cast<const int*>(m->WParam()));
    ShowValue();
  } else {
    QLineEdit::customEvent(e);
  }
}

// Whether a typed separator or minus goes on to the text: without a value any separator, and a
// minus at the start; with one, as the value's step and limits allow.
bool TValueEditEx::Passes(QChar key) const {
  const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
  if (!value_) return key == TNumericEditCore::DecimalSeparator() || (key == u'-' && caret == 0);
  // Negatives are allowed when the minimum is below zero or no limits are set (both 0).
  const bool negatives = value_->ValueMin() < 0 || (value_->ValueMin() == 0 && value_->ValueMax() == 0);
  return TNumericEditCore::PassesSeparatorOrMinus(key, value_->Precision(), negatives, text(), caret,
                                                  selectedText());
}

void TValueEditEx::Refused() {
  QApplication::beep();
  ShowValue();
  selectAll();
}

void TValueEditEx::keyPressEvent(QKeyEvent* e) {
  const TEntryKey entryKey = EntryKeyOf(e);
  switch (entryKey) {
    case TEntryKey::Escape:
      ShowValue();
      selectAll();
      QLineEdit::keyPressEvent(e);  // not consumed: the window may act on Esc too
      return;
    case TEntryKey::Up:
    case TEntryKey::Down:
      // Without arrowMoveFocus_ the arrow keys get the default handling.
      if (!arrowMoveFocus_) break;
      if (entryKey == TEntryKey::Down)
        FocusNextControl();
      else
        FocusPrevControl();
      e->accept();
      return;
    case TEntryKey::Enter: {
      e->accept();
      // SetData may run handlers that destroy this widget, so its survival is checked before it is
      // touched again.
      QPointer<TValueEditEx> alive(this);
      const bool written = AcquireValue();
      if (!alive) return;
      if (written)
        FocusNextControl();
      else
        Refused();
      return;
    }
    case TEntryKey::Typed: {
      const QChar key = e->text().at(0);
      e->accept();
      // Digits always pass. Other typed characters are consumed and inserted only when Passes
      // allows them.
      if ((key >= u'0' && key <= u'9') || Passes(key)) QLineEdit::keyPressEvent(e);
      return;
    }
    case TEntryKey::Other:
      break;
  }
  QLineEdit::keyPressEvent(e);
}

void TValueEditEx::focusInEvent(QFocusEvent* e) {
  // A transient focus change while inside leaves the selection alone.
  const bool enter = !(inside_ && TFocusChain::IsTransientFocusChange(e->reason()));
  QLineEdit::focusInEvent(e);
  if (enter) {
    inside_ = true;
    selectAll();
  }
}

void TValueEditEx::focusOutEvent(QFocusEvent* e) {
  if (inside_ && !TFocusChain::IsTransientFocusChange(e->reason())) {
    inside_ = false;
    // With validation on and a number bound, leaving the field discards the entry; otherwise
    // leaving writes it.
    if (validation_ && value_) {
      ShowValue();  // an unconfirmed entry is discarded
    } else if (!AcquireValue()) {
      ShowValue();  // a refused entry shows the value again
    }
  }
  QLineEdit::focusOutEvent(e);
}
