#include "testhooks.h"

#include "appmgr.h"
#include "qmlaudiointerface.h"
#include "qmlcorrectionresultmodel.h"
#include "qmlrealtimemodel.h"
#include "updatemgr.h"
#include "ummsignal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJSValue>
#include <QKeyEvent>
#include <QPainter>
#include <QPoint>
#include <QProcess>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QSvgRenderer>
#include <QThread>
#include <QTimeZone>
#include <QTimer>

namespace {

QString s_screenshotFolder;
int s_restarts = 0;
int s_powerOffs = 0;

constexpr const char *kUrlSchemes[] = {"mailto", "http", "https"};

// The hooks of the engines alive; the application manager's handlers stay installed once set.
QList<TestHooks *> &all()
{
    static QList<TestHooks *> s_all;
    return s_all;
}

QString localPath(const QUrl &p_url)
{
    return p_url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + p_url.path() : p_url.toLocalFile();
}

// screenshotFolder/p_name.png, the folder created; characters other than letters, digits, '-', '_'
// and '.' become '_'. Empty for an empty name.
QString screenshotPath(const QString &p_name)
{
    if (p_name.isEmpty())
        return {};
    QString name = p_name;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    if (name.startsWith(QLatin1Char('.')))
        name.prepend(QLatin1Char('_'));
    QDir().mkpath(s_screenshotFolder);
    return QDir(s_screenshotFolder).filePath(name + QStringLiteral(".png"));
}

QMLRealTimeModel *realTimeModel() { return QMLAudioInterface::instance()->realTimeModel(); }

// A list of numbers from QML (a JavaScript array) or C++.
QList<double> numbers(const QVariant &p_value)
{
    const QVariant value =
        p_value.metaType() == QMetaType::fromType<QJSValue>() ? p_value.value<QJSValue>().toVariant() : p_value;
    QList<double> list;
    for (const QVariant &item : value.toList())
        list.append(item.toDouble());
    return list;
}

} // namespace

TestHooks::TestHooks(QObject *p_parent) : QObject(p_parent)
{
    static const bool s_handlersInstalled = [] {
        AppMgr::instance()->setRestartHandler([] {
            ++s_restarts;
            for (TestHooks *hooks : std::as_const(all()))
                emit hooks->restartsChanged();
        });
        AppMgr::instance()->setPowerOffHandler([] {
            ++s_powerOffs;
            for (TestHooks *hooks : std::as_const(all()))
                emit hooks->powerOffsChanged();
        });
        return true;
    }();
    Q_UNUSED(s_handlersInstalled);
    all().append(this);
    for (const char *scheme : kUrlSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

TestHooks::~TestHooks()
{
    for (const char *scheme : kUrlSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    all().removeOne(this);
}

void TestHooks::setScreenshotFolder(const QString &p_folder) { s_screenshotFolder = p_folder; }

QString TestHooks::screenshotFolder() { return s_screenshotFolder; }

bool TestHooks::svgImages() { return QImageReader::supportedImageFormats().contains("svg"); }

QString TestHooks::timeZoneId() { return QString::fromLatin1(QTimeZone::systemTimeZoneId()); }

bool TestHooks::refreshingPictures()
{
    return qEnvironmentVariable("VESKARO_REFRESH_PICTURES") == QLatin1String("1");
}

QSizeF TestHooks::svgSize(const QUrl &p_url) const
{
    QSvgRenderer renderer(localPath(p_url));
    return renderer.isValid() ? QSizeF(renderer.defaultSize()) : QSizeF();
}

QString TestHooks::renderSvg(const QUrl &p_url, const QString &p_name, int p_size) const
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

QSize TestHooks::imageSize(const QString &p_path) const
{
    return QImageReader(p_path).size();
}

int TestHooks::pixelsUnlike(const QString &p_path, const QColor &p_color) const
{
    const QImage image = QImage(p_path).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return -1;
    const QRgb colour = p_color.rgba();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += line[x] != colour ? 1 : 0;
    }
    return count;
}

QString TestHooks::imageDifference(const QString &p_expectedPath, const QString &p_actualPath,
                                   int p_tolerance, int p_pixels) const
{
    const auto read = [](const QString &p_path) {
        const QUrl url(p_path);
        return QImage(url.isLocalFile() ? url.toLocalFile() : p_path).convertToFormat(QImage::Format_ARGB32);
    };
    const QImage expected = read(p_expectedPath);
    const QImage actual = read(p_actualPath);
    if (expected.isNull() || actual.isNull())
        return QStringLiteral("cannot read %1").arg(expected.isNull() ? p_expectedPath : p_actualPath);
    if (expected.size() != actual.size())
        return QStringLiteral("%1 × %2 pixels, now %3 × %4")
            .arg(expected.width())
            .arg(expected.height())
            .arg(actual.width())
            .arg(actual.height());
    qint64 count = 0;
    int most = 0;
    QPoint first;
    for (int y = 0; y < expected.height(); ++y) {
        const QRgb *was = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        const QRgb *now = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        for (int x = 0; x < expected.width(); ++x) {
            const int delta = std::max(
                {std::abs(qRed(was[x]) - qRed(now[x])), std::abs(qGreen(was[x]) - qGreen(now[x])),
                 std::abs(qBlue(was[x]) - qBlue(now[x])), std::abs(qAlpha(was[x]) - qAlpha(now[x]))});
            if (delta == 0)
                continue;
            // The first pixel that is too far off, else the first that differs.
            if (count == 0 || (delta > p_tolerance && most <= p_tolerance))
                first = QPoint(x, y);
            ++count;
            most = std::max(most, delta);
        }
    }
    if (most <= p_tolerance && count <= p_pixels)
        return {};
    return QStringLiteral(
               "%1 of %2 pixels differ, by up to %3 (allowed: %4 pixels, by up to %5), the first at "
               "(%6, %7)")
        .arg(count)
        .arg(qint64(expected.width()) * expected.height())
        .arg(most)
        .arg(p_pixels)
        .arg(p_tolerance)
        .arg(first.x())
        .arg(first.y());
}

QString TestHooks::saveScreenshot(QQuickItem *p_item, const QString &p_name)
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
    // The grab comes with the window's next frame; a software-rendered window on a loaded machine
    // may take many seconds to draw it. The bound only ends a window that never draws.
    QTimer::singleShot(kGrabTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (!ready)
        qWarning("TestHooks.saveScreenshot: no frame of %s within %d s", qPrintable(p_name), kGrabTimeoutMs / 1000);
    return ready && grab->saveToFile(path) ? path : QString();
}

QString TestHooks::saveWindow(QQuickWindow *p_window, const QString &p_name) const
{
    if (!p_window)
        return {};
    QDir().mkpath(s_screenshotFolder);
    const QString path = QDir(s_screenshotFolder).filePath(p_name + QStringLiteral(".png"));
    return p_window->grabWindow().save(path) ? path : QString();
}

bool TestHooks::playSine(double p_frequencyHz, double p_levelDbfs)
{
    return UmmSignal::sine(p_frequencyHz, p_levelDbfs);
}

bool TestHooks::playTones(const QList<double> &p_frequenciesHz, const QList<double> &p_levelsDbfs)
{
    return UmmSignal::tones(p_frequenciesHz, p_levelsDbfs);
}

bool TestHooks::playSilence() { return UmmSignal::silence(); }

bool TestHooks::setResult(const QString &p_name, const QVariant &p_value)
{
    using Setter = std::function<void(QMLAudioInterface *, const QVariant &)>;
    // The simple source's setter, as the program calls it: the controller's own refuses the write.
#define VESKARO_RESULT(NAME, VALUE)                                                                            \
    [](QMLAudioInterface *p_c, const QVariant &p_v) { p_c->QMLAudioInterfaceSimpleSource::set##NAME(VALUE); }
    const QHash<QString, Setter> setters = {
        {QStringLiteral("correctionName"), VESKARO_RESULT(CorrectionName, p_v.toString())},
        {QStringLiteral("elapsedTime"), VESKARO_RESULT(ElapsedTime, p_v.toLongLong())},
        {QStringLiteral("octaveFrequencies"), VESKARO_RESULT(OctaveFrequencies, numbers(p_v))},
        {QStringLiteral("octaveASpectrums"), VESKARO_RESULT(OctaveASpectrums, numbers(p_v))},
        {QStringLiteral("octaveCSpectrums"), VESKARO_RESULT(OctaveCSpectrums, numbers(p_v))},
        {QStringLiteral("rawLAeq"), VESKARO_RESULT(RawLAeq, p_v.toDouble())},
        {QStringLiteral("fastLAeq"), VESKARO_RESULT(FastLAeq, p_v.toDouble())},
        {QStringLiteral("fastLAeqThemeIndex"), VESKARO_RESULT(FastLAeqThemeIndex, p_v.toInt())},
        {QStringLiteral("slowLAeq"), VESKARO_RESULT(SlowLAeq, p_v.toDouble())},
        {QStringLiteral("slowMaxLAeq"), VESKARO_RESULT(SlowMaxLAeq, p_v.toDouble())},
        {QStringLiteral("slowLAeqThemeIndex"), VESKARO_RESULT(SlowLAeqThemeIndex, p_v.toInt())},
        {QStringLiteral("rawLCeq"), VESKARO_RESULT(RawLCeq, p_v.toDouble())},
        {QStringLiteral("fastLCeq"), VESKARO_RESULT(FastLCeq, p_v.toDouble())},
        {QStringLiteral("fastLCeqThemeIndex"), VESKARO_RESULT(FastLCeqThemeIndex, p_v.toInt())},
        {QStringLiteral("slowLCeq"), VESKARO_RESULT(SlowLCeq, p_v.toDouble())},
        {QStringLiteral("slowMaxLCeq"), VESKARO_RESULT(SlowMaxLCeq, p_v.toDouble())},
        {QStringLiteral("slowLCeqThemeIndex"), VESKARO_RESULT(SlowLCeqThemeIndex, p_v.toInt())},
        {QStringLiteral("lAeqOverrunCount"), VESKARO_RESULT(LAeqOverrunCount, p_v.toInt())},
        {QStringLiteral("lAeqOverrunTime"), VESKARO_RESULT(LAeqOverrunTime, p_v.toLongLong())},
        {QStringLiteral("lCeqOverrunCount"), VESKARO_RESULT(LCeqOverrunCount, p_v.toInt())},
        {QStringLiteral("lCeqOverrunTime"), VESKARO_RESULT(LCeqOverrunTime, p_v.toLongLong())},
    };
#undef VESKARO_RESULT
    const Setter set = setters.value(p_name);
    if (!set)
        return false;
    set(QMLAudioInterface::instance(), p_value);
    return true;
}

void TestHooks::setResultRow(int p_row, const QList<double> &p_values)
{
    QMLAudioInterface::instance()->correctionResultModel()->appendRow(p_row, p_values);
}

void TestHooks::clearResultRows() { QMLAudioInterface::instance()->correctionResultModel()->init(); }

void TestHooks::appendPoint(const QDateTime &p_time, double p_slowLAeq, double p_slowLCeq)
{
    realTimeModel()->appendData(p_time, p_slowLAeq, p_slowLCeq, p_slowLAeq, p_slowLCeq);
}

void TestHooks::appendMinutes(const QDateTime &p_start, int p_count)
{
    for (int i = 0; i < p_count; ++i)
        appendPoint(p_start.addSecs(60LL * i), 95.0 + 8.0 * std::sin(i / 7.0), 110.0 + 6.0 * std::cos(i / 11.0));
}

void TestHooks::clearPoints() { realTimeModel()->clear(); }

int TestHooks::restarts() { return s_restarts; }

int TestHooks::powerOffs() { return s_powerOffs; }

bool TestHooks::updaterRunning() const
{
    const QProcess *updater = UpdateMgr::instance()->findChild<QProcess *>();
    return updater && updater->state() != QProcess::NotRunning;
}

void TestHooks::clearOpenedUrls()
{
    m_opened.clear();
    emit openedUrlsChanged();
}

void TestHooks::open(const QUrl &p_url)
{
    m_opened.append(p_url.toString());
    emit openedUrlsChanged();
}

void TestHooks::log(const QString &p_message)
{
    const QMessageLogContext context(__FILE__, __LINE__, Q_FUNC_INFO, "default");
    myMessageOutput(QtInfoMsg, context, p_message);
}

void TestHooks::logFromThread(const QString &p_prefix, int p_count)
{
    QThread *thread = QThread::create([p_prefix, p_count] {
        for (int i = 1; i <= p_count; ++i)
            log(p_prefix + QLatin1Char(' ') + QString::number(i));
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

bool TestHooks::pressKey(QQuickItem *p_item, int p_key)
{
    if (!p_item)
        return false;
    QKeyEvent press(QEvent::KeyPress, p_key, p_key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(p_item, &press);
    QKeyEvent release(QEvent::KeyRelease, p_key, press.modifiers());
    QCoreApplication::sendEvent(p_item, &release);
    return press.isAccepted();
}

QStringList TestHooks::fileNames(const QUrl &p_folder, const QString &p_pattern) const
{
    return QDir(localPath(p_folder), p_pattern, QDir::Name, QDir::Files).entryList();
}

QStringList TestHooks::homeFiles(const QString &p_pattern) const
{
    QStringList paths;
    // The program's folders are hidden ones (.config, .local).
    QDirIterator it(QDir::homePath(), {p_pattern}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    paths.sort();
    return paths;
}

QString TestHooks::readLatin1(const QString &p_path) const
{
    QFile file(p_path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

QVariant TestHooks::iniValue(const QString &p_path, const QString &p_key) const
{
    return QSettings(p_path, QSettings::IniFormat).value(p_key);
}

bool TestHooks::exists(const QString &p_path) const { return QFileInfo::exists(p_path); }

bool TestHooks::writeFile(const QString &p_path)
{
    QDir().mkpath(QFileInfo(p_path).absolutePath());
    QFile file(p_path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}
