/*
 * Keeps the program-wide state, the end handler and the window refresher in function-local
 * statics, built on first use, so callers need no set-up order. Both handlers start with a default
 * and can be replaced. The default end handler closes the databases and exits.
 */
#include "session/AppState.h"

#include "session/DataSetPresence.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>

namespace {
std::function<void(int)> &endHandler()
{
    static std::function<void(int)> handler = [](int code) {
        // Closed before the static state goes: Qt SQL's own goes first.
        closeDataSet();
        std::exit(code);
    };
    return handler;
}
std::function<void()> &refresher()
{
    static std::function<void()> r = [] {};
    return r;
}
} // namespace

QString makerLine()
{
    return QStringLiteral("Varonia");
}

void refreshMainWindow()
{
    refresher()();
}

void setMainWindowRefresher(std::function<void()> r)
{
    refresher() = std::move(r);
}

AppState &app()
{
    static AppState state;
    return state;
}

void closeDataSet()
{
    AppState &s = app();
    for (Database *db : {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT})
        db->close();
    // Released last, so the folder does not appear free while its databases are still open.
    releaseDataSetMark();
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
    // Set first, because the default handler does not return.
    app().endRequested = true;
    endHandler()(code);
}

void setProgramEndHandler(std::function<void(int)> handler)
{
    endHandler() = std::move(handler);
}
