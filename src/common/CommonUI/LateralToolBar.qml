import QtQuick.Controls

ToolBar {}
