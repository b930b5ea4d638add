// What the chart tests need beyond the program's objects, as the QML singleton
// "RealTimeTestHooks" 1.0 TestHooks: points appended to the controller's real-time model as a
// measurement appends them, the model emptied as a stop empties it, and the system's time zone.
#include "qmlaudiointerface.h"
#include "qmlrealtimemodel.h"

#include <QDateTime>
#include <cmath>
#include <QQmlEngine>
#include <QTimeZone>
#include <QtQml>

class TestHooks : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString timeZoneId READ timeZoneId CONSTANT)

public:
    using QObject::QObject;

    static QString timeZoneId() { return QString::fromLatin1(QTimeZone::systemTimeZoneId()); }

    Q_INVOKABLE void appendPoint(const QDateTime &p_time, double p_slowLAeq, double p_slowLCeq)
    {
        model()->appendData(p_time, p_slowLAeq, p_slowLCeq, p_slowLAeq, p_slowLCeq);
    }

    // p_count points a minute apart from p_start, the levels rising and falling around 95/110 dB.
    Q_INVOKABLE void appendMinutes(const QDateTime &p_start, int p_count)
    {
        for (int i = 0; i < p_count; ++i)
            appendPoint(p_start.addSecs(60LL * i), 95.0 + 8.0 * std::sin(i / 7.0),
                        110.0 + 6.0 * std::cos(i / 11.0));
    }

    Q_INVOKABLE void clearPoints() { model()->clear(); }

private:
    static QMLRealTimeModel *model() { return QMLAudioInterface::instance()->realTimeModel(); }
};

static void registerTestHooks()
{
    qmlRegisterSingletonType<TestHooks>("RealTimeTestHooks", 1, 0, "TestHooks",
                                        [](QQmlEngine *p_engine, QJSEngine *) -> QObject * {
                                            return new TestHooks(p_engine);
                                        });
}
Q_COREAPP_STARTUP_FUNCTION(registerTestHooks)

#include "realtimetesthooks.moc"
