#include "qmlroommodel.h"

#include <QDebug>

#include <utility>

QMLRoomModel::QMLRoomModel(const QStringList &p_rooms) : QStringListModel(p_rooms)
{
}

bool QMLRoomModel::isTaken(const QString &p_roomName, int p_exceptRow) const
{
    // Both sides folded: "Scene" and "Scène" are the same room, whichever came first.
    const QString folded = removeDiacritic(p_roomName);
    const QStringList rooms = stringList();
    for (int row = 0; row < rooms.size(); ++row) {
        if (row != p_exceptRow && removeDiacritic(rooms.at(row)) == folded)
            return true;
    }
    return false;
}

bool QMLRoomModel::setData(const QModelIndex &p_index, const QVariant &p_value, int p_role)
{
    if (p_role != Qt::DisplayRole && p_role != Qt::EditRole)
        return false;
    const QString name = p_value.toString().trimmed();
    if (name.isEmpty() || isTaken(name, p_index.row())) {
        qWarning().noquote() << "Refused room name" << p_value.toString()
                             << (name.isEmpty() ? ": empty" : ": already in the list");
        return false;
    }
    return QStringListModel::setData(p_index, name, p_role);
}

bool QMLRoomModel::addRoom(const QString &p_roomName)
{
    if (isTaken(p_roomName))
        return false;
    QStringList rooms = stringList();
    rooms.append(p_roomName);
    setStringList(rooms);
    return true;
}

bool QMLRoomModel::removeRoom(int p_index)
{
    QStringList rooms = stringList();
    if (p_index < 0 || p_index >= rooms.size())
        return false;
    rooms.removeAt(p_index);
    setStringList(rooms);
    return true;
}

void QMLRoomModel::clearRooms()
{
    setStringList({});
}

QString QMLRoomModel::removeDiacritic(const QString &p_text)
{
    static const QHash<char16_t, QLatin1StringView> replacements = [] {
        const std::pair<const char16_t *, const char *> table[] = {
            {u"ÀÁÂÃÄÅ", "A"}, {u"Æ", "AE"},   {u"Ç", "C"},      {u"ÈÉÊË", "E"},    {u"ÌÍÎÏ", "I"},
            {u"Ð", "D"},      {u"Ñ", "N"},    {u"ÒÓÔÕÖØ", "O"}, {u"ÙÚÛÜ", "U"},    {u"ÝŸ¥", "Y"},
            {u"Š", "S"},      {u"Ž", "Z"},    {u"Œ", "OE"},     {u"àáâãäå", "a"},  {u"æ", "ae"},
            {u"ç", "c"},      {u"èéêë", "e"}, {u"ìíîï", "i"},   {u"ðòóôõöø", "o"}, {u"ñ", "n"},
            {u"ùúûüµ", "u"},  {u"ýÿ", "y"},   {u"šß", "s"},     {u"ž", "z"},       {u"œ", "oe"},
        };
        QHash<char16_t, QLatin1StringView> map;
        for (const auto &[from, to] : table) {
            for (const char16_t *c = from; *c; ++c)
                map.insert(*c, QLatin1StringView(to));
        }
        return map;
    }();

    QString result;
    result.reserve(p_text.size());
    for (const QChar c : p_text) {
        const auto it = replacements.constFind(c.unicode());
        if (it == replacements.cend())
            result += c;
        else
            result += *it;
    }
    return result;
}

QHash<int, QByteArray> QMLRoomModel::roleNames() const
{
    return {{Qt::DisplayRole, QByteArrayLiteral("display")}};
}
