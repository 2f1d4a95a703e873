// Linked into every test program. A test program must not end with exit
// code 0 in the middle of its run, where a failed check would be hidden:
// the program-end handler fails the program, and an exit() from inside a
// test function turns into exit code 1.
#include "EndRecorder.h"

#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

void endedInsideATest()
{
    if (const char *function = QTest::currentTestFunction()) {
        std::fprintf(stderr, "FAIL!  : the program ended inside %s\n", function);
        std::fflush(stderr);
        _exit(1);
    }
}

const bool installed = [] {
    installFailingEndHandler();
    std::atexit(endedInsideATest);
    return true;
}();

} // namespace
