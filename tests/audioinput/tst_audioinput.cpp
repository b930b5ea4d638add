#include <QAudioSource>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QThread>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

#include "abstractaudioinput.h"
#include "advancedaudiodevice.h"
#include "deviceaudioinput.h"
#include "generatordevice.h"
#include "messagelog.h"

namespace {

// An input with a chosen sample format, driven through processInputData.
class FormatInput : public AbstractAudioInput
{
public:
    explicit FormatInput(QAudioFormat::SampleFormat p_format) { m_format.setSampleFormat(p_format); }
    QAudioFormat audioFormat() override { return m_format; }
    double dBOffsetFStoSPL() override { return 0.0; }

private:
    QAudioFormat m_format;
};

template<typename T>
QByteArray bytesOf(const QList<T> &p_values)
{
    QByteArray bytes(p_values.size() * qsizetype(sizeof(T)), Qt::Uninitialized);
    std::memcpy(bytes.data(), p_values.constData(), size_t(bytes.size()));
    return bytes;
}

// Collects the blocks of an input.
struct Blocks
{
    explicit Blocks(AbstractAudioInput *p_input)
    {
        QObject::connect(p_input, &AbstractAudioInput::dataReady, p_input,
                         [this](const QList<double> &p_data) { list.append(p_data); });
    }
    QList<QList<double>> list;
};

// True when the samples are exactly the ramp stream starting at p_first.
bool isRamp(const QList<double> &p_samples, int p_first)
{
    for (qsizetype k = 0; k < p_samples.size(); ++k)
        if (p_samples.at(k) * 32768.0 != double(qint16(quint16(p_first + k))))
            return false;
    return true;
}

} // namespace

class TestAudioInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("quov"));
        QCoreApplication::setApplicationName(QStringLiteral("VESKARO"));
    }

    void conversion_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("int16 extremes") << int(QAudioFormat::Int16) << bytesOf<qint16>({-32768, 32767, 0, 1})
                                        << QList<double>{-1.0, 0.999969482421875, 0.0, 1.0 / 32768};
        QTest::newRow("int16 odd byte dropped")
            << int(QAudioFormat::Int16) << bytesOf<qint16>({16384, -16384}).append('\x7f')
            << QList<double>{0.5, -0.5};
        QTest::newRow("uint8") << int(QAudioFormat::UInt8) << bytesOf<quint8>({0, 128, 255, 64})
                               << QList<double>{-1.0, 0.0, 0.9921875, -0.5};
        QTest::newRow("float, partial sample dropped")
            << int(QAudioFormat::Float) << bytesOf<float>({0.5f, -0.25f, 1.5f}).append("\x01\x02\x03", 3)
            << QList<double>{0.5, -0.25, 1.5};
        QTest::newRow("int32") << int(QAudioFormat::Int32)
                               << bytesOf<qint32>({std::numeric_limits<qint32>::min(), 1 << 30})
                               << QList<double>{-1.0, 0.5};
        QTest::newRow("unknown") << int(QAudioFormat::Unknown) << bytesOf<qint16>({1, 2}) << QList<double>{};
        QTest::newRow("empty") << int(QAudioFormat::Int16) << QByteArray() << QList<double>{};
    }

    void conversion()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QList<double>, expected);
        FormatInput input{QAudioFormat::SampleFormat(format)};
        QSignalSpy spy(&input, &AbstractAudioInput::dataReady);
        const QDateTime time = QDateTime::currentDateTime();
        input.processInputData(bytes, time);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<QList<double>>(), expected);
        QCOMPARE(spy.at(0).at(1).toDateTime(), time);
    }

    // A full-scale block twice, then silence: the smoothed peak halves towards 0.
    void saturationSequence()
    {
        FormatInput input{QAudioFormat::Int16};
        QStringList events;
        QList<int> indices;
        connect(&input, &AbstractAudioInput::saturationIndex, this, [&](int p_index) {
            events << QStringLiteral("saturation");
            indices << p_index;
        });
        connect(&input, &AbstractAudioInput::dataReady, this, [&] { events << QStringLiteral("data"); });
        const QByteArray loud = bytesOf<qint16>({0, -32768, 100});
        const QByteArray silent = bytesOf<qint16>({0, 0});
        input.processInputData(loud, {});
        input.processInputData(loud, {});
        for (int i = 0; i < 8; ++i)
            input.processInputData(silent, {});
        QCOMPARE(indices, (QList<int>{50, 75, 38, 19, 10, 5, 3, 2, 1, 1}));
        for (int i = 0; i < events.size(); i += 2)
            QCOMPARE(events.mid(i, 2), (QStringList{QStringLiteral("saturation"), QStringLiteral("data")}));

        // An empty block still emits both, and the peak halves.
        FormatInput unknown{QAudioFormat::Unknown};
        QSignalSpy saturation(&unknown, &AbstractAudioInput::saturationIndex);
        QSignalSpy data(&unknown, &AbstractAudioInput::dataReady);
        FormatInput{QAudioFormat::Int16}.processInputData(loud, {}); // other objects keep their own peak
        unknown.processInputData(bytesOf<qint16>({1}), {});
        QCOMPARE(saturation.size(), 1);
        QCOMPARE(saturation.at(0).at(0).toInt(), 0);
        QCOMPARE(data.size(), 1);
        QVERIFY(data.at(0).at(0).value<QList<double>>().isEmpty());
    }

    // A block that a receiver still holds keeps its samples when the next block is converted; a
    // block converted after the receivers let go holds its own samples only, whatever the sizes.
    void heldBlocksKeepTheirSamples()
    {
        FormatInput input{QAudioFormat::Int16};
        bool keep = false;
        QList<double> held;
        QList<QList<double>> seen; // deep copies of the blocks as they were handed over
        connect(&input, &AbstractAudioInput::dataReady, this, [&](const QList<double> &p_data) {
            if (keep)
                held = p_data;
            seen.append(QList<double>(p_data.cbegin(), p_data.cend()));
        });
        const QList<QList<qint16>> blocks{{1, 2, 3, 4}, {5, 6}, {7, 8, 9}, {10}, {11, 12, 13, 14, 15}};
        const auto samplesOf = [](const QList<qint16> &p_block) {
            QList<double> samples;
            for (qint16 x : p_block)
                samples.append(double(x) / 32768.0);
            return samples;
        };
        keep = true;
        input.processInputData(bytesOf<qint16>(blocks[0]), {});
        keep = false;
        input.processInputData(bytesOf<qint16>(blocks[1]), {});
        QCOMPARE(held, samplesOf(blocks[0]));
        held.clear();
        for (qsizetype k = 2; k < blocks.size(); ++k)
            input.processInputData(bytesOf<qint16>(blocks[k]), {});
        QCOMPARE(seen.size(), blocks.size());
        for (qsizetype k = 0; k < blocks.size(); ++k)
            QCOMPARE(seen[k], samplesOf(blocks[k]));
    }

    // Reads are collected until one second (96000 bytes) is there, then handed over whole.
    void buffering_data()
    {
        QTest::addColumn<QList<int>>("reads"); // bytes per read
        QTest::addColumn<QList<int>>("blocks"); // samples per block
        QTest::newRow("95000 + 2000") << QList<int>{95000, 2000} << QList<int>{48500};
        QTest::newRow("96 x 1000") << QList<int>(96, 1000) << QList<int>{48000};
        QTest::newRow("95 x 1000") << QList<int>(95, 1000) << QList<int>{};
        QTest::newRow("one large read") << QList<int>{300000} << QList<int>{150000};
        QTest::newRow("odd reads keep the sample alignment")
            << QList<int>{95999, 2, 95999, 1} << QList<int>{48000, 48000};
        QList<int> irregular;
        for (int i = 0; i < 400; ++i)
            irregular << 1 + (i * 7919) % 4001;
        QList<int> expected;
        int pending = 0;
        for (int n : irregular) {
            pending += n;
            if (pending >= 96000) {
                expected << pending / 2;
                pending %= 2;
            }
        }
        QTest::newRow("irregular reads") << irregular << expected;
    }

    void buffering()
    {
        QFETCH(QList<int>, reads);
        QFETCH(QList<int>, blocks);
        AdvancedAudioDevice device(nullptr, QStringLiteral("gen"), QStringLiteral("UMM-6 generator"));
        GeneratorAudioInput input;
        input.setAudioDevice(&device);
        input.start();
        QVERIFY(input.generator());
        Blocks received(&input);
        qsizetype offset = 0;
        qsizetype total = 0;
        for (int n : reads)
            total += n;
        const QByteArray stream = rampBytes(-32768, total / 2 + 1);
        for (int n : reads) {
            input.generator()->feed(stream.mid(offset, n));
            offset += n;
        }
        QList<int> sizes;
        QList<double> all;
        for (const QList<double> &block : std::as_const(received.list)) {
            sizes << int(block.size());
            QVERIFY(block.size() >= 48000);
            all += block;
        }
        QCOMPARE(sizes, blocks);
        QVERIFY2(isRamp(all, -32768), "every byte is handed over once, in order");
    }

    void sameDeviceTwice()
    {
        AdvancedAudioDevice device(nullptr, QStringLiteral("one"), QStringLiteral("UMM-6 one"));
        GeneratorAudioInput input;
        {
            const MessageLog log(MessageLog::Quiet);
            input.setAudioDevice(&device);
            const QStringList debug = log.texts(QtDebugMsg);
            QCOMPARE(debug.size(), 3);
            QVERIFY(debug.at(0).startsWith(QStringLiteral("Working Buffer Size :  96000  : Buffer Size : ")));
            QVERIFY(debug.at(0).endsWith(QStringLiteral(" : Channel Count :  1")));
            QCOMPARE(debug.at(1), QStringLiteral("Sample Rate :  48000  : Sample Size :   2"));
            QVERIFY(debug.at(2).startsWith(QStringLiteral("Volume : ")));
        }
        QAudioSource *source = input.findChild<QAudioSource *>();
        QVERIFY(source);
        const MessageLog log(MessageLog::Quiet);
        input.setAudioDevice(&device);
        QVERIFY(log.texts(QtDebugMsg).isEmpty());
        QCOMPARE(input.findChildren<QAudioSource *>(), QList<QAudioSource *>{source});
    }

    void withoutDevice()
    {
        GeneratorAudioInput input;
        input.stop();
        input.start();
        QCOMPARE(input.starts(), 0);
        QVERIFY(input.findChildren<QAudioSource *>().isEmpty());
        QCOMPARE(input.audioFormat().sampleRate(), 0);
        QCOMPARE(input.dBOffsetFStoSPL(), 0.0);
        QVERIFY(!input.hasFrequencyResponse());
        QVERIFY(input.frequencyResponse().isEmpty());
    }

    void forwardsTheMicrophone()
    {
        AdvancedAudioDevice device(nullptr, QStringLiteral("fwd"), QStringLiteral("UMM-6 fwd"));
        device.setSensitivity(-20.0, false);
        GeneratorAudioInput input;
        input.setAudioDevice(&device);
        const QAudioFormat format = input.audioFormat();
        QCOMPARE(format.sampleFormat(), QAudioFormat::Int16);
        QCOMPARE(format.channelCount(), 1);
        QCOMPARE(format.sampleRate(), 48000);
        QCOMPARE(input.dBOffsetFStoSPL(), device.dBOffsetFStoSPL());
        QCOMPARE(input.dBOffsetFStoSPL(), 93.97940008672037 + 20.0);
        QVERIFY(!input.hasFrequencyResponse());
    }

    // What was buffered before a stop, a restart or a change of microphone never starts a block.
    void discardsBufferedBytes_data()
    {
        QTest::addColumn<QString>("between");
        QTest::newRow("stop and start") << QStringLiteral("stop");
        QTest::newRow("start again") << QStringLiteral("restart");
        QTest::newRow("other microphone") << QStringLiteral("device");
    }

    void discardsBufferedBytes()
    {
        QFETCH(QString, between);
        AdvancedAudioDevice first(nullptr, QStringLiteral("a"), QStringLiteral("UMM-6 a"));
        AdvancedAudioDevice second(nullptr, QStringLiteral("b"), QStringLiteral("UMM-6 b"));
        GeneratorAudioInput input;
        input.setAudioDevice(&first);
        input.start();
        Blocks received(&input);
        GeneratorDevice *old = input.generator();
        old->feed(rampBytes(1000, 25000));
        if (between == QLatin1String("stop")) {
            input.stop();
            old->feed(rampBytes(1000, 25000)); // a stopped capture delivers nothing
            input.start();
        } else if (between == QLatin1String("restart")) {
            input.start();
        } else {
            input.setAudioDevice(&second);
            QCOMPARE(input.findChildren<QAudioSource *>().size(), 1);
            input.start();
        }
        QCOMPARE(input.findChildren<QAudioSource *>().size(), 1);
        QCOMPARE(input.starts(), 2);
        input.generator()->feed(rampBytes(5, 25000));
        QVERIFY(received.list.isEmpty());
        input.generator()->feed(rampBytes(5 + 25000, 23000));
        QCOMPARE(received.list.size(), 1);
        QCOMPARE(received.list.at(0).size(), 48000);
        QVERIFY(isRamp(received.list.at(0), 5));
    }

    // A running capture that brings no byte for longer than the limit is lost, once per start:
    // it is stopped and the receivers are told from the event loop. One that brings only exact
    // zeros is silent, not lost: it runs on, and the first signal after it ends the silence,
    // however small. A signal keeps it from both.
    void captureWithoutSignal_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("lost");
        QTest::addColumn<bool>("silent");
        QTest::newRow("signal") << "signal" << false << false;
        QTest::newRow("one bit now and then") << "bit" << false << false;
        QTest::newRow("digital silence") << "zeros" << false << true;
        QTest::newRow("nothing") << "nothing" << true << false;
    }

    void captureWithoutSignal()
    {
        QFETCH(QString, kind);
        QFETCH(bool, lost);
        QFETCH(bool, silent);
        AdvancedAudioDevice device(nullptr, QStringLiteral("lost"), QStringLiteral("UMM-6 lost"));
        GeneratorAudioInput input;
        input.setAudioDevice(&device);
        input.setNoDataLimitMs(300);
        QSignalSpy lostSpy(&input, &DeviceAudioInput::captureLost);
        QSignalSpy silenceSpy(&input, &DeviceAudioInput::silenceStarted);
        QSignalSpy endSpy(&input, &DeviceAudioInput::silenceEnded);
        if (lost)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Capture of \"lost\" lost: no byte arrived"));
        QElapsedTimer since;
        since.start();
        input.start();
        int fed = 0;
        QTimer feeder;
        feeder.setInterval(50);
        connect(&feeder, &QTimer::timeout, this, [&] {
            ++fed;
            if (kind == QLatin1String("signal"))
                input.generator()->feed(rampBytes(fed * 480, 480));
            else if (kind == QLatin1String("bit")) // one sample of one bit in 0.2 s
                input.generator()->feed(int16Bytes(QList<qint16>(480, 0)) + (fed % 4 == 0 ? rampBytes(1, 1) : QByteArray()));
            else if (kind == QLatin1String("zeros"))
                input.generator()->feed(QByteArray(960, 0));
        });
        feeder.start();
        // Five times the limit.
        QTRY_VERIFY_WITH_TIMEOUT(fed >= 30, 10000);
        QCOMPARE(lostSpy.count(), lost ? 1 : 0);
        QCOMPARE(silenceSpy.count(), silent ? 1 : 0);
        QCOMPARE(input.isSilent(), silent);
        QCOMPARE(endSpy.count(), 0);
        if (silent) {
            // One sample of one bit ends it; its length runs from the start, the last signal.
            input.generator()->feed(rampBytes(1, 1));
            QCOMPARE(endSpy.count(), 1);
            const qint64 length = endSpy.at(0).at(0).toLongLong();
            QVERIFY2(length >= 1000 && length <= since.elapsed(), qPrintable(QString::number(length)));
            QVERIFY(!input.isSilent());
        }
        feeder.stop();
        input.stop();
        QCOMPARE(endSpy.count(), silent ? 1 : 0);
    }

    // A silence ends with the capture: stopped or replaced, the warning must not outlast it.
    void silenceEndsWithTheCapture_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("stop") << QStringLiteral("stop");
        QTest::newRow("start again") << QStringLiteral("start");
    }

    void silenceEndsWithTheCapture()
    {
        QFETCH(QString, action);
        AdvancedAudioDevice device(nullptr, QStringLiteral("muted"), QStringLiteral("UMM-6 muted"));
        GeneratorAudioInput input;
        input.setAudioDevice(&device);
        input.setNoDataLimitMs(300);
        QSignalSpy silenceSpy(&input, &DeviceAudioInput::silenceStarted);
        QSignalSpy endSpy(&input, &DeviceAudioInput::silenceEnded);
        input.start();
        QTimer feeder;
        feeder.setInterval(50);
        connect(&feeder, &QTimer::timeout, this, [&] { input.generator()->feed(QByteArray(960, 0)); });
        feeder.start();
        QTRY_COMPARE_WITH_TIMEOUT(silenceSpy.count(), 1, 10000);
        if (action == QLatin1String("stop"))
            input.stop();
        else
            input.start();
        QCOMPARE(endSpy.count(), 1);
        QVERIFY(!input.isSilent());
        feeder.stop();
        input.stop();
        QCOMPARE(endSpy.count(), 1);
    }

    // A receiver of a block may stop or restart the capture, or select another microphone, right
    // away: the block is handed over after the buffer is released.
    void receiverControlsCapture_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("stop") << QStringLiteral("stop");
        QTest::newRow("start again") << QStringLiteral("start");
        QTest::newRow("other microphone") << QStringLiteral("device");
    }

    void receiverControlsCapture()
    {
        QFETCH(QString, action);
        // The scenario runs on a thread of its own so that a dead-lock fails the test instead of
        // hanging it; the objects are made and used there only.
        std::atomic<int> blocks{-1};
        std::atomic<int> saturations{0};
        std::unique_ptr<QThread> scenario(QThread::create([&] {
            AdvancedAudioDevice first(nullptr, QStringLiteral("rc-a"), QStringLiteral("UMM-6 a"));
            AdvancedAudioDevice second(nullptr, QStringLiteral("rc-b"), QStringLiteral("UMM-6 b"));
            GeneratorAudioInput input;
            input.setAudioDevice(&first);
            input.start();
            int count = 0;
            QObject::connect(
                &input, &AbstractAudioInput::saturationIndex, &input, [&] { ++saturations; },
                Qt::DirectConnection);
            QObject::connect(
                &input, &AbstractAudioInput::dataReady, &input,
                [&] {
                    ++count;
                    if (action == QLatin1String("stop"))
                        input.stop();
                    else if (action == QLatin1String("start"))
                        input.start();
                    else
                        input.setAudioDevice(&second);
                },
                Qt::DirectConnection);
            input.generator()->feed(rampBytes(0, 48000));
            // Capture goes on as the receiver left it.
            if (action != QLatin1String("start"))
                input.start();
            input.generator()->feed(rampBytes(0, 48000));
            blocks = count;
        }));
        scenario->start();
        if (!scenario->wait(30000)) {
            scenario.release(); // blocked for good: leave it to the end of the process
            QFAIL("the capture dead-locked in a receiver of its block");
        }
        QCOMPARE(blocks.load(), 2);
        QCOMPARE(saturations.load(), 2);
    }

    // The processing threads read the format, the offset and the response while the GUI thread
    // replaces the capture source and the microphone.
    void crossThreadReads()
    {
        AdvancedAudioDevice first(nullptr, QStringLiteral("x"), QStringLiteral("UMM-6 x"));
        AdvancedAudioDevice second(nullptr, QStringLiteral("y"), QStringLiteral("Built-in y"));
        first.setSensitivity(-10.0, false);
        second.setSensitivity(-30.0, false);
        const double offsets[] = {0.0, first.dBOffsetFStoSPL(), second.dBOffsetFStoSPL()};
        GeneratorAudioInput input;
        std::atomic<bool> done{false};
        std::atomic<int> wrong{0};
        std::atomic<int> reads{0};
        std::unique_ptr<QThread> reader(QThread::create([&] {
            while (!done) {
                const QAudioFormat format = input.audioFormat();
                if (format.sampleRate() != 0 && format.sampleRate() != 48000)
                    ++wrong;
                const double offset = input.dBOffsetFStoSPL();
                if (offset != offsets[0] && offset != offsets[1] && offset != offsets[2])
                    ++wrong;
                input.hasFrequencyResponse();
                input.frequencyResponse();
                ++reads;
            }
        }));
        reader->start();
        for (int i = 0; i < 200; ++i) {
            input.setAudioDevice(i % 2 ? &second : &first);
            input.start();
            input.generator()->feed(rampBytes(i, 1000));
            if (i % 3 == 0)
                input.stop();
        }
        while (reads < 1000)
            QThread::yieldCurrentThread();
        done = true;
        reader->wait();
        QCOMPARE(wrong.load(), 0);
    }
};

QTEST_GUILESS_MAIN(TestAudioInput)
#include "tst_audioinput.moc"
