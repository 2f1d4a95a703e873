/*
 * Holds a second set of paths and five databases and swaps it with the application state around
 * each piece of work. The constructor fills a temporary program folder from templates, then opens
 * the databases while swapped in. Since exchange() undoes itself, its calls must come in pairs.
 */
#include "SecondMachine.h"

#include "TestFolder.h"
#include "app/OpenDataSet.h"
#include "session/AppState.h"

#include <QDir>
#include <QFileInfo>

SecondMachine::SecondMachine()
{
    AppState &s = app();
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("data")))
        return;
    m_program = m_dir.path();
    m_data = m_program + QStringLiteral("/data");
    m_localReference = m_data + QLatin1Char('/') + QFileInfo(s.FileHTTKlocal).fileName();
    m_work = m_data + QStringLiteral("/HT.MDB");
    if (!TestFolder::copyTemplate(QStringLiteral("HTTKgoc.MDB"), m_localReference)
        || !TestFolder::copyTemplate(QStringLiteral("HTgoc.MDB"), m_work))
        return;
    // The machine opens the data set as the start-up does, into the state.
    exchange();
    m_ok = Mofiledulieu();
    exchange();
}

SecondMachine::~SecondMachine()
{
    // Runs before the members are destroyed, so the databases are closed before m_dir deletes
    // their folder.
    for (Database &db : m_dbs)
        db.close();
}

void SecondMachine::exchange()
{
    AppState &s = app();
    std::swap(s.Thumucchuongtrinh, m_program);
    std::swap(s.Thumucdata, m_data);
    std::swap(s.FileHTTKlocal, m_localReference);
    std::swap(s.FileHT, m_work);
    // The position here ties each state database to its slot in m_dbs, so both must keep the same
    // length.
    Database *state[] = {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT};
    for (size_t i = 0; i < m_dbs.size(); ++i)
        state[i]->swap(m_dbs[i]);
}

void SecondMachine::run(const std::function<void()> &work)
{
    exchange();
    work();
    exchange();
}
