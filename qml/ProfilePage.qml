import QtQuick.Controls

ScrollView {}
