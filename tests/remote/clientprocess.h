#pragma once

// A remote client (remoteclient.cpp, typed or dynamic) in a process of its own: the lines it
// reports, split at their tabs, and the commands it takes.

#include <QProcess>
#include <QStringList>
#include <QTest>

class ClientProcess
{
public:
    ClientProcess()
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] {
            m_pending += m_process.readAllStandardOutput();
            qsizetype end;
            while ((end = m_pending.indexOf('\n')) >= 0) {
                m_lines << QString::fromUtf8(m_pending.left(end));
                m_pending.remove(0, end + 1);
            }
        });
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                         [this] { m_log += m_process.readAllStandardError(); });
    }

    ~ClientProcess()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    // p_program: VESKARO_TYPED_CLIENT or VESKARO_GUI_CLIENT.
    bool start(const QString &p_program, const QUrl &p_url, const QStringList &p_objects)
    {
        m_process.start(p_program, QStringList{p_url.toString()} + p_objects);
        return m_process.waitForStarted(10000);
    }

    // Waits until the client has reported p_fields (a whole line) or has ended.
    bool waitFor(const QStringList &p_fields, int p_timeoutMs = 20000)
    {
        const QString line = p_fields.join(QLatin1Char('\t'));
        const bool ended = QTest::qWaitFor(
            [&] { return m_lines.contains(line) || m_process.state() == QProcess::NotRunning; }, p_timeoutMs);
        return ended && m_lines.contains(line);
    }

    void send(const QStringList &p_fields)
    {
        m_process.write((p_fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
    }

    // Ends the client; true when it ended by itself with exit code 0.
    bool quit()
    {
        send({QStringLiteral("quit")});
        return m_process.waitForFinished(10000) && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }

    // The reported lines that start with p_fields, each split at its tabs.
    QList<QStringList> linesStartingWith(const QStringList &p_fields) const
    {
        QList<QStringList> found;
        for (const QString &line : m_lines) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.mid(0, p_fields.size()) == p_fields)
                found << fields;
        }
        return found;
    }

    QByteArray log() const { return m_log; }

    // What the client said and logged, for a failure message.
    QString report() const
    {
        return QStringLiteral("client output:\n%1\nclient log:\n%2")
            .arg(m_lines.join(QLatin1Char('\n')), QString::fromUtf8(m_log));
    }

private:
    QProcess m_process;
    QStringList m_lines;
    QByteArray m_pending;
    QByteArray m_log;
};
