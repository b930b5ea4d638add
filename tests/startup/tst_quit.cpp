// The real program measuring and recording on the virtual microphone, ended the ways an operator
// or the system ends it: by SIGTERM, by Ctrl+C and by closing its windows. Each time it ends with
// status 0, no signal ends it, and the record it was writing has its summary and all its lines.
#include "program.h"
#include "rep_qmlaudiointerface_replica.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QRegularExpression>
#include <QRemoteObjectNode>
#include <QTest>

#include <csignal>
#include <memory>

#include <xcb/xcb.h>

namespace {

using Replica = QMLAudioInterfaceReplica;

// Asks the largest window of process p_pid that shows to close, as its close button does (the
// WM_DELETE_WINDOW message of the window manager protocol). Returns how many windows showed.
int closeLargestWindowOf(qint64 p_pid)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return -1;
    }
    const auto atom = [connection](const char *p_name) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(p_name)), p_name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return result;
    };
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    int shown = 0;
    xcb_window_t largest = XCB_WINDOW_NONE;
    int largestArea = 0;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    const xcb_window_t *children = tree ? xcb_query_tree_children(tree) : nullptr;
    for (int i = 0; tree && i < xcb_query_tree_children_length(tree); ++i) {
        const xcb_window_t window = children[i];
        xcb_get_window_attributes_reply_t *attributes =
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        xcb_get_property_reply_t *pid = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        const bool ours = pid && xcb_get_property_value_length(pid) == 4 &&
                          *static_cast<const uint32_t *>(xcb_get_property_value(pid)) == uint32_t(p_pid);
        free(pid);
        if (!viewable || !ours)
            continue;
        ++shown;
        xcb_get_geometry_reply_t *geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
        const int area = geometry ? geometry->width * geometry->height : 0;
        free(geometry);
        if (area > largestArea) {
            largestArea = area;
            largest = window;
        }
    }
    free(tree);
    if (largest != XCB_WINDOW_NONE) {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = largest;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, largest, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    }
    xcb_flush(connection);
    xcb_disconnect(connection);
    return shown;
}

// The virtual microphone, as the program lists it.
QString microphoneId()
{
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    for (const QAudioDevice &input : inputs) {
        if (input.description().contains(QLatin1String("UMM")))
            return QString::fromUtf8(input.id());
    }
    return {};
}

// Lines of measured minutes in a record file: they start with the time of day.
int minuteLines(const QByteArray &p_record)
{
    static const QRegularExpression minute(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[,;]"),
                                           QRegularExpression::MultilineOption);
    return int(QString::fromLatin1(p_record).count(minute));
}

} // namespace

class TestQuit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void quitEndsTheRecord_data();
    void quitEndsTheRecord();

private:
    // Starts the program in the shared home and waits until the remote controller answers.
    bool startProgram(Program &p_program, QRemoteObjectNode &p_node, std::unique_ptr<Replica> &p_replica);

    Program m_home{QStringLiteral(VESKARO_PROGRAM)};
    quint16 m_port = 0;
};

bool TestQuit::startProgram(Program &p_program, QRemoteObjectNode &p_node, std::unique_ptr<Replica> &p_replica)
{
    p_program.start();
    if (!p_program.process().waitForStarted(10000))
        return false;
    // The node retries until the program listens.
    if (!p_node.connectToNode(QUrl(QStringLiteral("tcp://127.0.0.1:%1").arg(m_port))))
        return false;
    p_replica.reset(p_node.acquire<Replica>());
    return p_replica->waitForSource(kProgramStartTimeoutMs) &&
           QTest::qWaitFor([&] { return rootDocumentShown(p_program.logText()); }, kProgramStartTimeoutMs);
}

// A configured program: an establishment, a room, the virtual microphone calibrated, remote mode
// on; a first run makes the room's correction (a measurement needs one), which later runs load.
void TestQuit::initTestCase()
{
    const QString microphone = microphoneId();
    QVERIFY2(!microphone.isEmpty(), "no virtual microphone");
    m_port = freePort();
    QVERIFY(m_port != 0);
    m_home.storeSettings({{QStringLiteral("General/Initialized"), true},
                          {QStringLiteral("Information/Establishment"), QStringLiteral("Le Club")},
                          {QStringLiteral("General/Rooms"), QStringList{QStringLiteral("Grande salle")}},
                          {QStringLiteral("General/RoomIndex"), 0},
                          {QStringLiteral("General/InputDeviceId"), microphone},
                          {QStringLiteral("Misc/RemoteModeEnabled"), true},
                          {QStringLiteral("Misc/RemoteModePort"), m_port}});
    m_home.storeSettings({{microphone + QStringLiteral("/sensitivity"), -30.0},
                          {microphone + QStringLiteral("/isCustomSensitivity"), true},
                          {microphone + QStringLiteral("/calibrated"), true}},
                         m_home.microphonesPath());

    QRemoteObjectNode node;
    std::unique_ptr<Replica> controller;
    QVERIFY(startProgram(m_home, node, controller));
    controller->pushRecordState(Replica::StateRoomCorrection);
    QTRY_COMPARE_WITH_TIMEOUT(controller->recordState(), Replica::StateRoomCorrection, 10000);
    // A few seconds of the room phase: its elapsed time counts the seconds measured.
    QTRY_VERIFY_WITH_TIMEOUT(controller->elapsedTime() >= 3000, 30000);
    for (Replica::RecordState state : {Replica::StateRoomCorrectionDone, Replica::StateRoomCorrectionValidated,
                                       Replica::StateConsoleCorrection}) {
        controller->pushRecordState(state);
        QTRY_COMPARE_WITH_TIMEOUT(controller->recordState(), state, 10000);
    }
    // The console phase ends by itself after 30 s.
    QTRY_COMPARE_WITH_TIMEOUT(controller->recordState(), Replica::StateConsoleCorrectionDone, 90000);
    controller->pushRecordState(Replica::StateReadyForMeasurement);
    QTRY_COMPARE_WITH_TIMEOUT(controller->recordState(), Replica::StateReadyForMeasurement, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!controller->correctionName().isEmpty(), 10000);

    m_home.process().terminate();
    QVERIFY(m_home.process().waitForFinished(60000));
    QCOMPARE(m_home.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_home.process().exitCode(), 0);
}

void TestQuit::quitEndsTheRecord_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("fullMinute");
    // One run records a whole minute, so that its line must be in the file.
    QTest::newRow("terminated, a minute recorded") << int(SIGTERM) << true;
    QTest::newRow("Ctrl+C") << int(SIGINT) << false;
    QTest::newRow("windows closed") << 0 << false;
}

void TestQuit::quitEndsTheRecord()
{
    QFETCH(int, signal);
    QFETCH(bool, fullMinute);
    for (const QString &old : m_home.dataFiles(QStringLiteral("*.txt")))
        QVERIFY(QFile::remove(old));

    QRemoteObjectNode node;
    std::unique_ptr<Replica> controller;
    QVERIFY(startProgram(m_home, node, controller));
    controller->pushRecordMode(Replica::ModeConcert);
    QTRY_VERIFY_WITH_TIMEOUT(controller->audioMeasuring() && controller->audioRecording(), 20000);
    // Measured seconds have arrived.
    QTRY_VERIFY_WITH_TIMEOUT(controller->rawLAeq() > 0, 20000);
    QStringList records = m_home.dataFiles(QStringLiteral("*.txt"));
    QCOMPARE(records.size(), 1);
    const auto recordText = [path = records.first()] {
        QFile record(path);
        return record.open(QIODevice::ReadOnly) ? record.readAll() : QByteArray();
    };
    if (fullMinute)
        QTRY_VERIFY_WITH_TIMEOUT(minuteLines(recordText()) >= 1, 90000);

    if (signal != 0) {
        ::kill(pid_t(m_home.pid()), signal);
    } else {
        // The main window first, then the measurement window, which quits. (While the main window
        // shows, closing the measurement window only minimizes it.)
        int shown = 0;
        QTRY_VERIFY_WITH_TIMEOUT((shown = closeLargestWindowOf(m_home.pid())) <= 0 ||
                                     m_home.process().waitForFinished(1000),
                                 60000);
        QVERIFY2(shown >= 0, "no connection to the display");
    }
    const bool finished =
        m_home.process().state() == QProcess::NotRunning || m_home.process().waitForFinished(60000);
    const QByteArray output = m_home.process().readAll();
    QVERIFY2(finished, output.constData());
    QVERIFY2(m_home.process().exitStatus() == QProcess::NormalExit, output.constData());
    QVERIFY2(m_home.process().exitCode() == 0, output.constData());

    const QByteArray text = recordText();
    const QString summary = QString::fromLatin1(text);
    QVERIFY2(!summary.contains(QRegularExpression(QStringLiteral("^Resultats\\n(?!Date)"),
                                                  QRegularExpression::MultilineOption)),
             "the summary is missing");
    const QRegularExpressionMatch count =
        QRegularExpression(QStringLiteral("^NbLignes[,;](\\d+)$"), QRegularExpression::MultilineOption).match(summary);
    QVERIFY2(count.hasMatch(), text.constData());
    QCOMPARE(count.captured(1).toInt(), minuteLines(text));
    if (fullMinute)
        QVERIFY(minuteLines(text) >= 1);
}

QTEST_GUILESS_MAIN(TestQuit)
#include "tst_quit.moc"
