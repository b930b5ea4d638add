/*
 * Drives the screenshot manager against a real window and judges it by the files it leaves. Each
 * page is expected to have its own colour, so the centre pixel of a saved PNG tells which page was
 * captured. The cases share a temporary directory and one window, which openWindow() makes on
 * first use and later puts back on a chosen page. Most cases write to a subfolder of their own, so
 * file counts do not mix. Qt Test runs the slots in declaration order, and the first case depends
 * on that.
 */
#include "acquisitionmgr.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Used both as the menu of the window and as the expected file name prefixes of a series; the
// position in the list is the page index.
const QStringList kPages = {QStringLiteral("Profile"), QStringLiteral("Settings"), QStringLiteral("About")};

// Spreads the hues evenly: with three pages, indexes 0, 1 and 2 give 0, 1/3 and 2/3, that is red,
// green and blue. p_count must not be zero, and p_index must stay below it for the colours to
// differ.
QRgb pageColour(int p_index, int p_count)
{
    return QColor::fromHsvF(float(p_index) / float(p_count), 1.0f, 1.0f).rgb();
}

// A folder that does not exist gives an empty list, so a missing picture shows up as a wrong
// count.
QStringList pngFiles(const QString &p_folder)
{
    return QDir(p_folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
}

// Reads the 14 digits before the extension as day, month, year and time, leaving out a counter:
// "05032024101530_1.png" gives 5 March 2024, 10:15:30. A name without them gives an invalid date.
QDateTime stampOf(const QString &p_fileName)
{
    static const QRegularExpression stamp(QStringLiteral("(\\d{14})(_\\d+)?\\.png$"));
    const QRegularExpressionMatch m = stamp.match(p_fileName);
    return m.hasMatch() ? QDateTime::fromString(m.captured(1), QStringLiteral("ddMMyyyyhhmmss"))
                        : QDateTime();
}

// An unreadable image gives 0, which is fully transparent. It can't be taken for a page colour,
// since rgb() always sets the alpha to 255.
QRgb centreColour(const QString &p_path)
{
    const QImage image(p_path);
    return image.isNull() ? 0 : image.pixelColor(image.width() / 2, image.height() / 2).rgb();
}

} // namespace

// The screenshot manager on a small window of our own with a three-page menu.
class TestAcquisitionMgr : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QQmlApplicationEngine *m_engine = nullptr;
    // Null until openWindow() has run, which is also how the first case checks its place in the
    // order.
    QQuickWindow *m_window = nullptr;

    AcquisitionMgr *mgr() { return AcquisitionMgr::instance(); }

    // Month and day carry no leading zero: 5 March 2024 ends in "/shots/2024/3/5".
    QString datedFolder(const QDate &p_date) const
    {
        return m_dir.path() +
               QStringLiteral("/shots/%1/%2/%3").arg(p_date.year()).arg(p_date.month()).arg(p_date.day());
    }

    // A failed check here only leaves this helper, not the case that called it. The count is read
    // back to make sure the menu took the new list.
    void setPages(const QStringList &p_pages)
    {
        QVERIFY(QMetaObject::invokeMethod(m_window, "setPages", Q_ARG(QVariant, QVariant(p_pages))));
        QCOMPARE(m_window->property("menuModelCount").toInt(), p_pages.size());
    }

    // The window of the cases on page p_index of the three pages. The first case that needs it
    // makes it: the manager takes the engine of the first object created, once.
    void openWindow(int p_index)
    {
        if (!m_window) {
            // Connected before load(), because a qrc file is loaded synchronously and
            // objectCreated is emitted within that call.
            m_engine = new QQmlApplicationEngine(this);
            connect(m_engine, &QQmlApplicationEngine::objectCreated, mgr(), &AcquisitionMgr::onReady);
            m_engine->load(QUrl(QStringLiteral("qrc:/pages.qml")));
            QCOMPARE(m_engine->rootObjects().size(), 1);
            m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
            QVERIFY(m_window);
            QVERIFY(QTest::qWaitForWindowExposed(m_window));
        }
        // Done on every call, so a case starts with the three pages even if an earlier one stopped
        // with another menu.
        setPages(kPages);
        m_window->setProperty("currentIndex", p_index);
        QCOMPARE(m_window->property("currentIndex").toInt(), p_index);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        mgr()->setScreenshotFolder(m_dir.path() + QStringLiteral("/shots"));
    }

    void init() { mgr()->setScreenshotFolder(m_dir.path() + QStringLiteral("/shots")); }

    // Has to stay the first case, while the manager has no engine yet. Neither kind of request may
    // create a folder or send a message then.
    void nothingBeforeTheEngineIsReady()
    {
        QVERIFY2(!m_window, "runs before any case has made the window");
        QSignalSpy messages(mgr(), &AcquisitionMgr::messageChanged);
        mgr()->takeScreenshot();
        mgr()->takeScreenshot(true, m_dir.path() + QStringLiteral("/early"));
        QVERIFY(messages.isEmpty());
        QVERIFY(!QFileInfo::exists(m_dir.path() + QStringLiteral("/shots")));
        QVERIFY(!QFileInfo::exists(m_dir.path() + QStringLiteral("/early")));
    }

    void takesTheEngineOfTheFirstCreatedObject()
    {
        openWindow(2);
        if (QTest::currentTestFailed())
            return;

        // A later object of another engine does not replace it: the picture is still the window's.
        QQmlApplicationEngine other;
        // The root of this engine is a plain Item without a window, so a manager that switched to
        // it could not deliver the colour of page 2.
        connect(&other, &QQmlApplicationEngine::objectCreated, mgr(), &AcquisitionMgr::onReady);
        other.loadData("import QtQuick\nItem {}");
        QCOMPARE(other.rootObjects().size(), 1);
        const QString folder = m_dir.path() + QStringLiteral("/first");
        mgr()->takeScreenshot(false, folder);
        QCOMPARE(pngFiles(folder).size(), 1);
        QCOMPARE(centreColour(folder + QLatin1Char('/') + pngFiles(folder).first()), pageColour(2, kPages.size()));
    }

    void singlePictureLandsInTheDatedFolder()
    {
        openWindow(1);
        if (QTest::currentTestFailed())
            return;
        QSignalSpy messages(mgr(), &AcquisitionMgr::messageChanged);
        // File stamps hold whole seconds: a picture taken at 10:15:30.400 is stamped 10:15:30.000,
        // before the real start. The second taken off keeps it inside the range.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
        mgr()->takeScreenshot();
        mgr()->takeScreenshot(false);
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(messages.isEmpty());

        // Just after midnight the earlier bound can still fall on the previous day; the folder of
        // the later date is used then.
        QString folder = datedFolder(before.date());
        if (!QFileInfo::exists(folder))
            folder = datedFolder(after.date());
        const QStringList files = pngFiles(folder);
        QCOMPARE(files.size(), 2); // a second picture in the same second keeps the first
        static const QRegularExpression name(QStringLiteral("^\\d{14}(_1)?\\.png$"));
        for (const QString &file : files) {
            QVERIFY2(name.match(file).hasMatch(), qPrintable(file));
            const QDateTime stamp = stampOf(file);
            QVERIFY2(stamp >= before && stamp <= after, qPrintable(file));
            QCOMPARE(centreColour(folder + QLatin1Char('/') + file), pageColour(1, kPages.size()));
        }
    }

    void seriesCapturesEveryPage_data()
    {
        QTest::addColumn<bool>("showMessage");
        QTest::newRow("with message") << true;
        QTest::newRow("message off") << false;
    }

    void seriesCapturesEveryPage()
    {
        QFETCH(bool, showMessage);
        // The row's tag is part of the path, so the two rows do not count each other's files; it
        // also puts spaces in the folder name.
        const QString folder = m_dir.path() + QStringLiteral("/event ") + QTest::currentDataTag();
        openWindow(1);
        if (QTest::currentTestFailed())
            return;
        QSignalSpy messages(mgr(), &AcquisitionMgr::messageChanged);
        QElapsedTimer elapsed;
        elapsed.start();
        mgr()->takeScreenshot(true, folder, showMessage);
        // The call returns only when the series is over, after at least two seconds per page, so
        // six for three pages.
        QVERIFY(elapsed.elapsed() >= 2000 * kPages.size());

        // The series walks through all pages and must return to the one it started from.
        QCOMPARE(m_window->property("currentIndex").toInt(), 1);
        const QStringList files = pngFiles(folder);
        QCOMPARE(files.size(), kPages.size());
        // A series writes straight into the given folder, without year, month and day below it.
        QCOMPARE(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        for (int i = 0; i < kPages.size(); ++i) {
            // The files are sorted by name, with About first, while the menu starts with Profile,
            // so they are matched by prefix and not by position.
            const QString file = *std::find_if(files.begin(), files.end(), [&](const QString &f) {
                return f.startsWith(kPages[i] + QLatin1Char('_'));
            });
            QVERIFY2(QRegularExpression(QStringLiteral("^%1_\\d{14}\\.png$").arg(kPages[i]))
                         .match(file)
                         .hasMatch(),
                     qPrintable(file));
            QCOMPARE(centreColour(folder + QLatin1Char('/') + file), pageColour(i, kPages.size()));
        }
        if (showMessage) {
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages.first().first().toString(),
                     QStringLiteral("Screenshot saved in \"%1\".").arg(folder));
        } else {
            QCOMPARE(messages.size(), 0);
        }
    }

    // Each forbidden character becomes one underscore, while spaces, dots and accents stay.
    // "../.." turns into ".._..", which no longer names a parent folder.
    void pageNamesBecomeSafeFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("part");
        QTest::newRow("plain") << "Real Time"
                               << "Real Time";
        QTest::newRow("accents") << QString::fromUtf8("Paramètres") << QString::fromUtf8("Paramètres");
        QTest::newRow("separators") << "In/Out\\Mix"
                                    << "In_Out_Mix";
        QTest::newRow("reserved") << "a:b*c?d\"e<f>g|h"
                                  << "a_b_c_d_e_f_g_h";
        QTest::newRow("control") << "line\nbreak\ttab"
                                 << "line_break_tab";
        QTest::newRow("parent") << "../.."
                                << ".._..";
    }

    void pageNamesBecomeSafeFileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, part);
        QCOMPARE(AcquisitionMgr::fileNamePart(name), part);
    }

    void seriesWithAPathInAPageName()
    {
        const QString folder = m_dir.path() + QStringLiteral("/names");
        openWindow(0);
        if (QTest::currentTestFailed())
            return;
        // Slash and colon are replaced, giving "In_Out_ 1" before the stamp. A slash left in would
        // point to a subfolder "In", hence the check for directories at the end.
        setPages({QStringLiteral("In/Out: 1")});
        mgr()->takeScreenshot(true, folder, false);
        setPages(kPages);
        const QStringList files = pngFiles(folder);
        QCOMPARE(files.size(), 1);
        QVERIFY2(files.first().startsWith(QStringLiteral("In_Out_ 1_")), qPrintable(files.first()));
        QCOMPARE(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }

    void unwritableFolderReportsEveryPicture()
    {
        openWindow(1);
        if (QTest::currentTestFailed())
            return;
        // A plain file stands where a folder is needed, so nothing can be created below it
        // whatever the permissions are.
        QFile blocker(m_dir.path() + QStringLiteral("/plainfile"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString folder = blocker.fileName() + QStringLiteral("/event");
        QSignalSpy messages(mgr(), &AcquisitionMgr::messageChanged);

        mgr()->takeScreenshot(true, folder, true);
        // One failure for each of the three pages, in menu order, then the closing message: four
        // in all.
        QCOMPARE(messages.size(), kPages.size() + 1);
        for (int i = 0; i < kPages.size(); ++i) {
            const QString text = messages.at(i).first().toString();
            static const QRegularExpression failure(
                QStringLiteral("^The image could not be saved to \"(.*)\"\\.$"));
            const QRegularExpressionMatch m = failure.match(text);
            QVERIFY2(m.hasMatch(), qPrintable(text));
            QVERIFY2(m.captured(1).startsWith(folder + QLatin1Char('/') + kPages[i] + QLatin1Char('_')),
                     qPrintable(text));
        }
        QCOMPARE(messages.last().first().toString(),
                 QStringLiteral("Screenshot saved in \"%1\".").arg(folder));

        // A single picture reports its failure only, with no closing message. The folder is set
        // back before the checks, which may leave the case early.
        messages.clear();
        mgr()->setScreenshotFolder(blocker.fileName());
        mgr()->takeScreenshot();
        mgr()->setScreenshotFolder(m_dir.path() + QStringLiteral("/shots"));
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().first().toString().startsWith(
            QStringLiteral("The image could not be saved to \"%1/").arg(blocker.fileName())));
        QCOMPARE(m_window->property("currentIndex").toInt(), 1);
    }

    void secondSeriesDuringASeriesIsRefused()
    {
        const QString folder = m_dir.path() + QStringLiteral("/outer");
        const QString nested = m_dir.path() + QStringLiteral("/nested");
        const QString single = m_dir.path() + QStringLiteral("/single");
        openWindow(2);
        if (QTest::currentTestFailed())
            return;
        QSignalSpy messages(mgr(), &AcquisitionMgr::messageChanged);
        qint64 nestedMs = -1;
        int indexDuringSeries = -1;
        // Fires while the outer call is still waiting on its first page, because that call keeps
        // events running. The lambda holds references to locals, so it has to run before this case
        // returns.
        QTimer::singleShot(500, this, [&] {
            indexDuringSeries = m_window->property("currentIndex").toInt();
            QElapsedTimer t;
            t.start();
            mgr()->takeScreenshot(true, nested, true);
            nestedMs = t.elapsed();
            mgr()->takeScreenshot(false, single); // a single picture stays allowed
        });
        // Must be set up before the warning comes; Qt Test also fails the case if it never does.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("already running")));
        mgr()->takeScreenshot(true, folder, true);

        // The series starts at the first page although the window was on page 2.
        QCOMPARE(indexDuringSeries, 0);
        // Still -1 if the timer never ran. A refusal returns at once, whereas a full series would
        // take six seconds.
        QVERIFY2(nestedMs >= 0 && nestedMs < 500, qPrintable(QString::number(nestedMs)));
        QVERIFY(!QFileInfo::exists(nested));
        QCOMPARE(pngFiles(single).size(), 1);
        QCOMPARE(centreColour(single + QLatin1Char('/') + pngFiles(single).first()),
                 pageColour(0, kPages.size()));
        QCOMPARE(pngFiles(folder).size(), kPages.size());
        QCOMPARE(m_window->property("currentIndex").toInt(), 2);
        // Only the outer series reports; the refused one and the single picture add nothing.
        QCOMPARE(messages.size(), 1);

        // Once it has ended, the next series runs.
        setPages({QStringLiteral("Logs")});
        mgr()->takeScreenshot(true, nested, false);
        setPages(kPages);
        QCOMPARE(pngFiles(nested).size(), 1);
    }
};

// The .moc file is included below because the Q_OBJECT class is declared in a source file, not in
// a header.
QTEST_MAIN(TestAcquisitionMgr)
#include "tst_acquisitionmgr.moc"
