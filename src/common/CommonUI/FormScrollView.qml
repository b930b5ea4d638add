import QtQuick
import QtQuick.Controls

// The content of a dialog or a wizard page: one item, as wide as the view and at least as high.
// Taller than the space the window leaves, it scrolls, so that every field and button can be
// reached with the pointer while the dialog's footer stays in view.
ScrollView {
    id: scroller

    readonly property Item page: contentChildren.length > 0 ? contentChildren[0] : null
    // Taller than its view: the scroll bar shows all the time, beside the content, not over it.
    readonly property bool scrolls: contentHeight > height - topPadding - bottomPadding + 0.5

    // The content's own size, whether the scroll bar shows or not.
    implicitWidth: page ? page.implicitWidth : 0
    implicitHeight: page ? page.implicitHeight : 0
    padding: 0
    rightPadding: scrolls ? ScrollBar.vertical.width : 0
    contentWidth: availableWidth
    contentHeight: page ? page.implicitHeight : 0
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
    ScrollBar.vertical.policy: scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    clip: true

    Binding {
        target: scroller.page
        when: scroller.page !== null
        property: "width"
        value: scroller.availableWidth
    }
    Binding {
        target: scroller.page
        when: scroller.page !== null
        property: "height"
        value: Math.max(scroller.page ? scroller.page.implicitHeight : 0, scroller.availableHeight)
    }
}
