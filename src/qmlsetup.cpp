#include "qmlsetup.h"

#include "acquisitionmgr.h"
#include "applicationsettings.h"
#include "appmgr.h"
#include "basesettings.h"
#include "buildconfig.h"
#include "logmgr.h"
#include "qmlaudiointerface.h"
#include "qmlinterface.h"
#include "updatemgr.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>

namespace {

void registerTypes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    qRegisterMetaType<QList<double>>("QVector<double>");
    // The QML types of "EngineAPI" (RecordMode, RecordState, Measurement) and CommonUI's Type and
    // BuildType are declared in their modules and registered with them.
}

} // namespace

void QmlSetup::prepareApplication()
{
    // The application manager first: its message handler sees every later message.
    AppMgr::instance()->init();

    QCoreApplication::setOrganizationName(QStringLiteral(VESKARO_ORGANIZATION_NAME));
    QCoreApplication::setOrganizationDomain(QStringLiteral(VESKARO_ORGANIZATION_DOMAIN));
    QCoreApplication::setApplicationName(QStringLiteral(VESKARO_APPLICATION_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(VESKARO_VERSION));

    // Always our own style configuration, whatever the environment brings.
    qputenv("QT_QUICK_CONTROLS_CONF", ":/zelmora/qtquickcontrols2.conf");

    // Qt Multimedia reads these when it first starts, so before any audio device is asked for. A
    // value the environment already brings stays (a person's own choice).
#ifdef Q_OS_LINUX
    // Capture through the PulseAudio protocol, which PulseAudio and PipeWire's Pulse server both
    // serve: left to itself, Qt tries its PipeWire backend first wherever the PipeWire library is
    // installed (which lists the inputs differently) and only then falls back.
    if (!qEnvironmentVariableIsSet("QT_AUDIO_BACKEND"))
        qputenv("QT_AUDIO_BACKEND", "pulseaudio");
#endif
    // The program decodes and encodes no video: no hardware video device is probed when Qt's FFmpeg
    // media backend starts (an empty list of device types; each probe that finds no driver prints
    // its failure on standard error, VDPAU's "Failed to open VDPAU backend" for one).
    for (const char *name : {"QT_FFMPEG_DECODING_HW_DEVICE_TYPES", "QT_FFMPEG_ENCODING_HW_DEVICE_TYPES"})
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, "");
}

void QmlSetup::setUpEngine(QQmlEngine *p_engine)
{
    for (const char *font : {":/fonts/Roboto-Black.ttf", ":/fonts/Roboto-Bold.ttf",
                             ":/fonts/Roboto-Light.ttf", ":/fonts/Roboto-Regular.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(font));
    QGuiApplication::setFont(QFont(QStringLiteral("Roboto"), 12));

    p_engine->addImportPath(QStringLiteral(":/qt/qml"));
    registerTypes();

    UpdateMgr *updates = UpdateMgr::instance();
    updates->setBaseName(QStringLiteral("zelmora"));
    updates->setTargetArch(QStringLiteral("x86_64"));
    updates->setTargetRepository(QStringLiteral(VESKARO_UPDATE_REPOSITORY));
    updates->setTargetPlatform(QStringLiteral("Darwin"));
    updates->setTargetRevision(QStringLiteral(VESKARO_REVISION).toInt());

    AcquisitionMgr *screenshots = AcquisitionMgr::instance();
    ApplicationSettings *settings = ApplicationSettings::instance();
    BaseSettings *base = settings->baseSettings();
    screenshots->setScreenshotFolder(base->value(QStringLiteral("Screenshot/Folder")).toString());

    AppMgr *appMgr = AppMgr::instance();
    appMgr->setApplicationRevision(QStringLiteral(VESKARO_REVISION));
    appMgr->setApplicationBuildType(3);
    appMgr->setApplicationHash(QStringLiteral(VESKARO_GIT_HASH));
    appMgr->setApplicationDate(QStringLiteral(VESKARO_BUILD_DATE));
    appMgr->setApplicationName(QStringLiteral("zelmora"));
    appMgr->setApplicationTargetArch(QStringLiteral("x86_64"));
    appMgr->setApplicationTargetPlatform(QStringLiteral("Darwin"));
    appMgr->setOrganizationContact(QStringLiteral(VESKARO_SUPPORT_CONTACT));

    LogMgr *logs = LogMgr::instance();
    logs->setLogsFolder(base->value(QStringLiteral("Logs/Folder")).toString());
    logs->setLogsRetention(base->value(QStringLiteral("Logs/Retention")).toInt());

    QQmlContext *context = p_engine->rootContext();
    context->setContextProperty(QStringLiteral("CoreApp"), QCoreApplication::instance());
    context->setContextProperty(QStringLiteral("AcqMgr"), screenshots);
    context->setContextProperty(QStringLiteral("AppMgr"), appMgr);

    // Texts of this engine follow every change of the interface language.
    appMgr->setEngine(p_engine);

    // The program's engine tells the managers when the root document exists.
    if (auto *appEngine = qobject_cast<QQmlApplicationEngine *>(p_engine)) {
        QObject::connect(appEngine, &QQmlApplicationEngine::objectCreated, appMgr, &AppMgr::onReady);
        QObject::connect(appEngine, &QQmlApplicationEngine::objectCreated, screenshots,
                         &AcquisitionMgr::onReady);
    }

    context->setContextProperty(QStringLiteral("UpdateMgr"), updates);
    context->setContextProperty(QStringLiteral("LogMgr"), logs);
    context->setContextProperty(QStringLiteral("AppSettings"), settings);
    // Applies the stored remote switch, and with it creates the controller and the whole engine.
    context->setContextProperty(QStringLiteral("QML"), QMLInterface::instance());
    QMLAudioInterface *controller = QMLAudioInterface::instance();
    context->setContextProperty(QStringLiteral("QMLAudio"), controller);
    context->setContextProperty(QStringLiteral("QMLRealTimeModel"), controller->realTimeModel());
    context->setContextProperty(QStringLiteral("QMLAudioInputModel"), controller->audioInputModel());
    context->setContextProperty(QStringLiteral("QMLRoomModel"), settings->roomModel());
    context->setContextProperty(QStringLiteral("QMLRoomFilterModel"), settings->roomFilterModel());
}

void QmlSetup::shutDown()
{
    QMLInterface::instance()->shutDown();
    QMLAudioInterface::instance()->shutDown();
}
