#include <QAudioSource>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <cstring>

#include "ummdevice.h"
#include "ummsignal.h"
#include "ummsource.h"

// The virtual "UMM" microphone is listed like a USB one and delivers the generated signal.
class TestHarnessMicrophone : public QObject
{
    Q_OBJECT

    // RMS level in dBFS of about one second captured after the signal has settled.
    static double captureRmsDbfs()
    {
        QAudioFormat format;
        format.setSampleRate(48000);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        QAudioSource source(ummDevice(), format);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        source.start(&buffer);
        // One and a half seconds of audio, however late the machine delivers it.
        const qint64 wanted = format.bytesForDuration(1500000);
        if (!QTest::qWaitFor([&] { return buffer.size() >= wanted; }, 20000))
            return std::nan("");
        source.stop();
        const QByteArray bytes = buffer.data();
        const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData());
        const qsizetype n = bytes.size() / 2;
        const qsizetype from = n / 2; // the later half: past any change of signal
        double sum = 0;
        for (qsizetype i = from; i < n; ++i)
            sum += double(samples[i]) * samples[i];
        return 10 * std::log10(sum / (n - from) / (32768.0 * 32768.0));
    }

    // Captures until p_done(samples so far) holds, 20 s at most; what was captured.
    template <typename Done>
    static QList<qint16> captureUntil(Done p_done)
    {
        QAudioFormat format;
        format.setSampleRate(48000);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        QAudioSource source(ummDevice(), format);
        // As the program's capture: two seconds kept while this thread is held off on a busy
        // machine (Qt's default, a quarter of a second, loses samples then).
        source.setBufferSize(format.bytesForDuration(2000000));
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        const auto samples = [&buffer] {
            QList<qint16> s(buffer.size() / 2);
            if (!s.isEmpty())
                std::memcpy(s.data(), buffer.data().constData(), size_t(s.size()) * 2);
            return s;
        };
        source.start(&buffer);
        static_cast<void>(QTest::qWaitFor([&] { return p_done(samples()); }, 20000));
        source.stop();
        return samples();
    }

    // A 16-bit mono 48 kHz WAV file, as the generator plays it.
    static bool writeWav(const QString &p_path, const QList<qint16> &p_samples)
    {
        QFile file(p_path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        const auto le32 = [](quint32 v) {
            v = qToLittleEndian(v);
            return QByteArray(reinterpret_cast<const char *>(&v), 4);
        };
        const auto le16 = [](quint16 v) {
            v = qToLittleEndian(v);
            return QByteArray(reinterpret_cast<const char *>(&v), 2);
        };
        const quint32 dataBytes = quint32(p_samples.size() * 2);
        QByteArray bytes = "RIFF" + le32(36 + dataBytes) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(48000)
                           + le32(96000) + le16(2) + le16(16) + "data" + le32(dataBytes);
        for (qint16 sample : p_samples)
            bytes += le16(quint16(sample));
        return file.write(bytes) == bytes.size();
    }

    // Captures until the level satisfies the check (a loaded machine may deliver late).
    template <typename Check>
    static bool settlesTo(Check check, double &last)
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            last = captureRmsDbfs();
            if (check(last))
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void listed()
    {
        const QAudioDevice device = ummDevice();
        QVERIFY2(!device.isNull(), "no input whose description contains UMM");
        QVERIFY(device.isFormatSupported([] {
            QAudioFormat f;
            f.setSampleRate(48000);
            f.setChannelCount(1);
            f.setSampleFormat(QAudioFormat::Int16);
            return f;
        }()));
    }

    void capturesTheSignal()
    {
        // A sine with its peak at -20 dBFS has an RMS level of -20 + 10*log10(1/2) dBFS.
        const double expected = -20 + 20 * std::log10(32767.0 / 32768.0) + 10 * std::log10(0.5);
        double level = 0;
        QVERIFY(UmmSignal::sine(1000, -20));
        QVERIFY2(settlesTo([&](double l) { return std::abs(l - expected) < 0.1; }, level),
                 qPrintable(QString::number(level)));
        QVERIFY(UmmSignal::silence());
        QVERIFY2(settlesTo([](double l) { return l < -90; }, level), qPrintable(QString::number(level)));
    }

    // A capture begins with what plays at its start, however long the microphone went unheard
    // before. A counting signal is heard, then the microphone goes unheard for 1.5 s while it
    // plays silence, then the counting starts again and a second capture begins: it must hear the
    // new count after no more than the generator's and the server's own latency (well under 0.5 s),
    // or from its first sample when it began after the count did, never the second and a half of
    // silence that played unheard, and count on without a jump. Also once the microphone was taken
    // away and given back: the tests after such a test find the harness as it was made.
    void captureStartsWithThePresent_data()
    {
        QTest::addColumn<bool>("replugged");
        QTest::newRow("as started") << false;
        QTest::newRow("taken away and given back") << true;
    }

    void captureStartsWithThePresent()
    {
        QFETCH(bool, replugged);
        if (replugged) {
            UmmSource source;
            QVERIFY2(source.unplug(), qPrintable(source.error()));
            QVERIFY2(source.plug(), qPrintable(source.error()));
        }
        constexpr qsizetype period = 65000; // a count from -32500 to 32499, then again
        const auto count = [](qsizetype i) { return qint16(i % period - 32500); };
        const auto next = [](qint16 v) { return qint16(v == 32499 ? -32500 : v + 1); };
        QList<qint16> counting(40 * 48000); // longer than the whole case takes
        for (qsizetype i = 0; i < counting.size(); ++i)
            counting[i] = count(i);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("count.wav"));
        QVERIFY(writeWav(path, counting));
        // Whether the last p_n samples count on.
        const auto countsAtEnd = [&](const QList<qint16> &p_samples, qsizetype p_n) {
            if (p_samples.size() < p_n)
                return false;
            for (qsizetype i = p_samples.size() - p_n + 1; i < p_samples.size(); ++i)
                if (p_samples.at(i) != next(p_samples.at(i - 1)))
                    return false;
            return true;
        };

        QVERIFY(UmmSignal::wav(path));
        const QList<qint16> first = captureUntil([&](const QList<qint16> &p_s) { return countsAtEnd(p_s, 4800); });
        QVERIFY2(countsAtEnd(first, 4800), "the counting signal is not heard");
        // Unheard for a while: the scene of the fault, not a wait for anything.
        QVERIFY(UmmSignal::silence());
        QTest::qWait(1500);
        QVERIFY(UmmSignal::wav(path));
        const QList<qint16> second = captureUntil([](const QList<qint16> &p_s) { return p_s.size() >= 72000; });
        QVERIFY(UmmSignal::silence());
        QVERIFY(second.size() >= 72000);
        // The capture began before the new count (then silence precedes it, no longer than the
        // latency) or after the count had begun (then it counts from its first sample); anything
        // else before the count is audio from before the capture began, or a loss.
        qsizetype start = second.size() - 1;
        while (start > 0 && second.at(start) == next(second.at(start - 1)))
            --start;
        for (qsizetype i = 0; i < start; ++i)
            if (second.at(i) != 0)
                QFAIL(qPrintable(QStringLiteral("sample %1 of the capture is %2, before the new count begins at %3: it "
                                                "heard what played while it was not listening, or lost samples")
                                     .arg(i)
                                     .arg(second.at(i))
                                     .arg(start)));
        QVERIFY2(start == 0 || (second.at(start) == count(0) && start < 24000),
                 qPrintable(QStringLiteral("the new count begins at sample %1 of the capture with %2: it heard what "
                                           "played while it was not listening")
                                .arg(start)
                                .arg(second.at(start))));
    }
};

QTEST_MAIN(TestHarnessMicrophone)
#include "tst_harness_microphone.moc"
