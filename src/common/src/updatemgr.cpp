#include "updatemgr.h"

#include "appmgr.h"
#include "logmgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>

namespace {

const QString kCheckCommand = QStringLiteral("check-updates");
const QString kUpdateCommand = QStringLiteral("update");
const char *const kUserRequest = "USER_REQUEST";
constexpr int kDefaultCheckTimeoutMs = 120000;

// The start of an answer as one log line: control characters become blanks, and a longer answer
// is cut, with its full size given.
QString logExcerpt(const QByteArray &p_output, qint64 p_totalBytes)
{
    QString text = QString::fromUtf8(p_output.left(UpdateMgr::kLoggedAnswerChars));
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    if (p_totalBytes > UpdateMgr::kLoggedAnswerChars)
        text += QStringLiteral(" ... (%1 bytes)").arg(p_totalBytes);
    return text;
}

} // namespace

// --- UpdateRepoListModel ---

UpdateRepoListModel::UpdateRepoListModel(QObject *p_parent) : QStringListModel(p_parent)
{
}

int UpdateRepoListModel::current() const
{
    return m_current;
}

void UpdateRepoListModel::setCurrent(int p_current)
{
    m_current = p_current;
    emit currentChanged();
}

QStringList UpdateRepoListModel::repositories() const
{
    return stringList();
}

void UpdateRepoListModel::addServer(QString editText)
{
    if (stringList().contains(editText))
        return;
    const int row = rowCount();
    if (insertRows(row, 1))
        setData(index(row), editText);
}

void UpdateRepoListModel::removeServer(int p_index)
{
    if (p_index >= 0 && p_index < rowCount())
        removeRows(p_index, 1);
}

void UpdateRepoListModel::readSettings()
{
    if (m_settings)
        setStringList(m_settings->value(QStringLiteral("UpdateRepositories/Entries")).toStringList());
}

void UpdateRepoListModel::writeSettings()
{
    if (m_settings)
        m_settings->setValue(QStringLiteral("UpdateRepositories/Entries"), stringList());
}

// --- UpdateMgr ---

UpdateMgr *UpdateMgr::instance()
{
    static UpdateMgr *s_instance = new UpdateMgr();
    return s_instance;
}

UpdateMgr::UpdateMgr(QObject *p_parent) : QObject(p_parent), m_process(new QProcess(this))
{
    // The tool's error output is not looked at; it is not kept either.
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::errorOccurred, this, &UpdateMgr::onErrorOccured);
    connect(m_process, &QProcess::finished, this, &UpdateMgr::onFinished);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &UpdateMgr::collectOutput);
    connect(&m_timer, &QTimer::timeout, this, &UpdateMgr::runScheduledCheck);

    m_answerTimer.setSingleShot(true);
    m_answerTimer.setInterval(kDefaultCheckTimeoutMs);
    connect(&m_answerTimer, &QTimer::timeout, this, [this] {
        if (m_process->state() == QProcess::NotRunning)
            return;
        m_timedOut = true;
        m_process->kill();
    });

    connect(AppMgr::instance(), &AppMgr::readyChanged, this, [this] {
        setUpdateEnabled(true);
        check(false, false);
    });
}

QString UpdateMgr::toolPath()
{
    return QFileInfo(QCoreApplication::applicationDirPath() +
                     QStringLiteral("/../../../Updater.app/Contents/MacOS/Updater"))
        .absoluteFilePath();
}

QString UpdateMgr::bundleFolder()
{
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../../")).absolutePath();
}

void UpdateMgr::setCheckScheduler(CheckScheduler p_scheduler)
{
    m_timer.stop();
    m_scheduler = std::move(p_scheduler);
}

void UpdateMgr::runScheduledCheck()
{
    check(false, false);
}

void UpdateMgr::scheduleCheck(int p_ms)
{
    if (m_scheduler.start)
        return m_scheduler.start(p_ms);
    m_timer.setInterval(p_ms);
    m_timer.setSingleShot(true);
    m_timer.start();
}

void UpdateMgr::cancelScheduledCheck()
{
    if (m_scheduler.stop)
        return m_scheduler.stop();
    m_timer.stop();
}

QTimer *UpdateMgr::checkTimer()
{
    return &m_timer;
}

int UpdateMgr::checkTimeout() const
{
    return m_answerTimer.interval();
}

void UpdateMgr::setCheckTimeout(int p_ms)
{
    m_answerTimer.setInterval(p_ms);
}

void UpdateMgr::showMessage(QString p_message)
{
    emit messageChanged(p_message);
}

void UpdateMgr::checkUpdates(bool p_delayed, bool p_userRequest)
{
    if (!m_updateEnabled)
        return;
    if (p_delayed) {
        scheduleCheck(kDelayMs);
        return;
    }
    check(p_userRequest, true);
}

void UpdateMgr::check(bool p_userRequest, bool p_asked)
{
    if (!m_updateEnabled)
        return;
    cancelScheduledCheck();
    // A check asked for while the tool runs takes that run's answer.
    m_process->setProperty(kUserRequest, p_userRequest);
    const bool running = m_process->state() != QProcess::NotRunning;
    setCheckAsked(p_asked || (running && m_checkAsked));
    if (!running)
        run(kCheckCommand);
}

bool UpdateMgr::checkAsked() const
{
    return m_checkAsked;
}

void UpdateMgr::setCheckAsked(bool p_asked)
{
    if (m_checkAsked == p_asked)
        return;
    m_checkAsked = p_asked;
    emit checkAskedChanged();
}

void UpdateMgr::startUpdate()
{
    if (!m_updateEnabled)
        return;
    setCheckAsked(true);
    if (m_process->state() != QProcess::NotRunning) {
        if (m_command == kCheckCommand) {
            m_updatePending = true;
            qCInfo(MainAppLogger, "The updater starts once the running check has ended");
        } else {
            qCInfo(MainAppLogger, "The updater is already running");
        }
        return;
    }
    run(kUpdateCommand);
}

// Refuses a tool that someone other than the application's owner could have replaced. A missing
// tool is left to the start, which reports it.
QString UpdateMgr::untrustedToolReason() const
{
    const QFileInfo tool(toolPath());
    if (!tool.exists())
        return QString();
    const QFileInfo application(QCoreApplication::applicationFilePath());
    if (tool.ownerId() != 0 && tool.ownerId() != application.ownerId())
        return tr("The updater \"%1\" belongs to another user; it is not started.").arg(tool.filePath());
    if (tool.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther))
        return tr("The updater \"%1\" can be changed by other users; it is not started.")
            .arg(tool.filePath());
    return QString();
}

void UpdateMgr::run(const QString &p_command)
{
    m_command = p_command;
    m_output.clear();
    m_outputBytes = 0;
    m_outputTooLarge = false;
    m_runFailed = false;
    m_timedOut = false;

    const QString untrusted = untrustedToolReason();
    if (!untrusted.isEmpty()) {
        reportError(untrusted);
        return;
    }

    m_process->setProgram(toolPath());
    m_process->setArguments({bundleFolder(), p_command});
    const QByteArray program = m_process->program().toUtf8();
    const QByteArray arguments = m_process->arguments().join(QLatin1Char(' ')).toUtf8();
    if (p_command == kCheckCommand) {
        qCInfo(MainAppLogger, "Checking for updates : %s %s", program.constData(), arguments.constData());
        m_answerTimer.start();
    } else {
        qCInfo(MainAppLogger, "Starting updater : %s %s", program.constData(), arguments.constData());
    }
    m_process->start(QIODevice::ReadWrite);
}

void UpdateMgr::collectOutput()
{
    const QByteArray chunk = m_process->readAllStandardOutput();
    m_outputBytes += chunk.size();
    if (m_outputTooLarge)
        return;
    if (m_output.size() + chunk.size() > kMaxAnswerBytes) {
        m_outputTooLarge = true;
        m_output = (m_output + chunk).left(kLoggedAnswerChars);
        return;
    }
    m_output += chunk;
}

bool UpdateMgr::userRequest() const
{
    return m_process->property(kUserRequest).toBool();
}

void UpdateMgr::reportError(const QString &p_error)
{
    m_runFailed = true;
    qCCritical(MainAppLogger, "Error while checking updates %s", qUtf8Printable(p_error));
    // An update is always the user's own request.
    if (userRequest() || m_command == kUpdateCommand)
        emit messageChanged(tr("Error while checking updates : \n%1").arg(p_error));
    setUpdateAvailable(false);
}

void UpdateMgr::onErrorOccured(QProcess::ProcessError p_error)
{
    m_answerTimer.stop();
    reportError(m_timedOut
                    ? tr("The updater did not answer in time (%1 s).").arg(m_answerTimer.interval() / 1000.0)
                    : m_process->errorString());
    if (p_error == QProcess::FailedToStart && m_updatePending) {
        m_updatePending = false;
        run(kUpdateCommand);
    }
}

void UpdateMgr::onFinished(int p_code, QProcess::ExitStatus p_status)
{
    m_answerTimer.stop();
    collectOutput();
    qCInfo(MainAppLogger, "Update process output : %s", qUtf8Printable(logExcerpt(m_output, m_outputBytes)));
    // A tool that reports its own failure has failed as surely as one that crashed.
    if (p_status == QProcess::NormalExit && p_code != 0)
        reportError(tr("The updater ended with the status %1.").arg(p_code));

    QString error;
    bool found = false;
    if (m_runFailed) {
        // The answer of a failed run (crash, time-out, failure status) is not taken.
    } else if (m_outputTooLarge) {
        error = tr("The updater's answer is larger than %1 bytes.").arg(kMaxAnswerBytes);
    } else {
        QByteArray answer = m_output;
        const qsizetype declaration = answer.indexOf("<?xml");
        if (declaration > 0)
            answer = answer.mid(declaration);
        QDomDocument document;
        QDomDocument::ParseResult parsed;
        if (!answer.trimmed().isEmpty())
            parsed = document.setContent(answer);
        const QDomElement updates = document.elementsByTagName(QStringLiteral("updates")).item(0).toElement();
        if (answer.trimmed().isEmpty()) {
            error = tr("The updater gave no answer.");
        } else if (!parsed) {
            error = tr("The updater's answer is not valid XML (line %1, column %2: %3).")
                        .arg(parsed.errorLine)
                        .arg(parsed.errorColumn)
                        .arg(parsed.errorMessage);
        } else if (updates.isNull()) {
            error = tr("The updater's answer holds no list of updates.");
        } else {
            const QDomNodeList entries = updates.childNodes();
            for (int i = 0; i < entries.count(); ++i) {
                const QDomElement entry = entries.item(i).toElement();
                const QString name = entry.attribute(QStringLiteral("name"));
                if (name != QCoreApplication::applicationName())
                    continue;
                const QString version = entry.attribute(QStringLiteral("version"));
                if (version.trimmed().isEmpty()) {
                    error = tr("The updater's answer names %1 without a version.").arg(name);
                    continue;
                }
                bool sizeOk = false;
                qint64 size = entry.attribute(QStringLiteral("size")).toLongLong(&sizeOk);
                if (!sizeOk || size < 0)
                    size = 0;
                const QString text =
                    tr("An update is available for the following products") + QStringLiteral(" :\n - ") +
                    name + QStringLiteral(" : ") + version + QStringLiteral(" ( ") +
                    QLocale::system().formattedDataSize(size, 2, QLocale::DataSizeIecFormat) +
                    QStringLiteral(" )\n");
                setUpdateVersion(version);
                setUpdateMessage(text);
                setUpdateAvailable(true);
                found = true;
            }
        }
    }

    if (!found && !error.isEmpty())
        qCCritical(MainAppLogger, "Unreadable answer of the updater : %s", qUtf8Printable(error));
    if (!m_updateAvailable) {
        qCCritical(MainAppLogger, "No Update Found");
        // After a failed run the user has had its error already.
        if (userRequest() && !m_runFailed)
            emit messageChanged(found || error.isEmpty()
                                    ? tr("No Update Found")
                                    : tr("Error while checking updates : \n%1").arg(error));
    }

    scheduleCheck(kPeriodMs);

    if (m_updatePending) {
        m_updatePending = false;
        run(kUpdateCommand);
    }
}

// --- properties ---

QString UpdateMgr::baseName()
{
    return m_baseName;
}

void UpdateMgr::setBaseName(QString p_baseName)
{
    m_baseName = p_baseName;
    emit baseNameChanged();
}

QString UpdateMgr::targetArch()
{
    return m_targetArch;
}

void UpdateMgr::setTargetArch(QString p_targetArch)
{
    m_targetArch = p_targetArch;
    emit targetArchChanged();
}

QString UpdateMgr::targetPlatform()
{
    return m_targetPlatform;
}

void UpdateMgr::setTargetPlatform(QString p_targetPlatform)
{
    m_targetPlatform = p_targetPlatform;
    emit targetPlatformChanged();
}

QString UpdateMgr::targetRepository()
{
    return m_targetRepository;
}

void UpdateMgr::setTargetRepository(QString p_targetRepository)
{
    m_targetRepository = p_targetRepository;
    emit targetRepositoryChanged();
}

int UpdateMgr::targetRevision()
{
    return m_targetRevision;
}

void UpdateMgr::setTargetRevision(int p_targetRevision)
{
    m_targetRevision = p_targetRevision;
    emit targetRevisionChanged();
}

UpdateRepoListModel *UpdateMgr::updateRepoModel()
{
    return m_updateRepoModel;
}

void UpdateMgr::setUpdateRepositories(UpdateRepoListModel *p_updateRepositories)
{
    m_updateRepoModel = p_updateRepositories;
    emit updateRepositoriesChanged();
}

bool UpdateMgr::updateEnabled()
{
    return m_updateEnabled;
}

void UpdateMgr::setUpdateEnabled(bool p_enabled)
{
    m_updateEnabled = p_enabled;
    emit updateEnabledChanged(p_enabled);
}

bool UpdateMgr::updateAvailable()
{
    return m_updateAvailable;
}

void UpdateMgr::setUpdateAvailable(bool p_available)
{
    m_updateAvailable = p_available;
    emit updateAvailableChanged(p_available);
}

QString UpdateMgr::updateVersion()
{
    return m_updateVersion;
}

void UpdateMgr::setUpdateVersion(QString p_version)
{
    m_updateVersion = p_version;
    emit updateVersionChanged(p_version);
}

QString UpdateMgr::updateMessage()
{
    return m_updateMessage;
}

void UpdateMgr::setUpdateMessage(QString p_message)
{
    m_updateMessage = p_message;
    emit updateMessageChanged(p_message);
}
