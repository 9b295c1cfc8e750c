#include "WaitCursor.h"

#include <QApplication>
#include <algorithm>
#include <vector>

namespace {

// The guards held, outermost first. Each holds one entry of Qt's override-cursor stack; the
// entry on top always shows the shape of the last guard here.
std::vector<const TWaitCursor*>& HeldGuards() {
  static std::vector<const TWaitCursor*> held;
  return held;
}

}  // namespace

TWaitCursor::TWaitCursor(Qt::CursorShape shape) : shape_(shape) {
  HeldGuards().push_back(this);
  QApplication::setOverrideCursor(shape);
}

void TWaitCursor::Change(Qt::CursorShape shape) {
  if (!active_) return;
  shape_ = shape;
  if (HeldGuards().back() == this) QApplication::changeOverrideCursor(shape);
}

void TWaitCursor::Release() {
  if (!active_) return;
  active_ = false;
  std::vector<const TWaitCursor*>& held = HeldGuards();
  held.erase(std::find(held.begin(), held.end(), this));
  // Qt takes back the top entry, whoever's it was; the one below it then shows the innermost
  // remaining guard's shape, which it need not have been set with.
  QApplication::restoreOverrideCursor();
  if (!held.empty()) QApplication::changeOverrideCursor(held.back()->shape_);
}
