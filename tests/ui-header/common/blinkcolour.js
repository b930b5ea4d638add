.pragma library

// What a blinking button draws, read from the window's pixels: its most inked pixel (icon or text,
// the one farthest from the bar behind it) against the colours of a blink from `rest` to `signal`,
// each drawn over that bar.

// A colour read from a property follows the property: this one stays as read.
function copy(c) {
    return Qt.rgba(c.r, c.g, c.b, c.a)
}

function channels(c) {
    return [c.r, c.g, c.b]
}

function distance(a, b) {
    let largest = 0
    for (let i = 0; i < 3; ++i)
        largest = Math.max(largest, Math.abs(a[i] - b[i]))
    return largest
}

// The most inked pixel of the image and the bar colour behind the button (at its left edge, half
// way down: the bar's top and bottom edges are shaded).
function ink(image) {
    const bar = channels(image.pixel(1, Math.floor(image.height / 2)))
    let best = bar
    let bestDistance = -1
    // The rows of the icon and the text, clear of the shaded edges.
    for (let y = Math.floor(image.height / 5); y < Math.ceil(image.height * 4 / 5); y += 1) {
        for (let x = 0; x < image.width; x += 1) {
            const pixel = channels(image.pixel(x, y))
            const d = distance(pixel, bar)
            if (d > bestDistance) {
                bestDistance = d
                best = pixel
            }
        }
    }
    return { bar: bar, pixel: best }
}

// The blink's colour at t in [0, 1] (components mixed linearly, alpha included) drawn over the bar.
function drawnAt(rest, signal, t, bar) {
    const mix = (a, b) => a + (b - a) * t
    const alpha = mix(rest.a, signal.a)
    const rgb = [mix(rest.r, signal.r), mix(rest.g, signal.g), mix(rest.b, signal.b)]
    return rgb.map((value, i) => value * alpha + bar[i] * (1 - alpha))
}

// Where the drawn pixel best fits on the blink (t) and how far it is from it (error, 0 to 1 per
// channel).
function fit(image, rest, signal) {
    const drawn = ink(image)
    let best = { t: 0, error: 2 }
    for (let step = 0; step <= 100; ++step) {
        const t = step / 100
        const error = distance(drawn.pixel, drawnAt(rest, signal, t, drawn.bar))
        if (error < best.error)
            best = { t: t, error: error }
    }
    best.pixel = drawn.pixel
    return best
}

// Grabs the button as it blinks until three pictures show it well into a cycle (t >= 0.35, where
// blinks towards other colours or from another background part clearly); every picture must lie
// on the blink from `rest` to `signal`.
// `foreground` gives the button's Material foreground (attached properties are out of reach here).
function verifyDrawnBlink(testCase, button, foreground, rest, signal, what) {
    let telling = 0
    for (let picture = 0; picture < 80 && telling < 3; ++picture) {
        const shown = copy(foreground())
        const result = fit(testCase.grabImage(button), rest, signal)
        testCase.verify(result.error < 0.06, what + ": drawn " + result.pixel.map(v => v.toFixed(3))
                        + " is off the blink from " + rest + " to " + signal + " (error " + result.error.toFixed(3) + ")")
        if (result.t >= 0.35)
            ++telling
        // The next picture once the colour has moved on.
        testCase.tryVerify(() => !Qt.colorEqual(foreground(), shown), 3000, what + ": the blink stopped")
    }
    testCase.verify(telling >= 3, what + ": no picture well into a cycle")
}

// Waits until the button's colour is most of the way to the signal colour (for a screenshot that
// shows the blink's colour).
function waitWellIntoCycle(testCase, foreground, rest, signal) {
    const span = c => Math.max(Math.abs(c.r - rest.r), Math.abs(c.g - rest.g), Math.abs(c.b - rest.b))
    testCase.tryVerify(() => span(foreground()) >= 0.8 * span(signal), 5000,
                       "the blink nears its signal colour")
}
