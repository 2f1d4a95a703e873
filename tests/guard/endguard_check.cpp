// Proves the guard of the test programs: each function fails a check and
// then ends the program as code under test might; the program must not
// exit 0 (the tests running it expect it to fail).
#include "session/AppState.h"

#include <QtTest>

#include <cstdlib>

class EndGuardCheck : public QObject {
    Q_OBJECT
private slots:
    void endsThroughHandler()
    {
        QTest::qVerify(false, "false", "a failed check", __FILE__, __LINE__);
        requestProgramEnd(0);
    }
    void endsThroughExit()
    {
        QTest::qVerify(false, "false", "a failed check", __FILE__, __LINE__);
        std::exit(0);
    }
};

QTEST_APPLESS_MAIN(EndGuardCheck)
#include "endguard_check.moc"
