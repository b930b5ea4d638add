// The application settings: defaults of a first start, partial and damaged files, the audience and
// its maxima, which setters write and signal when, and the settings as a remote source.
#include "applicationsettings.h"
#include "rep_applicationsettings_replica.h"
#include "settingsfixture.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QRemoteObjectHost>
#include <QRemoteObjectNode>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <limits>
#include <memory>

using namespace SettingsFixture;

class TestApplicationSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void firstStart();
    void loadsExistingFile_data();
    void loadsExistingFile();
    void resetTreatsEveryKeyAsMissing();
    void maximaOutsideTheLawAtStart_data();
    void maximaOutsideTheLawAtStart();

    void audienceChangeKeepsOperatorLimits();
    void sameAudienceSignalsNothing();

    void setterRules_data();
    void setterRules();
    void inputDeviceIdOnlyOnChange();
    void fastIntegrationTime();
    void valuesNotStored();
    void colours_data();
    void colours();

    void lastWritesReachFileWhenDestroyed();
    void lastWritesReachFileOnQuit();

    void replicaReadsAndPushes();
    void reachableFromQml();
};

void TestApplicationSettings::init()
{
    useFreshFile();
}

void TestApplicationSettings::firstStart()
{
    auto settings = std::make_unique<ApplicationSettings>();
    QCOMPARE(settings->roomIndex(), -1);
    QCOMPARE(settings->recordIntegrationTime(), 60);
    QCOMPARE(settings->slowIntegrationTime(), 900);
    QCOMPARE(settings->fastIntegrationTime(), 1);
    QCOMPARE(settings->adultModeEnabled(), true);
    QCOMPARE(settings->concertModeEnabled(), true);
    QCOMPARE(settings->recordTimerEnabled(), false);
    QCOMPARE(settings->maxdBA(), 102);
    QCOMPARE(settings->maxdBC(), 118);
    QCOMPARE(settings->regMaxdBA(), 102);
    QCOMPARE(settings->regMaxdBC(), 118);
    QCOMPARE(settings->recordTimerStartTime(), QStringLiteral("00:00"));
    QCOMPARE(settings->recordTimerEndTime(), QStringLiteral("00:00"));
    QCOMPARE(settings->continuousModeTriggerValue(), 75);
    QCOMPARE(settings->continuousModeTriggerTime(), 5);
    QCOMPARE(settings->establishment(), QString());
    QCOMPARE(settings->idleColor(), QColor(0xff, 0xff, 0xff));
    QCOMPARE(settings->lowLevelColor(), QColor(0x3d, 0xff, 0x33));
    QCOMPARE(settings->middleLevelColor(), QColor(0xff, 0xc0, 0x00));
    QCOMPARE(settings->highLevelColor(), QColor(0xff, 0x00, 0x00));
    QCOMPARE(settings->initialized(), false);
    QCOMPARE(settings->logo(), QUrl(QStringLiteral("qrc:/zelmora/qml/icons/mic_alt_black_24dp.svg")));
    QCOMPARE(settings->roomModel()->rowCount(), 0);
    QVERIFY(settings->baseSettings());
    settings.reset();

    const QList<QPair<const char *, QVariant>> expected = {
        {"General/RoomIndex", -1},
        {"Record/RecordIntegrationTime", 60},
        {"General/SlowIntegrationTime", 900},
        {"General/FastIntegrationTime", 1},
        {"General/Child/MaxdBA", 94},
        {"General/Child/MaxdBC", 104},
        {"General/Adult/MaxdBA", 102},
        {"General/Adult/MaxdBC", 118},
        {"Record/AdultModeEnabled", true},
        {"Record/ConcertModeEnabled", true},
        {"ConcertMode/TimerStartTime", QStringLiteral("00:00")},
        {"ConcertMode/TimerEndTime", QStringLiteral("00:00")},
        {"Record/TriggerValue", 75},
        {"Record/TriggerTime", 5},
        {"General/Initialized", false},
        {"Display/DisplaySpectrums", true},
        {"Display/DisplayGraphs", false},
        {"Display/DisplayFastLALCeq", true},
        {"Display/DisplayRawLALCeq", true},
        {"Display/InvertDBValues", false},
    };
    for (const auto &[key, value] : expected) {
        const QVariant actual = stored(QLatin1String(key));
        QVERIFY2(actual.isValid(), key);
        QCOMPARE(actual.toString(), value.toString());
    }
    QCOMPARE(stored(QStringLiteral("Information/Establishment/Logo")).toUrl(),
             QUrl(QStringLiteral("qrc:/zelmora/qml/icons/mic_alt_black_24dp.svg")));

    QSettings file(iniPath(), QSettings::IniFormat);
    QVERIFY(file.contains(QStringLiteral("General/Rooms")));
    QVERIFY(file.value(QStringLiteral("General/Rooms")).toStringList().isEmpty());
    for (const char *absent :
         {"Information/Establishment", "ConcertMode/TimerEnabled", "Information/Establishment/Address",
          "Information/Establishment/PostalCode", "Information/Establishment/City",
          "Information/Establishment/Country", "General/InputDeviceId"})
        QVERIFY2(!file.contains(QLatin1String(absent)), absent);
}

void TestApplicationSettings::loadsExistingFile_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QVariantMap>("properties");
    QTest::addColumn<QVariantMap>("storedAfter");

    QTest::newRow("trigger value without time")
        << QByteArray("[Record]\nTriggerValue=80\n")
        << QVariantMap{{"continuousModeTriggerValue", 80}, {"continuousModeTriggerTime", 5}}
        << QVariantMap{{"Record/TriggerValue", 80}, {"Record/TriggerTime", 5}};
    QTest::newRow("trigger time without value")
        << QByteArray("[Record]\nTriggerTime=12\n")
        << QVariantMap{{"continuousModeTriggerValue", 75}, {"continuousModeTriggerTime", 12}}
        << QVariantMap{{"Record/TriggerValue", 75}, {"Record/TriggerTime", 12}};
    QTest::newRow("children with their own maxima")
        << QByteArray("[Record]\nAdultModeEnabled=false\n[%General]\nChild\\MaxdBA=90\nChild\\MaxdBC=100\n")
        << QVariantMap{{"adultModeEnabled", false},
                       {"maxdBA", 90},
                       {"maxdBC", 100},
                       {"regMaxdBA", 94},
                       {"regMaxdBC", 104}}
        << QVariantMap{{"General/Child/MaxdBA", 90},
                       {"General/Child/MaxdBC", 100},
                       {"General/Adult/MaxdBA", 102},
                       {"General/Adult/MaxdBC", 118}};
    QTest::newRow("graphs and record timer never survive a start")
        << QByteArray("[Display]\nDisplayGraphs=true\n[ConcertMode]\nTimerEnabled=true\n")
        << QVariantMap{{"displayGraphs", false}, {"recordTimerEnabled", false}}
        << QVariantMap{{"Display/DisplayGraphs", false}};
    QTest::newRow("empty room list is present")
        << QByteArray("[%General]\nRooms=@Invalid()\nRoomIndex=0\n") << QVariantMap{{"roomIndex", 0}}
        << QVariantMap{{"General/RoomIndex", 0}};
    QTest::newRow("rooms and selection kept")
        << QByteArray("[%General]\nRooms=Salle A, Salle B\nRoomIndex=1\n") << QVariantMap{{"roomIndex", 1}}
        << QVariantMap{{"General/RoomIndex", 1}, {"General/Rooms", QStringList{"Salle A", "Salle B"}}};
    QTest::newRow("room list missing clears the selection")
        << QByteArray("[%General]\nRoomIndex=2\n") << QVariantMap{{"roomIndex", -1}}
        << QVariantMap{{"General/RoomIndex", -1}};
    QTest::newRow("stored values taken as they are")
        << QByteArray("[Information]\nEstablishment=Le Club\n[Record]\nRecordIntegrationTime=30\n"
                      "ConcertModeEnabled=false\n[%General]\nAdult\\MaxdBA=100\nSlowIntegrationTime=600\n"
                      "Rooms=A\n[ConcertMode]\nTimerStartTime=21:30\nTimerEndTime=02:00\n")
        << QVariantMap{{"establishment", QStringLiteral("Le Club")},
                       {"recordIntegrationTime", 30},
                       {"concertModeEnabled", false},
                       {"maxdBA", 100},
                       {"slowIntegrationTime", 600},
                       {"recordTimerStartTime", QStringLiteral("21:30")},
                       {"recordTimerEndTime", QStringLiteral("02:00")}}
        << QVariantMap{{"General/Adult/MaxdBA", 100},
                       {"Information/Establishment", QStringLiteral("Le Club")}};
    QTest::newRow("fractional fast time counts whole seconds")
        << QByteArray("[%General]\nFastIntegrationTime=2.7\n") << QVariantMap{{"fastIntegrationTime", 2}}
        << QVariantMap{{"General/FastIntegrationTime", 2}};
    QTest::newRow("unreadable values")
        << QByteArray("[%General]\nRoomIndex=abc\nSlowIntegrationTime=\nFastIntegrationTime=xyz\nRooms=A\n"
                      "[Record]\nAdultModeEnabled=maybe\nTriggerValue=1e3\nthis line is no setting\n"
                      "[Display\nDisplaySpectrums=perhaps\n")
        << QVariantMap{{"roomIndex", 0},
                       {"slowIntegrationTime", 0},
                       {"fastIntegrationTime", 0},
                       {"adultModeEnabled", false},
                       {"maxdBA", 94},
                       {"continuousModeTriggerValue", 0}}
        << QVariantMap{{"General/Child/MaxdBA", 94}};
    QTest::newRow("binary garbage") << QByteArray::fromHex("00fffe5b5b5b3d01020a3d3d0a5b5d0ac3283da0a10a")
                                    << QVariantMap{{"roomIndex", -1},
                                                   {"maxdBA", 102},
                                                   {"slowIntegrationTime", 900}}
                                    << QVariantMap{{"General/RoomIndex", -1}, {"Record/TriggerValue", 75}};
}

void TestApplicationSettings::loadsExistingFile()
{
    QFETCH(QByteArray, ini);
    QFETCH(QVariantMap, properties);
    QFETCH(QVariantMap, storedAfter);

    writeIni(ini);
    auto settings = std::make_unique<ApplicationSettings>();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        QCOMPARE(settings->property(it.key().toLatin1().constData()), it.value());
    settings.reset();
    for (auto it = storedAfter.cbegin(); it != storedAfter.cend(); ++it) {
        const QVariant value = stored(it.key());
        QVERIFY2(value.isValid(), qPrintable(it.key()));
        if (it.value().metaType() == QMetaType::fromType<QStringList>())
            QCOMPARE(value.toStringList(), it.value().toStringList());
        else
            QCOMPARE(value.toString(), it.value().toString());
    }
}

void TestApplicationSettings::maximaOutsideTheLawAtStart_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<int>("maxdBA");
    QTest::addColumn<int>("maxdBC");
    QTest::newRow("adult above the law")
        << QByteArray("[%General]\nAdult\\MaxdBA=110\nAdult\\MaxdBC=130\n")
        << QStringList{"Setting maxdBA at start : the stored 110 lies outside 1 to 102, 102 is used",
                       "Setting maxdBC at start : the stored 130 lies outside 1 to 118, 118 is used"}
        << 102 << 118;
    QTest::newRow("children above the law, adults kept")
        << QByteArray("[Record]\nAdultModeEnabled=false\n[%General]\nChild\\MaxdBA=95\nChild\\MaxdBC=104\n"
                      "Adult\\MaxdBA=110\n")
        << QStringList{"Setting maxdBA at start : the stored 95 lies outside 1 to 94, 94 is used"} << 94 << 104;
    QTest::newRow("no level") << QByteArray("[%General]\nAdult\\MaxdBA=0\nAdult\\MaxdBC=abc\n")
                              << QStringList{"Setting maxdBA at start : the stored 0 lies outside 1 to 102, 102 is used",
                                             "Setting maxdBC at start : the stored abc lies outside 1 to 118, 118 is used"}
                              << 102 << 118;
    QTest::newRow("at the law") << QByteArray("[%General]\nAdult\\MaxdBA=102\nAdult\\MaxdBC=1\n") << QStringList()
                                << 102 << 1;
}

// A stored maximum the law does not allow is replaced, logged, at start and in the file; the
// settings page can then step it down as usual.
void TestApplicationSettings::maximaOutsideTheLawAtStart()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, warnings);
    QFETCH(int, maxdBA);
    QFETCH(int, maxdBC);
    writeIni(ini);
    for (const QString &warning : std::as_const(warnings))
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    auto settings = std::make_unique<ApplicationSettings>();
    QCOMPARE(settings->maxdBA(), maxdBA);
    QCOMPARE(settings->maxdBC(), maxdBC);
    const QString audience = settings->adultModeEnabled() ? QStringLiteral("Adult") : QStringLiteral("Child");
    QCOMPARE(stored(QStringLiteral("General/%1/MaxdBA").arg(audience)).toInt(), maxdBA);
    QCOMPARE(stored(QStringLiteral("General/%1/MaxdBC").arg(audience)).toInt(), maxdBC);
    settings->setMaxdBA(maxdBA - 1);
    QCOMPARE(settings->maxdBA(), maxdBA - 1);
    settings.reset();
    if (audience == QStringLiteral("Child"))
        QCOMPARE(stored(QStringLiteral("General/Adult/MaxdBA")).toInt(), 110); // lowered when chosen
}

void TestApplicationSettings::resetTreatsEveryKeyAsMissing()
{
    writeIni("[Record]\nTriggerValue=80\nAdultModeEnabled=false\n[%General]\nRooms=A, B\nRoomIndex=1\n"
             "Child\\MaxdBA=90\n[Information]\nEstablishment=Le Club\n[Display]\nDisplaySpectrums=false\n");
    ApplicationSettings settings;
    QCOMPARE(settings.continuousModeTriggerValue(), 80);
    QCOMPARE(settings.maxdBA(), 90);

    settings.initSettings(true);
    QCOMPARE(settings.continuousModeTriggerValue(), 75);
    QCOMPARE(settings.adultModeEnabled(), true);
    QCOMPARE(settings.maxdBA(), 102);
    QCOMPARE(settings.displaySpectrums(), true);
    QCOMPARE(settings.roomModel()->rowCount(), 0);
    QCOMPARE(settings.roomIndex(), -1);
    QCOMPARE(settings.establishment(), QStringLiteral("Le Club"));
    QCOMPARE(stored(QStringLiteral("General/Child/MaxdBA")).toInt(), 94);
}

void TestApplicationSettings::audienceChangeKeepsOperatorLimits()
{
    auto settings = std::make_unique<ApplicationSettings>();
    QStringList order;
    connect(settings.get(), &ApplicationSettings::adultModeEnabledChanged, this,
            [&](bool p_value) { order << QStringLiteral("adult %1").arg(p_value); });
    connect(settings.get(), &ApplicationSettings::maxdBAChanged, this,
            [&](int p_value) { order << QStringLiteral("maxdBA %1").arg(p_value); });
    connect(settings.get(), &ApplicationSettings::maxdBCChanged, this,
            [&](int p_value) { order << QStringLiteral("maxdBC %1").arg(p_value); });
    connect(settings.get(), &ApplicationSettings::regMaxdBCChanged, this,
            [&](int p_value) { order << QStringLiteral("regMaxdBC %1").arg(p_value); });
    connect(settings.get(), &ApplicationSettings::regMaxdBAChanged, this,
            [&](int p_value) { order << QStringLiteral("regMaxdBA %1").arg(p_value); });

    settings->setMaxdBA(100);
    QCOMPARE(stored(QStringLiteral("General/Adult/MaxdBA")).toInt(), 100);
    order.clear();

    // To children: their defaults apply, lowered signals first, then the regulatory maxima.
    settings->setAdultModeEnabled(false);
    QCOMPARE(order, QStringList({"adult 0", "maxdBA 94", "maxdBC 104", "regMaxdBC 104", "regMaxdBA 94"}));
    QCOMPARE(settings->regMaxdBA(), 94);
    QCOMPARE(stored(QStringLiteral("General/Child/MaxdBA")).toInt(), 94);
    QCOMPARE(stored(QStringLiteral("General/Adult/MaxdBA")).toInt(), 100);

    // The operator's stricter children's limit survives every change of audience.
    settings->setMaxdBA(90);
    QCOMPARE(stored(QStringLiteral("General/Child/MaxdBA")).toInt(), 90);
    settings->setAdultModeEnabled(true);
    QCOMPARE(settings->maxdBA(), 100);
    QCOMPARE(settings->maxdBC(), 118);
    QCOMPARE(settings->regMaxdBA(), 102);
    settings->setAdultModeEnabled(false);
    QCOMPARE(settings->maxdBA(), 90);
    QCOMPARE(stored(QStringLiteral("General/Child/MaxdBA")).toInt(), 90);

    settings.reset();
    settings = std::make_unique<ApplicationSettings>();
    QCOMPARE(settings->adultModeEnabled(), false);
    QCOMPARE(settings->maxdBA(), 90);

    // A stored limit above the new audience's regulatory maximum is lowered, in memory and file.
    settings->setAdultModeEnabled(true);
    settings->setMaxdBC(125);
    settings->setAdultModeEnabled(false);
    settings->setAdultModeEnabled(true);
    QCOMPARE(settings->maxdBC(), 118);
    QCOMPARE(stored(QStringLiteral("General/Adult/MaxdBC")).toInt(), 118);
}

void TestApplicationSettings::sameAudienceSignalsNothing()
{
    ApplicationSettings settings;
    QSignalSpy adult(&settings, &ApplicationSettings::adultModeEnabledChanged);
    QSignalSpy regA(&settings, &ApplicationSettings::regMaxdBAChanged);
    QSignalSpy regC(&settings, &ApplicationSettings::regMaxdBCChanged);
    QSignalSpy maxA(&settings, &ApplicationSettings::maxdBAChanged);
    settings.setAdultModeEnabled(true);
    QCOMPARE(adult.count() + regA.count() + regC.count() + maxA.count(), 0);
}

// The thirteen stored remote properties write and signal a new value once, and the same value
// again neither writes nor signals. The display flags, initialized, the address fields and the
// logo write and signal on every call.
void TestApplicationSettings::setterRules_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("everyCall");

    QTest::newRow("establishment") << QByteArray("establishment") << "Information/Establishment"
                                   << QVariant(QStringLiteral("Le Club")) << false;
    QTest::newRow("roomIndex") << QByteArray("roomIndex") << "General/RoomIndex" << QVariant(3) << false;
    QTest::newRow("recordIntegrationTime")
        << QByteArray("recordIntegrationTime") << "Record/RecordIntegrationTime" << QVariant(120) << false;
    QTest::newRow("slowIntegrationTime")
        << QByteArray("slowIntegrationTime") << "General/SlowIntegrationTime" << QVariant(600) << false;
    QTest::newRow("adultModeEnabled")
        << QByteArray("adultModeEnabled") << "Record/AdultModeEnabled" << QVariant(false) << false;
    QTest::newRow("concertModeEnabled")
        << QByteArray("concertModeEnabled") << "Record/ConcertModeEnabled" << QVariant(false) << false;
    QTest::newRow("recordTimerEnabled")
        << QByteArray("recordTimerEnabled") << "ConcertMode/TimerEnabled" << QVariant(true) << false;
    QTest::newRow("maxdBA") << QByteArray("maxdBA") << "General/Adult/MaxdBA" << QVariant(99) << false;
    QTest::newRow("maxdBC") << QByteArray("maxdBC") << "General/Adult/MaxdBC" << QVariant(110) << false;
    QTest::newRow("recordTimerStartTime")
        << QByteArray("recordTimerStartTime") << "ConcertMode/TimerStartTime"
        << QVariant(QStringLiteral("20:00")) << false;
    QTest::newRow("recordTimerEndTime") << QByteArray("recordTimerEndTime") << "ConcertMode/TimerEndTime"
                                        << QVariant(QStringLiteral("23:45")) << false;
    QTest::newRow("continuousModeTriggerValue")
        << QByteArray("continuousModeTriggerValue") << "Record/TriggerValue" << QVariant(80) << false;
    QTest::newRow("continuousModeTriggerTime")
        << QByteArray("continuousModeTriggerTime") << "Record/TriggerTime" << QVariant(10) << false;
    QTest::newRow("displaySpectrums")
        << QByteArray("displaySpectrums") << "Display/DisplaySpectrums" << QVariant(true) << true;
    QTest::newRow("displayGraphs") << QByteArray("displayGraphs") << "Display/DisplayGraphs"
                                   << QVariant(false) << true;
    QTest::newRow("displayFastLALCeq")
        << QByteArray("displayFastLALCeq") << "Display/DisplayFastLALCeq" << QVariant(true) << true;
    QTest::newRow("displayRawLALCeq")
        << QByteArray("displayRawLALCeq") << "Display/DisplayRawLALCeq" << QVariant(false) << true;
    QTest::newRow("invertDBValues") << QByteArray("invertDBValues") << "Display/InvertDBValues"
                                    << QVariant(true) << true;
    QTest::newRow("initialized") << QByteArray("initialized") << "General/Initialized" << QVariant(true)
                                 << true;
    QTest::newRow("address") << QByteArray("address") << "Information/Establishment/Address"
                             << QVariant(QStringLiteral("1 rue de la Paix")) << true;
    QTest::newRow("postalCode") << QByteArray("postalCode") << "Information/Establishment/PostalCode"
                                << QVariant(QStringLiteral("75002")) << true;
    QTest::newRow("city") << QByteArray("city") << "Information/Establishment/City"
                          << QVariant(QStringLiteral("Paris")) << true;
    QTest::newRow("country") << QByteArray("country") << "Information/Establishment/Country"
                             << QVariant(QStringLiteral("France")) << true;
    QTest::newRow("logo") << QByteArray("logo") << "Information/Establishment/Logo"
                          << QVariant(QUrl(QStringLiteral("file:///tmp/logo.png"))) << true;
}

void TestApplicationSettings::setterRules()
{
    QFETCH(QByteArray, property);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(bool, everyCall);

    ApplicationSettings settings;
    const QMetaProperty meta =
        settings.metaObject()->property(settings.metaObject()->indexOfProperty(property.constData()));
    QSignalSpy changed(&settings, meta.notifySignal());

    QVERIFY(settings.setProperty(property.constData(), value));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(settings.property(property.constData()), value);
    QCOMPARE(settings.baseSettings()->value(key).toString(), value.toString());

    settings.baseSettings()->remove(key);
    QVERIFY(settings.setProperty(property.constData(), value));
    QCOMPARE(changed.count(), everyCall ? 2 : 1);
    QCOMPARE(settings.baseSettings()->contains(key), everyCall);
}

void TestApplicationSettings::inputDeviceIdOnlyOnChange()
{
    ApplicationSettings settings;
    QSignalSpy changed(&settings, &ApplicationSettings::inputDeviceIdChanged);
    const QString key = QStringLiteral("General/InputDeviceId");

    settings.setInputDeviceId(QString());
    QCOMPARE(changed.count(), 0);
    QVERIFY(!settings.baseSettings()->contains(key));

    settings.setInputDeviceId(QStringLiteral("alsa_input.umm6"));
    settings.setInputDeviceId(QStringLiteral("alsa_input.umm6"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), QStringLiteral("alsa_input.umm6"));
    QCOMPARE(settings.inputDeviceId(), QStringLiteral("alsa_input.umm6"));
}

void TestApplicationSettings::fastIntegrationTime()
{
    auto settings = std::make_unique<ApplicationSettings>();
    QSignalSpy changed(settings.get(), &ApplicationSettings::fastIntegrationTimeChanged);
    const QString key = QStringLiteral("General/FastIntegrationTime");

    settings->setFastIntegrationTime(3.0);
    QCOMPARE(settings->fastIntegrationTime(), 3);
    QCOMPARE(stored(key).toDouble(), 3.0);
    settings->setFastIntegrationTime(3.0);
    QCOMPARE(changed.count(), 1);

    // No stored value can be made of these.
    for (double refused :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -2.0, 1e12}) {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Fast integration time refused")));
        settings->setFastIntegrationTime(refused);
        QCOMPARE(settings->fastIntegrationTime(), 3);
    }
    QCOMPARE(stored(key).toDouble(), 3.0);

    // What a remote push reaches: the integer setter, which only changes memory.
    settings->setFastIntegrationTime(5);
    QCOMPARE(settings->fastIntegrationTime(), 5);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(stored(key).toDouble(), 3.0);

    settings.reset();
    settings = std::make_unique<ApplicationSettings>();
    QCOMPARE(settings->fastIntegrationTime(), 3);
}

void TestApplicationSettings::valuesNotStored()
{
    auto settings = std::make_unique<ApplicationSettings>();
    settings->setLowLevelColor(QColor(Qt::blue));
    settings->setRecordTimerEnabled(true);
    settings->setDisplayGraphs(true);
    QCOMPARE(settings->lowLevelColor(), QColor(Qt::blue));
    settings.reset();

    settings = std::make_unique<ApplicationSettings>();
    QCOMPARE(settings->lowLevelColor(), QColor(0x3d, 0xff, 0x33));
    QCOMPARE(settings->recordTimerEnabled(), false);
    QCOMPARE(settings->displayGraphs(), false);
    QCOMPARE(stored(QStringLiteral("ConcertMode/TimerEnabled")).toBool(), true);
}

void TestApplicationSettings::colours_data()
{
    QTest::addColumn<QColor>("value");
    QTest::addColumn<bool>("taken");

    QTest::newRow("opaque") << QColor(0x12, 0x34, 0x56) << true;
    QTest::newRow("translucent") << QColor(0x12, 0x34, 0x56, 0x80) << true;
    QTest::newRow("invalid") << QColor() << false;
    QTest::newRow("from no colour name") << QColor::fromString(u"forged") << false;
}

// A colour (from QML or a replica's push) is taken as it comes; one that is no valid colour is
// logged and refused, and the read-outs keep theirs.
void TestApplicationSettings::colours()
{
    QFETCH(QColor, value);
    QFETCH(bool, taken);
    auto settings = std::make_unique<ApplicationSettings>();
    if (!taken)
        QTest::ignoreMessage(QtWarningMsg, "Setting middleLevelColor refused : no valid colour");
    settings->setMiddleLevelColor(value);
    QCOMPARE(settings->middleLevelColor(), taken ? value : QColor(0xff, 0xc0, 0x00));
}

void TestApplicationSettings::lastWritesReachFileWhenDestroyed()
{
    auto *settings = new ApplicationSettings;
    settings->setCity(QStringLiteral("Lyon"));
    settings->setMaxdBA(97);
    QVERIFY(!rawIni().contains("Lyon"));
    delete settings;
    const QByteArray raw = rawIni();
    QVERIFY(raw.contains("City=Lyon"));
    QVERIFY(raw.contains("Adult\\MaxdBA=97"));
}

void TestApplicationSettings::lastWritesReachFileOnQuit()
{
    // A write made while the application quits (the window shell stores its geometry then)
    // reaches the file although the settings object lives on.
    QMetaObject::Connection lastWrite = connect(qApp, &QCoreApplication::aboutToQuit, this, [] {
        ApplicationSettings::instance()->setCountry(QStringLiteral("Belgique"));
    });
    ApplicationSettings *settings = ApplicationSettings::instance();
    QByteArray atQuit;
    QMetaObject::Connection check =
        connect(qApp, &QCoreApplication::aboutToQuit, this, [&] { atQuit = rawIni(); });
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    disconnect(lastWrite);
    disconnect(check);
    QVERIFY(atQuit.contains("Country=Belgique"));
    QCOMPARE(settings->country(), QStringLiteral("Belgique"));
}

void TestApplicationSettings::replicaReadsAndPushes()
{
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const QUrl url(QStringLiteral("tcp://127.0.0.1:%1").arg(probe.serverPort()));
    probe.close();

    ApplicationSettings settings;
    settings.setEstablishment(QStringLiteral("Le Club"));
    QRemoteObjectHost host(url);
    QVERIFY(host.enableRemoting(&settings, QStringLiteral("ApplicationSettings")));

    QRemoteObjectNode client;
    QVERIFY(client.connectToNode(url));
    std::unique_ptr<ApplicationSettingsReplica> replica(
        client.acquire<ApplicationSettingsReplica>(QStringLiteral("ApplicationSettings")));
    QVERIFY(replica->waitForSource(5000));
    QCOMPARE(replica->establishment(), QStringLiteral("Le Club"));
    QCOMPARE(replica->maxdBA(), 102);
    QCOMPARE(replica->slowIntegrationTime(), 900);
    QCOMPARE(replica->highLevelColor(), QColor(0xff, 0x00, 0x00));
    QCOMPARE(replica->roomIndex(), -1);

    // A push goes through the overriding setter: stored like a QML write.
    replica->pushMaxdBA(99);
    QTRY_COMPARE(settings.maxdBA(), 99);
    QCOMPARE(settings.baseSettings()->value(QStringLiteral("General/Adult/MaxdBA")).toInt(), 99);
    replica->pushAdultModeEnabled(false);
    QTRY_COMPARE(replica->maxdBA(), 94);
    QCOMPARE(settings.regMaxdBA(), 94);

    replica->pushFastIntegrationTime(5);
    QTRY_COMPARE(settings.fastIntegrationTime(), 5);
    QCOMPARE(settings.baseSettings()->value(QStringLiteral("General/FastIntegrationTime")).toInt(), 1);
}

// What the documents use: reads and writes through the meta-object, the invokable room methods
// and the owned objects.
void TestApplicationSettings::reachableFromQml()
{
    ApplicationSettings settings;
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("AppSettings"), &settings);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import QtQuick
        QtObject {
            property int regA: AppSettings.regMaxdBA
            property int regC: AppSettings.regMaxdBC
            property int rooms: AppSettings.roomModel.rowCount()
            property bool hasBase: AppSettings.baseSettings !== null
            property string logo: AppSettings.logo
            property color low: AppSettings.lowLevelColor
            Component.onCompleted: {
                AppSettings.maxdBA = 97
                AppSettings.addRoom("Cave")
                AppSettings.addRoom("Salle")
                AppSettings.removeRoom(0)
                AppSettings.filterRooms("sal")
                AppSettings.displaySpectrums = false
                AppSettings.recordTimerStartTime = "22:15"
                AppSettings.adultModeEnabled = false
            }
        })",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));

    QCOMPARE(object->property("regA").toInt(), 94);
    QCOMPARE(object->property("regC").toInt(), 104);
    QCOMPARE(object->property("hasBase").toBool(), true);
    QCOMPARE(object->property("logo").toString(),
             QStringLiteral("qrc:/zelmora/qml/icons/mic_alt_black_24dp.svg"));
    QCOMPARE(object->property("low").value<QColor>(), QColor(0x3d, 0xff, 0x33));
    QCOMPARE(settings.baseSettings()->value(QStringLiteral("General/Adult/MaxdBA")).toInt(), 97);
    QCOMPARE(settings.roomModel()->stringList(), QStringList({"Salle"}));
    QCOMPARE(settings.roomIndex(), -1);
    QCOMPARE(settings.roomFilterModel()->rowCount(), 1);
    QCOMPARE(settings.displaySpectrums(), false);
    QCOMPARE(settings.baseSettings()->value(QStringLiteral("ConcertMode/TimerStartTime")).toString(),
             QStringLiteral("22:15"));
    QCOMPARE(settings.maxdBA(), 94);
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestApplicationSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_applicationsettings.moc"
