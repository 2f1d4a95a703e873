/*
 * Holds the single AppState and the replaceable handler that ends the program; both are local
 * statics made on first use, so they do not depend on the start-up order of other files.
 */
#include "app/AppState.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>

namespace {
std::function<void(int)> &endHandler()
{
    static std::function<void(int)> handler = [](int code) { std::exit(code); };
    return handler;
}
} // namespace

AppState &app()
{
    static AppState state;
    return state;
}

QString programFolder()
{
    const QString home = qEnvironmentVariable("DUMARET_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return QCoreApplication::applicationDirPath();
}

void requestProgramEnd(int code)
{
    // A replaced handler may return, and then the caller runs on.
    endHandler()(code);
}

void setProgramEndHandler(std::function<void(int)> handler)
{
    endHandler() = std::move(handler);
}
