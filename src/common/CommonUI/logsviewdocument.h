#pragma once

#include <QObject>
#include <QQuickTextDocument>
#include <QtQmlIntegration/qqmlintegration.h>

// What the log view needs of its text area's document.
class LogsViewDocument : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Switches off the undo history of a text item's document (TextEdit.textDocument): a read-only
    // view that is only appended to, like the log view, would otherwise keep every change it took.
    Q_INVOKABLE void disableUndo(QQuickTextDocument *p_document) const;
};
