// The configuration editor's frame, field by field: the value-code binding table, the special
// cases of the shared Enter handler, the limit hint of fractional limits, and what the
// acquired-data guard's Yes enables again.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include "AcquisitionStore.h"
#include "Config.h"
#include "KeyComboBox.h"
#include "MapGridPage.h"
#include "NumericEdit.h"
#include "PageFixture.h"
#include "RoadMapping.h"

namespace {

// Kind decides which widget AllFieldsPage builds for a row and what the binding test reads back:
// code, index and limits for Edit, code for Combo, the "Tag" property for Check.
enum class Kind { Edit, Combo, Check };

// The binding table as the editor documents it: field, value code, limits, precision.
struct Row {
  const char* name;
  Kind kind;
  // Compared with DataCode() for edits and combos, and with the "Tag" property for check boxes.
  int code;
  // Read only for Edit rows; Combo and Check rows carry zeros that no test looks at.
  double minValue, maxValue, precision;
};
// EditRigheZonaApprendimento and EditColonneZonaApprendimento share 0x75 because both halves
// travel as one value, rows + 16 × columns (3 rows and 5 columns give 83, as PageAdattaTest sets
// it).
const Row kTable[] = {
    {"ComboTipoLambda", Kind::Combo, 0x4, 0, 0, 0},
    {"EditRifLambda", Kind::Edit, 0x5, 0, 5, 0.02},
    {"EditRitardoLbd", Kind::Edit, 0x6, 0, 255, 1},
    {"EditSondaFredda", Kind::Edit, 0x7, 0, 255, 1},
    {"EditRifSupFredda", Kind::Edit, 0x8, 0, 5, 0.02},
    {"EditRifInfFredda", Kind::Edit, 0x9, 0, 5, 0.02},
    {"EditRifSupCalda", Kind::Edit, 0xA, 0, 5, 0.02},
    {"EditRifInfCalda", Kind::Edit, 0xB, 0, 5, 0.02},
    {"EditTempCambio", Kind::Edit, 0xF, 5, 40, 1},
    {"EditGiriCambio", Kind::Edit, 0x210, 0, 3000, 50},
    {"EditRitMin", Kind::Edit, 0x11, 0, 250, 1},
    {"EditFuoriGiri", Kind::Edit, 0x213, 4500, 7500, 50},
    {"ComboAccensione", Kind::Combo, 0x14, 0, 0, 0},
    {"EditTempoCicchetto", Kind::Edit, 0x26D, 0, 5, 0.02},
    {"EditFasciaMin", Kind::Edit, 0x215, 0, 2000, 50},
    {"EditProva", Kind::Edit, 0x12, 0, 255, 1},
    {"ComboTps", Kind::Combo, 0x300001A, 0, 0, 0},
    {"ComboTpsSwitch", Kind::Combo, 0x230001A, 0, 0, 0},
    {"CheckDriveByWire1", Kind::Check, 0x150001A, 0, 0, 0},
    {"CheckTpsBloc", Kind::Check, 0x170001A, 0, 0, 0},
    {"EditIstTps", Kind::Edit, 0x1B, 0, 5, 0.02},
    {"EditTpsMoltoFMin", Kind::Edit, 0x3F, 0, 5, 0.02},
    {"EditCoefficienteUscitaMinimo", Kind::Edit, 0x64, 1, 100, 1},
    {"EditTempoCoefficienteUscitaMinimo", Kind::Edit, 0x65, 0, 255, 1},
    {"EditTempoPer100", Kind::Edit, 0x66, 0, 500, 1},
    {"EditCfTot", Kind::Edit, 0x216, 1200, 6000, 50},
    {"EditChiusuraCutoff", Kind::Edit, 0x59, 0.02, 10, 0.02},
    {"EditAperturaCutoff", Kind::Edit, 0x5A, 0.02, 10, 0.02},
    {"EditCorrInRilascio", Kind::Edit, 0x66C, -200, 200, 1},
    {"EditTempoAlto", Kind::Edit, 0x20, 0, 5, 0.02},
    {"EditTempoBasso", Kind::Edit, 0x21, 0, 5, 0.02},
    {"EditTempoTri", Kind::Edit, 0x222, 0, 1300, 0.02},
    {"EditOnde", Kind::Edit, 0x23, 1, 250, 1},
    {"EditLivEmulAlto", Kind::Edit, 0x47, 0, 4.9, 0.02},
    {"EditLivEmulBasso", Kind::Edit, 0x48, 0, 4.9, 0.02},
    {"EditRitornoBenzina", Kind::Edit, 0x3E, 0, 20, 1},
    {"EditLivelloAlcol", Kind::Edit, 0x70, 0, 255, 1},
    {"EditMaxErrInteg", Kind::Edit, 0x626, 0, 200, 1},
    {"EditMinErrInteg", Kind::Edit, 0x627, 0, 200, 1},
    {"EditMaxErrIntegMin", Kind::Edit, 0x628, 0, 200, 1},
    {"EditMinErrIntegMin", Kind::Edit, 0x629, 0, 200, 1},
    {"EditRientroMinimo", Kind::Edit, 0x449, -10, 10, 1},
    {"EditTpsSbana", Kind::Edit, 0x2C, 0, 5, 0.02},
    {"EditGiriSbana", Kind::Edit, 0x22D, 200, 10000, 50},
    {"EditCumuloArricc", Kind::Edit, 0x33, 0, 10, 1},
    {"EditIniezioni", Kind::Edit, 0x56, 0, 255, 1},
    {"EditTpsArrBenzina", Kind::Edit, 0x38, 0.4, 10, 0.04},
    {"EditDutyCorrente", Kind::Edit, 0x7F, 0, 100, 0.04},
    {"EditGiriArrBenzina", Kind::Edit, 0x24A, 0.5, 8, 0.02},
    {"EditCil", Kind::Edit, 0x3000034, 1, 8, 1},
    {"EditCilRif", Kind::Edit, 0x3300034, 1, 8, 1},
    {"EditCorrezioneFuoriMinimo", Kind::Edit, 0x671, -255, 255, 1},
    {"EditCorrezioneAlMinimo", Kind::Edit, 0x672, -255, 255, 1},
    {"EditMassimoValoreCorrezione", Kind::Edit, 0x73, 0, 255, 1},
    {"EditTempoTraCorrezioni", Kind::Edit, 0x74, 0, 5, 0.02},
    {"EditRigheZonaApprendimento", Kind::Edit, 0x75, 0, 15, 1},
    {"EditColonneZonaApprendimento", Kind::Edit, 0x75, 0, 15, 1},
    {"EditMinimoValoreCorrettore", Kind::Edit, 0x76, 0, 255, 1},
    {"EditTempoPerCorrezione", Kind::Edit, 0x277, 0, 12, 0.01},
};

// One page holding every field of the table, built bare: the frame gives them codes and limits.
class AllFieldsPage : public TConfigPage {
 public:
  // Widgets get only an object name here. Any code, limit or precision the binding test finds must
  // therefore come from the frame, which locates them by that name.
  AllFieldsPage(TFormConfig* form, ConfigPageId id) : TConfigPage(form, id) {
    auto* layout = new QVBoxLayout(this);
    for (const Row& r : kTable) {
      QWidget* w = nullptr;
      switch (r.kind) {
        case Kind::Edit:
          w = new TNumericEdit(this);
          break;
        case Kind::Combo: {
          auto* c = new TKeyComboBox(this);
          // Four items give each combo valid indexes to select.
          c->addItems({"0", "1", "2", "3"});
          w = c;
          break;
        }
        case Kind::Check:
          w = new QCheckBox(this);
          break;
      }
      // The object name is the only link between a table row and its widget, for the frame and for
      // Field() alike.
      w->setObjectName(r.name);
      layout->addWidget(w);
    }
  }
};

// The other pages stay empty (their units build fields of the same names), except the map page
// the guard test looks at.
TConfigPage* AllFieldsPages(TFormConfig* form, ConfigPageId id) {
  // Only TabCambio holds the fields. The other pages stay bare, so each name exists once under
  // form_ and findChild cannot return a namesake from another page.
  if (id == TabCambio) return new AllFieldsPage(form, id);
  // The real map page is built so the guard test can cast it to TPageMappa and reach its view
  // check boxes.
  if (id == TabMappa) return CreateConfigPage(form, id);
  return new TConfigPage(form, id);
}

class ConfigFrameTest : public PageFixture {
 protected:
  ConfigFrameTest() : PageFixture(AllFieldsPages) {}
  template <class T>
  T* Field(const char* name) {
    // findChild searches the whole form recursively. It returns nullptr for a missing name or a
    // widget of another type, which the tests assert against before use.
    return form_->findChild<T*>(name);
  }
  void Key(int key) {
    // The key goes to the focused widget, where the editor's key handling sees it. With nothing
    // focused, the form itself receives it.
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : form_.get(), static_cast<Qt::Key>(key));
  }
};

}  // namespace

// SCOPED_TRACE tags every failure with the row's field name, so one failing field does not hide
// which one it was.
TEST_F(ConfigFrameTest, EveryFieldOfTheBindingTableGetsItsCodeLimitsAndPrecision) {
  for (const Row& r : kTable) {
    SCOPED_TRACE(r.name);
    switch (r.kind) {
      case Kind::Edit: {
        auto* e = Field<TNumericEdit>(r.name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->DataCode(), r.code);
        EXPECT_EQ(e->DataIndex(), -1);
        EXPECT_DOUBLE_EQ(e->MinValue(), r.minValue);
        EXPECT_DOUBLE_EQ(e->MaxValue(), r.maxValue);
        EXPECT_DOUBLE_EQ(e->GetPrecision(), r.precision);
        break;
      }
      case Kind::Combo: {
        auto* c = Field<TKeyComboBox>(r.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->DataCode(), r.code);
        break;
      }
      case Kind::Check: {
        auto* c = Field<QCheckBox>(r.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->property("Tag").toInt(), r.code);
        break;
      }
    }
  }
}

// The stored value is time / (100 − coefficient), truncated, and the field shows it times the
// step. With coefficient 50 the step is 50: 310 gives 6 and shows 300. With 80 the step is 20: 300
// gives 15, and 333 gives 16 (16.65 truncated), shown as 320.
TEST_F(ConfigFrameTest, TheTimeToFullFollowsTheExitCoefficient) {
  // The ECU keeps the time to 100 % as a count of (100 - coefficient) steps: a new coefficient
  // writes the time again and shows what it became.
  auto* coefficient = Field<TNumericEdit>("EditCoefficienteUscitaMinimo");
  auto* time = Field<TNumericEdit>("EditTempoPer100");
  Enter(coefficient, "50");
  Enter(time, "310");  // 6 steps of 50
  EXPECT_EQ(ecu_.Stored(0x66), 6);
  EXPECT_EQ(time->text(), "300");
  ecu_.ClearCalls();
  Enter(coefficient, "80");
  EXPECT_EQ(ecu_.Stored(0x64), 80);
  // Changing the coefficient rewrites the time exactly once.
  EXPECT_EQ(CountCalls(SimOp::WriteVariable, 0x66), 1);
  EXPECT_EQ(ecu_.Stored(0x66), 15);  // 300 / 20
  EXPECT_EQ(time->text(), "300");
  Enter(time, "333");
  EXPECT_EQ(ecu_.Stored(0x66), 16);
  EXPECT_EQ(time->text(), "320");
}

TEST_F(ConfigFrameTest, LimitHintOfFractionalLimitsUsesTheUsersSeparator) {
  // A default-constructed QLocale captures the current default, so the test can put it back for
  // later tests.
  const QLocale previous;
  // Italian uses a comma as decimal separator: 0.02 shows as "0,02", integral limits show without
  // decimals, and a semicolon separates the two limits.
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  const struct {
    const char* field;
    const char* hint;
  } cases[] = {
      {"EditChiusuraCutoff", "(0,02;10)"},
      {"EditLivEmulAlto", "(0;4,9)"},
      {"EditCorrInRilascio", "(-200;200)"},
      {"EditTpsArrBenzina", "(0,4;10)"},
  };
  for (const auto& c : cases) {
    // Giving a field focus is what brings up the hint with that field's limits.
    Field<TNumericEdit>(c.field)->setFocus();
    EXPECT_TRUE(form_->LimitHint()->isVisible()) << c.field;
    EXPECT_EQ(form_->LimitHint()->text(), c.hint);
  }
  QLocale::setDefault(previous);
}

// Each round runs once with a petrol map and once without. The gas view is enabled either way;
// petrol and both-maps follow HasMappaBenzina.
TEST_F(ConfigFrameTest, GuardYesEnablesTheViewButtonsAsThePetrolMapAllows) {
  QAction* usaBenzina = form_->Mapping()->MenuUsaBenzina;
  auto* map = static_cast<TPageMappa*>(form_->Page(TabMappa));
  for (const bool petrol : {true, false}) {
    SCOPED_TRACE(petrol);
    data_.HasMappaBenzina = petrol;
    form_->SetActivePage(TabMappa);
    // A sample taken with Space disabled them.
    form_->Mapping()->LockView();
    ASSERT_FALSE(usaBenzina->isEnabled());
    // One acquired sample makes F1 go through the guard, whose prompt has been preset to Yes.
    dati_.Add(2000, 2.0, 3000, 0);
    prompts_.Answer(PromptYes);
    // The Yes lets the switch to TabCambio go through, and it is what re-enables the view controls
    // checked below.
    Key(Qt::Key_F1);
    EXPECT_EQ(form_->ActivePage(), TabCambio);
    EXPECT_TRUE(usaBenzina->isEnabled());
    EXPECT_TRUE(map->CheckMappaGas->isEnabled());
    EXPECT_EQ(map->CheckMappaBenzina->isEnabled(), petrol);
    EXPECT_EQ(map->CheckEntrambeMappe->isEnabled(), petrol);
  }
  // The window's close button goes through the guard too.
  form_->SetActivePage(TabMappa);
  dati_.Add(2000, 2.0, 3000, 0);
  // No keeps the window open and the data.
  prompts_.Answer(PromptNo);
  form_->close();
  EXPECT_TRUE(form_->isVisible());
  // A count of 1 means the samples from the two rounds above are gone after their Yes, while this
  // one survived the No.
  EXPECT_EQ(dati_.Count(), 1);
}
