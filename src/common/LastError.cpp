/*
 * Keeps the most recently recorded error in one static record until it is replaced or cleared;
 * cleared means number 0 and an empty description.
 */
#include "common/LastError.h"

namespace {
struct LastError {
    int number = 0;
    QString description;
};

LastError &last()
{
    static LastError e;
    return e;
}
} // namespace

void recordLastError(int number, const QString &description)
{
    last() = {number, description};
}

void clearLastError()
{
    last() = {};
}

int lastErrorNumber()
{
    return last().number;
}

QString lastErrorDescription()
{
    return last().description;
}
