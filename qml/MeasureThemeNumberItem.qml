import QtQuick.Controls

GroupBox {}
