import CommonUI

// The window shell with the program's tray icon image.
MainWindow {
    systemTrayIconSource: "qrc:/zelmora/qml/icons/mic_alt_black_24dp.svg"
}
