#include "applicationsettings.h"
#include "basesettings.h"
#include "qmlsetup.h"
#include "singleinstance.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// SIGINT and SIGTERM end the event loop like a quit from the menu, so that the settings and the
// log are closed properly.
int quitPipe[2] = {-1, -1};

void onQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(quitPipe[0], &byte, 1);
}

void quitOnSignals(QGuiApplication *p_app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, quitPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(quitPipe[1], QSocketNotifier::Read, p_app);
    QObject::connect(notifier, &QSocketNotifier::activated, p_app, [notifier]() {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(quitPipe[1], &byte, 1);
        notifier->setEnabled(false);
        qInfo("Quit requested");
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int main(int argc, char *argv[])
{
    QmlSetup::prepareApplication();

    auto *app = new QGuiApplication(argc, argv);
    if (!SingleInstance::claim())
        return 1;

    auto *engine = new QQmlApplicationEngine();
    QmlSetup::setUpEngine(engine);

    engine->load(QUrl(QStringLiteral("qrc:/zelmora/qml/main_desktop.qml")));

    int result = -1;
    if (!engine->rootObjects().isEmpty()) {
        quitOnSignals(app);
        result = QGuiApplication::exec();
    }
    // Whatever was written in the last pass of the event loop reaches the settings file.
    ApplicationSettings::instance()->baseSettings()->sync();

    delete engine;
    QmlSetup::shutDown();
    delete app;
    return result;
}
