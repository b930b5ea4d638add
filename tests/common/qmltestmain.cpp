// Qt Quick Test main of the QML test groups: the program's QML modules and the same start-up of
// the engine as the program (real framework and core objects), plus the context object "QmlTest"
// that saves screenshots of what a test rendered, chooses what the virtual microphone plays and
// sets the controller's results as the program sets them.
#include "qmlaudiointerface.h"
#include "qmlmodules.h"
#include "qmlsetup.h"
#include "ummsignal.h"

#include <functional>

#include <QDir>
#include <QEventLoop>
#include <QImageReader>
#include <QJSValue>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTimer>
#include <QtQuickTest>

class QmlTestHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString screenshotFolder READ screenshotFolder CONSTANT)
    Q_PROPERTY(bool svgImages READ svgImages CONSTANT)

public:
    static constexpr int kGrabTimeoutMs = 120000;

    static QString screenshotFolder() { return QStringLiteral(VESKARO_SCREENSHOT_DIR); }

    // Whether the image loader can decode SVG files (Qt's SVG image plugin is installed).
    static bool svgImages() { return QImageReader::supportedImageFormats().contains("svg"); }

    // The size an SVG file declares, read by Qt SVG itself; an invalid size for a file that is
    // missing or no valid SVG.
    Q_INVOKABLE QSizeF svgSize(const QUrl &p_url) const
    {
        QSvgRenderer renderer(localPath(p_url));
        return renderer.isValid() ? QSizeF(renderer.defaultSize()) : QSizeF();
    }

    // Draws an SVG file with Qt SVG on grey (black and white pictures both show), p_size pixels
    // on its longer side, and saves it like a
    // screenshot (so a picture can be looked at where the image plugin is missing).
    Q_INVOKABLE QString renderSvg(const QUrl &p_url, const QString &p_name, int p_size) const
    {
        QSvgRenderer renderer(localPath(p_url));
        const QString path = screenshotPath(p_name);
        if (!renderer.isValid() || path.isEmpty() || p_size <= 0)
            return {};
        QSizeF size = QSizeF(renderer.defaultSize());
        size.scale(p_size, p_size, Qt::KeepAspectRatio);
        QImage image(size.toSize(), QImage::Format_ARGB32);
        image.fill(Qt::gray);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        return image.save(path) ? path : QString();
    }

    // Renders p_item (grabToImage) and saves it as screenshotFolder/p_name.png. Returns the file's
    // path, or an empty text when the item could not be grabbed or saved.
    Q_INVOKABLE QString saveScreenshot(QQuickItem *p_item, const QString &p_name)
    {
        const QString path = screenshotPath(p_name);
        if (!p_item || path.isEmpty())
            return {};
        const QSharedPointer<QQuickItemGrabResult> grab = p_item->grabToImage();
        if (!grab)
            return {};
        QEventLoop loop;
        bool ready = false;
        connect(grab.data(), &QQuickItemGrabResult::ready, &loop, [&]() {
            ready = true;
            loop.quit();
        });
        // The grab comes with the window's next frame; a software-rendered window on a loaded
        // machine may take many seconds to draw it. The bound only ends a window that never draws.
        QTimer::singleShot(kGrabTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        if (!ready)
            qWarning("QmlTest.saveScreenshot: no frame of %s within %d s", qPrintable(p_name), kGrabTimeoutMs / 1000);
        return ready && grab->saveToFile(path) ? path : QString();
    }

    // The virtual "UMM" microphone's signal (tests declared AUDIO): a sine whose peak lies
    // p_levelDbfs below full scale, or silence. False when the microphone is not there.
    Q_INVOKABLE bool playSine(double p_frequencyHz, double p_levelDbfs)
    {
        return UmmSignal::sine(p_frequencyHz, p_levelDbfs);
    }
    Q_INVOKABLE bool playSilence() { return UmmSignal::silence(); }

    // Sets a result of the controller (a level, its colour class, a spectrum, the correction name,
    // an overrun count, ...) the way the program sets it: QML and replicas only read results. False
    // for a name that is no result.
    Q_INVOKABLE bool setResult(const QString &p_name, const QVariant &p_value)
    {
        using Controller = QMLAudioInterface;
        using Setter = std::function<void(Controller *, const QVariant &)>;
        const auto number = [](void (Controller::*p_set)(double)) -> Setter {
            return [p_set](Controller *p_c, const QVariant &p_v) { (p_c->*p_set)(p_v.toDouble()); };
        };
        const auto count = [](void (Controller::*p_set)(int)) -> Setter {
            return [p_set](Controller *p_c, const QVariant &p_v) { (p_c->*p_set)(p_v.toInt()); };
        };
        const auto duration = [](void (Controller::*p_set)(qint64)) -> Setter {
            return [p_set](Controller *p_c, const QVariant &p_v) { (p_c->*p_set)(p_v.toLongLong()); };
        };
        const auto list = [](void (Controller::*p_set)(QVariantList)) -> Setter {
            return [p_set](Controller *p_c, const QVariant &p_v) {
                const QVariant value = p_v.metaType() == QMetaType::fromType<QJSValue>()
                    ? p_v.value<QJSValue>().toVariant()
                    : p_v;
                (p_c->*p_set)(value.toList());
            };
        };
        const QHash<QString, Setter> setters = {
            {QStringLiteral("correctionName"),
             [](Controller *p_c, const QVariant &p_v) { p_c->setCorrectionName(p_v.toString()); }},
            {QStringLiteral("elapsedTime"), duration(&Controller::setElapsedTime)},
            {QStringLiteral("octaveFrequencies"), list(&Controller::setOctaveFrequencies)},
            {QStringLiteral("octaveASpectrums"), list(&Controller::setOctaveASpectrums)},
            {QStringLiteral("octaveCSpectrums"), list(&Controller::setOctaveCSpectrums)},
            {QStringLiteral("rawLAeq"), number(&Controller::setRawLAeq)},
            {QStringLiteral("fastLAeq"), number(&Controller::setFastLAeq)},
            {QStringLiteral("fastLAeqThemeIndex"), count(&Controller::setFastLAeqThemeIndex)},
            {QStringLiteral("slowLAeq"), number(&Controller::setSlowLAeq)},
            {QStringLiteral("slowMaxLAeq"), number(&Controller::setSlowMaxLAeq)},
            {QStringLiteral("slowLAeqThemeIndex"), count(&Controller::setSlowLAeqThemeIndex)},
            {QStringLiteral("rawLCeq"), number(&Controller::setRawLCeq)},
            {QStringLiteral("fastLCeq"), number(&Controller::setFastLCeq)},
            {QStringLiteral("fastLCeqThemeIndex"), count(&Controller::setFastLCeqThemeIndex)},
            {QStringLiteral("slowLCeq"), number(&Controller::setSlowLCeq)},
            {QStringLiteral("slowMaxLCeq"), number(&Controller::setSlowMaxLCeq)},
            {QStringLiteral("slowLCeqThemeIndex"), count(&Controller::setSlowLCeqThemeIndex)},
            {QStringLiteral("lAeqOverrunCount"), count(&Controller::setLAeqOverrunCount)},
            {QStringLiteral("lAeqOverrunTime"), duration(&Controller::setLAeqOverrunTime)},
            {QStringLiteral("lCeqOverrunCount"), count(&Controller::setLCeqOverrunCount)},
            {QStringLiteral("lCeqOverrunTime"), duration(&Controller::setLCeqOverrunTime)},
        };
        const Setter set = setters.value(p_name);
        if (!set)
            return false;
        set(QMLAudioInterface::instance(), p_value);
        return true;
    }

private:
    static QString localPath(const QUrl &p_url)
    {
        return p_url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + p_url.path() : p_url.toLocalFile();
    }

    // screenshotFolder/p_name.png, the folder created; characters other than letters, digits, '-',
    // '_' and '.' become '_'. Empty for an empty name.
    static QString screenshotPath(const QString &p_name)
    {
        if (p_name.isEmpty())
            return {};
        QString name = p_name;
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
        if (name.startsWith(QLatin1Char('.')))
            name.prepend(QLatin1Char('_'));
        QDir().mkpath(screenshotFolder());
        return QDir(screenshotFolder()).filePath(name + QStringLiteral(".png"));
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
    // After the last test, while the application object still exists, as the program ends.
    void cleanupTestCase() { QmlSetup::shutDown(); }

private:
    QmlTestHelper m_helper;
};

QUICK_TEST_MAIN_WITH_SETUP(veskaro_qml, QmlTestSetup)

#include "qmltestmain.moc"
