#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

// How the client processes print a value: a list as "[a,b,...]", everything else as its text.
inline QString valueText(const QVariant &p_value)
{
    const QMetaType type = p_value.metaType();
    if (type != QMetaType::fromType<QString>() && type != QMetaType::fromType<QByteArray>()
        && p_value.canConvert<QVariantList>()) {
        QStringList items;
        const QVariantList list = p_value.value<QVariantList>();
        for (const QVariant &item : list)
            items << item.toString();
        return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return p_value.toString();
}
