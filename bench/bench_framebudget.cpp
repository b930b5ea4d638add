// The program's window over its real objects, on the virtual display and the virtual microphone
// (run through tests/fixtures/run-test.sh with --display --audio). For each state of an evening it
// reports the frames drawn per second (QQuickWindow::frameSwapped), the process's CPU time per
// second of wall time (every thread: GUI, render, rasteriser, capture, processing) and its
// resident memory; and what one log message costs the window with a short and with a full log.
//
// Each iteration of a state is one second of wall time: --benchmark_min_time=10x measures ten
// seconds per state. QT_QUICK_BACKEND=software measures Qt Quick's software renderer instead of
// the default one.
#include <benchmark/benchmark.h>

#include "applicationsettings.h"
#include "appmgr.h"
#include "basesettings.h"
#include "musiccalibrationfile.h"
#include "qmlaudiointerface.h"
#include "qmlsetup.h"
#include "ummsignal.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

constexpr int kModeUndefined = -1;
constexpr int kModeConcert = 1;
constexpr int kModeRehearsals = 2;
constexpr int kStateReadyForMeasurement = 7;
constexpr int kRoleSensitivity = 262;
constexpr int kRoleCalibrated = 259;

const QString kEstablishment = QStringLiteral("Le Club");
const QString kRoom = QStringLiteral("Grande salle");

// Time for a state to settle (pages laid out, a started blink cycle under way) before it is measured.
constexpr int kSettleMs = 1500;
// Time for the start-up's own transitions to end (both windows' first layout, the controls' colour
// behaviours and state transitions: about 3 s) before the first state is entered.
constexpr int kStartUpMs = 3500;

double processCpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0.0;
}

void runEventLoopFor(int p_ms)
{
    QEventLoop loop;
    QTimer::singleShot(p_ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The program as main() builds it, with a configured establishment: a calibrated microphone and a
// room with a stored correction.
class Program
{
public:
    bool start(QString *p_error)
    {
        ApplicationSettings *settings = ApplicationSettings::instance();
        QmlSetup::setUpEngine(&m_engine);
        settings->baseSettings()->setLocale(QStringLiteral("en_EN"));
        settings->setInitialized(true);
        settings->setEstablishment(kEstablishment);
        settings->baseSettings()->setWindowWidth(1280);
        settings->baseSettings()->setWindowHeight(800);
        settings->baseSettings()->setWindowX(0);
        settings->baseSettings()->setWindowY(0);
        settings->baseSettings()->setWindowVisibility(QWindow::Windowed);
        if (qEnvironmentVariableIsSet("VESKARO_UMM_CONTROL"))
            UmmSignal::sine(1000.0, -30.0);

        QMLAudioInterface *controller = QMLAudioInterface::instance();
        m_audio = controller;
        controller->refresh();
        if (!QTest::qWaitFor([this] { return m_audio->property("deviceIndex").toInt() >= 0; }, 15000))
            return fail(p_error, "the virtual microphone was not found");
        bool set = false;
        QMetaObject::invokeMethod(inputs(), "set", Q_RETURN_ARG(bool, set),
                                  Q_ARG(int, m_audio->property("deviceIndex").toInt()),
                                  Q_ARG(QVariant, QVariant(-30.0)), Q_ARG(int, kRoleSensitivity));
        if (!set || !setCalibrated(true))
            return fail(p_error, "the microphone could not be marked calibrated");

        writeCorrection(settings->inputDeviceId());
        settings->addRoom(kRoom);

        m_engine.load(QUrl(QStringLiteral("qrc:/zelmora/qml/main_desktop.qml")));
        if (m_engine.rootObjects().isEmpty())
            return fail(p_error, "the root document did not load");
        m_window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().constFirst());
        if (!m_window || !QTest::qWaitForWindowExposed(m_window))
            return fail(p_error, "the window was not shown");
        countFrames();
        runEventLoopFor(kStartUpMs);
        return true;
    }

    // Counts the frames of every window shown so far: the main window's apart from the others'
    // (the floating measurement window).
    void countFrames()
    {
        const QList<QWindow *> windows = QGuiApplication::topLevelWindows();
        for (QWindow *window : windows) {
            auto *quick = qobject_cast<QQuickWindow *>(window);
            if (!quick || m_counted.contains(quick))
                continue;
            m_counted.insert(quick);
            std::atomic_int &counter = quick == m_window ? m_frames : m_otherFrames;
            QObject::connect(quick, &QQuickWindow::frameSwapped, quick, [&counter] { ++counter; },
                             Qt::DirectConnection);
        }
    }

    // No record mode, the microphone calibrated or not (the status button then blinks "Calibration
    // Needed"), then the mode asked for.
    bool enter(bool p_calibrated, int p_mode, QString *p_error)
    {
        setMode(kModeUndefined);
        if (!QTest::qWaitFor([this] { return !m_audio->property("audioMeasuring").toBool(); }, 10000))
            return fail(p_error, "the measurement did not stop");
        if (!setCalibrated(p_calibrated))
            return fail(p_error, "the microphone's calibration could not be set");
        if (p_calibrated
            && !QTest::qWaitFor([this] { return m_audio->property("recordState").toInt() == kStateReadyForMeasurement; },
                                10000))
            return fail(p_error, "the controller is not ready to measure");
        if (p_mode != kModeUndefined) {
            setMode(p_mode);
            const char *flag = p_mode == kModeConcert ? "audioRecording" : "audioMeasuring";
            if (!QTest::qWaitFor([&] { return m_audio->property(flag).toBool(); }, 10000))
                return fail(p_error, "the measurement did not start");
        }
        runEventLoopFor(kSettleMs);
        return true;
    }

    void stop()
    {
        setMode(kModeUndefined);
        if (!QTest::qWaitFor([this] { return !m_audio->property("audioMeasuring").toBool(); }, 10000))
            std::fprintf(stderr, "bench_framebudget: the measurement did not stop\n");
    }

    int frames() const { return m_frames.load(); }
    int otherFrames() const { return m_otherFrames.load(); }
    QQuickWindow *window() const { return m_window; }

private:
    static bool fail(QString *p_error, const char *p_text)
    {
        *p_error = QString::fromLatin1(p_text);
        return false;
    }

    QObject *inputs() const
    {
        return m_engine.rootContext()->contextProperty(QStringLiteral("QMLAudioInputModel")).value<QObject *>();
    }

    bool setCalibrated(bool p_calibrated)
    {
        bool set = false;
        QMetaObject::invokeMethod(inputs(), "set", Q_RETURN_ARG(bool, set),
                                  Q_ARG(int, m_audio->property("deviceIndex").toInt()),
                                  Q_ARG(QVariant, QVariant(p_calibrated)), Q_ARG(int, kRoleCalibrated));
        return set;
    }

    void setMode(int p_mode)
    {
        m_audio->setProperty("recordMode", p_mode);
    }

    static void writeCorrection(const QString &p_id)
    {
        const QList<double> level(10, 90.0);
        const QList<double> gain(10, 0.0);
        MusicCalibrationFile file;
        file.create();
        file.writeMainHeader(p_id, kEstablishment, kRoom);
        file.writeRoomCorrectionHeader();
        file.writeConsoleCorrectionHeader();
        file.writeCorrectionResults(level, level, level, level, level, level, gain, gain, gain);
    }

    QQmlApplicationEngine m_engine;
    QObject *m_audio = nullptr;
    QQuickWindow *m_window = nullptr;
    std::atomic_int m_frames{0};
    std::atomic_int m_otherFrames{0};
    QSet<QQuickWindow *> m_counted;
};

Program *s_program = nullptr;

void measureState(benchmark::State &p_state, bool p_calibrated, int p_mode)
{
    QString error;
    if (!s_program->enter(p_calibrated, p_mode, &error)) {
        p_state.SkipWithError(error.toStdString());
        return;
    }
    s_program->countFrames();
    int frames = 0;
    int otherFrames = 0;
    double cpu = 0.0;
    double wall = 0.0;
    for (auto _ : p_state) {
        const int frames0 = s_program->frames();
        const int otherFrames0 = s_program->otherFrames();
        const double cpu0 = processCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        runEventLoopFor(1000);
        const double seconds = double(clock.nsecsElapsed()) * 1e-9;
        frames += s_program->frames() - frames0;
        otherFrames += s_program->otherFrames() - otherFrames0;
        cpu += processCpuSeconds() - cpu0;
        wall += seconds;
        p_state.SetIterationTime(seconds);
    }
    p_state.counters["frames_per_s"] = double(frames) / wall;
    p_state.counters["other_windows_frames_per_s"] = double(otherFrames) / wall;
    p_state.counters["cpu_percent"] = 100.0 * cpu / wall;
    p_state.counters["rss_MiB"] = residentMiB();
}

void BM_idleStatusBlinking(benchmark::State &p_state) { measureState(p_state, false, kModeUndefined); }
void BM_idleNothingBlinking(benchmark::State &p_state) { measureState(p_state, true, kModeUndefined); }
void BM_measuring(benchmark::State &p_state) { measureState(p_state, true, kModeRehearsals); }
void BM_recording(benchmark::State &p_state) { measureState(p_state, true, kModeConcert); }

// Waits until the window has drawn a frame, or until a short while has passed without one (nothing
// visible changed).
void waitForFrame(QQuickWindow *p_window)
{
    QEventLoop loop;
    const QMetaObject::Connection swapped =
        QObject::connect(p_window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(swapped);
}

double threadCpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

// One message recorded while the log holds about range(0) lines, the "Logs" page shown: the GUI
// thread's CPU time until the window has drawn it. The lines are about as long as the program's
// warnings; every hundred messages the log is filled again, so that its length stays about the same.
void BM_logMessage(benchmark::State &p_state)
{
    QString error;
    if (!s_program->enter(true, kModeUndefined, &error)) {
        p_state.SkipWithError(error.toStdString());
        return;
    }
    QQuickWindow *window = s_program->window();
    const int page = window->property("currentIndex").toInt();
    window->setProperty("currentIndex", 6);
    AppMgr *appMgr = AppMgr::instance();
    const int lines = int(p_state.range(0)) - 100;
    const QString filler =
        QStringLiteral("Warning: the record line could not be written, kept for the next minute (%1)");
    QString block;
    for (int i = 0; i < lines; ++i)
        block += filler.arg(i) + QLatin1Char('\n');
    int message = 0;
    for (auto _ : p_state) {
        if (message++ % 100 == 0) {
            appMgr->setLogs(QString());
            appMgr->setLogs(block);
            waitForFrame(window);
        }
        const double cpu0 = threadCpuSeconds();
        appMgr->setLogs(filler.arg(lines + message) + QLatin1Char('\n'));
        waitForFrame(window);
        p_state.SetIterationTime(threadCpuSeconds() - cpu0);
    }
    window->setProperty("currentIndex", page);
    appMgr->setLogs(QString());
}

} // namespace

BENCHMARK(BM_idleStatusBlinking)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_idleNothingBlinking)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_measuring)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_recording)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_logMessage)->Arg(400)->Arg(4000)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QmlSetup::prepareApplication();
    auto *app = new QGuiApplication(argc, argv);
    s_program = new Program;
    QString error;
    int result = 0;
    if (s_program->start(&error)) {
        benchmark::RunSpecifiedBenchmarks();
        s_program->stop();
    } else {
        std::fprintf(stderr, "bench_framebudget: %s\n", qPrintable(error));
        result = 1;
    }
    benchmark::Shutdown();
    delete s_program;
    delete app;
    return result;
}
