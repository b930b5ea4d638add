import QtQuick
import QtTest

// The root-context names that the documents rely on, set by the program's own engine set-up with
// the real objects, and the members the documents use of each.
TestCase {
    name: "Registration"

    // The objects by their root-context name; a dotted path reaches a property of one of them.
    function lookup(path) {
        const roots = {
            "CoreApp": CoreApp, "AcqMgr": AcqMgr, "AppMgr": AppMgr, "UpdateMgr": UpdateMgr,
            "LogMgr": LogMgr, "AppSettings": AppSettings, "QML": QML, "QMLAudio": QMLAudio,
            "QMLRealTimeModel": QMLRealTimeModel, "QMLAudioInputModel": QMLAudioInputModel,
            "QMLRoomModel": QMLRoomModel, "QMLRoomFilterModel": QMLRoomFilterModel
        }
        const parts = path.split(".")
        let object = roots[parts[0]]
        for (const part of parts.slice(1))
            object = object[part]
        return object
    }

    function test_rootContextObjects() {
        for (const name of ["CoreApp", "AcqMgr", "AppMgr", "UpdateMgr", "LogMgr", "AppSettings", "QML",
                            "QMLAudio", "QMLRealTimeModel", "QMLAudioInputModel", "QMLRoomModel",
                            "QMLRoomFilterModel"])
            verify(typeof lookup(name) === "object" && lookup(name) !== null, name)
        // The models are the controller's and the settings' own objects, not copies.
        verify(QMLRealTimeModel === QMLAudio.realTimeModel)
        verify(QMLAudioInputModel === QMLAudio.audioInputModel)
        verify(QMLRoomModel === AppSettings.roomModel)
        verify(QMLRoomFilterModel === AppSettings.roomFilterModel)
    }

    function test_buildValues() {
        compare(CoreApp.applicationVersion, "2.0.1")
        compare(CoreApp.organizationName, "quov")
        verify(CoreApp.organizationDomain.length > 0)
        compare(AppMgr.applicationBuildType, 3)
        verify(/^[^@\s]+@[^@\s]+$/.test(AppMgr.organizationContact), AppMgr.organizationContact)
        compare(AppSettings.logo.toString(), "qrc:/zelmora/qml/icons/mic_alt_black_24dp.svg")
        compare(AppSettings.baseSettings.darkModeEnabled, true)
        compare(QMLAudio.recordState, -1)
        compare(QMLAudio.octaveFrequencies.length, 10)
        compare(QMLAudioInputModel.get(-1).description, "No Microphone")
    }

    function test_members_data() {
        const objects = {
            "CoreApp": ["applicationVersion", "organizationName", "organizationNameChanged",
                        "organizationDomain", "organizationDomainChanged"],
            "AppMgr": ["applicationType", "applicationBuildType", "locale", "localeChanged", "currentLocale",
                       "ready", "readyChanged", "messageChanged", "showMessage", "logs", "logsChanged",
                       "hostAddress", "hostAddressChanged", "organizationContact",
                       "organizationContactChanged", "rebootApp", "powerOff", "backup", "restore",
                       "authRequired", "authRequiredChanged", "onAuthenticationRequired", "login"],
            "UpdateMgr": ["updateEnabled", "updateEnabledChanged", "checkUpdates", "updateAvailable",
                          "updateAvailableChanged", "updateMessage", "updateMessageChanged", "startUpdate",
                          "messageChanged", "downloadProgressChanged", "downloadProgressDone"],
            "AcqMgr": ["takeScreenshot", "messageChanged"],
            "AppSettings.baseSettings": [
                "darkModeEnabled", "darkModeEnabledChanged", "displayMenuEnabled", "displayMenuEnabledChanged",
                "displayBottomToolBarEnabled", "displayBottomToolBarEnabledChanged", "windowX", "windowXChanged",
                "windowY", "windowYChanged", "windowHeight", "windowHeightChanged", "windowWidth",
                "windowWidthChanged", "windowVisibility", "windowVisibilityChanged", "silenceUpdate",
                "silenceUpdateChanged", "locale", "localeChanged", "logsRetention", "logsRetentionChanged",
                "logsFolder", "logsFolderChanged", "screenshotFolder", "screenshotFolderChanged", "runAtStartup",
                "runAtStartupChanged", "remoteModeEnabled", "remoteModeEnabledChanged", "remoteModePort",
                "remoteModePortChanged", "remoteBackupEnabled", "remoteBackupEnabledChanged", "reset"],
            "AppSettings": [
                "baseSettings", "initialized", "initializedChanged", "establishment", "establishmentChanged",
                "address", "addressChanged", "postalCode", "postalCodeChanged", "city", "cityChanged", "country",
                "countryChanged", "logo", "logoChanged", "roomIndex", "roomIndexChanged", "addRoom", "removeRoom",
                "filterRooms", "adultModeEnabled", "adultModeEnabledChanged", "maxdBA", "maxdBAChanged", "maxdBC",
                "maxdBCChanged", "regMaxdBA", "regMaxdBAChanged", "regMaxdBC", "regMaxdBCChanged",
                "concertModeEnabled", "concertModeEnabledChanged", "recordTimerEnabled",
                "recordTimerEnabledChanged", "recordTimerStartTime", "recordTimerStartTimeChanged",
                "recordTimerEndTime", "recordTimerEndTimeChanged", "continuousModeTriggerValue",
                "continuousModeTriggerTime", "fastIntegrationTime", "fastIntegrationTimeChanged",
                "slowIntegrationTime", "slowIntegrationTimeChanged", "displaySpectrums", "displaySpectrumsChanged",
                "displayFastLALCeq", "displayFastLALCeqChanged", "invertDBValues", "invertDBValuesChanged",
                "lowLevelColor", "lowLevelColorChanged", "middleLevelColor", "middleLevelColorChanged",
                "highLevelColor", "highLevelColorChanged"],
            "QMLAudio": [
                "recordMode", "recordModeChanged", "recordState", "recordStateChanged", "audioMeasuring",
                "audioMeasuringChanged", "audioRecording", "audioRecordingChanged", "eventName",
                "eventNameChanged", "correctionName", "correctionNameChanged", "elapsedTime", "elapsedTimeChanged",
                "msToTime", "rawLAeq", "rawLAeqChanged", "rawLCeq", "rawLCeqChanged", "fastLAeq", "fastLAeqChanged",
                "fastLCeq", "fastLCeqChanged", "slowLAeq", "slowLAeqChanged", "slowLCeq", "slowLCeqChanged",
                "slowLAeqThemeIndex", "slowLAeqThemeIndexChanged", "slowLCeqThemeIndex",
                "slowLCeqThemeIndexChanged", "fastLAeqThemeIndex", "fastLAeqThemeIndexChanged",
                "fastLCeqThemeIndex", "fastLCeqThemeIndexChanged", "slowMaxLAeq", "slowMaxLAeqChanged",
                "slowMaxLCeq", "slowMaxLCeqChanged", "octaveASpectrums", "octaveASpectrumsChanged",
                "octaveCSpectrums", "octaveCSpectrumsChanged", "octaveFrequencies", "octaveFrequenciesChanged",
                "lAeqOverrunCount", "lAeqOverrunCountChanged", "lCeqOverrunCount", "lCeqOverrunCountChanged",
                "lAeqOverrunTime", "lAeqOverrunTimeChanged", "lCeqOverrunTime", "lCeqOverrunTimeChanged",
                "deviceIndex", "deviceIndexChanged", "refresh", "startCalibration", "cancelCalibration",
                "calibrationStarted", "calibrationStartedChanged", "calibrationElapsedTimer",
                "calibrationElapsedTimerChanged", "getRange", "correctionModel", "correctionModelChanged",
                "correctionResultModel", "correctionResultModelChanged", "audioInputModelChanged"],
            "QMLAudio.correctionModel": ["xMin", "xMinChanged", "xMax", "xMaxChanged", "clear"],
            "QMLAudioInputModel": ["get", "set"],
            "QMLRoomModel": ["rowCount"]
        }
        const rows = []
        for (const object in objects)
            for (const member of objects[object])
                rows.push({ tag: object + "." + member, object: object, member: member })
        return rows
    }
    function test_members(data) {
        const object = lookup(data.object)
        verify(object !== null && object !== undefined, data.object)
        verify(data.member in object, data.tag + " is missing")
    }
}
