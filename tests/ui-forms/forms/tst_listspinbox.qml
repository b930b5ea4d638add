import QtQuick
import QtQuick.Controls
import QtTest
import CommonUI
import TestSupport

// The list spin box: positions map to texts and values strictly, the empty entry, stepping by the
// buttons and wrapping.
TestCase {
    id: testCase

    name: "CustomListSpinBox"
    when: windowShown
    visible: true
    width: 400
    height: 200

    Component {
        id: boxComponent

        CustomListSpinBox {}
    }

    function createBox(values, texts) {
        const box = createTemporaryObject(boxComponent, testCase)
        verify(box !== null)
        if (values !== undefined)
            box.itemValues = values
        if (texts !== undefined)
            box.itemTexts = texts
        return box
    }

    function shownText(box) {
        return box.contentItem.text
    }

    function test_textFromValue_data() {
        return [
            { tag: "empty entry", value: 0, text: "" },
            { tag: "first", value: 1, text: "Low" },
            { tag: "last", value: 3, text: "High" },
            { tag: "past the texts", value: 4, text: "" },
            { tag: "negative", value: -1, text: "" },
        ]
    }
    function test_textFromValue(data) {
        const box = createBox([10, 20, 30], ["Low", "Mid", "High"])
        compare(box.textFromValue(data.value, box.locale), data.text)
    }

    // Each state: value, from, to, text, currentIndex, realValue.
    function checkState(box, value, from, to, text, index, realValue, message) {
        compare(box.value, value, message + ": value")
        compare(box.from, from, message + ": from")
        compare(box.to, to, message + ": to")
        compare(shownText(box), text, message + ": text")
        compare(box.currentIndex, index, message + ": currentIndex")
        compare(box.realValue, realValue, message + ": realValue")
    }

    function test_selectAndStep() {
        const box = createBox(["a", "b", "c"], ["Alpha", "Beta", "Gamma"])
        checkState(box, 0, 0, 1, "", -1, undefined, "lists assigned")

        box.realValue = "b"
        checkState(box, 2, 1, 3, "Beta", 1, "b", "value selected")

        mouseClick(box.down.indicator)
        checkState(box, 1, 1, 3, "Alpha", 0, "a", "down")
        mouseClick(box.down.indicator)
        checkState(box, 1, 1, 3, "Alpha", 0, "a", "down on the first item: the empty entry is gone")

        mouseClick(box.up.indicator)
        mouseClick(box.up.indicator)
        checkState(box, 3, 1, 3, "Gamma", 2, "c", "up twice")
        mouseClick(box.up.indicator)
        checkState(box, 3, 1, 3, "Gamma", 2, "c", "up on the last item: no wrap by default")

        box.wrap = true
        mouseClick(box.up.indicator)
        checkState(box, 1, 1, 3, "Alpha", 0, "a", "up on the last item with wrap")
        mouseClick(box.down.indicator)
        checkState(box, 3, 1, 3, "Gamma", 2, "c", "down on the first item with wrap")
    }

    function test_assignments_data() {
        return [
            { tag: "the current value moves nothing", values: [1, 2, 3], first: 2, second: 2, value: 2 },
            { tag: "duplicates select the first", values: [7, 5, 5], first: 5, second: 5, value: 2 },
            { tag: "a text never matches a number", values: [5, 6], first: 6, second: "5", value: 2 },
            { tag: "an unknown value keeps the item", values: [1, 2, 3], first: 3, second: 9, value: 3 },
        ]
    }
    function test_assignments(data) {
        const box = createBox(data.values, data.values.map(v => "item " + v))
        box.realValue = data.first
        const valueSpy = Spy.on(testCase, box, "valueChanged")
        box.realValue = data.second
        compare(box.value, data.value)
        compare(box.from, 1)
        compare(box.to, data.values.length)
        compare(box.currentIndex, data.value - 1)
        compare(shownText(box), "item " + data.values[data.value - 1])
        if (data.first === data.second)
            compare(valueSpy.count, 0)
    }

    function test_listsReturnToEmptyEntry_data() {
        return [
            { tag: "new values", change: box => { box.itemValues = ["x", "y"] }, count: 2 },
            { tag: "new texts only", change: box => { box.itemTexts = ["X", "Y", "Z"] }, count: 3 },
        ]
    }
    function test_listsReturnToEmptyEntry(data) {
        const box = createBox(["x", "y", "z"], ["X", "Y", "Z"])
        box.realValue = "z"
        compare(shownText(box), "Z")
        data.change(box)
        // Leaving the item clears realValue, which bounds the box by the values again.
        checkState(box, 0, 0, data.count, "", -1, undefined, data.tag)
        // The empty entry can be stepped away from again, up to the new bound.
        mouseClick(box.up.indicator)
        compare(box.value, 1)
        compare(box.realValue, "x")
    }

    function test_emptyListsAskForRefresh() {
        const box = createBox()
        const refreshSpy = Spy.on(testCase, box, "needToRefresh")
        compare(shownText(box), "")
        box.realValue = 42
        compare(refreshSpy.count, 1)
        compare(box.to, 0)
        compare(box.value, 0)
        compare(shownText(box), "")

        // The user of the box answers by filling the lists and assigning the value again.
        box.itemValues = [41, 42]
        box.itemTexts = ["forty-one", "forty-two"]
        box.realValue = undefined
        box.realValue = 42
        compare(refreshSpy.count, 1)
        compare(shownText(box), "forty-two")
        compare(box.currentIndex, 1)
    }

    function test_positionsWithoutItems() {
        const box = createBox()
        compare(box.to, 99)
        for (let i = 1; i <= 3; ++i) {
            mouseClick(box.up.indicator)
            compare(box.value, i)
            compare(box.currentIndex, i - 1)
            compare(box.realValue, undefined)
            compare(shownText(box), "")
        }
    }

    function test_listsOfDifferentLengths() {
        const box = createBox([1, 2, 3], ["one"])
        box.realValue = 3
        compare(box.value, 3)
        compare(shownText(box), "", "no text at that position")
        box.itemTexts = ["one", "two", "three", "four"]
        box.to = 4
        box.value = 4
        compare(shownText(box), "four")
        compare(box.realValue, undefined, "no value at that position")
    }

    function test_shrinkingBoundMovesTheItem() {
        const box = createBox(["a", "b", "c"], ["A", "B", "C"])
        box.realValue = "c"
        box.to = 2
        compare(box.value, 2)
        compare(box.realValue, "b")
        compare(box.currentIndex, 1)
    }

    function test_validatorAndLook() {
        const box = createBox(["a", "b", "c"], ["Alpha", "Beta", "Gamma"])
        box.realValue = "b"
        compare(box.validator.bottom, 1)
        compare(box.validator.top, 3)
        compare(box.down.indicator.x, 0)
        compare(box.up.indicator.x, box.width - box.up.indicator.width)
        compare(box.leftPadding, box.down.indicator.width)
        compare(box.rightPadding, box.up.indicator.width)
        verify(box.implicitWidth >= 192)
        waitForRendering(box)
        verify(TestHooks.saveScreenshot(box, "listspinbox") !== "")
    }
}
