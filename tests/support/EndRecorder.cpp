/*
 * Swaps the program's end handler: while a recorder lives, requests add their code to its list,
 * and its destructor installs the handler that ends the process with 1.
 */
#include "EndRecorder.h"

#include "session/AppState.h"

#include <cstdio>
#include <unistd.h>

EndRecorder::EndRecorder()
{
    app().endRequested = false;
    setProgramEndHandler([this](int code) { codes << code; });
}

EndRecorder::~EndRecorder()
{
    installFailingEndHandler();
    app().endRequested = false;
}

void installFailingEndHandler()
{
    setProgramEndHandler([](int code) {
        std::fprintf(stderr, "FAIL!  : the program was asked to end (code %d) with no EndRecorder\n", code);
        // _exit() flushes no streams, so this must come first.
        std::fflush(nullptr);
        _exit(1);
    });
}
