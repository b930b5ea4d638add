import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import zelmora
import TestSupport

// The establishment form on the real settings (completeness, editability, placeholders, the logo
// through its file dialog) and the profile page's layout in landscape and portrait windows.
TestCase {
    id: testCase

    name: "Profile"
    when: windowShown
    visible: true
    width: 1000
    height: 800

    readonly property var fieldNames: ["establishmentNameTextField", "streetNameTextField",
        "postalCodeTextField", "cityTextField", "countryTextField"]
    readonly property var storedNames: ["establishment", "address", "postalCode", "city", "country"]
    readonly property url defaultLogo: "qrc:/zelmora/qml/icons/mic_alt_black_24dp.svg"

    Component {
        id: formComponent

        Pane {
            property alias form: userInfoItem

            width: testCase.width
            height: testCase.height

            UserInfoItem {
                id: userInfoItem

                width: parent.width
            }
        }
    }

    Component {
        id: pageWindow

        Window {
            property alias page: profilePage

            visible: true
            color: Material.backgroundColor
            Material.theme: dark ? Material.Dark : Material.Light

            property bool dark: true

            ProfilePage {
                id: profilePage

                anchors.fill: parent
            }
        }
    }

    function init() {
        wait(0)
        AppSettings.initialized = false
        for (const name of storedNames)
            AppSettings[name] = ""
        AppSettings.logo = defaultLogo
    }

    function createForm() {
        const pane = createTemporaryObject(formComponent, testCase)
        verify(pane !== null)
        waitForRendering(pane)
        return pane.form
    }

    function field(form, objectName) {
        const found = Find.byName(form, objectName)
        verify(found !== null, objectName)
        return found
    }

    function test_filled_data() {
        const rows = [{ tag: "all filled", empty: -1, filled: true }]
        for (let i = 0; i < 5; ++i)
            rows.push({ tag: fieldNames[i] + " empty", empty: i, filled: false })
        rows.push({ tag: "blanks count", empty: -1, text: " ", filled: true })
        return rows
    }
    function test_filled(data) {
        const form = createForm()
        verify(!form.filled)
        verify(!form.establishmentHeaderBarVisible)
        for (let i = 0; i < 5; ++i) {
            const f = field(form, fieldNames[i])
            verify(f.enabled)
            compare(Qt.colorEqual(f.placeholderTextColor, Material.color(Material.Red)), true)
            if (i !== data.empty)
                f.insert(0, data.text || "x")
        }
        compare(form.filled, data.filled)
        for (let i = 0; i < 5; ++i) {
            const f = field(form, fieldNames[i])
            compare(Qt.colorEqual(f.placeholderTextColor, Material.color(Material.Red)), i === data.empty,
                    fieldNames[i])
        }
        compare([form.establishmentName, form.streetName, form.postalCode, form.city, form.country]
                .filter(t => t === "").length, data.empty < 0 ? 0 : 1)
        // Typing stores nothing.
        for (const name of storedNames)
            compare(AppSettings[name], "")
    }

    // A stored value shows and locks its own field only.
    function test_storedValueLocksItsField_data() {
        return fieldNames.map((name, i) => ({ tag: name, index: i }))
    }
    function test_storedValueLocksItsField(data) {
        const form = createForm()
        AppSettings[storedNames[data.index]] = "Stored"
        for (let i = 0; i < 5; ++i) {
            const f = field(form, fieldNames[i])
            compare(f.enabled, i !== data.index, fieldNames[i])
            compare(f.text, i === data.index ? "Stored" : "")
        }
        AppSettings.initialized = true
        verify(form.establishmentHeaderBarVisible)
    }

    function test_logo() {
        const form = createForm()
        const image = Find.byName(form, "vendorImage")
        compare(image.source, defaultLogo)
        const path = TestHooks.renderSvg("qrc:/zelmora/qml/icons/pin_black_24dp.svg", "logo_fixture", 64)
        verify(path !== "")
        const logo = "file://" + path
        const dialog = Find.objectByName(form, "logoFileDialog")
        verify(dialog !== null)
        compare(dialog.title, "Please select logo file : ")
        compare(dialog.nameFilters, ["Image files (*.png *.svg *.jpg)"])

        // Cancelled: nothing changes.
        mouseClick(Find.byText(form, "Upload Logo"))
        tryVerify(() => dialog.visible)
        dialog.selectedFile = logo
        dialog.reject()
        tryVerify(() => !dialog.visible)
        compare(AppSettings.logo, defaultLogo)

        mouseClick(Find.byText(form, "Upload Logo"))
        tryVerify(() => dialog.visible)
        dialog.selectedFile = logo
        dialog.accept()
        tryVerify(() => !dialog.visible)
        compare(AppSettings.logo, logo)
        compare(image.source, logo)
        tryCompare(image, "status", Image.Ready)
    }

    function test_layout_data() {
        return [
            { tag: "landscape dark", width: 1200, height: 800, dark: true, side: true, logo: 100 },
            { tag: "portrait light", width: 800, height: 1200, dark: false, side: false, logo: 150 },
            { tag: "landscape light", width: 1200, height: 800, dark: false, side: true, logo: 100 },
            { tag: "portrait dark", width: 800, height: 1200, dark: true, side: false, logo: 150 },
        ]
    }
    function test_layout(data) {
        AppSettings.initialized = true
        AppSettings.establishment = "Le Club"
        AppSettings.address = "1 rue de la Paix"
        AppSettings.addRoom("Salle A")
        const window = createTemporaryObject(pageWindow, testCase,
                                             { width: data.width, height: data.height, dark: data.dark })
        verify(window !== null)
        tryVerify(() => window.page.width === data.width)
        waitForRendering(window.contentItem)
        const form = Find.find(window.page, i => i.filled !== undefined)
        const rooms = Find.find(window.page, i => i.rows === 4 && i.columns === 3)
        verify(form !== null && rooms !== null)
        const expected = (data.side ? window.page.width / 2 : window.page.width) - 10
        compare(form.width, expected)
        compare(rooms.width, expected)
        const formPos = form.mapToItem(window.contentItem, 0, 0)
        const roomsPos = rooms.mapToItem(window.contentItem, 0, 0)
        if (data.side) {
            compare(roomsPos.y, formPos.y)
            verify(roomsPos.x >= formPos.x + form.width)
        } else {
            compare(roomsPos.x, formPos.x)
            verify(roomsPos.y >= formPos.y + form.height)
        }
        compare(Find.byName(form, "vendorImage").height, data.logo)
        verify(TestHooks.saveScreenshot(window.contentItem, "profile_" + data.tag.replace(" ", "_")) !== "")
        AppSettings.removeRoom(0)
    }
}
