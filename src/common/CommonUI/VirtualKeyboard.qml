import QtQuick
import QtQuick.VirtualKeyboard
import QtQuick.VirtualKeyboard.Settings

// On-screen keyboard of the embedded layout: full-screen editing in the application's language and
// US English, starting in the application's language. The locales are taken once, at creation.
InputPanel {
    id: inputPanel

    Component.onCompleted: {
        VirtualKeyboardSettings.fullScreenMode = true
        VirtualKeyboardSettings.activeLocales = [AppMgr.currentLocale(), "en_US"]
        VirtualKeyboardSettings.locale = AppMgr.currentLocale()
    }
}
