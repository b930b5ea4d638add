#include "appmgr.h"

#include <QTextDocument>

#include <QAuthenticator>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "appdirectories.h"
#include "logmgr.h"
#include "singleinstance.h"

void myMessageOutput(QtMsgType p_type, const QMessageLogContext &p_context, const QString &p_message)
{
    const QByteArray localMsg = p_message.toLocal8Bit();
    // The echo on standard error, as a debug message of the default category. Qt would print a
    // message raised inside a handler without the message pattern, so it is formatted here.
    if (QLoggingCategory::defaultCategory()->isDebugEnabled()) {
        const QMessageLogContext echoContext(__FILE__, __LINE__, Q_FUNC_INFO, "default");
        const QString echo = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) +
                             QLatin1Char(' ') + QString::fromLocal8Bit(localMsg);
        const QByteArray formatted = qFormatLogMessage(QtDebugMsg, echoContext, echo).toLocal8Bit();
        std::fprintf(stderr, "%s\n", formatted.constData());
        std::fflush(stderr);
    }

    const QString message = QString::fromLocal8Bit(localMsg);
    const QString file = p_context.file ? QString::fromUtf8(p_context.file) : QString();
    const QString function = p_context.function ? QString::fromUtf8(p_context.function) : QString();
    const QString line = QString::number(p_context.line);
    // All fields in one substitution: a "%2" inside the message must stay as it is.
    QString text;
    switch (p_type) {
    case QtDebugMsg:
        text = QStringLiteral("Debug: %1\n").arg(message);
        break;
    case QtInfoMsg:
        text = QStringLiteral("Info: %1\n").arg(message);
        break;
    case QtWarningMsg:
        text = QStringLiteral("Warning: %1 (%2:%3, %4)\n").arg(message, file, line, function);
        break;
    case QtCriticalMsg:
        text = QStringLiteral("Critical: %1 (%2:%3, %4)\n").arg(message, file, line, function);
        break;
    case QtFatalMsg:
        text = QStringLiteral("Fatal:: %1 (%2:%3, %4)\n").arg(message, file, line, function);
        break;
    }
    AppMgr::instance()->setLogs(text);
    if (p_type == QtFatalMsg)
        std::abort();
}

AppMgr *AppMgr::instance()
{
    static AppMgr *s_instance = new AppMgr();
    return s_instance;
}

AppMgr::AppMgr(QObject *p_parent) : QObject(p_parent), m_locale(QLocale())
{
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
    if (!m_loginPending)
        return;
    m_loginPending = false;
    const PendingLogin pending = std::exchange(m_pendingLogin, PendingLogin());
    forgetCredentials();
    m_authRequired = false;
    emit authRequiredChanged();

    const QString url = pending.request.url().toDisplayString(QUrl::RemoveUserInfo);
    if (!pending.manager) {
        qCWarning(MainAppLogger, "The request to %s is gone; the credentials are dropped", qUtf8Printable(url));
        return;
    }
    // The body of an upload is not kept with its reply: such a request cannot be sent again.
    if (pending.verb == "POST" || pending.verb == "PUT") {
        qCWarning(MainAppLogger, "The request to %s sends data and cannot be repeated; the credentials are dropped",
                  qUtf8Printable(url));
        return;
    }
    m_loginUser = p_login;
    // A copy of its own, so that forgetting it overwrites the only buffer that holds it here.
    m_loginCredential = QString(p_credential.constData(), p_credential.size());
    qCInfo(MainAppLogger, "Sending the request to %s again with the credentials", qUtf8Printable(url));
    QNetworkReply *reply = pending.manager->sendCustomRequest(pending.request, pending.verb);
    m_repeatedReply = reply;
    // Not asked for them (or asked and given them): they are forgotten when the answer is there.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (m_repeatedReply == reply)
            forgetCredentials();
    });
}

void AppMgr::forgetCredentials()
{
    m_loginCredential.fill(QChar(u'\0'));
    m_loginCredential.clear();
    m_loginUser.clear();
    m_repeatedReply = nullptr;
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
    QMutexLocker locker(&m_logsMutex);
    return m_logs;
}

QVariantMap AppMgr::logsSince(qint64 p_from) const
{
    QMutexLocker locker(&m_logsMutex);
    const qint64 end = m_logsBegin + m_logs.size();
    const qint64 from = qBound(m_logsBegin, p_from, end);
    return {{QStringLiteral("begin"), m_logsBegin},
            {QStringLiteral("end"), end},
            {QStringLiteral("text"), m_logs.mid(from - m_logsBegin)}};
}

void AppMgr::disableUndo(QQuickTextDocument *p_document) const
{
    if (p_document && p_document->textDocument())
        p_document->textDocument()->setUndoRedoEnabled(false);
}

void AppMgr::setLogs(QString p_logs)
{
    {
        QMutexLocker locker(&m_logsMutex);
        if (p_logs.isEmpty() && !m_logs.isEmpty()) {
            m_logsBegin += m_logs.size();
            m_logs.clear();
            m_logLines = 0;
        }
        m_logs.append(p_logs);
        m_logLines += p_logs.count(QLatin1Char('\n'));
        if (m_logLines > kMaxLogLines || m_logs.size() > kMaxLogChars) {
            // Cut down to three quarters of the bounds, at a line start, so that a flood of
            // messages moves the text only now and then instead of at every message.
            qsizetype cut = 0;
            while (cut < m_logs.size() &&
                   (m_logLines > kMaxLogLines * 3 / 4 || m_logs.size() - cut > kMaxLogChars * 3 / 4)) {
                const qsizetype end = m_logs.indexOf(QLatin1Char('\n'), cut);
                if (end < 0) {
                    // One unfinished line longer than the bound: keep its end.
                    cut = qMax(cut, m_logs.size() - kMaxLogChars * 3 / 4);
                    break;
                }
                cut = end + 1;
                --m_logLines;
            }
            m_logs.remove(0, cut);
            m_logsBegin += cut;
        }
    }
    // Receivers are told in the manager's own thread. From another thread one queued signal
    // stands for every message that arrives until it is delivered.
    if (QThread::currentThread() == thread()) {
        emit logsChanged();
    } else if (!m_logsSignalQueued.exchange(true)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_logsSignalQueued = false;
                emit logsChanged();
            },
            Qt::QueuedConnection);
    }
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
    // The request sent again after a login: answered now, while Qt asks, then forgotten.
    if (p_reply && p_reply == m_repeatedReply && p_authenticator) {
        p_authenticator->setUser(m_loginUser);
        p_authenticator->setPassword(m_loginCredential);
        forgetCredentials();
        return;
    }
    // Any other request (or the repeated one refusing the credentials): left unanswered, so that
    // its reply ends, and kept to be sent again once the user has logged in.
    forgetCredentials();
    m_pendingLogin = PendingLogin();
    if (p_reply) {
        m_pendingLogin.manager = p_reply->manager();
        m_pendingLogin.request = p_reply->request();
        switch (p_reply->operation()) {
        case QNetworkAccessManager::HeadOperation:
            m_pendingLogin.verb = "HEAD";
            break;
        case QNetworkAccessManager::GetOperation:
            m_pendingLogin.verb = "GET";
            break;
        case QNetworkAccessManager::PutOperation:
            m_pendingLogin.verb = "PUT";
            break;
        case QNetworkAccessManager::PostOperation:
            m_pendingLogin.verb = "POST";
            break;
        case QNetworkAccessManager::DeleteOperation:
            m_pendingLogin.verb = "DELETE";
            break;
        default:
            m_pendingLogin.verb = p_reply->request().attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
            break;
        }
        qCInfo(MainAppLogger, "Credentials asked for %s",
               qUtf8Printable(p_reply->request().url().toDisplayString(QUrl::RemoveUserInfo)));
    }
    m_loginPending = true;
    m_authRequired = true;
    emit authRequiredChanged();
}
