#pragma once
// The real program started as a user starts it, in a home of its own; stopped at the end of the
// test if still running.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>

namespace {

// A program run with a fresh home; stopped at the end of the test if still running.
class Program
{
public:
    // With p_sameUser, the program runs in the home of that other program, as the same user.
    explicit Program(const QString &p_executable, const Program *p_sameUser = nullptr)
        : m_executable(p_executable), m_homePath(p_sameUser ? p_sameUser->m_homePath : m_home.path())
    {
        const QDir home(m_homePath);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_homePath);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
        // An inherited style configuration must have no effect.
        env.insert(QStringLiteral("QT_QUICK_CONTROLS_CONF"),
                   QStringLiteral("/nonexistent/qtquickcontrols2.conf"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString settingsPath() const
    {
        return QDir(m_homePath).filePath(QStringLiteral(".config/quov/VESKARO/VESKARO.ini"));
    }
    QString microphonesPath() const
    {
        return QDir(m_homePath).filePath(QStringLiteral(".config/quov/VESKARO/VESKARO.mic.ini"));
    }
    void storeSettings(const QList<QPair<QString, QVariant>> &p_values, const QString &p_file = {})
    {
        const QString path = p_file.isEmpty() ? settingsPath() : p_file;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSettings ini(path, QSettings::IniFormat);
        for (const auto &value : p_values)
            ini.setValue(value.first, value.second);
    }

    // A configured program with remote mode on PORT (so that a test can start a room correction
    // through it) and MICROPHONE chosen and calibrated at SENSITIVITY dBFS.
    void storeRemoteSetup(quint16 p_port, const QString &p_microphone, double p_sensitivity)
    {
        storeSettings({{QStringLiteral("General/Initialized"), true},
                       {QStringLiteral("Information/Establishment"), QStringLiteral("Le Club")},
                       {QStringLiteral("General/Rooms"), QStringList{QStringLiteral("Grande salle")}},
                       {QStringLiteral("General/RoomIndex"), 0},
                       {QStringLiteral("General/InputDeviceId"), p_microphone},
                       {QStringLiteral("Misc/RemoteModeEnabled"), true},
                       {QStringLiteral("Misc/RemoteModePort"), p_port}});
        storeSettings({{p_microphone + QStringLiteral("/sensitivity"), p_sensitivity},
                       {p_microphone + QStringLiteral("/isCustomSensitivity"), true},
                       {p_microphone + QStringLiteral("/calibrated"), true}},
                      microphonesPath());
    }

    void start() { m_process.start(m_executable, {}); }
    qint64 pid() const { return m_process.processId(); }
    QString homePath() const { return m_homePath; }
    // The files of the home's data folder whose names match p_pattern.
    QStringList dataFiles(const QString &p_pattern) const
    {
        QStringList files;
        QDirIterator it(QDir(m_homePath).filePath(QStringLiteral(".local/share")), {p_pattern}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        return files;
    }
    QProcess &process() { return m_process; }

    // The dB(A) column of the room rows of the correction files in the home's configuration: one
    // level a second of a room correction's measuring phase.
    QList<double> roomDbA() const
    {
        static const QRegularExpression row(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d([,;])"));
        QList<double> levels;
        QDirIterator it(QDir(m_homePath).filePath(QStringLiteral(".config")),
                        {QStringLiteral("musiccalibration_*.txt")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (const QString &line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))) {
                const QRegularExpressionMatch match = row.match(line);
                const QStringList fields = line.split(match.captured(1));
                if (match.hasMatch() && fields.size() > 3)
                    levels.append(fields.at(3).toDouble());
            }
        }
        return levels;
    }

    // Everything the log files of the home hold.
    QString logText() const
    {
        QString text;
        for (const QString &path : dataFiles(QStringLiteral("*.log"))) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

private:
    QTemporaryDir m_home;
    QString m_executable;
    QString m_homePath;
    QProcess m_process;
};

// How long a start may take until the window shows (or remote mode serves): under the sanitizers
// on a heavily loaded machine a start was seen to take 100 s. Only a program that hangs takes longer.
constexpr int kProgramStartTimeoutMs = 240000;

// The root document is up once its window has drawn a frame and its menu has been built by the
// language selectors of its pages.
bool rootDocumentShown(const QString &p_log)
{
    return p_log.contains(QLatin1String("Main window shown")) && p_log.contains(QLatin1String("Main menu built"));
}

quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::AnyIPv4, 0) ? probe.serverPort() : 0;
}

} // namespace
