#include "appmgr.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

#include <utility>

#include "appdirectories.h"
#include "logmgr.h"
#include "pendinglogin.h"
#include "singleinstance.h"

void myMessageOutput(QtMsgType p_type, const QMessageLogContext &p_context, const QString &p_message)
{
    AppMgr::instance()->logBuffer()->handleMessage(p_type, p_context, p_message);
}

AppMgr *AppMgr::instance()
{
    static AppMgr *s_instance = new AppMgr();
    return s_instance;
}

AppMgr::AppMgr(QObject *p_parent)
    : QObject(p_parent), m_logBuffer(new LogBuffer(this)), m_pendingLogin(new PendingLogin(this)),
      m_locale(QLocale())
{
    connect(m_logBuffer, &LogBuffer::changed, this, &AppMgr::logsChanged);
    connect(m_pendingLogin, &PendingLogin::requiredChanged, this, &AppMgr::setAuthRequired);
    qInstallMessageHandler(myMessageOutput);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        m_isTouchPlatform = screen->physicalDotsPerInch() > 150.0;
        m_screenInformation =
            QStringLiteral("Device Pixel Ratio : %1\nPhysical Dots Per Inch : %2\nLogical Dots Per Inch : %3")
                .arg(QString::number(screen->devicePixelRatio(), 'g', -1),
                     QString::number(screen->physicalDotsPerInch(), 'g', -1),
                     QString::number(screen->logicalDotsPerInch(), 'g', -1));
    }
    m_translator = new QTranslator(this);
}

void AppMgr::init()
{
}

void AppMgr::showMessage(QString p_message)
{
    emit messageChanged(p_message);
}

void AppMgr::clearLogs()
{
    setLogs(QString());
}

void AppMgr::login(QString p_login, QString p_credential)
{
    m_pendingLogin->login(p_login, p_credential);
}

LogBuffer *AppMgr::logBuffer() const
{
    return m_logBuffer;
}

QMap<QString, QString> AppMgr::backupFolders() const
{
    return {{QStringLiteral("config"), configDir().absolutePath()},
            {QStringLiteral("data"), dataDir().absolutePath()}};
}

void AppMgr::setInterfaceLister(InterfaceLister p_lister)
{
    m_interfaceLister = std::move(p_lister);
}

void AppMgr::setEngine(QQmlEngine *p_engine)
{
    m_engine = p_engine;
}

void AppMgr::setRestartHandler(std::function<void()> p_restart)
{
    m_restartHandler = std::move(p_restart);
}

void AppMgr::setPowerOffHandler(std::function<void()> p_powerOff)
{
    m_powerOffHandler = std::move(p_powerOff);
}

bool AppMgr::ready() const
{
    return m_ready;
}

void AppMgr::setReady(bool p_ready)
{
    m_ready = p_ready;
    emit readyChanged();
}

QString AppMgr::hostAddress()
{
    QList<HostInterface> interfaces;
    if (m_interfaceLister) {
        interfaces = m_interfaceLister();
    } else {
        const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
        for (const QNetworkInterface &netInterface : all) {
            HostInterface entry{netInterface.type(), {}};
            const QList<QNetworkAddressEntry> entries = netInterface.addressEntries();
            for (const QNetworkAddressEntry &address : entries)
                entry.addresses.append(address.ip());
            interfaces.append(entry);
        }
    }

    // The last qualifying address is the host's; comparing each one in turn would flip the stored
    // address (and signal) on every read when there are several.
    QString chosen;
    for (const HostInterface &netInterface : std::as_const(interfaces)) {
        if (netInterface.type != QNetworkInterface::Ethernet && netInterface.type != QNetworkInterface::Wifi)
            continue;
        for (const QHostAddress &address : netInterface.addresses) {
            if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback() ||
                address.isBroadcast() || address.isMulticast())
                continue;
            const QString text = address.toString();
            if (text.startsWith(QLatin1String("169.254")))
                continue;
            qCInfo(MainAppLogger, "Found IP : %s", qPrintable(text));
            chosen = text;
        }
    }
    if (!chosen.isEmpty() && chosen != m_hostAddress) {
        qCInfo(MainAppLogger, "Selected Device IP : %s", qPrintable(chosen));
        const bool hadAddress = !m_hostAddress.isEmpty();
        m_hostAddress = chosen;
        if (hadAddress)
            emit hostAddressChanged();
    }
    return m_hostAddress;
}

void AppMgr::backup(bool p_remote)
{
    Q_UNUSED(p_remote);
    const QMap<QString, QString> folders = backupFolders();
    Q_UNUSED(folders);
}

void AppMgr::backup()
{
    backup(false);
}

void AppMgr::restore(bool p_remote)
{
    Q_UNUSED(p_remote);
    const QMap<QString, QString> folders = backupFolders();
    Q_UNUSED(folders);
}

void AppMgr::restore()
{
    restore(false);
}

void AppMgr::rebootApp()
{
    if (m_restartHandler) {
        m_restartHandler();
        return;
    }
    // The new copy waits for this one's lock instead of taking itself for a second start.
    QProcess restart;
    restart.setProgram(QCoreApplication::applicationFilePath());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(SingleInstance::restartVariable),
                       QString::number(QCoreApplication::applicationPid()));
    restart.setProcessEnvironment(environment);
    if (!restart.startDetached())
        return;
    qCInfo(MainAppLogger, "Quitting application...");
    QCoreApplication::quit();
}

void AppMgr::rebootSystem()
{
}

void AppMgr::powerOff()
{
    if (m_powerOffHandler) {
        m_powerOffHandler();
        return;
    }
    QCoreApplication::quit();
}

AppMgr::Type AppMgr::applicationType() const
{
    return TypeDesktop;
}

void AppMgr::setApplicationBuildType(BuildType p_applicationBuildType)
{
    m_buildType = p_applicationBuildType;
}

BuildType AppMgr::applicationBuildType() const
{
    return m_buildType;
}

QString AppMgr::applicationRevision() const
{
    return m_applicationRevision;
}

void AppMgr::setApplicationRevision(QString p_revision)
{
    m_applicationRevision = p_revision;
    emit applicationRevisionChanged();
}

QString AppMgr::applicationHash() const
{
    return m_applicationHash;
}

void AppMgr::setApplicationHash(QString p_hash)
{
    m_applicationHash = p_hash;
    emit applicationHashChanged();
}

QString AppMgr::applicationDate() const
{
    return m_applicationDate;
}

void AppMgr::setApplicationDate(QString p_date)
{
    m_applicationDate = p_date;
    emit applicationDateChanged();
}

QString AppMgr::applicationName() const
{
    return m_applicationName;
}

void AppMgr::setApplicationName(QString p_name)
{
    m_applicationName = p_name;
    emit applicationNameChanged();
}

QString AppMgr::applicationTargetArch() const
{
    return m_applicationTargetArch;
}

void AppMgr::setApplicationTargetArch(QString p_targetArch)
{
    m_applicationTargetArch = p_targetArch;
    emit applicationTargetArchChanged();
}

QString AppMgr::applicationTargetPlatform() const
{
    return m_applicationTargetPlatform;
}

void AppMgr::setApplicationTargetPlatform(QString p_targetPlatform)
{
    m_applicationTargetPlatform = p_targetPlatform;
    emit applicationTargetPlatformChanged();
}

QString AppMgr::clipBoard() const
{
    QClipboard *clipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    return clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
}

void AppMgr::setClipBoard(QString p_text)
{
    if (QClipboard *clipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr)
        clipboard->setText(p_text, QClipboard::Clipboard);
    emit clipBoardChanged();
}

QString AppMgr::organizationContact() const
{
    return m_organizationContact;
}

void AppMgr::setOrganizationContact(QString p_vendorContact)
{
    m_organizationContact = p_vendorContact;
    emit organizationContactChanged();
}

QString AppMgr::screenInformation() const
{
    return m_screenInformation;
}

QString AppMgr::currentLocale() const
{
    return m_locale.name();
}

QLocale AppMgr::locale() const
{
    return m_locale;
}

void AppMgr::setLocale(QLocale p_locale)
{
    m_locale = p_locale;
    const QString fileName = m_applicationName + QLatin1Char('_') +
                             m_locale.name().section(QLatin1Char('_'), 0, 0) + QStringLiteral(".qm");

    bool changed = false;
    if (m_translatorInstalled) {
        QCoreApplication::removeTranslator(m_translator);
        m_translatorInstalled = false;
        changed = true;
    }
    if (m_translator->load(fileName, QStringLiteral(":/i18n/"))) {
        // A catalogue without messages (the English one: the source texts are English) is loaded
        // fine; there is just nothing to install.
        if (!m_translator->isEmpty()) {
            if (QCoreApplication::installTranslator(m_translator)) {
                m_translatorInstalled = true;
                changed = true;
            } else {
                qDebug().noquote() << "Failed to load translation " + fileName;
            }
        }
    }
    if (changed && m_engine)
        m_engine->retranslate();

    QLocale::setDefault(m_locale);
    emit localeChanged();
}

bool AppMgr::isTouchPlatform() const
{
    return m_isTouchPlatform;
}

bool AppMgr::loginEnabled() const
{
    return m_loginEnabled;
}

void AppMgr::setLoginEnabled(bool p_loginEnabled)
{
    m_loginEnabled = p_loginEnabled;
    emit loginEnabledChanged();
}

bool AppMgr::authRequired() const
{
    return m_authRequired;
}

void AppMgr::setAuthRequired(bool p_authRequired)
{
    m_authRequired = p_authRequired;
    emit authRequiredChanged();
}

QString AppMgr::logs() const
{
    return m_logBuffer->text();
}

QVariantMap AppMgr::logsSince(qint64 p_from) const
{
    return m_logBuffer->since(p_from);
}

void AppMgr::setLogs(QString p_logs)
{
    m_logBuffer->append(p_logs);
}

void AppMgr::onReady(QObject *p_object, QUrl p_url)
{
    Q_UNUSED(p_object);
    // Called from QML there is no sender: the engine already known stays.
    if (auto *engine = qobject_cast<QQmlEngine *>(sender()))
        m_engine = engine;
    if (!p_url.toString().contains(QLatin1String("main")))
        return;
    qCInfo(MainAppLogger, "Graphics API : %d", int(QQuickWindow::graphicsApi()));
    qCInfo(MainAppLogger, "SceneGraph Backend : %s", qPrintable(QQuickWindow::sceneGraphBackend()));
    m_ready = true;
    emit readyChanged();
}

void AppMgr::onAuthenticationRequired(QNetworkReply *p_reply, QAuthenticator *p_authenticator)
{
    m_pendingLogin->onAuthenticationRequired(p_reply, p_authenticator);
}
