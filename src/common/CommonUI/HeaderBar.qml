import QtQuick.Controls

Pane {}
