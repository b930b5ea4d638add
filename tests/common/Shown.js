.pragma library

// What a person sees of an item tree, for the tests that save a screenshot: the texts that are cut
// short and the items that leave their frame. Each returns a list of descriptions, empty when all
// is well, so that a test can verify(list.length === 0, list.join("; ")).

function visibleItems(p_root, p_out) {
    if (!p_root || !p_root.visible || p_root.opacity === 0)
        return p_out
    p_out.push(p_root)
    const children = p_root.children || []
    for (let i = 0; i < children.length; ++i)
        visibleItems(children[i], p_out)
    return p_out
}

function describe(p_item) {
    const name = p_item.objectName ? p_item.objectName : String(p_item).split("(")[0]
    return p_item.text !== undefined ? name + " \"" + p_item.text + "\"" : name
}

// The visible texts (Text, Label) below p_root that do not fit their box: elided or cut after a
// line count, wider than the box, or higher than it (they would run into what lies beside them).
function cutTexts(p_root) {
    const cut = []
    for (const item of visibleItems(p_root, [])) {
        if (item.truncated === undefined || item.contentWidth === undefined || String(item.text) === "")
            continue
        if (item.width <= 0 || item.height <= 0)
            cut.push(describe(item) + " has no room (" + item.width + " x " + item.height + ")")
        else if (item.truncated)
            cut.push(describe(item) + " is cut short")
        else if (item.contentWidth > item.width + 1)
            cut.push(describe(item) + " is " + item.contentWidth + " wide in " + item.width)
        else if (item.contentHeight > item.height + 1)
            cut.push(describe(item) + " is " + item.contentHeight + " high in " + item.height)
    }
    return cut
}

// The items of p_items (visible ones, in any tree) that do not lie inside p_frame.
function outside(p_items, p_frame) {
    const out = []
    for (const item of p_items) {
        if (!item.visible)
            continue
        const box = item.mapToItem(p_frame, 0, 0, item.width, item.height)
        if (box.x < -0.5 || box.y < -0.5 || box.x + box.width > p_frame.width + 0.5
                || box.y + box.height > p_frame.height + 0.5)
            out.push(describe(item) + " at " + box.x + ", " + box.y + ", " + box.width + " x " + box.height
                     + " leaves " + p_frame.width + " x " + p_frame.height)
    }
    return out
}

// The pairs of p_items (visible ones) whose boxes overlap.
function overlapping(p_items) {
    const shown = p_items.filter(item => item.visible)
    const pairs = []
    for (let i = 0; i < shown.length; ++i) {
        const a = shown[i].mapToItem(null, 0, 0)
        for (let j = i + 1; j < shown.length; ++j) {
            const b = shown[j].mapToItem(null, 0, 0)
            if (a.x + shown[i].width > b.x + 0.5 && b.x + shown[j].width > a.x + 0.5
                    && a.y + shown[i].height > b.y + 0.5 && b.y + shown[j].height > a.y + 0.5)
                pairs.push(describe(shown[i]) + " overlaps " + describe(shown[j]))
        }
    }
    return pairs
}

// The box that a text (Text, Label) paints: its content placed in its box by its padding and
// alignment, in the coordinates of p_frame.
function paintedBox(p_text, p_frame) {
    const innerWidth = p_text.width - p_text.leftPadding - p_text.rightPadding
    const innerHeight = p_text.height - p_text.topPadding - p_text.bottomPadding
    const h = p_text.effectiveHorizontalAlignment
    const v = p_text.verticalAlignment
    const x = p_text.leftPadding + (h === Qt.AlignRight ? innerWidth - p_text.contentWidth
                                    : h === Qt.AlignHCenter ? (innerWidth - p_text.contentWidth) / 2 : 0)
    const y = p_text.topPadding + (v === Qt.AlignBottom ? innerHeight - p_text.contentHeight
                                   : v === Qt.AlignVCenter ? (innerHeight - p_text.contentHeight) / 2 : 0)
    return p_text.mapToItem(p_frame, x, y, p_text.contentWidth, p_text.contentHeight)
}

// The pairs of p_texts (visible ones) that stand side by side, their painted texts sharing more
// than a pixel of height, with less than p_gap pixels between them: they would read as one.
function crowded(p_texts, p_gap) {
    const shown = p_texts.filter(text => text.visible && String(text.text) !== "")
    const pairs = []
    for (let i = 0; i < shown.length; ++i) {
        const a = paintedBox(shown[i], null)
        for (let j = i + 1; j < shown.length; ++j) {
            const b = paintedBox(shown[j], null)
            const shared = Math.min(a.y + a.height, b.y + b.height) - Math.max(a.y, b.y)
            if (shared <= 1)
                continue
            const gap = Math.max(b.x - (a.x + a.width), a.x - (b.x + b.width))
            if (gap < p_gap)
                pairs.push(describe(shown[i]) + " and " + describe(shown[j]) + " are " + gap.toFixed(1)
                           + " apart")
        }
    }
    return pairs
}
