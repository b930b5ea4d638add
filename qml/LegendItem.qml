import QtQuick.Layouts

RowLayout {}
