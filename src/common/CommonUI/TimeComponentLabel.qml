import QtQuick.Controls

Label {}
