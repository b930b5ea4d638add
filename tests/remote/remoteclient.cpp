// A remote client as an outside tool is one, in two builds: remote_typed_client with the replica
// classes generated from the program's interface definitions (src/*.rep), remote_gui_client
// with dynamic replicas and none of the program's types, but with Qt GUI (a QGuiApplication, for
// the colours) and QList<double> registered (the band lists). One node acquires every object named
// on the command line (a source as a replica, "model:NAME" as a model replica) and reports on the
// standard output, one line each, fields separated by tabs:
//   "valid NAME" once an object is initialised, then for a source "property NAME PROP TYPE VALUE"
//   for every property of its definition, for a model "rows NAME COUNT";
//   "state NAME STATE" whenever a source replica's state changes (4: signature mismatch);
//   "ready" once every object is valid;
//   "changed NAME PROP VALUE" whenever a source property changes;
//   "data NAME ROW COLUMN ROLE VALUE" whenever a model value arrives or changes, "rows NAME COUNT"
//   after rows come or go.
// It takes commands, one a line on the standard input, fields separated by tabs:
//   "push NAME SLOT VALUE"          calls a push slot: "pushed NAME SLOT" or "no slot NAME SLOT"
//   "write NAME PROP VALUE"         writes a replica property: "written NAME PROP" or "not written ..."
//   "set MODEL ROW COLUMN ROLE VALUE" asks for setData (ROLE by name): "asked MODEL ROW ROLE"
//   "quit"                          ends the client.
// A value is converted from its text to the type the target takes; a list is written "a,b,c".
// Usage: remote_typed_client|remote_dynamic_client URL NAME... ; anything Qt logs goes to the
// standard error.

#include <QAbstractItemModelReplica>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QRemoteObjectDynamicReplica>
#include <QRemoteObjectNode>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>

#include "valuetext.h"

#ifdef VESKARO_TYPED_REPLICAS
#include "rep_applicationsettings_replica.h"
#include "rep_qmlaudiointerface_replica.h"
#endif

namespace {

void say(const QStringList &p_fields)
{
    std::fputs(qPrintable(p_fields.join(QLatin1Char('\t')) + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The text as a value of p_type; invalid when it cannot be one.
QVariant valueOf(const QString &p_text, QMetaType p_type)
{
    if (p_type == QMetaType::fromType<QList<double>>()) {
        QList<double> list;
        const QStringList items = p_text.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &item : items)
            list << item.toDouble();
        return QVariant::fromValue(list);
    }
    QVariant value(p_text);
    if (p_type.isValid() && p_type != QMetaType::fromType<QVariant>() && !value.convert(p_type))
        return {};
    return value;
}

// Reports the changes of one property of a dynamic replica, whose signals reach only slots of a
// meta-object.
class PropertyRelay : public QObject
{
    Q_OBJECT

public:
    PropertyRelay(QObject *p_replica, const QString &p_name, const QMetaProperty &p_property)
        : QObject(p_replica), m_replica(p_replica), m_name(p_name), m_property(p_property)
    {
    }

public slots:
    void notify()
    {
        // Read once the packet that carried the change is handled.
        QTimer::singleShot(0, this, [this] {
            say({QStringLiteral("changed"), m_name, QString::fromLatin1(m_property.name()),
                 valueText(m_property.read(m_replica))});
        });
    }

private:
    QObject *m_replica;
    QString m_name;
    QMetaProperty m_property;
};

class Client : public QObject
{
public:
    Client(const QUrl &p_url, const QStringList &p_names)
    {
        if (!m_node.connectToNode(p_url)) {
            say({QStringLiteral("cannot connect")});
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(3); });
            return;
        }
        for (const QString &name : p_names) {
            if (name.startsWith(QLatin1String("model:")))
                addModel(name.mid(6));
            else
                addSource(name);
        }
        m_input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(m_input, &QSocketNotifier::activated, this, [this] { readInput(); });
    }

private:
    QRemoteObjectReplica *acquire(const QString &p_name)
    {
#ifdef VESKARO_TYPED_REPLICAS
        if (p_name == QLatin1String("ApplicationSettings"))
            return m_node.acquire<ApplicationSettingsReplica>(p_name);
        if (p_name == QLatin1String("QMLAudioInterface"))
            return m_node.acquire<QMLAudioInterfaceReplica>(p_name);
#endif
        return m_node.acquireDynamic(p_name);
    }

    void addSource(const QString &p_name)
    {
        QRemoteObjectReplica *replica = acquire(p_name);
        m_sources[p_name].reset(replica);
        ++m_pending;
        connect(replica, &QRemoteObjectReplica::stateChanged, this, [p_name](QRemoteObjectReplica::State p_state) {
            say({QStringLiteral("state"), p_name, QString::number(int(p_state))});
        });
        connect(replica, &QRemoteObjectReplica::initialized, this, [this, p_name, replica] {
            say({QStringLiteral("valid"), p_name});
            // The properties of the definition: those after the replica base class's.
            const QMetaObject *meta = replica->metaObject();
            for (int i = meta->superClass()->propertyCount(); i < meta->propertyCount(); ++i) {
                const QMetaProperty property = meta->property(i);
                const QVariant value = property.read(replica);
                say({QStringLiteral("property"), p_name, QString::fromLatin1(property.name()),
                     value.isValid() ? QString::fromLatin1(value.typeName()) : QStringLiteral("invalid"),
                     valueText(value)});
                if (!property.hasNotifySignal())
                    continue;
                auto *relay = new PropertyRelay(replica, p_name, property);
                connect(replica, property.notifySignal(), relay,
                        relay->metaObject()->method(relay->metaObject()->indexOfSlot("notify()")));
            }
            objectReady();
        });
    }

    void addModel(const QString &p_name)
    {
        QAbstractItemModelReplica *model = m_node.acquireModel(p_name);
        m_models[p_name].reset(model);
        ++m_pending;
        connect(model, &QAbstractItemModelReplica::initialized, this, [this, p_name, model] {
            say({QStringLiteral("valid"), p_name});
            sayRows(p_name, model);
            fetch(p_name, model, 0, model->rowCount() - 1);
            objectReady();
        });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this, p_name, model](const QModelIndex &p_first, const QModelIndex &p_last, const QList<int> &p_roles) {
                    const QHash<int, QByteArray> names = model->roleNames();
                    const QList<int> roles = p_roles.isEmpty() ? names.keys() : p_roles;
                    for (int row = p_first.row(); row <= p_last.row(); ++row) {
                        for (int column = p_first.column(); column <= p_last.column(); ++column) {
                            const QModelIndex index = model->index(row, column);
                            for (int role : roles) {
                                if (model->hasData(index, role))
                                    sayData(p_name, index, names.value(role), model->data(index, role));
                            }
                        }
                    }
                });
        const auto rowsMoved = [this, p_name, model] {
            sayRows(p_name, model);
            fetch(p_name, model, 0, model->rowCount() - 1);
        };
        connect(model, &QAbstractItemModel::rowsInserted, this, rowsMoved);
        connect(model, &QAbstractItemModel::rowsRemoved, this, rowsMoved);
        connect(model, &QAbstractItemModel::modelReset, this, rowsMoved);
    }

    static void sayRows(const QString &p_name, const QAbstractItemModel *p_model)
    {
        say({QStringLiteral("rows"), p_name, QString::number(p_model->rowCount())});
    }

    static void sayData(const QString &p_name, const QModelIndex &p_index, const QByteArray &p_role,
                        const QVariant &p_value)
    {
        say({QStringLiteral("data"), p_name, QString::number(p_index.row()), QString::number(p_index.column()),
             QString::fromLatin1(p_role), valueText(p_value)});
    }

    // Asks for every value of the rows; what the replica already holds is reported now, the rest
    // when it arrives.
    void fetch(const QString &p_name, QAbstractItemModelReplica *p_model, int p_first, int p_last)
    {
        const QHash<int, QByteArray> names = p_model->roleNames();
        for (int row = p_first; row <= p_last; ++row) {
            for (int column = 0; column < p_model->columnCount(); ++column) {
                const QModelIndex index = p_model->index(row, column);
                for (auto it = names.cbegin(); it != names.cend(); ++it) {
                    const QVariant value = p_model->data(index, it.key());
                    if (p_model->hasData(index, it.key()))
                        sayData(p_name, index, it.value(), value);
                }
            }
        }
    }

    void objectReady()
    {
        if (--m_pending == 0)
            say({QStringLiteral("ready")});
    }

    void readInput()
    {
        char buffer[4096];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            // The test has gone: so does the client.
            m_input->setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        m_pendingInput.append(buffer, count);
        qsizetype end;
        while ((end = m_pendingInput.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_pendingInput.left(end));
            m_pendingInput.remove(0, end + 1);
            run(line.split(QLatin1Char('\t')));
        }
    }

    void run(const QStringList &p_command)
    {
        const QString verb = p_command.value(0);
        if (verb == QLatin1String("quit")) {
            QCoreApplication::exit(0);
        } else if (verb == QLatin1String("push") && p_command.size() == 4) {
            push(p_command.at(1), p_command.at(2).toLatin1(), p_command.at(3));
        } else if (verb == QLatin1String("write") && p_command.size() == 4) {
            write(p_command.at(1), p_command.at(2).toLatin1(), p_command.at(3));
        } else if (verb == QLatin1String("set") && p_command.size() == 6) {
            setData(p_command.at(1), p_command.at(2).toInt(), p_command.at(3).toInt(), p_command.at(4).toLatin1(),
                    p_command.at(5));
        } else {
            say({QStringLiteral("unknown command"), p_command.join(QLatin1Char(' '))});
        }
    }

    void push(const QString &p_name, const QByteArray &p_slot, const QString &p_value)
    {
        QObject *replica = m_sources.count(p_name) ? m_sources.at(p_name).get() : nullptr;
        const QMetaObject *meta = replica ? replica->metaObject() : nullptr;
        int index = -1;
        for (int i = 0; meta && i < meta->methodCount(); ++i) {
            if (meta->method(i).name() == p_slot && meta->method(i).parameterCount() == 1)
                index = i;
        }
        if (index < 0) {
            say({QStringLiteral("no slot"), p_name, QString::fromLatin1(p_slot)});
            return;
        }
        const QMetaMethod method = meta->method(index);
        QVariant argument = valueOf(p_value, method.parameterMetaType(0));
        if (!argument.isValid()
            || !method.invoke(replica, Qt::DirectConnection,
                              QGenericArgument(method.parameterMetaType(0).name(), argument.data()))) {
            say({QStringLiteral("push failed"), p_name, QString::fromLatin1(p_slot)});
            return;
        }
        say({QStringLiteral("pushed"), p_name, QString::fromLatin1(p_slot)});
    }

    void write(const QString &p_name, const QByteArray &p_property, const QString &p_value)
    {
        QObject *replica = m_sources.count(p_name) ? m_sources.at(p_name).get() : nullptr;
        const int index = replica ? replica->metaObject()->indexOfProperty(p_property.constData()) : -1;
        const QMetaProperty property = index >= 0 ? replica->metaObject()->property(index) : QMetaProperty();
        const QVariant value = property.isValid() ? valueOf(p_value, property.metaType()) : QVariant();
        const bool written = value.isValid() && property.write(replica, value);
        say({written ? QStringLiteral("written") : QStringLiteral("not written"), p_name,
             QString::fromLatin1(p_property)});
    }

    void setData(const QString &p_name, int p_row, int p_column, const QByteArray &p_role, const QString &p_value)
    {
        QAbstractItemModelReplica *model = m_models.count(p_name) ? m_models.at(p_name).get() : nullptr;
        const int role = model ? model->roleNames().key(p_role, -1) : -1;
        if (role < 0) {
            say({QStringLiteral("no role"), p_name, QString::fromLatin1(p_role)});
            return;
        }
        const QModelIndex index = model->index(p_row, p_column);
        // The value takes the type the row holds for the role.
        const QVariant current = model->data(index, role);
        const QVariant value = valueOf(p_value, current.isValid() ? current.metaType() : QMetaType());
        model->setData(index, value.isValid() ? value : QVariant(p_value), role);
        say({QStringLiteral("asked"), p_name, QString::number(p_row), QString::fromLatin1(p_role)});
    }

    QRemoteObjectNode m_node;
    // After the node: the replicas go first.
    std::map<QString, std::unique_ptr<QRemoteObjectReplica>> m_sources;
    std::map<QString, std::unique_ptr<QAbstractItemModelReplica>> m_models;
    int m_pending = 0;
    QSocketNotifier *m_input = nullptr;
    QByteArray m_pendingInput;
};

} // namespace

// The meta-types a dynamic replica builds for the source's enumerations live until the process
// ends: Qt Remote Objects never frees them, which the leak checker would report at exit.
extern "C" const char *__lsan_default_suppressions() { return "leak:libQt6RemoteObjects.so\n"; }

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // A dynamic replica builds the band lists only with their type registered before it acquires.
    qRegisterMetaType<QList<double>>();
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fputs("usage: remote client URL NAME...\n", stderr);
        return 2;
    }
    Client client(QUrl(args.at(1)), args.mid(2));
    return app.exec();
}

#include "remoteclient.moc"
