import QtQuick.Layouts

ColumnLayout {}
