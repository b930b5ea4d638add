// The room list: diacritic folding, adding and removing rooms through the settings object (with
// what is stored and selected), the sorted and filtered view.
#include "applicationsettings.h"
#include "appmgr.h"
#include "settingsfixture.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace SettingsFixture;

namespace {

QStringList filteredRooms(const QAbstractItemModel *p_model)
{
    QStringList rooms;
    for (int row = 0; row < p_model->rowCount(); ++row)
        rooms << p_model->index(row, 0).data().toString();
    return rooms;
}

// A settings object whose room list holds p_rooms, added in that order.
std::unique_ptr<ApplicationSettings> settingsWithRooms(const QStringList &p_rooms)
{
    auto settings = std::make_unique<ApplicationSettings>();
    for (const QString &room : p_rooms)
        settings->addRoom(room);
    return settings;
}

} // namespace

class TestRoomList : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void removeDiacritic_data();
    void removeDiacritic();
    void diacriticTableIsComplete();

    void addRoom_data();
    void addRoom();
    void removeRoom_data();
    void removeRoom();
    void roomsSurviveRestart();
    void editedRowStoredWithNextChange();

    void filterAndSort();
    void roleNames();
};

void TestRoomList::init()
{
    useFreshFile();
}

void TestRoomList::removeDiacritic_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("scene") << QStringLiteral("Scène") << QStringLiteral("Scene");
    QTest::newRow("AE") << QStringLiteral("Æther") << QStringLiteral("AEther");
    QTest::newRow("OE") << QStringLiteral("Œuvre") << QStringLiteral("OEuvre");
    QTest::newRow("sharp s") << QStringLiteral("straße") << QStringLiteral("strase");
    QTest::newRow("micro") << QStringLiteral("µ") << QStringLiteral("u");
    QTest::newRow("yen and Y diaeresis") << QStringLiteral("¥Ÿ") << QStringLiteral("YY");
    QTest::newRow("not in the table") << QStringLiteral("×Þ÷þ") << QStringLiteral("×Þ÷þ");
    QTest::newRow("plain and other scripts")
        << QStringLiteral("Salle 2 - Ω") << QStringLiteral("Salle 2 - Ω");
    QTest::newRow("empty") << QString() << QString();
}

void TestRoomList::removeDiacritic()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(QMLRoomModel::removeDiacritic(text), expected);
}

void TestRoomList::diacriticTableIsComplete()
{
    const QString accented = QStringLiteral("ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝŸ¥ŠŽŒ"
                                            "àáâãäåæçèéêëìíîïðòóôõöøñùúûüµýÿšßžœ");
    const QString folded = QStringLiteral("AAAAAAAECEEEEIIIIDNOOOOOOUUUUYYYSZOE"
                                          "aaaaaaaeceeeeiiiiooooooonuuuuuyysszoe");
    QCOMPARE(accented.size(), 69);
    QCOMPARE(QMLRoomModel::removeDiacritic(accented), folded);
}

void TestRoomList::addRoom_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("first room") << QStringList() << "A" << true << QStringList{"A"};
    QTest::newRow("folded form exists") << QStringList{"Scene"} << "Scène" << false << QStringList{"Scene"};
    QTest::newRow("same accented name") << QStringList{"Scène"} << "Scène" << false << QStringList{"Scène"};
    QTest::newRow("accented form exists")
        << QStringList{"Scène"} << "Scene" << false << QStringList{"Scène"};
    QTest::newRow("other accents, same folded form")
        << QStringList{"Scène"} << "Scéne" << false << QStringList{"Scène"};
    QTest::newRow("case differs") << QStringList{"Scene"} << "scene" << true << QStringList{"Scene", "scene"};
    QTest::newRow("appended, not sorted")
        << QStringList{"Bar", "Cave"} << "Atelier" << true << QStringList{"Bar", "Cave", "Atelier"};
}

void TestRoomList::addRoom()
{
    QFETCH(QStringList, before);
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QFETCH(QStringList, after);

    auto settings = settingsWithRooms(before);
    const int indexBefore = settings->roomIndex();
    QSignalSpy messages(AppMgr::instance(), &AppMgr::messageChanged);

    settings->addRoom(name);
    QCOMPARE(settings->roomModel()->stringList(), after);
    QCOMPARE(settings->roomIndex(), accepted ? after.size() - 1 : indexBefore);
    if (accepted) {
        QCOMPARE(messages.count(), 0);
    } else {
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.first().first().toString(),
                 QStringLiteral("Room or configuration %1 already exists !").arg(name));
    }
    QCOMPARE(settings->baseSettings()->value(QStringLiteral("General/Rooms")).toStringList(), after);
    QCOMPARE(settings->baseSettings()->value(QStringLiteral("General/RoomIndex")).toInt(),
             settings->roomIndex());
}

void TestRoomList::removeRoom_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("selectedAfter");

    const QStringList all{"A", "B", "C"};
    QTest::newRow("first row") << 2 << 0 << QStringList{"B", "C"} << -1;
    QTest::newRow("last row") << 2 << 2 << QStringList{"A", "B"} << 1;
    QTest::newRow("row before the selection") << 2 << 1 << QStringList{"A", "C"} << 0;
    QTest::newRow("below the list") << 2 << -1 << all << 2;
    QTest::newRow("beyond the list") << 1 << 3 << all << 1;
}

void TestRoomList::removeRoom()
{
    QFETCH(int, selected);
    QFETCH(int, index);
    QFETCH(QStringList, after);
    QFETCH(int, selectedAfter);

    auto settings = settingsWithRooms({"A", "B", "C"});
    settings->setRoomIndex(selected);
    const bool changes = after.size() != 3;
    QSignalSpy indexChanged(settings.get(), &ApplicationSettings::roomIndexChanged);
    QSignalSpy reset(settings->roomModel(), &QAbstractItemModel::modelReset);

    settings->removeRoom(index);
    QCOMPARE(settings->roomModel()->stringList(), after);
    QCOMPARE(settings->roomIndex(), selectedAfter);
    QCOMPARE(reset.count(), changes ? 1 : 0);
    QCOMPARE(indexChanged.count(), selectedAfter != selected ? 1 : 0);
    QCOMPARE(settings->baseSettings()->value(QStringLiteral("General/Rooms")).toStringList(), after);
}

void TestRoomList::roomsSurviveRestart()
{
    const QStringList rooms{"Salle, 1", "Scène \"B\"", "@Cave", "Loge ; ǅ"};
    auto settings = settingsWithRooms(rooms);
    QCOMPARE(settings->roomIndex(), 3);
    settings.reset();

    settings = std::make_unique<ApplicationSettings>();
    QCOMPARE(settings->roomModel()->stringList(), rooms);
    QCOMPARE(settings->roomIndex(), 3);

    // Removing the only room leaves an empty list that is still there at the next start.
    settings.reset();
    useFreshFile();
    settings = std::make_unique<ApplicationSettings>();
    settings->addRoom(QStringLiteral("Seule"));
    settings->removeRoom(0);
    settings.reset();
    settings = std::make_unique<ApplicationSettings>();
    QCOMPARE(settings->roomModel()->rowCount(), 0);
    QCOMPARE(settings->roomIndex(), -1);
}

// A row edited through the model interface (as a remote client does) shows at once and reaches
// the file with the next add or remove.
void TestRoomList::editedRowStoredWithNextChange()
{
    auto settings = settingsWithRooms({"A", "B"});
    QMLRoomModel *rooms = settings->roomModel();
    QVERIFY(rooms->setData(rooms->index(1, 0), QStringLiteral("Bar")));
    QCOMPARE(rooms->stringList(), QStringList({"A", "Bar"}));
    QCOMPARE(settings->baseSettings()->value(QStringLiteral("General/Rooms")).toStringList(),
             QStringList({"A", "B"}));

    settings->addRoom(QStringLiteral("Bar"));
    QCOMPARE(rooms->rowCount(), 2);
    settings->addRoom(QStringLiteral("Cave"));
    QCOMPARE(settings->baseSettings()->value(QStringLiteral("General/Rooms")).toStringList(),
             QStringList({"A", "Bar", "Cave"}));
}

void TestRoomList::filterAndSort()
{
    auto settings = settingsWithRooms({"gamma", "alpha", "Beta"});
    const QMLRoomFilterModel *view = settings->roomFilterModel();
    QCOMPARE(view->sourceModel(), settings->roomModel());
    QCOMPARE(filteredRooms(view), QStringList({"alpha", "Beta", "gamma"}));

    settings->filterRooms(QStringLiteral("et"));
    QCOMPARE(filteredRooms(view), QStringList({"Beta"}));
    settings->filterRooms(QStringLiteral("BET"));
    QCOMPARE(filteredRooms(view), QStringList({"Beta"}));
    settings->filterRooms(QStringLiteral("a.*"));
    QCOMPARE(filteredRooms(view), QStringList());
    settings->filterRooms(QString());
    QCOMPARE(filteredRooms(view), QStringList({"alpha", "Beta", "gamma"}));

    settings->addRoom(QStringLiteral("Delta"));
    QCOMPARE(filteredRooms(view), QStringList({"alpha", "Beta", "Delta", "gamma"}));
    settings->removeRoom(1);
    QCOMPARE(filteredRooms(view), QStringList({"Beta", "Delta", "gamma"}));

    // The room model keeps the order of addition; the selection is a room-model row.
    QCOMPARE(settings->roomModel()->stringList(), QStringList({"gamma", "Beta", "Delta"}));
}

void TestRoomList::roleNames()
{
    ApplicationSettings settings;
    const QHash<int, QByteArray> expected{{Qt::DisplayRole, QByteArrayLiteral("display")}};
    QCOMPARE(settings.roomModel()->roleNames(), expected);
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestRoomList test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_roomlist.moc"
