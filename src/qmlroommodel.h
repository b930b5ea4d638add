#pragma once

#include <QStringListModel>

// The room configurations in the order they were added; the display role is named "display".
class QMLRoomModel : public QStringListModel
{
    Q_OBJECT

public:
    explicit QMLRoomModel(const QStringList &p_rooms);

    // Appends a name unless the list already holds it or its form without diacritics.
    bool addRoom(const QString &p_roomName);
    bool removeRoom(int p_index);
    void clearRooms();
    // A new name for a row (QML or a replica): trimmed, not empty, not another row's name.
    bool setData(const QModelIndex &p_index, const QVariant &p_value, int p_role = Qt::EditRole) override;
    // Whether a row other than p_exceptRow holds the name once both are folded (diacritics removed).
    bool isTaken(const QString &p_roomName, int p_exceptRow = -1) const;

    // Replaces accented Latin letters by their base letters ("Æ" by "AE", "ß" by "s", ...).
    static QString removeDiacritic(const QString &p_text);

    QHash<int, QByteArray> roleNames() const override;
};
