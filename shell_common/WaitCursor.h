#pragma once
// A cursor over the whole program for the lifetime of the guard (or until Release): the
// hourglass, or another busy shape (the start-up cursor while connecting). Guards nest; each
// takes back only its own: the program shows the shape of the innermost guard still held,
// whichever order they are released in. User-interface thread only.
#include <Qt>

class TWaitCursor {
 public:
  explicit TWaitCursor(Qt::CursorShape shape = Qt::WaitCursor);
  ~TWaitCursor() { Release(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;

  // Another shape while the guard holds; it shows while this is the innermost guard.
  void Change(Qt::CursorShape shape);
  void Release();

 private:
  Qt::CursorShape shape_;
  bool active_ = true;
};
