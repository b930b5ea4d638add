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

    // The lists hold every icon that the modules carry, and only those.
    function test_count() {
        compare(Array.from(TestHooks.fileNames(commonUi, "*.svg")), commonUiIcons.map(name => name + ".svg").sort())
        compare(Array.from(TestHooks.fileNames(zelmora, "*.svg")), zelmoraIcons.map(name => name + ".svg").sort())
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
            rows.push({ tag: icon.tag + ".svg", source: icon.address + ".svg", file: icon.address + ".svg" })
            rows.push({ tag: icon.tag, source: icon.address, file: icon.address + ".svg" })
        }
        return rows
    }
    function test_imageLoads(data) {
        verify(TestHooks.svgImages, "the image loader decodes SVG files (package qt6-svg-plugins)")
        const grey = "#808080"
        const frame = createTemporaryQmlObject("import QtQuick; Rectangle { color: \"" + grey + "\" }", testCase)
        const image = createTemporaryObject(imageComponent, frame, { source: data.source })
        verify(image)
        tryCompare(image, "status", Image.Ready)
        // At the size that the file declares, and drawn: on grey, pixels take the icon's colour.
        const size = TestHooks.svgSize(data.file)
        compare(image.implicitWidth, size.width)
        compare(image.implicitHeight, size.height)
        frame.width = image.width
        frame.height = image.height
        waitForRendering(frame)
        const picture = grabImage(frame)
        compare(picture.width, size.width)
        compare(picture.height, size.height)
        let drawn = 0
        for (let x = 0; x < picture.width; ++x) {
            for (let y = 0; y < picture.height; ++y) {
                if (!Qt.colorEqual(picture.pixel(x, y), grey))
                    ++drawn
            }
        }
        verify(drawn > 0, data.source + " draws nothing")
    }

    // Own pictures, drawn large so that a person can look at them.
    function test_ownPictureSheet_data() {
        return ownPictures.map(name => ({ tag: name, address: zelmora + name + ".svg" }))
    }
    function test_ownPictureSheet(data) {
        const path = TestHooks.renderSvg(data.address, "icon-" + data.tag, 192)
        verify(path !== "")
        // 192 pixels on its longer side, in the proportions of the picture, and drawn on the grey
        // (#a0a0a4) below it.
        const declared = TestHooks.svgSize(data.address)
        const saved = TestHooks.imageSize(path)
        compare(Math.max(saved.width, saved.height), 192)
        fuzzyCompare(saved.width / saved.height, declared.width / declared.height, 0.05)
        verify(TestHooks.pixelsUnlike(path, "#a0a0a4") > 0, data.address + " draws nothing")
    }
}
