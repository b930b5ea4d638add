.pragma library

// The first item below p_root (depth first, p_root included) for which p_test holds, else null.
function find(p_root, p_test) {
    if (!p_root)
        return null
    if (p_test(p_root))
        return p_root
    const children = p_root.children
    for (let i = 0; i < children.length; ++i) {
        const found = find(children[i], p_test)
        if (found)
            return found
    }
    if (p_root.contentItem && p_root.contentItem !== p_root && p_root.children.indexOf(p_root.contentItem) < 0)
        return find(p_root.contentItem, p_test)
    return null
}

// The first item below p_root showing the text p_text.
function byText(p_root, p_text) {
    return find(p_root, item => item.text === p_text)
}

// The first item below p_root whose objectName is p_name.
function byName(p_root, p_name) {
    return find(p_root, item => item.objectName === p_name)
}

// The first object that is no item (a popup, a file dialog) named p_name in the data of p_root or
// of an item below it, else null.
function objectByName(p_root, p_name) {
    let found = null
    find(p_root, item => {
        const data = item.data || []
        for (let i = 0; i < data.length; ++i) {
            if (data[i] && data[i].children === undefined && data[i].objectName === p_name) {
                found = data[i]
                return true
            }
        }
        return false
    })
    return found
}

// The popup (Popup, Dialog, ToolTip) that shows p_item, else null: of the popups declared anywhere in
// p_item's window, the one whose content lies in the same popup item as p_item.
function popupOf(p_item) {
    let top = p_item
    while (top && top.parent)
        top = top.parent
    const popups = []
    find(top, item => {
        const data = item.data || []
        for (let i = 0; i < data.length; ++i) {
            const object = data[i]
            if (object && object.children === undefined && object.opened !== undefined && object.contentItem)
                popups.push(object)
        }
        return false
    })
    for (let item = p_item; item; item = item.parent) {
        const found = popups.find(popup => popup.contentItem === item || popup.contentItem.parent === item)
        if (found)
            return found
    }
    return null
}
