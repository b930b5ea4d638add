// The compiled catalogues as the program has them under ":/i18n/": the French look-ups by context
// and exact source text, the texts that stay English, the empty English catalogue, and a message
// that the settings object composes from translated pieces.
#include "applicationsettings.h"
#include "appmgr.h"
#include "settingsfixture.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <memory>

class TestCatalogues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void french_data();
    void french();
    void englishIsEmpty();
    void duplicateRoomMessage();

private:
    QTranslator m_french;
};

void TestCatalogues::initTestCase()
{
    QVERIFY(m_french.load(QStringLiteral("zelmora_fr"), QStringLiteral(":/i18n/")));
    QVERIFY(!m_french.isEmpty());
    QCOMPARE(m_french.language(), QStringLiteral("fr_FR"));
    QVERIFY(QCoreApplication::installTranslator(&m_french));
}

void TestCatalogues::cleanupTestCase()
{
    QCoreApplication::removeTranslator(&m_french);
}

// What a text shows under French: its translation, or the source itself where there is none.
void TestCatalogues::french_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("shown");

    // Pieces joined at run time keep their blanks.
    QTest::newRow("leading piece") << "ApplicationSettings" << "Room or configuration "
                                   << "La salle ou configuration ";
    QTest::newRow("trailing piece") << "ApplicationSettings" << " already exists !" << " existe déjà !";
    QTest::newRow("placeholder with a blank") << "HeaderToolBar" << "Event name : " << "Nom de l'évènement : ";
    QTest::newRow("delete question joined to a name")
        << "RoomConfigItem" << "Are you sure you want to delete configuration "
        << "Êtes-vous sûr de vouloir supprimer la configuration ";
    QTest::newRow("check updates spelled right") << "AppInfo" << "Check Updates" << "Vérifier les mises à jour";

    // One message a context, with its own French.
    QTest::newRow("measurement, desktop menu") << "main_desktop" << "Measurement" << "Mesures";
    QTest::newRow("measurement, embedded menu") << "main_embedded" << "Measurement" << "Mesure";
    QTest::newRow("cancel, window shell") << "MainWindow" << "Cancel" << "Annuler";
    QTest::newRow("cancel, room list") << "RoomConfigItem" << "Cancel" << "Annuler";
    QTest::newRow("display, settings page") << "SettingsPage" << "Display" << "Affichage";

    // Class contexts.
    QTest::newRow("update manager") << "UpdateMgr" << "No Update Found" << "Aucune mise à jour disponible";
    QTest::newRow("line break and argument")
        << "UpdateMgr" << "Error while checking updates : \n%1" << "Erreur lors de la vérification des mises à jour: \n%1";
    QTest::newRow("correction table header") << "QMLCorrectionResultModel" << "Frequencies (Hz)" << "Fréquences (Hz)";
    QTest::newRow("screenshot manager")
        << "AcquisitionMgr" << "Screenshot saved in \"%1\"." << "Capture d'écran sauvegardée dans \"%1\".";
    QTest::newRow("controller") << "QMLAudioInterface" << "No room selected." << "Aucune salle sélectionnée.";

    // Shown in English in both languages.
    QTest::newRow("logs menu entry") << "main_desktop" << "Logs" << "Logs";
    QTest::newRow("screenshot tool tip") << "MainWindow" << "Screenshot" << "Screenshot";
    QTest::newRow("AM") << "TimePickerLabel" << "AM" << "AM";
    QTest::newRow("developer view") << "TestView" << "Check Update" << "Check Update";
    QTest::newRow("device message") << "QMLAudioInterface" << "No Device Found." << "No Device Found.";
    QTest::newRow("calibration message") << "QMLAudioInterface" << "Calibration OK" << "Calibration OK";
    QTest::newRow("refused request") << "MusicLevelProcessingModule" << "bad state" << "bad state";
    QTest::newRow("maximum-levels label") << "RealTimePage" << "LCEq / LAeq max ( 15min )" << "LCEq / LAeq max ( 15min )";

    // Keys are exact: one blank, one letter's case or the context off, and there is no match.
    QTest::newRow("blank missing") << "ApplicationSettings" << "Room or configuration" << "Room or configuration";
    QTest::newRow("case differs") << "HeaderToolBar" << "cancel" << "cancel";
    QTest::newRow("other context") << "LogsView" << "Cancel" << "Cancel";
}

void TestCatalogues::french()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, shown);
    QCOMPARE(QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData()), shown);
}

void TestCatalogues::englishIsEmpty()
{
    QTranslator english;
    QVERIFY(english.load(QStringLiteral("zelmora_en"), QStringLiteral(":/i18n/")));
    QVERIFY(english.isEmpty());
}

// The duplicate-room message, as the settings object builds it: one blank on each side of the name.
void TestCatalogues::duplicateRoomMessage()
{
    SettingsFixture::useFreshFile();
    auto settings = std::make_unique<ApplicationSettings>();
    settings->addRoom(QStringLiteral("Cave"));
    QSignalSpy messages(AppMgr::instance(), &AppMgr::messageChanged);
    settings->addRoom(QStringLiteral("Cave"));
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.first().first().toString(), QStringLiteral("La salle ou configuration Cave existe déjà !"));
}

QTEST_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
