/*
 * Edits the ECU data set's adaptivity settings and derives map points from the ECU's learnt
 * tables. TabAdattaShow fills the edits from EcuData, and from the serial link for the two
 * corrections when it is open; it sets loading_ so that CheckAdattaClick only refreshes the
 * enabled state and writes nothing. The enable box switches the maximum correction between 0 and a
 * remembered value. The PC calculation parameters live in par_, which MenuParAdattaClick edits.
 * MenuCalcolaAdattaClick reads those parameters, refreshes the learnt tables, puts the computed
 * points in DatiMappati and fits them with FitGasMap. Modal work runs inside TLiveTimerPause,
 * which stops the live tick.
 */
#include "PageAdatta.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "AcquisitionStore.h"
#include "Adattativita.h"
#include "ChainCheckBox.h"
#include "Config.h"
#include "ConfigPageFields.h"
#include "EcuData.h"
#include "KeyComboBox.h"
#include "Language.h"
#include "MapSpline.h"
#include "NumericEdit.h"
#include "Paradatta.h"
#include "Paradattaecu.h"
#include "Prompt.h"
#include "SerialLink.h"
#include "WaitCursor.h"

using namespace PageFields;

namespace {
// Value codes of the adaptivity parameters in the ECU data set. Each edit on the page reads and
// writes the code of its own row.
constexpr int kCodeCorrezioneFuoriMinimo = 0x671;
constexpr int kCodeCorrezioneAlMinimo = 0x672;
constexpr int kCodeMassimoValoreCorrezione = 0x73;
constexpr int kCodeTempoTraCorrezioni = 0x74;
constexpr int kCodeZonaApprendimento = 0x75;  // rows in bits 0-3, columns in bits 4-7
constexpr int kCodeMinimoValoreCorrettore = 0x76;
constexpr int kCodeTempoPerCorrezione = 0x277;
// Option-word kind of the absolute map correction.
constexpr int kFlagAbsoluteCorrection = 1;
// The ECU's learnt tables the calculation reads: cell zones, zone coefficients, zone
// corrections.
constexpr int kLearntTables[] = {0x54, 0x3D, 0x637};

// These messages are shown as written. Only kClearQuestion goes through the form's Text lookup.
const QString kNoAbsolute = QStringLiteral("Il calcolo della mappa non è possibile con correttore assoluto.");
const QString kPointsLost =
    QStringLiteral("Il proseguimento di questa procedura cancellerà eventuali dati acquisiti.\nProseguire?");
const QString kPreprocessingError = QStringLiteral("Errore nella pre-elaborazione dei dati di adattatività");
const QString kCalcDone = QStringLiteral("Calcolo mappa avvenuto con successo");
const QString kFitError = QStringLiteral("Impossibile effettuare l'interpolazione");
// Design text of the clearing question.
const QString kClearQuestion =
    QStringLiteral("Azzerare i correttori di adattatività al minimo e fuori minimo?");

// Creates a push button with an object name. autoDefault is turned off, so the button never
// becomes the default button when it takes focus.
QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

// Keeps the live tick stopped for its lifetime and starts it again if it was running.
class TLiveTimerPause {
 public:
  // Records whether the tick was running before stopping it.
  explicit TLiveTimerPause(TFormConfig* form) : form_(form), active_(form->IsLiveTimerActive()) {
    form_->StopLiveTimer();
  }
  // Restarts only a tick that this object stopped. A nested pause finds the tick already stopped
  // and leaves the restart to the outer pause.
  ~TLiveTimerPause() {
    if (active_) form_->StartLiveTimer();
  }
  // Copying is deleted so that the restart cannot happen twice.
  TLiveTimerPause(const TLiveTimerPause&) = delete;
  TLiveTimerPause& operator=(const TLiveTimerPause&) = delete;

 private:
  TFormConfig* form_;
  bool active_;
};

}  // namespace

// Builds the widgets and lays them out in a grid: the check box, eight label/edit rows, the
// learning zone heading and a button row. It then wires the signals.
TPageAdatta::TPageAdatta(TFormConfig* form, ConfigPageId id) : TConfigPage(form, id) {
  CheckAdatta = Check(this, "CheckAdatta", QStringLiteral("Abilita adattatività"));
  LabelCorrezioneFuoriMinimo =
      Label(this, "LabelCorrezioneFuoriMinimo", QStringLiteral("Correzione fuori minimo"));
  EditCorrezioneFuoriMinimo = Edit(this, "EditCorrezioneFuoriMinimo");
  LabelCorrezioneAlMinimo = Label(this, "LabelCorrezioneAlMinimo", QStringLiteral("Correzione al minimo"));
  EditCorrezioneAlMinimo = Edit(this, "EditCorrezioneAlMinimo");
  LabelMassimoValoreCorrezione =
      Label(this, "LabelMassimoValoreCorrezione", QStringLiteral("Massimo valore di correzione"));
  EditMassimoValoreCorrezione = Edit(this, "EditMassimoValoreCorrezione");
  LabelTempoTraCorrezioni =
      Label(this, "LabelTempoTraCorrezioni", QStringLiteral("Tempo tra due correzioni"));
  EditTempoTraCorrezioni = Edit(this, "EditTempoTraCorrezioni");
  LabelZonaApprendimento =
      Label(this, "LabelZonaApprendimento", QStringLiteral("Zona di apprendimento fuori minimo"));
  LabelRigheZonaApprendimento = Label(this, "LabelRigheZonaApprendimento", QStringLiteral("Righe"));
  EditRigheZonaApprendimento = Edit(this, "EditRigheZonaApprendimento");
  LabelColonneZonaApprendimento = Label(this, "LabelColonneZonaApprendimento", QStringLiteral("Colonne"));
  EditColonneZonaApprendimento = Edit(this, "EditColonneZonaApprendimento");
  LabelMinimoValoreCorrettore =
      Label(this, "LabelMinimoValoreCorrettore", QStringLiteral("Minimo valore del correttore"));
  EditMinimoValoreCorrettore = Edit(this, "EditMinimoValoreCorrettore");
  LabelTempoPerCorrezione = Label(this, "LabelTempoPerCorrezione", QStringLiteral("Tempo per correzione"));
  EditTempoPerCorrezione = Edit(this, "EditTempoPerCorrezione");
  ButtonAzzAdatta = Button(this, "ButtonAzzAdatta", QStringLiteral("&Azzera"));
  ButtonRicAdatta = Button(this, "ButtonRicAdatta", QStringLiteral("&Ricarica"));
  // Rows and columns share one variable: their own Enter handler writes both.
  for (TNumericEdit* e : {EditRigheZonaApprendimento, EditColonneZonaApprendimento}) {
    e->setProperty("sharedEnter", false);
    // Both edits call the same handler, which packs rows and columns into one value.
    connect(e, &TNumericEdit::enterPressed, this, &TPageAdatta::EditRigheZonaApprendimentoKeyPress);
  }

  auto* grid = new QGridLayout(this);
  // Column 4 takes all the spare width.
  grid->setColumnStretch(4, 1);
  int row = 0;
  grid->addWidget(CheckAdatta, row++, 0, 1, 3);
  AddRow(grid, row++, LabelCorrezioneFuoriMinimo, EditCorrezioneFuoriMinimo);
  AddRow(grid, row++, LabelCorrezioneAlMinimo, EditCorrezioneAlMinimo);
  AddRow(grid, row++, LabelMassimoValoreCorrezione, EditMassimoValoreCorrezione);
  // The fourth argument is a unit label shown after the edit.
  AddRow(grid, row++, LabelTempoTraCorrezioni, EditTempoTraCorrezioni,
         Label(this, "LabelS20", QStringLiteral("s")));
  grid->addWidget(LabelZonaApprendimento, row++, 0, 1, 3);
  AddRow(grid, row++, LabelRigheZonaApprendimento, EditRigheZonaApprendimento);
  AddRow(grid, row++, LabelColonneZonaApprendimento, EditColonneZonaApprendimento);
  AddRow(grid, row++, LabelMinimoValoreCorrettore, EditMinimoValoreCorrettore);
  AddRow(grid, row++, LabelTempoPerCorrezione, EditTempoPerCorrezione);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButtonAzzAdatta);
  buttons->addWidget(ButtonRicAdatta);
  buttons->addStretch(1);
  grid->addLayout(buttons, row++, 0, 1, 3);
  // The empty row after the last one takes the spare height and keeps the rows at the top.
  grid->setRowStretch(row, 1);

  LinkChain({CheckAdatta, EditCorrezioneFuoriMinimo, EditCorrezioneAlMinimo, EditMassimoValoreCorrezione,
             EditTempoTraCorrezioni, EditRigheZonaApprendimento, EditColonneZonaApprendimento,
             EditMinimoValoreCorrettore, EditTempoPerCorrezione});
  connect(CheckAdatta, &QAbstractButton::clicked, this, &TPageAdatta::CheckAdattaClick);
  connect(ButtonAzzAdatta, &QPushButton::clicked, this, &TPageAdatta::ButtonAzzAdattaClick);
  // Ricarica reloads everything from the data set and the link, replacing whatever the edits show.
  connect(ButtonRicAdatta, &QPushButton::clicked, this, &TPageAdatta::TabAdattaShow);
}

// Adds the page's own menu to the form's menu bar. The lambda adds each action and gives it an
// object name.
void TPageAdatta::AddMenus(QMenuBar* menuBar) {
  MenuAdatta = menuBar->addMenu(QStringLiteral("Adattatività"));
  MenuAdatta->setObjectName(QStringLiteral("MenuAdatta"));
  const auto item = [this](const char* name, const QString& caption) {
    QAction* a = MenuAdatta->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  MenuParAdatta = item("MenuParAdatta", QStringLiteral("&Parametri calcolo PC"));
  MenuParCentralina = item("MenuParCentralina", QStringLiteral("P&arametri calcolo centralina"));
  MenuCalcolaAdatta = item("MenuCalcolaAdatta", QStringLiteral("&Calcola mappa"));
  connect(MenuParAdatta, &QAction::triggered, this, &TPageAdatta::MenuParAdattaClick);
  connect(MenuParCentralina, &QAction::triggered, this, &TPageAdatta::MenuParCentralinaClick);
  connect(MenuCalcolaAdatta, &QAction::triggered, this, &TPageAdatta::MenuCalcolaAdattaClick);
}

// ---- page ---------------------------------------------------------------------------------------

void TPageAdatta::PageShow() {
  // The fields are filled again on every show, so values changed elsewhere appear.
  TabAdattaShow();
  CheckAdatta->setFocus();
}

// Prefers the value read live from the ECU. If the link is closed or the read fails, it falls back
// to the data set's value rounded to an int.
int TPageAdatta::ReadCorrection(int code) {
  int32_t v = 0;
  if (SerialLink && SerialLink->IsLinkOpen() && SerialLink->ReadVariable(code, &v)) return v;
  return Rounded(EcuData->GetValue(code));
}

void TPageAdatta::TabAdattaShow() {
  if (!EcuData) return;
  // While loading_ is set, the CheckAdattaClick call at the end only refreshes the display and the
  // enabled state.
  loading_ = true;
  const int massimo = Rounded(EcuData->GetValue(kCodeMassimoValoreCorrezione));
  EditMassimoValoreCorrezione->SetDouble(massimo);
  // The box follows the maximum correction: a maximum of 0 clears the box and disables the edits.
  SetChecked(CheckAdatta, massimo != 0);
  EditCorrezioneFuoriMinimo->SetDouble(ReadCorrection(kCodeCorrezioneFuoriMinimo));
  EditCorrezioneAlMinimo->SetDouble(ReadCorrection(kCodeCorrezioneAlMinimo));
  // The two times are shown unrounded, unlike the other values.
  EditTempoTraCorrezioni->SetDouble(EcuData->GetValue(kCodeTempoTraCorrezioni));
  ShowZone();
  EditMinimoValoreCorrettore->SetDouble(Rounded(EcuData->GetValue(kCodeMinimoValoreCorrettore)));
  EditTempoPerCorrezione->SetDouble(EcuData->GetValue(kCodeTempoPerCorrezione));
  CheckAdattaClick();
  loading_ = false;
}

// Unpacks the zone value: rows come from the low nibble and columns from the next one. For
// example, 83 gives rows 83 & 15 = 3 and columns (83 >> 4) & 15 = 5.
void TPageAdatta::ShowZone() {
  const int zone = Rounded(EcuData->GetValue(kCodeZonaApprendimento));
  EditRigheZonaApprendimento->SetDouble(zone & 0xF);
  EditColonneZonaApprendimento->SetDouble((zone >> 4) & 0xF);
}

// Called both by a user click and by TabAdattaShow. Only a user click writes to the data set.
void TPageAdatta::CheckAdattaClick() {
  if (!EcuData) return;
  if (!loading_) {
    const bool on = CheckAdatta->isChecked();
    // Clearing the box saves the current maximum before zeroing it. Checking the box again writes
    // that saved value back.
    if (!on) rememberedMassimo_ = Rounded(EcuData->GetValue(kCodeMassimoValoreCorrezione));
    // A refused switch leaves the box as the data set still has it.
    if (EcuData->SetValue(kCodeMassimoValoreCorrezione, on ? rememberedMassimo_ : 0) != 1)
      SetChecked(CheckAdatta, !on);
  }
  // Shows the maximum the data set actually holds after the write, whether or not the write was
  // accepted.
  EditMassimoValoreCorrezione->SetDouble(Rounded(EcuData->GetValue(kCodeMassimoValoreCorrezione)));
  // All eight edits are enabled only while the box is checked.
  SetEnabled({EditCorrezioneFuoriMinimo, EditCorrezioneAlMinimo, EditMassimoValoreCorrezione,
              EditTempoTraCorrezioni, EditRigheZonaApprendimento, EditColonneZonaApprendimento,
              EditMinimoValoreCorrettore, EditTempoPerCorrezione},
             CheckAdatta->isChecked());
}

// Packs rows + 16 × columns: rows 3 and columns 5 give 83. ShowZone then shows what the data set
// stored.
void TPageAdatta::EditRigheZonaApprendimentoKeyPress() {
  if (!EcuData) return;
  EcuData->SetValue(kCodeZonaApprendimento,
                    EditRigheZonaApprendimento->GetInt() + 16 * EditColonneZonaApprendimento->GetInt());
  ShowZone();
}

// After a confirmation (text 303, warning icon), zeroes both corrections in the data set and
// reloads the page.
void TPageAdatta::ButtonAzzAdattaClick() {
  if (!EcuData) return;
  if (ShowPrompt(Form(), Form()->windowTitle(), Form()->Text(303, kClearQuestion), PromptIcon::Warning,
                 PromptYesNo) != PromptYes)
    return;
  {
    // The wait cursor covers only the two writes.
    const TWaitCursor wait;
    EcuData->SetValue(kCodeCorrezioneFuoriMinimo, 0);
    EcuData->SetValue(kCodeCorrezioneAlMinimo, 0);
  }
  TabAdattaShow();
}

// ---- menu ---------------------------------------------------------------------------------------

void TPageAdatta::MenuParAdattaClick() {
  // Fills the dialog from par_. Only OK copies the fields back, so Cancel leaves par_ unchanged.
  const TLiveTimerPause pause(Form());
  TFormParAdatta dialog(Form());
  dialog.EditMinCorr->SetInt(par_.minCorr);
  // Index 1 stands for ascending. When reading back, any nonzero index counts as ascending.
  dialog.ComboOrdinamento->setCurrentIndex(par_.ascending ? 1 : 0);
  dialog.EditDeltaX->SetInt(par_.deltaX);
  dialog.EditDeltaY->SetInt(par_.deltaY);
  dialog.EditCelleXS->SetInt(par_.celleXS);
  dialog.EditCelleYS->SetInt(par_.celleYS);
  dialog.EditCelleXD->SetInt(par_.celleXD);
  dialog.EditCelleYD->SetInt(par_.celleYD);
  if (dialog.ShowModal() != TModalDialog::mrOk) return;
  par_.minCorr = dialog.EditMinCorr->GetInt();
  par_.ascending = dialog.ComboOrdinamento->currentIndex() != 0;
  par_.deltaX = dialog.EditDeltaX->GetInt();
  par_.deltaY = dialog.EditDeltaY->GetInt();
  par_.celleXS = dialog.EditCelleXS->GetInt();
  par_.celleYS = dialog.EditCelleYS->GetInt();
  par_.celleXD = dialog.EditCelleXD->GetInt();
  par_.celleYD = dialog.EditCelleYD->GetInt();
}

// The dialog does its own work. Its result is not used here.
void TPageAdatta::MenuParCentralinaClick() {
  const TLiveTimerPause pause(Form());
  TFormParAdattaEcu dialog(Form());
  dialog.ShowModal();
}

// Offline, this returns true, so the calculation uses the tables already in the data set. Online,
// it reads the three tables in order and stops at the first failed read, returning false.
bool TPageAdatta::RefreshLearntTables() {
  if (!SerialLink || !SerialLink->IsLinkOpen()) return true;
  for (int code : kLearntTables)
    if (!EcuData->ReadBlock(code)) return false;
  return true;
}

// The order of checks: refuse with the absolute correction, confirm if the store already has
// points, then pause the tick, refresh the tables, compute and fit.
void TPageAdatta::MenuCalcolaAdattaClick() {
  if (!EcuData || !DatiMappati) return;
  TFormConfig* form = Form();
  const QString caption = form->windowTitle();
  if (EcuData->GetFlag1(kFlagAbsoluteCorrection)) {
    ShowPrompt(form, caption, kNoAbsolute, PromptIcon::Stop);
    return;
  }
  // The confirmation is asked only when the store is not empty.
  if (DatiMappati->Count() > 0 &&
      ShowPrompt(form, caption, kPointsLost, PromptIcon::Warning, PromptYesNo) != PromptYes)
    return;

  const TLiveTimerPause pause(form);
  TWaitCursor wait;
  // Repaints now so that the form is drawn before the long work starts.
  form->repaint();
  // The ECU keeps learning while the car runs: the calculation starts from its tables as they
  // are now.
  MapSampleList points;
  // A failed refresh leaves points empty and ends in the same pre-processing error.
  if (RefreshLearntTables())
    points = CalcolaAdatta(par_.minCorr, par_.ascending, par_.deltaX, par_.deltaY, par_.celleXS, par_.celleYS,
                           par_.celleXD, par_.celleYD);
  if (points.empty()) {
    // The wait cursor is released before each message box.
    wait.Release();
    ShowPrompt(form, caption, kPreprocessingError, PromptIcon::Stop);
    return;
  }
  // Hands the computed points to the store. The fit then uses the store's samples.
  DatiMappati->AssignList(points);
  // The calculation is not an interpolation to undo: a copy of the petrol map stays.
  const bool fitted = FitGasMap(DatiMappati->Samples(), true);
  wait.Release();
  if (fitted)
    ShowPrompt(form, caption, kCalcDone, PromptIcon::None);
  else
    ShowPrompt(form, caption, kFitError, PromptIcon::Stop);
}

void TPageAdatta::Translate() {
  // Pairs each widget with the id of its translated caption.
  TranslateCaptions({{MenuAdatta, 470},
                     {MenuParAdatta, 471},
                     {MenuParCentralina, 472},
                     {MenuCalcolaAdatta, 473},
                     {CheckAdatta, 514},
                     {LabelCorrezioneFuoriMinimo, 515},
                     {LabelCorrezioneAlMinimo, 516},
                     {LabelMassimoValoreCorrezione, 517},
                     {LabelTempoTraCorrezioni, 518},
                     {LabelZonaApprendimento, 519},
                     {LabelRigheZonaApprendimento, 520},
                     {LabelColonneZonaApprendimento, 521},
                     {LabelMinimoValoreCorrettore, 522},
                     {LabelTempoPerCorrezione, 523},
                     {ButtonAzzAdatta, 524},
                     {ButtonRicAdatta, 525}});
}
