#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <atomic>

// The in-memory log text: one line per message of the process, kept to its newest lines. Safe on
// any thread; changed() is emitted in the buffer's own thread.
class LogBuffer : public QObject
{
    Q_OBJECT

public:
    // At most this many lines and characters (about 1 MiB of text). The log files keep everything.
    static constexpr qsizetype kMaxLines = 4000;
    static constexpr qsizetype kMaxChars = qsizetype(1) << 20;

    using QObject::QObject;

    // Echoes p_message on standard error and appends its line ("Warning: text (file:line,
    // function)" and the like); aborts the process after a fatal message.
    void handleMessage(QtMsgType p_type, const QMessageLogContext &p_context, const QString &p_message);

    QString text() const;
    // Appends p_text; an empty p_text clears the text instead. Always signals.
    void append(const QString &p_text);
    // What the text gained since p_from, for a view that takes in only what is new. Positions
    // count every character recorded since the start, cleared and cut ones included: "begin" is
    // the position of the text's first character, "end" the position past its last, and "text"
    // runs from p_from to the end (the whole text when p_from lies before "begin").
    QVariantMap since(qint64 p_from) const;

signals:
    // From another thread one queued signal stands for every change until it is delivered.
    void changed();

private:
    mutable QMutex m_mutex;
    QString m_text;
    qsizetype m_lines = 0;
    qint64 m_begin = 0; // position of m_text's first character, see since()
    std::atomic_bool m_signalQueued = false;
};
