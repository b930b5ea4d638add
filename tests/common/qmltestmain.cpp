// Qt Quick Test main of the QML test groups: the program's QML modules and the same start-up of
// the engine as the program (real framework and core objects); the tests' own helpers come from
// the module TestSupport (testhooks.h), whose screenshots go to this test's folder.
#include "qmlsetup.h"
#include "testhooks.h"

#include <QQmlEngine>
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
    }
    // After the last test, while the application object still exists, as the program ends.
    void cleanupTestCase() { QmlSetup::shutDown(); }
};

QUICK_TEST_MAIN_WITH_SETUP(veskaro_qml, QmlTestSetup)

#include "qmltestmain.moc"
