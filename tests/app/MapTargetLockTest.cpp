// The map the road-mapping points are meant for, over every way the editor's map page is shown
// again while points are held: the editor closed and reopened from the main window, the language
// changed, the link asking for a reconnect, a connect that reads the ECU again, a configuration
// loaded. The three map views and "Usa valore benzina" stay disabled and the target map stays as
// it was, until the points are cleared (or gone elsewhere). Pictures of the page after the
// reopen, in both languages.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <functional>

#include "Calibra.h"
#include "ConfigActions.h"
#include "LanguageFixture.h"
#include "MapGridMap.h"
#include "MapGridPage.h"
#include "RoadMapping.h"
#include "SpreadPoints.h"

namespace {

class MapTargetLockTest : public LanguageFixture {
 protected:
  // The main window in Italian, connected to an ECU with a petrol map, the editor made.
  void SetUp() override {
    LanguageFixture::SetUp();
    LoadLanguages();
    settings->SetSetting(SettingLanguage, 0);
    config_ = std::make_unique<TFormConfig>(nullptr);
    FormConfig = config_.get();
    Shown();
    ASSERT_TRUE(LinkOpen());
    ASSERT_TRUE(data.HasMappaBenzina);
  }
  // Opens the editor from the main window, runs `inside` on it and closes it again.
  void InEditor(const std::function<void(TFormConfig&, TPageMappa&, TRoadMapping&)>& inside) {
    bool ran = false;
    OnNextModal([&](QDialog*) {
      EXPECT_TRUE(QTest::qWaitForWindowActive(config_.get()));  // the keys go to the editor
      config_->StopLiveTimer();
      config_->SetActivePage(TabMappa);
      inside(*config_, *static_cast<TPageMappa*>(config_->Page(TabMappa)), *config_->Mapping());
      ran = true;
      config_->close();
    });
    Main().ActionConfExecute();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(config_->isVisible());  // the acquired-data guard did not keep it open
  }
  static QString ShotFile(const QString& name) {
    const QString dir = QDir::current().filePath(QStringLiteral("test-results/screenshots"));
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
  }
};

}  // namespace

TEST_F(MapTargetLockTest, TheTargetMapStaysLockedWhileThePointsAreHeld) {
  const QString saved = dir.filePath(QStringLiteral("vettura.cfg"));
  ASSERT_EQ(data.SaveConfiguration(QFile::encodeName(saved).constData()), 1);

  // The target map: the petrol view, or the gas view with "Usa valore benzina" checked.
  const struct {
    const char* what;
    bool petrolView;
  } targets[] = {{"petrol view", true}, {"gas view, use petrol checked", false}};
  const struct {
    const char* what;
    std::function<void()> act;  // with the editor closed
    bool picture = false;       // of the page shown again, in the language now in use
  } ways[] = {
      {"reopened", [] {}, true},
      {"language changed", [&] { Main().MenuLanguageItems()[1 - CurrentLanguage]->trigger(); }, true},
      {"reconnect asked by the link",
       [&] {
         ecu.RequestReconnect();
         Pump();
       }},
      {"connected again",
       [&] {
         Main().ActionDisconnettiExecute();
         Pump();
         Connect();
       }},
      {"configuration loaded",
       [&] { ASSERT_TRUE(LoadConfigurationIntoEcu(&Main(), saved, false, dir.path())); }},
  };
  const auto expectLocked = [](TPageMappa& page, TRoadMapping& mapping, bool petrolView) {
    for (QRadioButton* b : {page.CheckMappaGas, page.CheckMappaBenzina, page.CheckEntrambeMappe})
      EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(mapping.MenuUsaBenzina->isEnabled());
    EXPECT_TRUE(mapping.MenuUsaBenzina->isChecked());
    EXPECT_EQ(page.CheckMappaBenzina->isChecked(), petrolView);
    EXPECT_EQ(page.CheckMappaGas->isChecked(), !petrolView);
    EXPECT_EQ(page.DrawGridMap->GetView(), petrolView ? TMapGrid::ViewBenzina : TMapGrid::ViewGas);
  };

  for (const auto& target : targets) {
    SCOPED_TRACE(target.what);
    // The points are taken in mapping mode and used for an interpolation, so closing the
    // editor does not ask to drop them.
    InEditor([&](TFormConfig&, TPageMappa& page, TRoadMapping& mapping) {
      (target.petrolView ? page.CheckMappaBenzina : page.CheckMappaGas)->click();
      if (!target.petrolView) mapping.MenuUsaBenzina->trigger();
      ASSERT_TRUE(mapping.MenuUsaBenzina->isChecked());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
      ASSERT_TRUE(mapping.MappingMode());
      AddSpreadPoints(dati_);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
      prompts.Answer(PromptYes);
      mapping.MenuInterpola->trigger();
      ASSERT_FALSE(dati_.IsChanged());
      expectLocked(page, mapping, target.petrolView);
    });
    for (const auto& way : ways) {
      SCOPED_TRACE(way.what);
      way.act();
      ASSERT_GT(dati_.Count(), 0);
      InEditor([&](TFormConfig& editor, TPageMappa& page, TRoadMapping& mapping) {
        expectLocked(page, mapping, target.petrolView);
        if (target.petrolView && way.picture) {
          QApplication::processEvents();
          const QString name =
              QStringLiteral("map-target-locked-%1.png").arg(CurrentLanguage == 0 ? "it" : "en");
          // On an X server the screen as the user sees it, offscreen the editor's own picture.
          const QPixmap shot = QGuiApplication::platformName() == QStringLiteral("xcb")
                                   ? editor.screen()->grabWindow(0)
                                   : editor.grab();
          EXPECT_TRUE(shot.save(ShotFile(name), "PNG"));
        }
      });
    }
    // Clearing the points ends the lock; the next showing keeps the controls enabled.
    InEditor([&](TFormConfig&, TPageMappa& page, TRoadMapping& mapping) {
      prompts.Answer(PromptYes);
      mapping.MenuCancellaDati->trigger();
      ASSERT_EQ(dati_.Count(), 0);
      for (QRadioButton* b : {page.CheckMappaGas, page.CheckMappaBenzina, page.CheckEntrambeMappe})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
      EXPECT_TRUE(mapping.MenuUsaBenzina->isEnabled());
    });
    InEditor([&](TFormConfig&, TPageMappa& page, TRoadMapping& mapping) {
      for (QRadioButton* b : {page.CheckMappaGas, page.CheckMappaBenzina, page.CheckEntrambeMappe})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
      EXPECT_TRUE(mapping.MenuUsaBenzina->isEnabled());
      page.CheckMappaGas->click();  // back to the gas map for the next target
    });
  }
}

// The calibration wizard empties the store: with the points gone, the next showing of the map
// page ends the lock, unless mapping mode is still on (its points are still to come).
TEST_F(MapTargetLockTest, TheLockEndsWhenThePointsAreGoneElsewhere) {
  const auto viewsEnabled = [](TPageMappa& page, TRoadMapping& mapping, bool enabled) {
    for (QRadioButton* b : {page.CheckMappaGas, page.CheckMappaBenzina, page.CheckEntrambeMappe})
      EXPECT_EQ(b->isEnabled(), enabled) << b->objectName().toStdString();
    EXPECT_EQ(mapping.MenuUsaBenzina->isEnabled(), enabled);
  };
  for (const bool leaveMode : {true, false}) {
    SCOPED_TRACE(leaveMode ? "mapping mode left" : "still in mapping mode");
    InEditor([&](TFormConfig&, TPageMappa& page, TRoadMapping& mapping) {
      if (!mapping.MappingMode())
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
      ASSERT_TRUE(mapping.MappingMode());
      AddSpreadPoints(dati_, 4);
      dati_.ClearChanged();  // used: closing the editor does not ask
      if (leaveMode) QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
      viewsEnabled(page, mapping, false);
    });
    { TFormCalibra wizard(&Main()); }
    ASSERT_EQ(dati_.Count(), 0);
    InEditor([&](TFormConfig&, TPageMappa& page, TRoadMapping& mapping) {
      viewsEnabled(page, mapping, leaveMode);
      if (!leaveMode) QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
    });
  }
}
