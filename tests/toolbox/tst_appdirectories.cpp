#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "appdirectories.h"

namespace {

void setNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("quov"));
    QCoreApplication::setApplicationName(QStringLiteral("VESKARO"));
}

// Child process: prints the two folders it finds with the environment it was given.
int runChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setNames();
    std::printf("%s\n%s\n", qPrintable(configDir().absolutePath()), qPrintable(dataDir().absolutePath()));
    return 0;
}

} // namespace

// The folders follow the platform's locations, last first, skipping those inside the
// executable's folder, and are created by the call.
class TestAppDirectories : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;

private Q_SLOTS:
    void initTestCase()
    {
        setNames();
        QVERIFY(m_tmp.isValid());
    }

    void choice_data()
    {
        QTest::addColumn<QString>("home");     // XDG_*_HOME
        QTest::addColumn<QString>("system");   // XDG_*_DIRS
        QTest::addColumn<QString>("expected"); // empty: the current directory
        const QString t = m_tmp.path();
        const QString appDir = QCoreApplication::applicationDirPath();
        QTest::newRow("last location wins") << t + "/home" << t + "/sys" << t + "/sys/quov/VESKARO";
        QTest::newRow("uncreatable is skipped") << t + "/home"
                                                << "/proc/veskaro-none/sys" << t + "/home/quov/VESKARO";
        QTest::newRow("inside the program folder is skipped")
            << t + "/home" << appDir + "/sys" << t + "/home/quov/VESKARO";
        QTest::newRow("none creatable") << "/proc/veskaro-none/home"
                                        << "/proc/veskaro-none/sys" << QString();
    }

    void choice()
    {
        QFETCH(QString, home);
        QFETCH(QString, system);
        QFETCH(QString, expected);
        if (expected.isEmpty())
            expected = QDir::currentPath();
        const QByteArray saved[4] = {qgetenv("XDG_CONFIG_HOME"), qgetenv("XDG_CONFIG_DIRS"),
                                     qgetenv("XDG_DATA_HOME"), qgetenv("XDG_DATA_DIRS")};
        qputenv("XDG_CONFIG_HOME", home.toUtf8());
        qputenv("XDG_CONFIG_DIRS", system.toUtf8());
        qputenv("XDG_DATA_HOME", home.toUtf8());
        qputenv("XDG_DATA_DIRS", system.toUtf8());
        const QDir config = configDir();
        const QDir data = dataDir();
        qputenv("XDG_CONFIG_HOME", saved[0]);
        qputenv("XDG_CONFIG_DIRS", saved[1]);
        qputenv("XDG_DATA_HOME", saved[2]);
        qputenv("XDG_DATA_DIRS", saved[3]);
        QCOMPARE(config.absolutePath(), expected);
        QCOMPARE(data.absolutePath(), expected);
        QVERIFY(QDir(expected).exists());
    }

    // A system-wide folder that exists (made by another user, or by a start as root) but that this
    // user cannot write in is passed over for the user's own. Root may write anywhere, so the
    // check runs in a child process as an ordinary user when the test runs as root.
    void readOnlyExistingFolderIsSkipped()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString home = tmp.filePath(QStringLiteral("home"));
        const QString system = tmp.filePath(QStringLiteral("sys"));
        QVERIFY(QDir().mkpath(home));
        QVERIFY(QDir().mkpath(system + QStringLiteral("/quov/VESKARO")));
        const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                         QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                         QFile::ExeOther;
        const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                              QFile::ReadOther | QFile::ExeOther;
        const QStringList locked = {tmp.path(), system, system + QStringLiteral("/quov"),
                                    system + QStringLiteral("/quov/VESKARO")};
        const auto unlock = qScopeGuard([&] { // so that the folder can be removed
            for (const QString &path : locked)
                QFile::setPermissions(path, all);
        });
        QVERIFY(QFile::setPermissions(home, all));
        for (const QString &path : locked)
            QVERIFY(QFile::setPermissions(path, readOnly));

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *kind : {"CONFIG", "DATA"}) {
            env.insert(QStringLiteral("XDG_%1_HOME").arg(QLatin1String(kind)), home);
            env.insert(QStringLiteral("XDG_%1_DIRS").arg(QLatin1String(kind)), system);
        }
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(home);
        child.setChildProcessModifier([] {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(3);
        });
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        const QString expected = home + QStringLiteral("/quov/VESKARO");
        QCOMPARE(QString::fromLocal8Bit(child.readAllStandardOutput())
                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList({expected, expected}));
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestAppDirectories test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_appdirectories.moc"
