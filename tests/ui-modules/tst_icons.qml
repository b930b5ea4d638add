import QtQuick
import QtTest
import TestSupport

// Every icon of both modules: a valid SVG picture on the 24 px grid at its address, and loadable by
// the image loader with and without the ".svg" suffix.
TestCase {
    id: testCase
    name: "Icons"
    when: windowShown

    readonly property string commonUi: "qrc:/qt/qml/CommonUI/icons/"
    readonly property string zelmora: "qrc:/zelmora/qml/icons/"
    readonly property var commonUiIcons: [
        "add_black_24dp", "check_black_24dp", "clear_black_24dp", "content_copy_black_24dp",
        "dark_mode_black_24dp", "delete_black_24dp", "devices_black_24dp", "edit_black_24dp",
        "email_black_24dp", "fullscreen_black_24dp", "fullscreen_exit_black_24dp", "home_black_24dp",
        "info_black_24dp", "integration_instructions_black_24dp", "key_black_24dp", "language_black_24dp",
        "light_mode_black_24dp", "menu_black_24dp", "mimo_24dp", "mimo_disconnect_24dp", "person_black_24dp",
        "power_black_24dp", "question_mark_black_24dp", "screenshot_black_24dp",
        "security_update_black_24dp", "settings_black_24dp", "settings_brightness_black_24dp",
        "sync_black_24dp", "warning_black_24dp", "wifi_black_24dp"
    ]
    readonly property var zelmoraIcons: [
        "fiber_manual_record_alt_black_24dp", "fiber_manual_record_black_24dp", "graphic_eq_black_24dp",
        "measure_adult_off", "measure_adult_on", "measure_child_off", "measure_child_on",
        "mic_alt_black_24dp", "mic_alt_off_black_24dp", "mic_black_24dp", "mic_off_black_24dp",
        "pin_black_24dp", "settings_adult", "show_chart_black_24dp", "software_logo_black_bis",
        "software_logo_full_white", "software_logo_white", "stop_circle_black_24dp",
        "upload_file_black_24dp", "volume_off_black_24dp", "volume_up_black_24dp"
    ]
    // The product's own pictures, drawn for this program.
    readonly property var ownPictures: [
        "measure_adult_off", "measure_adult_on", "measure_child_off", "measure_child_on", "settings_adult",
        "software_logo_black_bis", "software_logo_full_white", "software_logo_white"
    ]

    Component {
        id: imageComponent

        Image {}
    }

    function icons() {
        return commonUiIcons.map(name => ({ tag: "CommonUI/" + name, address: commonUi + name }))
            .concat(zelmoraIcons.map(name => ({ tag: "zelmora/" + name, address: zelmora + name })))
    }

    function test_count() {
        compare(commonUiIcons.length, 30)
        compare(zelmoraIcons.length, 21)
    }

    function test_pictureOnGrid_data() {
        return icons()
    }
    function test_pictureOnGrid(data) {
        const size = TestHooks.svgSize(data.address + ".svg")
        verify(size.width > 0 && size.height > 0, data.address + ".svg is missing or no valid SVG")
        compare(size.height, 24)
        // The full logo carries the name beside the picture.
        compare(size.width, data.tag.endsWith("software_logo_full_white") ? 104 : 24)
    }

    function test_imageLoads_data() {
        const rows = []
        for (const icon of icons()) {
            rows.push({ tag: icon.tag + ".svg", source: icon.address + ".svg" })
            rows.push({ tag: icon.tag, source: icon.address })
        }
        return rows
    }
    function test_imageLoads(data) {
        if (!TestHooks.svgImages)
            skip("the image loader has no SVG plugin here (package qt6-svg-plugins)")
        const image = createTemporaryObject(imageComponent, testCase, { source: data.source })
        verify(image)
        tryCompare(image, "status", Image.Ready)
        verify(image.implicitHeight > 0)
    }

    // Own pictures, drawn large so that a person can look at them.
    function test_ownPictureSheet_data() {
        return ownPictures.map(name => ({ tag: name, address: zelmora + name + ".svg" }))
    }
    function test_ownPictureSheet(data) {
        verify(TestHooks.renderSvg(data.address, "icon-" + data.tag, 192) !== "")
    }
}
