.pragma library

// What the correction page shows and requests in each published record state (RecordState:
// -1 undefined, 0 idle, 1 room correction, 2 paused, 3 room done, 4 room validated, 5 console
// correction, 6 console done, 7 ready for measurement, 8 measurement). request: what a click on the
// step button writes, -1 for nothing (the button is then disabled); pause: null when the pause
// button is hidden; stack: 0 table, 1 chart.
const room = "1. Room measuring"
const console_ = "2. Console measuring"

const rows = [
    { tag: "undefined", state: -1, title: console_, stop: false, request: -1,
      pause: { enabled: false, text: "Resume", micOn: false, request: -1 }, apply: null, stack: 0 },
    { tag: "idle", state: 0, title: room, stop: false, request: 1,
      pause: { enabled: false, text: "Resume", micOn: false, request: -1 }, apply: null, stack: 0 },
    { tag: "room correction", state: 1, title: room, stop: true, request: 3,
      pause: { enabled: true, text: "Pause", micOn: true, request: 2 }, apply: null, stack: 1 },
    { tag: "room paused", state: 2, title: room, stop: true, request: 0,
      pause: { enabled: true, text: "Resume", micOn: false, request: 1 }, apply: null, stack: 1 },
    { tag: "room done", state: 3, title: room, stop: false, request: 1,
      pause: null, apply: { enabled: true }, stack: 0 },
    { tag: "room validated", state: 4, title: console_, stop: false, request: 5,
      pause: null, apply: { enabled: false }, stack: 0 },
    { tag: "console correction", state: 5, title: console_, stop: true, request: 6,
      pause: null, apply: { enabled: false }, stack: 0 },
    { tag: "console done", state: 6, title: console_, stop: false, request: 5,
      pause: null, apply: { enabled: true }, stack: 0 },
    { tag: "ready for measurement", state: 7, title: room, stop: false, request: 1,
      pause: { enabled: false, text: "Pause", micOn: false, request: -1 }, apply: null, stack: 0 },
    { tag: "measurement", state: 8, title: console_, stop: false, request: -1,
      pause: { enabled: false, text: "Resume", micOn: false, request: -1 }, apply: null, stack: 0 }
]

function row(state) {
    return rows.find(r => r.state === state)
}
