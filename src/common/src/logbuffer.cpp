#include "logbuffer.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QThread>

#include <cstdio>
#include <cstdlib>

void LogBuffer::handleMessage(QtMsgType p_type, const QMessageLogContext &p_context, const QString &p_message)
{
    const QByteArray localMsg = p_message.toLocal8Bit();
    // The echo on standard error, as a debug message of the default category. Qt would print a
    // message raised inside a handler without the message pattern, so it is formatted here.
    if (QLoggingCategory::defaultCategory()->isDebugEnabled()) {
        const QMessageLogContext echoContext(__FILE__, __LINE__, Q_FUNC_INFO, "default");
        const QString echo = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) +
                             QLatin1Char(' ') + QString::fromLocal8Bit(localMsg);
        const QByteArray formatted = qFormatLogMessage(QtDebugMsg, echoContext, echo).toLocal8Bit();
        std::fprintf(stderr, "%s\n", formatted.constData());
        std::fflush(stderr);
    }

    const QString message = QString::fromLocal8Bit(localMsg);
    const QString file = p_context.file ? QString::fromUtf8(p_context.file) : QString();
    const QString function = p_context.function ? QString::fromUtf8(p_context.function) : QString();
    const QString line = QString::number(p_context.line);
    // All fields in one substitution: a "%2" inside the message must stay as it is.
    QString text;
    switch (p_type) {
    case QtDebugMsg:
        text = QStringLiteral("Debug: %1\n").arg(message);
        break;
    case QtInfoMsg:
        text = QStringLiteral("Info: %1\n").arg(message);
        break;
    case QtWarningMsg:
        text = QStringLiteral("Warning: %1 (%2:%3, %4)\n").arg(message, file, line, function);
        break;
    case QtCriticalMsg:
        text = QStringLiteral("Critical: %1 (%2:%3, %4)\n").arg(message, file, line, function);
        break;
    case QtFatalMsg:
        text = QStringLiteral("Fatal:: %1 (%2:%3, %4)\n").arg(message, file, line, function);
        break;
    }
    append(text);
    if (p_type == QtFatalMsg)
        std::abort();
}

QString LogBuffer::text() const
{
    QMutexLocker locker(&m_mutex);
    return m_text;
}

QVariantMap LogBuffer::since(qint64 p_from) const
{
    QMutexLocker locker(&m_mutex);
    const qint64 end = m_begin + m_text.size();
    const qint64 from = qBound(m_begin, p_from, end);
    return {{QStringLiteral("begin"), m_begin},
            {QStringLiteral("end"), end},
            {QStringLiteral("text"), m_text.mid(from - m_begin)}};
}

void LogBuffer::append(const QString &p_text)
{
    {
        QMutexLocker locker(&m_mutex);
        if (p_text.isEmpty() && !m_text.isEmpty()) {
            m_begin += m_text.size();
            m_text.clear();
            m_lines = 0;
        }
        m_text.append(p_text);
        m_lines += p_text.count(QLatin1Char('\n'));
        if (m_lines > kMaxLines || m_text.size() > kMaxChars) {
            // Cut down to three quarters of the bounds, at a line start, so that a flood of
            // messages moves the text only now and then instead of at every message.
            qsizetype cut = 0;
            while (cut < m_text.size() &&
                   (m_lines > kMaxLines * 3 / 4 || m_text.size() - cut > kMaxChars * 3 / 4)) {
                const qsizetype end = m_text.indexOf(QLatin1Char('\n'), cut);
                if (end < 0) {
                    // One unfinished line longer than the bound: keep its end.
                    cut = qMax(cut, m_text.size() - kMaxChars * 3 / 4);
                    break;
                }
                cut = end + 1;
                --m_lines;
            }
            m_text.remove(0, cut);
            m_begin += cut;
        }
    }
    // Receivers are told in the buffer's own thread, after the lock is released, so that one
    // that logs meets no held mutex.
    if (QThread::currentThread() == thread()) {
        emit changed();
    } else if (!m_signalQueued.exchange(true)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_signalQueued = false;
                emit changed();
            },
            Qt::QueuedConnection);
    }
}
