/*
 * Runs BaseSettings against real files on disk: the shared INI file, the data folder and the
 * launch agent's property list. Before each test function or data row these files are deleted, so
 * constructing a BaseSettings acts as a first start unless the test has written something
 * beforehand. Results are checked through the object's getters and signals, and in many tests also
 * from outside, with a separate QSettings, a second BaseSettings or the small property list
 * reader. Qt Test runs the slots in the order they are declared, which matters near the end: once
 * the settings file has been made unwritable, the remaining tests look only at the static meta
 * object.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

#include "appdirectories.h"
#include "basesettings.h"
#include "launchagent.h"

namespace {

// The default log and screenshot folders lie below this path, and freshStart() deletes it with
// everything in it.
QString appDataFolder()
{
    return dataDir().path() + QStringLiteral("/VESKARO");
}

// Each start of the settings says which file and folder it uses.
void expectStartLines()
{
    const QString file = BaseSettings::settingsFilePath();
    const QString data = dataDir().absolutePath();
    // An announced message covers one output and has to be announced before it appears; if it
    // never comes, Qt Test fails the test. So this helper is called once before each start that is
    // checked, and the order file first, then folder, is the order the lines are built in here.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Loading settings : ") + file));
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Data directory : ") + data));
}

// Top-level keys of an XML property list with their value element (<true/> gives "true", a
// string its text, an array "array:" + its string items joined by ",").
QMap<QString, QString> readPlist(const QString &p_path)
{
    QMap<QString, QString> map;
    QFile file(p_path);
    if (!file.open(QIODevice::ReadOnly))
        return map;
    QXmlStreamReader xml(&file);
    // The conditions run from left to right, and each successful readNextStartElement() goes one
    // level deeper: first to the root, which has to be plist, then to its first child, which has
    // to be dict. Anything else gives an empty map, just like a file that can't be opened.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist") || !xml.readNextStartElement() ||
        xml.name() != QLatin1String("dict"))
        return map;
    QString key;
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        if (name == QLatin1String("key")) {
            key = xml.readElementText();
        } else if (name == QLatin1String("true") || name == QLatin1String("false")) {
            map.insert(key, name);
            // Moves on to the end tag of the empty element. Without it the next
            // readNextStartElement() would meet that end tag, return false and end the loop after
            // the first boolean.
            xml.skipCurrentElement();
        } else if (name == QLatin1String("array")) {
            QStringList items;
            while (xml.readNextStartElement())
                items.append(xml.readElementText());
            map.insert(key, QStringLiteral("array:") + items.join(QLatin1Char(',')));
        } else {
            // Child elements are flattened to their text, so a nested dict doesn't stop the
            // reader: a dict with the key SuccessfulExit and the value <false/> becomes
            // "SuccessfulExit", as the empty element adds no text.
            map.insert(key, xml.readElementText(QXmlStreamReader::IncludeChildElements));
        }
    }
    // An XML error inside the dict discards the entries read before it, so a test can't pass on a
    // half-written list.
    return xml.hasError() ? QMap<QString, QString>() : map;
}

} // namespace

// Base settings in the shared INI file, defaults of the first start and the launch agent.
class TestBaseSettings : public QObject
{
    Q_OBJECT

    QString m_ini;
    // Both paths are set once in initTestCase(), before the first freshStart() deletes what they
    // point to.
    QString m_plist;

    void freshStart()
    {
        QFile::remove(m_ini);
        QFile::remove(m_ini + QStringLiteral(".bad"));
        // unwritableFile() puts a folder at the path of the INI file, which QFile::remove() can't
        // delete. For a missing folder this call does nothing.
        QDir(m_ini).removeRecursively();
        QFile::remove(m_plist);
        QDir(appDataFolder()).removeRecursively();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The names are set before any path is asked for. The two comparisons below then pin the
        // exact locations, so a changed path stops the run here and not in some later test.
        QCoreApplication::setOrganizationName(QStringLiteral("quov"));
        QCoreApplication::setApplicationName(QStringLiteral("VESKARO"));
        m_ini = BaseSettings::settingsFilePath();
        m_plist = LaunchAgent::path();
        QCOMPARE(m_ini, configDir().absolutePath() + QStringLiteral("/VESKARO.ini"));
        QCOMPARE(m_plist, QDir::homePath() + QStringLiteral("/Library/LaunchAgents/com.quov.veskaro.plist"));
    }

    // Qt Test calls this before every test function and again before every data row, so the rows
    // of one table don't see each other's files.
    void init() { freshStart(); }

    void firstStart()
    {
        {
            expectStartLines();
            BaseSettings settings;
            QCOMPARE(settings.fileName(), m_ini);
        }
        // The block above has ended, so the first object is destroyed and its values are written
        // out. This reader therefore sees what a start leaves behind.
        QSettings ini(m_ini, QSettings::IniFormat);
        const QString data = appDataFolder();
        const QList<QPair<QString, QVariant>> expected = {
            {QStringLiteral("Display/DarkModeEnabled"), true},
            {QStringLiteral("Logs/Folder"), data + QStringLiteral("/logs")},
            {QStringLiteral("Logs/Retention"), 7},
            {QStringLiteral("Screenshot/Folder"), data + QStringLiteral("/screenshots")},
            {QStringLiteral("Misc/RunAtStartup"), true},
            {QStringLiteral("Misc/RemoteModePort"), 8181},
            {QStringLiteral("Misc/Locale"), QStringLiteral("fr_FR")},
            {QStringLiteral("Display/MenuEnabled"), true},
            {QStringLiteral("Display/BottomToolBarEnabled"), true},
            {QStringLiteral("Display/WindowVisibility"), 4},
        };
        QStringList keys;
        for (const auto &[key, value] : expected) {
            keys.append(key);
            QVERIFY2(ini.contains(key), qPrintable(key));
            // An INI file holds text, so both sides are compared as strings: the expected true
            // becomes "true" and 7 becomes "7".
            QCOMPARE(ini.value(key).toString(), value.toString());
        }
        keys.sort();
        QStringList stored = ini.allKeys();
        stored.sort();
        QCOMPARE(stored, keys); // the false defaults and the window geometry stay absent
        QVERIFY(QDir(data + QStringLiteral("/logs")).exists());
        QVERIFY(QDir(data + QStringLiteral("/screenshots")).exists());

        // A launch agent that launchd accepts: label, program and RunAtLoad.
        const QMap<QString, QString> plist = readPlist(m_plist);
        QCOMPARE(plist.value(QStringLiteral("RunAtLoad")), QStringLiteral("true"));
        QCOMPARE(plist.value(QStringLiteral("Label")), QStringLiteral("com.quov.veskaro"));
        // The reader joins array items with commas, so this equality also shows that the program
        // path is the only argument.
        QCOMPARE(plist.value(QStringLiteral("ProgramArguments")),
                 QStringLiteral("array:") + QCoreApplication::applicationFilePath());

        expectStartLines();
        BaseSettings again;
        // These keys are absent from the file, as the key comparison above shows, so false and 0
        // come from the getters' own fallbacks. The second start must not change that.
        QCOMPARE(again.remoteModeEnabled(), false);
        QCOMPARE(again.remoteBackupEnabled(), false);
        QCOMPARE(again.windowX(), 0);
        QCOMPARE(again.runAtStartup(), true);
    }

    void initKeepsStoredValues()
    {
        {
            QSettings ini(m_ini, QSettings::IniFormat);
            // 0 and false are deliberate choices here although they look like empty values. The
            // test fails if a start decides by the value, and not by the presence of the key,
            // whether a default is needed.
            ini.setValue(QStringLiteral("Logs/Retention"), 0);
            ini.setValue(QStringLiteral("Display/DarkModeEnabled"), false);
            ini.setValue(QStringLiteral("Misc/Locale"), QStringLiteral("en_EN"));
        }
        BaseSettings settings;
        QCOMPARE(settings.logsRetention(), 0);
        QCOMPARE(settings.darkModeEnabled(), false);
        QCOMPARE(settings.locale(), QStringLiteral("en_EN"));

        // Applying every default again: only the text setters and the retention signal.
        QList<QSignalSpy *> spies;
        const QMetaObject *meta = settings.metaObject();
        // Starting at propertyOffset() leaves out inherited properties such as objectName. Spy i
        // therefore belongs to property offset + i, which the loop below uses to get back to the
        // name.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            spies.append(new QSignalSpy(&settings, meta->property(i).notifySignal()));
        settings.init(true);
        QStringList fired;
        for (int i = 0; i < spies.size(); ++i) {
            if (!spies.at(i)->isEmpty())
                fired.append(QString::fromLatin1(meta->property(meta->propertyOffset() + i).name()));
        }
        // QCOMPARE returns from the function when it fails, so the spies are deleted before the
        // comparison.
        qDeleteAll(spies);
        // The names come in the order the properties are declared, not in the order of the
        // signals. darkModeEnabled is here because it really changed, from the stored false to the
        // default true; logsFolder is here although its path stayed the same.
        QCOMPARE(fired, QStringList({QStringLiteral("logsFolder"), QStringLiteral("logsRetention"),
                                     QStringLiteral("screenshotFolder"), QStringLiteral("locale"),
                                     QStringLiteral("darkModeEnabled")}));
        QCOMPARE(settings.logsRetention(), 7);
        QCOMPARE(settings.darkModeEnabled(), true);
    }

    void setterRules_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("stored"); // value read back
        QTest::addColumn<int>("emitted");
        QTest::addColumn<QVariant>("argument"); // of the one signal

        // Each row starts from the defaults, so windowVisibility is 4 before the write. As the row
        // names say, 3 is minimized and 0 is hidden; both are dropped without a signal and the 4
        // stays.
        QTest::newRow("minimized ignored")
            << "windowVisibility" << QVariant(3) << QVariant(4) << 0 << QVariant();
        QTest::newRow("hidden ignored")
            << "windowVisibility" << QVariant(0) << QVariant(4) << 0 << QVariant();
        QTest::newRow("maximized to windowed")
            << "windowVisibility" << QVariant(2) << QVariant(2) << 1 << QVariant(true);
        QTest::newRow("same visibility")
            << "windowVisibility" << QVariant(4) << QVariant(4) << 0 << QVariant();
        // The signal of the port carries a bool, not the number: 0 arrives as false and 9000 as
        // true. windowVisibility does the same, so its 2 arrives as true.
        QTest::newRow("port 0") << "remoteModePort" << QVariant(0) << QVariant(0) << 1 << QVariant(false);
        QTest::newRow("other port") << "remoteModePort" << QVariant(9000) << QVariant(9000) << 1
                                    << QVariant(true);
        QTest::newRow("same port") << "remoteModePort" << QVariant(8181) << QVariant(8181) << 0 << QVariant();
        // The setters for locale and retention signal on every call, even with the value already
        // stored. The port, visibility and switch rows with an unchanged value expect silence.
        QTest::newRow("same locale") << "locale" << QVariant(QStringLiteral("fr_FR"))
                                     << QVariant(QStringLiteral("fr_FR")) << 1
                                     << QVariant(QStringLiteral("fr_FR"));
        QTest::newRow("same retention") << "logsRetention" << QVariant(7) << QVariant(7) << 1 << QVariant(7);
        QTest::newRow("dark mode off")
            << "darkModeEnabled" << QVariant(false) << QVariant(false) << 1 << QVariant(false);
        QTest::newRow("same dark mode")
            << "darkModeEnabled" << QVariant(true) << QVariant(true) << 0 << QVariant();
        // No window position is stored after a first start, and the getter gives 0 for the missing
        // key. Writing 0 thus counts as no change.
        QTest::newRow("missing x reads 0") << "windowX" << QVariant(0) << QVariant(0) << 0 << QVariant();
        QTest::newRow("window width")
            << "windowWidth" << QVariant(800) << QVariant(800) << 1 << QVariant(800);
        QTest::newRow("silence update")
            << "silenceUpdate" << QVariant(true) << QVariant(true) << 1 << QVariant(true);
        QTest::newRow("remote mode on")
            << "remoteModeEnabled" << QVariant(true) << QVariant(true) << 1 << QVariant(true);
        QTest::newRow("remote backup off (already)")
            << "remoteBackupEnabled" << QVariant(false) << QVariant(false) << 0 << QVariant();
    }

    void setterRules()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QFETCH(QVariant, stored);
        QFETCH(int, emitted);
        QFETCH(QVariant, argument);

        BaseSettings settings;
        const QMetaObject *meta = settings.metaObject();
        const QMetaProperty prop = meta->property(meta->indexOfProperty(qPrintable(property)));
        QVERIFY(prop.isValid());
        QSignalSpy spy(&settings, prop.notifySignal());
        // True only means that the setter was called. The rows with an ignored value expect it
        // too, so the comparison after it is what tells whether the value was taken.
        QVERIFY(prop.write(&settings, value));
        QCOMPARE(prop.read(&settings), stored);
        QCOMPARE(spy.size(), emitted);
        if (emitted == 1)
            QCOMPARE(spy.first().first(), argument);
        // Stored in the file, not only in this object.
        settings.sync();
        // This second start must also leave the value alone: port 0 has to come back as 0 and not
        // be replaced by the default 8181.
        QCOMPARE(BaseSettings().property(qPrintable(property)), stored);
    }

    void runAtLogin()
    {
        BaseSettings settings;
        QVERIFY(QFile::exists(m_plist));
        QSignalSpy spy(&settings, &BaseSettings::runAtStartupChanged);

        // The property list decides: deleted while the settings say on, it reads off.
        QFile::remove(m_plist);
        QCOMPARE(settings.runAtStartup(), false);
        // A start leaves this key true, so the read one line above has to come first: the test
        // expects the stored key to follow the missing list, without a signal.
        QCOMPARE(settings.value(QStringLiteral("Misc/RunAtStartup")).toBool(), false);
        QCOMPARE(spy.size(), 0);

        // Turning it on writes a complete new list, with one signal for the change from off to on.
        // The same call again stays silent.
        settings.setRunAtStartup(true);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(readPlist(m_plist).value(QStringLiteral("RunAtLoad")), QStringLiteral("true"));
        QCOMPARE(readPlist(m_plist).value(QStringLiteral("Label")), QStringLiteral("com.quov.veskaro"));
        settings.setRunAtStartup(true);
        QCOMPARE(spy.size(), 1);

        // An existing list keeps its own keys; nothing is added to it.
        QFile file(m_plist);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                   "<key>Label</key><string>my.own.label</string>\n"
                   "<key>Program</key><string>/Applications/VESKARO.app/Contents/MacOS/VESKARO</string>\n"
                   "<key>KeepAlive</key><dict><key>SuccessfulExit</key><false/></dict>\n"
                   "<key>RunAtLoad</key><true/>\n</dict>\n</plist>\n");
        // Closing writes out the buffered text, so the setter below finds the complete list on
        // disk.
        file.close();
        settings.setRunAtStartup(false);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.last().first().toBool(), false);
        const QMap<QString, QString> plist = readPlist(m_plist);
        QCOMPARE(plist.value(QStringLiteral("RunAtLoad")), QStringLiteral("false"));
        QCOMPARE(plist.value(QStringLiteral("Label")), QStringLiteral("my.own.label"));
        QCOMPARE(plist.value(QStringLiteral("Program")),
                 QStringLiteral("/Applications/VESKARO.app/Contents/MacOS/VESKARO"));
        QVERIFY(plist.value(QStringLiteral("KeepAlive")).contains(QStringLiteral("SuccessfulExit")));
        // A list written from nothing contains ProgramArguments, as firstStart() checks. This one
        // names its program with Program, so only RunAtLoad may differ afterwards.
        QVERIFY(!plist.contains(QStringLiteral("ProgramArguments")));
        QCOMPARE(settings.runAtStartup(), false);
    }

    void resetSettings_data()
    {
        QTest::addColumn<bool>("clearData");
        QTest::newRow("settings only") << false;
        QTest::newRow("with data") << true;
    }

    void resetSettings()
    {
        QFETCH(bool, clearData);
        BaseSettings settings;
        settings.setValue(QStringLiteral("General/RoomIndex"), 2); // a key of the application settings
        const QString record = appDataFolder() + QStringLiteral("/events/record.txt");
        QVERIFY(QDir().mkpath(QFileInfo(record).path()));
        // The temporary file object creates an empty record and closes it at the end of the
        // statement, so nothing holds it open when the folder may be deleted.
        QVERIFY(QFile(record).open(QIODevice::WriteOnly));
        QSignalSpy spy(&settings, &BaseSettings::logsFolderChanged);

        settings.reset(clearData);
        // The logs folder setter signals even for an unchanged path, so zero signals show that
        // reset() doesn't apply the defaults through it. The empty key list on the next line
        // confirms that no defaults are written back.
        QCOMPARE(spy.size(), 0);
        QCOMPARE(QSettings(m_ini, QSettings::IniFormat).allKeys(), QStringList());
        QCOMPARE(QFile::exists(record), !clearData);
        QCOMPARE(QDir(appDataFolder()).exists(), !clearData);
        // The launch agent outlives a reset in both rows, even when the data folder goes.
        QVERIFY(QFile::exists(m_plist));
    }

    void corruptFile()
    {
        QVERIFY(QDir().mkpath(QFileInfo(m_ini).path()));
        // The first section header lacks its closing bracket and a line of control bytes follows,
        // while the Misc section at the end is well formed. This makes a file that is damaged only
        // in part.
        const QByteArray garbage("[Display\nDarkModeEnabled=false\n\x01\x02=\"\n[Misc]\nLocale=en_EN\n");
        {
            QFile file(m_ini);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }
        const QString unreadable = QStringLiteral("Settings file %1 could not be read").arg(m_ini);
        // The pattern is tied to the start of the message only, so more text may follow. The path
        // is escaped because its dots would otherwise match any character.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(unreadable)));
        BaseSettings settings;
        // What could be read is kept, what could not gets its default.
        QCOMPARE(settings.logsRetention(), 7);
        QCOMPARE(settings.remoteModePort(), 8181);
        QVERIFY(!settings.logsFolder().isEmpty());
        QFile copy(m_ini + QStringLiteral(".bad"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The copy must match byte for byte, so it has to be taken from the damaged file before
        // the settings are written over it.
        QCOMPARE(copy.readAll(), garbage);
    }

    void unwritableLaunchAgent()
    {
        const QString folder = QFileInfo(m_plist).path();
        QDir(folder).removeRecursively();
        // Only the parent is created, as it may not exist yet; the name of the folder itself has
        // to stay free for the blocking file.
        QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
        QFile blocker(folder); // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Launch agent ") + m_plist +
                                                      QStringLiteral(" could not be written")));
        BaseSettings settings;
        // The default is on, but with no list on disk the getter answers off, the same rule that
        // runAtLogin() checks with a deleted list.
        QCOMPARE(settings.runAtStartup(), false);
        // freshStart() removes only the list, not what stands in place of its folder. Left here,
        // the blocking file would keep the agent from being written in later tests.
        QFile::remove(folder);
    }

    // Last: the settings that could not be written stay in the process-wide cache of the file.
    void unwritableFile()
    {
        // A folder in place of the file: neither readable nor writable, even for root.
        QVERIFY(QDir().mkpath(m_ini));
        const QString unwritable =
            QStringLiteral("Settings file %1 cannot be written; changes are kept until the program ends").arg(m_ini);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(unwritable));
        BaseSettings settings;
        QCOMPARE(settings.darkModeEnabled(), true);
        QCOMPARE(settings.remoteModePort(), 8181);
        QCOMPARE(settings.locale(), QStringLiteral("fr_FR"));
        settings.setWindowWidth(640);
        // With nowhere to write, the new width can only come from memory, which is what the
        // warning promises until the program ends.
        QCOMPARE(settings.windowWidth(), 640);
        // Saving must not have replaced the folder with a file.
        QVERIFY(QFileInfo(m_ini).isDir());
    }

    // The members the QML documents use, by name, type and notify signal.
    void qmlContract_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("notify");
        // Two int properties, windowVisibility and remoteModePort, have a signal with a bool
        // argument. A QML handler that needs the number has to read the property, and changing the
        // argument type breaks this contract.
        const char *rows[][3] = {
            {"darkModeEnabled", "bool", "darkModeEnabledChanged(bool)"},
            {"displayMenuEnabled", "bool", "displayMenuEnabledChanged(bool)"},
            {"displayBottomToolBarEnabled", "bool", "displayBottomToolBarEnabledChanged(bool)"},
            {"windowX", "int", "windowXChanged(int)"},
            {"windowY", "int", "windowYChanged(int)"},
            {"windowHeight", "int", "windowHeightChanged(int)"},
            {"windowWidth", "int", "windowWidthChanged(int)"},
            {"windowVisibility", "int", "windowVisibilityChanged(bool)"},
            {"silenceUpdate", "bool", "silenceUpdateChanged(bool)"},
            {"locale", "QString", "localeChanged(QString)"},
            {"logsRetention", "int", "logsRetentionChanged(int)"},
            {"logsFolder", "QString", "logsFolderChanged(QString)"},
            {"screenshotFolder", "QString", "screenshotFolderChanged(QString)"},
            {"runAtStartup", "bool", "runAtStartupChanged(bool)"},
            {"remoteModeEnabled", "bool", "remoteModeEnabledChanged(bool)"},
            {"remoteModePort", "int", "remoteModePortChanged(bool)"},
            {"remoteBackupEnabled", "bool", "remoteBackupEnabledChanged(bool)"},
        };
        for (const auto &row : rows)
            QTest::newRow(row[0]) << row[0] << row[1] << row[2];
    }

    void qmlContract()
    {
        QFETCH(QString, property);
        QFETCH(QString, type);
        QFETCH(QString, notify);
        const QMetaObject &meta = BaseSettings::staticMetaObject;
        const QMetaProperty prop = meta.property(meta.indexOfProperty(qPrintable(property)));
        QVERIFY(prop.isValid());
        QCOMPARE(QString::fromLatin1(prop.typeName()), type);
        QVERIFY(prop.isWritable());
        // Qt stores signatures in normalized form, so a parameter declared as const QString &
        // appears as plain QString, as in the table.
        QCOMPARE(QString::fromLatin1(prop.notifySignal().methodSignature()), notify);
    }

    void qmlContractMethods()
    {
        const QMetaObject &meta = BaseSettings::staticMetaObject;
        // Each method has to be callable with and without its argument, since the meta object
        // lists the two forms as separate entries.
        QVERIFY(meta.indexOfMethod("reset(bool)") >= 0);
        QVERIFY(meta.indexOfMethod("reset()") >= 0);
        QVERIFY(meta.indexOfMethod("init(bool)") >= 0);
        QVERIFY(meta.indexOfMethod("init()") >= 0);
        // Counts only the properties BaseSettings declares itself and equals the number of rows in
        // qmlContract_data(). A new property fails here until the number is raised, a reminder to
        // give it a row as well.
        QCOMPARE(meta.propertyCount() - meta.propertyOffset(), 17);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBaseSettings)
#include "tst_basesettings.moc"
