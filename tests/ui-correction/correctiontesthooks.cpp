// What the correction page tests need beyond the program's objects, as the QML singleton
// "CorrectionTestHooks" 1.0 TestHooks: rows of the controller's own correction table set as the
// engine sets them when it publishes a correction result.
#include "qmlaudiointerface.h"
#include "qmlcorrectionresultmodel.h"

#include <QQmlEngine>
#include <QtQml>

class TestHooks : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void setResultRow(int p_row, const QList<double> &p_values)
    {
        QMLAudioInterface::instance()->correctionResultModel()->appendRow(p_row, p_values);
    }
    Q_INVOKABLE void clearResultRows() { QMLAudioInterface::instance()->correctionResultModel()->init(); }
};

static void registerTestHooks()
{
    qmlRegisterSingletonType<TestHooks>("CorrectionTestHooks", 1, 0, "TestHooks",
                                        [](QQmlEngine *p_engine, QJSEngine *) -> QObject * {
                                            return new TestHooks(p_engine);
                                        });
}
Q_COREAPP_STARTUP_FUNCTION(registerTestHooks)

#include "correctiontesthooks.moc"
