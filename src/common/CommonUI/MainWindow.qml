pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qt.labs.platform as Platform
import Qt.labs.synchronizer

// The window shell: page index, remembered geometry and visibility, theme, screenshot button, bottom
// tool bar with the menu drawer, tray icon and the "Update Available" and "Information" dialogs.
ApplicationWindow {
    id: window

    // Rows {name, iconName, position}, filled by the root document.
    property alias mainMenuModel: menuModel
    // The tray icon's image.
    property url systemTrayIconSource

    // The page shown; the screenshot service drives these three by name.
    property int currentIndex: menuModel.count > 0 ? 0 : -1
    readonly property int menuModelCount: menuModel.count
    readonly property string currentItemName: {
        shell.menuRevision // re-read when a row changes
        return currentIndex >= 0 && currentIndex < menuModel.count ? menuModel.get(currentIndex).name : ""
    }

    // Year, month and day of d in UTC, then the current local hours, minutes and seconds.
    function formattedDate(d: var): string {
        const now = new Date()
        const two = n => (n < 10 ? "0" : "") + n
        return String(d.getUTCFullYear()).padStart(4, "0") + two(d.getUTCMonth() + 1) + two(d.getUTCDate())
               + two(now.getHours()) + two(now.getMinutes()) + two(now.getSeconds())
    }

    objectName: "mainWindow"
    Material.theme: AppSettings.baseSettings.darkModeEnabled ? Material.Dark : Material.Light

    ListModel {
        id: menuModel
    }

    QtObject {
        id: shell

        property int menuRevision: 0
        // Geometry and visibility are written back only once the stored ones have been applied.
        property bool restored: false

        // True when at least a corner of 50 × 50 pixels of the rectangle lies on one screen.
        function onAScreen(px: int, py: int, w: int, h: int): bool {
            const screens = Qt.application.screens // qmllint disable missing-property
            for (let i = 0; i < screens.length; ++i) {
                const s = screens[i]
                const overlapW = Math.min(px + w, s.virtualX + s.width) - Math.max(px, s.virtualX)
                const overlapH = Math.min(py + h, s.virtualY + s.height) - Math.max(py, s.virtualY)
                if (overlapW >= Math.min(w, 50) && overlapH >= Math.min(h, 50))
                    return true
            }
            return false
        }

        function restore() {
            const settings = AppSettings.baseSettings
            let w = settings.windowWidth
            let h = settings.windowHeight
            let px = settings.windowX
            let py = settings.windowY
            // No usable size stored (first start): half the desktop, as when leaving maximized.
            if (w <= 0 || h <= 0) {
                w = Math.floor(window.Screen.desktopAvailableWidth / 2)
                h = Math.floor(window.Screen.desktopAvailableHeight / 2)
            }
            // A place off every screen (a screen that is gone): centred on the window's screen.
            if (!onAScreen(px, py, w, h)) {
                const s = window.screen
                w = Math.min(w, s.width)
                h = Math.min(h, s.height)
                px = s.virtualX + Math.floor((s.width - w) / 2)
                py = s.virtualY + Math.floor((s.height - h) / 2)
            }
            let visibility = settings.windowVisibility
            // Hidden, minimized or an unknown value would leave no window to see.
            if (visibility !== Window.AutomaticVisibility && visibility !== Window.Windowed
                    && visibility !== Window.Maximized && visibility !== Window.FullScreen)
                visibility = Window.Maximized

            restored = true
            window.x = px
            window.y = py
            window.height = h
            window.width = w
            window.visibility = visibility
            // Setting a visibility shows the window already; a second request would contradict it.
            if (!window.visible)
                window.visible = true
        }
    }

    Connections {
        target: menuModel
        function onDataChanged() {
            ++shell.menuRevision
        }
    }

    Component.onCompleted: shell.restore()

    onXChanged: if (shell.restored) AppSettings.baseSettings.windowX = x
    onYChanged: if (shell.restored) AppSettings.baseSettings.windowY = y
    onHeightChanged: if (shell.restored) AppSettings.baseSettings.windowHeight = height
    onWidthChanged: if (shell.restored) AppSettings.baseSettings.windowWidth = width
    onVisibilityChanged: newVisibility => {
        if (!shell.restored)
            return
        const settings = AppSettings.baseSettings
        // Full screen left by the system's window controls, as by the header's button: maximized.
        if (settings.windowVisibility === Window.FullScreen && newVisibility === Window.Windowed) {
            window.visibility = Window.Maximized
            return
        }
        if (settings.windowVisibility === Window.Maximized && newVisibility === Window.Windowed) {
            window.width = Math.floor(Screen.desktopAvailableWidth / 2)
            window.height = Math.floor(Screen.desktopAvailableHeight / 2)
            window.x = Math.floor(window.width / 2)
            window.y = Math.floor(window.height / 2)
        }
        // Hidden and minimized are ignored by the settings.
        settings.windowVisibility = newVisibility
    }

    RoundButton {
        objectName: "screenshotButton"
        z: 99
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 10
        icon.source: "qrc:/qt/qml/CommonUI/icons/screenshot_black_24dp.svg"
        Material.foreground: Material.Green
        ToolTip.text: qsTr("Screenshot")
        onClicked: AcqMgr.takeScreenshot(false)
    }

    footer: LateralToolBar {
        id: lateralToolBar

        visible: AppSettings.baseSettings.displayBottomToolBarEnabled
        menuModel: window.mainMenuModel

        Synchronizer on currentIndex {
            property alias source: window.currentIndex
        }
    }

    // The tray icon brings the window back, wherever the platform has a system tray (asked once);
    // without one the window runs without it (and no tray icon is made, which would only complain).
    Loader {
        id: trayLoader
        objectName: "trayLoader"

        active: SystemTray.available && AppMgr.applicationType === Type.TypeDesktop
        sourceComponent: Platform.SystemTrayIcon {
            objectName: "trayIcon"
            visible: available
            icon.source: window.systemTrayIconSource
            onActivated: {
                window.show()
                window.raise()
                window.requestActivate()
            }
        }
        Component.onCompleted: {
            if (!SystemTray.available)
                console.info("No system tray on this platform: the window runs without its tray icon")
        }
    }

    ConfirmationDialog {
        id: updateDialog
        objectName: "updateDialog"

        width: Math.min(implicitWidth, window.width - 20)
        modal: true
        title: qsTr("Update Available")
        iconSource: "qrc:/qt/qml/CommonUI/icons/security_update_black_24dp.svg"
        textName: "updateLabel"
        contentBelow: [
            ProgressBar {
                id: downloadProgressBar
                objectName: "downloadProgressBar"
                Layout.fillWidth: true
                from: 0
                to: 100
                visible: value > 0 && value < 100
            },
            CheckBox {
                objectName: "silenceUpdateBox"
                text: qsTr("Do not warn me again")
                visible: !downloadProgressBar.visible
                Component.onCompleted: checked = AppSettings.baseSettings.silenceUpdate
                onCheckedChanged: AppSettings.baseSettings.silenceUpdate = checked
            }
        ]

        // "Yes" starts the download and leaves the dialog open on its progress, with "Cancel".
        answers.opaque: true
        answers.buttonSpacing: 0
        answers.buttons: [
            ToolButton {
                objectName: "updateNoButton"
                text: qsTr("No")
                visible: !downloadProgressBar.visible
                Layout.preferredWidth: updateDialog.availableWidth / 2
                onClicked: updateDialog.reject()
            },
            ToolButton {
                objectName: "updateCancelButton"
                text: qsTr("Cancel")
                visible: downloadProgressBar.visible
                Layout.fillWidth: true
                onClicked: updateDialog.reject()
            },
            ToolButton {
                objectName: "updateYesButton"
                text: qsTr("Yes")
                visible: !downloadProgressBar.visible
                Layout.preferredWidth: updateDialog.availableWidth / 2
                onClicked: UpdateMgr.startUpdate()
            }
        ]
    }

    ConfirmationDialog {
        id: infoDialog
        objectName: "infoDialog"

        z: 99
        width: Math.min(implicitWidth, window.width - 20)
        modal: true
        title: qsTr("Information")
        iconSource: "qrc:/qt/qml/CommonUI/icons/info_black_24dp.svg"
        textName: "infoText"

        answers.opaque: true
        answers.buttons: ToolButton {
            objectName: "infoOkButton"
            Layout.fillWidth: true
            text: qsTr("Ok")
            onClicked: infoDialog.accept()
        }
    }

    // Every message for the user: logged, then shown; an open dialog takes the newer text.
    function showInformation(message: string) {
        console.info("Information: " + message)
        infoDialog.open()
        infoDialog.text = message
    }

    Connections {
        target: AcqMgr
        function onMessageChanged(message: string) {
            window.showInformation(message)
        }
    }

    Connections {
        target: AppMgr
        function onMessageChanged(message: string) {
            window.showInformation(message)
        }
    }

    Connections {
        target: UpdateMgr
        function onMessageChanged(message: string) {
            window.showInformation(message)
        }
        function onUpdateAvailableChanged() {
            // "Do not warn me again" silences the manager's own checks, not one the user asked for.
            if (UpdateMgr.updateAvailable && (UpdateMgr.checkAsked || !AppSettings.baseSettings.silenceUpdate)) {
                updateDialog.open()
                updateDialog.text = UpdateMgr.updateMessage
            }
        }
        function onDownloadProgressChanged(value: int) {
            downloadProgressBar.value = value
        }
        function onDownloadProgressDone() {
            downloadProgressBar.value = 0
            updateDialog.close()
        }
    }
}
