/*
 * Tests the small windows and helpers one by one: the splash picture and its JPEG decoder, the
 * splash and wait forms' progress, the start-up splash's minimum time and closing, the brand and
 * about dialogs, the stacked wait-cursor guards, and the program-file chooser with its date text.
 * Progress messages reach the forms through SendPrivateMessage. Modal dialogs are ended by a click
 * queued before exec(). The cursor checks read Qt's override cursor. The chooser tests take their
 * dialog answers from a script installed by the fixture and used up in order, one per dialog
 * shown.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <memory>
#include <string>

#include "AboutBox.h"
#include "Animate.h"
#include "BrandProfile.h"
#include "Clock.h"
#include "Deadline.h"
#include "FileTimes.h"
#include "FormAttesa.h"
#include "FormCliente.h"
#include "FormMessaggio.h"
#include "FormScarica.h"
#include "FormSplash.h"
#include "JpegImage.h"
#include "PrivateMessage.h"
#include "ScopedLocale.h"
#include "WaitCursor.h"

namespace {

// Sends WM_PROGRESS with amount and mode as the two message values, the same way the program's own
// progress reaches these forms.
void Progress(QWidget* w, intptr_t amount, intptr_t mode) {
  SendPrivateMessage(w, WM_PROGRESS, amount, mode);
}

// Clicks a button of the next modal dialog once its loop runs.
void ClickWhenModal(QPushButton* button) {
  // A zero-delay single shot only runs once the event loop turns, so the click lands after exec()
  // has started its loop. With the button as context object, Qt drops the call if the button is
  // destroyed first.
  QTimer::singleShot(0, button, [button] { button->click(); });
}

// The shape over the program, the arrow when no guard holds.
Qt::CursorShape ShownCursor() {
  // Qt returns null when no override cursor is set, so the arrow stands for "no guard held".
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor ? cursor->shape() : Qt::ArrowCursor;
}

}  // namespace

TEST(SplashPicture, DecodesWithTheCodecAndRefusesOtherData) {
  const QImage picture = SplashPicture();
  ASSERT_FALSE(picture.isNull());
  // The picture matches the splash window's own size, checked below.
  EXPECT_EQ(picture.size(), QSize(480, 300));
  QFile file(QStringLiteral(":/pictures/splash.jpg"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray jpeg = file.readAll();
  // Empty input and bytes that are not a JPEG must both give a null image rather than a partial
  // one.
  EXPECT_TRUE(DecodeJpeg(QByteArray()).isNull());
  EXPECT_TRUE(DecodeJpeg(QByteArrayLiteral("not a picture at all")).isNull());
  // A cut file still decodes what it holds or fails cleanly, never reads past its end.
  (void)DecodeJpeg(jpeg.left(jpeg.size() / 2));
  // With only the first 100 bytes of the file, no picture can be decoded, so a null image is
  // expected.
  EXPECT_TRUE(DecodeJpeg(jpeg.left(100)).isNull());
}

TEST(FormSplash, FirstProgressShowsLabelAndBarThenSetsOrAdds) {
  TFormSplash splash;
  EXPECT_TRUE(splash.LabelConnessione->isHidden());
  EXPECT_TRUE(splash.ProgressBar->isHidden());
  EXPECT_EQ(splash.LabelConnessione->text(), QStringLiteral("Connessione in corso..."));
  EXPECT_EQ(splash.size(), QSize(480, 300));
  // Traced: set 40 gives 40; add 5 gives 45; add 200 stops at 100; set -5 stops at 0; add -3 stays
  // at 0. The last row leaves 7, the value the WM_ECUCHANGED check then expects unchanged.
  const struct {
    intptr_t amount, mode;
    int want;
  } steps[] = {{40, ProgressSet, 40}, {5, ProgressAdd, 45}, {200, ProgressAdd, 100},
               {-5, ProgressSet, 0},  {-3, ProgressAdd, 0}, {7, 2, 7}};
  for (const auto& s : steps) {
    Progress(&splash, s.amount, s.mode);
    // Checked after every step, but it is the first message that has to reveal the label and bar
    // hidden at construction.
    EXPECT_FALSE(splash.LabelConnessione->isHidden());
    EXPECT_FALSE(splash.ProgressBar->isHidden());
    EXPECT_EQ(splash.ProgressBar->value(), s.want) << s.amount << " " << s.mode;
  }
  // Other messages change nothing.
  SendPrivateMessage(&splash, WM_ECUCHANGED, 0, EcuLinkOpened);
  EXPECT_EQ(splash.ProgressBar->value(), 7);
}

TEST(StartupSplash, StaysUpTheMinimumAndClosesAtTheFirstIdleMoment) {
  FakeClock clock;
  ScopedClock use(&clock);
  QWidget owner;
  TStartupSplash splash(&owner);
  ASSERT_TRUE(splash.IsUp());
  EXPECT_TRUE(splash.Splash()->isVisible());
  EXPECT_EQ(splash.SplashTick(), clock.GetTickCount());
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  // The fake clock makes the wait exact. With 1200 ms already gone, WaitMinimum sleeps 1800 ms,
  // which puts the elapsed time at kSplashMinimumMs (3000 in this trace).
  clock.Advance(1200);  // the main window took this long to get ready
  splash.WaitMinimum();
  EXPECT_EQ(clock.Slept(), 1800u);
  EXPECT_EQ(clock.GetTickCount() - splash.SplashTick(), kSplashMinimumMs);
  // The minimum is measured from the splash's tick, so a second call finds it already passed and
  // adds nothing to Slept().
  splash.WaitMinimum();  // already past: no further wait
  EXPECT_EQ(clock.Slept(), 1800u);
  EXPECT_TRUE(splash.IsUp());
  // The message loop about to wait for the next event: the splash goes, the cursor is back.
  emit QAbstractEventDispatcher::instance()->aboutToBlock();
  // aboutToBlock is what ends the splash. WaitMinimum alone left it up, and closing it also
  // removes its busy cursor.
  EXPECT_FALSE(splash.IsUp());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A guard taken while the splash is up (the connect's busy cursor when a start-up message closes
// the splash) keeps its shape over the splash's close, and its release leaves no cursor behind.
TEST(StartupSplash, ClosingTakesBackOnlyItsOwnCursor) {
  FakeClock clock;
  ScopedClock use(&clock);
  QWidget owner;
  TStartupSplash splash(&owner);
  EXPECT_EQ(ShownCursor(), Qt::BusyCursor);
  // The guard is taken after the splash's busy cursor, so it sits innermost when the splash
  // closes.
  auto guard = std::make_unique<TWaitCursor>(Qt::WaitCursor);
  splash.Close();
  EXPECT_FALSE(splash.IsUp());
  // The splash takes back only its own cursor: the later guard's WaitCursor stays shown instead of
  // reverting to the arrow.
  EXPECT_EQ(ShownCursor(), Qt::WaitCursor);
  guard.reset();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(FormAttesa, ProgressMessagesAndCallsShowPositionAndSuffix) {
  TFormAttesa wait;
  wait.SetSuffix(QStringLiteral(" Completato "));
  EXPECT_EQ(wait.Label1->text(), QStringLiteral("Messaggio di attesa..."));
  EXPECT_TRUE(wait.Button1->isHidden());
  EXPECT_FALSE(wait.Button1->isEnabled());
  EXPECT_TRUE(wait.Animate1->Active());
  Progress(&wait, 40, ProgressSet);
  EXPECT_EQ(wait.ProgressBar1->value(), 40);
  // The label is the percentage followed directly by the suffix. The suffix starts with a blank,
  // hence two spaces after "%".
  EXPECT_EQ(wait.Label2->text(), QStringLiteral("40%  Completato "));
  Progress(&wait, 5, ProgressAdd);
  EXPECT_EQ(wait.Label2->text(), QStringLiteral("45%  Completato "));
  // The results show the flag's meaning: false adds (45 + 10 = 55, and 55 + 150 stops at 100),
  // true sets (-20 stops at 0).
  wait.SetProgress(10, false);
  EXPECT_EQ(wait.ProgressBar1->value(), 55);
  wait.SetProgress(150, false);
  EXPECT_EQ(wait.Label2->text(), QStringLiteral("100%  Completato "));
  wait.SetProgress(-20, true);
  EXPECT_EQ(wait.Label2->text(), QStringLiteral("0%  Completato "));
}

TEST(FormAttesa, ActivationRestoresMinimisedWindows) {
  QWidget main;
  main.show();
  main.setWindowState(Qt::WindowMinimized);
  TFormAttesa wait(&main);
  // The owner was minimised first, so this checks that activating the wait form brings its owner
  // back.
  wait.ApplicationActivated();
  EXPECT_FALSE(main.windowState() & Qt::WindowMinimized);
}

TEST(FormMessaggio, ShowsCallersCaptionAndText) {
  TFormMessaggio notice;
  EXPECT_EQ(notice.Messaggio->text(), QStringLiteral("Messaggio....."));
  notice.setWindowTitle(QStringLiteral("Configurazioni veicolo"));
  notice.Messaggio->setText(QStringLiteral("Scansione file in corso..."));
  notice.show();
  EXPECT_TRUE(notice.isVisible());
}

TEST(FormCliente, ListsTheBrandLabelsByIndex) {
  SelectBrand(kThisBuildBrandBit);
  TFormCliente form(nullptr);
  ASSERT_EQ(form.ComboClienti->count(), kBrandLabelSlots);
  EXPECT_EQ(form.ComboClienti->itemText(0), QStringLiteral("K.I.V."));
  EXPECT_EQ(form.ComboClienti->itemText(3), QStringLiteral("Tarn"));
  EXPECT_EQ(form.ComboClienti->itemText(12), QStringLiteral("NEUTRO"));
  form.ComboClienti->setCurrentIndex(GetBrandLabelIndex(10));
  ClickWhenModal(form.ButtonOk);
  // OK ends exec() with mrOk and keeps the chosen row. The second run with Annulla gives mrCancel.
  EXPECT_EQ(form.exec(), TModalDialog::mrOk);
  EXPECT_EQ(form.ComboClienti->currentIndex(), 3);
  ClickWhenModal(form.ButtonAnnulla);
  EXPECT_EQ(form.exec(), TModalDialog::mrCancel);
}

TEST(AboutBox, OkClosesWithOk) {
  TAboutBox about(nullptr);
  EXPECT_EQ(about.Version->text(), QStringLiteral("x.x"));
  ClickWhenModal(about.OKButton);
  EXPECT_EQ(about.exec(), TModalDialog::mrOk);
}

TEST(WaitCursor, TheInnermostGuardHeldShowsWhateverOrderTheyGoIn) {
  {  // released outermost first
    auto outer = std::make_unique<TWaitCursor>(Qt::BusyCursor);
    auto middle = std::make_unique<TWaitCursor>(Qt::PointingHandCursor);
    auto inner = std::make_unique<TWaitCursor>();
    // A guard made without a shape shows WaitCursor. Whichever guard is released, the innermost
    // one still held decides the shape.
    EXPECT_EQ(ShownCursor(), Qt::WaitCursor);
    // Releasing the outermost first must not disturb the shape the inner guards show.
    outer.reset();
    EXPECT_EQ(ShownCursor(), Qt::WaitCursor);
    middle.reset();
    EXPECT_EQ(ShownCursor(), Qt::WaitCursor);
    inner.reset();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  {  // the middle one first
    TWaitCursor outer(Qt::BusyCursor);
    auto middle = std::make_unique<TWaitCursor>(Qt::PointingHandCursor);
    auto inner = std::make_unique<TWaitCursor>();
    // With the middle one released out of order, the inner still shows. Once the inner goes, the
    // outer's BusyCursor returns, skipping the released middle.
    middle->Release();
    EXPECT_EQ(ShownCursor(), Qt::WaitCursor);
    inner.reset();
    EXPECT_EQ(ShownCursor(), Qt::BusyCursor);
    // Destroying a guard already released must not pop a second entry from the cursor stack.
    middle.reset();  // released already: takes nothing more
    EXPECT_EQ(ShownCursor(), Qt::BusyCursor);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(WaitCursor, ChangeShowsOnlyWhileTheGuardIsInnermost) {
  TWaitCursor outer(Qt::BusyCursor);
  {
    TWaitCursor inner;
    // A change to a guard under another one is stored, and it appears only once the inner guard
    // goes, as the CrossCursor check after the block shows.
    outer.Change(Qt::CrossCursor);  // under the inner one: kept for later
    EXPECT_EQ(ShownCursor(), Qt::WaitCursor);
    inner.Change(Qt::PointingHandCursor);
    EXPECT_EQ(ShownCursor(), Qt::PointingHandCursor);
  }
  EXPECT_EQ(ShownCursor(), Qt::CrossCursor);
  auto inner = std::make_unique<TWaitCursor>();
  outer.Release();
  // After outer.Release, inner is the only guard held, so its change shows at once.
  inner->Change(Qt::BusyCursor);  // the last guard held
  EXPECT_EQ(ShownCursor(), Qt::BusyCursor);
  outer.Change(Qt::CrossCursor);  // released: changes nothing
  EXPECT_EQ(ShownCursor(), Qt::BusyCursor);
  inner.reset();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

class FormScaricaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SelectBrand(kThisBuildBrandBit);
    ASSERT_TRUE(dir.isValid());
    image = dir.filePath(QStringLiteral("nuovo.ptn"));
    records = dir.filePath(QStringLiteral("vecchio.s19"));
    // Two bytes are enough for each file to exist as a regular file with a creation time.
    for (const QString& p : {image, records}) {
      QFile f(p);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("S0");
    }
  }
  QTemporaryDir dir;
  QString image, records;
  ScriptedFileDialogs dialogs;
  // Declared after dialogs, so it is destroyed first and removes the scripted dialogs before they
  // are destroyed.
  ScopedFileDialogs use{&dialogs};
};

TEST_F(FormScaricaTest, DialogOffersProgrammingAndSRecordFiles) {
  TFormScarica form(nullptr);
  EXPECT_EQ(form.OpenDialogFile.Filter, QStringLiteral("File programmazione|*.ptn|File Motorola S|*.s19"));
  EXPECT_EQ(form.OpenDialogFile.Title, QStringLiteral("Apri file di programmazione"));
  EXPECT_TRUE(form.OpenDialogFile.DefaultExt.isEmpty());
  // The pipe-separated filter turns into one Qt name filter per pair of description and pattern.
  EXPECT_EQ(FileDialogFilters(form.OpenDialogFile.Filter),
            QStringList(
                {QStringLiteral("File programmazione (*.ptn)"), QStringLiteral("File Motorola S (*.s19)")}));
}

TEST_F(FormScaricaTest, CancelledFirstChoiceShowsNothing) {
  TFormScarica form(nullptr);
  dialogs.Cancel();
  form.ChooseProgramFile();
  EXPECT_EQ(form.ModalResult(), TModalDialog::mrCancel);
  // Cancelling the first choice shows exactly one dialog and ends without ever showing the form or
  // filling its labels.
  EXPECT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(form.LabelN->text().isEmpty());
}

TEST_F(FormScaricaTest, ChosenFileIsShownAndKeptForTheNextRun) {
  TFormScarica form(nullptr);
  dialogs.Choose(image, kProgramFileFilter);
  ClickWhenModal(form.ButtonRiprogr);
  form.ChooseProgramFile();
  EXPECT_EQ(form.ModalResult(), TModalDialog::mrOk);
  EXPECT_EQ(form.OpenDialogFile.FileName, image);
  EXPECT_EQ(form.OpenDialogFile.FilterIndex, kProgramFileFilter);
  EXPECT_EQ(form.LabelN->text(), QStringLiteral("nuovo.ptn"));
  EXPECT_EQ(form.LabelD->text(), FormatProgramFileDate(FileCreationTime(image).toLocalTime().date()));
  // Next run: straight to the window, no dialog; Annulla gives Cancel.
  ClickWhenModal(form.ButtonAnnulla);
  form.ChooseProgramFile();
  EXPECT_EQ(form.ModalResult(), TModalDialog::mrCancel);
  // The count stays at 1: once a file has been chosen, the next run opens the window directly.
  EXPECT_EQ(dialogs.Shown().size(), 1u);
}

TEST_F(FormScaricaTest, CambiaFileTakesAnotherFileOrKeepsTheOld) {
  TFormScarica form(nullptr);
  dialogs.Choose(image, kProgramFileFilter);
  // The three answers are used in order: the first choice, then the first Cambia (cancelled), then
  // the second Cambia (records).
  dialogs.Cancel();
  dialogs.Choose(records, kSRecordFileFilter);
  QTimer::singleShot(0, &form, [&] {
    form.ButtonCambia->click();  // cancelled: the old file stays
    EXPECT_EQ(form.LabelN->text(), QStringLiteral("nuovo.ptn"));
    form.ButtonCambia->click();
    EXPECT_EQ(form.LabelN->text(), QStringLiteral("vecchio.s19"));
    form.ButtonRiprogr->click();
  });
  form.ChooseProgramFile();
  EXPECT_EQ(form.ModalResult(), TModalDialog::mrOk);
  EXPECT_EQ(form.OpenDialogFile.FileName, records);
  EXPECT_EQ(form.OpenDialogFile.FilterIndex, kSRecordFileFilter);
  ASSERT_EQ(dialogs.Shown().size(), 3u);
  // The third dialog starts on image because the cancelled Cambia kept the old file.
  EXPECT_EQ(dialogs.Shown()[2].fileName, image);  // the dialog reopens on the current file
}

// What is no regular file has no date, and is not opened to find one: a pipe would wait for a
// writer.
TEST_F(FormScaricaTest, WhatIsNoFileHasAnUnknownDateAtOnce) {
  const QString pipe = dir.filePath(QStringLiteral("tubo.ptn"));
  // A named pipe: opening it for reading would wait for a writer, which is what the date lookup
  // must avoid.
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("cartella.ptn")));
  // A missing file, the pipe and a directory must each show the name and "sconosciuta" for the
  // date.
  for (const char* name : {"sparito.ptn", "tubo.ptn", "cartella.ptn"}) {
    SCOPED_TRACE(name);
    const QString path = dir.filePath(QString::fromLatin1(name));
    // A ten-second deadline, labelled with the file's name, runs over each pass.
    const Deadline deadline(std::chrono::seconds(10), std::string("The date of ") + name);
    EXPECT_FALSE(FileCreationTime(path).isValid());
    TFormScarica form(nullptr);
    form.OpenDialogFile.FileName = path;
    form.ShowProgramFileInfo();
    EXPECT_EQ(form.LabelN->text(), QString::fromLatin1(name));
    EXPECT_EQ(form.LabelD->text(), QStringLiteral("sconosciuta"));
  }
}

TEST(ProgramFileDate, DayMonthYearWithoutLeadingZerosAndTheLocaleSeparator) {
  const QDate date(2004, 3, 5);
  struct Case {
    QLocale locale;
    const char* shown;
  } const cases[] = {
      {QLocale(QLocale::Italian, QLocale::Italy), "5/3/2004"},
      {QLocale(QLocale::German, QLocale::Germany), "5.3.2004"},
      {QLocale(QLocale::Slovak, QLocale::Slovakia), "5.3.2004"},  // "d. M. yyyy": the blanks are not the mark
      {QLocale::c(), "5/3/2004"},  // "d MMM yyyy": no mark between the fields, never blanks
  };
  for (const Case& c : cases) {
    ScopedLocale use(c.locale);
    EXPECT_EQ(FormatProgramFileDate(date), QLatin1String(c.shown)) << c.locale.name().toStdString();
  }
  // 31 December has a two-digit day, so the first three characters are "31" followed by the
  // current locale's separator, whatever that locale is.
  EXPECT_EQ(FormatProgramFileDate(QDate(2010, 12, 31)).left(3), QStringLiteral("31") + LocaleDateSeparator());
}
