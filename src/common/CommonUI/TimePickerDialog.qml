import QtQuick.Controls

Dialog {}
