import QtQuick
import QtQuick.Layouts
import QtTest

// Warnings of documents in test functions (tests/common/documentwarnings.h), run by
// tst_ui_qmlwarnings: the functions named "Fails" fail, those named "Passes" pass.
TestCase {
    id: testCase
    name: "InFunctions"
    when: windowShown

    Component {
        id: nullReader
        Item {
            property Item none: null
            width: none.width
        }
    }
    Component {
        id: throwingHandler
        Item {
            signal poked
            onPoked: undefinedFunction()
        }
    }
    Component {
        id: destructionThrows
        Item {
            Component.onDestruction: undefinedFunction()
        }
    }
    Component {
        id: crowdedGrid
        GridLayout {
            Item {
                Layout.row: 0
                Layout.column: 0
            }
            Item {
                Layout.row: 0
                Layout.column: 0
            }
        }
    }
    Component {
        id: sizelessFont
        Text {
            font.pointSize: 0
        }
    }
    Component {
        id: missingImage
        Image {
            source: "qrc:/no/such/picture.svg"
        }
    }

    function test_bindingFails() {
        verify(createTemporaryObject(nullReader, testCase))
    }
    function test_handlerFails() {
        const item = createTemporaryObject(throwingHandler, testCase)
        verify(item)
        item.poked()
    }
    function test_imageFails() {
        const image = createTemporaryObject(missingImage, testCase)
        verify(image)
        tryCompare(image, "status", Image.Error)
    }
    // A message of Qt's C++ code that only a document causes: two items in one layout cell.
    function test_layoutFails() {
        const grid = createTemporaryObject(crowdedGrid, testCase)
        verify(grid)
        verify(waitForPolish(grid))
    }
    function test_fontFails() {
        verify(createTemporaryObject(sizelessFont, testCase))
    }
    // Each of the rows fails on its own: the warning is armed anew for each.
    function test_rowsFail_data() {
        return [{ tag: "first" }, { tag: "second" }]
    }
    function test_rowsFail() {
        verify(createTemporaryObject(nullReader, testCase))
    }
    // The temporary objects are destroyed after the function and its cleanup: still its own.
    function test_destructionFails() {
        verify(createTemporaryObject(destructionThrows, testCase))
    }
    // A warning that the function expects is taken by ignoreWarning.
    function test_ignoredPasses() {
        ignoreWarning(/TypeError: Cannot read property 'width' of null/)
        verify(createTemporaryObject(nullReader, testCase))
    }
    // Messages of the program's C++ code (here a refused setting) and of the test's own console are
    // no warnings of a document.
    function test_otherMessagesPass() {
        const before = AppSettings.fastIntegrationTime
        AppSettings.fastIntegrationTime = -1
        compare(AppSettings.fastIntegrationTime, before)
        console.warn("a message of the test itself")
    }
}
