#include "musiccalibrationfile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSet>

#include <cmath>

#include "appdirectories.h"

namespace {

const QByteArray informationTitle = QByteArrayLiteral("CALIBRATION FILE INFORMATIONS");
const QByteArray roomTitle = QByteArrayLiteral("ROOM CALIBRATION DATA");
const QByteArray consoleTitle = QByteArrayLiteral("CONSOLE CALIBRATION DATA");
const QByteArray resultsTitle = QByteArrayLiteral("CALIBRATION RESULTS");
const QByteArray etbKey = QByteArrayLiteral("Etb:");
const QByteArray locKey = QByteArrayLiteral("Loc:");
const QByteArray idKey = QByteArrayLiteral("Id:");
const QByteArray dateKey = QByteArrayLiteral("Date:");
const QString timeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
const QByteArray endOfLine = QByteArrayLiteral("\r\n");
constexpr char resultsSeparator = ',';
constexpr int informationLines = 5; // the lines that follow the information title

// Keys of the results section, in the order of the file.
const QByteArray resultKeys[9] = {
    QByteArrayLiteral("dBMaxRoom:"),     QByteArrayLiteral("dBAMaxRoom:"),
    QByteArrayLiteral("dBCMaxRoom:"),    QByteArrayLiteral("dBMaxConsole:"),
    QByteArrayLiteral("dBAMaxConsole:"), QByteArrayLiteral("dBCMaxConsole:"),
    QByteArrayLiteral("dBCorrection:"),  QByteArrayLiteral("dBACorrection:"),
    QByteArrayLiteral("dBCCorrection:"),
};

QDateTime parseTime(const QByteArray &p_text)
{
    return QDateTime::fromString(QString::fromUtf8(p_text), timeFormat);
}

} // namespace

MusicCalibrationFile::MusicCalibrationFile()
    : m_separator(QLocale::system().language() == QLocale::French ? ';' : ',')
{
}

QString MusicCalibrationFile::folder()
{
    return configDir().absolutePath() + QStringLiteral("/corrections");
}

QString MusicCalibrationFile::sanitizedName(const QString &p_name)
{
    QString name = p_name;
    for (QChar &c : name) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    return name;
}

QString MusicCalibrationFile::normalizedName(const QString &p_name)
{
    return sanitizedName(p_name).trimmed();
}

bool MusicCalibrationFile::create()
{
    m_file.close();
    if (!m_file.fileName().isEmpty() && m_file.open(QIODevice::ReadOnly)) {
        const bool complete = findSection(resultsTitle);
        m_file.close();
        if (!complete)
            m_file.remove();
    }
    const QString dir = folder();
    if (!QDir().mkpath(dir))
        qWarning() << "Correction folder" << dir << "cannot be created";
    m_file.setFileName(dir + QStringLiteral("/musiccalibration_") +
                       now().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")) + QStringLiteral(".txt"));
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    qWarning() << "Correction file" << m_file.fileName() << "cannot be created:" << m_file.errorString();
    return false;
}

void MusicCalibrationFile::remove()
{
    if (!m_file.fileName().isEmpty())
        m_file.remove();
}

bool MusicCalibrationFile::open()
{
    m_file.close();
    return m_file.open(QIODevice::ReadOnly);
}

void MusicCalibrationFile::close()
{
    m_file.close();
}

bool MusicCalibrationFile::reopenReadOnly()
{
    m_file.close();
    return !m_file.fileName().isEmpty() && m_file.open(QIODevice::ReadOnly);
}

bool MusicCalibrationFile::findSection(const QByteArray &p_key)
{
    if (!m_file.isOpen() || !m_file.isReadable())
        return false;
    m_file.seek(0);
    QByteArray line = m_file.readLine();
    while (!m_file.atEnd() && !line.startsWith(p_key))
        line = m_file.readLine();
    return !m_file.atEnd();
}

bool MusicCalibrationFile::goToSection(const QByteArray &p_key)
{
    if (!findSection(p_key))
        return false;
    m_file.readLine(); // the column row
    return true;
}

bool MusicCalibrationFile::containsRoomCorrectionData()
{
    reopenReadOnly();
    return findSection(roomTitle);
}

bool MusicCalibrationFile::containsConsoleCorrectionData()
{
    reopenReadOnly();
    return findSection(consoleTitle);
}

bool MusicCalibrationFile::goToRoomCorrection()
{
    return goToSection(roomTitle);
}

bool MusicCalibrationFile::goToConsoleCorrection()
{
    return goToSection(consoleTitle);
}

void MusicCalibrationFile::openForWriting()
{
    if (m_file.isOpen() && m_file.isWritable())
        return;
    m_file.close();
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        qWarning() << "Correction file" << m_file.fileName()
                   << "cannot be opened for writing:" << m_file.errorString();
}

bool MusicCalibrationFile::writeLine(const QString &p_lines)
{
    openForWriting();
    if (!m_file.isWritable())
        return false;
    const QByteArray bytes = p_lines.toUtf8();
    const qint64 before = m_file.size();
    if (m_file.write(bytes) == bytes.size() && m_file.flush())
        return true;
    qWarning() << "Correction file" << m_file.fileName() << "cannot be written:" << m_file.errorString();
    // No partial line: the next row would continue it.
    m_file.close();
    if (QFile::exists(m_file.fileName()) && QFileInfo(m_file.fileName()).size() > before)
        QFile(m_file.fileName()).resize(before);
    return false;
}

QString MusicCalibrationFile::columnRow() const
{
    const QString levels = QStringLiteral("Time%1dB%1dB(Avg)%1dBA%1dBA(Avg)%1dBC%1dBC(Avg)");
    const QString low = QStringLiteral(
        "%1dBSpectrum(31Hz)%1dBSpectrum(63Hz)%1dBSpectrum(125Hz)%1dBSpectrum(250Hz)%1dBSpectrum(500Hz)");
    const QString high = QStringLiteral(
        "%1dBSpectrum(1Khz)%1dBSpectrum(2kHz)%1dBSpectrum(4kHz)%1dBSpectrum(8kHz)%1dBSpectrum(16kHz)");
    const QString s = QString(QLatin1Char(m_separator));
    QString row = levels.arg(s);
    for (const QString &weighting : {QStringLiteral("dB"), QStringLiteral("dBA"), QStringLiteral("dBC")}) {
        QString lowW = low, highW = high;
        lowW.replace(QStringLiteral("dBSpectrum"), weighting + QStringLiteral("Spectrum"));
        highW.replace(QStringLiteral("dBSpectrum"), weighting + QStringLiteral("Spectrum"));
        row += lowW.arg(s) + highW.arg(s);
    }
    return row;
}

bool MusicCalibrationFile::writeMainHeader(const QString &p_id, QString p_etb, QString p_loc)
{
    const QString eol = QString::fromLatin1(endOfLine);
    return writeLine(QString::fromLatin1(informationTitle) + eol + QString::fromLatin1(etbKey) +
                     sanitizedName(p_etb) + eol + QString::fromLatin1(locKey) + sanitizedName(p_loc) + eol +
                     QString::fromLatin1(idKey) + sanitizedName(p_id) + eol + QString::fromLatin1(dateKey) +
                     now().toString(timeFormat) + eol);
}

bool MusicCalibrationFile::writeRoomCorrectionHeader()
{
    const QString eol = QString::fromLatin1(endOfLine);
    return writeLine(QString::fromLatin1(roomTitle) + eol + columnRow() + eol);
}

bool MusicCalibrationFile::writeConsoleCorrectionHeader()
{
    const QString eol = QString::fromLatin1(endOfLine);
    return writeLine(QString::fromLatin1(consoleTitle) + eol + columnRow() + eol);
}

bool MusicCalibrationFile::writeResults(const ProcessingResults &p_results, double p_zAvg, double p_aAvg,
                                        double p_cAvg)
{
    const QStringList fields = {
        p_results.time.toString(timeFormat),
        doubleToString({p_results.dB, p_zAvg, p_results.dBA, p_aAvg, p_results.dBC, p_cAvg}, m_separator),
        doubleToString(p_results.spectrumZ, m_separator),
        doubleToString(p_results.spectrumA, m_separator),
        doubleToString(p_results.spectrumC, m_separator),
    };
    return writeLine(fields.join(QLatin1Char(m_separator)) + QString::fromLatin1(endOfLine));
}

bool MusicCalibrationFile::writeCorrectionResults(
    const QList<double> &p_roomZ, const QList<double> &p_roomA, const QList<double> &p_roomC,
    const QList<double> &p_consoleZ, const QList<double> &p_consoleA, const QList<double> &p_consoleC,
    const QList<double> &p_correctionZ, const QList<double> &p_correctionA,
    const QList<double> &p_correctionC)
{
    const QList<double> *lists[9] = {&p_roomZ,    &p_roomA,       &p_roomC,       &p_consoleZ,   &p_consoleA,
                                     &p_consoleC, &p_correctionZ, &p_correctionA, &p_correctionC};
    const QString eol = QString::fromLatin1(endOfLine);
    QString text = QString::fromLatin1(resultsTitle) + eol;
    for (int i = 0; i < 9; ++i)
        text += QString::fromLatin1(resultKeys[i]) + doubleToString(*lists[i], resultsSeparator) + eol;
    m_file.close();
    if (!m_file.open(QIODevice::ReadOnly)) {
        qWarning() << "Correction file" << m_file.fileName() << "cannot be read:" << m_file.errorString();
        return false;
    }
    const QByteArray content = m_file.readAll();
    m_file.close();
    QSaveFile out(m_file.fileName());
    const QByteArray bytes = content + text.toUtf8();
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
        return true;
    qWarning() << "Correction file" << m_file.fileName() << "cannot be written:" << out.errorString();
    return false;
}

bool MusicCalibrationFile::readResults(ProcessingResults &p_results, double &p_zAvg, double &p_aAvg,
                                       double &p_cAvg)
{
    if (!m_file.isOpen() || !m_file.isReadable())
        return false;
    const QList<QByteArray> fields = m_file.readLine().trimmed().split(m_separator);
    if (!parseTime(fields.first()).isValid())
        return false;
    const qsizetype n = fields.size();
    if (n > 1) {
        double *targets[6] = {&p_results.dB, &p_zAvg, &p_results.dBA, &p_aAvg, &p_results.dBC, &p_cAvg};
        for (qsizetype i = 1; i <= 6 && i < n; ++i)
            *targets[i - 1] = fields[i].toDouble();
        QList<double> *spectra[3] = {&p_results.spectrumZ, &p_results.spectrumA, &p_results.spectrumC};
        for (qsizetype group = 0; group < 3; ++group) {
            const qsizetype first = 7 + 10 * group;
            if (first >= n)
                break;
            QList<double> values;
            for (qsizetype i = first; i < first + 10 && i < n; ++i)
                values.append(fields[i].toDouble());
            *spectra[group] = values;
        }
    }
    return true;
}

bool MusicCalibrationFile::readCorrectionMeasures(QList<QDateTime> &p_dates, QList<double> &p_LAeqs,
                                                  QList<double> &p_LCeqs)
{
    if (!reopenReadOnly() || !goToSection(roomTitle)) {
        m_file.close();
        return false;
    }
    while (!m_file.atEnd()) {
        const QByteArray line = m_file.readLine();
        if (line.startsWith(resultsTitle))
            break;
        const QList<QByteArray> fields = line.trimmed().split(m_separator);
        const QDateTime time = parseTime(fields.first());
        if (!time.isValid())
            continue;
        p_dates.append(time);
        if (fields.size() > 3)
            p_LAeqs.append(fields[3].toDouble());
        if (fields.size() > 5)
            p_LCeqs.append(fields[5].toDouble());
    }
    m_file.close();
    return p_dates.size() == p_LAeqs.size() && p_dates.size() == p_LCeqs.size();
}

bool MusicCalibrationFile::readResultsSection(QList<double> *p_lists[9])
{
    if (!findSection(resultsTitle))
        return false;
    bool seen[9] = {};
    bool valid = true;
    for (int line = 0; line < 9; ++line) {
        const QByteArray text = m_file.readLine().trimmed();
        for (int k = 0; k < 9; ++k) {
            if (!text.startsWith(resultKeys[k]))
                continue;
            bool ok = false;
            *p_lists[k] = stringToDouble(text.mid(resultKeys[k].size()), resultsSeparator, &ok);
            valid = valid && ok && !seen[k];
            seen[k] = true;
            break;
        }
    }
    // A correction is ten octave bands of numbers: any other count would never be applied, and
    // "-inf" or "nan" (a band that measured digital silence) would wreck every level it is added to.
    for (int k = 0; k < 9; ++k) {
        valid = valid && seen[k] && p_lists[k]->size() == octaveBandCount;
        for (double value : std::as_const(*p_lists[k]))
            valid = valid && std::isfinite(value);
    }
    return valid;
}

bool MusicCalibrationFile::readCorrectionResults(QList<double> &p_roomZ, QList<double> &p_roomA,
                                                 QList<double> &p_roomC, QList<double> &p_consoleZ,
                                                 QList<double> &p_consoleA, QList<double> &p_consoleC,
                                                 QList<double> &p_correctionZ, QList<double> &p_correctionA,
                                                 QList<double> &p_correctionC)
{
    QList<double> *lists[9] = {&p_roomZ,    &p_roomA,       &p_roomC,       &p_consoleZ,   &p_consoleA,
                               &p_consoleC, &p_correctionZ, &p_correctionA, &p_correctionC};
    const bool ok = reopenReadOnly() && readResultsSection(lists);
    m_file.close();
    return ok;
}

MusicCalibrationFile::Information MusicCalibrationFile::readInformation(const QString &p_path)
{
    Information info;
    m_file.close();
    m_file.setFileName(p_path);
    if (!m_file.open(QIODevice::ReadOnly))
        return info;
    QList<double> lists[9];
    QList<double> *targets[9] = {&lists[0], &lists[1], &lists[2], &lists[3], &lists[4],
                                 &lists[5], &lists[6], &lists[7], &lists[8]};
    // Only a file whose results can be read counts as a correction of its own: a damaged
    // newer file must never make an older good one look like a duplicate.
    const bool readable = readResultsSection(targets);
    info.complete = findSection(resultsTitle) && findSection(informationTitle);
    if (info.complete) {
        for (int i = 0; i < informationLines && !m_file.atEnd(); ++i) {
            const QByteArray line = m_file.readLine().trimmed();
            // Lines are trimmed and names hold no line breaks, so '\n' keeps the fields apart.
            if (line.startsWith(etbKey) || line.startsWith(locKey) || line.startsWith(idKey))
                info.key += line + '\n';
            if (line.startsWith(etbKey))
                info.etb = QString::fromUtf8(line.mid(etbKey.size()));
            else if (line.startsWith(locKey))
                info.loc = QString::fromUtf8(line.mid(locKey.size()));
            else if (line.startsWith(idKey))
                info.id = QString::fromUtf8(line.mid(idKey.size()));
            else if (line.startsWith(dateKey))
                info.date = parseTime(line.mid(dateKey.size()));
        }
    }
    if (!readable)
        info.key.clear();
    m_file.close();
    return info;
}

bool MusicCalibrationFile::loadLast(QString &p_id, QString &p_etb, QString &p_loc, QDateTime &p_date)
{
    const QDir dir(folder());
    const QStringList filters = {QStringLiteral("musiccalibration_*")};

    // Newest first (by modification time); keep the first file of every group.
    QSet<QByteArray> groups;
    for (const QFileInfo &entry : dir.entryInfoList(filters, QDir::Files, QDir::Time)) {
        const QByteArray key = readInformation(entry.absoluteFilePath()).key;
        if (groups.contains(key))
            QFile::remove(entry.absoluteFilePath());
        else
            groups.insert(key);
    }

    const QString loc = normalizedName(p_loc);
    const QString id = normalizedName(p_id);
    for (const QFileInfo &entry : dir.entryInfoList(filters, QDir::Files, QDir::Time)) {
        const Information info = readInformation(entry.absoluteFilePath());
        if (info.complete && normalizedName(info.loc) == loc && normalizedName(info.id) == id) {
            p_etb = info.etb;
            p_date = info.date;
            return true;
        }
    }
    return false;
}

QString MusicCalibrationFile::doubleToString(const QList<double> &p_values, char p_separator)
{
    QStringList texts;
    texts.reserve(p_values.size());
    for (double value : p_values)
        texts.append(QStringLiteral("%1").arg(value));
    return texts.join(QLatin1Char(p_separator));
}

QList<double> MusicCalibrationFile::stringToDouble(const QByteArray &p_text, char p_separator, bool *p_ok)
{
    QList<double> values;
    bool all = true;
    for (const QByteArray &piece : p_text.split(p_separator)) {
        bool ok = false;
        values.append(piece.toDouble(&ok));
        all = all && ok;
    }
    if (p_ok)
        *p_ok = all;
    return values;
}
