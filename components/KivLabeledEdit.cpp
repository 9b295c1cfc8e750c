/*
 * A numeric entry field with a label that lives in the parent widget and is placed again on every
 * move, resize, parent change and label setting. It also lets the mouse move and resize it:
 * HitTest picks a zone and cursor from the pointer's distance to the edges, and Drag turns pointer
 * motion within that zone into a new geometry. Key and input-method events refuse the thousands
 * separator, and the decimal separator at Precision 0, before the base field's filter sees them.
 * Enter and the arrow keys follow the focus chain.
 */
#include "KivLabeledEdit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

namespace LabeledEditMouse {

ResizerGeometry::THit HitTest(int x, int y, int w, int h, int b, TResizingMode mode) {
  // Corners take priority and give zone 0 with the arrow cursor, so a corner never resizes. With w
  // 100 and b 5, the point x 97, y 2 is a corner.
  if (mode.Has(TResizingKind::raCorner) &&
      ((x < b && y < b) || (x > w - b && y > h - b) || (x < b && y > h - b) || (x > w - b && y < b)))
    return {0, Qt::ArrowCursor};
  if (mode.Has(TResizingKind::raHorizontal)) {
    // Zones: 1 top, 2 bottom, 3 left, 4 right; the press turns zone 0 into 9, a move.
    if (x < b) return {3, Qt::SizeHorCursor};
    if (x > w - b) return {4, Qt::SizeHorCursor};
  }
  if (mode.Has(TResizingKind::raVertical)) {
    if (y < b) return {1, Qt::SizeVerCursor};
    if (y > h - b) return {2, Qt::SizeVerCursor};
  }
  if (mode.Has(TResizingKind::raMove)) return {0, Qt::SizeAllCursor};
  return {0, Qt::ArrowCursor};
}

namespace {
// Grows (d > 0) or shrinks one side; a shrink stops at the minimum size. From the origin side
// the origin moves by the opposite amount.
void Grow(int& origin, int& size, int d, bool fromOrigin) {
  // For a minimum m and size s, a shrink larger than s - m is cut to s - m; a size below m grows
  // to m on the next motion.
  d = std::max(d, ResizerGeometry::kMinSize - size);
  if (d < 0 && size < ResizerGeometry::kMinSize) d = 0;
  size += d;
  if (fromOrigin) origin -= d;
}
// Snaps down to multiples of 10, with negatives set to 0: 37 gives 30, -4 gives 0.
int SnapMove(int v) { return v >= 0 ? (v / 10) * 10 : 0; }
}  // namespace

QRect Drag(const QRect& r, int zone, int& ax, int& ay, int x, int y) {
  int l = r.left(), t = r.top(), w = r.width(), h = r.height();
  switch (zone) {
    case 1:
      // Pointer coordinates are local to the widget. Dragging the top or left edge moves the
      // widget with the pointer, so the anchor stays. The bottom and right edges keep the origin,
      // so the anchor follows the pointer.
      Grow(t, h, ay - y, true);
      break;
    case 2:
      Grow(t, h, y - ay, false);
      ay = y;
      break;
    case 3:
      Grow(l, w, ax - x, true);
      break;
    case 4:
      Grow(l, w, x - ax, false);
      ax = x;
      break;
    case 9:
      // The widget moves by the pointer's offset from the press point and then snaps: t 40, ay 5,
      // y 18 gives 53, then 50.
      t = SnapMove(t - (ay - y));
      l = SnapMove(l - (ax - x));
      break;
    default:
      break;
  }
  return QRect(l, t, w, h);
}

}  // namespace LabeledEditMouse

TKivLabeledEdit::TKivLabeledEdit(QWidget* parent) : TNumericEdit(parent) {
  // The label is a child of the edit's parent, not of the edit, so it can sit outside the edit;
  // the destructor deletes it.
  label_ = new QLabel(parent);
  setMouseTracking(true);
  // The anchors are replaced at the first press that starts a drag.
  anchorX_ = x();
  anchorY_ = y();
  setText(QStringLiteral("0"));
  PlaceLabel();
}

TKivLabeledEdit::~TKivLabeledEdit() { delete label_; }

void TKivLabeledEdit::SetLabelPosition(TLabelPosition p) {
  labelPosition_ = p;
  PlaceLabel();
}

void TKivLabeledEdit::SetLabelSpacing(int s) {
  labelSpacing_ = s;
  PlaceLabel();
}

void TKivLabeledEdit::PlaceLabel() {
  if (!label_) return;
  label_->adjustSize();
  label_->move(EditLabelPos(geometry(), label_->size(), labelPosition_, labelSpacing_));
}

void TKivLabeledEdit::SetResizingDistance(int v) {
  // A border of zero or more that is smaller than the smaller side is taken; any other value is
  // ignored.
  if (v >= 0 && v < std::min(width(), height())) border_ = v;
}

void TKivLabeledEdit::SetLockControl(bool lock) {
  // Locking also ends a drag in progress and resets the cursor.
  dragging_ = false;
  lock_ = lock;
  setCursor(Qt::ArrowCursor);
}

bool TKivLabeledEdit::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::ParentChange:
      if (label_) {
        label_->setParent(parentWidget());
        // The label follows the edit's visibility in its new parent.
        label_->setVisible(isVisibleTo(parentWidget()));
        PlaceLabel();
      }
      break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
      if (label_) label_->setVisible(e->type() == QEvent::ShowToParent);
      break;
    default:
      break;
  }
  return TNumericEdit::event(e);
}

void TKivLabeledEdit::moveEvent(QMoveEvent* e) {
  TNumericEdit::moveEvent(e);
  PlaceLabel();
}

void TKivLabeledEdit::resizeEvent(QResizeEvent* e) {
  TNumericEdit::resizeEvent(e);
  PlaceLabel();
}

// The thousands separator stays what it is (a key the field discards), and with Precision 0
// the decimal separator is refused; the rest is the entry field's filter.
bool TKivLabeledEdit::Refuses(QChar key) const {
  // When both separators are the same character, the key is not refused here and goes on as the
  // decimal separator.
  if (key == TNumericEditCore::ThousandsSeparator() && key != TNumericEditCore::DecimalSeparator())
    return true;
  return key == TNumericEditCore::DecimalSeparator() && GetPrecision() == 0;
}

void TKivLabeledEdit::keyPressEvent(QKeyEvent* e) {
  const TEntryKey entryKey = EntryKeyOf(e);
  switch (entryKey) {
    case TEntryKey::Up:
    case TEntryKey::Down:
      if (entryKey == TEntryKey::Down)
        FocusNextControl();
      else
        FocusPrevControl();
      // Accepted even when no control takes the focus.
      e->accept();
      return;
    case TEntryKey::Enter: {
      // A slot of enterPressed may destroy the edit during the base handler; the guard keeps the
      // edit from being touched afterwards.
      QPointer<TKivLabeledEdit> alive(this);
      TNumericEdit::keyPressEvent(e);  // confirms (no chain: the text gets selected)
      if (alive) FocusNextControl();
      return;
    }
    case TEntryKey::Typed:
      // Refused characters are consumed so the base field never inserts them.
      if (Refuses(e->text().at(0))) {
        e->accept();
        return;
      }
      break;
    case TEntryKey::Escape:
    case TEntryKey::Other:
      break;
  }
  TNumericEdit::keyPressEvent(e);
}

void TKivLabeledEdit::inputMethodEvent(QInputMethodEvent* e) {
  QString commit;
  for (QChar key : e->commitString())
    if (!Refuses(key)) commit += key;
  // The filtered copy keeps the preedit text, the attributes and the replacement range.
  QInputMethodEvent filtered(e->preeditString(), e->attributes());
  filtered.setCommitString(commit, e->replacementStart(), e->replacementLength());
  TNumericEdit::inputMethodEvent(&filtered);
  e->accept();
}

void TKivLabeledEdit::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  // A zone is picked only while no drag runs; during a drag the zone picked before the press
  // stays.
  if (!lock_ && !dragging_) {
    const auto hit = LabeledEditMouse::HitTest(p.x(), p.y(), width(), height(), border_, mode_);
    zone_ = hit.zone;
    setCursor(hit.cursor);
  } else if (!lock_) {
    const QRect r = LabeledEditMouse::Drag(geometry(), zone_, anchorX_, anchorY_, p.x(), p.y());
    // setGeometry runs only on a change; its move and resize events place the label.
    if (r != geometry()) setGeometry(r);
  }
  TNumericEdit::mouseMoveEvent(e);
}

void TKivLabeledEdit::mousePressEvent(QMouseEvent* e) {
  // A press starts a drag only with move mode on; zones 1 to 4 keep resizing, and only zone 0
  // becomes the move zone 9.
  if (!lock_ && e->button() == Qt::LeftButton && mode_.Has(TResizingKind::raMove)) {
    anchorX_ = e->position().toPoint().x();
    anchorY_ = e->position().toPoint().y();
    dragging_ = true;
    if (zone_ == 0) {
      zone_ = 9;
      setCursor(Qt::SizeAllCursor);
    }
  }
  TNumericEdit::mousePressEvent(e);
}

void TKivLabeledEdit::mouseReleaseEvent(QMouseEvent* e) {
  zone_ = 0;
  dragging_ = false;
  setCursor(Qt::ArrowCursor);
  TNumericEdit::mouseReleaseEvent(e);
}
