// The root document loaded as the program loads it (an application engine set up by QmlSetup): the
// engine's report of the root object builds the menu, and a series of screenshots gives one picture
// per menu page. A warning of the document anywhere in the run fails it (documentwarnings.h).
#include "acquisitionmgr.h"
#include "applicationsettings.h"
#include "basesettings.h"
#include "documentwarnings.h"
#include "messagelog.h"
#include "qmlsetup.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestRootWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opensOnMeasurementWithItsMenu();
    void seriesGivesOnePicturePerPage();

private:
    QTemporaryDir m_folder;
    QQmlApplicationEngine m_engine;
    QQuickWindow *m_window = nullptr;
};

void TestRootWindow::initTestCase()
{
    QVERIFY(m_folder.isValid());
    DocumentWarnings::start(&m_engine);
    QmlSetup::setUpEngine(&m_engine);
    ApplicationSettings::instance()->baseSettings()->setLocale(QStringLiteral("en_EN"));
    ApplicationSettings::instance()->setInitialized(true);
}

void TestRootWindow::opensOnMeasurementWithItsMenu()
{
    auto log = std::make_unique<MessageLog>();
    m_engine.load(QUrl(QStringLiteral("qrc:/zelmora/qml/main_desktop.qml")));
    QVERIFY(!m_engine.rootObjects().isEmpty());
    m_window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().constFirst());
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // The engine reported the root object: the language selectors applied the stored language.
    QTRY_COMPARE(m_window->property("menuModelCount").toInt(), 7);
    QTRY_VERIFY(log->contains(QStringLiteral("Main window shown")));
    log.reset();

    QCOMPARE(m_window->property("currentIndex").toInt(), 3);
    QCOMPARE(m_window->property("currentItemName").toString(), QStringLiteral("Measurement"));
}

void TestRootWindow::seriesGivesOnePicturePerPage()
{
    QVERIFY(m_window);
    m_window->setProperty("currentIndex", 4);
    const QString folder = m_folder.filePath(QStringLiteral("series"));
    AcquisitionMgr::instance()->takeScreenshot(true, folder, false);

    QStringList files = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    QCOMPARE(files.size(), 7);
    QStringList pages;
    for (const QString &file : std::as_const(files)) {
        pages.append(file.section(QLatin1Char('_'), 0, 0));
        const QImage picture(QDir(folder).filePath(file));
        QCOMPARE(picture.size(), m_window->size() * m_window->devicePixelRatio());
        // Kept beside the other screenshots of the build, to be looked at.
        picture.save(QStringLiteral(VESKARO_SCREENSHOT_DIR "/series-") + file);
    }
    pages.sort();
    QCOMPARE(pages, QStringList({QStringLiteral("About"), QStringLiteral("Correction"), QStringLiteral("Logs"),
                                 QStringLiteral("Measurement"), QStringLiteral("Profile"),
                                 QStringLiteral("Real Time"), QStringLiteral("Settings")}));
    // The page shown before the series is shown again.
    QTRY_COMPARE(m_window->property("currentIndex").toInt(), 4);
}

// The program's own preparation comes before the application object (style, identity).
int main(int argc, char *argv[])
{
    QmlSetup::prepareApplication();
    QGuiApplication app(argc, argv);
    return DocumentWarnings::exec<TestRootWindow>(argc, argv);
}
#include "tst_rootwindow.moc"
