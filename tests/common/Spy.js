.pragma library

// A SignalSpy on the signal p_signalName of p_target, made by p_testCase as a temporary object: the
// test case destroys it after the test function that made it. A signal p_target lacks fails the test.
function on(p_testCase, p_target, p_signalName) {
    const spy = p_testCase.createTemporaryObject(Qt.createComponent("QtTest", "SignalSpy"), p_testCase,
                                                 { target: p_target, signalName: p_signalName })
    p_testCase.verify(spy.valid, "no signal " + p_signalName)
    return spy
}
