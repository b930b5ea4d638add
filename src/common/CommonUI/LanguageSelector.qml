import QtQuick.Controls

ComboBox {}
