/*
 * Runs MusicCalibrationFile against real files in the corrections folder below configDir(): what
 * it writes is compared with golden files and read back, and content put there from outside tests
 * how it reads, refuses, finds and deletes files. The free helpers build measured rows and raw
 * file text, so a test can either go through the class or bypass it. Since init() empties the
 * folder before each test function and data row, no test may count on files left by another. The
 * expected separator, a comma unless the environment says otherwise, decides which golden file
 * applies.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <limits>

#include "appdirectories.h"
#include "musiccalibrationfile.h"
#include "resultbuilders.h"

namespace {

const double inf = std::numeric_limits<double>::infinity();

// Has to name the folder the class itself writes to, because fixtures are placed here and init()
// deletes it; goldenFile compares the two.
QString correctionsFolder() { return configDir().absolutePath() + QStringLiteral("/corrections"); }

// Parentheses select the constructor taking a count and a value, so repeated(90) is ten times 90,
// one value per band.
QList<double> repeated(double p_value, int p_count = 10) { return QList<double>(p_count, p_value); }

// Ten rising values, for example ramp(71) gives 71 to 80, so bands that are swapped or shifted
// show up in a comparison.
QList<double> ramp(double p_first, double p_step = 1.0)
{
    QList<double> values;
    for (int i = 0; i < 10; ++i)
        values.append(p_first + i * p_step);
    return values;
}

// The text carries no zone and is therefore read as local time. The three lists follow in the
// order Z, A, C.
ProcessingResults row(const QString &p_time, double p_dB, double p_dBA, double p_dBC, QList<double> p_z,
                      QList<double> p_a, QList<double> p_c)
{
    return processingSecond(QDateTime::fromString(p_time, Qt::ISODate), p_dB, p_dBA, p_dBC, p_z, p_a, p_c);
}

// The fixed input of the golden files.
ProcessingResults goldenRoomRow()
{
    // The Z list mixes the number forms a row has to survive: a tiny value, one above a million,
    // both infinities, a negative and zero. The lone 70.5 at the end of the A list reveals a lost
    // last band. A change here also changes the golden files and the numbers in readBack.
    return row(QStringLiteral("2025-03-05T14:02:04"), 95.123456, 90, 100.25,
               {80, 81.5, 82.25, 1e-7, 1234567, -inf, inf, 60.1234449, -3.5, 0},
               {70, 70, 70, 70, 70, 70, 70, 70, 70, 70.5}, ramp(71));
}

ProcessingResults goldenConsoleRow()
{
    // The three ramps start at 60, 50 and 55, so spectra exchanged between the weightings would
    // not compare equal.
    return row(QStringLiteral("2025-03-05T14:05:00"), 85, 80, 90, ramp(60), ramp(50), ramp(55));
}

// Calls the writers in the order of the sections: file, information, room, console, results. The
// nine lists go in as room maxima, console maxima and corrections, each as dB, dBA, dBC. The
// corrections fit the maxima: 90 - 80, 89.5 - 79.5 and 91.25 - 81.25 are all 10.
void writeGolden(MusicCalibrationFile &p_file)
{
    p_file.create();
    p_file.writeMainHeader(QStringLiteral("mic-1"), QStringLiteral("Le Zénith"), QStringLiteral("Salle 1"));
    p_file.writeRoomCorrectionHeader();
    p_file.writeResults(goldenRoomRow(), 95.1, 89.5, 100);
    p_file.writeConsoleCorrectionHeader();
    p_file.writeResults(goldenConsoleRow(), 85, 80, 90);
    p_file.writeCorrectionResults(repeated(90), repeated(89.5), repeated(91.25), repeated(80), repeated(79.5),
                                  repeated(81.25), repeated(10), repeated(10), repeated(10));
}

// Opens without text mode, so CR LF stays visible to byte comparisons. A file that can't be opened
// gives an empty array, which is why goldenFile checks that its golden content isn't empty.
QByteArray readAll(const QString &p_path)
{
    QFile f(p_path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Replaces the whole content. QVERIFY returns from this helper alone, so after a failure the
// calling test still runs on, though it is marked as failed. Without a valid p_modified the file
// keeps the time of writing.
void writeFile(const QString &p_path, const QByteArray &p_content, const QDateTime &p_modified = {})
{
    QFile f(p_path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(p_content);
    f.flush(); // a later flush would set the modification time again
    if (p_modified.isValid())
        QVERIFY(f.setFileTime(p_modified, QFileDevice::FileModificationTime));
}

// The index fills the seconds field with two digits, so index 3 ends in 00_03.txt and names sort
// by index. The names grow later with the index while createFixtures makes the files older, so the
// order of names and the order of age are opposed.
QString fixtureName(int p_index)
{
    return QStringLiteral("musiccalibration_2025_01_01_00_00_%1.txt").arg(p_index, 2, 10, QLatin1Char('0'));
}

// The array reference accepts exactly nine lists, so the indexes below stay in range. They follow
// the order of the keys in results(): 0 to 2 room, 3 to 5 console, 6 to 8 corrections.
bool readNine(MusicCalibrationFile &p_file, QList<double> (&p_lists)[9])
{
    QList<double> *l = p_lists;
    return p_file.readCorrectionResults(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8]);
}

// Ends the last line too; the tests for truncated content depend on every line being closed.
QByteArray crlf(const QByteArrayList &p_lines) { return p_lines.join("\r\n") + "\r\n"; }

// Inserts the names unchanged, unlike writeMainHeader, which replaces line breaks. The fixed date
// is the one loadLast has to return.
QByteArray information(const QByteArray &p_etb, const QByteArray &p_loc, const QByteArray &p_id)
{
    return crlf({"CALIBRATION FILE INFORMATIONS", "Etb:" + p_etb, "Loc:" + p_loc, "Id:" + p_id,
                 "Date:2025-01-02T03:04:05"});
}

// Uses commas whatever separator is expected. That does no harm, as the tests built on this text
// look at section titles and the results section and don't read the values of the row.
const QByteArray roomRows = crlf({"ROOM CALIBRATION DATA", "Time,dB",
                                  "2025-01-02T03:04:06,90,90,85,85,95,95,80,80,80,80,80,80,80,80,80,80"});

// Gives a results section whose dBA correction can be replaced by damaged text. By default that
// list holds ones and the other eight hold twos, so a reader that mixes up the lists is noticed.
QByteArray results(const QByteArray &p_correctionA = "1,1,1,1,1,1,1,1,1,1")
{
    QByteArrayList lines = {"CALIBRATION RESULTS"};
    const QByteArray keys[] = {"dBMaxRoom:",     "dBAMaxRoom:",    "dBCMaxRoom:",
                               "dBMaxConsole:",  "dBAMaxConsole:", "dBCMaxConsole:",
                               "dBCorrection:",  "dBACorrection:", "dBCCorrection:"};
    for (const QByteArray &key : keys)
        lines.append(key + (key == "dBACorrection:" ? p_correctionA : QByteArray("2,2,2,2,2,2,2,2,2,2")));
    return crlf(lines);
}

} // namespace

// One correction file fixture of the loadLast table.
struct StoredFile
{
    QByteArray etb, loc, id;
    // Complete has a results section that can be read, Unfinished ends after the room rows, and
    // Garbled has the results title and all nine keys but one value that is not a number.
    enum Kind { Complete, Unfinished, Garbled } kind = Complete;
};
// Lets a QVariant hold the list, as the "files" column of loadLast_data requires. The macro
// belongs at global scope, after the full definition of StoredFile.
Q_DECLARE_METATYPE(QList<StoredFile>)

class TestMusicCalibrationFile : public QObject
{
    Q_OBJECT

    char m_expectedSeparator = ',';

    // Writes one file per entry and spaces their modification times a minute apart: index 0 is
    // dated 60 seconds ago, index 2 is dated 180 seconds ago. The gaps keep the order of age clear
    // even where a file system stores coarse times.
    void createFixtures(const QList<StoredFile> &p_files)
    {
        // init() has removed the folder, and opening a file for writing doesn't create missing
        // folders.
        QDir().mkpath(correctionsFolder());
        const QDateTime now = QDateTime::currentDateTime();
        for (qsizetype i = 0; i < p_files.size(); ++i) {
            const StoredFile &s = p_files[i];
            QByteArray content = information(s.etb, s.loc, s.id) + roomRows;
            if (s.kind == StoredFile::Complete)
                content += results();
            else if (s.kind == StoredFile::Garbled)
                content += results("1,1,1,x,1,1,1,1,1,1");
            // The first file is the newest.
            writeFile(correctionsFolder() + QLatin1Char('/') + fixtureName(int(i)), content,
                      now.addSecs(-60 * (i + 1)));
        }
    }

    // Sorted by name, which for fixtures means by index, so the survivors lists have to be in
    // ascending order.
    static QStringList storedFiles()
    {
        return QDir(correctionsFolder()).entryList({QStringLiteral("musiccalibration_*")}, QDir::Files, QDir::Name);
    }

private Q_SLOTS:
    // Runs once before the first init(), so the application names are set by the time configDir()
    // is first asked for.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("quov"));
        QCoreApplication::setApplicationName(QStringLiteral("VESKARO"));
        // Any other value, or none, leaves the comma in place. The run has to set this to suit the
        // system language it starts the program with.
        if (qEnvironmentVariable("VESKARO_EXPECTED_SEPARATOR") == QLatin1String("semicolon"))
            m_expectedSeparator = ';';
    }

    // Deletes the folder with whatever it holds. QTest calls this before each data row as well, so
    // every row of loadLast starts without files.
    void init() { QDir(correctionsFolder()).removeRecursively(); }

    // The separator is known from the object alone, before it has created or opened a file.
    void separatorFollowsSystemLanguage() { QCOMPARE(MusicCalibrationFile().separator(), m_expectedSeparator); }

    // Sections, field order, separators, number forms and CR LF, byte for byte.
    void goldenFile()
    {
        MusicCalibrationFile file;
        // The file stores whole seconds, so the lower bound needs slack. With a start at
        // 12:00:05.300 this is 12:00:04.300, the check below cuts it to 12:00:04, and a stored
        // 12:00:05 passes.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
        writeGolden(file);
        const QDateTime after = QDateTime::currentDateTime();

        const QFileInfo info(file.fileName());
        QCOMPARE(info.absolutePath(), correctionsFolder());
        const QRegularExpression name(QStringLiteral("^musiccalibration_\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.txt$"));
        QVERIFY2(name.match(info.fileName()).hasMatch(), qPrintable(info.fileName()));

        // No close() comes first, so the test also demands that the content is on disk once the
        // last write call has returned.
        QByteArray written = readAll(file.fileName());
        // The line breaks on both sides tie the match to a whole line that ends in CR LF.
        const QRegularExpression dateLine(QStringLiteral("\r\nDate:(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)\r\n"));
        const QRegularExpressionMatch m = dateLine.match(QString::fromUtf8(written));
        QVERIFY(m.hasMatch());
        const QDateTime date = QDateTime::fromString(m.captured(1), Qt::ISODate);
        QVERIFY(date >= before.addMSecs(-before.time().msec()) && date <= after);
        // The date differs in each run, so it is swapped for the placeholder that the golden files
        // contain.
        written.replace(m.captured(1).toLatin1(), "@DATE@");

        const QString golden = m_expectedSeparator == ';' ? QStringLiteral("golden/correction_semicolon.txt")
                                                          : QStringLiteral("golden/correction_comma.txt");
        const QByteArray expected = readAll(QFINDTESTDATA(golden));
        QVERIFY(!expected.isEmpty());
        // Comparing line by line first makes a failure report the line that differs. qMin keeps
        // the index inside the shorter text, and the full comparison afterwards catches missing or
        // extra lines.
        const QByteArrayList got = written.split('\n'), want = expected.split('\n');
        for (qsizetype i = 0; i < qMin(got.size(), want.size()); ++i)
            QCOMPARE(got[i], want[i]);
        QCOMPARE(written, expected);
    }

    // What was written reads back to the same levels and spectra (six significant digits).
    void readBack()
    {
        MusicCalibrationFile file;
        writeGolden(file);
        QVERIFY(file.open());
        QVERIFY(file.goToRoomCorrection());
        ProcessingResults r;
        double z = 0, a = 0, c = 0;
        QVERIFY(file.readResults(r, z, a, c));
        // readResults doesn't deliver the time of a row; the dates come from
        // readCorrectionMeasures.
        QVERIFY(!r.time.isValid());
        // 95.123456 was written with six significant digits, so 95.1235 is what comes back.
        QCOMPARE(r.dB, 95.1235);
        QCOMPARE(z, 95.1);
        QCOMPARE(r.dBA, 90.0);
        QCOMPARE(a, 89.5);
        QCOMPARE(r.dBC, 100.25);
        QCOMPARE(c, 100.0);
        // Rounding to six digits turns 1234567 into 1.23457e6 and 60.1234449 into 60.1234.
        // Infinities are valid in a row, whereas the results section refuses them.
        QCOMPARE(r.spectrumZ, QList<double>({80, 81.5, 82.25, 1e-7, 1.23457e6, -inf, inf, 60.1234, -3.5, 0}));
        QCOMPARE(r.spectrumA, goldenRoomRow().spectrumA);
        QCOMPARE(r.spectrumC, goldenRoomRow().spectrumC);
        // The room section has one row. The second call has to stop at the console title instead
        // of going on to the console row.
        QVERIFY(!file.readResults(r, z, a, c));

        QVERIFY(file.goToConsoleCorrection());
        // A new object, so no value left from the room row can pass for one that was read.
        ProcessingResults console;
        QVERIFY(file.readResults(console, z, a, c));
        const ProcessingResults expected = goldenConsoleRow();
        QCOMPARE(console.spectrumZ, expected.spectrumZ);
        QCOMPARE(console.spectrumA, expected.spectrumA);
        QCOMPARE(console.spectrumC, expected.spectrumC);
        QCOMPARE(console.dBA, 80.0);
        QVERIFY(!file.readResults(console, z, a, c));

        QList<double> lists[9];
        QVERIFY(readNine(file, lists));
        // Same order as the arguments in writeGolden. The three corrections are equal here;
        // damagedResults tells the dBA correction from the others.
        const double want[9] = {90, 89.5, 91.25, 80, 79.5, 81.25, 10, 10, 10};
        for (int i = 0; i < 9; ++i)
            QCOMPARE(lists[i], repeated(want[i]));
    }

    // Three room seconds and two console seconds: each section gives its own rows, the
    // measures give all five with their one-second dBA and dBC.
    void sectionsAndMeasures()
    {
        MusicCalibrationFile file;
        file.create();
        // create() alone writes no section title.
        QVERIFY(!file.containsRoomCorrectionData());
        file.writeMainHeader(QStringLiteral("mic"), QStringLiteral("Etb"), QStringLiteral("Room"));
        file.writeRoomCorrectionHeader();
        // The index becomes the last digit of the seconds, and dBA and dBC rise with it, so each
        // row can be recognised by its level.
        for (int i = 0; i < 3; ++i)
            file.writeResults(row(QStringLiteral("2025-03-05T10:00:0%1").arg(i), 90, 80 + i, 100 + i, ramp(60),
                                  ramp(50), ramp(70)),
                              1, 2, 3);
        // These questions are asked between two writes. They must not disturb the writing
        // position, or the console section that follows would end up in the wrong place.
        QVERIFY(file.containsRoomCorrectionData());
        QVERIFY(!file.containsConsoleCorrectionData());
        file.writeConsoleCorrectionHeader();
        for (int i = 0; i < 2; ++i)
            file.writeResults(row(QStringLiteral("2025-03-05T10:01:0%1").arg(i), 90, 70 + i, 95 + i, ramp(60),
                                  ramp(50), ramp(70)),
                              1, 2, 3);
        QVERIFY(file.containsConsoleCorrectionData());

        ProcessingResults r;
        double z = 0, a = 0, c = 0;
        QVERIFY(file.open());
        QVERIFY(file.goToRoomCorrection());
        for (int i = 0; i < 3; ++i) {
            QVERIFY(file.readResults(r, z, a, c));
            QCOMPARE(r.dBA, 80.0 + i);
        }
        QVERIFY(!file.readResults(r, z, a, c));
        QVERIFY(file.goToConsoleCorrection());
        for (int i = 0; i < 2; ++i) {
            QVERIFY(file.readResults(r, z, a, c));
            QCOMPARE(r.dBC, 95.0 + i);
        }
        QVERIFY(!file.readResults(r, z, a, c));

        QList<QDateTime> dates;
        QList<double> la, lc;
        // Both sections have been read to their ends by now, and still all five rows are expected,
        // so the result can't depend on the current reading position.
        QVERIFY(file.readCorrectionMeasures(dates, la, lc));
        // Room rows come first, then console rows. These are the one-second levels of each row,
        // not the 2 and 3 passed to writeResults as separate arguments.
        QCOMPARE(la, QList<double>({80, 81, 82, 70, 71}));
        QCOMPARE(lc, QList<double>({100, 101, 102, 95, 96}));
        QCOMPARE(dates.size(), 5);
        QCOMPARE(dates.first(), QDateTime::fromString(QStringLiteral("2025-03-05T10:00:00"), Qt::ISODate));
        // No results section yet.
        QList<double> lists[9];
        QVERIFY(!readNine(file, lists));
    }

    // A section title on the file's very last line counts as absent.
    void titleOnLastLine()
    {
        MusicCalibrationFile file;
        file.create();
        // create() supplies a valid name in the folder; the file is closed before its content is
        // replaced through the path.
        file.close();
        writeFile(file.fileName(), information("E", "L", "I") + roomRows + "CONSOLE CALIBRATION DATA\r\n");
        QVERIFY(file.containsRoomCorrectionData());
        QVERIFY(!file.containsConsoleCorrectionData());
        // One further line after the title is enough, whatever it says; a complete column header
        // isn't required.
        writeFile(file.fileName(), information("E", "L", "I") + roomRows + "CONSOLE CALIBRATION DATA\r\nTime\r\n");
        QVERIFY(file.containsConsoleCorrectionData());
    }

    // Damaged results sections are refused; the reader never crashes on them.
    void damagedResults_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("accepted");
        // Each row below combines this intact beginning with a results section, so a refusal can
        // be put down to the results.
        const QByteArray head = information("E", "L", "I") + roomRows;
        const QByteArray good = results();
        QTest::newRow("complete") << head + good << true;
        QTest::newRow("no results section") << head << false;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("title is the last line") << head + "CALIBRATION RESULTS\r\n" << false;
        // Cuts just before the ninth key, leaving the title and eight intact lists.
        QTest::newRow("truncated after eight lines") << head + good.left(good.lastIndexOf("dBCCorrection:")) << false;
        // The nine bytes removed are the CR LF and "2,2,2,2", so the last list ends after six
        // values and a comma.
        QTest::newRow("truncated inside a line") << head + good.left(good.size() - 9) << false;
        QTest::newRow("unparsable value") << head + results("1,1,1,1,abc,1,1,1,1,1") << false;
        QTest::newRow("empty value list") << head + results("") << false;
        QTest::newRow("nine values in one list") << head + results("1,1,1,1,1,1,1,1,1") << false;
        QTest::newRow("eleven values in one list") << head + results("1,1,1,1,1,1,1,1,1,1,1") << false;
        // Takes the last value off all nine lists. Their lengths still agree with each other, so
        // the reader has to insist on ten values and not just on equal lengths.
        QByteArray nineBands = good;
        nineBands.replace(",2\r\n", "\r\n").replace(",1\r\n", "\r\n");
        QTest::newRow("nine values in every list") << head + nineBands << false;
        QTest::newRow("minus infinity") << head + results("1,1,1,1,-inf,1,1,1,1,1") << false;
        QTest::newRow("infinity") << head + results("1,1,1,1,1,1,1,1,1,inf") << false;
        QTest::newRow("not a number") << head + results("nan,1,1,1,1,1,1,1,1,1") << false;
        // There are still nine lines, but dBCCorrection is missing, so counting lines would not be
        // enough.
        QByteArray duplicated = good;
        duplicated.replace("dBCCorrection:", "dBACorrection:");
        QTest::newRow("key twice, one missing") << head + duplicated << false;
        QByteArray binary = good;
        // The explicit length keeps the zero byte: 13 characters of key, the zero and 0xff make
        // 15. Without it the array would end at the zero.
        binary.replace("dBMaxConsole:2", QByteArray("dBMaxConsole:\0\xff", 15));
        QTest::newRow("garbage bytes") << head + binary << false;
    }

    void damagedResults()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, accepted);
        MusicCalibrationFile file;
        file.create();
        file.close();
        writeFile(file.fileName(), content);
        QList<double> lists[9];
        // The file is closed at this point, so readCorrectionResults has to open it by itself.
        QCOMPARE(readNine(file, lists),
                 accepted);
        // What the lists hold after a refusal is left open, so callers must go by the return
        // value.
        if (accepted) {
            QCOMPARE(lists[0], repeated(2));
            QCOMPARE(lists[7], repeated(1));
        }
    }

    // Starting a new file deletes an unfinished previous one and keeps a complete one.
    void createReplacesUnfinishedOnly()
    {
        MusicCalibrationFile file;
        QDateTime now(QDate(2026, 12, 16), QTime(21, 0, 59));
        // Captures by reference, so moving now forward below changes the time the file sees.
        file.setClock([&now] { return now; });
        file.create();
        file.close();
        const QString unfinished = file.fileName();
        QCOMPARE(QFileInfo(unfinished).fileName(), QStringLiteral("musiccalibration_2026_12_16_21_00_59.txt"));
        writeFile(unfinished, information("E", "L", "I") + roomRows);
        // One second after 21:00:59 also carries into the minute, giving 21_01_00 in the name.
        now = now.addSecs(1); // the next file gets another name
        file.create();
        QCOMPARE(QFileInfo(file.fileName()).fileName(), QStringLiteral("musiccalibration_2026_12_16_21_01_00.txt"));
        QVERIFY(!QFile::exists(unfinished));
        QVERIFY(QFile::exists(file.fileName()));

        const QString complete = file.fileName();
        file.close();
        // The results section is what makes this file complete and keeps it through the next
        // create().
        writeFile(complete, information("E", "L", "I") + roomRows + results());
        now = now.addSecs(1);
        file.create();
        QVERIFY(QFile::exists(complete));
        QVERIFY(file.fileName() != complete);
        // The new file stays empty until a header is written.
        QCOMPARE(readAll(file.fileName()), QByteArray());
    }

    void removeDeletesCurrentFile()
    {
        MusicCalibrationFile file;
        // Without a file name the call must simply do nothing.
        file.remove(); // names nothing yet
        file.create();
        file.writeMainHeader(QStringLiteral("I"), QStringLiteral("E"), QStringLiteral("L"));
        QVERIFY(QFile::exists(file.fileName()));
        file.remove();
        QVERIFY(!QFile::exists(file.fileName()));
    }

    // Clean-up and lookup of loadLast. Files are listed newest first; "survivors" by index.
    void loadLast_data()
    {
        QTest::addColumn<QList<StoredFile>>("files");
        QTest::addColumn<QString>("loc");
        QTest::addColumn<QString>("id");
        // Indexes of the files that remain after the call, in ascending order; match is the index
        // of the file that gets loaded.
        QTest::addColumn<QList<int>>("survivors");
        QTest::addColumn<int>("match"); // -1: none
        const StoredFile::Kind C = StoredFile::Complete, U = StoredFile::Unfinished, G = StoredFile::Garbled;
        QTest::newRow("same establishment, room and microphone: older deleted")
            << QList<StoredFile>{{"Club", "Salle 1", "mic", C}, {"Club", "Salle 1", "mic", C}} << "Salle 1" << "mic"
            << QList<int>{0} << 0;
        QTest::newRow("other establishment: both kept, newest wins")
            << QList<StoredFile>{{"Other", "Salle 1", "mic", C}, {"Club", "Salle 1", "mic", C}} << "Salle 1"
            << "mic" << QList<int>{0, 1} << 0;
        // Unfinished files are judged across all rooms: index 0 is the newest and stays, 2 and 3
        // go, although 3 belongs to another room. The match is index 1, the one complete file.
        QTest::newRow("unfinished files: only the newest stays")
            << QList<StoredFile>{{"Club", "Salle 1", "mic", U}, {"Club", "Salle 1", "mic", C}, {"Club", "Salle 1", "mic", U},
                                 {"X", "Y", "Z", U}}
            << "Salle 1" << "mic" << QList<int>{0, 1} << 1;
        // Establishment and room both join to "ClubRoom1", so a key made by plain joining would
        // delete the older file as a duplicate.
        QTest::newRow("names that join alike are different rooms")
            << QList<StoredFile>{{"ClubRoom", "1", "mic", C}, {"Club", "Room1", "mic", C}} << "Room1" << "mic"
            << QList<int>{0, 1} << 1;
        // The same trap between room and microphone, as both pairs join to "Room1mic".
        QTest::newRow("room and microphone joined alike")
            << QList<StoredFile>{{"Club", "Room", "1mic", C}, {"Club", "Room1", "mic", C}} << "Room1" << "mic"
            << QList<int>{0, 1} << 1;
        QTest::newRow("other microphone: no match")
            << QList<StoredFile>{{"Club", "Salle 1", "mic-2", C}} << "Salle 1" << "mic" << QList<int>{0} << -1;
        QTest::newRow("blanks at the ends still match")
            << QList<StoredFile>{{"Club", "Salle 1", "mic", C}} << " Salle 1\t"
            << "mic " << QList<int>{0} << 0;
        QTest::newRow("unfinished file is no match")
            << QList<StoredFile>{{"Club", "Salle 1", "mic", U}} << "Salle 1" << "mic" << QList<int>{0} << -1;
        // The garbled file has a results title, so it is matched as the newest, but it doesn't
        // count as a replacement for the older complete file.
        QTest::newRow("damaged newer file deletes no good one")
            << QList<StoredFile>{{"Club", "Salle 1", "mic", G}, {"Club", "Salle 1", "mic", C}} << "Salle 1" << "mic"
            << QList<int>{0, 1} << 0;
        QTest::newRow("no files") << QList<StoredFile>{} << "Salle 1" << "mic" << QList<int>{} << -1;
    }

    void loadLast()
    {
        QFETCH(QList<StoredFile>, files);
        QFETCH(QString, loc);
        QFETCH(QString, id);
        QFETCH(QList<int>, survivors);
        QFETCH(int, match);
        createFixtures(files);
        QStringList expected;
        for (int i : survivors)
            expected.append(fixtureName(int(i)));

        MusicCalibrationFile file;
        // The call takes its names as variables it can change, so it gets copies. "Current" occurs
        // in no fixture: the establishment plays no part in the search and is overwritten by the
        // one found.
        QString etb = QStringLiteral("Current"), l = loc, i = id;
        QDateTime date;
        QCOMPARE(file.loadLast(i, etb, l, date), match >= 0);
        // Checked after loadLast, as that call does the clean-up, even when it finds no match.
        QCOMPARE(storedFiles(), expected);
        if (match >= 0) {
            QCOMPARE(QFileInfo(file.fileName()).fileName(),
                     fixtureName(match));
            QCOMPARE(etb, QString::fromUtf8(files[match].etb));
            // This is the date from the information section, not the modification time, which lies
            // a minute or more in the past.
            QCOMPARE(date, QDateTime::fromString(QStringLiteral("2025-01-02T03:04:05"), Qt::ISODate));
        }
    }

    // Line breaks and section titles inside names neither create nor hide a section.
    void namesCannotForgeSections()
    {
        // Written unchanged, this name would put a results title and a key on lines of their own.
        const QString etb = QStringLiteral("Club\r\nCALIBRATION RESULTS\r\ndBMaxRoom:1");
        const QString loc = QStringLiteral("Salle\n1\u2028");
        const QString id = QStringLiteral("mic\rLoc:Other");
        MusicCalibrationFile file;
        file.create();
        file.writeMainHeader(id, etb, loc);
        file.writeRoomCorrectionHeader();
        file.writeResults(goldenConsoleRow(), 1, 2, 3);
        file.close();
        const QByteArrayList lines = readAll(file.fileName()).split('\n');
        // Five information lines, two for the room header and one row make eight.
        QCOMPARE(lines.size(), 9); // 8 lines and the empty rest after the last CR LF
        // Each breaking character becomes one space, so CR LF leaves two; the U+2028 in the room
        // name is replaced as well.
        QCOMPARE(lines[1], QByteArray("Etb:Club  CALIBRATION RESULTS  dBMaxRoom:1\r"));
        QCOMPARE(lines[2], QByteArray("Loc:Salle 1 \r"));
        QCOMPARE(lines[3], QByteArray("Id:mic Loc:Other\r"));

        QList<double> lists[9];
        QVERIFY(!readNine(file, lists));
        QString i = id, e, l = loc;
        QDateTime date;
        QVERIFY(!file.loadLast(i, e, l, date)); // unfinished, so no correction
        QCOMPARE(storedFiles().size(), 1);

        // The same names, completed: found again under the names the caller passes.
        file.create();
        QCOMPARE(storedFiles().size(), 1); // the unfinished file is gone
        file.writeMainHeader(id, etb, QStringLiteral("Salle\n1"));
        file.writeRoomCorrectionHeader();
        file.writeResults(goldenConsoleRow(), 1, 2, 3);
        file.writeCorrectionResults(repeated(1), repeated(1), repeated(1), repeated(1), repeated(1), repeated(1),
                                    repeated(1), repeated(1), repeated(1));
        // The caller passes the raw name while the file holds "Salle 1", so the search has to
        // treat both in the same way.
        l = QStringLiteral("Salle\n1");
        QVERIFY(file.loadLast(i, e, l, date));
        // The establishment comes back in its stored form, with spaces where the line breaks were.
        QCOMPARE(e, QStringLiteral("Club  CALIBRATION RESULTS  dBMaxRoom:1"));
        // "Loc:Other" is part of the microphone name and must not be taken for a room line.
        l = QStringLiteral("Other");
        QVERIFY(!file.loadLast(i, e, l, date));
    }

    // Rows written under the other separator read as absent; the results section still loads.
    void otherSeparatorRows()
    {
        const QString other = m_expectedSeparator == ';' ? QStringLiteral("golden/correction_comma.txt")
                                                         : QStringLiteral("golden/correction_semicolon.txt");
        MusicCalibrationFile file;
        file.create();
        file.close();
        // Puts a real date in the placeholder's position, so the separator is what sets this file
        // apart from one the class wrote.
        writeFile(file.fileName(), readAll(QFINDTESTDATA(other)).replace("@DATE@", "2025-03-05T14:02:03"));
        QVERIFY(file.open());
        // A title contains no separator, so the section is found although its rows can't be read.
        QVERIFY(file.goToRoomCorrection());
        ProcessingResults r;
        double z = 0, a = 0, c = 0;
        QVERIFY(!file.readResults(r, z, a, c));
        QList<QDateTime> dates;
        QList<double> la, lc;
        // Returns true with empty lists: having no readable rows isn't a failure, so callers have
        // to check the size.
        QVERIFY(file.readCorrectionMeasures(dates, la, lc));
        QVERIFY(dates.isEmpty());
        QList<double> lists[9];
        QVERIFY(readNine(file, lists));
        QCOMPARE(lists[6], repeated(10));
    }
};

// Creates a QCoreApplication, which the application names need, without requiring a display.
QTEST_GUILESS_MAIN(TestMusicCalibrationFile)
#include "tst_musiccalibrationfile.moc"
