#pragma once

class QProcess;

// Makes a child program that a test starts die with the test program, also when the test is
// killed by a time-out or aborts on a sanitizer finding: without it a server started by an
// aborted test keeps running and holds its port and temporary folder. Call before start().
// The kernel sends the signal when the starting thread ends, so start such children from the
// test's main thread.
void ChildDiesWithTest(QProcess& aProcess);
