#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QStringListModel>
#include <QTimer>

#include <functional>

class QSettings;

// List of update-repository addresses, kept under "UpdateRepositories/Entries" of a settings object.
class UpdateRepoListModel : public QStringListModel
{
    Q_OBJECT
    Q_PROPERTY(int current READ current WRITE setCurrent NOTIFY currentChanged)

public:
    explicit UpdateRepoListModel(QObject *p_parent = nullptr);

    int current() const;
    void setCurrent(int p_current);

    Q_INVOKABLE QStringList repositories() const;
    Q_INVOKABLE void addServer(QString editText);
    Q_INVOKABLE void removeServer(int p_index);
    Q_INVOKABLE void readSettings();
    Q_INVOKABLE void writeSettings();

signals:
    void currentChanged();

private:
    int m_current = -1;
    QSettings *m_settings = nullptr;
};

// Looks for updates and installs them through the external updater tool that lies next to the
// application bundle, and offers an available update through its properties and signals.
class UpdateMgr : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString baseName READ baseName WRITE setBaseName NOTIFY baseNameChanged)
    Q_PROPERTY(QString targetArch READ targetArch WRITE setTargetArch NOTIFY targetArchChanged)
    Q_PROPERTY(
        QString targetPlatform READ targetPlatform WRITE setTargetPlatform NOTIFY targetPlatformChanged)
    Q_PROPERTY(QString targetRepository READ targetRepository WRITE setTargetRepository NOTIFY
                   targetRepositoryChanged)
    Q_PROPERTY(int targetRevision READ targetRevision WRITE setTargetRevision NOTIFY targetRevisionChanged)
    Q_PROPERTY(UpdateRepoListModel *updateRepoModel READ updateRepoModel WRITE setUpdateRepositories NOTIFY
                   updateRepositoriesChanged)
    Q_PROPERTY(bool updateEnabled READ updateEnabled WRITE setUpdateEnabled NOTIFY updateEnabledChanged)
    Q_PROPERTY(
        bool updateAvailable READ updateAvailable WRITE setUpdateAvailable NOTIFY updateAvailableChanged)
    Q_PROPERTY(QString updateVersion READ updateVersion WRITE setUpdateVersion NOTIFY updateVersionChanged)
    Q_PROPERTY(QString updateMessage READ updateMessage WRITE setUpdateMessage NOTIFY updateMessageChanged)
    // Whether the run whose answer is reported was asked for (a check called from outside the
    // manager, or an update), not one the manager ran by itself (at start or by its timer).
    Q_PROPERTY(bool checkAsked READ checkAsked NOTIFY checkAskedChanged)

public:
    static UpdateMgr *instance();

    Q_INVOKABLE void showMessage(QString p_message);
    Q_INVOKABLE void checkUpdates(bool p_delayed = false, bool p_userRequest = false);
    Q_INVOKABLE void startUpdate();

    // The updater tool and the folder handed to it (the folder that holds the application bundle).
    static QString toolPath();
    static QString bundleFolder();

    // When the delayed and the periodic checks run. By default the manager's own timer; a test
    // puts its own in place and runs the check itself with runScheduledCheck().
    struct CheckScheduler
    {
        std::function<void(int p_ms)> start; // one check after p_ms, replacing a pending one
        std::function<void()> stop;          // no pending check
    };
    // Empty functions give the manager's own timer back.
    void setCheckScheduler(CheckScheduler p_scheduler);
    // What the scheduled time runs: a check that is no user request.
    void runScheduledCheck();

    // The one timer of the delayed and periodic checks (when no other scheduler is set).
    QTimer *checkTimer();
    // Time after which a check that has not answered is stopped.
    int checkTimeout() const;
    void setCheckTimeout(int p_ms);

    static constexpr int kDelayMs = 5000;
    static constexpr int kPeriodMs = 3600000;
    static constexpr qsizetype kMaxAnswerBytes = 1024 * 1024;
    static constexpr int kLoggedAnswerChars = 300;

signals:
    void messageChanged(QString message);
    void baseNameChanged();
    void targetArchChanged();
    void targetPlatformChanged();
    void targetRepositoryChanged();
    void targetRevisionChanged();
    void updateRepositoriesChanged();
    void updateEnabledChanged(bool value);
    void updateAvailableChanged(bool value);
    void updateVersionChanged(QString value);
    void updateMessageChanged(QString value);
    void downloadProgressChanged(int value);
    void downloadProgressDone();
    void checkAskedChanged();

public slots:
    QString baseName();
    void setBaseName(QString p_baseName);
    QString targetArch();
    void setTargetArch(QString p_targetArch);
    QString targetPlatform();
    void setTargetPlatform(QString p_targetPlatform);
    QString targetRepository();
    void setTargetRepository(QString p_targetRepository);
    int targetRevision();
    void setTargetRevision(int p_targetRevision);
    UpdateRepoListModel *updateRepoModel();
    void setUpdateRepositories(UpdateRepoListModel *p_updateRepositories);
    bool updateEnabled();
    void setUpdateEnabled(bool p_enabled);
    bool updateAvailable();
    void setUpdateAvailable(bool p_available);
    QString updateVersion();
    void setUpdateVersion(QString p_version);
    QString updateMessage();
    void setUpdateMessage(QString p_message);
    bool checkAsked() const;
    void onErrorOccured(QProcess::ProcessError p_error);
    void onFinished(int p_code, QProcess::ExitStatus p_status);

private:
    explicit UpdateMgr(QObject *p_parent = nullptr);

    void check(bool p_userRequest, bool p_asked);
    void setCheckAsked(bool p_asked);
    void run(const QString &p_command);
    QString untrustedToolReason() const;
    void reportError(const QString &p_error);
    void collectOutput();
    bool userRequest() const;
    void scheduleCheck(int p_ms);
    void cancelScheduledCheck();

    QProcess *m_process = nullptr;
    QString m_baseName;
    QString m_targetArch;
    QString m_targetPlatform;
    QString m_targetRepository;
    int m_targetRevision = -1;
    UpdateRepoListModel *m_updateRepoModel = nullptr;
    bool m_updateEnabled = false;
    bool m_updateAvailable = false;
    QString m_updateVersion;
    QString m_updateMessage;
    QTimer m_timer;
    CheckScheduler m_scheduler;

    QTimer m_answerTimer;
    QString m_command;
    QByteArray m_output;
    qint64 m_outputBytes = 0;
    bool m_outputTooLarge = false;
    bool m_runFailed = false;
    bool m_timedOut = false;
    bool m_updatePending = false;
    bool m_checkAsked = false;
};
