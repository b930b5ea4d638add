// What the root-document tests need beyond the program's objects, as the QML singleton
// "RootTestHooks" 1.0 TestHooks: the addresses handed to the platform to open (caught, nothing is
// opened), and the files the program wrote below the test's home.
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QUrl>
#include <QtQml>

class TestHooks : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList openedUrls READ openedUrls NOTIFY openedUrlsChanged)

public:
    explicit TestHooks(QObject *p_parent = nullptr) : QObject(p_parent)
    {
        for (const char *scheme : {"mailto", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~TestHooks() override
    {
        for (const char *scheme : {"mailto", "http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    QStringList openedUrls() const { return m_opened; }
    Q_INVOKABLE void clearOpenedUrls()
    {
        m_opened.clear();
        emit openedUrlsChanged();
    }

    // The paths of the files below the home whose names match p_pattern, sorted.
    Q_INVOKABLE QStringList homeFiles(const QString &p_pattern) const
    {
        QStringList paths;
        // The program's folders are hidden ones (.config, .local).
        QDirIterator it(QDir::homePath(), {p_pattern}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.append(it.next());
        paths.sort();
        return paths;
    }

    // The file's text read as Latin-1 (the record files' encoding), empty when it cannot be read.
    Q_INVOKABLE QString readLatin1(const QString &p_path) const
    {
        QFile file(p_path);
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }

    // A value of an INI file as another program would read it from the disk.
    Q_INVOKABLE QVariant iniValue(const QString &p_path, const QString &p_key) const
    {
        return QSettings(p_path, QSettings::IniFormat).value(p_key);
    }

    // The window's pixels as the screenshot manager takes them (window colour included), saved as
    // NAME.png beside the test's other screenshots; the file's path, empty on failure.
    Q_INVOKABLE QString saveWindow(QQuickWindow *p_window, const QString &p_name) const
    {
        if (!p_window)
            return {};
        QDir().mkpath(QStringLiteral(VESKARO_SCREENSHOT_DIR));
        const QString path = QDir(QStringLiteral(VESKARO_SCREENSHOT_DIR)).filePath(p_name + QStringLiteral(".png"));
        return p_window->grabWindow().save(path) ? path : QString();
    }

public slots:
    void open(const QUrl &p_url)
    {
        m_opened.append(p_url.toString());
        emit openedUrlsChanged();
    }

signals:
    void openedUrlsChanged();

private:
    QStringList m_opened;
};

static void registerTestHooks()
{
    qmlRegisterSingletonType<TestHooks>("RootTestHooks", 1, 0, "TestHooks",
                                        [](QQmlEngine *p_engine, QJSEngine *) -> QObject * {
                                            return new TestHooks(p_engine);
                                        });
}
Q_COREAPP_STARTUP_FUNCTION(registerTestHooks)

#include "roottesthooks.moc"
