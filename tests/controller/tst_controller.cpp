// The controller over fake inputs and clocks, with the real engine objects behind it: microphone
// list, measuring and recording, record state and modes, levels, calibration and elapsed time.
// Where a capture must really start and stop, an input is the virtual microphone.

#include <QAudioSource>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

#include "appdirectories.h"
#include "calibrationprocessingmodule.h"
#include "controllerfixture.h"
#include "datamusicrecordmgr.h"
#include "filterbankprocessingmodule.h"
#include "messagelog.h"
#include "musiclevelprocessingmodule.h"
#include "ummdevice.h"

using RS = QMLAudioInterfaceSource::RecordState;
using RM = QMLAudioInterfaceSource::RecordMode;

// Lets a record state travel in a QVariant: the data tables have RS columns, and the spies'
// arguments are read back with value<RS>().
Q_DECLARE_METATYPE(RS)

class TestQMLAudioInterface : public QObject
{
    Q_OBJECT

private:
    // Must outlive the controller, because the functions made by environment() hold its address.
    // Being declared first it is destroyed last, and init() assigns into it instead of making
    // another object, so the address stays the same for the whole run.
    FakeSystem m_system;
    // Made anew by make() and released in cleanup(), so each data row that uses a controller works
    // on its own one. The helpers below dereference it without a check and need make() to have
    // run.
    std::unique_ptr<QMLAudioInterface> m_controller;
    // Records the texts that the application's message signal carries. It is renewed by init(), so
    // it holds the messages of the current row alone; tests that walk through states first clear
    // it before the step they examine.
    std::unique_ptr<QSignalSpy> m_messages;
    // Fresh for every row. Tests that need more than one microphone derive the other identifiers
    // from it, such as "mic-7-other" from "mic-7", so that those are unused as well.
    QString m_micId;

    ApplicationSettings *settings() { return ApplicationSettings::instance(); }
    DataMusicRecordMgr *records() { return DataMusicRecordMgr::instance(); }

    QMLAudioInterface *make()
    {
        // The old controller is destroyed before the new one is constructed. Assigning the new one
        // directly would let both live for a moment on the same settings and record singletons.
        m_controller.reset();
        m_controller = std::make_unique<QMLAudioInterface>(nullptr, m_system.environment());
        return m_controller.get();
    }
    AdvancedAudioDevice *device(const QString &p_id) { return m_controller->audioInputModel()->deviceFromId(p_id); }
    // A second of the calibration module's run, as it reaches the controller.
    static void feedCalibrator(QMLAudioInterface *p_c, double p_dB, double p_dBA)
    {
        // Both levels are relative to the sensitivity in force. From the expected values below,
        // p_dB moves the sensitivity to old + p_dB - 94, and p_dBA decides whether the corrected
        // reading counts as 94 dB. The generation is read at the moment of the call, so that the
        // reading belongs to the module's present run.
        ProcessingResults r;
        r.dB = p_dB;
        r.dBA = p_dBA;
        r.generation = p_c->m_calibrationModule->generation();
        p_c->onCalibrationProcessingResultsReady(r);
    }
    QStringList messages() const
    {
        QStringList texts;
        // The first argument of the message signal is its text.
        for (const QList<QVariant> &args : std::as_const(*m_messages))
            texts << args.at(0).toString();
        return texts;
    }
    // One calibrated microphone, selected.
    QMLAudioInterface *makeWithMicrophone()
    {
        // With the stored choice emptied by init(), the controller selects the first microphone it
        // offers, so this one is in use as soon as make() returns. Its capture device is null:
        // levels reach the controller only when a test feeds them.
        m_system.plug(m_micId, QStringLiteral("UMM-6 Test"));
        QMLAudioInterface *c = make();
        markCalibrated(device(m_micId));
        return c;
    }
    void feed(int p_seconds, double p_level = 80.0)
    {
        // The clock moves before each second is built, so that every second has a later time than
        // the one before. The seconds enter at the level module with the filter bank's current
        // generation, as if the filter bank had just delivered them; no audio is needed. This
        // requires a controller whose filter bank still exists.
        for (int i = 0; i < p_seconds; ++i) {
            m_system.advance(1000);
            ProcessingResults second = filterBankSecond(p_level, m_system.now);
            second.generation = m_controller->m_filterBankModule->generation();
            m_controller->m_levelModule->onProcessingResultsReady(second);
        }
    }
    // Walks the correction workflow up to p_target (Idle is where a microphone without a
    // correction starts).
    void driveTo(RS p_target)
    {
        QMLAudioInterface *c = m_controller.get();
        // The path passes the room phase twice, before and after a pause, so that later states are
        // reached with a resumed correction. The walk ends at the first state equal to p_target:
        // for the room phase after one step, for the pause after two, and for Idle before any
        // step.
        const QList<RS> path{RS::StateRoomCorrection,        RS::StateRoomCorrectionPaused,
                             RS::StateRoomCorrection,        RS::StateRoomCorrectionDone,
                             RS::StateRoomCorrectionValidated, RS::StateConsoleCorrection,
                             RS::StateConsoleCorrectionDone, RS::StateReadyForMeasurement,
                             RS::StateMeasurement};
        // A failed QCOMPARE leaves only this helper. The calling test is marked as failed but runs
        // on from whatever state was reached, so the first message in the output is the one to
        // read.
        QCOMPARE(c->recordState(), RS::StateIdle);
        for (RS step : path) {
            if (c->recordState() == p_target)
                return;
            c->setRecordState(step);
            QCOMPARE(c->recordState(), step);
            // The two phases that measure need some seconds to have results and chart rows. Four
            // seconds leave the console phase well within its 30 s, so the walk itself ends it by
            // requesting the next state.
            if (step == RS::StateRoomCorrection || step == RS::StateConsoleCorrection)
                feed(4);
        }
        QCOMPARE(c->recordState(), p_target);
    }
    void enterMeasurementMode(RM p_mode)
    {
        // Stops one step short of measurement on purpose: choosing the mode requests the
        // measurement state itself, so the mode's own path into measuring is the one exercised.
        driveTo(RS::StateReadyForMeasurement);
        m_controller->setRecordMode(p_mode);
    }

private slots:
    // Qt Test runs this once, and init() and cleanup() around every data row. A slot whose name
    // ends in _data fills the table for the slot of the same name without that ending.
    void initTestCase();
    void init();
    void cleanup();

    void refreshTable_data();
    void refreshTable();
    void unplugAndReplug();
    void deviceIndexTable_data();
    void deviceIndexTable();

    void measuringMessages_data();
    void measuringMessages();
    void measuringOnResetsDisplay();
    void measuringOffAlwaysWorks();
    void unplugDuringMeasurementStopsEverything_data();
    void unplugDuringMeasurementStopsEverything();
    void silentMicrophoneKeepsMeasuring();
    void unplugDuringCorrection_data();
    void unplugDuringCorrection();
    void recordingTakesCurrentMaxima();
    void shutDownEndsTheRecordAsStopDoes();
    void recordThatCannotStart_data();
    void recordThatCannotStart();
    void recordingOnlyWhileMeasuring_data();
    void recordingOnlyWhileMeasuring();
    void deviceIndexOutsideTheListRefused();
    void eventNameTable_data();
    void eventNameTable();
    void eventNameFrozenWhileRecording();
    void recordFolderSetFromTheStart();
    void rangeOfSelectedMicrophone();
    void refreshCorrectionWithoutRoom();

    void recordStateRequests_data();
    void recordStateRequests();
    void equalRequestDoesNothing();
    void unknownEnumeratorsRefused_data();
    void unknownEnumeratorsRefused();
    void consolePhaseEndsAfterThirtySeconds();

    void automaticModeClearsEventName();
    void concertModeRecordsOnlyAcceptedMeasurement();
    void leavingConcertCapturesEveryPage();
    void modeChangeSetsRecording();
    void concertTimerDelays_data();
    void concertTimerDelays();
    void concertTimerFlow();
    void leavingConcertStopsBothTimers();
    void screenshotSeriesNotStartedTwice();
    void trigger_data();
    void trigger();
    void enteringAutomaticRestartsDebounce();

    void colourClasses_data();
    void colourClasses();
    void colourKeptWhenLevelRepeats();
    void chartPoints();
    void undefinedModeFreezesLevels();
    void slowMaximumAfterSlowWindow();
    void correctionPreviewFillsRoomRows();

    void calibrationSequence();
    void calibrationRounding_data();
    void calibrationRounding();
    void calibrationBreakRestartsCount();
    void cancelRestoresPreviousCalibration();
    void calibrationRefusedWhileMeasuringOrWithoutDevice();
    void calibrationFromUnusableSensitivity_data();
    void calibrationFromUnusableSensitivity();
    void sensitivityWritesChecked_data();
    void sensitivityWritesChecked();
    void microphoneChangeCancelsCalibration();
    void everyCalibrationExit_data();
    void everyCalibrationExit();
    void correctionInProgressKept_data();
    void correctionInProgressKept();

    void elapsedTimeTable();
    void msToTime_data();
    void msToTime();
};

void TestQMLAudioInterface::initTestCase()
{
    // The type must be registered before a QSignalSpy is set on recordStateChanged, since the spy
    // stores the argument as a QVariant.
    qRegisterMetaType<RS>();
    ApplicationSettings *s = settings();
    s->setEstablishment(QStringLiteral("Le Club"));
    s->addRoom(QStringLiteral("Main Hall"));
    // Adding a room also selects it. The correction workflow in the tests works on this selected
    // room, and correctionInProgressKept() relies on the same behaviour to change the room.
    QCOMPARE(s->roomIndex(), s->roomModel()->rowCount() - 1);
}

void TestQMLAudioInterface::init()
{
    // Empties the inputs, the screenshots and both hooks and sets the clocks back to their
    // starting values, without moving the object that the environments refer to.
    m_system = FakeSystem();
    m_micId = freshMicrophoneId();
    // The settings are one object for the whole process, so each value that a test changes and
    // another relies on is put back here. An empty identifier stands for no stored choice, which
    // lets the first microphone be selected.
    settings()->setInputDeviceId(QString());
    // The rows of colourClasses() are computed for these two maxima, 102 and 118, and
    // shutDownEndsTheRecordAsStopDoes() expects 102 in a new record.
    settings()->setMaxdBA(102);
    settings()->setMaxdBC(118);
    settings()->setRecordTimerEnabled(false);
    // The rows of trigger() are computed for 75 dB held for 5 s.
    settings()->setContinuousModeTriggerValue(75);
    settings()->setContinuousModeTriggerTime(5);
    m_messages = std::make_unique<QSignalSpy>(AppMgr::instance(), &AppMgr::messageChanged);
}

void TestQMLAudioInterface::cleanup()
{
    // Runs after a failed test too. The record manager is a singleton, so a record left running
    // would still be open when the next controller is made. It is ended while the controller that
    // runs it exists.
    if (m_controller && m_controller->audioRecording())
        m_controller->setAudioRecording(false);
    m_controller.reset();
}

// --- Microphones -------------------------------------------------------------------------------

void TestQMLAudioInterface::refreshTable_data()
{
    QTest::addColumn<QStringList>("inputs"); // "id|description"
    QTest::addColumn<QString>("stored");
    // The number of microphones offered, which can be smaller than the number of inputs, followed
    // by the selected row, or -1 for none.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("storedAfter");

    QTest::newRow("first start") << QStringList{"a|UMM-6 A"} << "" << 1 << 0 << "a";
    QTest::newRow("lower-case umm not offered") << QStringList{"a|umm-6 A", "b|Built-in"} << "" << 0 << -1 << "";
    // A stored microphone that is absent is not replaced by one that is present: nothing is
    // selected and the stored identifier stays, so that it is taken again when it returns.
    QTest::newRow("stored absent, other present") << QStringList{"a|UMM-6 A"} << "gone" << 1 << -1 << "gone";
    // The line input is left out of the list, so the third input is row 1 of 2: the index counts
    // offered microphones, not inputs of the system.
    QTest::newRow("stored second") << QStringList{"a|UMM-6 A", "x|Line in", "b|UMM-6 B"} << "b" << 2 << 1 << "b";
}

void TestQMLAudioInterface::refreshTable()
{
    QFETCH(QStringList, inputs);
    QFETCH(QString, stored);
    QFETCH(int, rows);
    QFETCH(int, index);
    QFETCH(QString, storedAfter);
    // The short identifiers of the table are made unique for the row. An empty one has to stay
    // empty, because a bare prefix would read as a stored microphone that is absent.
    const QString prefix = m_micId + QLatin1Char('-');
    const auto qualified = [&](const QString &p_id) { return p_id.isEmpty() ? QString() : prefix + p_id; };
    for (const QString &input : inputs)
        m_system.plug(prefix + input.section(QLatin1Char('|'), 0, 0), input.section(QLatin1Char('|'), 1));
    settings()->setInputDeviceId(qualified(stored));

    QMLAudioInterface *c = make();
    // A second refresh with nothing plugged or unplugged changes nothing.
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass checks what the constructor did, the second what the refresh at the end
        // of the first pass left.
        QCOMPARE(c->audioInputModel()->rowCount(), rows);
        QCOMPARE(c->deviceIndex(), index);
        QCOMPARE(settings()->inputDeviceId(), qualified(storedAfter));
        c->refresh();
    }
    if (index >= 0) {
        // Selecting a microphone gives the modules their input but does not start them.
        QCOMPARE(c->m_filterBankModule->isRunning(), false);
        // The selected microphone feeds both modules: a start makes them run.
        c->m_calibrationModule->start();
        QVERIFY(c->m_calibrationModule->isRunning());
        c->m_calibrationModule->stop();
    }
}

void TestQMLAudioInterface::unplugAndReplug()
{
    const QString other = m_micId + QStringLiteral("-other");
    m_system.plug(m_micId, QStringLiteral("UMM-6 A"));
    m_system.plug(other, QStringLiteral("UMM-6 B"));
    QMLAudioInterface *c = make();
    QCOMPARE(c->deviceIndex(), 0);
    // Kept from before the unplugging, so that the object can be examined once it is out of the
    // list.
    AdvancedAudioDevice *first = device(m_micId);

    m_system.unplug(m_micId);
    bool removed = false;
    {
        // The log lives only for the duration of the refresh, so its answer is carried out of the
        // block in a variable and checked afterwards.
        const MessageLog log(MessageLog::Quiet);
        c->refresh();
        removed = log.contains(QStringLiteral("Remove device :  \"%1\"").arg(m_micId));
    }
    QVERIFY(removed);
    QCOMPARE(c->audioInputModel()->rowCount(), 1);
    // The other microphone is still there and moves up to row 0, yet nothing is selected. Keeping
    // the old index 0 would have switched to it unnoticed.
    QCOMPARE(c->deviceIndex(), -1);
    QVERIFY(!c->m_calibrationModule->isRunning());
    // The object leaves the model but keeps its owner, so pointers held elsewhere stay valid until
    // the controller goes.
    QCOMPARE(first->parent(), c); // kept, not deleted

    // The stored choice stays: no refresh switches to the other microphone by itself, and the
    // replugged one is selected again, behind the other in the list.
    for (int pass = 0; pass < 2; ++pass) {
        QCOMPARE(settings()->inputDeviceId(), m_micId);
        c->refresh();
        QCOMPARE(c->deviceIndex(), -1);
    }
    m_system.plug(m_micId, QStringLiteral("UMM-6 A"));
    c->refresh();
    // The list keeps the order of arrival, not the order of first appearance: the returning
    // microphone is appended, which is why its index is now 1 instead of 0.
    QCOMPARE(c->audioInputModel()->deviceIdList(), (QStringList{other, m_micId}));
    QCOMPARE(c->deviceIndex(), 1);
    QCOMPARE(settings()->inputDeviceId(), m_micId);
    // The operator's choice of the other one.
    c->setDeviceIndex(0);
    QCOMPARE(settings()->inputDeviceId(), other);
}

void TestQMLAudioInterface::deviceIndexTable_data()
{
    QTest::addColumn<int>("microphones");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("index");
    // True where a microphone stays selected, in which case the stored identifier must be that of
    // the resulting index. Where it is false, the stored identifier must be empty.
    QTest::addColumn<bool>("idKept");

    // Outside the list a request is refused: the first microphone, selected at start, stays.
    QTest::newRow("row 1 of 3") << 3 << 1 << 1 << true;
    QTest::newRow("the row count") << 3 << 3 << 0 << true;
    QTest::newRow("far beyond the end") << 3 << 40 << 0 << true;
    // Of the negative values, -1 is a valid request: it deselects and empties the stored choice.
    // The next row shows that anything below it is refused.
    QTest::newRow("none") << 3 << -1 << -1 << false;
    QTest::newRow("below -1") << 3 << -5 << 0 << true;
    // Row 0 does not exist in an empty list, so the request is refused and the state at start
    // stays: index -1 and nothing stored.
    QTest::newRow("empty model") << 0 << 0 << -1 << false;
}

void TestQMLAudioInterface::deviceIndexTable()
{
    QFETCH(int, microphones);
    QFETCH(int, request);
    QFETCH(int, index);
    QFETCH(bool, idKept);
    for (int i = 0; i < microphones; ++i)
        m_system.plug(m_micId + QString::number(i), QStringLiteral("UMM-6 %1").arg(i));
    QMLAudioInterface *c = make();
    c->setDeviceIndex(request);
    // For a refused request the expected index is 0, the microphone selected at start, rather than
    // the one asked for.
    QCOMPARE(c->deviceIndex(), index);
    if (idKept)
        QCOMPARE(settings()->inputDeviceId(), m_micId + QString::number(index));
    else
        QCOMPARE(settings()->inputDeviceId(), QString());
    // Without a microphone no module may be left with an input: a start does nothing.
    c->m_filterBankModule->start();
    // In this table a microphone is selected exactly where its identifier is kept, so one column
    // serves for both checks.
    QCOMPARE(c->m_filterBankModule->isRunning(), idKept);
    c->m_filterBankModule->stop();
}

// --- Measuring, recording, event name ------------------------------------------------------------

void TestQMLAudioInterface::measuringMessages_data()
{
    QTest::addColumn<QString>("setup");
    // The one message the user sees, or empty for none.
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("measuring");

    QTest::newRow("no microphone") << "none" << "No Device Found." << false;
    QTest::newRow("unplugged, list not refreshed")
        << "unplugged" << "Device not valid : Ensure that the device is properly connected." << false;
    // The microphone is plugged but never marked, as one used for the first time.
    QTest::newRow("not calibrated") << "uncalibrated"
                                    << "Device not calibrated : Ensure that the device is calibrated." << false;
    // Flagged calibrated, with a sensitivity no calibration gives: levels tens of dB off or NaN.
    for (const char *sensitivity : {"missing", "nan", "50"})
        QTest::addRow("flagged, sensitivity %s", sensitivity)
            << sensitivity << "Device not calibrated : Ensure that the device is calibrated." << false;
    QTest::newRow("ready") << "calibrated" << "" << true;
}

void TestQMLAudioInterface::measuringMessages()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(bool, measuring);
    if (setup != QLatin1String("none"))
        m_system.plug(m_micId, QStringLiteral("UMM-6 A"));
    QMLAudioInterface *c = make();
    // Marked calibrated before it is unplugged, so that the missing connection is the only reason
    // left for a refusal.
    if (setup == QLatin1String("calibrated") || setup == QLatin1String("unplugged"))
        markCalibrated(device(m_micId));
    // No refresh follows, so the controller's own list still has the microphone. Only a look at
    // the system's list at the moment of starting can find it gone.
    if (setup == QLatin1String("unplugged"))
        m_system.unplug(m_micId);
    if (setup == QLatin1String("missing") || setup == QLatin1String("nan") || setup == QLatin1String("50")) {
        // As a model write (or the file edited by hand) can leave it.
        if (setup != QLatin1String("missing"))
            device(m_micId)->setSensitivity(setup == QLatin1String("nan") ? std::nan("") : 50.0, true);
        device(m_micId)->setCalibrated(true);
        // The flag was set to true just above, yet the model reports false: the flag counts only
        // together with a usable sensitivity. The user interface thus agrees with the refusal that
        // follows.
        const QModelIndex row = c->audioInputModel()->index(c->deviceIndex());
        QCOMPARE(c->audioInputModel()->data(row, QMLAudioInputModel::CalibratedRole).toBool(), false);
    }
    QSignalSpy changed(c, &QMLAudioInterface::audioMeasuringChanged);

    c->setAudioMeasuring(true);
    QCOMPARE(c->audioMeasuring(), measuring);
    // A refused start must not signal at all, not even a change to true and back.
    QCOMPARE(changed.count(), measuring ? 1 : 0);
    QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(c->m_filterBankModule->isRunning(), measuring);
}

void TestQMLAudioInterface::measuringOnResetsDisplay()
{
    QMLAudioInterface *c = makeWithMicrophone();
    // The qualified calls go straight to the base class and write the displayed values without the
    // controller's own handling. This plants leftovers of an earlier measurement for the start to
    // clear.
    c->QMLAudioInterfaceSimpleSource::setFastLAeq(99);
    c->QMLAudioInterfaceSimpleSource::setFastLAeqThemeIndex(3);
    c->QMLAudioInterfaceSimpleSource::setSlowMaxLCeq(110);
    c->QMLAudioInterfaceSimpleSource::setOctaveASpectrums({1, 2});
    c->setAudioMeasuring(true);
    QCOMPARE(c->fastLAeq(), 0.0);
    QCOMPARE(c->fastLAeqThemeIndex(), 0);
    QCOMPARE(c->slowMaxLCeq(), 0.0);
    // The spectrum planted with two values is reset to ten zeros, one for each of the ten octave
    // frequencies.
    QCOMPARE(c->octaveASpectrums(), QList<double>(10, 0.0));
    QCOMPARE(c->octaveFrequencies().size(), 10);
    QCOMPARE(c->octaveFrequencies().first(), 31.0);

    // Already measuring: no reset at all.
    c->QMLAudioInterfaceSimpleSource::setFastLAeq(99);
    // The value alone would not reveal a reset followed by a new write, so the signal is counted
    // as well. The spy is set after the planted 99, whose own signal would otherwise be counted.
    QSignalSpy resets(c, &QMLAudioInterface::fastLAeqChanged);
    c->setAudioMeasuring(true);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(c->fastLAeq(), 99.0);
}

void TestQMLAudioInterface::measuringOffAlwaysWorks()
{
    QMLAudioInterface *c = makeWithMicrophone();
    c->setAudioMeasuring(true);
    QVERIFY(c->audioMeasuring());
    // Without calibration a start would be refused. Switching off must not go through the same
    // condition, or measuring could no longer be ended.
    device(m_micId)->setCalibrated(false);
    c->setAudioMeasuring(false);
    QVERIFY(!c->audioMeasuring());
    QVERIFY(!c->m_filterBankModule->isRunning());
    QCOMPARE(messages(), QStringList());

    // Also when the stored microphone is no longer known at all.
    markCalibrated(device(m_micId));
    c->setAudioMeasuring(true);
    // The identifier in the settings now matches no microphone in the list, so a stop that first
    // looked up the device would find none.
    settings()->setInputDeviceId(QStringLiteral("nowhere"));
    c->setAudioMeasuring(false);
    QVERIFY(!c->audioMeasuring());
}

void TestQMLAudioInterface::unplugDuringMeasurementStopsEverything_data()
{
    // The four ways in which a loss becomes known. They differ in whether the system still lists
    // the microphone and in which call tells the controller.
    QTest::addColumn<QString>("how");
    QTest::newRow("refresh button") << "refresh";
    QTest::newRow("system's notice") << "notice";
    QTest::newRow("capture lost, still listed") << "capture";
    QTest::newRow("silent, no longer listed") << "silent";
}

// However the loss is noticed, measuring and recording end; the microphone comes back as the
// refresh button or the system's notice offers it.
void TestQMLAudioInterface::unplugDuringMeasurementStopsEverything()
{
    QFETCH(QString, how);
    QMLAudioInterface *c = makeWithMicrophone();
    // The handler is stored by watchAudioInputs() during construction. Without it the call further
    // down would be on an empty std::function.
    if (how == QStringLiteral("notice"))
        QVERIFY2(m_system.inputsChanged, "the controller follows the system's list");
    enterMeasurementMode(RM::ModeConcert);
    QCOMPARE(c->recordState(), RS::StateMeasurement);
    QVERIFY(c->audioRecording());
    // A valid start time is the record manager's sign of an open record; the tests use it to see
    // whether the file side agrees with audioRecording().
    QVERIFY(records()->m_startDateTime.isValid());

    const bool listed = how == QStringLiteral("capture");
    if (how == QStringLiteral("capture")) {
        // The input's signal is emitted by the test, because the microphone of this case has no
        // real capture that could be lost.
        emit c->audioInput()->captureLost();
    } else if (how == QStringLiteral("silent")) {
        // Gone from the system's list without a notice, and the capture brings zeros.
        m_system.unplug(m_micId);
        emit c->audioInput()->silenceStarted();
        // Silence from a microphone that is no longer listed is treated as a loss, so the warning
        // for a silent but present one must not appear. silentMicrophoneKeepsMeasuring() has the
        // opposite case.
        QVERIFY(!c->noSignal());
    } else {
        m_system.unplug(m_micId);
        if (how == QStringLiteral("refresh"))
            c->refresh();
        else
            m_system.inputsChanged();
    }
    // A microphone still listed stays selected; the stored choice stays in every case.
    QCOMPARE(c->deviceIndex(), listed ? 0 : -1);
    QCOMPARE(c->audioInputModel()->rowCount(), listed ? 1 : 0);
    QCOMPARE(settings()->inputDeviceId(), m_micId);
    QVERIFY(!c->audioMeasuring());
    QVERIFY(!c->audioRecording());
    QVERIFY(!records()->m_startDateTime.isValid());
    QVERIFY(!c->m_filterBankModule->isRunning());
    // The state falls back to ready and not to Idle: the correction that was made stays valid, and
    // measuring can be started again without a new one.
    QCOMPARE(c->recordState(), RS::StateReadyForMeasurement);
    QCOMPARE(c->recordMode(), RM::ModeUndefined);
    QCOMPARE(m_system.screenshots.size(), 1); // the concert ended as it always ends
    QVERIFY(messages().contains(QStringLiteral("Device disconnected : measuring and recording stopped.")));

    if (!listed)
        m_system.plug(m_micId, QStringLiteral("UMM-6 Test"));
    // The microphone is offered again by the way under test. The lost capture and the silent case
    // use the notice, since they have no call of their own for a return.
    if (how == QStringLiteral("refresh") || !m_system.inputsChanged)
        c->refresh();
    else
        m_system.inputsChanged();
    QCOMPARE(c->deviceIndex(), 0);
    QCOMPARE(settings()->inputDeviceId(), m_micId);
    // A returned microphone is selected, but measuring does not resume by itself.
    QVERIFY(!c->audioMeasuring());
}

// Exact zeros from a microphone the system still lists are unmeasured seconds, not a loss:
// measuring and recording go on, the microphone stays selected and stored, the warning lasts as
// long as the silence, and the log has one line at each end, the last one with its length.
void TestQMLAudioInterface::silentMicrophoneKeepsMeasuring()
{
    QMLAudioInterface *c = makeWithMicrophone();
    enterMeasurementMode(RM::ModeConcert);
    QVERIFY(c->audioRecording());
    // Counts the changes of the warning: one on and one off make 2, and events that must be
    // ignored leave that number as it is.
    QSignalSpy warning(c, &QMLAudioInterface::noSignalChanged);
    const MessageLog log(MessageLog::Quiet);

    emit c->audioInput()->silenceStarted();
    QVERIFY(c->noSignal());
    // Unmeasured seconds reach the level module as NaN rather than as a low level, and the raw
    // level shown becomes NaN too, which is checked below.
    feed(3, std::nan(""));
    QVERIFY(c->audioMeasuring());
    QVERIFY(c->audioRecording());
    QCOMPARE(c->recordMode(), RM::ModeConcert);
    QCOMPARE(c->recordState(), RS::StateMeasurement);
    QCOMPARE(c->deviceIndex(), 0);
    QCOMPARE(settings()->inputDeviceId(), m_micId);
    QVERIFY(std::isnan(c->rawLAeq()));
    // A refresh during the silence finds the microphone in the system's list and must leave the
    // selection alone.
    c->refresh();
    QCOMPARE(c->deviceIndex(), 0);

    // The length arrives in milliseconds and is logged in seconds with one decimal: 5240 gives
    // "5.2 s".
    emit c->audioInput()->silenceEnded(5240);
    QVERIFY(!c->noSignal());
    QCOMPARE(warning.size(), 2);
    const QStringList lines = log.texts();
    // Three seconds were fed during the silence, but only its beginning and its end are logged,
    // not each second.
    QCOMPARE(lines.filter(QStringLiteral("No signal from microphone")).size(), 2);
    QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^No signal from microphone .*exact zeros.*go on$"))).size() == 1,
             qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY2(lines.contains(QStringLiteral("No signal from microphone %1 for 5.2 s").arg(m_micId)),
             qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(messages().isEmpty());
    // An end without a start, or after measuring ended, says nothing.
    emit c->audioInput()->silenceEnded(100);
    QCOMPARE(warning.size(), 2);
    // Measuring ends while the microphone is silent: the warning goes with it.
    emit c->audioInput()->silenceStarted();
    QVERIFY(c->noSignal());
    // Leaving the mode ends measuring. The end of the silence that arrives afterwards must find
    // nothing left to do.
    c->setRecordMode(RM::ModeUndefined);
    emit c->audioInput()->silenceEnded(1000);
    QVERIFY(!c->noSignal());
    emit c->audioInput()->silenceStarted(); // a late one, once nothing is measured
    QVERIFY(!c->noSignal());
}

void TestQMLAudioInterface::unplugDuringCorrection_data()
{
    QTest::addColumn<RS>("phase");
    QTest::addColumn<RS>("after");
    // A room phase can be resumed, so it pauses and keeps its seconds. The console phase has no
    // pause state and goes to its end state instead.
    QTest::newRow("room phase pauses") << RS::StateRoomCorrection << RS::StateRoomCorrectionPaused;
    QTest::newRow("console phase ends") << RS::StateConsoleCorrection << RS::StateConsoleCorrectionDone;
}

void TestQMLAudioInterface::unplugDuringCorrection()
{
    QFETCH(RS, phase);
    QFETCH(RS, after);
    QMLAudioInterface *c = makeWithMicrophone();
    driveTo(phase);
    QVERIFY(c->audioMeasuring());
    // Unplugged while the phase runs and after driveTo() has fed it four seconds, so there are
    // results for the interrupted phase to keep.
    m_system.unplug(m_micId);
    c->refresh();
    QCOMPARE(c->recordState(), after);
    QVERIFY(!c->audioMeasuring());
    QVERIFY(!c->m_filterBankModule->isRunning());
}

void TestQMLAudioInterface::recordingTakesCurrentMaxima()
{
    QMLAudioInterface *c = makeWithMicrophone();
    driveTo(RS::StateMeasurement);
    // Changed after measuring began but before the record does: the record must read the settings
    // at its own start, not those from the start of measuring.
    settings()->setMaxdBA(100);
    settings()->setMaxdBC(110);
    c->setAudioRecording(true);
    QVERIFY(c->audioRecording());
    QCOMPARE(records()->m_maxdBA, 100.0);
    QCOMPARE(records()->m_maxdBC, 110.0);
    QVERIFY(records()->m_startDateTime.isValid());
    // A change during the record stays out of it for now. shutDownEndsTheRecordAsStopDoes() shows
    // that the values in force are taken when the record ends.
    settings()->setMaxdBA(90);
    QCOMPARE(records()->m_maxdBA, 100.0);
    c->setAudioRecording(false);
    QVERIFY(!records()->m_startDateTime.isValid());
}

// A quit ends a running record as Stop does, with the maxima and integration times in force; the
// level module, which outlives the filter bank, keeps no pointer to it: a second still on its way
// reaches it afterwards without harm (the sanitizer sees any use of the deleted module).
void TestQMLAudioInterface::shutDownEndsTheRecordAsStopDoes()
{
    QMLAudioInterface *c = makeWithMicrophone();
    enterMeasurementMode(RM::ModeConcert);
    QVERIFY(c->audioRecording());
    settings()->setMaxdBA(97);
    settings()->setMaxdBC(111);
    // Still the maximum from init(): the new 97 has not reached the running record, so finding it
    // there after shutDown() proves that the end of the record took it over.
    QCOMPARE(records()->m_maxdBA, 102.0);
    // Built before the shutdown, like a second already under way. It carries no generation from
    // the filter bank, since that module no longer exists when the second is delivered.
    const ProcessingResults late = filterBankSecond(80, m_system.now);
    c->shutDown();
    QVERIFY(!c->audioRecording());
    QVERIFY(!records()->m_startDateTime.isValid());
    QCOMPARE(records()->m_maxdBA, 97.0);
    QCOMPARE(records()->m_maxdBC, 111.0);
    // The pointer must read as null after the module is gone, so that code which tests it does not
    // touch freed memory.
    QVERIFY(!c->m_filterBankModule);
    QSignalSpy levels(c->m_levelModule, &MusicLevelProcessingModule::musicLevelResultsReady);
    c->m_levelModule->onProcessingResultsReady(late);
    // The late second is still processed and gives one result: the level module works on without
    // its source instead of dropping the data or failing.
    QCOMPARE(levels.size(), 1);
}

void TestQMLAudioInterface::recordThatCannotStart_data()
{
    QTest::addColumn<QString>("eventName");
    QTest::addColumn<bool>("folderBlocked");
    QTest::addColumn<bool>("headerBlocked");
    // The letter takes two bytes in UTF-8, so 200 characters make 400 bytes. The limit for a file
    // name counts bytes, and a check of the character count would let this name pass.
    QTest::newRow("over 255 bytes") << QString(200, QChar(0xe9)) << false << false;
    // The name is ordinary here; the failure comes from the folder, which cannot be created.
    QTest::newRow("folder cannot be made") << QStringLiteral("Gala") << true << false;
    // The folder and the file can be opened here, so the failure shows only when the first text is
    // written.
    QTest::newRow("header cannot be written") << QStringLiteral("Plein") << false << true;
}

// A record without a file is no record: nothing runs, nothing counts, the user is told why, and
// the end of the concert puts no pictures into the working folder.
void TestQMLAudioInterface::recordThatCannotStart()
{
    QFETCH(QString, eventName);
    QFETCH(bool, folderBlocked);
    QFETCH(bool, headerBlocked);
    QMLAudioInterface *c = makeWithMicrophone();
    driveTo(RS::StateReadyForMeasurement);
    c->setEventName(eventName);
    // The long name is accepted as an event name. It is the start of the record that fails, not
    // the setting of the name.
    QCOMPARE(c->eventName(), eventName);
    QTemporaryDir scratch;
    if (folderBlocked) {
        // A plain file stands where the data folder is expected, so no subfolder can be created
        // below it. Unlike a folder without write permission, this also holds for a privileged
        // user.
        QFile blocker(scratch.filePath(QStringLiteral("data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        records()->m_dataDir = QDir(blocker.fileName());
    }
    if (headerBlocked) {
        // A record file on a full disk: it opens, but nothing can be written into it.
        const QDate today = QDate::currentDate();
        // Has to match the path that the record manager builds, or the manager would create its
        // own file next to the link and the record would start. Month and day have no leading zero
        // here, while the file name below uses yyyyMMdd. The date is the real one, not that of the
        // fake clock.
        const QString folder = scratch.filePath(QStringLiteral("%1/events/%2/%3/%4/%5")
                                                    .arg(QCoreApplication::applicationName())
                                                    .arg(today.year()).arg(today.month()).arg(today.day()).arg(eventName));
        QVERIFY(QDir().mkpath(folder));
        // On Linux every write to /dev/full fails for lack of space, while opening it succeeds.
        // The link stands in the place of the record file.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), folder + QStringLiteral("/Measurements_")
                                                             + today.toString(QStringLiteral("yyyyMMdd"))
                                                             + QLatin1Char('_') + eventName + QStringLiteral(".txt")));
        records()->m_dataDir = QDir(scratch.path());
    }
    QSignalSpy recording(c, &QMLAudioInterface::audioRecordingChanged);
    m_messages->clear();
    // This is where the record is attempted, through the concert mode, as it would be for a user.
    c->setRecordMode(RM::ModeConcert);
    records()->m_dataDir = dataDir();

    // Only the record fails; measuring goes on and the levels stay visible.
    QVERIFY(c->audioMeasuring());
    QVERIFY(!c->audioRecording());
    QVERIFY(recording.isEmpty());
    QVERIFY(!records()->m_startDateTime.isValid());
    // One message for one failure, even though both the mode and the record are involved. The spy
    // was cleared just before the mode was set.
    QCOMPARE(messages().size(), 1);
    QVERIFY2(messages().at(0).startsWith(QStringLiteral("Recording could not start: ")), qPrintable(messages().at(0)));
    feed(2);
    QCOMPARE(c->lAeqOverrunCount(), 0);

    c->setRecordMode(RM::ModeUndefined);
    // Whether pictures are taken at all is left open. Any that are must name a folder, and not the
    // working folder, which is what a default QDir stands for.
    for (const QString &series : std::as_const(m_system.screenshots)) {
        const QString folder = series.section(QLatin1Char('|'), 1, 1);
        QVERIFY2(!folder.isEmpty() && QDir(folder) != QDir::current(), qPrintable(series));
    }
}

void TestQMLAudioInterface::recordingOnlyWhileMeasuring_data()
{
    QTest::addColumn<QString>("how");
    // Names the step that ends the concert: a record state request, the measuring switch, or a
    // return to the room phase.
    QTest::newRow("record state ready") << "ready";
    QTest::newRow("measuring off") << "measuring";
    QTest::newRow("room phase") << "room";
}

// Recording lives inside measuring: whatever ends measuring ends the record as leaving the mode
// does, and recording cannot start without it.
void TestQMLAudioInterface::recordingOnlyWhileMeasuring()
{
    QFETCH(QString, how);
    QMLAudioInterface *c = makeWithMicrophone();
    QVERIFY(!c->audioMeasuring());
    // The state is still Idle, so nothing is measured and the request must be ignored without
    // opening a file.
    c->setAudioRecording(true);
    QVERIFY(!c->audioRecording());
    QVERIFY(!records()->m_startDateTime.isValid());

    enterMeasurementMode(RM::ModeConcert);
    QVERIFY(c->audioRecording());
    if (how == QLatin1String("ready"))
        c->setRecordState(RS::StateReadyForMeasurement);
    else if (how == QLatin1String("measuring"))
        c->setAudioMeasuring(false);
    else
        c->setRecordState(RS::StateRoomCorrection);
    QVERIFY(!c->audioRecording());
    QVERIFY(!records()->m_startDateTime.isValid());
    // The mode ends as well. If concert stayed set without a record, the display would go on
    // showing a concert that is over.
    QCOMPARE(c->recordMode(), RM::ModeUndefined);
    QCOMPARE(m_system.screenshots.size(), 1); // the concert ended as it always ends
    // The room phase measures on its own account, so in that row audioMeasuring() is true again.
    // The refusal below therefore also shows that measuring alone does not permit a record.
    if (how != QLatin1String("room"))
        QVERIFY(!c->audioMeasuring());

    // Nothing more is written with the old results.
    c->setAudioRecording(true);
    QVERIFY(!c->audioRecording());
}

void TestQMLAudioInterface::deviceIndexOutsideTheListRefused()
{
    m_system.plug(m_micId, QStringLiteral("UMM-6 A"));
    m_system.plug(m_micId + QStringLiteral("b"), QStringLiteral("UMM-6 B"));
    QMLAudioInterface *c = make();
    markCalibrated(device(m_micId));
    enterMeasurementMode(RM::ModeConcert);
    QVERIFY(c->audioRecording());
    m_messages->clear();
    // With two microphones, 2 is the first index past the end and -2 the first below the valid -1.
    for (int index : {2, 40, -2}) {
        c->setDeviceIndex(index);
        QCOMPARE(c->deviceIndex(), 0);
    }
    QVERIFY(c->audioMeasuring());
    QVERIFY(c->audioRecording());
    QCOMPARE(c->recordMode(), RM::ModeConcert);
    // No picture series means that the concert was never left, not even for a moment during the
    // refused request. The checks above would miss a stop followed by a restart.
    QVERIFY(m_system.screenshots.isEmpty());
    QVERIFY(messages().isEmpty());
    QCOMPARE(settings()->inputDeviceId(), m_micId);
}

void TestQMLAudioInterface::eventNameTable_data()
{
    QTest::addColumn<QString>("name");
    // The name becomes a folder and part of a file name. A separator would add a level to the
    // path, and one or two dots stand for existing folders; three dots are an ordinary name.
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "Concert 1" << true;
    QTest::newRow("three dots") << "..." << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("two dots") << ".." << false;
}

void TestQMLAudioInterface::eventNameTable()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QMLAudioInterface *c = make();
    // A known earlier name makes a refusal visible: the old name has to stay, which is different
    // from being emptied.
    c->setEventName(QStringLiteral("Before"));
    QSignalSpy changed(c, &QMLAudioInterface::eventNameChanged);
    c->setEventName(name);
    QCOMPARE(changed.count(), accepted ? 1 : 0);
    QCOMPARE(c->eventName(), accepted ? name : QStringLiteral("Before"));
    // The controller and the record manager each hold the name. They have to agree after a refusal
    // as well as after a change.
    QCOMPARE(records()->m_eventName, c->eventName());
    QVERIFY(c->eventDate().isNull()); // no record runs
}

void TestQMLAudioInterface::eventNameFrozenWhileRecording()
{
    QMLAudioInterface *c = makeWithMicrophone();
    driveTo(RS::StateMeasurement);
    c->setEventName(QStringLiteral("Gala"));
    c->setAudioRecording(true);
    QVERIFY(c->audioRecording());
    // The running record's folder and file carry the first name, so a new one is ignored until the
    // record has ended.
    c->setEventName(QStringLiteral("Other"));
    QCOMPARE(c->eventName(), QStringLiteral("Gala"));
    QCOMPARE(records()->m_eventName, QStringLiteral("Gala"));
    c->setAudioRecording(false);
    c->setEventName(QStringLiteral("Other"));
    QCOMPARE(records()->m_eventName, QStringLiteral("Other"));
}

void TestQMLAudioInterface::recordFolderSetFromTheStart()
{
    // A default QDir stands for the working folder. It is planted so that the constructor, and not
    // an earlier test, is what sets the data folder.
    records()->m_dataDir = QDir();
    make();
    QCOMPARE(records()->m_dataDir.absolutePath(), dataDir().absolutePath());
    QVERIFY(records()->m_dataDir.isAbsolute());
}

void TestQMLAudioInterface::rangeOfSelectedMicrophone()
{
    QMLAudioInterface *c = make();
    // Without a microphone the answer is still a pair, so a caller can read both ends without
    // checking the size.
    QCOMPARE(c->getRange(24, -30), (QList<double>{0.0, 0.0}));
    m_system.plug(m_micId, QStringLiteral("UMM-6 A"));
    c->refresh();
    // The answer is passed through from the selected microphone and so follows the selection made
    // by the refresh.
    QCOMPARE(c->getRange(24, -30), device(m_micId)->range(24, -30));
    QCOMPARE(c->getRange(24, -30).size(), 2);
}

void TestQMLAudioInterface::refreshCorrectionWithoutRoom()
{
    QMLAudioInterface *c = makeWithMicrophone();
    driveTo(RS::StateReadyForMeasurement);
    QVERIFY(c->correctionModel()->rowCount() > 0);
    m_messages->clear();
    // Remembered because the settings are shared: the tests that follow need a selected room and
    // init() does not choose one.
    const int room = settings()->roomIndex();
    // No room: the models are emptied and nothing is loaded (a load here would be refused).
    settings()->setRoomIndex(-1);
    // The rows from the walk have to disappear with the room they belong to. The earlier check
    // that there were some keeps this from passing on a model that was empty all along.
    QCOMPARE(c->correctionModel()->rowCount(), 0);
    QCOMPARE(c->correctionResultModel()->data(c->correctionResultModel()->index(1, 0)).toString(), QString());
    QVERIFY(messages().isEmpty());
    settings()->setRoomIndex(room);
}

// --- Record state ----------------------------------------------------------------------------------

void TestQMLAudioInterface::recordStateRequests_data()
{
    QTest::addColumn<RS>("from");
    // A plain int, so that the table can also hold values that are no enumerator, such as 12.
    QTest::addColumn<int>("request");
    QTest::addColumn<RS>("reached");
    QTest::addColumn<bool>("measuring");
    // True where the user is told of a bad state. Requests that are merely ignored leave it false,
    // although the state does not change there either.
    QTest::addColumn<bool>("refused");

    QTest::newRow("Idle + RoomCorrection") << RS::StateIdle << int(RS::StateRoomCorrection) << RS::StateRoomCorrection
                                           << true << false;
    QTest::newRow("Idle + Measurement refused") << RS::StateIdle << int(RS::StateMeasurement) << RS::StateIdle
                                                << false << true;
    // Ready and measurement are both out of reach from Idle, but only the request to measure is
    // answered with the message.
    QTest::newRow("Idle + Ready: no transition") << RS::StateIdle << int(RS::StateReadyForMeasurement)
                                                 << RS::StateIdle << false << false;
    QTest::newRow("Idle + RoomCorrectionDone refused")
        << RS::StateIdle << int(RS::StateRoomCorrectionDone) << RS::StateIdle << false << true;
    QTest::newRow("RoomCorrection + Paused") << RS::StateRoomCorrection << int(RS::StateRoomCorrectionPaused)
                                             << RS::StateRoomCorrectionPaused << false << false;
    QTest::newRow("RoomCorrection + Done") << RS::StateRoomCorrection << int(RS::StateRoomCorrectionDone)
                                           << RS::StateRoomCorrectionDone << false << false;
    // Idle is the cancel request during a correction. From the ready state and from measurement
    // the same request has no effect, as later rows show.
    QTest::newRow("RoomCorrection + Idle cancels") << RS::StateRoomCorrection << int(RS::StateIdle) << RS::StateIdle
                                                   << false << false;
    QTest::newRow("Paused + RoomCorrection resumes")
        << RS::StateRoomCorrectionPaused << int(RS::StateRoomCorrection) << RS::StateRoomCorrection << true << false;
    QTest::newRow("Done + RoomCorrection restarts") << RS::StateRoomCorrectionDone << int(RS::StateRoomCorrection)
                                                    << RS::StateRoomCorrection << true << false;
    QTest::newRow("Done + Validated") << RS::StateRoomCorrectionDone << int(RS::StateRoomCorrectionValidated)
                                      << RS::StateRoomCorrectionValidated << false << false;
    QTest::newRow("Validated + Measurement refused")
        << RS::StateRoomCorrectionValidated << int(RS::StateMeasurement) << RS::StateRoomCorrectionValidated << false
        << true;
    QTest::newRow("Validated + ConsoleCorrection") << RS::StateRoomCorrectionValidated
                                                   << int(RS::StateConsoleCorrection) << RS::StateConsoleCorrection
                                                   << true << false;
    QTest::newRow("ConsoleDone + Ready validates") << RS::StateConsoleCorrectionDone
                                                   << int(RS::StateReadyForMeasurement)
                                                   << RS::StateReadyForMeasurement << false << false;
    QTest::newRow("Ready + Measurement") << RS::StateReadyForMeasurement << int(RS::StateMeasurement)
                                         << RS::StateMeasurement << true << false;
    // A finished correction cannot be thrown away by a stray request for Idle.
    QTest::newRow("Ready + Idle keeps the correction")
        << RS::StateReadyForMeasurement << int(RS::StateIdle) << RS::StateReadyForMeasurement << false << false;
    QTest::newRow("Measurement + Ready") << RS::StateMeasurement << int(RS::StateReadyForMeasurement)
                                         << RS::StateReadyForMeasurement << false << false;
    QTest::newRow("Measurement + Idle: measuring goes on")
        << RS::StateMeasurement << int(RS::StateIdle) << RS::StateMeasurement << true << false;
    QTest::newRow("Measurement + Undefined") << RS::StateMeasurement << int(RS::StateUndefined)
                                             << RS::StateMeasurement << true << false;
    // The cast to RS in the test passes the value on unchanged, so the controller itself has to
    // reject it.
    QTest::newRow("Measurement + out of range") << RS::StateMeasurement << 12 << RS::StateMeasurement << true
                                                << false;
}

void TestQMLAudioInterface::recordStateRequests()
{
    QFETCH(RS, from);
    QFETCH(int, request);
    QFETCH(RS, reached);
    QFETCH(bool, measuring);
    QFETCH(bool, refused);
    QMLAudioInterface *c = makeWithMicrophone();
    driveTo(from);
    // The rows collected on the way to the starting state, for the comparison after a resumed room
    // phase.
    const int chartRows = c->correctionModel()->rowCount();
    // Drops whatever the walk produced, so that the message check applies to the one request
    // below.
    m_messages->clear();
    QSignalSpy published(c, &QMLAudioInterface::recordStateChanged);

    c->setRecordState(RS(request));
    QCOMPARE(c->recordState(), reached);
    QCOMPARE(c->audioMeasuring(), measuring);
    // The flag and the module have to agree: a flag without a running module would show measuring
    // with no levels coming in.
    QCOMPARE(c->m_filterBankModule->isRunning(), measuring);
    QCOMPARE(messages().contains(QStringLiteral("bad state")), refused);
    // An unchanged state must not be signalled at all. Where it changes, the last signal is
    // compared and not the first, because a restart passes through Idle on its way.
    if (reached == from)
        QVERIFY(published.isEmpty());
    else
        QCOMPARE(published.last().at(0).value<RS>(), reached);

    // What the step does beyond the state.
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    // The extra checks are chosen by the beginning of the row's name. Renaming a row drops its
    // check without any failure, so the two have to be changed together.
    if (tag.startsWith(QLatin1String("Paused + RoomCorrection")))
        QCOMPARE(c->correctionModel()->rowCount(), chartRows);
    if (tag.startsWith(QLatin1String("Done + RoomCorrection"))) {
        // Through Idle (the cancelled correction) into a new room phase, with empty models.
        QCOMPARE(published.first().at(0).value<RS>(), RS::StateIdle);
        QCOMPARE(c->correctionModel()->rowCount(), 0);
    }
    if (tag.startsWith(QLatin1String("RoomCorrection + Done")))
        QVERIFY(!c->correctionResultModel()->data(c->correctionResultModel()->index(1, 0)).toString().isEmpty());
    // The console phase has not begun yet, but its full 30 s are already displayed as the time to
    // come.
    if (tag.startsWith(QLatin1String("Done + Validated")))
        QCOMPARE(c->elapsedTime(), 30000);
    if (tag.startsWith(QLatin1String("RoomCorrection + Idle")))
        QCOMPARE(c->correctionName(), QString());
}

void TestQMLAudioInterface::equalRequestDoesNothing()
{
    QMLAudioInterface *c = makeWithMicrophone();
    driveTo(RS::StateMeasurement);
    QSignalSpy measuring(c, &QMLAudioInterface::audioMeasuringChanged);
    QSignalSpy levels(c, &QMLAudioInterface::octaveFrequenciesChanged);
    QSignalSpy state(c, &QMLAudioInterface::recordStateChanged);
    // Empties the list so that a second start of measuring, which fills it, would have to signal.
    // The clear on the next line removes the signal of this write.
    c->QMLAudioInterfaceSimpleSource::setOctaveFrequencies({});
    levels.clear();
    c->setRecordState(RS::StateMeasurement);
    QVERIFY(measuring.isEmpty());
    QVERIFY(levels.isEmpty());
    QVERIFY(state.isEmpty());
}

void TestQMLAudioInterface::unknownEnumeratorsRefused_data()
{
    // Selects which of the two setters receives the value, so that one test body serves both
    // enumerations.
    QTest::addColumn<bool>("mode"); // false: a record state
    QTest::addColumn<int>("value");
    QTest::newRow("state 9") << false << 9;
    QTest::newRow("state -2") << false << -2;
    QTest::newRow("state 1000") << false << 1000;
    QTest::newRow("mode 3") << true << 3;
    QTest::newRow("mode -2") << true << -2;
}

void TestQMLAudioInterface::unknownEnumeratorsRefused()
{
    QFETCH(bool, mode);
    QFETCH(int, value);
    QMLAudioInterface *c = makeWithMicrophone();
    driveTo(RS::StateMeasurement);
    // The walk sets the state only, so whatever mode is in force by now is taken as the reference
    // instead of a fixed one.
    const RM modeBefore = c->recordMode();
    QSignalSpy measuring(c, &QMLAudioInterface::audioMeasuringChanged);
    QSignalSpy state(c, &QMLAudioInterface::recordStateChanged);
    QSignalSpy modes(c, &QMLAudioInterface::recordModeChanged);
    if (mode)
        c->setRecordMode(RM(value));
    else
        c->setRecordState(RS(value));
    QCOMPARE(c->recordState(), RS::StateMeasurement);
    QCOMPARE(c->recordMode(), modeBefore);
    QVERIFY(c->audioMeasuring());
    // The three spies together show that nothing was left and entered again, which the final
    // values alone could not.
    QVERIFY(measuring.isEmpty());
    QVERIFY(state.isEmpty());
    QVERIFY(modes.isEmpty());
}

void TestQMLAudioInterface::consolePhaseEndsAfterThirtySeconds()
{
    QMLAudioInterface *c = makeWithMicrophone();
    driveTo(RS::StateRoomCorrectionValidated);
    c->setRecordState(RS::StateConsoleCorrection);
    QCOMPARE(c->elapsedTime(), 30000);
    m_system.advance(12000);
    // The tick is called directly with the clock moved by hand. What counts is the time since the
    // phase began, not the number of ticks: one tick after 12 s gives 30000 - 12000 = 18000.
    c->onFilterBankResult();
    QCOMPARE(c->recordState(), RS::StateConsoleCorrection);
    QCOMPARE(c->elapsedTime(), 18000);
    m_system.advance(17900);
    c->onFilterBankResult();
    // 29.9 s have passed, so the phase still runs. The last 100 ms bring it to exactly 30 s, and
    // that is already enough to end it.
    QCOMPARE(c->recordState(), RS::StateConsoleCorrection);
    m_system.advance(100);
    c->onFilterBankResult();
    QCOMPARE(c->recordState(), RS::StateConsoleCorrectionDone);
    QVERIFY(!c->audioMeasuring());
}

// --- Record modes ------------------------------------------------------------------------------------

void TestQMLAudioInterface::automaticModeClearsEventName()
{
    QMLAudioInterface *c = makeWithMicrophone();
    driveTo(RS::StateReadyForMeasurement);
    c->setEventName(QStringLiteral("Gala"));
    // Starts with a text that is neither the old name nor an empty one, so the check below also
    // fails if the measurement state was never signalled.
    QString nameAtMeasurement = QStringLiteral("unset");
    // Looks at the name at the very moment the measurement state is announced. Clearing it later
    // would give the same final result but leave the old event's name visible at the start.
    connect(c, &QMLAudioInterface::recordStateChanged, c, [&](RS p_state) {
        if (p_state == RS::StateMeasurement)
            nameAtMeasurement = c->eventName();
    });
    c->setRecordMode(RM::ModeAutomatic);
    QCOMPARE(nameAtMeasurement, QString());
    QCOMPARE(c->recordMode(), RM::ModeAutomatic);
    QVERIFY(c->audioMeasuring());
    QVERIFY(!c->audioRecording()); // the trigger decides
}

void TestQMLAudioInterface::concertModeRecordsOnlyAcceptedMeasurement()
{
    QMLAudioInterface *c = makeWithMicrophone();
    // No correction: the measurement is refused, so nothing is captured nor recorded.
    c->setRecordMode(RM::ModeConcert);
    QCOMPARE(c->recordState(), RS::StateIdle);
    QVERIFY(!c->audioMeasuring());
    QVERIFY(!c->audioRecording());
    // The mode is taken although its measurement was refused. It is set back to undefined before
    // the correction is made, so that entering it again is a real change.
    QCOMPARE(c->recordMode(), RM::ModeConcert);

    c->setRecordMode(RM::ModeUndefined);
    driveTo(RS::StateReadyForMeasurement);
    c->setRecordMode(RM::ModeConcert);
    QCOMPARE(c->recordState(), RS::StateMeasurement);
    QVERIFY(c->audioMeasuring());
    QVERIFY(c->audioRecording());
}

void TestQMLAudioInterface::leavingConcertCapturesEveryPage()
{
    QMLAudioInterface *c = makeWithMicrophone();
    enterMeasurementMode(RM::ModeConcert);
    RS stateDuringCapture = RS::StateUndefined;
    bool recordingDuringCapture = false;
    // Called from inside the fake takeScreenshot(), which is the only moment at which the order of
    // the steps can be seen.
    m_system.duringScreenshot = [&] {
        stateDuringCapture = c->recordState();
        recordingDuringCapture = c->audioRecording();
    };
    c->setRecordMode(RM::ModeUndefined);
    // The fields are: all pages yes, the folder of the record, and message no; the two booleans
    // print as 1 and 0.
    QCOMPARE(m_system.screenshots,
             QStringList{QStringLiteral("1|%1|0").arg(records()->m_recordDir.absolutePath())});
    // The pictures are taken before anything is stopped. With the reverse order they would show
    // pages already reset, and the record would be closed.
    QCOMPARE(stateDuringCapture, RS::StateMeasurement);
    QVERIFY(recordingDuringCapture);
    QCOMPARE(c->recordState(), RS::StateReadyForMeasurement);
    QVERIFY(!c->audioMeasuring());
    QVERIFY(!c->audioRecording());
}

void TestQMLAudioInterface::modeChangeSetsRecording()
{
    QMLAudioInterface *c = makeWithMicrophone();
    enterMeasurementMode(RM::ModeAutomatic);
    c->setAudioRecording(true); // as the trigger does
    // Measuring goes on across the change between two measuring modes; only the record ends, since
    // a rehearsal keeps none.
    c->setRecordMode(RM::ModeRehearsals);
    QVERIFY(!c->audioRecording());
    QVERIFY(c->audioMeasuring());

    c->setRecordMode(RM::ModeAutomatic);
    c->setAudioRecording(true);
    c->setRecordMode(RM::ModeConcert);
    // The continuous record ends and the event's record begins.
    QVERIFY(c->audioRecording());
    // The name in the record manager is the one now shown, so the new record belongs to the event
    // and not to the continuous record before it.
    QCOMPARE(records()->m_eventName, c->eventName());
}

void TestQMLAudioInterface::concertTimerDelays_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // Both delays are in milliseconds as given to the timers. A start that has already passed is
    // given as 1, so it follows at the next turn of the event loop.
    QTest::addColumn<int>("startDelay");
    QTest::addColumn<int>("endDelay");

    const int hour = 3600000;
    QTest::newRow("started an hour ago") << QTime(21, 0) << "20:00" << "23:00" << 1 << 2 * hour;
    // An end earlier in the day than the start means the next day: from 21:00 it is one hour to
    // 22:00 and four to 01:00.
    QTest::newRow("over midnight") << QTime(21, 0) << "22:00" << "01:00" << hour << 4 * hour;
    // Now lies between start and end, so recording begins at once, and the end at 01:00 is two
    // hours away.
    QTest::newRow("over midnight, started") << QTime(23, 0) << "22:00" << "01:00" << 1 << 2 * hour;
    // The start is before the end and both have passed today, so neither is moved to tomorrow:
    // both timers are due at once.
    QTest::newRow("both past") << QTime(21, 0) << "19:00" << "20:00" << 1 << 1;
    // A time that cannot be read gives a start without delay, and the end still counts: from 21:00
    // to 23:30 is 2.5 hours, or 9000000 ms.
    QTest::newRow("unreadable start") << QTime(21, 0) << "soon" << "23:30" << 0 << int(2.5 * hour);
}

void TestQMLAudioInterface::concertTimerDelays()
{
    QFETCH(QTime, now);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(int, startDelay);
    QFETCH(int, endDelay);
    // Only the time of day is replaced; the date of the fake clock stays.
    m_system.now.setTime(now);
    QMLAudioInterface *c = make();
    settings()->setRecordTimerStartTime(start);
    settings()->setRecordTimerEndTime(end);
    settings()->setRecordTimerEnabled(true);
    c->setRecordMode(RM::ModeConcert);
    // Even a timer of 1 ms is still active here, because no event loop has run since it was
    // started. A wait added before these lines would let it fire.
    QVERIFY(c->m_recordStartTimer.isActive());
    QVERIFY(c->m_recordEndTimer.isActive());
    QCOMPARE(c->m_recordStartTimer.interval(), startDelay);
    QCOMPARE(c->m_recordEndTimer.interval(), endDelay);
    // No microphone is plugged in this test: the timers are set regardless of whether measuring
    // will be possible, and arming them does not start it.
    QVERIFY(!c->audioMeasuring());
}

void TestQMLAudioInterface::concertTimerFlow()
{
    QMLAudioInterface *c = makeWithMicrophone();
    driveTo(RS::StateReadyForMeasurement);
    settings()->setRecordTimerStartTime(QStringLiteral("22:00"));
    settings()->setRecordTimerEndTime(QStringLiteral("01:00"));
    settings()->setRecordTimerEnabled(true);
    m_system.now.setTime(QTime(21, 0));
    c->setRecordMode(RM::ModeConcert);
    // Waiting: the header counts down to the start.
    const qlonglong waiting = c->refreshElapsedTime();
    // The real timer runs on real time, not on the fake clock, so a few milliseconds are already
    // gone. The range allows ten seconds below the full hour.
    QVERIFY2(waiting > 3590000 && waiting <= 3600000, qPrintable(QString::number(waiting)));

    // The handlers are called directly, since the timer itself would need an hour.
    c->onRecordStartTimeout();
    // The setting is consumed by the start, so the next concert begins at once unless the timer is
    // chosen again.
    QVERIFY(!settings()->recordTimerEnabled());
    QCOMPARE(c->recordState(), RS::StateMeasurement);
    QVERIFY(c->audioRecording());
    // The end was set together with the start and must survive it, or the record would run on
    // without an end.
    QVERIFY(c->m_recordEndTimer.isActive());

    c->onRecordEndTimeout();
    // The end by timer follows the same path as leaving the mode by hand: one picture series, then
    // record and measuring stop.
    QCOMPARE(c->recordMode(), RM::ModeUndefined);
    QCOMPARE(m_system.screenshots.size(), 1);
    QVERIFY(!c->audioRecording());
    QVERIFY(!c->audioMeasuring());
}

void TestQMLAudioInterface::leavingConcertStopsBothTimers()
{
    QMLAudioInterface *c = makeWithMicrophone();
    driveTo(RS::StateReadyForMeasurement);
    settings()->setRecordTimerStartTime(QStringLiteral("22:00"));
    settings()->setRecordTimerEndTime(QStringLiteral("23:00"));
    settings()->setRecordTimerEnabled(true);
    c->setRecordMode(RM::ModeConcert);
    c->setRecordMode(RM::ModeUndefined);
    // Neither timer may outlive the concert. The end timer would otherwise cut off whatever is
    // running an hour later.
    QVERIFY(!c->m_recordStartTimer.isActive());
    QVERIFY(!c->m_recordEndTimer.isActive());
    // A start that still came through would begin a record without an end.
    c->onRecordStartTimeout();
    QVERIFY(!c->audioRecording());
    QVERIFY(!c->audioMeasuring());
}

void TestQMLAudioInterface::screenshotSeriesNotStartedTwice()
{
    QMLAudioInterface *c = makeWithMicrophone();
    enterMeasurementMode(RM::ModeConcert);
    // The end timer fires while the series of the operator's stop runs.
    m_system.duringScreenshot = [&] { c->setRecordMode(RM::ModeUndefined); };
    // The outer change starts the pictures, and the hook requests another change from inside them.
    // Since the mode is still concert at that moment, the inner request would start a second
    // series if nothing held it back.
    c->setRecordMode(RM::ModeRehearsals);
    QCOMPARE(m_system.screenshots.size(), 1);
    // The request made during the pictures wins over the outer one: the controller ends without a
    // mode and does not go on into rehearsals.
    QCOMPARE(c->recordMode(), RM::ModeUndefined);
    QVERIFY(!c->audioRecording());
}

void TestQMLAudioInterface::trigger_data()
{
    QTest::addColumn<QList<double>>("levels"); // one result a second
    // One character for each result: 1 where a record runs after it, 0 where none does.
    QTest::addColumn<QString>("recording");    // after each result

    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("four seconds above") << QList<double>{76, 76, 76, 76} << "0000";
    // The first result is at second 0. At the sixth exactly 5 s have passed, which is not enough;
    // the seventh, at 6 s, starts the record.
    QTest::newRow("held above") << QList<double>{76, 76, 76, 76, 76, 76, 76} << "0000001";
    // The level has to be above 75, so a reading equal to it ends the run. The count begins again
    // at second 4 and exceeds 5 s at second 10, the eleventh result.
    QTest::newRow("75 breaks the run") << QList<double>{76, 76, 76, 75, 76, 76, 76, 76, 76, 76, 76}
                                       << "00000000001";
    // After the NaN at second 3 the run begins again at second 4. The last result is at second 9,
    // exactly 5 s later, so no record starts.
    QTest::newRow("not a number is below") << QList<double>{76, 76, 76, nan, 76, 76, 76, 76, 76, 76}
                                           << "0000000000";
    // The stop waits as long as the start. The first low result is at second 7, second 12 is
    // exactly 5 s later and still records, and second 13 ends it.
    QTest::newRow("stops when held below")
        << QList<double>{76, 76, 76, 76, 76, 76, 76, 70, 70, 70, 70, 70, 70, 70} << "00000011111110";
}

void TestQMLAudioInterface::trigger()
{
    QFETCH(QList<double>, levels);
    QFETCH(QString, recording);
    QMLAudioInterface *c = makeWithMicrophone();
    enterMeasurementMode(RM::ModeAutomatic);
    QString seen;
    for (double level : std::as_const(levels)) {
        // The result goes straight to the controller with the time of the fake clock. The clock
        // moves only afterwards, which puts the first result at second 0.
        c->onMusicLevelResultsReady(levelSecond(m_system.now, level, level));
        seen += c->audioRecording() ? QLatin1Char('1') : QLatin1Char('0');
        m_system.advance(1000);
    }
    QCOMPARE(seen, recording);
}

void TestQMLAudioInterface::enteringAutomaticRestartsDebounce()
{
    QMLAudioInterface *c = makeWithMicrophone();
    enterMeasurementMode(RM::ModeAutomatic);
    // Starts a run above the trigger that is then abandoned by leaving the mode.
    c->onMusicLevelResultsReady(levelSecond(m_system.now, 80, 80));
    c->setRecordMode(RM::ModeRehearsals);
    // A minute is far more than the 5 s needed. Had the old run survived, the first loud result
    // after the return would start a record at once.
    m_system.advance(60000);
    c->setRecordMode(RM::ModeAutomatic);
    c->onMusicLevelResultsReady(levelSecond(m_system.now, 80, 81));
    QVERIFY(!c->audioRecording());
    // One millisecond beyond 5 s, counted from the first result after the return.
    m_system.advance(5001);
    c->onMusicLevelResultsReady(levelSecond(m_system.now, 80, 82));
    QVERIFY(c->audioRecording());
}

// --- Levels --------------------------------------------------------------------------------------------

void TestQMLAudioInterface::colourClasses_data()
{
    QTest::addColumn<QList<double>>("levels");
    QTest::addColumn<QList<int>>("classes");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Below 99 gives class 1, between 99 and 102 class 2, above 102 class 3. A level exactly on a
    // bound, or NaN, belongs to none of these and keeps the class before it: 99 stays 1, 102 stays
    // 2, and NaN stays 3.
    QTest::newRow("maximum 102") << QList<double>{98.5, 99, 100, 102, 102.1, nan, 50}
                                 << QList<int>{1, 1, 2, 2, 3, 3, 1};
    // The same two bounds without an earlier class: both levels keep the initial 0.
    QTest::newRow("equal to max - 3 first keeps plain") << QList<double>{99, 102} << QList<int>{0, 0};
}

void TestQMLAudioInterface::colourClasses()
{
    QFETCH(QList<double>, levels);
    QFETCH(QList<int>, classes);
    QMLAudioInterface *c = make();
    // Set through the base class, so that the mode is in force without a microphone or a
    // measurement. In the undefined mode these levels would not be updated.
    c->QMLAudioInterfaceSimpleSource::setRecordMode(RM::ModeRehearsals);
    QSignalSpy slowChanged(c, &QMLAudioInterface::slowLAeqChanged);
    for (qsizetype i = 0; i < levels.size(); ++i) {
        // The C levels lie 16 dB higher, which is the distance between the maxima 102 and 118, so
        // one list of classes fits both weightings.
        c->onMusicLevelResultsReady(levelSecond(m_system.now, levels[i], levels[i], levels[i] + 16, levels[i] + 16));
        QCOMPARE(c->fastLAeqThemeIndex(), classes[i]);
        QCOMPARE(c->slowLAeqThemeIndex(), classes[i]);
        QCOMPARE(c->fastLCeqThemeIndex(), classes[i]); // against 118
        m_system.advance(1000);
    }
    // Each level in a row differs from the one before, so each must signal once; none may be lost
    // because its class stayed the same.
    QCOMPARE(slowChanged.count(), levels.size());
    // A NaN level is signalled every second.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    slowChanged.clear();
    c->onMusicLevelResultsReady(levelSecond(m_system.now, nan, nan));
    c->onMusicLevelResultsReady(levelSecond(m_system.now, nan, nan));
    // NaN is unequal to itself, so a second NaN still counts as a change. The chart and the
    // display thus hear of every second, measured or not.
    QCOMPARE(slowChanged.count(), 2);
}

void TestQMLAudioInterface::colourKeptWhenLevelRepeats()
{
    QMLAudioInterface *c = make();
    c->QMLAudioInterfaceSimpleSource::setRecordMode(RM::ModeConcert);
    c->onMusicLevelResultsReady(levelSecond(m_system.now, 100, 100));
    QCOMPARE(c->fastLAeqThemeIndex(), 2);
    // Puts 100 dB above the maximum, which would be class 3 if it were judged again.
    settings()->setMaxdBA(94);
    c->onMusicLevelResultsReady(levelSecond(m_system.now, 100, 100));
    // The class is worked out only when the level changes. The first different level, 100.5, is
    // then judged against the new maximum.
    QCOMPARE(c->fastLAeqThemeIndex(), 2);
    c->onMusicLevelResultsReady(levelSecond(m_system.now, 100.5, 100));
    QCOMPARE(c->fastLAeqThemeIndex(), 3);
}

void TestQMLAudioInterface::chartPoints()
{
    QMLAudioInterface *c = make();
    c->QMLAudioInterfaceSimpleSource::setRecordMode(RM::ModeRehearsals);
    QSignalSpy changed(c, &QMLAudioInterface::realTimeModelChanged);
    const QDateTime t0 = m_system.now;
    // A point is due when 60 s have passed since the last one, counted from the first result:
    // seconds 60 and 120 give points, while 0, 59 and 119 give none.
    for (int s : {0, 59, 60, 119, 120})
        c->onMusicLevelResultsReady(levelSecond(t0.addSecs(s), 80, 81));
    QCOMPARE(c->realTimeModel()->rowCount(), 2);
    QCOMPARE(changed.count(), 2);
    // Column 0 holds the time of the result and column 1 the slow level, here 81 and not the fast
    // 80.
    QCOMPARE(c->realTimeModel()->data(c->realTimeModel()->index(0, 0)).toDateTime(), t0.addSecs(60));
    QCOMPARE(c->realTimeModel()->data(c->realTimeModel()->index(1, 1)).toDouble(), 81.0);
    // After a pause the first result adds a point at once.
    c->onMusicLevelResultsReady(levelSecond(t0.addSecs(420), 80, 81));
    // Five minutes without results add a single point and not one for each minute missed.
    QCOMPARE(c->realTimeModel()->rowCount(), 3);
}

void TestQMLAudioInterface::undefinedModeFreezesLevels()
{
    QMLAudioInterface *c = make();
    MusicLevelResults r = levelSecond(m_system.now, 100, 100);
    // Differs from the fast level of 100, so the checks can tell which of the two reached the
    // display.
    r.rawLAeq = 97;
    r.spectrumA = QList<double>(10, 55.0);
    // Two results 60 s apart would add a chart point in another mode; here the chart has to stay
    // empty.
    for (int s = 0; s < 120; s += 60) {
        r.time = m_system.now.addSecs(s);
        c->onMusicLevelResultsReady(r);
    }
    QCOMPARE(c->fastLAeq(), 0.0);
    QCOMPARE(c->slowLAeq(), 0.0);
    QCOMPARE(c->fastLAeqThemeIndex(), 0);
    QCOMPARE(c->realTimeModel()->rowCount(), 0);
    // The raw level and the spectrum are still updated without a mode, as they also serve the
    // phases in which nothing is recorded.
    QCOMPARE(c->rawLAeq(), 97.0);
    QCOMPARE(c->octaveASpectrums(), QList<double>(10, 55.0));
}

void TestQMLAudioInterface::slowMaximumAfterSlowWindow()
{
    QMLAudioInterface *c = make();
    c->QMLAudioInterfaceSimpleSource::setRecordMode(RM::ModeConcert);
    DataMusicRecordMgr *rec = records();
    const QDateTime start = m_system.now;
    // Plays a running record by writing the manager's fields directly, with no file and no
    // measurement behind it.
    rec->m_startDateTime = start;
    // In seconds: until 900 s have passed, the slow level is an average over a window that is not
    // yet full.
    rec->m_slowIntegrationTime = 900;
    const auto second = [&](int p_secs, double p_slow) {
        // The controller is given the state it finds in a real run, where the manager's last
        // result is one second older than the one arriving.
        rec->m_lastResults.time = start.addSecs(p_secs - 1); // the previous second
        c->onMusicLevelResultsReady(levelSecond(start.addSecs(p_secs), 90, p_slow, 100, p_slow + 10));
    };
    second(899, 95);
    QCOMPARE(c->slowMaxLAeq(), 0.0);
    second(900, 96);
    // The age is taken from the previous result: at second 900 that one is from 899, still too
    // early. At 901 it is from 900, and the maximum begins with 97.
    QCOMPARE(c->slowMaxLAeq(), 0.0); // the previous second is still inside the window
    second(901, 97);
    QCOMPARE(c->slowMaxLAeq(), 97.0);
    QCOMPARE(c->slowMaxLCeq(), 107.0);
    second(902, 93);
    // A lower level leaves the maximum in place. The 95 and 96 from inside the window never
    // counted.
    QCOMPARE(c->slowMaxLAeq(), 97.0);
    // The record manager outlives the test, and cleanup() ends only a record that the controller
    // itself knows of, so the planted start time and result are taken back here.
    rec->m_startDateTime = QDateTime();
    rec->m_lastResults = MusicLevelResults();
}

void TestQMLAudioInterface::correctionPreviewFillsRoomRows()
{
    QMLAudioInterface *c = make();
    QMLCorrectionResultModel *table = c->correctionResultModel();
    // Fills all six rows with 1.00 first, so that rows the preview does not touch can be
    // recognised.
    MusicCorrectionResults full;
    full.roomSpectrumA = full.consoleSpectrumA = full.correctionSpectrumA = QList<double>(10, 1.0);
    full.roomSpectrumC = full.consoleSpectrumC = full.correctionSpectrumC = QList<double>(10, 1.0);
    c->onMusicCorrectionResultsReady(full);
    MusicCorrectionResults preview;
    // Only the two room spectra are given; the console and correction spectra stay empty, as they
    // are while the room is still being measured.
    preview.roomSpectrumA = QList<double>(10, 2.0);
    preview.roomSpectrumC = QList<double>(10, 3.0);
    QSignalSpy changed(c, &QMLAudioInterface::correctionResultModelChanged);
    c->onMusicCorrectionResultsReady(preview);
    QCOMPARE(changed.count(), 1);
    // The entry at 0 is a filler, so that the index equals the row. Rows 1 to 3 are room, console
    // and correction in A, rows 4 to 6 the same in C; row 0 holds the frequencies.
    const QStringList expected{"", "2.00", "1.00", "1.00", "3.00", "1.00", "1.00"};
    for (int row = 1; row <= 6; ++row)
        QCOMPARE(table->data(table->index(row, 0)).toString(), expected[row]);
    QCOMPARE(table->data(table->index(0, 0)).toString(), QStringLiteral("31"));
}

// --- Calibration ---------------------------------------------------------------------------------------

void TestQMLAudioInterface::calibrationSequence()
{
    QMLAudioInterface *c = makeWithMicrophone();
    AdvancedAudioDevice *mic = device(m_micId);
    // The second argument marks a sensitivity as custom. It is false here, so the true found after
    // the calibration comes from the calibration.
    mic->setSensitivity(-20, false);
    mic->setCalibrated(false);
    QSignalSpy started(c, &QMLAudioInterface::calibrationStartedChanged);
    QVERIFY(c->startCalibration());
    QVERIFY(c->calibrationStarted());
    QCOMPARE(started.count(), 1);
    QCOMPARE(c->calibrationElapsedTimer(), 0);

    // The calibrator reads 100 dB with the current sensitivity: 6 dB too much.
    feedCalibrator(c, 100, 100);
    // The new value is -20 + (100 - 94) = -14. It is shown from the first reading on, long before
    // it is stored in the microphone.
    QCOMPARE(c->newSensitivity(), -14.0);
    for (int s = 1; s <= 10; ++s) {
        m_system.advance(1000);
        feedCalibrator(c, 100, 100);
        // The first reading, before the loop, sets the start; the loop's readings are 1 to 10 s
        // after it. At exactly 10 s the run still goes on.
        QCOMPARE(c->calibrationElapsedTimer(), s * 1000);
        QVERIFY(c->calibrationStarted());
    }
    QVERIFY(!mic->calibrated());
    // One millisecond beyond 10 s is enough to finish.
    m_system.advance(1);
    feedCalibrator(c, 100, 100);
    QVERIFY(!c->calibrationStarted());
    QVERIFY(mic->calibrated());
    QCOMPARE(mic->sensitivity(), -14.0);
    QVERIFY(mic->isCustomSensitivity());
    QVERIFY(mic->calibrationDateTime().isValid());
    QCOMPARE(c->calibrationElapsedTimer(), 0);
    QCOMPARE(messages(), QStringList{QStringLiteral("Calibration OK")});
    // The capture goes on; only the module stopped.
    QCOMPARE(started.count(), 2);
}

void TestQMLAudioInterface::calibrationRounding_data()
{
    QTest::addColumn<double>("dBA");
    QTest::addColumn<bool>("accepted");
    // With 60 dB and a sensitivity of 0 the new one is -34, which raises each reading by 34 dB. So
    // 59.5 becomes 93.5, and that rounds up to 94.
    QTest::newRow("93.5 rounds to 94") << 59.5 << true;
    QTest::newRow("94.49") << 60.49 << true;
    // 60.5 + 34 = 94.5, which rounds up to 95 and is not accepted. The row above stays just below
    // that edge.
    QTest::newRow("94.5 rounds to 95") << 60.5 << false;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
}

void TestQMLAudioInterface::calibrationRounding()
{
    QFETCH(double, dBA);
    QFETCH(bool, accepted);
    QMLAudioInterface *c = makeWithMicrophone();
    device(m_micId)->setSensitivity(0, false);
    QVERIFY(c->startCalibration());
    // Twelve readings cover 11 s, more than the 10 s a stable run needs, so a run that is still
    // open afterwards has refused its readings.
    for (int s = 0; s <= 11; ++s) {
        feedCalibrator(c, 60, dBA);
        m_system.advance(1000);
    }
    QCOMPARE(!c->calibrationStarted(), accepted);
    // The sensitivity follows the unweighted 60 dB in every row; the A-weighted level only decides
    // about acceptance. Without it the stored value stays untouched.
    QCOMPARE(device(m_micId)->sensitivity(), accepted ? -34.0 : 0.0);
}

void TestQMLAudioInterface::calibrationBreakRestartsCount()
{
    QMLAudioInterface *c = makeWithMicrophone();
    QVERIFY(c->startCalibration());
    // The clock moves after the reading, so n readings in a row span n - 1 seconds.
    const auto block = [&](double p_dBA) {
        feedCalibrator(c, 100, p_dBA);
        m_system.advance(1000);
    };
    for (int s = 0; s < 8; ++s)
        block(100);
    // 101 is 1 dB above the 100 of the other readings: corrected by the same 6 dB it reads 95 and
    // not 94.
    block(101); // reads 95 for one second
    QCOMPARE(c->calibrationElapsedTimer(), 0);
    for (int s = 0; s < 11; ++s)
        block(100);
    // Eleven good readings span exactly 10 s, counted from the first one after the break. The 7 s
    // gathered before it do not help; the twelfth reading finishes.
    QVERIFY(c->calibrationStarted());
    block(100);
    QVERIFY(!c->calibrationStarted());

    // A cancel after 6 s, then a new start, needs its own 10 s.
    QVERIFY(c->startCalibration());
    for (int s = 0; s < 7; ++s)
        block(100);
    c->cancelCalibration();
    QCOMPARE(c->calibrationElapsedTimer(), 0);
    QVERIFY(c->startCalibration());
    for (int s = 0; s < 11; ++s)
        block(100);
    // Again eleven readings and exactly 10 s. Had the 6 s of the cancelled run been kept, this one
    // would have ended long before.
    QVERIFY(c->calibrationStarted());
}

void TestQMLAudioInterface::cancelRestoresPreviousCalibration()
{
    QMLAudioInterface *c = makeWithMicrophone();
    AdvancedAudioDevice *mic = device(m_micId);
    // Deliberately neither the helper's -30 nor a custom value, so that the restored value and
    // flag can be told from defaults.
    mic->setSensitivity(-27.5, false);
    const QDateTime date = mic->calibrationDateTime();
    QVERIFY(mic->calibrated());
    QVERIFY(c->startCalibration());
    for (int s = 0; s < 5; ++s) {
        // At 90 dB the sensitivity would become -27.5 - 4 = -31.5, so a value left behind by the
        // run would be noticed.
        feedCalibrator(c, 90, 90);
        m_system.advance(1000);
    }
    c->cancelCalibration();
    QVERIFY(!c->calibrationStarted());
    QVERIFY(mic->calibrated());
    QCOMPARE(mic->sensitivity(), -27.5);
    QVERIFY(!mic->isCustomSensitivity());
    // The date comes back too: a cancelled run must not look like a new calibration.
    QCOMPARE(mic->calibrationDateTime(), date);
    QVERIFY(messages().isEmpty());
}

void TestQMLAudioInterface::calibrationRefusedWhileMeasuringOrWithoutDevice()
{
    QMLAudioInterface *c = make();
    QSignalSpy started(c, &QMLAudioInterface::calibrationStartedChanged);
    // With no microphone the call returns false and the started flag never flickers.
    QVERIFY(!c->startCalibration()); // no microphone
    QVERIFY(started.isEmpty());

    m_system.plug(m_micId, QStringLiteral("UMM-6 A"));
    c->refresh();
    markCalibrated(device(m_micId), -25);
    c->setAudioMeasuring(true);
    // A calibration would change the sensitivity under the levels being measured, so it is refused
    // and the stored value stays.
    QVERIFY(!c->startCalibration());
    QVERIFY(!c->calibrationStarted());
    QCOMPARE(device(m_micId)->sensitivity(), -25.0);
    c->setAudioMeasuring(false);

    // While calibrating, measuring cannot start on the half-measured sensitivity.
    QVERIFY(c->startCalibration());
    c->setAudioMeasuring(true);
    QVERIFY(!c->audioMeasuring());
    // A microphone counts as not calibrated while its run is open, although it was calibrated
    // before. The cancel afterwards gives that status back.
    QCOMPARE(messages().last(), QStringLiteral("Device not calibrated : Ensure that the device is calibrated."));
    c->cancelCalibration();
}

void TestQMLAudioInterface::calibrationFromUnusableSensitivity_data()
{
    QTest::addColumn<double>("stored");
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("+inf") << std::numeric_limits<double>::infinity();
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity();
    // A finite number, so a check for NaN and infinity alone would accept it.
    QTest::newRow("far out") << 1e300;
}

// Whatever was stored, a calibration measures from a usable sensitivity, and a cancel puts back
// exactly what was there.
void TestQMLAudioInterface::calibrationFromUnusableSensitivity()
{
    QFETCH(double, stored);
    // NaN is unequal to itself, so a plain comparison would report a correctly restored NaN as a
    // difference.
    const auto same = [](double p_a, double p_b) { return (std::isnan(p_a) && std::isnan(p_b)) || p_a == p_b; };
    QMLAudioInterface *c = makeWithMicrophone();
    AdvancedAudioDevice *mic = device(m_micId);
    mic->setSensitivity(stored, false);
    const QDateTime date = mic->calibrationDateTime();

    QVERIFY(c->startCalibration());
    QVERIFY(std::isfinite(mic->sensitivity()));
    for (int s = 0; s < 5; ++s) {
        feedCalibrator(c, 60, 60);
        m_system.advance(1000);
    }
    // Readings are being counted as stable, which could not happen if the unusable value had
    // entered the arithmetic.
    QVERIFY(c->calibrationElapsedTimer() > 0);
    c->cancelCalibration();
    QVERIFY2(same(mic->sensitivity(), stored), qPrintable(QString::number(mic->sensitivity())));
    QVERIFY(!mic->isCustomSensitivity());
    QVERIFY(!mic->calibrated()); // the flag is back, but it counts only with a usable sensitivity
    QCOMPARE(mic->calibrationDateTime(), date);

    // A calibration carried through repairs the microphone.
    QVERIFY(c->startCalibration());
    for (int s = 0; s <= 11 && c->calibrationStarted(); ++s) {
        feedCalibrator(c, 60, 60);
        m_system.advance(1000);
    }
    QVERIFY(!c->calibrationStarted());
    // The result is 0 + 60 - 94 = -34, which shows that the run measured from a sensitivity of 0
    // in place of the stored one.
    QCOMPARE(mic->sensitivity(), -34.0);
    QVERIFY(messages().contains(QStringLiteral("Calibration OK")));
}

void TestQMLAudioInterface::sensitivityWritesChecked_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("-35") << -35.0 << true;
    // The range is -140 to 0 and both ends belong to it; the last two rows lie half a decibel
    // outside.
    QTest::newRow("-140") << -140.0 << true;
    QTest::newRow("0") << 0.0 << true;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << false;
    QTest::newRow("+inf") << std::numeric_limits<double>::infinity() << false;
    QTest::newRow("above 0") << 0.5 << false;
    QTest::newRow("below -140") << -140.5 << false;
}

void TestQMLAudioInterface::sensitivityWritesChecked()
{
    QFETCH(double, value);
    QFETCH(bool, accepted);
    QMLAudioInterface *c = makeWithMicrophone();
    QMLAudioInputModel *model = c->audioInputModel();
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    // Writes through the model, as the user interface would. A refused write returns false, leaves
    // the -30 of markCalibrated() and announces no change.
    QCOMPARE(model->set(0, value, QMLAudioInputModel::SensitivityRole), accepted);
    QCOMPARE(device(m_micId)->sensitivity(), accepted ? value : -30.0);
    QCOMPARE(changed.count(), accepted ? 1 : 0);
}

void TestQMLAudioInterface::microphoneChangeCancelsCalibration()
{
    const QString other = m_micId + QStringLiteral("b");
    m_system.plug(m_micId, QStringLiteral("UMM-6 A"));
    m_system.plug(other, QStringLiteral("UMM-6 B"));
    QMLAudioInterface *c = make();
    markCalibrated(device(m_micId), -30);
    markCalibrated(device(other), -25);
    QVERIFY(c->startCalibration());
    // Nine readings span 8 s, close to the 10 s needed. If the count survived the change, the two
    // readings further down, at 10 and 11 s, would finish the run for the wrong microphone.
    for (int s = 0; s < 9; ++s) {
        feedCalibrator(c, 100, 100);
        m_system.advance(1000);
    }
    c->setDeviceIndex(1);
    QCOMPARE(settings()->inputDeviceId(), other);
    QVERIFY(!c->calibrationStarted());
    QCOMPARE(c->calibrationElapsedTimer(), 0);
    // The interrupted run is undone for the microphone it belonged to, not for the one just
    // selected.
    QCOMPARE(device(m_micId)->sensitivity(), -30.0);
    QVERIFY(device(m_micId)->calibrated());
    // Readings of the second microphone alone never finish a calibration in one second.
    m_system.advance(1000);
    feedCalibrator(c, 100, 100);
    m_system.advance(1000);
    feedCalibrator(c, 100, 100);
    // Readings that arrive with no run open must not change the second microphone either.
    QCOMPARE(device(other)->sensitivity(), -25.0);
    QVERIFY(!messages().contains(QStringLiteral("Calibration OK")));
}

void TestQMLAudioInterface::everyCalibrationExit_data()
{
    QTest::addColumn<QString>("exit");
    // Tells whether the run ends with a stored calibration, which of the exits is true only for
    // the stable reading.
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<bool>("capturing"); // the capture runs as the end is announced, and after it
    QTest::newRow("cancel") << "cancel" << false << false;
    QTest::newRow("capture lost") << "capture lost" << false << false;
    QTest::newRow("other microphone") << "other microphone" << false << false;
    QTest::newRow("unplugged") << "unplugged" << false << false;
    QTest::newRow("stable reading") << "stable reading" << true << true;
}

// However a run ends, it ends once: the module stops, the stable-reading time is gone, the
// microphone keeps the new calibration only when the run succeeded, and only a success leaves
// the capture running. The exit itself stops the capture, before it announces the end: a change
// of microphone that follows it replaces the source, stopped, whether the run stopped it or not.
void TestQMLAudioInterface::everyCalibrationExit()
{
    QFETCH(QString, exit);
    QFETCH(bool, succeeds);
    QFETCH(bool, capturing);
    // The calibrated microphone is the virtual one, so that its capture really starts and stops.
    const QAudioDevice umm = ummDevice();
    QVERIFY2(!umm.isNull(), "the virtual microphone is not listed");
    // This identifier is the system's own and the same in each row, unlike m_micId. What the test
    // needs of the microphone is therefore set explicitly and not taken from a fresh state.
    const QString id = QString::fromUtf8(umm.id());
    const QString other = m_micId + QStringLiteral("b");
    // Plugged first, so it is row 0 and selected at start; the other microphone becomes row 1, the
    // target of the change.
    m_system.plug(umm);
    m_system.plug(other, QStringLiteral("UMM-6 B"));
    QMLAudioInterface *c = make();
    AdvancedAudioDevice *mic = device(id);
    QVERIFY(mic);
    markCalibrated(device(other), -25);
    // No usable sensitivity: the run measures from 0 dBFS and puts the NaN back unless it succeeds.
    mic->setSensitivity(std::numeric_limits<double>::quiet_NaN(), false);
    // The capture's one source, made again by every start and every change of microphone.
    const auto capture = [c] {
        // The source is looked up at each call, because a pointer kept from earlier would dangle
        // once the source is made again. A number other than one is returned as text, which fails
        // the comparison with a readable message.
        const QList<QAudioSource *> sources = c->audioInput()->findChildren<QAudioSource *>();
        if (sources.size() != 1)
            return QStringLiteral("%1 sources").arg(sources.size());
        return QString::fromLatin1(sources.first()->state() == QAudio::StoppedState ? "stopped" : "running");
    };
    QVERIFY(c->startCalibration());
    QCOMPARE(capture(), QStringLiteral("running"));
    // Set after the start, so only the end of the run can be counted, and exactly one is expected.
    QSignalSpy started(c, &QMLAudioInterface::calibrationStartedChanged);
    QString announced = QStringLiteral("no end announced");
    // Context of the connection below. It is declared after the text that the lambda writes and so
    // is destroyed before it, which cuts the connection while everything captured still exists.
    const QObject scope;
    // Takes the state of the capture at the moment the end is announced. A look after the exit
    // could not tell whether the capture stopped before the signal or after it.
    connect(c, &QMLAudioInterface::calibrationStartedChanged, &scope, [&] {
        if (!c->calibrationStarted())
            announced = capture();
    });
    QSignalSpy elapsed(c, &QMLAudioInterface::calibrationElapsedTimerChanged);
    for (int s = 0; s < 5; ++s) {
        feedCalibrator(c, 60, 60);
        m_system.advance(1000);
    }
    QVERIFY(c->calibrationElapsedTimer() > 0);
    // Drops the signals of the counting, so that the list is non-empty later only if the return to
    // zero was signalled too.
    elapsed.clear();

    if (exit == QLatin1String("cancel")) {
        c->cancelCalibration();
    } else if (exit == QLatin1String("capture lost")) {
        emit c->audioInput()->captureLost();
    } else if (exit == QLatin1String("other microphone")) {
        c->setDeviceIndex(1);
    } else if (exit == QLatin1String("unplugged")) {
        m_system.unplug(id);
        c->refresh();
    } else {
        // Continues the five readings above, which began at second 0. The seventh here is at
        // second 11, the first beyond 10 s, and ends the run.
        for (int s = 0; s < 7 && c->calibrationStarted(); ++s) {
            feedCalibrator(c, 60, 60);
            m_system.advance(1000);
        }
    }
    QVERIFY(!c->calibrationStarted());
    QVERIFY(!c->m_calibrationModule->isRunning());
    QCOMPARE(started.count(), 1);
    QVERIFY(!elapsed.isEmpty());
    QCOMPARE(c->calibrationElapsedTimer(), 0);
    if (succeeds)
        QCOMPARE(mic->sensitivity(), -34.0);
    else
        QVERIFY2(std::isnan(mic->sensitivity()), qPrintable(QString::number(mic->sensitivity())));
    // The success message appears for the stable reading alone; the other exits must not claim a
    // calibration.
    QCOMPARE(messages().contains(QStringLiteral("Calibration OK")), succeeds);
    QCOMPARE(device(other)->sensitivity(), -25.0);
    const QString expected = capturing ? QStringLiteral("running") : QStringLiteral("stopped");
    // The first check covers the moment of the announcement, the second the time after the exit is
    // complete. A change of microphone may replace the source in between, and the new one has to
    // be stopped as well.
    QCOMPARE(announced, expected);
    QCOMPARE(capture(), expected);
}

void TestQMLAudioInterface::correctionInProgressKept_data()
{
    QTest::addColumn<RS>("phase");
    // Every phase here already holds measured seconds that would be lost if the correction were
    // reset.
    QTest::newRow("paused") << RS::StateRoomCorrectionPaused;
    QTest::newRow("done") << RS::StateRoomCorrectionDone;
    QTest::newRow("validated") << RS::StateRoomCorrectionValidated;
    QTest::newRow("console done") << RS::StateConsoleCorrectionDone;
    QTest::newRow("measurement") << RS::StateMeasurement;
}

// Neither a calibration nor a room change throws away the correction being made.
void TestQMLAudioInterface::correctionInProgressKept()
{
    QFETCH(RS, phase);
    QMLAudioInterface *c = makeWithMicrophone();
    driveTo(phase);
    const int rows = c->correctionModel()->rowCount();
    QVERIFY(rows > 0);
    // Row 1 is the first room row of the result table. Its text is compared later to show that the
    // values survived, not merely the number of rows.
    const QString roomRow = c->correctionResultModel()->data(c->correctionResultModel()->index(1, 0)).toString();
    m_messages->clear();

    // During measurement a calibration is refused because measuring runs, which has its own test.
    // The other phases do not measure, so there the correction is the only reason.
    if (phase != RS::StateMeasurement) {
        QVERIFY(!c->startCalibration());
        QVERIFY(!c->calibrationStarted());
        // A cancel without an open run has to do nothing; it must not reset the correction by
        // restoring something.
        c->cancelCalibration();
    }
    const int room = settings()->roomIndex();
    // Adding a room selects it, and the next line goes back, so the room changes twice. The name
    // contains the fresh identifier, which keeps it different in each row.
    settings()->addRoom(QStringLiteral("Bar %1").arg(m_micId));
    settings()->setRoomIndex(room);

    QCOMPARE(c->recordState(), phase);
    QCOMPARE(c->correctionModel()->rowCount(), rows);
    QCOMPARE(c->correctionResultModel()->data(c->correctionResultModel()->index(1, 0)).toString(), roomRow);
    QVERIFY2(messages().isEmpty(), qPrintable(messages().join(QLatin1Char('\n'))));
}

// --- Elapsed time --------------------------------------------------------------------------------------

void TestQMLAudioInterface::elapsedTimeTable()
{
    QMLAudioInterface *c = makeWithMicrophone();
    QCOMPARE(c->refreshElapsedTime(), 0);
    driveTo(RS::StateRoomCorrectionValidated);
    QCOMPARE(c->refreshElapsedTime(), 30000);
    // Set through the base class: the displayed mode changes while the record state stays
    // validated, so that each source of the time can be checked by itself.
    c->QMLAudioInterfaceSimpleSource::setRecordMode(RM::ModeConcert);
    QCOMPARE(c->refreshElapsedTime(), 0); // concert without a record
    settings()->setRecordTimerEnabled(true);
    // QTimer reports -1 as the remaining time of a timer that does not run, and the value is
    // passed on as it is.
    QCOMPARE(c->refreshElapsedTime(), -1); // the start timer does not run
    c->m_recordStartTimer.start(50000);
    // Counted by the real timer, so slightly less than 50000; the margin is one second.
    QVERIFY(c->refreshElapsedTime() > 49000);
    c->m_recordStartTimer.stop();
    settings()->setRecordTimerEnabled(false);
    // A record that began 75 s before the fake wall clock. The elapsed time of a record counts up
    // from its start, unlike the timer and the console phase, which count down.
    records()->m_startDateTime = m_system.now.addSecs(-75);
    QCOMPARE(c->refreshElapsedTime(), 75000);
    // Taken back by hand, because no controller record stands behind it and the record manager is
    // shared.
    records()->m_startDateTime = QDateTime();
    c->QMLAudioInterfaceSimpleSource::setRecordMode(RM::ModeUndefined);
    c->setRecordState(RS::StateConsoleCorrection);
    m_system.advance(12000);
    // 30000 - 12000: the console phase counts on the monotonic clock, which advance() moves
    // together with the wall clock.
    QCOMPARE(c->refreshElapsedTime(), 18000);
    m_system.advance(40000);
    // 52 s after the start the remainder would be -22000; it is held at 0.
    QCOMPARE(c->refreshElapsedTime(), 0);
}

void TestQMLAudioInterface::msToTime_data()
{
    QTest::addColumn<qlonglong>("ms");
    QTest::addColumn<QString>("text"); // "" for an invalid time
    // 3723 s are 3600 + 120 + 3.
    QTest::newRow("1 h 2 min 3 s") << qlonglong(3723000) << "01:02:03";
    QTest::newRow("zero") << qlonglong(0) << "00:00:00";
    QTest::newRow("last ms of the day") << qlonglong(86399999) << "23:59:59";
    QTest::newRow("negative") << qlonglong(-1) << "";
    // 86400000 ms are a full day, one more than a time of day can hold; the row before the
    // negative one has the last valid value.
    QTest::newRow("a whole day") << qlonglong(86400000) << "";
    // Two to the power of 32 becomes 0 when cut to a 32-bit int and would show as midnight, so the
    // range has to be checked on the full 64-bit value.
    QTest::newRow("wraps as int") << (qlonglong(1) << 32) << "";
}

void TestQMLAudioInterface::msToTime()
{
    QFETCH(qlonglong, ms);
    QFETCH(QString, text);
    QMLAudioInterface *c = make();
    const QTime time = c->msToTime(ms);
    // Validity is compared first. The text of an invalid time is empty as well, so it is checked
    // only for valid ones.
    QCOMPARE(time.isValid(), !text.isEmpty());
    if (time.isValid())
        QCOMPARE(time.toString(QStringLiteral("hh:mm:ss")), text);
}

// Provides main() with the application object and runs the private slots. The class has Q_OBJECT
// in a source file and not in a header, so its moc output must be included after it.
QTEST_MAIN(TestQMLAudioInterface)
#include "tst_controller.moc"
