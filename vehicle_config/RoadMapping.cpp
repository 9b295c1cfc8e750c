/*
 * Holds the road-mapping rules and the form's mapping menu. The RoadMapping functions do the
 * arithmetic. They convert live injection times into sample values, corrected for gas temperature
 * and pressure when the data set has the extra tables. They also add samples to the store, fit the
 * map while keeping the previous undo copy if the fit fails, and undo a fit. TRoadMapping builds
 * the menu and treats mapping mode as the enabled state of the acquire action. It locks the map
 * page's view controls while the stored points belong to the map in view, and unlocks them when
 * the points are cleared. WriteMaps sends the whole data set and reports an incomplete transfer
 * only when the link is open.
 */
#include "RoadMapping.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "AcquisitionStore.h"
#include "Config.h"
#include "Datimappati.h"
#include "EcuData.h"
#include "EcuValueCodes.h"
#include "FileDialog.h"
#include "FormAttesa.h"
#include "FormMessaggio.h"
#include "Grafico.h"
#include "Language.h"
#include "LinkPassText.h"
#include "LinkTransfer.h"
#include "MapGridMap.h"
#include "MapGridModel.h"
#include "MapGridPage.h"
#include "MapSpline.h"
#include "Prompt.h"
#include "ShowActive.h"
#include "WaitCursor.h"

// ---- rules ------------------------------------------------------------------------------------

namespace RoadMapping {

// Outside the references, this returns the end coefficient. Inside, it interpolates linearly
// between the two references around t using integer arithmetic that truncates. For example, refs
// 20 and 40, coefficients 100 and 120, and t = 30 give 100 + 20 × 10 / 20 = 110.
int GasTemperatureCoefficient(int t, std::span<const int, 9> refs, std::span<const int, 9> coeffs) {
  if (t >= refs[8]) return coeffs[8];
  if (t <= refs[0]) return coeffs[0];
  const int c = MapGrid::TempGasColumn(t, refs);
  // Between the references lo and hi = lo + 1 around t.
  const int lo = refs[c] >= t ? c - 1 : c;
  const int hi = lo + 1;
  // A pair reaching outside 0..8 uses the column's own coefficient.
  if (lo < 0 || hi > 8) return coeffs[c];
  const int span = refs[hi] - refs[lo];
  // Equal references would divide by zero, so the upper coefficient is used instead.
  if (span == 0) return coeffs[hi];
  return coeffs[lo] + (coeffs[hi] - coeffs[lo]) * (t - refs[lo]) / span;
}

// Same scheme as the temperature rule, with doubles, and 100 is added to the result. For example,
// refs 0.5 and 1.0, corrections 2 and 4, and p = 0.75 give 3 + 100 = 103.
double PressureFactor(double p, std::span<const double, 9> refs, std::span<const double, 9> corrections) {
  double correction;
  if (p >= refs[8]) {
    correction = corrections[8];
  } else if (p <= refs[0]) {
    correction = corrections[0];
  } else {
    // The column is found through bounds built from the references, not from the references
    // directly.
    const auto bounds = MapGrid::PressDiffBounds(refs);
    const int c = MapGrid::PressDiffColumn(p, bounds);
    const int lo = p <= refs[c] ? c - 1 : c;
    const int hi = lo + 1;
    if (lo < 0 || hi > 8) {
      correction = corrections[c];
    } else {
      const double span = refs[hi] - refs[lo];
      correction = span == 0.0
                       ? corrections[hi]
                       : corrections[lo] + (corrections[hi] - corrections[lo]) * (p - refs[lo]) / span;
    }
  }
  return correction + 100.0;
}

// The petrol time and, without the extra data, the gas time are returned as measured. Otherwise
// the gas time is scaled by 10000 / (k × factor): gas 5.0 with k = 110 and factor 103 gives 50000
// / 11330 ≈ 4.413.
double AcquisitionTime(const TLiveValues& live, bool usePetrol, const TEcuData& data) {
  if (usePetrol) return live.petrolInjection;
  if (!data.HasDatiAggiuntivi) return live.gasInjection;
  std::array<int, 9> tempRefs{}, coeffs{};
  std::array<double, 9> pressRefs{}, corrections{};
  for (int i = 0; i < 9; ++i) {
    tempRefs[i] = data.GetRifGas(i);
    coeffs[i] = data.GetCoeffGas(i);
    pressRefs[i] = data.GetRifPressDiff(i);
    corrections[i] = data.GetCoeffPressDiff(i);
  }
  // The converted temperature is rounded half to even before the lookup.
  const int t = MapGrid::RoundHalfEven(CalcTemperatura(live.temperatureRaw));
  const int k = GasTemperatureCoefficient(t, tempRefs, coeffs);
  // The pressure is multiplied by 0.01 before it is compared with the references.
  const double factor = PressureFactor(live.pressure * 0.01, pressRefs, corrections);
  const double divisor = k * factor;
  // The negated comparison also catches a NaN divisor. Zero, negative or NaN falls back to the
  // unscaled gas time.
  if (!(divisor > 0.0)) return live.gasInjection;
  return 10000.0 * live.gasInjection / divisor;
}

// Stores the time × 1000 rounded to the nearest integer, so 4.413 becomes 4413. The value is
// clamped to the int32 range before the conversion so the cast cannot overflow.
int Acquire(TDatiMappati& store, const TLiveValues& live, bool usePetrol, const TEcuData& data) {
  const double us = std::nearbyint(AcquisitionTime(live, usePetrol, data) * 1000.0);
  const double limit = std::numeric_limits<int32_t>::max();
  const int value = static_cast<int>(std::clamp(us, -limit, limit));
  return store.Add(live.rpm, live.map, value, 0);
}

// SaveUndoMappa overwrites the undo copy, so the old copy and its flags are kept first. A failed
// fit puts them back, leaving the previous undo available.
bool Interpolate(TDatiMappati& store, TEcuData& data, bool petrol, bool markUsed) {
  int32_t before[TEcuData::kMapSize][TEcuData::kMapSize];
  std::memcpy(before, data.UndoMappa, sizeof before);
  const bool beforeValid = data.UndoValida;
  const bool beforePetrol = data.UndoBenzina;
  data.SaveUndoMappa(petrol);
  if (!FitMapSpline(store.Samples(), petrol, false)) {
    std::memcpy(data.UndoMappa, before, sizeof before);
    data.UndoValida = beforeValid;
    data.UndoBenzina = beforePetrol;
    return false;
  }
  // Only a successful fit clears the store's changed mark, and only when markUsed asks for it.
  if (markUsed) store.ClearChanged();
  return true;
}

// Returns false when the data set has nothing to restore. A restored petrol map is also written
// row by row over the link when it is open. Offline, the restore alone counts as success.
bool Undo(TEcuData& data, bool petrol) {
  if (!data.RestoreUndoMappa(petrol)) return false;
  if (petrol && LinkTransfer::IsOpen())
    for (int row = 0; row < TEcuData::kMapSize; ++row)
      LinkTransfer::WriteRow(0xC34F, row, data.MappaBenzina[row], TEcuData::kMapSize);
  return true;
}

}  // namespace RoadMapping

// ---- the menu ---------------------------------------------------------------------------------

namespace {

// Shortcuts of the toggle action. They swap as mapping mode starts and ends.
const QKeySequence kEnterMode(Qt::CTRL | Qt::Key_A);
const QKeySequence kLeaveMode(Qt::CTRL | Qt::Key_T);

}  // namespace

// The viewer starts as TFormGrafico::ShowMapChart and can be replaced by SetMapChartViewer. An
// empty viewer disables the chart item and makes its handler do nothing.
TRoadMapping::MapChartViewer& TRoadMapping::Viewer() {
  static MapChartViewer viewer = &TFormGrafico::ShowMapChart;
  return viewer;
}

void TRoadMapping::SetMapChartViewer(MapChartViewer viewer) { Viewer() = std::move(viewer); }

TRoadMapping::TRoadMapping(TFormConfig* form) : QObject(form), form_(form) {
  setObjectName("RoadMapping");
  MenuMappatura = form->MainMenu()->addMenu(QStringLiteral("Ma&ppatura"));
  MenuMappatura->setObjectName("MenuMappatura");
  // Adds one action with a name and a handler. A shortcut is optional.
  auto item = [this](const char* name, const char* caption, void (TRoadMapping::*handler)(),
                     const QKeySequence& shortcut = {}) {
    QAction* a = MenuMappatura->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) {
      a->setShortcut(shortcut);
      a->setShortcutContext(Qt::WindowShortcut);
      form_->addAction(a);  // the shortcut works with the menu closed
    }
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  MenuToggleMappatura = item("MenuToggleMappatura", "Attiva mo&dalità mappatura",
                             &TRoadMapping::MenuToggleMappaturaClick, kEnterMode);
  MenuAcqMappatura = item("MenuAcqMappatura", "Acquisisci &valore istantaneo  (Space)",
                          &TRoadMapping::MenuAcqMappaturaClick);
  // Acquisition starts disabled, which means mapping mode is off.
  MenuAcqMappatura->setEnabled(false);
  MenuUsaBenzina = MenuMappatura->addAction(QStringLiteral("&Usa valore benzina"));
  MenuUsaBenzina->setObjectName("MenuUsaBenzina");
  MenuUsaBenzina->setCheckable(true);  // the check toggles itself
  MenuMappatura->addSeparator();
  MenuApriMappatura = item("MenuApriMappatura", "&Apri dati da file", &TRoadMapping::MenuApriMappaturaClick);
  MenuSalvaMappatura =
      item("MenuSalvaMappatura", "&Salva dati su file", &TRoadMapping::MenuSalvaMappaturaClick);
  MenuCancellaDati =
      item("MenuCancellaDati", "Cancella tutti i dati ac&quisiti", &TRoadMapping::MenuCancellaDatiClick);
  MenuModMappatura =
      item("MenuModMappatura", "&Modifica dati acquisiti", &TRoadMapping::MenuModMappaturaClick);
  MenuMappatura->addSeparator();
  MenuGraficoMappa =
      item("MenuGraficoMappa", "Visualizza &grafico mappa", &TRoadMapping::MenuGraficoMappaClick);
  MenuGraficoMappa->setEnabled(static_cast<bool>(Viewer()));
  MenuInterpola = item("MenuInterpola", "&Interpola mappa", &TRoadMapping::MenuInterpolaClick,
                       QKeySequence(Qt::CTRL | Qt::Key_I));
  MenuUndo = item("MenuUndo", "Annulla inter&polazione", &TRoadMapping::MenuUndoClick,
                  QKeySequence(Qt::CTRL | Qt::Key_Z));
  MenuScaricaMappa = item("MenuScaricaMappa", "S&carica mappa interpolata in centralina",
                          &TRoadMapping::MenuScaricaMappaClick, QKeySequence(Qt::CTRL | Qt::Key_D));
  // The item states are refreshed every time the menu opens.
  connect(MenuMappatura, &QMenu::aboutToShow, this, &TRoadMapping::MenuMappaturaClick);

  // Both dialogs start in the Acquisizioni folder under the working directory as it is at
  // construction time.
  const QString folder = QDir::current().filePath(QStringLiteral("Acquisizioni"));
  OpenDialogDma = std::make_unique<TFileDialog>(false);
  OpenDialogDma->Title = QStringLiteral("Apri dati mappati");
  OpenDialogDma->Filter = QStringLiteral("Dati mappati mappati|*.dma");
  OpenDialogDma->DefaultExt = QStringLiteral("dma");
  OpenDialogDma->InitialDir = folder;
  SaveDialogDma = std::make_unique<TFileDialog>(true);
  SaveDialogDma->Title = QStringLiteral("Salva dati mappati");
  SaveDialogDma->Filter = QStringLiteral("Dati mappati|*.dma");
  SaveDialogDma->DefaultExt = QStringLiteral("dma");
  SaveDialogDma->OverwritePrompt = true;
  SaveDialogDma->InitialDir = folder;
}

TRoadMapping::~TRoadMapping() = default;

// Passes the UTF-8 design text with its id to the form's Text lookup.
QString TRoadMapping::Text(int id, const char* design) const {
  return form_->Text(id, QString::fromUtf8(design));
}

bool TRoadMapping::UsePetrol() const { return MenuUsaBenzina->isChecked(); }

// Mapping mode has no flag of its own: it is whether the acquire action is enabled.
bool TRoadMapping::MappingMode() const { return MenuAcqMappatura->isEnabled(); }

void TRoadMapping::RepaintMap() {
  // Repaints only when the map page is the active one.
  if (form_->ActivePage() != TabMappa) return;
  if (auto* page = qobject_cast<TPageMappa*>(form_->Page(TabMappa))) page->DrawGridMap->update();
}

// The petrol-value item and the gas map box follow gas. The petrol and both-maps boxes follow
// petrol.
void TRoadMapping::SetViewControlsEnabled(bool gas, bool petrol) {
  MenuUsaBenzina->setEnabled(gas);
  auto* page = qobject_cast<TPageMappa*>(form_->Page(TabMappa));
  if (!page) return;
  page->CheckMappaGas->setEnabled(gas);
  page->CheckMappaBenzina->setEnabled(petrol);
  page->CheckEntrambeMappe->setEnabled(petrol);
}

void TRoadMapping::LockView() {
  viewLocked_ = true;
  SetViewControlsEnabled(false, false);
}

void TRoadMapping::UnlockView() {
  viewLocked_ = false;
  // The petrol controls come back only if the data set has a petrol map.
  SetViewControlsEnabled(true, EcuData && EcuData->HasMappaBenzina);
}

bool TRoadMapping::ApplyViewLock() {
  // The points may have gone elsewhere (the calibration wizard empties the store): with none
  // left and none to come, nothing is left to lock the view for.
  if (viewLocked_ && !MappingMode() && (!DatiMappati || DatiMappati->Count() == 0)) UnlockView();
  // Applies the disabled state again on each call and returns whether the view is still locked.
  if (viewLocked_) SetViewControlsEnabled(false, false);
  return viewLocked_;
}

bool TRoadMapping::RefuseCorrections() {
  // Refuses only when the store holds corrections. The message joins texts 304 and 603.
  if (!DatiMappati || !DatiMappati->HoldsCorrections()) return false;
  ShowPrompt(form_, form_->windowTitle(), Tr(304) + QLatin1Char('\n') + Tr(603), PromptIcon::Stop);
  return true;
}

void TRoadMapping::Translate() {
  TranslateCaption(MenuMappatura, 128);
  // The toggle's caption id depends on the mode: 129 while mapping, 130 otherwise.
  TranslateCaption(MenuToggleMappatura, MappingMode() ? 129 : 130);
  TranslateCaption(MenuAcqMappatura, 460);
  TranslateCaption(MenuUsaBenzina, 461);
  TranslateCaption(MenuApriMappatura, 462);
  TranslateCaption(MenuSalvaMappatura, 463);
  TranslateCaption(MenuCancellaDati, 464);
  TranslateCaption(MenuModMappatura, 465);
  TranslateCaption(MenuGraficoMappa, 137);
  TranslateCaption(MenuInterpola, 466);
  TranslateCaption(MenuUndo, 467);
  TranslateCaption(MenuScaricaMappa, 468);
  QString text;
  // A dialog text is replaced only when ReadText finds it. The filters keep their *.dma pattern.
  if (ReadText(590, &text)) OpenDialogDma->Title = text;
  if (ReadText(591, &text)) OpenDialogDma->Filter = text + QStringLiteral("|*.dma");
  if (ReadText(592, &text)) SaveDialogDma->Title = text;
  if (ReadText(593, &text)) SaveDialogDma->Filter = text + QStringLiteral("|*.dma");
}

void TRoadMapping::MenuMappaturaClick() {
  // Saving is offered only when the store has points.
  MenuSalvaMappatura->setEnabled(DatiMappati && DatiMappati->Count() > 0);
  MenuGraficoMappa->setEnabled(static_cast<bool>(Viewer()));
}

void TRoadMapping::MenuToggleMappaturaClick() {
  // Entering mode enables acquisition, swaps the caption and shortcut, locks the view and disables
  // clearing.
  const bool entering = !MappingMode();
  MenuAcqMappatura->setEnabled(entering);
  if (entering) {
    MenuToggleMappatura->setText(Text(129, "Termina mo&dalità mappatura"));
    MenuToggleMappatura->setShortcut(kLeaveMode);
    LockView();
    MenuCancellaDati->setEnabled(false);
  } else {
    // The view controls stay disabled until the points are cleared.
    MenuToggleMappatura->setText(Text(130, "Attiva mo&dalità mappatura"));
    MenuToggleMappatura->setShortcut(kEnterMode);
    MenuCancellaDati->setEnabled(true);
  }
  // The mapping label is visible only while in mapping mode.
  if (auto* page = qobject_cast<TPageMappa*>(form_->Page(TabMappa)))
    page->LabelMappatura->setVisible(entering);
}

void TRoadMapping::MenuAcqMappaturaClick() {
  if (!DatiMappati || !EcuData) return;
  // Adds one sample from the live values, as a petrol or gas time according to the menu check.
  RoadMapping::Acquire(*DatiMappati, form_->Live().Values(), UsePetrol(), *EcuData);
  RepaintMap();
}

void TRoadMapping::MenuApriMappaturaClick() {
  if (!DatiMappati || !OpenDialogDma->Execute(form_)) return;
  // A return of 0 from the read is reported as a load error.
  if (DatiMappati->ReadFromFile(OpenDialogDma->FileName, false) == 0)
    ShowPrompt(form_, form_->windowTitle(), Text(310, "Errore nel caricamento del file!"), PromptIcon::Stop);
  RepaintMap();  // what was read before a bad line stays in the store
}

void TRoadMapping::MenuSalvaMappaturaClick() {
  if (!DatiMappati || !SaveDialogDma->Execute(form_)) return;
  // A return of 0 from the write is reported as a save error.
  if (DatiMappati->WriteToFile(SaveDialogDma->FileName) == 0)
    ShowPrompt(form_, form_->windowTitle(), Text(311, "Errore nel salvataggio del file!"), PromptIcon::Stop);
}

void TRoadMapping::MenuCancellaDatiClick() {
  if (!DatiMappati) return;
  if (ShowPrompt(form_, form_->windowTitle(),
                 Text(312, "Sei sicuro di voler cancellare tutti i dati acquisiti?"), PromptIcon::Question,
                 PromptYesNo) != PromptYes)
    return;
  // Empties both the points and the grid, then unlocks the view, since no points remain tied to
  // it.
  DatiMappati->Clear();
  DatiMappati->ClearGriglia();
  UnlockView();
  RepaintMap();
}

void TRoadMapping::MenuModMappaturaClick() {
  // The count is taken before the dialog opens, so only a growth in the count locks the view.
  const int before = DatiMappati ? DatiMappati->Count() : 0;
  {
    // The dialog is destroyed before the store is checked and the map repainted.
    TFormDatiMappati points(form_);
    points.ShowModal();
  }
  // Points added here are meant for the map in view, as points acquired with Space.
  if (DatiMappati && DatiMappati->Count() > before) LockView();
  RepaintMap();
}

void TRoadMapping::MenuGraficoMappaClick() {
  const MapChartViewer& viewer = Viewer();
  // An empty viewer does nothing.
  if (viewer) viewer(form_);
}

void TRoadMapping::MenuInterpolaClick() {
  if (!DatiMappati || !EcuData) return;
  // The question comes first. RefuseCorrections is checked only after a yes.
  if (ShowPrompt(form_, form_->windowTitle(), Text(308, "Interpolare la mappa in base ai dati acquisiti?"),
                 PromptIcon::Question, PromptYesNo) != PromptYes ||
      RefuseCorrections())
    return;
  // The live tick is stopped for the whole fit and restarted on both success and failure.
  form_->StopLiveTimer();
  {
    TWaitCursor hourglass;
    TFormMessaggio notice(form_);
    notice.setWindowTitle(form_->windowTitle());
    notice.Messaggio->setText(Text(309, "Interpolazione in corso..."));
    ShowActive(&notice);
    const bool fitted = RoadMapping::Interpolate(*DatiMappati, *EcuData, UsePetrol());
    // On failure, the notice and cursor are cleared before the error box. On success, both end
    // with the scope.
    if (!fitted) {
      notice.close();
      hourglass.Release();
      ShowPrompt(form_, form_->windowTitle(), Text(304, "Impossibile effettuare l'interpolazione dei dati!"),
                 PromptIcon::Stop);
    }
    RepaintMap();
  }
  form_->StartLiveTimer();
}

void TRoadMapping::MenuUndoClick() {
  if (!EcuData) return;
  if (ShowPrompt(form_, form_->windowTitle(), Tr(566), PromptIcon::Question, PromptYesNo) != PromptYes)
    return;
  // After a successful undo, the whole data set is written through MenuScaricaMappaClick.
  if (!RoadMapping::Undo(*EcuData, UsePetrol())) {
    ShowPrompt(form_, form_->windowTitle(), Tr(567), PromptIcon::Warning);
    return;
  }
  MenuScaricaMappaClick();
  RepaintMap();
}

void TRoadMapping::MenuScaricaMappaClick() { WriteMaps(Tr(568)); }

// Stops the tick, writes every value with a wait window open, and restarts the tick.
void TRoadMapping::WriteMaps(const QString& caption) {
  if (!EcuData) return;
  form_->StopLiveTimer();
  // With the link open, every write must reach the ECU; offline there is nothing to send.
  const bool online = LinkTransfer::IsOpen();
  LinkTransfer::PassOutcome outcome = LinkTransfer::PassOutcome::Complete;
  {
    TFormAttesa wait(form_);
    wait.setWindowTitle(caption);
    wait.Label1->setText(Tr(569));
    wait.SetSuffix(QLatin1Char(' ') + Tr(73) + QLatin1Char(' '));
    ShowActive(&wait);  // the data set's progress goes to the active window
    TWaitCursor hourglass;
    // The pass record exists across WriteAll so that it can report how the transfer ended.
    const LinkTransfer::PassRecord pass;
    EcuData->WriteAll(true);
    outcome = pass.Outcome();
    // The outcome is read, and the window hidden, before the scope closes.
    wait.hide();
  }
  // Offline, the outcome is not reported.
  if (online && outcome != LinkTransfer::PassOutcome::Complete)
    ShowPrompt(form_, form_->windowTitle(), PassFailureText(outcome, PassAction::Maps), PromptIcon::Stop);
  form_->StartLiveTimer();
}
