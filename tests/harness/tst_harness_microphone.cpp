#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "ummdevice.h"
#include "ummrecorder.h"
#include "ummsignal.h"
#include "ummsource.h"

// The virtual "UMM" microphone is listed like a USB one and delivers the generated signal.
class TestHarnessMicrophone : public QObject
{
    Q_OBJECT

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

    // Each change of signal reaches the capture whole: from silence, the sine's first sample
    // begins a second of nothing but the sine at its level; after the sine, its first run of a
    // generator's chunk of zeros (10 ms, which no sine at -20 dBFS holds) begins a second of exact
    // zeros. One capture runs throughout, so that the change is seen where it arrives, however late
    // a loaded machine delivers it.
    void capturesTheSignal()
    {
        constexpr qsizetype second = 48000;
        constexpr qsizetype chunk = 480;
        // Where the first run of p_run zeros at or after p_from ends, -1 if none.
        const auto afterZeros = [](const QList<qint16> &p_s, qsizetype p_from, qsizetype p_run) {
            qsizetype run = 0;
            for (qsizetype i = p_from; i < p_s.size(); ++i) {
                run = p_s.at(i) == 0 ? run + 1 : 0;
                if (run == p_run)
                    return i + 1;
            }
            return qsizetype(-1);
        };
        const auto firstNonZero = [](const QList<qint16> &p_s, qsizetype p_from) {
            for (qsizetype i = std::max<qsizetype>(p_from, 0); i < p_s.size(); ++i)
                if (p_s.at(i) != 0)
                    return i;
            return qsizetype(-1);
        };

        QVERIFY(UmmSignal::silence());
        QVERIFY(UmmRecorder::silencePlaying());
        UmmRecorder recorder;
        recorder.start();
        QVERIFY(recorder.waitFor([](const QList<qint16> &p_s) { return p_s.size() >= chunk; }));
        QVERIFY(UmmSignal::sine(1000, -20));
        qsizetype sineStart = -1;
        QVERIFY2(recorder.waitFor([&](const QList<qint16> &p_s) {
            sineStart = firstNonZero(p_s, 0);
            return sineStart >= 0 && p_s.size() >= sineStart + second;
        }),
                 "no second of the sine");
        QVERIFY(UmmSignal::silence());
        qsizetype silenceStart = -1;
        QVERIFY2(recorder.waitFor([&](const QList<qint16> &p_s) {
            silenceStart = afterZeros(p_s, sineStart, chunk);
            return silenceStart >= 0 && p_s.size() >= silenceStart - chunk + second;
        }),
                 "no second of silence after the sine");
        recorder.stop();
        const QList<qint16> samples = recorder.samples();

        // A sine with its peak at -20 dBFS: every sample of its first second within the peak, and
        // an RMS level of -20 + 10*log10(1/2) dBFS (1000 whole periods).
        QVERIFY2(UmmRecorder::isSine(samples.mid(sineStart, second), -20),
                 qPrintable(QStringLiteral("the second from sample %1 is not the sine").arg(sineStart)));
        // Exact zeros from the sine's end on: no noise, no rest of the sine.
        const QList<qint16> silence = samples.mid(silenceStart - chunk, second);
        const qsizetype loud = firstNonZero(silence, 0);
        QVERIFY2(loud < 0, qPrintable(QStringLiteral("sample %1 of the silence is %2")
                                          .arg(loud)
                                          .arg(loud < 0 ? 0 : silence.at(loud))));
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
        QVERIFY(UmmSignal::writeWav(path, counting));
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
        QVERIFY2(UmmRecorder::waitUntilPlaying([&](const QList<qint16> &p_s) { return countsAtEnd(p_s, 4800); }),
                 "the counting signal is not heard");
        // Unheard for a while: the scene of the fault, not a wait for anything. Time must pass with
        // no capture open, so no signal or state can stand for it.
        QVERIFY(UmmSignal::silence());
        QTest::qWait(1500);
        QVERIFY(UmmSignal::wav(path));
        UmmRecorder recorder;
        recorder.start();
        static_cast<void>(recorder.waitFor([](const QList<qint16> &p_s) { return p_s.size() >= 72000; }));
        recorder.stop();
        const QList<qint16> second = recorder.samples();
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
