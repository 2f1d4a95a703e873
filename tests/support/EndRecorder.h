#pragma once

#include <QList>

// Records every request to end the program in place of ending it, from its
// making to its end; then the guard of the test programs holds again (a
// request with no recorder fails the test program). Make one in init() of
// every test that can reach a program end.
class EndRecorder {
public:
    EndRecorder();
    ~EndRecorder();
    QList<int> codes;   // the exit code of every request, in order
};

// The handler every test program starts with: a request to end the
// program fails it loudly in place of exiting 0.
void installFailingEndHandler();
