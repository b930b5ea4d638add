#include "musiclevelprocessingmodule.h"

#include <QDebug>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <limits>

#include "filterbankprocessingmodule.h"
#include "signalprocessingtoolbox.h"

using SignalProcessingToolbox::meanLog;
using SignalProcessingToolbox::sumLog;

namespace {

// Band-wise energy mean over rows [p_start, p_end] (inclusive), over the bands that every one of
// these rows has, so a short row can never be read past its end.
QList<double> bandMeans(const QList<QList<double>> &p_rows, int p_start, int p_end, qsizetype p_bands)
{
    if (p_rows.isEmpty() || p_start > p_end)
        return {};
    QList<QList<double>> rows = p_rows.mid(p_start, p_end - p_start + 1);
    for (const QList<double> &row : rows)
        p_bands = std::min(p_bands, row.size());
    for (QList<double> &row : rows)
        row.resize(p_bands);
    return meanLog(rows);
}

// Energy mean of the measured levels among [p_start, p_end]; NaN when none of them was measured.
double measuredMean(const QList<double> &p_levels, int p_start, int p_end)
{
    QList<double> measured;
    for (int i = p_start; i <= p_end; ++i)
        if (!std::isnan(p_levels.at(i)))
            measured.append(p_levels.at(i));
    return measured.isEmpty() ? std::numeric_limits<double>::quiet_NaN() : meanLog(measured);
}

// Band-wise energy mean of the measured spectra among [p_start, p_end]; empty when none.
QList<double> measuredBandMeans(const QList<QList<double>> &p_rows, int p_start, int p_end)
{
    QList<QList<double>> measured;
    for (int i = p_start; i <= p_end; ++i)
        if (!p_rows.at(i).isEmpty())
            measured.append(p_rows.at(i));
    return measured.isEmpty() ? QList<double>()
                              : bandMeans(measured, 0, int(measured.size()) - 1, measured.first().size());
}

// The p_keep loudest rows of one weighting, ascending by level; among equal levels at the
// boundary the earlier rows stay.
struct Selection
{
    qsizetype keep;
    QList<double> levels;
    QList<QList<double>> spectra;

    void offer(double p_level, const QList<double> &p_spectrum)
    {
        if (levels.size() >= keep && !(p_level > levels.first()))
            return;
        qsizetype i = 0;
        while (i < levels.size() && levels[i] < p_level)
            ++i;
        levels.insert(i, p_level);
        spectra.insert(i, p_spectrum);
        if (levels.size() > keep) {
            levels.removeFirst();
            spectra.removeFirst();
        }
    }

    QList<double> spectrum() const
    {
        return spectra.isEmpty() ? QList<double>()
                                 : bandMeans(spectra, 0, int(spectra.size()) - 1, spectra.first().size());
    }
};

// A band by its nominal frequency: "31.5 Hz", "1 kHz".
QString bandName(double p_nominal)
{
    return p_nominal < 1000 ? QStringLiteral("%1 Hz").arg(p_nominal)
                            : QStringLiteral("%1 kHz").arg(p_nominal / 1000);
}

// The bands (by their nominal frequency) in which one of the lists holds no number.
QStringList nonFiniteBands(std::initializer_list<const QList<double> *> p_lists)
{
    static const QList<double> nominals = SignalProcessingToolbox::octaveNominalFrequencies();
    qsizetype bands = 0;
    for (const QList<double> *list : p_lists)
        bands = std::max(bands, list->size());
    QStringList found;
    for (qsizetype i = 0; i < bands; ++i) {
        bool finite = true;
        for (const QList<double> *list : p_lists)
            finite = finite && (i >= list->size() || std::isfinite(list->at(i)));
        if (!finite)
            found << (i < nominals.size() ? bandName(nominals.at(i)) : QStringLiteral("#%1").arg(i + 1));
    }
    return found;
}

} // namespace

MusicLevelProcessingModule::MusicLevelProcessingModule(QObject *p_parent)
    : QObject(p_parent), m_etb(tr("Unkown etb")), m_loc(tr("Unkown location"))
{
    qRegisterMetaType<ProcessingResults>();
    qRegisterMetaType<MusicLevelResults>();
    qRegisterMetaType<MusicCorrectionResults>();
}

void MusicLevelProcessingModule::setProcessingModule(FilterBankProcessingModule *p_module)
{
    if (m_processingModule)
        disconnect(m_processingModule, nullptr, this, nullptr);
    m_processingModule = p_module;
    if (!p_module)
        return;
    p_module->setIntegrationTime(1.0);
    connect(p_module, &FilterBankProcessingModule::processingResultsReady, this,
            &MusicLevelProcessingModule::onProcessingResultsReady);
}

void MusicLevelProcessingModule::setFastAverageDuration(int p_duration)
{
    // An empty fast window has no energy mean: one second is the shortest.
    m_fastAverageDuration = std::max(1, p_duration);
    m_capacity = std::max({m_fastAverageDuration, m_minuteAverageDuration, m_slowAverageDuration});
}

void MusicLevelProcessingModule::setState(State p_state)
{
    m_state = p_state;
    emit stateChanged(p_state);
}

void MusicLevelProcessingModule::refuse(const QString &p_text)
{
    emit error(p_text);
}

void MusicLevelProcessingModule::reportWriteFailure()
{
    if (m_writeFailureShown)
        return;
    m_writeFailureShown = true;
    emit error(tr("calibration file could not be written"));
}

void MusicLevelProcessingModule::clearHistories()
{
    m_lastZ.clear();
    m_lastA.clear();
    m_lastC.clear();
    m_windowZ.clear();
    m_windowA.clear();
    m_windowC.clear();
    m_windowSpectrum.clear();
}

void MusicLevelProcessingModule::startRoomCorrection(const QString &p_id, QString p_etb, QString p_loc)
{
    if (m_state != Idle && m_state != ReadyForMeasurement)
        return refuse(tr("bad state"));
    // A correction whose rows cannot be stored would be measured for nothing.
    if (!m_file.create())
        return refuse(tr("calibration file could not be written"));
    m_etb = p_etb;
    m_loc = p_loc;
    m_id = p_id;
    m_writeFailureShown = false;
    setState(RoomCorrection);
}

void MusicLevelProcessingModule::pauseRoomCorrection()
{
    if (m_state != RoomCorrection)
        return refuse(tr("bad state"));
    setState(RoomCorrectionPaused);
}

void MusicLevelProcessingModule::resumeRoomCorrection()
{
    if (m_state != RoomCorrectionPaused)
        return refuse(tr("bad state"));
    setState(RoomCorrection);
}

void MusicLevelProcessingModule::stop()
{
    clearHistories();
    switch (m_state) {
    case Measurement:
        setState(ReadyForMeasurement);
        break;
    case RoomCorrection:
        m_state = RoomCorrectionDone;
        processCorrection(false);
        emit stateChanged(m_state);
        break;
    case ConsoleCorrection:
        m_state = ConsoleCorrectionDone;
        processCorrection(false);
        emit stateChanged(m_state);
        break;
    default:
        refuse(tr("bad state"));
    }
}

void MusicLevelProcessingModule::validateRoomCorrection()
{
    if (m_state == ConsoleCorrection)
        return setState(RoomCorrectionValidated);
    if (m_state != RoomCorrectionDone)
        return refuse(tr("bad state"));
    if (!m_file.containsRoomCorrectionData() || !processCorrection(true))
        return refuse(m_unusableBands.isEmpty() ? tr("no calibration data found in calibration file")
                                                : unusableBandsText());
    setState(RoomCorrectionValidated);
}

void MusicLevelProcessingModule::startConsoleCorrection()
{
    if (m_state != RoomCorrectionValidated && m_state != ConsoleCorrectionDone)
        return refuse(tr("bad state"));
    m_writeFailureShown = false;
    setState(ConsoleCorrection);
}

void MusicLevelProcessingModule::validateConsoleCorrection()
{
    if (m_state != ConsoleCorrectionDone)
        return refuse(tr("bad state"));
    // Without a room and a console second there is no correction to apply: the console phase
    // can be run again from here.
    if (!processCorrection(true))
        return refuse(!m_unusableBands.isEmpty() ? unusableBandsText()
                      : m_resultsWriteFailed     ? tr("calibration file could not be written")
                                                 : tr("no calibration data found in calibration file"));
    setState(ReadyForMeasurement);
}

void MusicLevelProcessingModule::cancelCorrection()
{
    if (m_state < RoomCorrection || m_state > ReadyForMeasurement)
        return refuse(tr("bad state"));
    // In ReadyForMeasurement the file is the complete correction in use: it stays.
    const bool unfinished = m_state != ReadyForMeasurement;
    m_state = Idle;
    if (unfinished)
        m_file.remove();
    emit stateChanged(Idle);
}

void MusicLevelProcessingModule::startMeasurement(QString p_etb, QString p_loc)
{
    if (m_state != ReadyForMeasurement)
        return refuse(tr("bad state"));
    // The names loaded from a correction file read back trimmed: compare the same normal form.
    using Name = MusicCalibrationFile;
    if (Name::normalizedName(p_etb) != Name::normalizedName(m_etb) ||
        Name::normalizedName(p_loc) != Name::normalizedName(m_loc))
        return refuse(tr("calibration location is not corresponding to measurement location"));
    setState(Measurement);
}

void MusicLevelProcessingModule::onProcessingResultsReady(ProcessingResults p_results)
{
    // A second still on its way when the filter bank was reset for a new phase was heard before it.
    if (m_state == RoomCorrectionPaused || (m_processingModule && !m_processingModule->isCurrent(p_results)))
        return;
    const auto keepTwo = [](QList<double> &p_list, double p_value) {
        p_list.append(p_value);
        while (p_list.size() > 2)
            p_list.removeFirst();
    };
    keepTwo(m_lastA, p_results.dBA);
    keepTwo(m_lastC, p_results.dBC);
    keepTwo(m_lastZ, p_results.dB);

    switch (m_state) {
    case RoomCorrection: {
        bool written = true;
        if (!m_file.containsRoomCorrectionData())
            written = m_file.writeMainHeader(m_id, m_etb, m_loc) && m_file.writeRoomCorrectionHeader();
        const double aMean = meanLog(m_lastA);
        const double cMean = meanLog(m_lastC);
        if (!written || !m_file.writeResults(p_results, meanLog(m_lastZ), aMean, cMean))
            reportWriteFailure();
        emit correctionMeasureAdded({p_results.time}, {aMean}, {cMean});
        break;
    }
    case ConsoleCorrection:
        if ((!m_file.containsConsoleCorrectionData() && !m_file.writeConsoleCorrectionHeader()) ||
            !m_file.writeResults(p_results, meanLog(m_lastZ), meanLog(m_lastA), meanLog(m_lastC)))
            reportWriteFailure();
        break;
    case Measurement:
        processMeasurementResult(p_results);
        break;
    default:
        break;
    }
}

void MusicLevelProcessingModule::appendToWindows(double p_z, double p_a, double p_c,
                                                 const QList<double> &p_spectrumZ)
{
    m_windowZ.append(p_z);
    m_windowA.append(p_a);
    m_windowC.append(p_c);
    m_windowSpectrum.append(p_spectrumZ);
    const qsizetype excess = m_windowA.size() - m_capacity;
    if (excess > 0) {
        m_windowZ.remove(0, excess);
        m_windowA.remove(0, excess);
        m_windowC.remove(0, excess);
        m_windowSpectrum.remove(0, excess);
    }
}

void MusicLevelProcessingModule::processMeasurementResult(const ProcessingResults &p_results)
{
    MusicLevelResults r;
    r.time = p_results.time;
    r.elapsedMs = p_results.elapsedMs;
    r.rawLAeq = p_results.dBA;
    r.rawLCeq = p_results.dBC;

    double z = p_results.dB;
    double a = p_results.dBA;
    double c = p_results.dBC;
    const qsizetype bands = p_results.spectrumA.size();
    if (m_correctionA.size() == bands && m_correctionZ.size() == bands && m_correctionC.size() == bands &&
        p_results.spectrumZ.size() == bands && p_results.spectrumC.size() == bands) {
        QList<double> correctedZ(bands), correctedA(bands), correctedC(bands);
        for (qsizetype i = 0; i < bands; ++i) {
            correctedZ[i] = p_results.spectrumZ[i] + m_correctionZ[i];
            correctedA[i] = p_results.spectrumA[i] + m_correctionA[i];
            correctedC[i] = p_results.spectrumC[i] + m_correctionC[i];
        }
        z = sumLog(correctedZ);
        a = sumLog(correctedA);
        c = sumLog(correctedC);
        r.spectrumA = correctedA;
        r.spectrumC = correctedC;
    }

    // Digital silence (a block of zeros: the filters' residue gives levels of some -300 dB) or a
    // level that is no number is no measurement: it must not sink the windows as a quiet venue.
    // It still takes its second in the windows, which span seconds of time: every result is one
    // second of audio, measured or not, so a window never reaches back past its length.
    r.measured = std::isfinite(p_results.dBFS) && std::isfinite(z) && std::isfinite(a) && std::isfinite(c);
    if (r.measured) {
        appendToWindows(z, a, c, p_results.spectrumZ);
    } else {
        const double none = std::numeric_limits<double>::quiet_NaN();
        r.rawLAeq = none;
        r.rawLCeq = none;
        // Nor are the bands of the second: the filters' residue is no level.
        r.spectrumA.fill(none);
        r.spectrumC.fill(none);
        appendToWindows(none, none, none, {});
    }

    // The energy means of the measured seconds among the last ones of each window.
    const int n = int(m_windowA.size());
    const int end = n - 1;
    const int fastStart = std::max(0, n - m_fastAverageDuration);
    const int slowStart = std::max(0, n - m_slowAverageDuration);
    const int minuteStart = std::max(0, n - m_minuteAverageDuration);
    r.fastLAeq = measuredMean(m_windowA, fastStart, end);
    r.slowLAeq = measuredMean(m_windowA, slowStart, end);
    r.fastLCeq = measuredMean(m_windowC, fastStart, end);
    r.slowLCeq = measuredMean(m_windowC, slowStart, end);
    r.LZeq60 = measuredMean(m_windowZ, minuteStart, end);
    r.LAeq60 = measuredMean(m_windowA, minuteStart, end);
    r.LCeq60 = measuredMean(m_windowC, minuteStart, end);
    r.spectrumMid = measuredBandMeans(m_windowSpectrum, minuteStart, end);
    r.bands = p_results.bands;
    emit musicLevelResultsReady(r);
}

QString MusicLevelProcessingModule::unusableBandsText() const
{
    return tr("no level measured in the bands %1: this correction cannot be used")
        .arg(m_unusableBands.join(QStringLiteral(", ")));
}

qsizetype MusicLevelProcessingModule::readRoomSpectra(MusicCorrectionResults &p_r)
{
    qsizetype rows = 0;
    ProcessingResults row;
    double zAvg = 0, aAvg = 0, cAvg = 0;
    while (m_file.readResults(row, zAvg, aAvg, cAvg))
        ++rows;
    const qsizetype keep = std::max<qsizetype>(1, (rows + 5) / 10);
    Selection z{keep, {}, {}}, a{keep, {}, {}}, c{keep, {}, {}};
    m_file.goToRoomCorrection();
    row = ProcessingResults();
    while (m_file.readResults(row, zAvg, aAvg, cAvg)) {
        z.offer(row.dB, row.spectrumZ);
        a.offer(row.dBA, row.spectrumA);
        c.offer(row.dBC, row.spectrumC);
        row = ProcessingResults();
    }
    p_r.roomSpectrumZ = z.spectrum();
    p_r.roomSpectrumA = a.spectrum();
    p_r.roomSpectrumC = c.spectrum();
    return rows;
}

qsizetype MusicLevelProcessingModule::readConsoleSpectra(MusicCorrectionResults &p_r)
{
    QList<QList<double>> rowsZ, rowsA, rowsC;
    ProcessingResults row;
    double zAvg = 0, aAvg = 0, cAvg = 0;
    while (m_file.readResults(row, zAvg, aAvg, cAvg)) {
        rowsZ.append(row.spectrumZ);
        rowsA.append(row.spectrumA);
        rowsC.append(row.spectrumC);
        row = ProcessingResults();
    }
    const qsizetype rows = rowsA.size();
    const qsizetype bands = rowsA.isEmpty() ? 0 : rowsA.first().size();
    const int last = int(rows) - 1;
    p_r.consoleSpectrumZ = bandMeans(rowsZ, 0, last, bands);
    p_r.consoleSpectrumA = bandMeans(rowsA, 0, last, bands);
    p_r.consoleSpectrumC = bandMeans(rowsC, 0, last, bands);
    return rows;
}

void MusicLevelProcessingModule::computeCorrectionSpectra(MusicCorrectionResults &p_r)
{
    const qsizetype count =
        std::min({p_r.roomSpectrumZ.size(), p_r.roomSpectrumA.size(), p_r.roomSpectrumC.size(),
                  p_r.consoleSpectrumZ.size(), p_r.consoleSpectrumA.size(), p_r.consoleSpectrumC.size()});
    for (qsizetype i = 0; i < count; ++i) {
        p_r.correctionSpectrumZ.append(p_r.roomSpectrumZ[i] - p_r.consoleSpectrumZ[i]);
        p_r.correctionSpectrumA.append(p_r.roomSpectrumA[i] - p_r.consoleSpectrumA[i]);
        p_r.correctionSpectrumC.append(p_r.roomSpectrumC[i] - p_r.consoleSpectrumC[i]);
    }
}

bool MusicLevelProcessingModule::validateRoomSpectra(const MusicCorrectionResults &p_r)
{
    m_unusableBands = nonFiniteBands({&p_r.roomSpectrumZ, &p_r.roomSpectrumA, &p_r.roomSpectrumC});
    return m_unusableBands.isEmpty();
}

bool MusicLevelProcessingModule::validateAndWriteCorrection(const MusicCorrectionResults &p_r,
                                                            qsizetype p_roomRows, qsizetype p_consoleRows)
{
    // Only a correction made of room and console seconds with the same bands is kept.
    const qsizetype bandsA = p_r.roomSpectrumA.size();
    const bool usable = p_roomRows > 0 && p_consoleRows > 0 && bandsA > 0 &&
                        p_r.correctionSpectrumA.size() == bandsA && p_r.roomSpectrumZ.size() == bandsA &&
                        p_r.roomSpectrumC.size() == bandsA && p_r.consoleSpectrumZ.size() == bandsA &&
                        p_r.consoleSpectrumA.size() == bandsA && p_r.consoleSpectrumC.size() == bandsA;
    if (!usable)
        return false;
    // A band of digital silence gives no level: adding its "correction" would make every later
    // level in that band infinite or no number.
    m_unusableBands =
        nonFiniteBands({&p_r.roomSpectrumZ, &p_r.roomSpectrumA, &p_r.roomSpectrumC, &p_r.consoleSpectrumZ,
                        &p_r.consoleSpectrumA, &p_r.consoleSpectrumC, &p_r.correctionSpectrumZ,
                        &p_r.correctionSpectrumA, &p_r.correctionSpectrumC});
    if (!m_unusableBands.isEmpty())
        return false;
    if (!m_file.writeCorrectionResults(p_r.roomSpectrumZ, p_r.roomSpectrumA, p_r.roomSpectrumC,
                                       p_r.consoleSpectrumZ, p_r.consoleSpectrumA, p_r.consoleSpectrumC,
                                       p_r.correctionSpectrumZ, p_r.correctionSpectrumA,
                                       p_r.correctionSpectrumC)) {
        // Not applied: the correction would be lost at the next start.
        m_resultsWriteFailed = true;
        return false;
    }
    m_correctionZ = p_r.correctionSpectrumZ;
    m_correctionA = p_r.correctionSpectrumA;
    m_correctionC = p_r.correctionSpectrumC;
    return true;
}

bool MusicLevelProcessingModule::processCorrection(bool p_validate)
{
    m_resultsWriteFailed = false;
    m_unusableBands.clear();
    if (m_state != RoomCorrectionDone && m_state != ConsoleCorrectionDone)
        return false;
    MusicCorrectionResults r;
    m_file.close();
    m_file.open();
    const auto closeFile = qScopeGuard([this] { m_file.close(); });
    qsizetype roomRows = 0;
    qsizetype consoleRows = 0;
    if (m_file.goToRoomCorrection()) {
        roomRows = readRoomSpectra(r);
        if (p_validate && m_state == RoomCorrectionDone && !validateRoomSpectra(r))
            return false;
        if (m_file.goToConsoleCorrection()) {
            consoleRows = readConsoleSpectra(r);
            computeCorrectionSpectra(r);
            if (p_validate && m_state == ConsoleCorrectionDone &&
                !validateAndWriteCorrection(r, roomRows, consoleRows))
                return false;
            r.name = QFileInfo(m_file.fileName()).completeBaseName();
        }
    }
    if (p_validate && (roomRows == 0 || (m_state == ConsoleCorrectionDone && consoleRows == 0)))
        return false;
    r.id = m_id;
    r.establishment = m_etb;
    r.location = m_loc;
    r.computeLACeq();
    emit musicCorrectionResultsReady(r);
    return true;
}

void MusicLevelProcessingModule::loadLastCorrectionFile(QString p_loc, QString p_etb, QString p_id)
{
    if (m_state != Undefined && m_state != Idle && m_state != ReadyForMeasurement)
        return refuse(tr("bad state"));
    if (m_state == ReadyForMeasurement)
        setState(Idle);
    QDateTime date;
    if (!m_file.loadLast(p_id, p_etb, p_loc, date)) {
        m_state = Idle;
        qDebug() << tr("No Calibration File Found");
        return;
    }
    m_etb = p_etb;
    m_loc = p_loc;
    m_id = p_id;

    QList<QDateTime> dates;
    QList<double> LAeqs, LCeqs;
    if (m_file.readCorrectionMeasures(dates, LAeqs, LCeqs))
        emit correctionMeasureAdded(dates, LAeqs, LCeqs);

    MusicCorrectionResults r;
    if (!m_file.readCorrectionResults(r.roomSpectrumZ, r.roomSpectrumA, r.roomSpectrumC, r.consoleSpectrumZ,
                                      r.consoleSpectrumA, r.consoleSpectrumC, r.correctionSpectrumZ,
                                      r.correctionSpectrumA, r.correctionSpectrumC))
        return refuse(tr("Could Not Load Calibration File"));
    m_correctionZ = r.correctionSpectrumZ;
    m_correctionA = r.correctionSpectrumA;
    m_correctionC = r.correctionSpectrumC;
    r.computeLACeq();
    r.id = m_id;
    r.establishment = m_etb;
    r.location = m_loc;
    r.name = QFileInfo(m_file.fileName()).completeBaseName();
    r.date = date;
    emit musicCorrectionResultsReady(r);
    setState(ReadyForMeasurement);
}
