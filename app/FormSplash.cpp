/*
 * Builds the start-up splash window, sized to the splash picture, with a hidden label and progress
 * bar along its bottom edge, and moves the bar on WM_PROGRESS private messages. TStartupSplash
 * owns one such window through a QPointer and records the tick count when it is shown. It closes
 * the window the first time the event dispatcher is about to block while ShowActiveWaiting is
 * false; Close can also be called directly and runs again from the destructor.
 */
#include "FormSplash.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>

#include "Clock.h"
#include "JpegImage.h"
#include "PrivateMessage.h"
#include "Progress.h"
#include "ShowActive.h"

namespace {
constexpr int kDefaultWidth = 480;
constexpr int kDefaultHeight = 300;
}  // namespace

TFormSplash::TFormSplash(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Tarn(new QLabel(this)),
      LabelConnessione(new QLabel(QStringLiteral("Connessione in corso..."), this)),
      ProgressBar(new QProgressBar(this)) {
  setObjectName(QStringLiteral("FormSplash"));
  const QImage picture = SplashPicture();
  // With no picture the window is 480 by 300 and the picture label stays empty.
  const QSize size = picture.isNull() ? QSize(kDefaultWidth, kDefaultHeight) : picture.size();
  setFixedSize(size);
  Tarn->setObjectName(QStringLiteral("Tarn"));
  Tarn->setGeometry(0, 0, size.width(), size.height());
  Tarn->setScaledContents(true);
  if (!picture.isNull()) Tarn->setPixmap(QPixmap::fromImage(picture));

  LabelConnessione->setObjectName(QStringLiteral("LabelConnessione"));
  // The label sits 62 px above the bottom and the bar 34 px, both 20 px in from each side: in a
  // 480x300 window the bar spans x 20 to 460 at y 266.
  LabelConnessione->setGeometry(20, size.height() - 62, size.width() - 40, 22);
  LabelConnessione->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
  LabelConnessione->hide();

  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setGeometry(20, size.height() - 34, size.width() - 40, 16);
  ProgressBar->setRange(0, kProgressMax);
  ProgressBar->setValue(0);
  ProgressBar->setTextVisible(false);
  ProgressBar->hide();

  // Moves the window's own centre onto the centre of the available area; with no primary screen it
  // stays where it was placed.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TFormSplash::customEvent(QEvent* e) {
  const PrivateMessageEvent* m = AsPrivateMessage(e, WM_PROGRESS);
  if (!m) {
    QWidget::customEvent(e);
    return;
  }
  // The first progress message reveals the label and the bar; later ones only move the bar.
  if (LabelConnessione->isHidden()) {
    LabelConnessione->show();
    ProgressBar->show();
  }
  ProgressBar->setValue(NextProgress(ProgressBar->value(), m->WParam(), m->LParam()));
  repaint();
}

TStartupSplash::TStartupSplash(QWidget* owner) : splash_(new TFormSplash(owner)) {
  splash_->show();
  splash_->repaint();
  tick_ = Clock().GetTickCount();
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    idle_ = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
      // Waiting for a window to come up on the screen is not the message loop's idle moment.
      if (!ShowActiveWaiting()) Close();
    });
}

TStartupSplash::~TStartupSplash() { Close(); }

void TStartupSplash::WaitMinimum(uint32_t ms) const {
  for (;;) {
    // Unsigned subtraction keeps elapsed correct across a wrap of the tick count, and the loop
    // sleeps again for any remainder left by a short sleep.
    const uint32_t elapsed = Clock().GetTickCount() - tick_;
    if (elapsed >= ms) return;
    Clock().Sleep(ms - elapsed);
  }
}

void TStartupSplash::Close() {
  // Disconnected first, so the idle handler cannot call Close a second time.
  if (idle_) {
    disconnect(idle_);
    idle_ = {};
  }
  cursor_.Release();
  // QPointer turns null once the widget is deleted, so IsUp then reports false and a later Close
  // deletes nothing.
  delete splash_.data();
}
