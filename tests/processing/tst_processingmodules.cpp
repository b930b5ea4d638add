#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <cmath>
#include <memory>

#include "calibrationprocessingmodule.h"
#include "filterbankprocessingmodule.h"
#include "appdirectories.h"
#include "musiclevelprocessingmodule.h"
#include "testaudioinput.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

class TestProcessingModules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Blocks are cut at exact one-second boundaries; leftovers wait for the next call. (The second
    // in which the filters settle comes first and counts as no elapsed time.)
    void blockCutting_data()
    {
        QTest::addColumn<QList<int>>("pushes");
        QTest::addColumn<QList<qint64>>("elapsed"); // elapsedMs of each result
        QTest::addColumn<int>("toComplete");        // samples that complete the next block
        QTest::newRow("two blocks in one call") << QList<int>{96500} << QList<qint64>{2010, 2010} << 47500;
        QTest::newRow("one exact block") << QList<int>{48000} << QList<qint64>{1000} << 48000;
        QTest::newRow("one sample short") << QList<int>{47999} << QList<qint64>{} << 1;
        QTest::newRow("remainder across calls") << QList<int>{30000, 30000} << QList<qint64>{1250} << 36000;
        QTest::newRow("many small calls") << QList<int>(10, 10000) << QList<qint64>{1041, 2083} << 44000;
    }
    void blockCutting()
    {
        QFETCH(QList<int>, pushes);
        QFETCH(QList<qint64>, elapsed);
        QFETCH(int, toComplete);

        TestAudioInput input;
        auto module = runningFilterBank(input);
        ResultSink sink(module.get());
        ToneGenerator signal{{{1000, 0.5}}};
        input.push(signal.next(48000));
        flush(module.get());
        QCOMPARE(sink.results.size(), 0);
        qint64 total = 0;
        for (int n : std::as_const(pushes)) {
            input.push(signal.next(n));
            total += n;
        }
        flush(module.get());
        QCOMPARE(sink.results.size(), elapsed.size());
        for (qsizetype i = 0; i < elapsed.size(); ++i) {
            QCOMPARE(sink.results[i].elapsedMs, elapsed[i]);
            QCOMPARE(sink.threads[i], QThread::currentThread());
        }
        if (pushes.size() == 1 && elapsed.size() == 2)
            QCOMPARE(sink.results[0].time, sink.results[1].time); // one call, one record

        input.push(signal.next(toComplete - 1));
        flush(module.get());
        QCOMPARE(sink.results.size(), elapsed.size());
        input.push(signal.next(1));
        flush(module.get());
        QCOMPARE(sink.results.size(), elapsed.size() + 1);
        QCOMPARE(sink.results.last().elapsedMs, (total + toComplete) * 1000 / 48000);
    }

    // Capture restarts in the middle of the signal: a start() drops what was left over before the
    // stop and lets the filters settle on one second of new audio, with or without a reset.
    void stopAndStart_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::newRow("without reset") << false;
        QTest::newRow("with reset") << true;
    }
    void stopAndStart()
    {
        QFETCH(bool, reset);

        TestAudioInput input;
        auto module = runningFilterBank(input);
        ResultSink sink(module.get());
        ToneGenerator signal{{{1000, 0.5}}};
        input.push(signal.next(48000 + 68000));
        flush(module.get());
        QCOMPARE(sink.results.size(), 1);

        module->stop();
        input.push(signal.next(48000)); // not received while stopped
        if (reset)
            module->reset();
        module->start();
        input.push(signal.next(96000 - 1));
        flush(module.get());
        QCOMPARE(sink.results.size(), 1);
        input.push(signal.next(1));
        flush(module.get());
        QCOMPARE(sink.results.size(), 2);
        QCOMPARE(sink.results[1].elapsedMs, qint64(1000));
    }

    // The same sine cut off and resumed at another phase: no result after the restart carries the
    // jump or the filters' start-up.
    void restartMidSignal()
    {
        TestAudioInput input;
        auto module = runningFilterBank(input);
        ResultSink sink(module.get());
        ToneGenerator signal{{{31.5, 0.5}}};
        input.push(signal.next(3 * 48000));
        flush(module.get());
        QCOMPARE(sink.results.size(), 2);
        const ProcessingResults steady = sink.results.last();

        module->stop();
        signal.next(12345); // the audio missed while stopped
        module->start();
        input.push(signal.next(3 * 48000));
        flush(module.get());
        QCOMPARE(sink.results.size(), 4);
        for (const ProcessingResults &r : sink.results.mid(2)) {
            QVERIFY2(std::abs(r.dBA - steady.dBA) <= 0.05, qPrintable(QString::number(r.dBA - steady.dBA)));
            QVERIFY2(std::abs(r.spectrumA[0] - steady.spectrumA[0]) <= 0.05,
                     qPrintable(QString::number(r.spectrumA[0] - steady.spectrumA[0])));
        }
    }

    // A loud event inside a running capture is real sound: it counts from the second it starts.
    void stepWhileRunning()
    {
        TestAudioInput input;
        auto module = runningFilterBank(input);
        ResultSink sink(module.get());
        input.push(QList<double>(2 * 48000, 0.0));
        ToneGenerator loud{{{1000, 0.5}}};
        input.push(loud.next(48000));
        flush(module.get());
        QCOMPARE(sink.results.size(), 2);
        QVERIFY(std::isinf(sink.results[0].dBA));
        QVERIFY2(std::abs(sink.results[1].dBA - (kOffset + 20.0 * std::log10(0.5) + 10.0 * std::log10(0.5))) <= 0.05,
                 qPrintable(QString::number(sink.results[1].dBA)));
    }

    // Both modules on one input see the same blocks; stopping one leaves the other connected.
    void calibrationMatchesFilterBank()
    {
        TestAudioInput input;
        auto filterBank = runningFilterBank(input);
        CalibrationProcessingModule calibration;
        calibration.setAudioInput(&input);
        calibration.start();
        ResultSink bankSink(filterBank.get());
        ResultSink calibrationSink(&calibration);

        ToneGenerator signal{{{125, 0.3}, {1000, 0.2}, {4000, 0.1}}};
        input.push(signal.next(70000));
        input.push(signal.next(50000));
        input.push(signal.next(24000));
        flush(filterBank.get());
        flush(&calibration);
        // The filter bank spends the first second on settling; the calibration module does not.
        QCOMPARE(bankSink.results.size(), 2);
        QCOMPARE(calibrationSink.results.size(), 3);
        for (int i = 0; i < 2; ++i) {
            const ProcessingResults &c = calibrationSink.results[i + 1];
            const ProcessingResults &b = bankSink.results[i];
            QCOMPARE(c.elapsedMs, b.elapsedMs + 1000);
            QCOMPARE(c.dBFS, b.dBFS);
            QCOMPARE(c.dB, b.dB);
            QVERIFY(std::abs(c.dBA - b.dBA) < 1e-9);
            QVERIFY(c.bands.isEmpty() && c.spectrumZ.isEmpty() && c.dBC == 0.0);
        }

        calibration.stop();
        QVERIFY(!calibration.isRunning());
        QVERIFY(filterBank->isRunning());
        input.push(signal.next(48000));
        flush(filterBank.get());
        flush(&calibration);
        QCOMPARE(bankSink.results.size(), 3);
        QCOMPARE(calibrationSink.results.size(), 3);
    }

    // Every start() of the calibration module begins afresh; a second start() while running must
    // not make it receive each block twice.
    void startWhileRunning_data()
    {
        QTest::addColumn<bool>("calibration");
        QTest::newRow("filter bank") << false;
        QTest::newRow("calibration") << true;
    }
    void startWhileRunning()
    {
        QFETCH(bool, calibration);
        TestAudioInput input;
        auto module = runningModule(calibration, input);
        module->start();
        QVERIFY(module->isRunning());
        ResultSink sink(module.get());
        ToneGenerator signal{{{1000, 0.5}}};
        input.push(signal.next(96000));
        input.push(signal.next(48000));
        flush(module.get());
        // The filter bank's first second lets its filters settle.
        QCOMPARE(sink.results.size(), calibration ? 3 : 2);
        QCOMPARE(sink.results.last().elapsedMs, qint64(calibration ? 3000 : 2000));
        for (const ProcessingResults &r : std::as_const(sink.results))
            QVERIFY(std::abs(r.dBFS - (20.0 * std::log10(0.5) + 10.0 * std::log10(0.5))) < 1e-9);
    }

    void calibrationStartDiscardsLeftovers()
    {
        TestAudioInput input;
        CalibrationProcessingModule module;
        module.setAudioInput(&input);
        module.start();
        ResultSink sink(&module);
        ToneGenerator signal{{{1000, 0.5}}};
        input.push(signal.next(60000));
        flush(&module);
        QCOMPARE(sink.results.size(), 1);
        module.stop();
        module.start();
        input.push(signal.next(47999));
        flush(&module);
        QCOMPARE(sink.results.size(), 1); // the 12000 left over were discarded
        input.push(signal.next(1));
        flush(&module);
        QCOMPARE(sink.results.size(), 2);
    }

    // Blocks still queued for a busy worker when the module stops belong to the run that ended:
    // the next run (a new correction phase, say) hears only what was captured after its start.
    void blocksQueuedBeforeAStopAreDropped_data()
    {
        QTest::addColumn<bool>("calibration");
        QTest::newRow("filter bank") << false;
        QTest::newRow("calibration") << true;
    }
    void blocksQueuedBeforeAStopAreDropped()
    {
        QFETCH(bool, calibration);
        TestAudioInput input;
        auto module = runningModule(calibration, input);
        ResultSink sink(module.get());
        ToneGenerator loud{{{1000, 0.5}}};
        ToneGenerator quiet{{{1000, 0.005}}};
        QSemaphore held;
        QMetaObject::invokeMethod(module.get(), [&held] { held.acquire(); }, Qt::QueuedConnection);
        for (int s = 0; s < 3; ++s)
            input.push(loud.next(48000));
        module->stop();
        module->start();
        held.release();
        for (int s = 0; s < 3; ++s)
            input.push(quiet.next(48000));
        flush(module.get());
        QVERIFY(!sink.results.isEmpty());
        // A sine of peak 0.005 reads 20 log10(0.005 / sqrt 2) dBFS; the loud one 40 dB more.
        const double quietDbfs = 20.0 * std::log10(0.005 / std::sqrt(2.0));
        for (const ProcessingResults &r : std::as_const(sink.results))
            QVERIFY2(std::abs(r.dBFS - quietDbfs) < 0.5, qPrintable(QString::number(r.dBFS)));
    }

    // Seconds that the filter bank had finished but that still waited in the GUI thread's queue
    // when the operator went on to the console phase were heard in the room: the console phase
    // counts only what it heard itself. (A busy machine let a room second into the console's
    // mean, and the correction came out half a decibel short.)
    void resultsUnderWayAtAPhaseChangeBelongToThePhaseBefore()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("quov"));
        QCoreApplication::setApplicationName(QStringLiteral("VESKARO"));
        const QString correctionsFolder = configDir().absolutePath() + QStringLiteral("/corrections");
        QDir(correctionsFolder).removeRecursively();
        TestAudioInput input;
        auto bank = runningFilterBank(input);
        MusicLevelProcessingModule levels;
        levels.setProcessingModule(bank.get());
        levels.loadLastCorrectionFile(QStringLiteral("Salle 1"), QStringLiteral("Club"), QStringLiteral("mic-1"));
        levels.startRoomCorrection(QStringLiteral("mic-1"), QStringLiteral("Club"), QStringLiteral("Salle 1"));
        bank->reset();
        ToneGenerator room{{{1000, 0.5}}};
        ToneGenerator console{{{1000, 0.05}}};
        for (int s = 0; s < 3; ++s) // the filters' settling second, then two room seconds
            input.push(room.next(48000));
        flush(bank.get());
        // Two more room seconds, processed but not yet delivered when the phase changes.
        for (int s = 0; s < 2; ++s)
            input.push(room.next(48000));
        QMetaObject::invokeMethod(bank.get(), [] {}, Qt::BlockingQueuedConnection);
        levels.stop();
        bank->reset();
        levels.validateRoomCorrection();
        bank->reset();
        levels.startConsoleCorrection();
        bank->reset();
        QCoreApplication::sendPostedEvents();
        for (int s = 0; s < 3; ++s) // settling, then two console seconds
            input.push(console.next(48000));
        flush(bank.get());

        const QStringList files = QDir(correctionsFolder).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QFile file(QDir(correctionsFolder).filePath(files.constFirst()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        const qsizetype roomStart = lines.indexOf(QStringLiteral("ROOM CALIBRATION DATA")) + 2;
        const qsizetype consoleStart = lines.indexOf(QStringLiteral("CONSOLE CALIBRATION DATA")) + 2;
        QVERIFY2(roomStart > 1 && consoleStart > roomStart, qPrintable(lines.join(QLatin1Char('\n'))));
        const QStringList consoleRows = lines.mid(consoleStart).filter(QRegularExpression(QStringLiteral("^\\d")));
        QCOMPARE(consoleStart - 2 - roomStart, 2);
        QCOMPARE(consoleRows.size(), 2);
        // Each row: time, dB, dB(Avg), dBA, ... The console sine reads 20 dB below the room's, and
        // its two-second means too: no room second among them.
        const double consoleDb = 20.0 * std::log10(0.05 / std::sqrt(2.0)) + kOffset;
        for (const QString &row : consoleRows) {
            const QStringList fields = row.split(QLatin1Char(','));
            QVERIFY2(fields.size() > 4, qPrintable(row));
            QVERIFY2(std::abs(fields.at(1).toDouble() - consoleDb) < 0.05, qPrintable(row));
            QVERIFY2(std::abs(fields.at(2).toDouble() - consoleDb) < 0.05, qPrintable(row));
        }
    }

    // Run time is accumulated over runs, kept by a repeated stop() and cleared by reset(). The
    // calibration module times each run from its start(); the filter bank from the end of the
    // second in which its filters settle.
    void elapsedTime_data()
    {
        QTest::addColumn<bool>("calibration");
        QTest::newRow("filter bank") << false;
        QTest::newRow("calibration") << true;
    }
    void elapsedTime()
    {
        QFETCH(bool, calibration);
        TestAudioInput input;
        std::unique_ptr<AbstractProcessingModule> module;
        if (calibration)
            module = std::make_unique<CalibrationProcessingModule>();
        else
            module = std::make_unique<FilterBankProcessingModule>();
        std::atomic<qint64> now{5000};
        module->setClock([&now] { return now.load(); });
        ToneGenerator signal{{{1000, 0.5}}};

        module->stop(); // without input: nothing
        QCOMPARE(module->elapsed(), qint64(0));
        module->start();
        QVERIFY(!module->isRunning());
        module->setAudioInput(&input);
        module->stop(); // before any start()
        QCOMPARE(module->elapsed(), qint64(0));
        module->reset(); // initialise on the first block

        for (qint64 ms : {300, 200}) {
            const qint64 before = module->elapsed();
            module->start();
            now += 700;
            QCOMPARE(module->elapsed(), before + (calibration ? 700 : 0));
            input.push(signal.next(48000)); // the first second of the run
            flush(module.get());
            now += ms;
            module->stop();
        }
        const qint64 total = calibration ? 1900 : 500;
        QCOMPARE(module->elapsed(), total);
        now += 100;
        module->stop();
        QCOMPARE(module->elapsed(), total);

        // The calibration module's reset() only makes it initialise again.
        const qint64 kept = calibration ? total : 0;
        module->reset();
        QCOMPARE(module->elapsed(), kept);
        module->start();
        input.push(signal.next(48000));
        flush(module.get());
        now += 50;
        module->reset(); // restarts from the current run
        QCOMPARE(module->elapsed(), kept + 50);
        now += 25;
        QCOMPARE(module->elapsed(), kept + 75);
        module->stop();
    }

    // Destroying a module while blocks are queued or one is being processed.
    void destroyWhileBusy_data()
    {
        QTest::addColumn<bool>("calibration");
        QTest::addColumn<bool>("processing");
        QTest::newRow("filter bank, queued") << false << false;
        QTest::newRow("filter bank, processing") << false << true;
        QTest::newRow("calibration, queued") << true << false;
        QTest::newRow("calibration, processing") << true << true;
    }
    void destroyWhileBusy()
    {
        QFETCH(bool, calibration);
        QFETCH(bool, processing);
        TestAudioInput input;
        input.setSlow(true);
        auto module = runningModule(calibration, input);
        ResultSink sink(module.get());
        ToneGenerator signal{{{1000, 0.5}}};
        for (int i = 0; i < 4; ++i)
            input.push(signal.next(48000));
        if (processing) // the worker is inside a result, asking the input for its offset
            QTRY_VERIFY_WITH_TIMEOUT(input.offsetRequests() > 0, 10000);
        module = nullptr;
        input.push(signal.next(48000)); // the input lives on
        QCoreApplication::sendPostedEvents();
        QVERIFY(sink.results.size() <= 4);
    }
};

QTEST_GUILESS_MAIN(TestProcessingModules)
#include "tst_processingmodules.moc"
