// What these tests need beyond the program's objects, as the QML singleton "RoomsTestHooks" 1.0
// Hooks: the power-offs asked of the application manager (counted; the test runner keeps running)
// and key presses handed straight to an item, as its window would deliver them to the focused one
// (events sent to a window of the shared display could reach whichever window is active there).
#include "appmgr.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQml>

class Hooks : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int powerOffs READ powerOffs NOTIFY powerOffsChanged)

public:
    explicit Hooks(QObject *p_parent = nullptr) : QObject(p_parent)
    {
        AppMgr::instance()->setPowerOffHandler([this] {
            ++m_powerOffs;
            emit powerOffsChanged();
        });
    }
    ~Hooks() override { AppMgr::instance()->setPowerOffHandler({}); }

    int powerOffs() const { return m_powerOffs; }

    // Presses and releases p_key on p_item; true when the press was accepted.
    Q_INVOKABLE bool pressKey(QQuickItem *p_item, int p_key)
    {
        if (!p_item)
            return false;
        QKeyEvent press(QEvent::KeyPress, p_key, p_key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(p_item, &press);
        QKeyEvent release(QEvent::KeyRelease, p_key, press.modifiers());
        QCoreApplication::sendEvent(p_item, &release);
        return press.isAccepted();
    }

signals:
    void powerOffsChanged();

private:
    int m_powerOffs = 0;
};

static void registerHooks()
{
    qmlRegisterSingletonType<Hooks>("RoomsTestHooks", 1, 0, "Hooks", [](QQmlEngine *p_engine, QJSEngine *) -> QObject * {
        return new Hooks(p_engine);
    });
}
Q_COREAPP_STARTUP_FUNCTION(registerHooks)

#include "roomstesthooks.moc"
