import QtQuick.Layouts

GridLayout {}
