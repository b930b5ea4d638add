import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Templates as T

// Spin box over a list of items: shows the current item's text and publishes its value and its
// position. The spin box's value is the 1-based position; 0 is the empty entry (no item, no text).
T.SpinBox {
    id: control

    // The items' values and texts, in the same order.
    property var itemValues: []
    property var itemTexts: []
    // The current item's value; assigning one selects the first item holding it (strict equality).
    property var realValue
    // Zero-based position of the current item, -1 on the empty entry.
    property int currentIndex: -1

    // A value arrived while there are no items to find it in.
    signal needToRefresh()

    function resetToEmptyEntry() {
        from = 0
        to = 1
        value = 0
    }

    // The lists' initial values are no change: until completion the spin box keeps its defaults.
    QtObject {
        id: lifecycle

        property bool completed: false
    }
    Component.onCompleted: lifecycle.completed = true

    onItemValuesChanged: if (lifecycle.completed) resetToEmptyEntry()
    onItemTextsChanged: if (lifecycle.completed) resetToEmptyEntry()

    onRealValueChanged: {
        const values = control.itemValues
        to = values.length
        if (values.length === 0)
            control.needToRefresh()
        const position = values.indexOf(control.realValue)
        if (position >= 0 && position + 1 !== value) {
            value = position + 1
            from = 1
        }
    }

    onValueChanged: {
        currentIndex = value - 1
        realValue = value >= 1 ? control.itemValues[value - 1] : undefined
    }

    textFromValue: function(value: int, locale: var): string {
        const texts = control.itemTexts
        return value > 0 && value <= texts.length ? String(texts[value - 1]) : ""
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentItem.implicitWidth + (up.indicator ? up.indicator.implicitWidth : 0)
                            + (down.indicator ? down.indicator.implicitWidth : 0))
    implicitHeight: Math.max(implicitContentHeight + topPadding + bottomPadding,
                             implicitBackgroundHeight,
                             up.indicator ? up.indicator.implicitHeight : 0,
                             down.indicator ? down.indicator.implicitHeight : 0)

    spacing: 6
    leftPadding: mirrored ? (up.indicator ? up.indicator.width : 0) : (down.indicator ? down.indicator.width : 0)
    rightPadding: mirrored ? (down.indicator ? down.indicator.width : 0) : (up.indicator ? up.indicator.width : 0)

    validator: IntValidator {
        locale: control.locale.name
        bottom: Math.min(control.from, control.to)
        top: Math.max(control.from, control.to)
    }

    contentItem: TextInput {
        // Bound to the lists too, so that a change of texts shows at once.
        text: control.textFromValue(control.value, control.locale)
        font: control.font
        color: control.enabled ? control.Material.foreground : control.Material.hintTextColor
        selectionColor: control.Material.textSelectionColor
        selectedTextColor: control.Material.foreground
        horizontalAlignment: Qt.AlignHCenter
        verticalAlignment: Qt.AlignVCenter
        cursorDelegate: CursorDelegate {}
        readOnly: !control.editable
        validator: control.validator
        inputMethodHints: control.inputMethodHints
    }

    // A square button over the control's full height, with the Material ripple and a sign drawn by
    // bars.
    component IndicatorButton: RoundButton {
        id: button

        required property T.SpinBox spinBox
        required property bool indicatorPressed
        required property bool indicatorHovered

        implicitWidth: spinBox.Material.touchTarget
        implicitHeight: spinBox.Material.touchTarget
        height: spinBox.height
        width: height
        padding: 0
        flat: true
        focusPolicy: Qt.NoFocus

        background: Item {
            Ripple {
                x: button.spinBox.spacing
                y: button.spinBox.spacing
                width: parent.width - 2 * button.spinBox.spacing
                height: parent.height - 2 * button.spinBox.spacing
                clipRadius: 2
                pressed: button.indicatorPressed || button.pressed
                active: button.indicatorPressed || button.pressed || button.indicatorHovered || button.hovered
                        || button.spinBox.visualFocus
                color: button.spinBox.Material.rippleColor
            }
        }
    }

    down.indicator: IndicatorButton {
        objectName: "downButton"
        spinBox: control
        indicatorPressed: control.down.pressed
        indicatorHovered: control.down.hovered
        x: control.mirrored ? control.width - width : 0
        onClicked: control.decrease()

        contentItem: Item {
            Rectangle {
                x: (parent.width - width) / 2
                y: (parent.height - height) / 2
                width: parent.width / 3
                height: 2
                color: control.enabled ? control.Material.foreground : control.Material.spinBoxDisabledIconColor
            }
        }
    }

    up.indicator: IndicatorButton {
        objectName: "upButton"
        spinBox: control
        indicatorPressed: control.up.pressed
        indicatorHovered: control.up.hovered
        x: control.mirrored ? 0 : control.width - width
        onClicked: control.increase()

        contentItem: Item {
            Rectangle {
                x: (parent.width - width) / 2
                y: (parent.height - height) / 2
                width: Math.min(parent.width / 3, parent.height / 3)
                height: 2
                color: control.enabled ? control.Material.foreground : control.Material.spinBoxDisabledIconColor
            }
            Rectangle {
                x: (parent.width - width) / 2
                y: (parent.height - height) / 2
                width: 2
                height: Math.min(parent.width / 3, parent.height / 3)
                color: control.enabled ? control.Material.foreground : control.Material.spinBoxDisabledIconColor
            }
        }
    }

    background: Item {
        implicitWidth: 192
        implicitHeight: control.Material.touchTarget
    }
}
