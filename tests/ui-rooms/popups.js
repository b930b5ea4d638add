.pragma library

.import "../ui-settings/finditem.js" as Find

// The first object that is no item (a popup, a file dialog) named p_name in the data of p_root or
// of an item below it, else null.
function byName(p_root, p_name) {
    let found = null
    Find.find(p_root, item => {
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
