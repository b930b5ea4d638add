import QtQuick.Controls

ApplicationWindow {}
