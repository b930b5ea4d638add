#include "logsviewdocument.h"

#include <QTextDocument>

void LogsViewDocument::disableUndo(QQuickTextDocument *p_document) const
{
    if (p_document && p_document->textDocument())
        p_document->textDocument()->setUndoRedoEnabled(false);
}
