/*
 * Sorts key presses into the entry fields' key kinds and walks the focus chain. Walk follows the
 * next or previous links and returns the first widget that can take the focus. It passes on only
 * through widgets that are IFocusChainMember, and it gives up when it reaches a widget a second
 * time. MoveFocus gives the focus to that widget with the tab or backtab reason.
 */
#include "FocusChain.h"

#include <QKeyEvent>
#include <vector>

bool TypesCharacter(const QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers();
  // Ctrl with Alt (AltGr on Windows) still counts as typing, so characters composed with AltGr
  // reach the filter.
  if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) return false;
  return e->text().size() == 1 && e->text().at(0).isPrint();
}

TEntryKey EntryKeyOf(const QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Up:
      return TEntryKey::Up;
    case Qt::Key_Down:
      return TEntryKey::Down;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return TEntryKey::Enter;
    case Qt::Key_Escape:
      return TEntryKey::Escape;
    default:
      return TypesCharacter(e) ? TEntryKey::Typed : TEntryKey::Other;
  }
}

bool TFocusChain::CanTakeFocus(const QWidget* w) {
  if (!w || w->focusPolicy() == Qt::NoFocus) return false;
  const QWidget* window = w->window();
  // A top-level widget checks its own hidden flag. A child checks whether it would be visible once
  // its window is shown, so fields on a window not yet shown still count.
  return w->isEnabled() && (w == window ? !w->isHidden() : w->isVisibleTo(window));
}

QWidget* TFocusChain::Walk(bool forward) const {
  std::vector<const QWidget*> visited;
  QWidget* w = forward ? next_.data() : prev_.data();
  while (w) {
    if (CanTakeFocus(w)) return w;
    const auto* member = dynamic_cast<const IFocusChainMember*>(w);
    // A widget that is no chain member and cannot take the focus ends the walk.
    if (!member) return nullptr;
    // Finds loops: disabled fields A -> B -> A give nullptr instead of walking forever.
    for (const QWidget* seen : visited)
      if (seen == w) return nullptr;
    visited.push_back(w);
    w = forward ? member->FocusChain().Next() : member->FocusChain().Prev();
  }
  return nullptr;
}

bool TFocusChain::MoveFocus(bool forward) const {
  QWidget* target = Walk(forward);
  if (!target) return false;
  target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}
