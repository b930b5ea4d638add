#pragma once

// Every message logged while a LogWatch lives, also under a message handler of the program's own
// (the application manager's), which QTest::ignoreMessage cannot see past.

#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

// Records every message while it lives, then hands it on to the handler before it.
class LogWatch
{
public:
    LogWatch()
    {
        const QMutexLocker lock(&s_mutex);
        s_messages.clear();
        s_previous = qInstallMessageHandler(&LogWatch::handle);
    }
    ~LogWatch() { qInstallMessageHandler(s_previous); }
    bool contains(const QRegularExpression &p_pattern) const { return count(p_pattern) > 0; }
    qsizetype count(const QRegularExpression &p_pattern) const
    {
        const QMutexLocker lock(&s_mutex);
        return std::count_if(s_messages.cbegin(), s_messages.cend(),
                             [&](const QString &p_message) { return p_pattern.match(p_message).hasMatch(); });
    }

private:
    static void handle(QtMsgType p_type, const QMessageLogContext &p_context, const QString &p_message)
    {
        {
            const QMutexLocker lock(&s_mutex);
            s_messages << p_message;
        }
        if (s_previous)
            s_previous(p_type, p_context, p_message);
    }
    static inline QMutex s_mutex;
    static inline QStringList s_messages;
    static inline QtMessageHandler s_previous = nullptr;
};
