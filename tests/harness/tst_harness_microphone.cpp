#include <QAudioSource>
#include <QBuffer>
#include <QMediaDevices>
#include <QTest>

#include <cmath>

#include "ummsignal.h"

// The virtual "UMM" microphone is listed like a USB one and delivers the generated signal.
class TestHarnessMicrophone : public QObject
{
    Q_OBJECT

    static QAudioDevice umm()
    {
        for (const QAudioDevice &d : QMediaDevices::audioInputs())
            if (d.description().contains(QStringLiteral("UMM")))
                return d;
        return {};
    }

    // RMS level in dBFS of about one second captured after the signal has settled.
    static double captureRmsDbfs()
    {
        QAudioFormat format;
        format.setSampleRate(48000);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        QAudioSource source(umm(), format);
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
        const QAudioDevice device = umm();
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
};

QTEST_MAIN(TestHarnessMicrophone)
#include "tst_harness_microphone.moc"
