// A remote client that knows none of the program's types: it acquires one published source as a
// dynamic replica, as an outside tool with Qt GUI does (a QGuiApplication, for the colours, and
// QList<double> registered, for the band lists), and reports on its standard output, one line each:
//   "initialized", then "property <name> <type> <value>" for every property of the definition,
//   "ready", then "changed <value>" once the watched property changes, then "pushed".
// Usage: remote_dynamic_client URL NAME WATCHED_PROPERTY PUSH_SLOT PUSH_VALUE
// Anything Qt logs goes to the standard error, so that the test can show it.

#include <QGuiApplication>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QRemoteObjectDynamicReplica>
#include <QRemoteObjectNode>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "valuetext.h"

namespace {

void say(const QString &p_line)
{
    std::fputs(qPrintable(p_line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace

// The meta-types a dynamic replica builds for the source's enumerations live until the process
// ends: Qt Remote Objects never frees them, which the leak checker would report at exit.
extern "C" const char *__lsan_default_suppressions() { return "leak:libQt6RemoteObjects.so\n"; }

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    qRegisterMetaType<QList<double>>();
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fputs("usage: remote_dynamic_client URL NAME WATCHED_PROPERTY PUSH_SLOT PUSH_VALUE\n", stderr);
        return 2;
    }
    const QUrl url(args.at(1));
    const QString name = args.at(2);
    const QByteArray watched = args.at(3).toUtf8();
    const QByteArray pushSlot = args.at(4).toUtf8();
    const QString pushValue = args.at(5);

    QRemoteObjectNode node;
    if (!node.connectToNode(url))
        return 3;
    std::unique_ptr<QRemoteObjectDynamicReplica> replica(node.acquireDynamic(name));

    QTimer::singleShot(20000, &app, [] {
        say(QStringLiteral("timeout"));
        QCoreApplication::exit(4);
    });

    QObject::connect(replica.get(), &QRemoteObjectReplica::initialized, &app, [&] {
        say(QStringLiteral("initialized"));
        const QMetaObject *meta = replica->metaObject();
        int watchedIndex = -1;
        for (int i = QRemoteObjectDynamicReplica::staticMetaObject.propertyCount(); i < meta->propertyCount();
             ++i) {
            const QMetaProperty property = meta->property(i);
            const QVariant value = property.read(replica.get());
            say(QStringLiteral("property %1 %2 %3")
                    .arg(QString::fromLatin1(property.name()),
                         value.isValid() ? QString::fromLatin1(value.typeName()) : QStringLiteral("invalid"),
                         valueText(value)));
            if (property.name() == watched)
                watchedIndex = i;
        }
        if (watchedIndex < 0 || !meta->property(watchedIndex).hasNotifySignal()) {
            say(QStringLiteral("no property %1").arg(QString::fromUtf8(watched)));
            QCoreApplication::exit(5);
            return;
        }
        const QMetaProperty property = meta->property(watchedIndex);
        // A dynamic replica's signals reach only a slot of a meta-object; a lambda cannot take them.
        auto *relay = new QTimer(&app);
        relay->setSingleShot(true);
        relay->setInterval(0);
        const QString initial = valueText(property.read(replica.get()));
        QObject::connect(relay, &QTimer::timeout, &app, [&, property, relay, initial] {
            // The change signal may come before the replica holds the new value: read it again.
            const QString now = valueText(property.read(replica.get()));
            if (now == initial) {
                relay->start(20);
                return;
            }
            QObject::disconnect(replica.get(), nullptr, relay, nullptr);
            say(QStringLiteral("changed %1").arg(now));
            const QMetaObject *m = replica->metaObject();
            int slot = -1;
            for (int i = 0; i < m->methodCount(); ++i) {
                if (m->method(i).name() == pushSlot)
                    slot = i;
            }
            if (slot < 0 || m->method(slot).parameterCount() != 1) {
                say(QStringLiteral("no slot %1").arg(QString::fromUtf8(pushSlot)));
                QCoreApplication::exit(6);
                return;
            }
            const QMetaMethod method = m->method(slot);
            QVariant argument(pushValue);
            if (!argument.convert(method.parameterMetaType(0))) {
                say(QStringLiteral("cannot convert %1").arg(pushValue));
                QCoreApplication::exit(7);
                return;
            }
            if (!method.invoke(replica.get(), Qt::DirectConnection,
                               QGenericArgument(method.parameterMetaType(0).name(), argument.data()))) {
                say(QStringLiteral("push failed"));
                QCoreApplication::exit(8);
                return;
            }
            say(QStringLiteral("pushed"));
            // The request must leave before the node goes.
            QTimer::singleShot(500, &app, [] { QCoreApplication::exit(0); });
        });
        QObject::connect(replica.get(), property.notifySignal(), relay,
                         relay->metaObject()->method(relay->metaObject()->indexOfSlot("start()")));
        say(QStringLiteral("ready"));
    });

    return app.exec();
}
