// The window shell loaded by an application engine set up as the program sets it up: the
// screenshot button and a series of every page with the real screenshot manager, and stored
// visibilities that would leave no window to see. A warning of a document anywhere in the run fails
// it (documentwarnings.h).
#include "acquisitionmgr.h"
#include "appmgr.h"
#include "basesettings.h"
#include "documentwarnings.h"
#include "messagelog.h"
#include "qmlsetup.h"

#include <QColor>
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QString fixture(const char *p_name)
{
    return QStringLiteral(QUICK_TEST_SOURCE_DIR "/") + QLatin1String(p_name);
}

QStringList pictures(const QString &p_folder)
{
    return QDir(p_folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
}

} // namespace

class TestShellWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void opensWithoutTrayErrorsOrLoops();
    void messagesInARowAreAllLogged();
    void screenshotButtonWritesAPicture();
    void seriesGivesOnePicturePerPage();
    void storedVisibilityNeverHidesTheWindow_data();
    void storedVisibilityNeverHidesTheWindow();

private:
    QQuickWindow *load(const char *p_document);

    QTemporaryDir m_folder;
    QQmlApplicationEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};

void TestShellWindow::initTestCase()
{
    QVERIFY(m_folder.isValid());
    DocumentWarnings::start(&m_engine);
    QmlSetup::setUpEngine(&m_engine);
    AcquisitionMgr::instance()->setScreenshotFolder(m_folder.filePath(QStringLiteral("shots")));
    QSettings ini(BaseSettings::settingsFilePath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Display/WindowX"), 40);
    ini.setValue(QStringLiteral("Display/WindowY"), 30);
    ini.setValue(QStringLiteral("Display/WindowWidth"), 640);
    ini.setValue(QStringLiteral("Display/WindowHeight"), 480);
    ini.setValue(QStringLiteral("Display/WindowVisibility"), 2);
}

void TestShellWindow::cleanup()
{
    m_window.reset();
}

QQuickWindow *TestShellWindow::load(const char *p_document)
{
    m_engine.load(QUrl::fromLocalFile(fixture(p_document)));
    if (m_engine.rootObjects().isEmpty())
        return nullptr;
    auto *window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().constLast());
    m_window.reset(window);
    if (window && !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

// No tray on the virtual display: one line says so, and no error is reported at the window's start.
void TestShellWindow::opensWithoutTrayErrorsOrLoops()
{
    QQuickWindow *window = nullptr;
    QStringList logged;
    {
        const MessageLog log;
        window = load("ShellFixture.qml");
        logged = log.texts();
    }
    QVERIFY(window);
    QVERIFY(window->isVisible());

    const QStringList tray = logged.filter(QStringLiteral("tray"), Qt::CaseInsensitive);
    QVERIFY2(tray.size() <= 1, qPrintable(tray.join(QLatin1Char('\n'))));
    for (const QString &line : logged)
        QVERIFY2(!line.contains(QLatin1String("ERROR")), qPrintable(line));
}

// Two messages in a row leave the later one shown; the log keeps both.
void TestShellWindow::messagesInARowAreAllLogged()
{
    QQuickWindow *window = load("ShellFixture.qml");
    QVERIFY(window);
    QObject *text = window->findChild<QObject *>(QStringLiteral("infoText"));
    QObject *dialog = window->findChild<QObject *>(QStringLiteral("infoDialog"));
    QVERIFY(text && dialog);

    QStringList logged;
    {
        const MessageLog log;
        AppMgr::instance()->showMessage(QStringLiteral("First message"));
        AcquisitionMgr::instance()->showMessage(QStringLiteral("Second message"));
        logged = log.texts();
    }

    QTRY_VERIFY(dialog->property("opened").toBool());
    QCOMPARE(text->property("text").toString(), QStringLiteral("Second message"));
    QVERIFY2(logged.contains(QStringLiteral("Information: First message")), qPrintable(logged.join('\n')));
    QVERIFY2(logged.contains(QStringLiteral("Information: Second message")), qPrintable(logged.join('\n')));
}

void TestShellWindow::screenshotButtonWritesAPicture()
{
    QQuickWindow *window = load("ShellFixture.qml");
    QVERIFY(window);
    auto *button = window->findChild<QQuickItem *>(QStringLiteral("screenshotButton"));
    QVERIFY(button);
    QVERIFY(button->isVisible());

    const QDate today = QDate::currentDate();
    const QString folder = m_folder.filePath(
        QStringLiteral("shots/%1/%2/%3").arg(today.year()).arg(today.month()).arg(today.day()));
    QVERIFY(pictures(folder).isEmpty());
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    QTRY_COMPARE(pictures(folder).size(), 1);
    const QImage picture(QDir(folder).filePath(pictures(folder).constFirst()));
    QCOMPARE(picture.size(), window->size() * window->devicePixelRatio());
}

void TestShellWindow::seriesGivesOnePicturePerPage()
{
    QQuickWindow *window = load("ShellPages.qml");
    QVERIFY(window);
    QCOMPARE(window->property("menuModelCount").toInt(), 3);
    window->setProperty("currentIndex", 1);

    const QString folder = m_folder.filePath(QStringLiteral("series"));
    AcquisitionMgr::instance()->takeScreenshot(true, folder, false);

    const QStringList files = pictures(folder);
    QCOMPARE(files.size(), 3);
    const QStringList names = {QStringLiteral("Correction_"), QStringLiteral("Profile_"),
                               QStringLiteral("Settings_")};
    const QList<int> pages = {2, 0, 1};
    for (int i = 0; i < files.size(); ++i) {
        QVERIFY2(files.at(i).startsWith(names.at(i)), qPrintable(files.at(i)));
        const QImage picture(QDir(folder).filePath(files.at(i)));
        QVERIFY(!picture.isNull());
        const QColor expected = QColor::fromHsvF(float(pages.at(i)) / 3.0f, 1.0f, 1.0f);
        const QColor seen = picture.pixelColor(picture.width() / 4, picture.height() / 4);
        QVERIFY2(qAbs(seen.hueF() - expected.hueF()) < 0.02 && seen.saturationF() > 0.9,
                 qPrintable(files.at(i) + QLatin1String(": ") + seen.name()));
    }
    QCOMPARE(window->property("currentIndex").toInt(), 1);
}

void TestShellWindow::storedVisibilityNeverHidesTheWindow_data()
{
    QTest::addColumn<int>("stored");
    QTest::newRow("hidden") << 0;
    QTest::newRow("minimized") << 3;
    QTest::newRow("unknown") << 42;
}

// The settings never store hidden or minimized; a settings file edited by hand can hold them.
void TestShellWindow::storedVisibilityNeverHidesTheWindow()
{
    QFETCH(int, stored);
    QSettings ini(BaseSettings::settingsFilePath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Display/WindowVisibility"), stored);

    QQuickWindow *window = load("ShellFixture.qml");
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->visibility() != QWindow::Minimized && window->visibility() != QWindow::Hidden);
    ini.setValue(QStringLiteral("Display/WindowVisibility"), 2);
}

int main(int argc, char **argv)
{
    QmlSetup::prepareApplication();
    QGuiApplication app(argc, argv);
    return DocumentWarnings::exec<TestShellWindow>(argc, argv);
}

#include "tst_shellwindow.moc"
