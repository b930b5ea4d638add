import QtQuick.Controls

Drawer {}
