#pragma once

// For the tests that look at what a message says (how many, which words): where only its coming
// or not coming matters, QTest::ignoreMessage and QTest::failOnWarning are the tools. Those see no
// message, though, once the application manager has installed its message handler, which hands
// nothing on to Qt Test's.

#include <QList>
#include <QMutex>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <optional>
#include <utility>

// Records every message logged while it lives, from any thread, then hands it on to the handler
// installed before it (Quiet: keeps it from that handler, the documents' warnings of
// documentwarnings.h among them). One log at a time.
class MessageLog
{
public:
    enum Mode { Forward, Quiet };

    struct Line
    {
        QtMsgType type;
        QString category;
        QString text;
    };

    explicit MessageLog(Mode p_mode = Forward)
    {
        const QMutexLocker lock(&s_mutex);
        s_lines.clear();
        s_forward = p_mode == Forward;
        s_previous = qInstallMessageHandler(&MessageLog::handle);
    }
    ~MessageLog() { qInstallMessageHandler(s_previous); }
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    // The texts so far, of every type or of p_type only.
    QStringList texts() const { return filtered(lines(), {}, {}); }
    QStringList texts(QtMsgType p_type) const { return filtered(lines(), p_type, {}); }

    // The texts of p_type (and of p_category, when given) so far; every line is forgotten.
    QStringList take(QtMsgType p_type, QLatin1StringView p_category = {})
    {
        QList<Line> taken;
        {
            const QMutexLocker lock(&s_mutex);
            taken = std::exchange(s_lines, {});
        }
        return filtered(taken, p_type, p_category);
    }
    void clear()
    {
        const QMutexLocker lock(&s_mutex);
        s_lines.clear();
    }

    qsizetype count(const QRegularExpression &p_pattern) const
    {
        const QStringList all = texts();
        return std::count_if(all.cbegin(), all.cend(),
                             [&](const QString &p_text) { return p_pattern.match(p_text).hasMatch(); });
    }
    bool contains(const QRegularExpression &p_pattern) const { return count(p_pattern) > 0; }
    bool contains(const QString &p_text) const { return texts().contains(p_text); }

private:
    static QList<Line> lines()
    {
        const QMutexLocker lock(&s_mutex);
        return s_lines;
    }

    static QStringList filtered(const QList<Line> &p_lines, std::optional<QtMsgType> p_type,
                                QLatin1StringView p_category)
    {
        QStringList out;
        for (const Line &line : p_lines) {
            if ((!p_type || line.type == *p_type) && (p_category.isNull() || line.category == p_category))
                out.append(line.text);
        }
        return out;
    }

    static void handle(QtMsgType p_type, const QMessageLogContext &p_context, const QString &p_text)
    {
        bool forward = false;
        {
            const QMutexLocker lock(&s_mutex);
            s_lines.append({p_type, QString::fromLatin1(p_context.category), p_text});
            forward = s_forward;
        }
        if (forward && s_previous)
            s_previous(p_type, p_context, p_text);
    }

    static inline QMutex s_mutex;
    static inline QList<Line> s_lines;
    static inline bool s_forward = true;
    static inline QtMessageHandler s_previous = nullptr;
};
