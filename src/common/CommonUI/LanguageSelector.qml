import QtQuick
import QtQuick.Controls

// Drop-down list of the interface languages. A choice stores the locale code and applies it; when
// the application manager becomes ready the stored code is applied.
ComboBox {
    id: control

    textRole: "text"
    valueRole: "value"
    model: [
        { value: "en_EN", text: Qt.locale("en_EN").nativeLanguageName },
        { value: "fr_FR", text: Qt.locale("fr_FR").nativeLanguageName }
    ]

    // The entry whose value is the code the selector stands for; none while the code is empty or
    // unknown. Reading count keeps the binding in step with the model.
    currentIndex: count > 0 ? indexOfValue(backend.modifier) : -1

    QtObject {
        id: backend

        property string modifier
    }

    function apply(code: string) {
        backend.modifier = code
        AppMgr.locale = Qt.locale(code)
    }

    onActivated: (index) => {
        const code = control.valueAt(index)
        backend.modifier = code
        AppSettings.baseSettings.locale = code
        AppMgr.locale = Qt.locale(code)
    }

    Connections {
        target: AppMgr

        function onReadyChanged() {
            control.apply(AppSettings.baseSettings.locale)
        }
    }
}
