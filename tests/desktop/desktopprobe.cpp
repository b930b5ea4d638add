// What the desktop check asks of a running program, from its display and its remote port:
//   desktop_probe windows PID     prints how many windows process PID shows on DISPLAY; fails when
//                                 the display refuses the connection
//   desktop_probe measure PORT    starts a concert record through remote mode and prints the A- and
//                                 C-weighted level of a second measured well after the start
#include "rep_qmlaudiointerface_replica.h"
#include "x11windows.h"

#include <QCoreApplication>
#include <QRemoteObjectNode>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

using Replica = QMLAudioInterfaceReplica;

int windows(qint64 p_pid)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const int error = xcb_connection_has_error(connection);
    const int shown = error ? 0 : int(shownWindowsOf(connection, p_pid).size());
    xcb_disconnect(connection);
    if (error) {
        std::fprintf(stderr, "desktop_probe: the display %s refused the connection (%d)\n",
                     qgetenv("DISPLAY").constData(), error);
        return 1;
    }
    std::printf("%d\n", shown);
    return 0;
}

int measure(quint16 p_port)
{
    QRemoteObjectNode node;
    if (!node.connectToNode(QUrl(QStringLiteral("tcp://127.0.0.1:%1").arg(p_port))))
        return 1;
    std::unique_ptr<Replica> controller(node.acquire<Replica>());
    if (!controller->waitForSource(60000)) {
        std::fprintf(stderr, "desktop_probe: no controller on port %u\n", p_port);
        return 1;
    }
    controller->pushRecordMode(Replica::ModeConcert);
    if (!QTest::qWaitFor([&] { return controller->audioMeasuring() && controller->audioRecording(); },
                         20000)) {
        std::fprintf(stderr, "desktop_probe: the concert did not start\n");
        return 1;
    }
    // The elapsed time counts the seconds measured: the fifth is well past the filters' start.
    if (!QTest::qWaitFor([&] { return controller->elapsedTime() >= 5000; }, 60000)) {
        std::fprintf(stderr, "desktop_probe: no seconds measured\n");
        return 1;
    }
    std::printf("%.4f %.4f\n", controller->rawLAeq(), controller->rawLCeq());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool valid = arguments.size() == 3;
    const qint64 number = valid ? arguments.at(2).toLongLong(&valid) : 0;
    if (valid && arguments.at(1) == QLatin1String("windows"))
        return windows(number);
    if (valid && arguments.at(1) == QLatin1String("measure") && number > 0 && number < 65536)
        return measure(quint16(number));
    std::fprintf(stderr, "usage: desktop_probe windows PID | measure PORT\n");
    return 2;
}
