// Qt Quick Test main of the QML test groups: the program's QML modules and the same start-up of
// the engine as the program (real framework and core objects), plus the context object "QmlTest"
// that saves screenshots of what a test rendered.
#include "qmlmodules.h"
#include "qmlsetup.h"

#include <QDir>
#include <QEventLoop>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QRegularExpression>
#include <QTimer>
#include <QtQuickTest>

class QmlTestHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString screenshotFolder READ screenshotFolder CONSTANT)

public:
    static QString screenshotFolder() { return QStringLiteral(VESKARO_SCREENSHOT_DIR); }

    // Renders p_item and saves it as screenshotFolder/p_name.png (characters other than letters,
    // digits, '-', '_' and '.' become '_'). Returns the file's path, or an empty text when the item
    // could not be grabbed or saved.
    Q_INVOKABLE QString saveScreenshot(QQuickItem *p_item, const QString &p_name)
    {
        if (!p_item || p_name.isEmpty())
            return {};
        QString name = p_name;
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
        if (name.startsWith(QLatin1Char('.')))
            name.prepend(QLatin1Char('_'));
        const QSharedPointer<QQuickItemGrabResult> grab = p_item->grabToImage();
        if (!grab)
            return {};
        QEventLoop loop;
        bool ready = false;
        connect(grab.data(), &QQuickItemGrabResult::ready, &loop, [&]() {
            ready = true;
            loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        QDir().mkpath(screenshotFolder());
        const QString path = QDir(screenshotFolder()).filePath(name + QStringLiteral(".png"));
        return ready && grab->saveToFile(path) ? path : QString();
    }
};

class QmlTestSetup : public QObject
{
    Q_OBJECT

public:
    QmlTestSetup() { QmlSetup::prepareApplication(); }

public slots:
    void qmlEngineAvailable(QQmlEngine *p_engine)
    {
        QmlSetup::setUpEngine(p_engine);
        // Tests also import "zelmora" by its URI; the program's documents reach it through their
        // folder.
        p_engine->addImportPath(QStringLiteral(":/"));
        p_engine->rootContext()->setContextProperty(QStringLiteral("QmlTest"), &m_helper);
    }

private:
    QmlTestHelper m_helper;
};

QUICK_TEST_MAIN_WITH_SETUP(veskaro_qml, QmlTestSetup)

#include "qmltestmain.moc"
