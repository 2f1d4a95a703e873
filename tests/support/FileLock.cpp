/*
 * Holds an SQLite lock through a connection that lives wholly on its own thread. The constructor
 * returns only once that thread has reported success or failure, so isHeld() and error() have
 * their values by then. The thread then sleeps until release(), commits after the delay asked for,
 * and closes; the destructor releases and joins it.
 */
#include "FileLock.h"

#include "platform/db/JetFunctions.h"

#include <QFile>

#include <chrono>
#include <sqlite3.h>

FileLock::FileLock(const QString &path, Kind kind, const QString &sql)
{
    const QByteArray file = QFile::encodeName(path);
    // A plain BEGIN locks nothing until the first read, hence the SELECT for Read.
    const char *begin = kind == Read ? "BEGIN; SELECT count(*) FROM sqlite_master;"
                        : kind == Write ? "BEGIN IMMEDIATE;"
                                        : "BEGIN EXCLUSIVE;";
    const QByteArray script = QByteArray(begin) + sql.toUtf8();
    m_thread = std::thread([this, file, script] {
        sqlite3 *db = nullptr;
        char *err = nullptr;
        // The other machine runs the program: its connection has the collation
        // that the indexes of the data files use.
        bool held = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                    && registerJetFunctions(db)
                    && sqlite3_exec(db, script.constData(), nullptr, nullptr, &err) == SQLITE_OK;
        {
            std::unique_lock lock(m_mutex);
            m_held = held;
            // `err` is still null when opening or registering failed, so the text then comes from
            // the connection.
            if (!held)
                m_error = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
            m_ready = true;
            m_cv.notify_all();
            // Waiting gives up the mutex, which lets the constructor go on. A failed lock waits
            // here as well.
            m_cv.wait(lock, [this] { return m_release; });
        }
        sqlite3_free(err);
        if (m_afterMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_afterMs));
        if (held)
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [this] { return m_ready; });
}

FileLock::~FileLock()
{
    release();
    if (m_thread.joinable())
        m_thread.join();
}

void FileLock::release(int afterMs)
{
    std::unique_lock lock(m_mutex);
    // The first call decides: after release(300) the destructor's release() changes nothing, and
    // the commit still comes 300 ms late.
    if (m_release)
        return;
    m_afterMs = afterMs;
    m_release = true;
    m_cv.notify_all();
}
