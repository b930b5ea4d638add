#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cmath>

#include "advancedaudiodevice.h"
#include "appdirectories.h"

using Response = QList<std::pair<double, double>>;

namespace {

// 20*log10(1 Pa / 20 uPa) and 10*log10(2): a 1 Pa sine and the peak-to-RMS ratio of a sine.
const double kPaInDbSpl = 20.0 * std::log10(1.0 / 20e-6);
const double kPeakToRms = 10.0 * std::log10(2.0);

QSet<QString> keysOf(QSettings &p_settings, const QString &p_group)
{
    p_settings.beginGroup(p_group);
    const QStringList keys = p_settings.childKeys();
    const QStringList groups = p_settings.childGroups();
    p_settings.endGroup();
    QSet<QString> result(keys.begin(), keys.end());
    for (const QString &g : groups)
        result.insert(g + QLatin1Char('/'));
    return result;
}

// Replaces the microphone file's text, as an operator editing it by hand would.
void writeFile(const QByteArray &p_text)
{
    QFile file(AdvancedAudioDevice::microphoneFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(p_text);
}

} // namespace

class TestAdvancedAudioDevice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("quov"));
        QCoreApplication::setApplicationName(QStringLiteral("VESKARO"));
    }

    void init() { QFile::remove(AdvancedAudioDevice::microphoneFilePath()); }

    void filePath()
    {
        QCOMPARE(AdvancedAudioDevice::microphoneFilePath(),
                 configDir().absolutePath() + QStringLiteral("/VESKARO.mic.ini"));
        QCOMPARE(configDir().absolutePath(), qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/quov/VESKARO"));
    }

    void kind_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("defaultGain");
        QTest::newRow("umik lower case") << "d1" << "umik-1" << 1 << 0.0;
        QTest::newRow("U18 with 18dB") << "d2" << "X 18dB U18" << 1 << 18.0;
        QTest::newRow("12dB wins") << "d3" << "U18 18dB 12dB" << 1 << 12.0;
        QTest::newRow("gain case-sensitive") << "d4" << "umik 18db" << 1 << 0.0;
        QTest::newRow("UMM-6") << "d5" << "UMM-6_Virtual" << 3 << 0.0;
        QTest::newRow("MM6") << "d6" << "mm6 usb" << 3 << 0.0;
        QTest::newRow("Shure and U18") << "d7" << "Shure U18" << 1 << 0.0;
        QTest::newRow("Shure") << "d8" << "SHURE X" << 2 << 0.0;
        QTest::newRow("generic") << "d9" << "Built-in" << 0 << 0.0;
        QTest::newRow("no description: the id") << "UMIK-2 12dB" << "" << 1 << 12.0;
    }

    void kind()
    {
        QFETCH(QString, id);
        QFETCH(QString, description);
        QFETCH(int, kind);
        QFETCH(double, defaultGain);
        const AdvancedAudioDevice::DeviceKind detected
            = AdvancedAudioDevice::detectDeviceKind(description.isEmpty() ? id : description);
        QCOMPARE(detected.kind, kind);
        QCOMPARE(detected.defaultAnalogGain, defaultGain);
        AdvancedAudioDevice device(nullptr, id, description);
        QCOMPARE(device.deviceKind(), kind);
        QCOMPARE(device.hasSerialNumber(), kind == 1 || kind == 3);
        QCOMPARE(device.sampleRate(), 48000);
        QCOMPARE(device.sampleSize(), 16);
        QCOMPARE(device.format().sampleFormat(), QAudioFormat::Int16);
        QCOMPARE(device.format().channelCount(), 1);
        QSettings file(AdvancedAudioDevice::microphoneFilePath(), QSettings::IniFormat);
        QCOMPARE(file.value(id + QStringLiteral("/name")).toString(), description.isEmpty() ? id : description);
    }

    // Offsets from the physical definition: a sine whose peak is at the sensitivity reads 1 Pa.
    void offset_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QVariant>("sensitivity"); // invalid: no key
        QTest::addColumn<QVariant>("analogGain");  // invalid: no key
        QTest::addColumn<double>("expected");
        const QVariant none;
        QTest::newRow("generic, nothing stored") << "Built-in" << none << none << kPaInDbSpl + kPeakToRms;
        QTest::newRow("generic") << "Built-in" << QVariant(-20.5) << none << kPaInDbSpl + kPeakToRms + 20.5;
        QTest::newRow("Shure") << "Shure X" << QVariant(-12.0) << none << kPaInDbSpl + kPeakToRms + 12.0;
        QTest::newRow("MM-6") << "UMM-6" << QVariant(-20.0) << none << kPaInDbSpl + 20.0;
        QTest::newRow("UMIK 18dB, no gain key")
            << "UMIK-1 18dB" << QVariant(-20.0) << none << kPaInDbSpl + kPeakToRms + 20.0 + 24.0 + 18.0;
        QTest::newRow("UMIK 18dB, gain 6")
            << "UMIK-1 18dB" << QVariant(-20.0) << QVariant(6.0) << kPaInDbSpl + kPeakToRms + 20.0 + 24.0 + 12.0;
    }

    void offset()
    {
        QFETCH(QString, description);
        QFETCH(QVariant, sensitivity);
        QFETCH(QVariant, analogGain);
        QFETCH(double, expected);
        const QString id = QStringLiteral("offset-") + QTest::currentDataTag();
        if (analogGain.isValid()) {
            QSettings file(AdvancedAudioDevice::microphoneFilePath(), QSettings::IniFormat);
            file.setValue(id + QStringLiteral("/analogGain"), analogGain);
        }
        AdvancedAudioDevice device(nullptr, id, description);
        if (sensitivity.isValid())
            device.setSensitivity(sensitivity.toDouble(), false);
        QVERIFY(std::abs(device.dBOffsetFStoSPL() - expected) < 1e-9);
        QCOMPARE(device.volume(), 1.0);
        QCOMPARE(device.volumeAsdB(), 0.0);
    }

    // The quantisation floor of a full-scale sine at 16 bits lies 6.02*16 + 1.76 dB below full scale.
    void range_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        const double snr16 = 20.0 * std::log10(65536.0) + 10.0 * std::log10(1.5);
        const double high = kPaInDbSpl + 20.0;
        QTest::newRow("generic") << "Built-in" << high - snr16 << high;
        QTest::newRow("MM-6") << "UMM-6" << high - snr16 + 20.0 << high + 20.0;
        QTest::newRow("UMIK 18dB") << "UMIK-1 18dB" << high - snr16 + 24.0 << high + 24.0 + 18.0;
    }

    void range()
    {
        QFETCH(QString, description);
        QFETCH(double, low);
        QFETCH(double, high);
        AdvancedAudioDevice device(nullptr, QStringLiteral("range-") + QTest::currentDataTag(), description);
        device.setSensitivity(5.0, false); // the range takes the sensitivity given, not the stored one
        const QList<double> r = device.range(16, -20.0);
        QCOMPARE(r.size(), 2);
        QVERIFY2(std::abs(r.at(0) - low) < 1e-9, qPrintable(QString::number(r.at(0), 'g', 17)));
        QVERIFY2(std::abs(r.at(1) - high) < 1e-9, qPrintable(QString::number(r.at(1), 'g', 17)));
    }

    void roundTrip()
    {
        const QString id = QStringLiteral("alsa_input.usb-UMIK-1");
        {
            AdvancedAudioDevice device(nullptr, id, QStringLiteral("UMIK-1"));
            device.setSerialNumber(QStringLiteral("700-1234"));
            device.setSensitivity(-17.25, true);
            device.setCalibrated(true);
        }
        AdvancedAudioDevice again(nullptr, id, QStringLiteral("UMIK-1"));
        QCOMPARE(again.serialNumber(), QStringLiteral("700-1234"));
        QCOMPARE(again.sensitivity(), -17.25);
        QVERIFY(again.isCustomSensitivity());
        QVERIFY(again.calibrated());
        QVERIFY(std::abs(again.calibrationDateTime().secsTo(QDateTime::currentDateTime())) < 60);

        QSettings file(AdvancedAudioDevice::microphoneFilePath(), QSettings::IniFormat);
        QCOMPARE(file.childGroups(), QStringList{id});
        QCOMPARE(keysOf(file, id),
                 (QSet<QString>{QStringLiteral("name"), QStringLiteral("serialNumber"), QStringLiteral("sensitivity"),
                                QStringLiteral("isCustomSensitivity"), QStringLiteral("calibrated"),
                                QStringLiteral("calibrationDate")}));
        QCOMPARE(file.value(id + QStringLiteral("/name")).toString(), QStringLiteral("UMIK-1"));

        again.setSensitivity(-18.0, false);
        QVERIFY(!again.isCustomSensitivity());
        again.setCalibrated(false);
        QVERIFY(!again.calibrated());
        QVERIFY(!again.calibrationDateTime().isValid());
        file.sync();
        QVERIFY(!keysOf(file, id).contains(QStringLiteral("calibrationDate")));
        QCOMPARE(file.value(id + QStringLiteral("/isCustomSensitivity")).toBool(), false);
    }

    // The calibrated flag counts only with a sensitivity that a calibration can give, whether the
    // file was edited by hand or written through the setters.
    void calibratedNeedsUsableSensitivity_data()
    {
        QTest::addColumn<QByteArray>("sensitivityLine");
        QTest::addColumn<bool>("calibrated");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray("sensitivity=\n") << false;
        QTest::newRow("nan") << QByteArray("sensitivity=nan\n") << false;
        QTest::newRow("inf") << QByteArray("sensitivity=-inf\n") << false;
        QTest::newRow("50") << QByteArray("sensitivity=50\n") << false;
        QTest::newRow("-140.5") << QByteArray("sensitivity=-140.5\n") << false;
        QTest::newRow("text") << QByteArray("sensitivity=abc\n") << false;
        QTest::newRow("-140") << QByteArray("sensitivity=-140\n") << true;
        QTest::newRow("0") << QByteArray("sensitivity=0\n") << true;
        QTest::newRow("-30.5") << QByteArray("sensitivity=-30.5\n") << true;
    }

    void calibratedNeedsUsableSensitivity()
    {
        QFETCH(QByteArray, sensitivityLine);
        QFETCH(bool, calibrated);
        writeFile("[mic]\nname=UMM-6\ncalibrated=true\n" + sensitivityLine);
        AdvancedAudioDevice device(nullptr, QStringLiteral("mic"), QStringLiteral("UMM-6"));
        QCOMPARE(device.calibrated(), calibrated);
        QCOMPARE(AdvancedAudioDevice(nullptr, QStringLiteral("mic"), QStringLiteral("UMM-6")).calibrated(),
                 calibrated);
    }

    void calibratedThroughSetters()
    {
        AdvancedAudioDevice device(nullptr, QStringLiteral("set"), QStringLiteral("UMM-6"));
        device.setCalibrated(true);
        QVERIFY(!device.calibrated()); // no sensitivity yet
        for (double bad : {std::nan(""), 50.0, -1000.0}) {
            device.setSensitivity(bad, true);
            QVERIFY2(!device.calibrated(), qPrintable(QString::number(bad)));
        }
        device.setSensitivity(-25.0, true);
        QVERIFY(device.calibrated());
        AdvancedAudioDevice memory(nullptr, QString(), QStringLiteral("UMM-6"));
        memory.setCalibrated(true);
        memory.setSensitivity(50.0, true);
        QVERIFY(!memory.calibrated());
        memory.setSensitivity(-25.0, true);
        QVERIFY(memory.calibrated());
    }

    // An empty identifier keeps the values in memory and writes nothing.
    void emptyIdentifier()
    {
        AdvancedAudioDevice device(nullptr, QString(), QStringLiteral("UMIK-1 12dB"));
        device.setSerialNumber(QStringLiteral("s"));
        device.setSensitivity(-3.0, true);
        device.setCalibrated(true);
        QCOMPARE(device.serialNumber(), QStringLiteral("s"));
        QCOMPARE(device.sensitivity(), -3.0);
        QVERIFY(device.calibrated());
        QVERIFY(!device.calibrationDateTime().isValid());
        QCOMPARE(device.analogGain(), 12.0); // the announced gain, nothing stored
        QCOMPARE(device.volume(), -1.0);     // never read from the platform
        QVERIFY(!QFile::exists(AdvancedAudioDevice::microphoneFilePath())
                || QSettings(AdvancedAudioDevice::microphoneFilePath(), QSettings::IniFormat).allKeys().isEmpty());
    }

    // Hand-edited responses: unreadable entries are skipped, non-finite ones logged and skipped,
    // and the result is in ascending frequency.
    void frequencyResponseFile_data()
    {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<Response>("expected");
        QTest::addColumn<int>("warnings");
        QTest::newRow("unreadable") << QByteArray("1000|0.5, 1000|, a|1, 1|2|3") << Response{{1000, 0.5}} << 0;
        QTest::newRow("unsorted") << QByteArray("8000|-2, 100|1.5, 1000|0") << Response{{100, 1.5}, {1000, 0}, {8000, -2}}
                                  << 0;
        QTest::newRow("non-finite") << QByteArray("nan|1, 2000|inf, 500|-inf, 4000|nan, 250|0.25")
                                    << Response{{250, 0.25}} << 4;
        QTest::newRow("single") << QByteArray("\"1000|-0.5\"") << Response{{1000, -0.5}} << 0;
        QTest::newRow("absent") << QByteArray() << Response{} << 0;
    }

    void frequencyResponseFile()
    {
        QFETCH(QByteArray, entries);
        QFETCH(Response, expected);
        QFETCH(int, warnings);
        QByteArray text = "[mic]\nsensitivity=-20\n";
        if (!entries.isEmpty())
            text += "frequencyResponse=" + entries + "\n";
        writeFile(text);
        AdvancedAudioDevice device(nullptr, QStringLiteral("mic"), QStringLiteral("Built-in"));
        for (int i = 0; i < warnings; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("non-finite")));
        QCOMPARE(device.frequencyResponse(), expected);
        QCOMPARE(device.sensitivity(), -20.0);
    }

    // The response is loaded once; an edit shows only after it was cleared.
    void frequencyResponseCache()
    {
        writeFile("[mic]\nfrequencyResponse=100|1, 1000|2\n");
        AdvancedAudioDevice device(nullptr, QStringLiteral("mic"), QStringLiteral("Built-in"));
        QCOMPARE(device.frequencyResponse(), (Response{{100, 1}, {1000, 2}}));
        {
            QSettings other(AdvancedAudioDevice::microphoneFilePath(), QSettings::IniFormat);
            other.setValue(QStringLiteral("mic/frequencyResponse"), QStringList{QStringLiteral("50|3")});
        }
        QCOMPARE(device.frequencyResponse(), (Response{{100, 1}, {1000, 2}}));
        device.clearFrequencyResponse();
        QVERIFY(device.frequencyResponse().isEmpty());
        QSettings file(AdvancedAudioDevice::microphoneFilePath(), QSettings::IniFormat);
        QVERIFY(!file.contains(QStringLiteral("mic/frequencyResponse")));
    }

    // A damaged file: readable entries are used, the rest reads as absent.
    void damagedFile()
    {
        writeFile("\x01\x02garbage\n[[\n=\n[mic]\nsensitivity=abc\nserialNumber=42\nanalogGain=\xff\n[other\n");
        AdvancedAudioDevice device(nullptr, QStringLiteral("mic"), QStringLiteral("UMIK-1 18dB"));
        QCOMPARE(device.sensitivity(), 0.0);
        QCOMPARE(device.analogGain(), 0.0);
        QCOMPARE(device.serialNumber(), QStringLiteral("42"));
        QVERIFY(std::isfinite(device.dBOffsetFStoSPL()));
        device.setSensitivity(-21.0, false);
        AdvancedAudioDevice again(nullptr, QStringLiteral("mic"), QStringLiteral("UMIK-1 18dB"));
        QCOMPARE(again.sensitivity(), -21.0);
    }

    void volumeRefresh()
    {
        AdvancedAudioDevice device(nullptr, QStringLiteral("vol"), QStringLiteral("Built-in"));
        const QDateTime t0 = QDateTime::currentDateTime();
        QDateTime now = t0;
        device.setClock([&] { return now; });
        QVERIFY(!device.volumeRefreshTime().isValid());
        QCOMPARE(device.volume(), 1.0);
        QCOMPARE(device.volumeRefreshTime(), t0);
        now = t0.addSecs(5);
        QCOMPARE(device.volumeAsdB(), 0.0);
        QCOMPARE(device.volumeRefreshTime(), t0);
        now = t0.addMSecs(10999);
        device.volume();
        QCOMPARE(device.volumeRefreshTime(), t0);
        now = t0.addSecs(11);
        device.volume();
        QCOMPARE(device.volumeRefreshTime(), t0.addSecs(11));
        device.setClock({});
    }

    // Worker threads read the offset and the response while the GUI thread writes both devices:
    // every value lands in its own group, under its own key.
    void concurrentAccess()
    {
        writeFile("[a]\nfrequencyResponse=100|1, 1000|2\n");
        AdvancedAudioDevice a(nullptr, QStringLiteral("a"), QStringLiteral("UMM-6 a"));
        AdvancedAudioDevice b(nullptr, QStringLiteral("b"), QStringLiteral("UMIK-1 b"));
        std::atomic<bool> done{false};
        std::atomic<int> wrong{0};
        std::atomic<int> rounds{0};
        auto reader = [&](AdvancedAudioDevice *p_device) {
            return QThread::create([&, p_device] {
                while (!done) {
                    if (!std::isfinite(p_device->dBOffsetFStoSPL()))
                        ++wrong;
                    p_device->frequencyResponse();
                    p_device->range(16, -20.0);
                    ++rounds;
                }
            });
        };
        std::unique_ptr<QThread> ra(reader(&a));
        std::unique_ptr<QThread> rb(reader(&b));
        ra->start();
        rb->start();
        for (int i = 0; i < 300; ++i) {
            a.setSensitivity(-10.0 - i % 7, i % 2);
            b.setSerialNumber(QString::number(i));
            b.setCalibrated(i % 2);
            if (i % 50 == 0)
                a.clearFrequencyResponse();
            AdvancedAudioDevice c(nullptr, QStringLiteral("a"), QStringLiteral("UMM-6 a"));
            c.calibrated();
        }
        while (rounds < 1000)
            QThread::yieldCurrentThread();
        done = true;
        ra->wait();
        rb->wait();
        QCOMPARE(wrong.load(), 0);

        QSettings file(AdvancedAudioDevice::microphoneFilePath(), QSettings::IniFormat);
        QStringList groups = file.childGroups();
        groups.sort();
        QCOMPARE(groups, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(keysOf(file, QStringLiteral("a")),
                 (QSet<QString>{QStringLiteral("name"), QStringLiteral("sensitivity"),
                                QStringLiteral("isCustomSensitivity")}));
        QCOMPARE(keysOf(file, QStringLiteral("b")),
                 (QSet<QString>{QStringLiteral("name"), QStringLiteral("serialNumber"), QStringLiteral("calibrated"),
                                QStringLiteral("calibrationDate")}));
        QCOMPARE(file.value(QStringLiteral("b/serialNumber")).toString(), QStringLiteral("299"));
        QCOMPARE(a.sensitivity(), -10.0 - 299 % 7);
    }
};

QTEST_GUILESS_MAIN(TestAdvancedAudioDevice)
#include "tst_advancedaudiodevice.moc"
