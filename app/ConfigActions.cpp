/*
 * Carries out the main window's configuration-file actions on the shared EcuData data set and,
 * when it is open, the SerialLink. Opening asks about unsaved changes, then shows the open dialog,
 * then calls LoadConfigurationIntoEcu, which loads the file and writes all of it to the ECU behind
 * a wait window. Saving takes the description from the file name before SaveConfiguration. Every
 * load, save or conversion the code reaches is followed by RestoreFileKey. Load and conversion
 * failures are told with messages built from the data set's oversized-file and refusal records.
 */
#include "ConfigActions.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include "Animate.h"
#include "BrandProfile.h"
#include "Cilindrata.h"
#include "ConfigFileFormat.h"
#include "EcuData.h"
#include "File.h"
#include "FileDialog.h"
#include "FormAttesa.h"
#include "Language.h"
#include "LinkPassText.h"
#include "NumericEdit.h"
#include "Prompt.h"
#include "SerialLink.h"
#include "ShowActive.h"
#include "TextEditor.h"
#include "WaitCursor.h"

namespace {

FuelDialogFunction g_fuelDialog = &RunFuelOnlyDialog;

void ShowFileError(QWidget* owner) {
  ShowPrompt(owner, QString(), QString::fromLatin1(kConfigFileErrorText), PromptIcon::Stop);
}

// Runs after each load, save or conversion, whether or not it worked, so the data set goes back to
// the brand's file key.
void RestoreFileKey() {
  if (EcuData) EcuData->SetFileKey(GetBrandFileKey());
}

// False when there is no SerialLink object at all, so the actions also run without one.
bool LinkOpen() { return SerialLink && SerialLink->IsLinkOpen(); }

}  // namespace

void SetFuelDialog(FuelDialogFunction dialog) { g_fuelDialog = dialog; }

QString OversizedFileText() {
  // Empty with no data set, or when no file was recorded as oversized (an empty path).
  if (!EcuData || EcuData->OversizedFile().path.empty()) return {};
  const TEcuData::OversizedFileInfo& file = EcuData->OversizedFile();
  const QString name = QDir::toNativeSeparators(QFile::decodeName(file.path.c_str()));
  // A path that is no regular file gets text 602 with the name only; otherwise file.rewrite picks
  // 691 and anything else 600, each filled with name, size and the kMaxConfigFileSize limit.
  if (file.notAFile) return Tr(602).arg(name);
  // One pass over the text: a file name that holds "%1" stays as it is.
  return Tr(file.rewrite ? 691 : 600)
      .arg(name, QString::number(file.size), QString::number(kMaxConfigFileSize));
}

QString FileRefusalText(const ConfigFileRefusal& refusal) {
  using Reason = ConfigFileRefusal::Reason;
  // None and NoConfiguration return at once; both value refusals fall through to one message
  // naming section, key and value.
  switch (refusal.reason) {
    case Reason::None:
      return {};
    case Reason::NoConfiguration:
      return Tr(695);
    case Reason::NotANumber:
    case Reason::OutOfRange:
      break;
  }
  // NotANumber uses text 693 as it is; OutOfRange fills 694 with the bounds, so lo 0 and hi 255
  // show as "0" and "255".
  const QString why = refusal.reason == Reason::NotANumber
                          ? Tr(693)
                          : Tr(694).arg(QString::number(refusal.lo), QString::number(refusal.hi));
  // One pass over the text: a value of the file that holds "%1" stays as it is.
  return Tr(692).arg(QString::fromStdString(refusal.section), QString::fromStdString(refusal.key),
                     QString::fromStdString(refusal.value), why);
}

// Starts from the fixed error line and adds the oversized-file reason and then the refusal reason,
// each on a line of its own, leaving out either one when it is empty.
QString LoadErrorText() {
  QString text = QString::fromLatin1(kConfigFileErrorText);
  const QString oversized = OversizedFileText();
  if (!oversized.isEmpty()) text += QLatin1Char('\n') + oversized;
  if (EcuData && !EcuData->FileRefusal().empty())
    text += QLatin1Char('\n') + FileRefusalText(EcuData->FileRefusal());
  return text;
}

int AskSaveChanges(QWidget* owner, TFileDialog& saveDialog) {
  // With no data set, or nothing changed, this returns PromptNo, so callers go ahead with no
  // question.
  if (!EcuData || !EcuData->Changed) return PromptNo;
  const int answer = ShowPrompt(owner, QString(), Tr(72), PromptIcon::Warning, PromptYesNoCancel);
  if (answer != PromptYes) return answer;
  return ExecuteSalva(owner, saveDialog) ? PromptYes : PromptCancel;
}

void AskFuelType(QWidget* owner) {
  if (!g_fuelDialog || !EcuData) return;
  // Flag1 bit 4 maps straight onto the dialog's index: set gives 1, clear gives 0.
  const int current = EcuData->GetFlag1(4) ? 1 : 0;
  int chosen = current;
  // Anything but OK (1), or OK on the same fuel, leaves the data set untouched.
  if (g_fuelDialog(owner, &chosen) != 1 || chosen == current) return;
  EcuData->SetFlag1(4, chosen != 0);
  // Read back after setting, so the curves follow the value the data set now holds.
  const bool cng = EcuData->GetFlag1(4);
  // Each of the kCurve points takes both its coefficient and its reference from the chosen fuel's
  // default tables.
  for (int i = 0; i < TEcuData::kCurve; ++i) {
    EcuData->SetCoeffPressDiff(
        i, cng ? TEcuData::GetCoeffPressDiffMetano(i) : TEcuData::GetCoeffPressDiffGpl(i));
    EcuData->SetRifPressDiff(i, cng ? TEcuData::GetRifPressDiffMetano(i) : TEcuData::GetRifPressDiffGpl(i));
  }
}

bool LoadConfigurationIntoEcu(QWidget* owner, const QString& path, bool mapsOnly, const QString& dataFolder) {
  TFormAttesa wait(owner);
  wait.setWindowTitle(Tr(65));
  wait.Label1->setText(Tr(67));
  wait.SetSuffix(Tr(73) + QLatin1Char(' '));
  ShowActive(&wait);  // the data set's progress goes to the active window
  TWaitCursor hourglass;

  // The load writes the description and the official flag through, the whole configuration
  // follows: with the link open at the start, all of it must reach the ECU.
  const bool online = LinkOpen();
  // Made before the load, so the outcome counts the writes the load makes itself as well as those
  // of WriteAll.
  const LinkTransfer::PassRecord pass;
  const bool loaded = EcuData &&
                      EcuData->LoadConfiguration(QFile::encodeName(path).constData(), mapsOnly) != 0;
  // Called before the success check, so it also runs after a load that failed.
  RestoreFileKey();
  if (!loaded) {
    // The wait window and the hourglass go first, so the message is not behind the wait window or
    // under the busy cursor.
    wait.close();
    hourglass.Release();
    ShowPrompt(owner, QString(), LoadErrorText(), PromptIcon::Stop);
    return false;
  }
  // Checked again after the load: the configuration is written only if the link is open at this
  // point.
  if (LinkOpen()) {
    const QString animation =
        ExistingFileNoCase(dataFolder + QStringLiteral("/Immagini"), QStringLiteral("Attesa.avi"));
    if (!animation.isEmpty()) wait.Animate1->SetFileName(animation);
    wait.Animate1->SetActive(true);
    wait.setWindowTitle(Tr(66));
    wait.Label1->setText(Tr(68));
    ShowActive(&wait);
    EcuData->WriteAll(false);
  }
  const LinkTransfer::PassOutcome outcome = pass.Outcome();
  // Only a link that was open at the start and did not take the whole pass gets this message; the
  // function still returns true because the file itself loaded.
  if (online && outcome != LinkTransfer::PassOutcome::Complete) {
    wait.close();
    hourglass.Release();
    ShowPrompt(owner, QString(), PassFailureText(outcome, PassAction::Load), PromptIcon::Stop);
  }
  return true;
}

void ExecuteApri(QWidget* owner, TFileDialog& openDialog, TFileDialog& saveDialog,
                 const QString& dataFolder) {
  // Cancel at the save question stops here; Yes (saved) and No both go on to the open dialog.
  if (AskSaveChanges(owner, saveDialog) == PromptCancel) return;
  if (!openDialog.Execute(owner)) return;
  LoadConfigurationIntoEcu(owner, openDialog.FileName, false, dataFolder);
}

bool ExecuteSalva(QWidget* owner, TFileDialog& saveDialog) {
  saveDialog.OverwritePrompt = true;
  if (!saveDialog.Execute(owner) || !EcuData) return false;
  TWaitCursor hourglass;
  const QString path = saveDialog.FileName;
  // The description is the file's name without its extension (".trm"); it goes into the file,
  // and stays only when the file was saved.
  const QByteArray previousDescription(EcuData->GetDescription());
  QString description = QFileInfo(path).fileName();
  // chop(4) drops the last four characters whatever they are, so "Auto1.trm" gives the description
  // "Auto1".
  description.chop(4);
  EcuData->SetDescription(description.toLatin1().constData());
  const bool saved = EcuData->SaveConfiguration(QFile::encodeName(path).constData(), false) != 0;
  RestoreFileKey();
  if (!saved) {
    EcuData->SetDescription(previousDescription.constData());
    hourglass.Release();
    ShowFileError(owner);
  }
  return saved;
}

void ExecuteSalvaConf(QWidget* owner, const QString& dataFolder) {
  TFormFile form(owner, nullptr, TFormFile::ModeSave, dataFolder);
  form.ShowModal();
}

void ExecuteApriConf(QWidget* owner, const QString& dataFolder) {
  bool found = false;
  // found is passed to the form's constructor and read right after it, so the form is shown only
  // when that constructor set it.
  TFormFile form(owner, &found, TFormFile::ModeLoad, dataFolder);
  form.LabelCilindrata->hide();
  form.EditCilindrata->hide();
  if (found)
    form.ShowModal();
  else
    ShowPrompt(owner, QString(), Tr(91), PromptIcon::Warning);
}

QString PlainCopyPath(const QString& dataFolder, const QString& fileName) {
  const QString folder = QDir::fromNativeSeparators(dataFolder) + QStringLiteral("/Configurazioni/Decrypted");
  // n counts up from 1 until no file of that name exists, matched regardless of case: with
  // Dec1.x.trm and Dec2.x.trm present, the result is Dec3.x.trm.
  for (int n = 1;; ++n) {
    const QString name = QStringLiteral("Dec%1.%2").arg(n).arg(fileName);
    if (ExistingFileNoCase(folder, name).isEmpty()) return folder + QLatin1Char('/') + name;
  }
}

QString NoTextEditorText(const QString& copy) {
  return Tr(646) + QLatin1Char('\n') + QDir::toNativeSeparators(copy) + QLatin1Char('\n') + Tr(647);
}

void ExecuteBloccoNote(QWidget* owner, TFileDialog& openDialog, const QString& dataFolder) {
  if (!openDialog.Execute(owner) || !EcuData) return;
  const QString source = openDialog.FileName;
  const QString target = PlainCopyPath(dataFolder, QFileInfo(source).fileName());
  // A data folder without the copies' folder gets one, so the copy can be made.
  QDir().mkpath(QFileInfo(target).path());
  if (!EcuData->ConvertConfigFile(QFile::encodeName(source).constData(),
                                  QFile::encodeName(target).constData(), kConfigUnscramble, true)) {
    // The reason is added only when the conversion recorded an oversized or non-regular file.
    QString text = QStringLiteral("Impossibile decriptare il file");
    const QString oversized = OversizedFileText();
    if (!oversized.isEmpty()) text += QLatin1Char('\n') + oversized;
    ShowPrompt(owner, QString(), text, PromptIcon::Stop);
  } else if (!OpenInTextEditor(target))
    ShowPrompt(owner, QString(), NoTextEditorText(target), PromptIcon::Warning);
  // Reached after either outcome of the conversion, but not when the dialog was cancelled or there
  // is no data set.
  RestoreFileKey();
}
