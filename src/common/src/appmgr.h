#pragma once

#include <QHostAddress>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QNetworkInterface>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTranslator>
#include <QUrl>
#include <QVariantMap>

#include <functional>

#include "logbuffer.h"

class QAuthenticator;
class QNetworkReply;
class PendingLogin;
class QQmlEngine;

// Build-type code stored by start-up; a plain number without named values.
typedef int BuildType;

// Message handler of the application manager: hands every message to its log buffer, which echoes
// it on standard error and appends a line to the in-memory log text.
void myMessageOutput(QtMsgType p_type, const QMessageLogContext &p_context, const QString &p_message);

// Service object of the running application: build information, user messages, in-memory log
// text, locale and translation catalogues, host address, clipboard, restart and quit. Created on
// first use, never destroyed.
class AppMgr : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool ready READ ready WRITE setReady NOTIFY readyChanged)
    Q_PROPERTY(QString hostAddress READ hostAddress NOTIFY hostAddressChanged)
    Q_PROPERTY(Type applicationType READ applicationType CONSTANT)
    Q_PROPERTY(BuildType applicationBuildType READ applicationBuildType CONSTANT)
    Q_PROPERTY(QString applicationRevision READ applicationRevision WRITE setApplicationRevision NOTIFY
                   applicationRevisionChanged)
    Q_PROPERTY(
        QString applicationHash READ applicationHash WRITE setApplicationHash NOTIFY applicationHashChanged)
    Q_PROPERTY(
        QString applicationDate READ applicationDate WRITE setApplicationDate NOTIFY applicationDateChanged)
    Q_PROPERTY(
        QString applicationName READ applicationName WRITE setApplicationName NOTIFY applicationNameChanged)
    Q_PROPERTY(QString applicationTargetArch READ applicationTargetArch WRITE setApplicationTargetArch NOTIFY
                   applicationTargetArchChanged)
    Q_PROPERTY(QString applicationTargetPlatform READ applicationTargetPlatform WRITE
                   setApplicationTargetPlatform NOTIFY applicationTargetPlatformChanged)
    Q_PROPERTY(QString clipBoard READ clipBoard WRITE setClipBoard NOTIFY clipBoardChanged)
    Q_PROPERTY(QString organizationContact READ organizationContact WRITE setOrganizationContact NOTIFY
                   organizationContactChanged)
    Q_PROPERTY(QString screenInformation READ screenInformation CONSTANT)
    Q_PROPERTY(QLocale locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(bool isTouchPlatform READ isTouchPlatform CONSTANT)
    Q_PROPERTY(bool loginEnabled READ loginEnabled WRITE setLoginEnabled NOTIFY loginEnabledChanged)
    Q_PROPERTY(bool authRequired READ authRequired WRITE setAuthRequired NOTIFY authRequiredChanged)
    Q_PROPERTY(QString logs READ logs WRITE setLogs NOTIFY logsChanged)

public:
    enum Type { TypeUndef = -1, TypeEmbedded = 0, TypeDesktop = 1, TypeMobile = 2 };
    Q_ENUM(Type)

    // One address-carrying network interface, as the host-address scan sees it.
    struct HostInterface
    {
        QNetworkInterface::InterfaceType type = QNetworkInterface::Unknown;
        QList<QHostAddress> addresses;
    };
    using InterfaceLister = std::function<QList<HostInterface>()>;

    static AppMgr *instance();

    // Bounds of the in-memory log text (LogBuffer).
    static constexpr qsizetype kMaxLogLines = LogBuffer::kMaxLines;
    static constexpr qsizetype kMaxLogChars = LogBuffer::kMaxChars;

    Q_INVOKABLE void init();
    Q_INVOKABLE void showMessage(QString p_message);
    Q_INVOKABLE void clearLogs();
    // What the log text gained since p_from (LogBuffer::since).
    Q_INVOKABLE QVariantMap logsSince(qint64 p_from) const;
    Q_INVOKABLE void login(QString p_login, QString p_credential);

    // "config" and "data": absolute paths of the configuration and data directories.
    QMap<QString, QString> backupFolders() const;

    // The in-memory log text that the message handler fills.
    LogBuffer *logBuffer() const;

    // Replaces the system's interface list (tests); an empty function restores it.
    void setInterfaceLister(InterfaceLister p_lister);

    // The engine whose texts are retranslated on every change of catalogue. The program's engine
    // is also taken from onReady.
    void setEngine(QQmlEngine *p_engine);

    // Replaces what rebootApp does (start a new instance, then quit) by p_restart (tests); an
    // empty function restores it.
    void setRestartHandler(std::function<void()> p_restart);
    // Replaces what powerOff does (quit) by p_powerOff (tests); an empty function restores it.
    void setPowerOffHandler(std::function<void()> p_powerOff);

signals:
    void messageChanged(QString message);
    void readyChanged();
    void applicationVersionChanged();
    void applicationRevisionChanged();
    void applicationHashChanged();
    void applicationDateChanged();
    void applicationNameChanged();
    void applicationTargetArchChanged();
    void applicationTargetPlatformChanged();
    void organizationContactChanged();
    void clipBoardChanged();
    void localeChanged();
    void hostAddressChanged();
    void logsChanged();
    void loginEnabledChanged();
    void authRequiredChanged();

public slots:
    bool ready() const;
    void setReady(bool p_ready);
    QString hostAddress();
    void backup(bool p_remote);
    void backup();
    void restore(bool p_remote);
    void restore();
    void rebootApp();
    void rebootSystem();
    void powerOff();
    AppMgr::Type applicationType() const;
    void setApplicationBuildType(BuildType p_applicationBuildType);
    BuildType applicationBuildType() const;
    QString applicationRevision() const;
    void setApplicationRevision(QString p_revision);
    QString applicationHash() const;
    void setApplicationHash(QString p_hash);
    QString applicationDate() const;
    void setApplicationDate(QString p_date);
    QString applicationName() const;
    void setApplicationName(QString p_name);
    QString applicationTargetArch() const;
    void setApplicationTargetArch(QString p_targetArch);
    QString applicationTargetPlatform() const;
    void setApplicationTargetPlatform(QString p_targetPlatform);
    QString clipBoard() const;
    void setClipBoard(QString p_text);
    QString organizationContact() const;
    void setOrganizationContact(QString p_vendorContact);
    QString screenInformation() const;
    QString currentLocale() const;
    QLocale locale() const;
    void setLocale(QLocale p_locale);
    bool isTouchPlatform() const;
    bool loginEnabled() const;
    void setLoginEnabled(bool p_loginEnabled);
    bool authRequired() const;
    void setAuthRequired(bool p_authRequired);
    QString logs() const;
    void setLogs(QString p_logs);
    void onReady(QObject *p_object, QUrl p_url);
    void onAuthenticationRequired(QNetworkReply *p_reply, QAuthenticator *p_authenticator);

private:
    explicit AppMgr(QObject *p_parent = nullptr);

    bool m_ready = false;
    LogBuffer *const m_logBuffer;
    PendingLogin *const m_pendingLogin;
    QString m_hostAddress;
    QString m_applicationRevision;
    BuildType m_buildType = 0;
    QString m_applicationHash;
    QString m_applicationDate;
    QString m_applicationName;
    QString m_applicationTargetArch;
    QString m_applicationTargetPlatform;
    QString m_organizationContact;
    QString m_screenInformation;
    QLocale m_locale;
    QPointer<QQmlEngine> m_engine;
    QTranslator *m_translator = nullptr;
    bool m_isTouchPlatform = false;
    bool m_authRequired = false;
    bool m_loginEnabled = false;
    bool m_translatorInstalled = false;
    InterfaceLister m_interfaceLister;
    std::function<void()> m_restartHandler;
    std::function<void()> m_powerOffHandler;
};
