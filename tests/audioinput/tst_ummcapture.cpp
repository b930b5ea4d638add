#include <QCoreApplication>
#include <QMediaDevices>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include "advancedaudiodevice.h"
#include "deviceaudioinput.h"
#include "ummrecorder.h"
#include "ummsignal.h"

// Capture through the real audio path: the virtual "UMM" microphone of the test harness, found
// among the system's inputs, captured by DeviceAudioInput.
class TestUmmCapture : public QObject
{
    Q_OBJECT

    std::unique_ptr<AdvancedAudioDevice> m_device;
    std::unique_ptr<DeviceAudioInput> m_input;
    QList<QList<double>> m_blocks;
    QList<int> m_saturation;

    // Where the first second of the pattern begins in the captured samples, -1 if nowhere.
    static qsizetype patternStart(const QList<double> &p_all, const QList<qint16> &p_pattern)
    {
        const double first = p_pattern.at(0) / 32768.0;
        for (qsizetype k = p_all.indexOf(first); k >= 0; k = p_all.indexOf(first, k + 1)) {
            if (k + 48000 > p_all.size())
                return -1;
            qsizetype i = 1;
            while (i < 48000 && p_all.at(k + i) * 32768.0 == p_pattern.at(i))
                ++i;
            if (i == 48000)
                return k;
        }
        return -1;
    }

    QList<double> captured() const
    {
        QList<double> all;
        for (const QList<double> &block : m_blocks)
            all += block;
        return all;
    }

    // Restarts the capture and waits for p_count blocks.
    bool capture(int p_count)
    {
        m_blocks.clear();
        m_saturation.clear();
        m_input->start();
        const bool ok = QTest::qWaitFor([&] { return m_blocks.size() >= p_count; }, 2000 * p_count + 3000);
        m_input->stop();
        return ok;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The program as a user starts it: nothing in the environment sizes the server's buffer
        // (the test harness sets one for every other audio test).
        qunsetenv("PULSE_LATENCY_MSEC");
        QCoreApplication::setOrganizationName(QStringLiteral("quov"));
        QCoreApplication::setApplicationName(QStringLiteral("VESKARO"));
        QAudioDevice umm;
        for (const QAudioDevice &d : QMediaDevices::audioInputs())
            if (d.description().contains(QStringLiteral("UMM")))
                umm = d;
        QVERIFY2(!umm.isNull(), "no input whose description contains UMM");
        m_device = std::make_unique<AdvancedAudioDevice>(nullptr, umm);
        QCOMPARE(m_device->deviceKind(), 3);
        QCOMPARE(m_device->id(), QString::fromUtf8(umm.id()));
        // A new microphone's group holds only its name.
        QSettings file(AdvancedAudioDevice::microphoneFilePath(), QSettings::IniFormat);
        QCOMPARE(file.childGroups(), QStringList{m_device->id()});
        file.beginGroup(m_device->id());
        QCOMPARE(file.childKeys(), QStringList{QStringLiteral("name")});
        QCOMPARE(file.value(QStringLiteral("name")).toString(), umm.description());
        file.endGroup();
        m_input = std::make_unique<DeviceAudioInput>();
        m_input->setAudioDevice(m_device.get());
        connect(m_input.get(), &AbstractAudioInput::dataReady, this,
                [this](const QList<double> &p_data) { m_blocks.append(p_data); });
        connect(m_input.get(), &AbstractAudioInput::saturationIndex, this,
                [this](int p_index) { m_saturation.append(p_index); });
    }

    // Level and frequency of a steady sine, from its analytic amplitude; the saturation index
    // follows the smoothed peak of the same amplitude.
    void sine()
    {
        const double frequency = 1001.0; // not a divisor of 48000: every phase is sampled
        const double peakDbfs = -6.0;
        QVERIFY(UmmSignal::sine(frequency, peakDbfs));
        QVERIFY(UmmRecorder::sinePlaying(peakDbfs));
        QVERIFY(capture(4));
        // The generator writes round(32767 * 10^(L/20)) at the sine's peak.
        const double amplitude = 32767.0 * std::pow(10.0, peakDbfs / 20.0) / 32768.0;
        const double peak = std::round(32767.0 * std::pow(10.0, peakDbfs / 20.0)) / 32768.0;
        for (int b = 0; b < m_blocks.size(); ++b) {
            const QList<double> &block = m_blocks.at(b);
            QVERIFY2(block.size() >= 48000, "blocks of at least one second");
            // Least-squares fit of a sine at the frequency over the whole block.
            double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0, ms = 0, maxAbs = 0;
            for (qsizetype k = 0; k < block.size(); ++k) {
                const double w = 2 * M_PI * frequency * double(k) / 48000.0;
                const double x = block.at(k);
                cc += std::cos(w) * std::cos(w);
                ss += std::sin(w) * std::sin(w);
                cs += std::cos(w) * std::sin(w);
                xc += x * std::cos(w);
                xs += x * std::sin(w);
                ms += x * x;
                maxAbs = std::max(maxAbs, std::abs(x));
            }
            const double det = cc * ss - cs * cs;
            const double a = (xc * ss - xs * cs) / det;
            const double bs = (xs * cc - xc * cs) / det;
            const double fitted = std::hypot(a, bs);
            const double n = double(block.size());
            // Energy of what the fitted sine leaves, relative to the block's.
            const double residual = (ms - (a * xc + bs * xs)) / ms;
            ms /= n;
            // The sine played before the capture began: its first block holds nothing else either.
            QVERIFY2(std::abs(20 * std::log10(fitted / amplitude)) < 0.01,
                     qPrintable(QStringLiteral("block %1: amplitude at the frequency").arg(b)));
            QVERIFY2(std::abs(10 * std::log10(ms / (amplitude * amplitude / 2))) < 0.01,
                     qPrintable(QStringLiteral("block %1: RMS level").arg(b)));
            QVERIFY2(residual < 1e-6, qPrintable(QStringLiteral("block %1: not only the sine").arg(b)));
            QCOMPARE(maxAbs, peak);
        }
        // Smoothed peak after n blocks of peak p, starting from 0: p * (1 - 2^-n).
        QList<int> expected;
        for (int n = 1; n <= m_saturation.size(); ++n)
            expected << int(std::ceil(100.0 * peak * (1.0 - std::pow(2.0, -n))));
        QCOMPARE(m_saturation, expected);
    }

    // A counting signal of 11 seconds arrives complete and in order: no gap, no repeated block,
    // also while the capturing process is held off the processor (as a loaded machine holds it
    // off) for 0.4 s at a time, six times: the capture keeps what arrives meanwhile.
    // (What the virtual microphone had queued before the capture started may come first.)
    void continuousStream_data()
    {
        QTest::addColumn<bool>("heldOff");
        QTest::newRow("idle machine") << false;
        QTest::newRow("held off") << true;
    }

    void continuousStream()
    {
        QFETCH(bool, heldOff);
        QVERIFY(UmmSignal::silence());
        QVERIFY(UmmRecorder::silencePlaying());
        const qsizetype length = 11 * 48000;
        QList<qint16> pattern(length);
        for (qsizetype i = 0; i < length; ++i)
            pattern[i] = qint16(1000 + i % 30000);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("count.wav"));
        QVERIFY(UmmSignal::writeWav(path, pattern));

        m_blocks.clear();
        m_input->start();
        QVERIFY(QTest::qWaitFor([&] { return !m_blocks.isEmpty(); }, 5000));
        QVERIFY(UmmSignal::wav(path));
        QProcess load;
        if (heldOff) {
            // Stops and continues this process from outside; bounded, and it always continues it.
            load.start(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"),
                        QStringLiteral("trap 'kill -CONT %1' EXIT; for i in 1 2 3 4 5 6; do sleep 0.5; "
                                       "kill -STOP %1; sleep 0.4; kill -CONT %1; done")
                            .arg(QCoreApplication::applicationPid())});
            QVERIFY(load.waitForStarted());
        }
        // Wait until the pattern has passed and silence follows it.
        auto finished = [&] {
            const QList<double> all = captured();
            const qsizetype start = patternStart(all, pattern);
            return start >= 0 && all.size() >= start + length + 48000;
        };
        QVERIFY(QTest::qWaitFor(finished, 30000));
        m_input->stop();
        if (heldOff) {
            QVERIFY(load.state() == QProcess::NotRunning || load.waitForFinished(10000));
            QCOMPARE(load.exitStatus(), QProcess::NormalExit);
            QCOMPARE(load.exitCode(), 0);
        }

        for (const QList<double> &block : std::as_const(m_blocks))
            QVERIFY2(block.size() >= 48000, "blocks of at least one second");
        const QList<double> all = captured();
        const qsizetype start = patternStart(all, pattern);
        QVERIFY2(start >= 0, "the pattern's first second was captured");
        for (qsizetype i = 0; i < length; ++i) {
            if (all.at(start + i) * 32768.0 != pattern.at(i))
                QFAIL(qPrintable(QStringLiteral("sample %1 of the pattern is %2, expected %3")
                                     .arg(i)
                                     .arg(all.at(start + i) * 32768.0)
                                     .arg(pattern.at(i))));
        }
        QCOMPARE(all.at(start + length), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestUmmCapture)
#include "tst_ummcapture.moc"
