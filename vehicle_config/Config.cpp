// TFormConfig: construction, pages and tabs, page keys, the acquired-data guard, layout and
// closing.
#include "Config.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "AcquisitionStore.h"
#include "DialogKeys.h"
#include "EcuData.h"
#include "FileDialog.h"
#include "FunctionKeyTabStrip.h"
#include "MenuBarMarkStyle.h"
#include "Modmappa.h"
#include "NumericEdit.h"
#include "Prompt.h"
#include "RoadMapping.h"
#include "ScreenScale.h"
#include "SerialLink.h"

// Global pointer to the form; the destructor sets it back to null only while it still points at
// this instance.
TFormConfig* FormConfig = nullptr;

namespace {

// One page of the form: its id, the object name the page widget gets, and the caption its tab
// starts with.
struct PageInfo {
  ConfigPageId id;
  const char* name;
  const char* caption;  // design caption
};

// The entries are in ConfigPageId order, and that order matters: the stack and the tab strip
// receive the pages in this order, pages_ is filled by id, and PageChanged uses one index for the
// stack and for pages_, so both must match.
const PageInfo kPages[kConfigPageCount] = {
    {TabCambio, "TabCambio", "Cambio GAS"},
    {TabLambda, "TabLambda", "Lambda"},
    {TabTps, "TabTps", "TPS"},
    {TabEmulazione, "TabEmulazione", "Emulazione"},
    {TabCutoff, "TabCutoff", "Cutoff"},
    {TabSensore, "TabSensore", "Livello GAS"},
    {TabMappa, "TabMappa", "Mappa"},
    {TabArricchimento, "TabArricchimento", "Arricchimenti"},
    {TabEmissioni, "TabEmissioni", "Emissioni"},
    {TabVarie, "TabVarie", "Varie"},
    {TabIniezione, "TabIniezione", "Varie1"},
    {TabVettori, "TabVettori", "Varie2"},
    {TabAdattativita, "TabAdattativita", "Adattatività"},
    {TabAdatta, "TabAdatta", "Adattatività"},
    {TabPressione, "TabPressione", "Pressione"},
    {TabCorrezioni, "TabCorrezioni", "Correzioni"},
};

// Design size of the form; it is scaled by the screen's width against the design width.
constexpr int kDesignWidth = kDesignScreenWidth;
constexpr int kDesignHeight = 560;
// Design point size of the tab font.
constexpr int kTabFontPoints = 9;
// Design distance from a field's left edge to its limit hint.
constexpr int kLimitHintOffset = 130;

}  // namespace

// Build order matters: the scale comes first because fonts, the tab strip and the hint offset use
// it, and the pages are created before BindFields and AttachLimitHints look up their fields. The
// recorder's temporary folder starts as the system temp folder.
TFormConfig::TFormConfig(QWidget* owner, const PageFactory& pageFactory)
    : QDialog(owner), recorder_(QDir::tempPath()) {
  setObjectName(QStringLiteral("FormConfig"));
  setWindowTitle(Text(110));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  setSizeGripEnabled(true);

  // Scale and tab font.
  screenWidth_ = FittedScreenWidth(QSize(kDesignWidth, kDesignHeight));
  // With the fitted width equal to the design width scale_ keeps its initial value; otherwise 20
  // pixels are taken off first, so with a design width of 800 a fitted width of 1220 gives 1200 /
  // 800 = 1.5.
  if (screenWidth_ != kDesignWidth) scale_ = (screenWidth_ - 20) / double(kDesignWidth);
  ScaleFontToScreen(this, screenWidth_);
  // At scale 1.5 the tab font is 9 * 1.5 = 13.5, rounded to 14 points; the floor of 1 keeps a tiny
  // scale from giving a zero size.
  tabFontSize_ = std::max(1, static_cast<int>(std::lround(kTabFontPoints * scale_)));
  // At scale 1.5 the hint sits 130 * 1.5 = 195 pixels from the field's left edge.
  limitHintOffset_ = static_cast<int>(std::lround(kLimitHintOffset * scale_));

  // Shared limit hint label, hidden on every page change and on close.
  LabelLimite = new QLabel(this);
  LabelLimite->setObjectName(QStringLiteral("LabelLimite"));
  LabelLimite->hide();

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // Started at the end of FormShow and stopped first thing in FormClose; each timeout runs
  // Timer1Timer.
  Timer1->setInterval(kLiveTickMs);
  connect(Timer1, &QTimer::timeout, this, &TFormConfig::Timer1Timer);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  menuBar_ = new QMenuBar(this);
  TMenuBarMarkStyle::Install(menuBar_);  // the recording mark beside its menu's title
  layout->setMenuBar(menuBar_);
  auto* middle = new QHBoxLayout;
  middle->setSpacing(0);
  // The tab strip sits left of the page stack, and only the stack (stretch 1) takes the extra
  // width.
  tabs_ = new TFunctionKeyTabStrip(this);
  tabs_->setObjectName(QStringLiteral("PageControl"));
  tabs_->SetTabFontSize(tabFontSize_);
  stack_ = new QStackedWidget(this);
  // The pages lay themselves out in the room the window has on its screen: what one of them
  // asks for never makes the window larger than that.
  stack_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  middle->addWidget(tabs_);
  middle->addWidget(stack_, 1);
  layout->addLayout(middle, 1);

  // Each page comes from the factory, so the caller decides the concrete page class for each id.
  for (const PageInfo& info : kPages) {
    TConfigPage* page = pageFactory(this, info.id);
    page->setObjectName(QString::fromLatin1(info.name));
    pages_[info.id] = page;
    stack_->addWidget(page);
    tabs_->AddPage(QString::fromUtf8(info.caption));
  }
  tabs_->SetCaption(TabMappa, Text(117));
  // A tab switch goes through only when the acquired-data guard allows it; the old and new indexes
  // are not used.
  tabs_->Changing = [this](int, int) { return AcquiredDataGuard(); };
  connect(tabs_, &TFunctionKeyTabStrip::PageChanged, this, &TFormConfig::PageChanged);
  // PageChanged runs here, but the form is not visible yet, so no PageShow; FormShow shows the
  // active page later.
  tabs_->SetActivePage(TabCambio);
  // The per-cell adaptivity page is never shown; the corrections page only with the ECU's
  // additional data.
  tabs_->SetPageVisible(TabAdattativita, false);
  // The same rule is applied again in FormShow, since the ECU data may differ when the form is
  // shown again.
  tabs_->SetPageVisible(TabCorrezioni, EcuData && EcuData->HasDatiAggiuntivi);

  BuildPanel();
  layout->addWidget(Panel1);
  BuildMenus();
  roadMapping_ = new TRoadMapping(this);
  // Each page adds its own menus to the bar after the form's own menus.
  for (TConfigPage* page : pages_) page->AddMenus(menuBar_);

  // The cell-change dialog the grids share.
  formModMappa_ = new TFormModMappa(this);

  // The save dialog for a finished recording asks before replacing an existing file.
  SaveDialogDrt = std::make_unique<TFileDialog>(true);
  SaveDialogDrt->Title = Text(296);
  SaveDialogDrt->Filter = Text(297) + QStringLiteral("|*.txt");
  SaveDialogDrt->DefaultExt = QStringLiteral("txt");
  SaveDialogDrt->OverwritePrompt = true;
  OpenDialogDrt = std::make_unique<TFileDialog>(false);
  OpenDialogDrt->Title = Text(298);
  OpenDialogDrt->Filter = QStringLiteral("Grafico dati in tempo reale|*.txt");

  // Value codes, shared handlers and limit hints of the pages' fields.
  BindFields();
  for (TConfigPage* page : pages_) AttachLimitHints(page);
  // Starting size is the design size times the scale; showEvent then maximizes the window.
  resize(static_cast<int>(kDesignWidth * scale_), static_cast<int>(kDesignHeight * scale_));
}

// The application-wide filter is normally removed in hideEvent; this covers a form destroyed while
// still shown.
TFormConfig::~TFormConfig() {
  if (filterInstalled_) qApp->removeEventFilter(this);
  if (FormConfig == this) FormConfig = nullptr;
}

// ---- pages ------------------------------------------------------------------------------------

ConfigPageId TFormConfig::ActivePage() const {
  // A negative index, no page active, is taken as the first page.
  const int page = tabs_->ActivePage();
  return page < 0 ? TabCambio : static_cast<ConfigPageId>(page);
}

bool TFormConfig::IsPageVisible(ConfigPageId id) const { return tabs_->IsPageVisible(id); }

void TFormConfig::SetActivePage(ConfigPageId id) { tabs_->SetActivePage(id); }

// Unlike SetActivePage, this asks the acquired-data guard first and returns false, with the page
// unchanged, when the user declines.
bool TFormConfig::ChangePage(ConfigPageId id) {
  if (!AcquiredDataGuard()) return false;
  SetActivePage(id);
  return true;
}

// The tab index is used directly as the stack index and as the pages_ index. PageShow runs only
// while the form is visible, so the first show is left to FormShow.
void TFormConfig::PageChanged(int page) {
  if (page < 0) return;
  stack_->setCurrentIndex(page);
  LabelLimite->hide();
  if (isVisible()) pages_[page]->PageShow();
}

// ---- keys -------------------------------------------------------------------------------------

bool TFormConfig::MenuShortcutFor(const QKeyEvent* key) const {
  // Esc is left out so an in-place editor can cancel with it, even though MenuEsci has Esc as its
  // shortcut.
  if (key->key() == Qt::Key_Escape) return false;  // the grids' in-place editors keep Esc
  const QKeySequence pressed(key->keyCombination());
  // Every action of the form is checked on each key: only an enabled one whose shortcut reaches
  // beyond its own widget counts.
  for (const QAction* a : findChildren<QAction*>()) {
    if (a->isEnabled() && a->shortcutContext() != Qt::WidgetShortcut && a->shortcut() == pressed) return true;
  }
  return false;
}

// Installed on the application, so it sees events for every object; each branch acts only on
// widgets in this form's window.
bool TFormConfig::eventFilter(QObject* watched, QEvent* event) {
  // The form's menu shortcuts win over the editing keys of a text field (Ctrl+A is not "select
  // all" and Ctrl+Z not the field's own undo while a menu item of the form has them).
  if (event->type() == QEvent::ShortcutOverride) {
    auto* w = qobject_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (w && w->window() == this && MenuShortcutFor(key)) {
      // Ignoring the override tells the text field it does not own the key, so the shortcut goes
      // on to the menu action; returning true keeps the field from seeing the event at all.
      key->ignore();
      return true;
    }
  }
  // Key preview: the form sees every key of its own window before the focused control.
  if (event->type() == QEvent::KeyPress) {
    auto* w = qobject_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    // The same key event reaches the application filter again as it passes up to parent widgets;
    // acting only at the focused widget, or at the form when nothing has focus, handles each key
    // once.
    const bool first = focus ? watched == focus : watched == this;
    if (w && first && w->window() == this) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Function and page keys are consumed here. Space is passed on to the focused control after
      // FormKeyPress has set SpacePressed, so a button that Space clicks can tell the click came
      // from Space.
      if (FormKeyDown(key->key(), key->modifiers())) return true;
      if (key->text() == QStringLiteral(" ")) FormKeyPress(QLatin1Char(' '));
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormConfig::keyPressEvent(QKeyEvent* event) {
  if (PressFocusedButton(this, event)) return;
  QDialog::keyPressEvent(event);
}

bool TFormConfig::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  // F1 to F12 without Alt pick the n-th visible page: F3 starts at the first visible page and
  // steps forward twice. When a step gives a negative page the page stays as it is. The key is
  // consumed even when the guard refuses.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12 && !(modifiers & Qt::AltModifier)) {
    if (!AcquiredDataGuard()) return true;
    int page = tabs_->FirstVisiblePage();
    for (int step = 0; step < key - Qt::Key_F1 && page >= 0; ++step)
      page = tabs_->NextVisiblePage(page, true);
    if (page >= 0) SetActivePage(static_cast<ConfigPageId>(page));
    return true;
  }
  // PageDown and PageUp move to the next or previous visible page, with Ctrl to the last or first
  // one; the key is consumed whether or not the page changes.
  if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
    if (!AcquiredDataGuard()) return true;
    const bool down = key == Qt::Key_PageDown;
    int page;
    if (modifiers & Qt::ControlModifier)
      page = down ? tabs_->LastVisiblePage() : tabs_->FirstVisiblePage();
    else
      page = tabs_->NextVisiblePage(tabs_->ActivePage(), down);
    if (page >= 0) SetActivePage(static_cast<ConfigPageId>(page));
    return true;
  }
  return false;
}

void TFormConfig::FormKeyPress(QChar key) {
  if (key != QLatin1Char(' ')) return;
  // One road-mapping sample, when mapping mode is on or the map page shows.
  auto* acquire = findChild<QAction*>(QStringLiteral("MenuAcqMappatura"));
  // The signal is emitted directly instead of calling trigger(), which does nothing on a disabled
  // action; that is how the map page takes a sample while the menu item is disabled.
  if (acquire && (acquire->isEnabled() || ActivePage() == TabMappa)) {
    emit acquire->triggered(acquire->isChecked());
    roadMapping_->LockView();
  }
  // Set on every Space, and cleared by the first button handler that sees it or by a mouse press
  // on a map page button.
  SpacePressed = true;
}

// ---- acquired-data guard --------------------------------------------------------------------

bool TFormConfig::AcquiredDataGuard() {
  // Passes at once unless the map page is active and the mapped data has unsaved changes.
  // Otherwise the user is asked; on yes the points and their grid are cleared and the view is
  // unlocked, on anything else the action that asked is refused.
  if (ActivePage() != TabMappa || !DatiMappati || !DatiMappati->IsChanged()) return true;
  if (ShowPrompt(this, windowTitle(), Text(432), PromptIcon::Question, PromptYesNo) != PromptYes)
    return false;
  DatiMappati->Clear();
  DatiMappati->ClearGriglia();
  roadMapping_->UnlockView();
  return true;
}

// ---- showing, activation, layout ------------------------------------------------------------

void TFormConfig::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Shows the window system makes by itself, such as a restore from minimized, skip the set-up;
  // only a show by the program installs the key filter, maximizes the window and runs FormShow.
  if (event->spontaneous()) return;
  if (!filterInstalled_) {
    qApp->installEventFilter(this);
    filterInstalled_ = true;
  }
  setWindowState(windowState() | Qt::WindowMaximized);
  FormShow();
}

void TFormConfig::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // As in showEvent, only a hide by the program removes the key filter.
  if (event->spontaneous()) return;
  if (filterInstalled_) {
    qApp->removeEventFilter(this);
    filterInstalled_ = false;
  }
}

bool TFormConfig::event(QEvent* event) {
  // FormActivate runs once per showing: activated_ is cleared again only in FormClose.
  if (event->type() == QEvent::WindowActivate && !activated_) {
    activated_ = true;
    FormActivate();
  }
  return QDialog::event(event);
}

// Order: shared labels and menu states first, then the reload of data into the pages, each page's
// FormShow, the visibility of the corrections page, and only then PageShow of the active page; the
// live timer starts after all pages are ready.
void TFormConfig::FormShow() {
  LabelMap->setVisible(true);
  LabMap->setVisible(true);
  ApplySecondBankRule();
  if (EcuData) {
    MenuCorrAssoluto->setChecked(EcuData->GetFlag1(1));
    MenuArrAssoluto->setChecked(EcuData->GetFlag1(2));
  }
  // The chart item works only when a trace viewer function is set; the same test runs again each
  // time the Acquisitions menu opens.
  MenuGrafico->setEnabled(static_cast<bool>(TraceViewerFn()));
  DataReloaded();
  for (TConfigPage* page : pages_) page->FormShow();
  tabs_->SetPageVisible(TabCorrezioni, EcuData && EcuData->HasDatiAggiuntivi);
  pages_[ActivePage()]->PageShow();
  Timer1->start();
  FormResize();
}

void TFormConfig::DataReloaded() {
  for (TConfigPage* page : pages_) page->DataReloaded();
}

void TFormConfig::FormActivate() {
  for (TConfigPage* page : pages_) page->FormActivate();
}

void TFormConfig::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

void TFormConfig::FormResize() {
  // The strip's thickness follows the screen, the tabs share its length.
  tabs_->setFixedWidth(ScaleToScreen(130, screenWidth_));
  tabs_->update();
  for (TConfigPage* page : pages_) page->PageResize();
}

// ---- closing ----------------------------------------------------------------------------------

bool TFormConfig::FormCloseQuery() { return AcquiredDataGuard(); }

// closing_ makes a close asked for while one is already running do nothing. When the guard
// refuses, the dialog stays open and the result is not set.
void TFormConfig::done(int r) {
  // Every close (Esc, the window's close button, MenuEsci, accept/reject) comes here; the
  // dialog's reject skips closeEvent, so the guard and the close handler run here.
  if (closing_) return;
  if (!FormCloseQuery()) return;
  closing_ = true;
  FormClose();
  QDialog::done(r);
  closing_ = false;
}

void TFormConfig::FormClose() {
  Timer1->stop();
  // A recording still running is ended through the same handler as its menu item.
  if (recorder_.IsRecording()) MenuTerminaDrtClick();
  LabelLimite->hide();
  activated_ = false;
}

// ---- menus ------------------------------------------------------------------------------------

void TFormConfig::BuildMenus() {
  // Every action gets an object name so that code elsewhere can find it by name, as FormKeyPress
  // does with MenuAcqMappatura.
  auto action = [this](QMenu* menu, const char* name, const QString& caption) {
    auto* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  MenuConfigurazione = menuBar_->addMenu(Text(125));
  MenuConfigurazione->setObjectName(QStringLiteral("MenuConfigurazione"));
  MenuEsci = action(MenuConfigurazione, "MenuEsci", Text(134));
  MenuEsci->setShortcut(QKeySequence(Qt::Key_Escape));
  // Added to the form as well as to the menu, with window context, so Esc closes the form from any
  // of its controls unless an editor keeps it through the key filter.
  MenuEsci->setShortcutContext(Qt::WindowShortcut);
  connect(MenuEsci, &QAction::triggered, this, [this] { reject(); });
  addAction(MenuEsci);

  MenuAcquisizioni = menuBar_->addMenu(Text(126));
  MenuAcquisizioni->setObjectName(QStringLiteral("MenuAcquisizioni"));
  MenuCominciaDrt = action(MenuAcquisizioni, "MenuCominciaDrt", Text(131));
  MenuTerminaDrt = action(MenuAcquisizioni, "MenuTerminaDrt", Text(132));
  // Ending a recording is disabled at first, while no recording runs.
  MenuTerminaDrt->setEnabled(false);
  MenuGrafico = action(MenuAcquisizioni, "MenuGrafico", Text(133));
  connect(MenuCominciaDrt, &QAction::triggered, this, &TFormConfig::MenuCominciaDrtClick);
  connect(MenuTerminaDrt, &QAction::triggered, this, &TFormConfig::MenuTerminaDrtClick);
  connect(MenuGrafico, &QAction::triggered, this, &TFormConfig::MenuGraficoClick);
  connect(MenuAcquisizioni, &QMenu::aboutToShow, this,
          [this] { MenuGrafico->setEnabled(static_cast<bool>(TraceViewerFn())); });

  MenuTest = menuBar_->addMenu(Text(127));
  MenuTest->setObjectName(QStringLiteral("MenuTest"));
  MenuDiagnosiProg = action(MenuTest, "MenuDiagnosiProg", Text(454));
  MenuDiagnosiProg->setVisible(false);
  MenuSbloccaLimiti = action(MenuTest, "MenuSbloccaLimiti", Text(455));
  MenuSbloccaLimiti->setCheckable(true);
  MenuCorrAssoluto = action(MenuTest, "MenuCorrAssoluto", Text(456));
  MenuCorrAssoluto->setCheckable(true);
  // Hidden items; their check marks are still loaded from the ECU flags in FormShow.
  MenuCorrAssoluto->setVisible(false);
  MenuArrAssoluto = action(MenuTest, "MenuArrAssoluto", Text(457));
  MenuArrAssoluto->setCheckable(true);
  MenuArrAssoluto->setVisible(false);
  MenuPressDiff = action(MenuTest, "MenuPressDiff", Text(458));
  MenuPressDiff->setCheckable(true);
  MenuPressDiff->setChecked(true);
  MenuComunicazioneSerialeCostruita = action(MenuTest, "MenuComunicazioneSerialeCostruita",
                                             QStringLiteral("Comunicazione seriale costruita"));
  // The check items toggle themselves before their handler runs.
  connect(MenuSbloccaLimiti, &QAction::triggered, this, [this] { ApplyLimitLift(); });
  connect(MenuComunicazioneSerialeCostruita, &QAction::triggered, this,
          &TFormConfig::MenuComunicazioneSerialeCostruitaClick);
}

// Looks up any child widget of the form by object name; null when there is none.
QWidget* TFormConfig::Field(const char* name) const { return findChild<QWidget*>(QString::fromLatin1(name)); }
