.pragma library

// Waits as a person does before using a popup: until it has opened (its enter transition over),
// rather than until its opacity and scale reach their exact end values: Popup.scale drops a last
// step that is within qFuzzyCompare of the value it holds, so a transition may end a hair below 1.

// What a popup and its window (a QQuickWindow) show, for the message of a failed wait.
function state(p_popup, p_window) {
    return "opened " + p_popup.opened + ", visible " + p_popup.visible + ", opacity " + p_popup.opacity
        + ", scale " + p_popup.scale + ", Window.active " + p_window.active
        + ", activeFocusItem " + p_window.activeFocusItem
}

// Fails p_testCase unless p_popup, shown in p_window, has opened within p_timeout ms (5000 unless
// given); p_what names it in the message.
function opened(p_testCase, p_popup, p_window, p_timeout, p_what) {
    p_testCase.verify(p_popup !== null, (p_what || "popup") + " found")
    if (!waitFor(p_testCase, () => p_popup.opened, p_timeout))
        p_testCase.fail((p_what || "popup") + " not opened: " + state(p_popup, p_window))
}

// Fails p_testCase unless p_item of p_popup has the active focus within p_timeout ms (5000 unless
// given): where the keys a person types must reach it.
function focused(p_testCase, p_popup, p_item, p_window, p_timeout) {
    if (!waitFor(p_testCase, () => p_item.activeFocus, p_timeout))
        p_testCase.fail(p_item + " without the active focus: " + state(p_popup, p_window))
}

function waitFor(p_testCase, p_condition, p_timeout) {
    const timeout = p_timeout || 5000
    for (let waited = 0; !p_condition() && waited < timeout; waited += 50)
        p_testCase.wait(50)
    return p_condition()
}
