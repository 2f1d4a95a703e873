#pragma once

#include <QString>

// The last run-time error caught and not yet cleared; the message dialog
// shows it on Ctrl+End.
void recordLastError(int number, const QString &description);
void clearLastError();
int lastErrorNumber();
QString lastErrorDescription();
