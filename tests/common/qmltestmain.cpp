// Qt Quick Test main of the QML test groups: the program's QML modules and the same start-up of
// the engine as the program (real framework and core objects); the tests' own helpers come from
// the module TestSupport (testhooks.h), whose screenshots go to this test's folder.
//
// A warning of the QML engine (a binding or a handler that throws, a property read from null or
// undefined, an image that cannot be opened, a binding loop) fails the test function during which
// it comes, unless that function expects it with ignoreWarning. A warning that comes outside any
// test function (while a test file loads, or while it is destroyed) fails the program once all
// files have run. Messages of Qt and of the program's C++ code are not the engine's: they do not
// fail.
#include "qmlsetup.h"
#include "testhooks.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlEngine>
#include <QQmlError>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <QtQuickTest>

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
            if (QThread::currentThread() == QCoreApplication::instance()->thread() && QTest::currentTestFunction()) {
                QTest::failOnWarning(
                    QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(text))));
            } else {
                const QMutexLocker locker(&m_mutex);
                m_outside.append(text);
            }
        }
    }

    QMutex m_mutex;
    QStringList m_outside;
};

QUICK_TEST_MAIN_WITH_SETUP(veskaro_qml, QmlTestSetup)

#include "qmltestmain.moc"
