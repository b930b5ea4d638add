#pragma once

// The singleton TestHooks of the QML module "TestSupport": what the QML tests need beyond the
// program's objects. It saves what an item shows, chooses what the virtual microphone plays, sets
// the controller's results as the program sets them, counts the restarts and power-offs asked of
// the application manager (none is carried out), catches the addresses handed to the platform to
// open, hands messages to the program's message handler, presses keys on an item and reads and
// writes files.

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class TestHooks : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString screenshotFolder READ screenshotFolder CONSTANT)
    Q_PROPERTY(bool svgImages READ svgImages CONSTANT)
    Q_PROPERTY(QString timeZoneId READ timeZoneId CONSTANT)
    Q_PROPERTY(bool refreshingPictures READ refreshingPictures CONSTANT)
    Q_PROPERTY(int restarts READ restarts NOTIFY restartsChanged)
    Q_PROPERTY(int powerOffs READ powerOffs NOTIFY powerOffsChanged)
    Q_PROPERTY(QStringList openedUrls READ openedUrls NOTIFY openedUrlsChanged)

public:
    static constexpr int kGrabTimeoutMs = 120000;

    explicit TestHooks(QObject *p_parent = nullptr);
    ~TestHooks() override;

    // Where the screenshots of this test program go (set by its main before the first test).
    static void setScreenshotFolder(const QString &p_folder);
    static QString screenshotFolder();

    // Whether the image loader can decode SVG files (Qt's SVG image plugin is installed).
    static bool svgImages();

    // The system's time zone.
    static QString timeZoneId();

    // Whether the pictures kept in the repository are being made again (VESKARO_REFRESH_PICTURES=1,
    // set by the command that copies them into place): a test then makes them without comparing.
    static bool refreshingPictures();

    // Screenshots.
    // The size an SVG file declares, read by Qt SVG itself; an invalid size for a file that is
    // missing or no valid SVG.
    Q_INVOKABLE QSizeF svgSize(const QUrl &p_url) const;
    // Draws an SVG file with Qt SVG on grey (black and white pictures both show), p_size pixels on
    // its longer side, and saves it like a screenshot (so a picture can be looked at where the
    // image plugin is missing).
    Q_INVOKABLE QString renderSvg(const QUrl &p_url, const QString &p_name, int p_size) const;
    // The size of an image file (a saved screenshot), invalid when it cannot be read.
    Q_INVOKABLE QSize imageSize(const QString &p_path) const;
    // How many pixels of an image file differ from p_color (what a picture draws on its
    // background); -1 when the file cannot be read.
    Q_INVOKABLE int pixelsUnlike(const QString &p_path, const QColor &p_color) const;
    // How two image files (paths or file addresses) differ: empty when both have the same size, no
    // colour component of any pixel differs by more than p_tolerance and at most p_pixels pixels
    // differ at all; else what differs (the size, or how many pixels, by how much at most and where
    // the first one is). A file that cannot be read is named.
    Q_INVOKABLE QString imageDifference(const QString &p_expectedPath, const QString &p_actualPath,
                                        int p_tolerance, int p_pixels) const;
    // Renders p_item (grabToImage) and saves it as screenshotFolder/p_name.png. Returns the file's
    // path, or an empty text when the item could not be grabbed or saved.
    Q_INVOKABLE QString saveScreenshot(QQuickItem *p_item, const QString &p_name);
    // The window's pixels as the screenshot manager takes them (window colour included), saved as
    // p_name.png beside the test's other screenshots; the file's path, empty on failure.
    Q_INVOKABLE QString saveWindow(QQuickWindow *p_window, const QString &p_name) const;

    // The virtual "UMM" microphone's signal (tests declared AUDIO): a sine whose peak lies
    // p_levelDbfs below full scale, or silence. False when the microphone is not there.
    Q_INVOKABLE bool playSine(double p_frequencyHz, double p_levelDbfs);
    // The sum of sines of whole frequencies, each with its own peak in dBFS: every second the same.
    // False also for lists of different lengths or a frequency that is not whole.
    Q_INVOKABLE bool playTones(const QList<double> &p_frequenciesHz, const QList<double> &p_levelsDbfs);
    Q_INVOKABLE bool playSilence();

    // Sets a result of the controller (a level, its colour class, a spectrum, the correction name,
    // an overrun count, ...) the way the program sets it: QML and replicas only read results. False
    // for a name that is no result.
    Q_INVOKABLE bool setResult(const QString &p_name, const QVariant &p_value);
    // Rows of the controller's correction table, set as the engine sets them when it publishes a
    // correction result, and the table emptied.
    Q_INVOKABLE void setResultRow(int p_row, const QList<double> &p_values);
    Q_INVOKABLE void clearResultRows();
    // Points appended to the controller's real-time model as a measurement appends them, and the
    // model emptied as a stop empties it.
    Q_INVOKABLE void appendPoint(const QDateTime &p_time, double p_slowLAeq, double p_slowLCeq);
    // p_count points a minute apart from p_start, the levels rising and falling around 95/110 dB.
    Q_INVOKABLE void appendMinutes(const QDateTime &p_start, int p_count);
    Q_INVOKABLE void clearPoints();

    // The application manager's restarts and power-offs asked for in this process (counted; none
    // is carried out, the test runner keeps running).
    static int restarts();
    static int powerOffs();

    // Whether the update manager's updater tool is starting or running.
    Q_INVOKABLE bool updaterRunning() const;

    // The addresses handed to the platform to open (caught, nothing is opened).
    QStringList openedUrls() const { return m_opened; }
    Q_INVOKABLE void clearOpenedUrls();

    // A message handed to the application manager's message handler (Qt Test installs its own
    // handler, so a plain qInfo would not reach it).
    static void log(const QString &p_message);
    Q_INVOKABLE void logInfo(const QString &p_message) { log(p_message); }
    // Logs p_count lines "p_prefix N" from a thread of its own; returns at once.
    Q_INVOKABLE void logFromThread(const QString &p_prefix, int p_count);

    // Presses and releases p_key on p_item, as its window would deliver them to the focused item
    // (events sent to a window of the shared display could reach whichever window is active there);
    // true when the press was accepted.
    Q_INVOKABLE bool pressKey(QQuickItem *p_item, int p_key);

    // Files.
    // The names of the files in a folder (a resource or a local folder) that match the wildcard
    // p_pattern, sorted.
    Q_INVOKABLE QStringList fileNames(const QUrl &p_folder, const QString &p_pattern) const;
    // The paths of the files below the home whose names match p_pattern, sorted.
    Q_INVOKABLE QStringList homeFiles(const QString &p_pattern) const;
    // The file's text read as Latin-1 (the record files' encoding), empty when it cannot be read.
    Q_INVOKABLE QString readLatin1(const QString &p_path) const;
    // A value of an INI file as another program would read it from the disk.
    Q_INVOKABLE QVariant iniValue(const QString &p_path, const QString &p_key) const;
    Q_INVOKABLE bool exists(const QString &p_path) const;
    // Writes a small file, its folders created.
    Q_INVOKABLE bool writeFile(const QString &p_path);

public slots:
    void open(const QUrl &p_url);

signals:
    void restartsChanged();
    void powerOffsChanged();
    void openedUrlsChanged();

private:
    QStringList m_opened;
};
