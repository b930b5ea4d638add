#pragma once

// A controller over a fake system: a list of audio inputs, a monotonic clock and a wall clock that
// the test moves, and a screenshot series that only records its calls.

#include <QAudioDevice>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

#include "advancedaudiodevice.h"
#include "applicationsettings.h"
#include "appmgr.h"
#include "qmlaudiointerface.h"
#include "resultbuilders.h"
#include "signalprocessingtoolbox.h"

struct FakeSystem
{
    QList<ControllerEnvironment::AudioInput> inputs;
    qint64 ms = 1000000;
    QDateTime now{QDate(2026, 12, 16), QTime(21, 0)};
    QStringList screenshots; // "all|folder|message" of each series
    std::function<void()> duringScreenshot;
    std::function<void()> inputsChanged; // the controller's handler of the system's notice

    void plug(const QString &p_id, const QString &p_description) { inputs.append({p_id, p_description, {}}); }
    // A device of the system, under its own identifier and description.
    void plug(const QAudioDevice &p_device)
    {
        inputs.append({QString::fromUtf8(p_device.id()), p_device.description(), p_device});
    }
    void unplug(const QString &p_id)
    {
        inputs.removeIf([&](const ControllerEnvironment::AudioInput &p_input) { return p_input.id == p_id; });
    }
    void advance(qint64 p_ms)
    {
        ms += p_ms;
        now = now.addMSecs(p_ms);
    }

    ControllerEnvironment environment()
    {
        ControllerEnvironment environment;
        environment.audioInputs = [this] { return inputs; };
        environment.watchAudioInputs = [this](QObject *, std::function<void()> p_changed) {
            inputsChanged = std::move(p_changed);
        };
        environment.monotonicMs = [this] { return ms; };
        environment.now = [this] { return now; };
        environment.takeScreenshot = [this](bool p_all, QString p_folder, bool p_message) {
            screenshots << QStringLiteral("%1|%2|%3").arg(p_all).arg(p_folder).arg(p_message);
            if (duringScreenshot)
                duringScreenshot();
        };
        return environment;
    }
};

// A microphone identifier that no earlier test case has used, so that the microphone file and the
// correction files of one case never reach another.
inline QString freshMicrophoneId()
{
    static int counter = 0;
    return QStringLiteral("mic-%1").arg(++counter);
}

inline void markCalibrated(AdvancedAudioDevice *p_device, double p_sensitivity = -30.0)
{
    p_device->setSensitivity(p_sensitivity, true);
    p_device->setCalibrated(true);
}

// One second of the filter bank at the same level in every weighting and band.
inline ProcessingResults filterBankSecond(double p_level, const QDateTime &p_time)
{
    return flatSecond(p_time, p_level, p_level, p_level);
}

inline MusicLevelResults levelSecond(const QDateTime &p_time, double p_fastA, double p_slowA, double p_fastC = 90,
                                     double p_slowC = 90)
{
    MusicLevelResults r = levelResults(p_time, p_slowA, p_slowA, p_slowC, p_slowC);
    r.fastLAeq = r.rawLAeq = p_fastA;
    r.fastLCeq = r.rawLCeq = p_fastC;
    r.spectrumA = r.spectrumC = QList<double>(10, 70.0);
    return r;
}

// The real system, except that p_clockOffset is added to the monotonic clock (so that the console
// phase can be ended without waiting its 30 s) and no pictures are taken.
inline ControllerEnvironment systemWithClockOffset(const qint64 &p_clockOffset)
{
    ControllerEnvironment environment = ControllerEnvironment::system();
    const auto systemMs = environment.monotonicMs;
    environment.monotonicMs = [systemMs, &p_clockOffset] { return systemMs() + p_clockOffset; };
    environment.takeScreenshot = [](bool, QString, bool) {};
    return environment;
}

// A room phase of at least p_roomSeconds rows, then a console phase whose 30 s are skipped by
// moving p_clockOffset (added to the controller's monotonic clock), then ready for measurement.
// The room phase is started by p_startRoomPhase (from QML, a replica, ...).
inline bool runShortCorrection(QMLAudioInterface &p_controller, qint64 &p_clockOffset, int p_roomSeconds,
                               int p_consoleWaitMs, const std::function<void()> &p_startRoomPhase)
{
    using RS = QMLAudioInterfaceSource::RecordState;
    p_startRoomPhase();
    if (!QTest::qWaitFor([&] { return p_controller.recordState() == RS::StateRoomCorrection; }, 5000))
        return false;
    if (!QTest::qWaitFor([&] { return p_controller.correctionModel()->rowCount() >= p_roomSeconds; }, 15000))
        return false;
    p_controller.setRecordState(RS::StateRoomCorrectionDone);
    p_controller.setRecordState(RS::StateRoomCorrectionValidated);
    if (p_controller.recordState() != RS::StateRoomCorrectionValidated)
        return false;
    p_controller.setRecordState(RS::StateConsoleCorrection);
    if (p_controller.recordState() != RS::StateConsoleCorrection)
        return false;
    // The console phase counts down from 30 s with every second the controller has processed.
    const qint64 consoleMs = p_controller.elapsedTime();
    if (!QTest::qWaitFor([&] { return p_controller.elapsedTime() <= consoleMs - p_consoleWaitMs; },
                         p_consoleWaitMs + 15000))
        return false;
    p_clockOffset += 30000;
    if (!QTest::qWaitFor([&] { return p_controller.recordState() == RS::StateConsoleCorrectionDone; }, 5000))
        return false;
    if (p_controller.audioMeasuring())
        return false;
    p_controller.setRecordState(RS::StateReadyForMeasurement);
    return p_controller.recordState() == RS::StateReadyForMeasurement;
}
