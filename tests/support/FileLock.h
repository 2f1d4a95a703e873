#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// A second connection, on a thread of its own, that holds a lock on a data
// file the way another program would: Read holds a shared lock, Write a
// pending write (BEGIN IMMEDIATE + sql), Exclusive shuts out even readers
// (BEGIN EXCLUSIVE + sql). The transaction is committed on release.
class FileLock {
public:
    enum Kind { Read, Write, Exclusive };
    FileLock(const QString &path, Kind kind, const QString &sql = {});
    ~FileLock();
    bool isHeld() const { return m_held; }
    QString error() const { return m_error; }
    // Commits and lets go, now or ms after the call.
    void release(int afterMs = 0);

private:
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_ready = false, m_held = false, m_release = false;
    int m_afterMs = 0;
    QString m_error;
};
