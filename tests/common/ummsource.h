#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <csignal>

// Takes the virtual "UMM" microphone away from the sound server and gives it back, as unplugging
// and plugging it again would (tests declared with AUDIO only). Taking the source away also ends
// the signal generator that feeds it (its pipe loses its reader) and the server's own recorder of
// it (the loopback that keeps its FIFO drained, tests/fixtures/umm.sh): giving it back starts both
// again, so that the tests after this one find the microphone as the harness made it.
class UmmSource
{
public:
    UmmSource() = default;
    UmmSource(const UmmSource &) = delete;
    UmmSource &operator=(const UmmSource &) = delete;
    ~UmmSource()
    {
        if (m_unplugged)
            plug();
    }

    QString error() const { return m_error; }

    bool unplug()
    {
        QString modules;
        if (!pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")}, &modules))
            return false;
        for (const QString &line : modules.split(QLatin1Char('\n'))) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.size() >= 3 && fields.at(1) == QLatin1String("module-pipe-source")
                && fields.at(2).contains(QLatin1String("source_name=umm"))) {
                m_arguments = fields.at(2).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
                if (!pactl({QStringLiteral("unload-module"), fields.at(0)}))
                    return false;
                m_unplugged = true;
                return true;
            }
        }
        m_error = QStringLiteral("no pipe source named umm among the modules:\n") + modules;
        return false;
    }

    bool plug()
    {
        if (!m_unplugged)
            return true;
        if (!pactl(QStringList{QStringLiteral("load-module"), QStringLiteral("module-pipe-source")} + m_arguments))
            return false;
        m_unplugged = false;
        return restartLoopback() && restartGenerator();
    }

private:
    static QString fixtureDir() { return QFileInfo(qEnvironmentVariable("VESKARO_UMM_CONTROL")).absolutePath(); }

    // Runs pactl against the harness's server; on failure keeps the error.
    bool pactl(const QStringList &p_arguments, QString *p_output = nullptr)
    {
        QProcess process;
        process.start(QStringLiteral("pactl"), p_arguments);
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            m_error = QStringLiteral("pactl %1: %2").arg(p_arguments.join(QLatin1Char(' ')),
                                                          QString::fromLocal8Bit(process.readAllStandardError()));
            return false;
        }
        if (p_output)
            *p_output = QString::fromLocal8Bit(process.readAllStandardOutput());
        return true;
    }

    // The loopback of the source into the null sink went with the source.
    bool restartLoopback()
    {
        QString modules;
        if (!pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")}, &modules))
            return false;
        for (const QString &line : modules.split(QLatin1Char('\n'))) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.size() >= 3 && fields.at(1) == QLatin1String("module-loopback")
                && fields.at(2).split(QLatin1Char(' ')).contains(QLatin1String("source=umm")))
                return true;
        }
        return pactl({QStringLiteral("load-module"), QStringLiteral("module-loopback"), QStringLiteral("source=umm"),
                      QStringLiteral("sink=null")});
    }

    // Whether process p_pid runs the generator on p_fifo: a pid file outlives its process (the
    // generator ends with its pipe), and the number may since belong to any process.
    static bool isGenerator(qint64 p_pid, const QString &p_fifo)
    {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(p_pid));
        if (p_pid <= 0 || !cmdline.open(QIODevice::ReadOnly))
            return false;
        const QList<QByteArray> args = cmdline.readAll().split('\0');
        const QString fifo = QFileInfo(p_fifo).canonicalFilePath();
        return args.size() >= 3 && args.at(1).endsWith("/umm-signal.py")
               && QFileInfo(QString::fromLocal8Bit(args.at(2))).canonicalFilePath() == fifo;
    }

    bool restartGenerator()
    {
        const QDir dir(fixtureDir());
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        QFile pidFile(dir.filePath(QStringLiteral("generator.pid")));
        if (pidFile.open(QIODevice::ReadOnly)) {
            const qint64 old = pidFile.readAll().trimmed().toLongLong();
            if (isGenerator(old, fifo))
                ::kill(pid_t(old), SIGTERM);
            pidFile.close();
        }
        // At the server's priority, as the harness starts it (nice only warns where not allowed).
        QProcess generator;
        generator.setProgram(QStringLiteral("nice"));
        const QString script =
            qEnvironmentVariable("VESKARO_TEST_SOURCE_DIR") + QStringLiteral("/tests/fixtures/umm-signal.py");
        generator.setArguments({QStringLiteral("-n"), QStringLiteral("-11"), QStringLiteral("python3"), script, fifo,
                                dir.filePath(QStringLiteral("signal"))});
        generator.setStandardOutputFile(dir.filePath(QStringLiteral("signal.log")), QIODevice::Append);
        generator.setStandardErrorFile(dir.filePath(QStringLiteral("signal.log")), QIODevice::Append);
        qint64 pid = 0;
        if (!generator.startDetached(&pid)) {
            m_error = QStringLiteral("the signal generator did not start");
            return false;
        }
        if (!pidFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        pidFile.write(QByteArray::number(pid) + '\n');
        return true;
    }

    QStringList m_arguments;
    bool m_unplugged = false;
    QString m_error;
};
