#include <QAuthenticator>
#include <QClipboard>
#include <QDirIterator>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

#include "appdirectories.h"
#include "authserver.h"
#include "appmgr.h"

namespace {

using HostInterface = AppMgr::HostInterface;

QList<HostInterface> twoNetworks()
{
    return {
        {QNetworkInterface::Ethernet,
         {QHostAddress(QStringLiteral("10.0.0.2")), QHostAddress(QStringLiteral("169.254.1.1")),
          QHostAddress(QStringLiteral("127.0.0.1"))}},
        {QNetworkInterface::Loopback, {QHostAddress(QStringLiteral("127.0.0.1"))}},
        {QNetworkInterface::Wifi,
         {QHostAddress(QStringLiteral("192.168.1.5")), QHostAddress(QStringLiteral("fe80::1")),
          QHostAddress(QStringLiteral("224.0.0.1")), QHostAddress(QStringLiteral("255.255.255.255"))}},
        {QNetworkInterface::Virtual, {QHostAddress(QStringLiteral("172.17.0.1"))}},
    };
}

QStringList snapshot(const QString &p_folder)
{
    QStringList entries;
    QDirIterator it(p_folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        entries.append(info.filePath() + QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ') +
                       info.lastModified().toString(Qt::ISODateWithMs));
    }
    entries.sort();
    return entries;
}

} // namespace

// The application manager: readiness, locale switching with catalogues, host address, log text,
// user messages and the members the QML documents use.
class TestAppMgr : public QObject
{
    Q_OBJECT

    AppMgr *m_mgr = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("quov"));
        QCoreApplication::setApplicationName(QStringLiteral("VESKARO"));
        m_mgr = AppMgr::instance();
        QCOMPARE(AppMgr::instance(), m_mgr);
        m_mgr->init();
        m_mgr->setApplicationName(QStringLiteral("zelmora"));
    }

    void readyFromRootDocument()
    {
        QQmlApplicationEngine engine;
        connect(&engine, &QQmlApplicationEngine::objectCreated, m_mgr, &AppMgr::onReady);
        QSignalSpy spy(m_mgr, &AppMgr::readyChanged);
        engine.loadData("import QtQml\nQtObject {}", QUrl(QStringLiteral("qrc:/probe/Page.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        QCOMPARE(m_mgr->ready(), false);
        QCOMPARE(spy.size(), 0);
        engine.loadData("import QtQml\nQtObject {}",
                        QUrl(QStringLiteral("qrc:/zelmora/qml/main_desktop.qml")));
        QCOMPARE(m_mgr->ready(), true);
        QCOMPARE(spy.size(), 1);
        QVERIFY(m_mgr->logs().contains(QStringLiteral("Info: SceneGraph Backend : ")));
    }

    // French, English (an empty catalogue), French again, a language without catalogue: the QML
    // text follows each time.
    void localeSwitching()
    {
        QQmlApplicationEngine engine;
        connect(&engine, &QQmlApplicationEngine::objectCreated, m_mgr, &AppMgr::onReady);
        engine.loadData("import QtQuick\nText { text: qsTr(\"Measurement\") }",
                        QUrl(QStringLiteral("qrc:/probe/main_probe.qml")));
        QObject *text = engine.rootObjects().value(0);
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), QStringLiteral("Measurement"));

        struct Step
        {
            const char *locale;
            const char *text;
            QLocale::Language language;
        };
        const Step steps[] = {
            {"fr_FR", "Mesure", QLocale::French}, {"en_EN", "Measurement", QLocale::English},
            {"fr_FR", "Mesure", QLocale::French}, {"de_DE", "Measurement", QLocale::German},
            {"fr_FR", "Mesure", QLocale::French}, {"fr_FR", "Mesure", QLocale::French},
        };
        QSignalSpy spy(m_mgr, &AppMgr::localeChanged);
        m_mgr->clearLogs();
        int expectedSignals = 0;
        for (const Step &step : steps) {
            const QLocale locale{QString::fromLatin1(step.locale)};
            QVERIFY(m_mgr->setProperty("locale", locale)); // as the language selector writes it
            QCOMPARE(spy.size(), ++expectedSignals);
            QCOMPARE(text->property("text").toString(), QString::fromLatin1(step.text));
            QCOMPARE(QLocale().language(), step.language);
            QCOMPARE(m_mgr->locale(), locale);
            QCOMPARE(m_mgr->currentLocale(), locale.name());
        }
        QCOMPARE(m_mgr->currentLocale(), QStringLiteral("fr_FR"));
        QVERIFY2(!m_mgr->logs().contains(QStringLiteral("Failed to load translation")),
                 qPrintable(m_mgr->logs()));
    }

    void hostAddress()
    {
        QList<HostInterface> interfaces = twoNetworks();
        m_mgr->setInterfaceLister([&] { return interfaces; });
        QSignalSpy spy(m_mgr, &AppMgr::hostAddressChanged);
        m_mgr->clearLogs();

        // The last qualifying address; the first one found signals nothing, nor do later reads.
        for (int read = 0; read < 3; ++read)
            QCOMPARE(m_mgr->property("hostAddress").toString(), QStringLiteral("192.168.1.5"));
        QCOMPARE(spy.size(), 0);
        const QString logs = m_mgr->logs();
        QCOMPARE(logs.count(QStringLiteral("Info: Selected Device IP : 192.168.1.5\n")), 1);
        QCOMPARE(logs.count(QStringLiteral("Info: Found IP : 10.0.0.2\n")), 3);
        QCOMPARE(logs.count(QStringLiteral("Info: Found IP : 192.168.1.5\n")), 3);
        QCOMPARE(logs.count(QStringLiteral("Found IP")), 6);

        interfaces = {{QNetworkInterface::Ethernet, {QHostAddress(QStringLiteral("10.0.0.9"))}}};
        QCOMPARE(m_mgr->hostAddress(), QStringLiteral("10.0.0.9"));
        QCOMPARE(spy.size(), 1);

        interfaces.clear(); // no network: the address last found stays
        QCOMPARE(m_mgr->hostAddress(), QStringLiteral("10.0.0.9"));
        QCOMPARE(spy.size(), 1);
        m_mgr->setInterfaceLister({});
    }

    void logText()
    {
        QSignalSpy spy(m_mgr, &AppMgr::logsChanged);
        m_mgr->clearLogs();
        QCOMPARE(m_mgr->logs(), QString());
        m_mgr->clearLogs(); // empty on empty: still signalled
        QVERIFY(m_mgr->setProperty("logs", QStringLiteral("abc")));
        m_mgr->setLogs(QStringLiteral("abc"));
        QCOMPARE(m_mgr->logs(), QStringLiteral("abcabc"));
        QVERIFY(m_mgr->setProperty("logs", QString()));
        QCOMPARE(m_mgr->logs(), QString());
        QCOMPARE(spy.size(), 5);
    }

    // What a view that has taken the text up to a position gets since then: the new text, and where
    // the text now begins, through appends, a clearing and the cut at the bound.
    void logsSincePositions()
    {
        m_mgr->clearLogs();
        const qint64 start = m_mgr->logsSince(0).value(QStringLiteral("begin")).toLongLong();
        m_mgr->setLogs(QStringLiteral("one\n"));
        m_mgr->setLogs(QStringLiteral("two\n"));
        QVariantMap since = m_mgr->logsSince(start + 4);
        QCOMPARE(since.value(QStringLiteral("text")).toString(), QStringLiteral("two\n"));
        QCOMPARE(since.value(QStringLiteral("begin")).toLongLong(), start);
        QCOMPARE(since.value(QStringLiteral("end")).toLongLong(), start + 8);
        // Before the text's start: all of it.
        QCOMPARE(m_mgr->logsSince(start - 1).value(QStringLiteral("text")).toString(), QStringLiteral("one\ntwo\n"));

        m_mgr->clearLogs();
        m_mgr->setLogs(QStringLiteral("three\n"));
        since = m_mgr->logsSince(start + 8);
        // A clearing drops what was shown.
        QCOMPARE(since.value(QStringLiteral("begin")).toLongLong(), start + 8);
        QCOMPARE(since.value(QStringLiteral("text")).toString(), QStringLiteral("three\n"));

        // Over the line bound the oldest lines go: the start moves by what was cut.
        const qint64 before = since.value(QStringLiteral("end")).toLongLong();
        for (int i = 0; i < AppMgr::kMaxLogLines; ++i)
            m_mgr->setLogs(QStringLiteral("line %1\n").arg(i, 4, 10, QLatin1Char('0')));
        since = m_mgr->logsSince(before);
        const QString text = m_mgr->logs();
        QCOMPARE(since.value(QStringLiteral("end")).toLongLong() - since.value(QStringLiteral("begin")).toLongLong(),
                 text.size());
        QVERIFY(!text.startsWith(QStringLiteral("three")));
        QVERIFY(since.value(QStringLiteral("begin")).toLongLong() > before);
        QCOMPARE(since.value(QStringLiteral("text")).toString(), text);
        m_mgr->clearLogs();
    }

    void logTextBoundedAcrossThreads_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("length"); // characters of one line, its line end included
        QTest::newRow("many short lines") << 20000 << 40;
        QTest::newRow("long lines") << 400 << 10000;
    }

    // A flood of messages from a worker keeps only the newest whole lines, within both bounds,
    // and tells receivers in the manager's thread.
    void logTextBoundedAcrossThreads()
    {
        QFETCH(int, count);
        QFETCH(int, length);
        m_mgr->clearLogs();
        const auto line = [length](int p_index) {
            const QString head = QStringLiteral("line %1 ").arg(p_index, 6, 10, QLatin1Char('0'));
            return head + QString(length - head.size() - 1, QLatin1Char('x')) + QLatin1Char('\n');
        };
        QList<QThread *> threads;
        qsizetype largest = 0;
        const QMetaObject::Connection watch = connect(
            m_mgr, &AppMgr::logsChanged, this,
            [&] {
                threads.append(QThread::currentThread());
                largest = qMax(largest, m_mgr->logs().size());
            },
            Qt::DirectConnection);
        std::unique_ptr<QThread> worker(QThread::create([&] {
            for (int i = 0; i < count; ++i)
                m_mgr->setLogs(line(i));
        }));
        worker->start();
        QVERIFY(worker->wait(60000));
        QTRY_VERIFY(!threads.isEmpty() && m_mgr->logs().endsWith(line(count - 1)));
        disconnect(watch);

        QVERIFY(threads.count(QThread::currentThread()) == threads.size());
        const QString text = m_mgr->logs();
        QVERIFY2(text.size() <= AppMgr::kMaxLogChars, qPrintable(QString::number(text.size())));
        QVERIFY(largest <= AppMgr::kMaxLogChars);
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() <= AppMgr::kMaxLogLines);
        QVERIFY(lines.size() >= qMin<qsizetype>(AppMgr::kMaxLogLines / 2, AppMgr::kMaxLogChars / 2 / length));
        // The newest lines, whole and in order.
        const int first = count - int(lines.size());
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(lines.at(i) + QLatin1Char('\n'), line(first + i));
        m_mgr->clearLogs();
    }

    void settersAlwaysSignal_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        for (const char *name :
             {"applicationRevision", "applicationHash", "applicationDate", "applicationName",
              "applicationTargetArch", "applicationTargetPlatform", "organizationContact"})
            QTest::newRow(name) << name << QVariant(QStringLiteral("zelmora"));
        QTest::newRow("loginEnabled") << "loginEnabled" << QVariant(false);
        QTest::newRow("authRequired") << "authRequired" << QVariant(false);
        QTest::newRow("ready") << "ready" << QVariant(true);
    }

    void settersAlwaysSignal()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        const QMetaProperty prop =
            m_mgr->metaObject()->property(m_mgr->metaObject()->indexOfProperty(qPrintable(property)));
        QVERIFY(prop.isValid() && prop.isWritable());
        QSignalSpy spy(m_mgr, prop.notifySignal());
        QVERIFY(prop.write(m_mgr, value));
        QVERIFY(prop.write(m_mgr, value));
        QCOMPARE(spy.size(), 2);
        QCOMPARE(prop.read(m_mgr), value);
    }

    void buildInformation()
    {
        m_mgr->setApplicationBuildType(3);
        QCOMPARE(m_mgr->property("applicationBuildType").toInt(), 3);
        QCOMPARE(m_mgr->property("applicationType").toInt(), int(AppMgr::TypeDesktop));
        // Created after the application here, so the offscreen screen is described.
        const QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QCOMPARE(m_mgr->isTouchPlatform(), screen->physicalDotsPerInch() > 150.0);
        const QStringList lines = m_mgr->screenInformation().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), QStringLiteral("Device Pixel Ratio : 1"));
        QVERIFY(lines.at(1).startsWith(QStringLiteral("Physical Dots Per Inch : ")));
        QCOMPARE(lines.at(2), QStringLiteral("Logical Dots Per Inch : ") +
                                  QString::number(screen->logicalDotsPerInch(), 'g', -1));
    }

    void clipboardAndMessages()
    {
        QSignalSpy clip(m_mgr, &AppMgr::clipBoardChanged);
        QVERIFY(m_mgr->setProperty("clipBoard", QStringLiteral("LAeq 98.2 dB")));
        QCOMPARE(clip.size(), 1);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("LAeq 98.2 dB"));
        QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
        QCOMPARE(m_mgr->clipBoard(), QStringLiteral("from elsewhere"));

        QSignalSpy messages(m_mgr, &AppMgr::messageChanged);
        QVERIFY(QMetaObject::invokeMethod(m_mgr, "showMessage",
                                          Q_ARG(QString, QStringLiteral("No Device Found."))));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), QStringLiteral("No Device Found."));
    }

    // Qt takes credentials only while it asks for them: a request that the user answers later is
    // sent again and answered with them, once; a refused answer asks the user again.
    void credentialsHandOff()
    {
        QSignalSpy spy(m_mgr, &AppMgr::authRequiredChanged);
        m_mgr->login(QStringLiteral("nobody"), QStringLiteral("nothing")); // no request waiting
        QCOMPARE(spy.size(), 0);

        AuthServer server(QStringLiteral("staff"), QStringLiteral("s3cret"));
        QVERIFY(server.isListening());
        QNetworkAccessManager manager;
        connect(&manager, &QNetworkAccessManager::authenticationRequired, m_mgr, &AppMgr::onAuthenticationRequired);
        QSignalSpy finished(&manager, &QNetworkAccessManager::finished);
        auto replyAt = [&](qsizetype p_index) {
            std::unique_ptr<QNetworkReply> reply(finished.at(p_index).at(0).value<QNetworkReply *>());
            return reply;
        };

        // The request ends unanswered while the user has not logged in yet.
        manager.get(QNetworkRequest(server.url()));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(replyAt(0)->error(), QNetworkReply::AuthenticationRequiredError);
        QCOMPARE(m_mgr->authRequired(), true);

        // A wrong password: sent once, then the user is asked again.
        m_mgr->login(QStringLiteral("staff"), QStringLiteral("wrong"));
        QCOMPARE(m_mgr->authRequired(), false);
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(replyAt(1)->error(), QNetworkReply::AuthenticationRequiredError);
        QCOMPARE(m_mgr->authRequired(), true);
        QCOMPARE(server.seen().count(QStringLiteral("staff:wrong")), 1);

        m_mgr->login(QStringLiteral("staff"), QStringLiteral("s3cret"));
        QTRY_COMPARE(finished.size(), 3);
        const auto answered = replyAt(2);
        QCOMPARE(answered->error(), QNetworkReply::NoError);
        QCOMPARE(answered->readAll(), QByteArray("ok"));
        QCOMPARE(answered->url(), server.url());
        QCOMPARE(server.seen().last(), QStringLiteral("staff:s3cret"));
        QCOMPARE(m_mgr->authRequired(), false);
        QVERIFY(!m_mgr->logs().contains(QStringLiteral("s3cret")));

        // Used once: another manager's request to the server asks the user again.
        QNetworkAccessManager other;
        connect(&other, &QNetworkAccessManager::authenticationRequired, m_mgr, &AppMgr::onAuthenticationRequired);
        QSignalSpy otherFinished(&other, &QNetworkAccessManager::finished);
        std::unique_ptr<QNetworkReply> unanswered(other.get(QNetworkRequest(server.url())));
        QTRY_COMPARE(otherFinished.size(), 1);
        QCOMPARE(unanswered->error(), QNetworkReply::AuthenticationRequiredError);
        QCOMPARE(m_mgr->authRequired(), true);
        QCOMPARE(server.seen().count(QStringLiteral("staff:s3cret")), 1);
        m_mgr->setAuthRequired(false);
    }

    void backupTouchesNothing()
    {
        const QString config = configDir().absolutePath();
        const QString data = dataDir().absolutePath();
        const QStringList before = snapshot(config) + snapshot(data);
        m_mgr->backup(true);
        m_mgr->restore(false);
        m_mgr->backup();
        m_mgr->restore();
        QCOMPARE(snapshot(config) + snapshot(data), before);
        QCOMPARE(m_mgr->backupFolders().value(QStringLiteral("config")), config);
        QCOMPARE(m_mgr->backupFolders().value(QStringLiteral("data")), data);
    }

    // What the QML documents reach, by name, type, access and notify signal.
    void qmlContract_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("notify"); // empty: constant
        QTest::newRow("applicationType") << "applicationType"
                                         << "AppMgr::Type" << false << "";
        QTest::newRow("applicationBuildType") << "applicationBuildType"
                                              << "int" << false << ""; // BuildType
        QTest::newRow("locale") << "locale"
                                << "QLocale" << true << "localeChanged()";
        QTest::newRow("ready") << "ready"
                               << "bool" << true << "readyChanged()";
        QTest::newRow("logs") << "logs"
                              << "QString" << true << "logsChanged()";
        QTest::newRow("hostAddress") << "hostAddress"
                                     << "QString" << false << "hostAddressChanged()";
        QTest::newRow("organizationContact") << "organizationContact"
                                             << "QString" << true << "organizationContactChanged()";
        QTest::newRow("authRequired") << "authRequired"
                                      << "bool" << true << "authRequiredChanged()";
        QTest::newRow("clipBoard") << "clipBoard"
                                   << "QString" << true << "clipBoardChanged()";
        QTest::newRow("screenInformation") << "screenInformation"
                                           << "QString" << false << "";
        QTest::newRow("isTouchPlatform") << "isTouchPlatform"
                                         << "bool" << false << "";
    }

    void qmlContract()
    {
        QFETCH(QString, property);
        QFETCH(QString, type);
        QFETCH(bool, writable);
        QFETCH(QString, notify);
        const QMetaObject &meta = AppMgr::staticMetaObject;
        const QMetaProperty prop = meta.property(meta.indexOfProperty(qPrintable(property)));
        QVERIFY(prop.isValid());
        QCOMPARE(QString::fromLatin1(prop.typeName()), type);
        QCOMPARE(prop.isWritable(), writable);
        QCOMPARE(prop.isConstant(), notify.isEmpty());
        QCOMPARE(QString::fromLatin1(prop.notifySignal().methodSignature()), notify);
    }

    void qmlContractMethods()
    {
        const QMetaObject &meta = AppMgr::staticMetaObject;
        for (const char *method :
             {"currentLocale()", "showMessage(QString)", "rebootApp()", "powerOff()", "backup(bool)",
              "backup()", "restore(bool)", "restore()", "login(QString,QString)", "clearLogs()", "init()",
              "onReady(QObject*,QUrl)", "onAuthenticationRequired(QNetworkReply*,QAuthenticator*)"})
            QVERIFY2(meta.indexOfMethod(method) >= 0, method);
        const int signal = meta.indexOfSignal("messageChanged(QString)");
        QVERIFY(signal >= 0);
        QCOMPARE(meta.method(signal).parameterNames().value(0), QByteArray("message"));
        QVERIFY(meta.indexOfSignal("applicationVersionChanged()") >= 0);

        // Only Type is an enumeration; BuildType has no named values.
        QCOMPARE(meta.enumeratorCount() - meta.enumeratorOffset(), 1);
        const QMetaEnum type = meta.enumerator(meta.indexOfEnumerator("Type"));
        QCOMPARE(type.keyCount(), 4);
        QCOMPARE(type.keyToValue("TypeUndef"), -1);
        QCOMPARE(type.keyToValue("TypeEmbedded"), 0);
        QCOMPARE(type.keyToValue("TypeDesktop"), 1);
        QCOMPARE(type.keyToValue("TypeMobile"), 2);
    }
};

QTEST_MAIN(TestAppMgr)
#include "tst_appmgr.moc"
