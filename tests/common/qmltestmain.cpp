// Qt Quick Test main of the QML test groups: the program's QML modules and the same start-up of
// the engine as the program (real framework and core objects); the tests' own helpers come from
// the module TestSupport (testhooks.h), whose screenshots go to this test's folder.
//
// A warning of the QML engine (a binding or a handler that throws, a property read from null or
// undefined, an image that cannot be opened, a binding loop) fails the test function during which
// it comes, unless that function expects it with ignoreWarning. A warning that comes outside any
// test function (while a test file loads, or while it is destroyed) fails the program once all
// files have run. Of the messages that Qt's C++ code prints, those that only a document causes
// fail as well: a layout cell taken twice, a font size of 0 or less. Other messages of Qt and of
// the program's C++ code (the platform, the audio back-end, a refused setting) do not fail.
#include "qmlsetup.h"
#include "testhooks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <QtQuickTest>

namespace {

// The messages of Qt's C++ code that a document causes.
constexpr QLatin1StringView kDocumentCaused[] = {
    QLatin1StringView("QGridLayoutEngine::"), // Qt Quick Layouts: two items in one cell
    QLatin1StringView("QFont::setPixelSize"), QLatin1StringView("QFont::setPointSize"),
};

QtMessageHandler s_qtTestHandler = nullptr;

bool onMainThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Arms p_text for Qt Test, which then fails the running function unless the function ignores it.
void armFailure(const QString &p_text)
{
    QTest::failOnWarning(QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(p_text))));
}

void documentCausedMessages(QtMsgType p_type, const QMessageLogContext &p_context, const QString &p_message)
{
    if (p_type == QtWarningMsg && onMainThread() && QTest::currentTestFunction()) {
        for (const QLatin1StringView prefix : kDocumentCaused) {
            if (p_message.startsWith(prefix)) {
                armFailure(p_message);
                break;
            }
        }
    }
    s_qtTestHandler(p_type, p_context, p_message);
}

} // namespace

class QmlTestSetup : public QObject
{
    Q_OBJECT

public:
    QmlTestSetup()
    {
        QmlSetup::prepareApplication();
        TestHooks::setScreenshotFolder(QStringLiteral(VESKARO_SCREENSHOT_DIR));
    }

public slots:
    void qmlEngineAvailable(QQmlEngine *p_engine)
    {
        QmlSetup::setUpEngine(p_engine);
        // Tests also import "zelmora" by its URI; the program's documents reach it through their
        // folder.
        p_engine->addImportPath(QStringLiteral(":/"));
        // Before the engine prints the warning, so that Qt Test sees it as it is printed.
        connect(p_engine, &QQmlEngine::warnings, this, &QmlTestSetup::failOnWarnings, Qt::DirectConnection);
        if (!m_watchingViews) {
            QCoreApplication::instance()->installEventFilter(this);
            m_watchingViews = true;
        }
    }
    // After the last test, while the application object still exists, as the program ends.
    void cleanupTestCase()
    {
        QmlSetup::shutDown();
        const QMutexLocker locker(&m_mutex);
        if (!m_outside.isEmpty()) {
            const QString message = QStringLiteral("QML warnings outside any test function:\n") +
                                    m_outside.join(QLatin1Char('\n'));
            QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        }
    }

    // Qt Test's own message handler is installed as the first test function of the program starts,
    // and passes nothing on: the handler for the messages that documents cause goes in front of it
    // then.
    void testFunctionStarted()
    {
        if (s_qtTestHandler)
            return;
        s_qtTestHandler = qInstallMessageHandler(documentCausedMessages);
    }

protected:
    // The results object of each test case in a view about to show announces its functions.
    bool eventFilter(QObject *p_watched, QEvent *p_event) override
    {
        if (p_event->type() != QEvent::Show || s_qtTestHandler)
            return false;
        const auto *view = qobject_cast<QQuickView *>(p_watched);
        if (!view || !view->rootObject())
            return false;
        for (QObject *object : view->rootObject()->findChildren<QObject *>()) {
            if (qstrcmp(object->metaObject()->className(), "QuickTestResult") == 0)
                connect(object, SIGNAL(functionNameChanged()), this, SLOT(testFunctionStarted()),
                        Qt::UniqueConnection);
        }
        return false;
    }

private:
    // Qt Test fails the running function on a warning that matches a failOnWarning pattern, after
    // it has looked for the warning among those that the function ignores; the patterns are
    // cleared at the end of each function. So each warning is armed here, by its exact text, the
    // moment before the engine prints it.
    void failOnWarnings(const QList<QQmlError> &p_warnings)
    {
        for (const QQmlError &warning : p_warnings) {
            if (warning.messageType() != QtWarningMsg && warning.messageType() != QtCriticalMsg)
                continue;
            const QString text = warning.toString();
            if (onMainThread() && QTest::currentTestFunction()) {
                armFailure(text);
            } else {
                const QMutexLocker locker(&m_mutex);
                m_outside.append(text);
            }
        }
    }

    QMutex m_mutex;
    QStringList m_outside;
    bool m_watchingViews = false;
};

QUICK_TEST_MAIN_WITH_SETUP(veskaro_qml, QmlTestSetup)

#include "qmltestmain.moc"
