#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>

#include <utility>

// Base of every audio input: converts captured bytes to samples in full-scale units (1.0 is full
// scale), keeps a smoothed block peak and hands each block over with dataReady.
//
// The processing threads call audioFormat(), dBOffsetFStoSPL(), hasFrequencyResponse() and
// frequencyResponse() directly: implementations must make them safe to call from any thread.
class AbstractAudioInput : public QObject
{
    Q_OBJECT

public:
    explicit AbstractAudioInput(QObject *p_parent = nullptr);
    ~AbstractAudioInput() override;

    virtual QAudioFormat audioFormat() = 0;
    // dB to add to a level in dB re full scale to get dB SPL.
    virtual double dBOffsetFStoSPL() = 0;
    virtual bool hasFrequencyResponse();
    // (frequency Hz, dB) pairs of the microphone's response.
    virtual QList<std::pair<double, double>> frequencyResponse();

    // Converts whole samples of p_data as audioFormat() says, updates the smoothed peak, then
    // emits saturationIndex and dataReady(samples, p_datetime).
    void processInputData(const QByteArray &p_data, const QDateTime &p_datetime);

Q_SIGNALS:
    void dataReady(QList<double> p_data, QDateTime p_datetime);
    // Smoothed peak in percent of full scale, rounded up.
    void saturationIndex(int p_saturation);

private:
    double m_smoothedPeak = 0.0;
    QList<double> m_samples; // the last block handed over, reused once no receiver holds it
};
