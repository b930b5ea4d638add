import QtQuick
import QtTest
import CommonUI
import EngineAPI

// Both QML modules as the program links them, and the enumerations the documents read.
TestCase {
    id: testCase
    name: "Modules"
    when: windowShown
    width: 400
    height: 300

    // DeviceSettings needs the device-utility modules of embedded devices: the embedded tests load
    // it with stand-ins of them.
    readonly property var commonUiTypes: [
        "AboutView", "AppInfo", "ConnectionItem", "CustomListSpinBox", "DebugRectangle", "HeaderBar", "LanguageSelector", "LateralToolBar", "LoginView", "LogsView",
        "MainWindow", "MenuPanel", "TestView", "TimeComponentLabel", "TimePicker", "TimePickerDialog",
        "TimePickerLabel", "VirtualKeyboard"
    ]
    readonly property var zelmoraTypes: [
        "CorrectionPage", "HeaderToolBar", "LegendItem", "MeasurementPage", "MeasurementWidgetItem",
        "MeasureThemeNumberItem", "MicroSettingsItem", "ProfilePage", "RealTimePage", "RoomConfigItem",
        "SettingsPage", "SetupView", "UserInfoItem"
    ]

    function create(source) {
        const object = createTemporaryQmlObject(source, testCase)
        verify(object !== null, source)
        return object
    }

    function test_commonUiTypeCreates_data() {
        return commonUiTypes.map(type => ({ tag: type, type: type }))
    }
    function test_commonUiTypeCreates(data) {
        create("import CommonUI 1.0\n" + data.type + " {}")
    }

    function test_zelmoraTypeCreates_data() {
        const rows = []
        for (const version of ["1.0", "1.4"])
            for (const type of zelmoraTypes)
                rows.push({ tag: type + " " + version, type: type, version: version })
        return rows
    }
    function test_zelmoraTypeCreates(data) {
        create("import zelmora " + data.version + "\n" + data.type + " {}")
    }

    function test_enumerations() {
        compare(Type.TypeUndef, -1)
        compare(Type.TypeEmbedded, 0)
        compare(Type.TypeDesktop, 1)
        compare(Type.TypeMobile, 2)
        // The build type is a plain number: no named values.
        for (const name of ["BuildProd", "BuildDev", "BuildDebug", "BuildRelease", "BuildTypeProd"])
            compare(BuildType[name], undefined, name)
        compare(AppMgr.applicationType, Type.TypeDesktop)
        compare(RecordState.StateUndefined, -1)
        compare(RecordState.StateMeasurement, 8)
        compare(RecordMode.ModeUndefined, -1)
        compare(RecordMode.ModeConcert, 1)
        compare(RecordMode.ModeRehearsals, 2)
    }

    // The names that carry enumerations, and the correction-table row, are no object types.
    function test_uncreatable_data() {
        return [
            { tag: "Measurement", module: "EngineAPI", reason: "error message" },
            { tag: "RecordMode", module: "EngineAPI", reason: "enumerations only" },
            { tag: "RecordState", module: "EngineAPI", reason: "enumerations only" },
            { tag: "Type", module: "CommonUI", reason: "enumerations only" },
            { tag: "BuildType", module: "CommonUI", reason: "enumerations only" }
        ]
    }
    function test_uncreatable(data) {
        let errors = null
        try {
            Qt.createQmlObject("import " + data.module + " 1.0\n" + data.tag + " {}", testCase)
        } catch (error) {
            errors = error.qmlErrors.map(e => e.message)
        }
        verify(errors !== null, data.tag + " was created")
        verify(errors.some(message => message.indexOf(data.reason) >= 0), errors.join("; "))
    }
}
