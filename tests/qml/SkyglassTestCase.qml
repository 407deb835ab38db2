import QtTest 1.2

// A test case that fails on any warning written while it runs, and on any
// written while its document was created (in initTestCase).
TestCase {
    function initTestCase() {
        qmlWarnings.watch()
    }

    // The one warning `message` must be written before the test function ends.
    function expectWarning(message) {
        ignoreWarning(message)
        qmlWarnings.expect(message)
    }
}
