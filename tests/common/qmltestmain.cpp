// Qt Quick Test main of the QML test groups: the program's QML modules and the same start-up of
// the engine as the program (real framework and core objects); the tests' own helpers come from
// the module TestSupport (testhooks.h), whose screenshots go to this test's folder.
//
// A warning that a document causes fails the test function during which it comes, unless that
// function expects it with ignoreWarning; one that comes outside any test function (while a test
// file loads, between two test cases, while a file is destroyed) fails the program at its end,
// which lists it (documentwarnings.h says which messages count).
#include "documentwarnings.h"
#include "qmlsetup.h"
#include "testhooks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQuickTest>

class QmlTestSetup : public QObject
{
    Q_OBJECT

public:
    QmlTestSetup()
    {
        QmlSetup::prepareApplication();
        // Before any document is loaded: the messages of its creation are heard too.
        DocumentWarnings::install();
        TestHooks::setScreenshotFolder(QStringLiteral(VESKARO_SCREENSHOT_DIR));
    }

public slots:
    void qmlEngineAvailable(QQmlEngine *p_engine)
    {
        QmlSetup::setUpEngine(p_engine);
        // Tests also import "zelmora" by its URI; the program's documents reach it through their
        // folder.
        p_engine->addImportPath(QStringLiteral(":/"));
        DocumentWarnings::watch(p_engine);
        if (!m_watchingViews) {
            QCoreApplication::instance()->installEventFilter(this);
            m_watchingViews = true;
        }
    }
    // After the last test, while the application object still exists, as the program ends.
    void cleanupTestCase() { QmlSetup::shutDown(); }

    // Qt Test installs its message handler as the first test case of the program starts, just
    // before the first function: the handler of the documents' warnings goes in front of it then.
    void testFunctionStarted()
    {
        if (m_inFrontOfQtTest)
            return;
        DocumentWarnings::install();
        m_inFrontOfQtTest = true;
    }

protected:
    // The results object of each test case in a view about to show announces its functions.
    bool eventFilter(QObject *p_watched, QEvent *p_event) override
    {
        if (p_event->type() != QEvent::Show || m_inFrontOfQtTest)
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
    bool m_watchingViews = false;
    bool m_inFrontOfQtTest = false;
};

int main(int argc, char **argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    QmlTestSetup setup;
    return DocumentWarnings::verdict(
        quick_test_main_with_setup(argc, argv, "veskaro_qml", QUICK_TEST_SOURCE_DIR, &setup));
}

#include "qmltestmain.moc"
