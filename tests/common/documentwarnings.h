#pragma once

// The warnings that the program's documents cause fail the tests that load them, wherever they
// come: one in a test function fails that function (unless it expects it: ignoreWarning,
// QTest::ignoreMessage), one outside any function (as a document is created before the first
// function, between two test cases, as it is destroyed after the last) fails the program at its
// end, which lists it. The QML test main (qmltestmain.cpp) and the C++ tests of the root document
// and the shell use the same handler and the same idea of what a document causes:
// - the warnings of the QML engine (a binding or a handler that throws, a read of null, a binding
//   loop, an image that cannot be opened), heard from each engine that watch() is given;
// - the messages of Qt's C++ code that only a document causes: a layout cell taken twice, a font
//   size of 0 or less;
// - every critical message (console.error, Qt's), except those of the program's own C++ code.
// Everything else passes: the other messages of Qt (the platform, the audio back-end, the property
// cache of Qt's virtual keyboard), those of the program's C++ code, a test's own console.warn.
//
// Qt Test's message handler hands no message on: the handler goes in front of it once Qt Test has
// installed it (install() again), and a Quiet MessageLog (messagelog.h) keeps messages from it.

#include <QCoreApplication>
#include <QLatin1StringView>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QQmlEngine>
#include <QQmlError>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QtGlobal>

#include <atomic>
#include <cstdio>

class DocumentWarnings
{
public:
    // Puts the handler in front of the one installed now: before anything is loaded, and again
    // once Qt Test has installed its own (the first test function).
    static void install()
    {
        const QtMessageHandler previous = qInstallMessageHandler(&DocumentWarnings::handle);
        if (previous == &DocumentWarnings::handle)
            return;
        if (!s_first.load())
            s_first.store(previous);
        s_next.store(previous);
    }

    // Hears the warnings of p_engine, each before the engine prints it.
    static void watch(QQmlEngine *p_engine)
    {
        QObject::connect(
            p_engine, &QQmlEngine::warnings, p_engine,
            [](const QList<QQmlError> &p_warnings) {
                for (const QQmlError &warning : p_warnings) {
                    if (warning.messageType() == QtWarningMsg || warning.messageType() == QtCriticalMsg)
                        report(warning.toString());
                }
            },
            Qt::DirectConnection);
    }

    // For a C++ test, from its initTestCase (Qt Test's handler is installed by then).
    static void start(QQmlEngine *p_engine)
    {
        install();
        watch(p_engine);
    }

    // The exit code of a test program whose run gave p_failed: not 0 once a document warned
    // outside any test function, and those warnings are listed.
    static int verdict(int p_failed)
    {
        QStringList outside;
        {
            const QMutexLocker locker(&s_mutex);
            outside = s_outside;
        }
        if (outside.isEmpty())
            return p_failed;
        std::fprintf(stdout, "FAIL!  : Warnings of documents outside any test function:\n%s\n",
                     qUtf8Printable(outside.join(QLatin1Char('\n'))));
        std::fflush(stdout);
        return p_failed > 0 ? p_failed : 1;
    }

    // Runs the C++ test Test (whose initTestCase calls start()); its engine ends with it, still heard.
    template <class Test> static int exec(int p_argc, char **p_argv)
    {
        int failed = 0;
        {
            Test test;
            failed = QTest::qExec(&test, p_argc, p_argv);
            // Qt Test has put back the handler that was there before its own.
            install();
        }
        return verdict(failed);
    }

private:
    static constexpr QLatin1StringView kQtMessagesOfDocuments[] = {
        QLatin1StringView("QGridLayoutEngine::"), // Qt Quick Layouts: two items in one cell
        QLatin1StringView("QFont::setPixelSize"),
        QLatin1StringView("QFont::setPointSize"),
    };

    // Whether a message that reaches the handler is one that a document causes (the engine's own
    // warnings come through watch()). The program's C++ code logs in the category "mainapp"
    // (logmgr.h): its critical messages (an update check that failed) are not a document's.
    static bool fromDocument(QtMsgType p_type, const QMessageLogContext &p_context, const QString &p_text)
    {
        if (p_type == QtCriticalMsg)
            return !p_context.category || qstrcmp(p_context.category, "mainapp") != 0;
        if (p_type != QtWarningMsg)
            return false;
        for (const QLatin1StringView prefix : kQtMessagesOfDocuments) {
            if (p_text.startsWith(prefix))
                return true;
        }
        return false;
    }

    // In a test function, p_text is armed for Qt Test by its exact text: Qt Test looks at the
    // messages that the function ignores first, then fails it on a match (the patterns are cleared
    // at the end of each function). Outside, it is kept for the verdict.
    static void report(const QString &p_text)
    {
        const QCoreApplication *app = QCoreApplication::instance();
        if (app && QThread::currentThread() == app->thread() && QTest::currentTestFunction()) {
            QTest::failOnWarning(
                QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(p_text))));
            return;
        }
        const QMutexLocker locker(&s_mutex);
        if (!s_outside.contains(p_text))
            s_outside.append(p_text);
    }

    static void handle(QtMsgType p_type, const QMessageLogContext &p_context, const QString &p_text)
    {
        // Qt Test's handler, once its log has ended, hands messages back to the handler before it,
        // which can be this one: such a message goes to the handler that was there first.
        if (t_handling) {
            if (const QtMessageHandler first = s_first.load())
                first(p_type, p_context, p_text);
            return;
        }
        t_handling = true;
        if (fromDocument(p_type, p_context, p_text))
            report(p_text);
        if (const QtMessageHandler next = s_next.load())
            next(p_type, p_context, p_text);
        t_handling = false;
    }

    static inline QMutex s_mutex;
    static inline QStringList s_outside;
    static inline std::atomic<QtMessageHandler> s_first = nullptr;
    static inline std::atomic<QtMessageHandler> s_next = nullptr;
    static inline thread_local bool t_handling = false;
};
