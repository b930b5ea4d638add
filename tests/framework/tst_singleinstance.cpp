#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "appmgr.h"
#include "singleinstance.h"

namespace {

// Child processes, each a start of the program as far as the lock goes:
//   hold   takes the lock, says "held" and keeps it until its standard input closes;
//   vanish takes the lock and ends without releasing it (as a crash does);
//   claim  exits with 0 when it gets the lock, 1 when another instance holds it.
int runChild(int argc, char **argv)
{
    AppMgr::instance();
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("quov"));
    QCoreApplication::setApplicationName(QStringLiteral("VESKARO"));
    const QByteArray mode = argv[2];
    const bool claimed = SingleInstance::claim();
    if (mode == "hold" && claimed) {
        std::printf("held\n");
        std::fflush(stdout);
        char byte;
        while (::read(STDIN_FILENO, &byte, 1) > 0) {
        }
        return 0;
    }
    if (mode == "vanish" && claimed)
        ::_exit(0);
    return claimed ? 0 : 1;
}

} // namespace

// Two starts of the program for the same user: the second finds the first and ends.
class TestSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    void setUp(QProcess &p_child, const QString &p_mode)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("share")));
        p_child.setProcessEnvironment(env);
        p_child.setProgram(QCoreApplication::applicationFilePath());
        p_child.setArguments({QStringLiteral("--child"), p_mode});
    }

    int claimInChild(QByteArray *p_errors = nullptr)
    {
        QProcess child;
        setUp(child, QStringLiteral("claim"));
        child.start();
        if (!child.waitForFinished(30000))
            return -1;
        if (p_errors)
            *p_errors = child.readAllStandardError();
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    }

    QString lockFile() const { return m_home.filePath(QStringLiteral("share/quov/VESKARO/VESKARO.lock")); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_home.isValid()); }

    void secondStartEnds()
    {
        QProcess first;
        setUp(first, QStringLiteral("hold"));
        first.start();
        QVERIFY(first.waitForReadyRead(30000));
        QCOMPARE(first.readAllStandardOutput(), QByteArray("held\n"));
        const QByteArray lock = [&] {
            QFile file(lockFile());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QVERIFY(lock.startsWith(QByteArray::number(first.processId()) + '\n'));

        QByteArray errors;
        QCOMPARE(claimInChild(&errors), 1);
        QVERIFY2(errors.contains("VESKARO is already running"), errors.constData());
        // The first keeps its lock and runs on.
        QCOMPARE(first.state(), QProcess::Running);
        QFile file(lockFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), lock);

        first.closeWriteChannel();
        QVERIFY(first.waitForFinished(30000));
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(!QFile::exists(lockFile())); // released at a normal end
        QCOMPARE(claimInChild(), 0);
    }

    // A lock left by a process that ended without releasing it is taken over.
    void staleLockTakenOver()
    {
        QProcess vanished;
        setUp(vanished, QStringLiteral("vanish"));
        vanished.start();
        QVERIFY(vanished.waitForFinished(30000));
        QVERIFY(QFile::exists(lockFile()));
        QCOMPARE(claimInChild(), 0);
    }
};

int main(int argc, char **argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
