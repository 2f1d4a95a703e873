#pragma once

#include <QString>

// A lock of the operating system on a whole file, held through an open file
// description of its own: it conflicts with any other holder, in this
// process or another, on this machine or another sharing the folder, and
// is gone when it is released or the process ends, however it ends.
class PresenceLock {
public:
    enum class Mode { Shared, Exclusive };
    // HeldElsewhere: another holder's lock, the lock call's own answer.
    // CannotOpen: the lock's file cannot be opened or made (a folder this
    // user may not write); Failed: the lock call failed otherwise.
    enum class Result { Ok, HeldElsewhere, CannotOpen, Failed };

    PresenceLock() = default;
    ~PresenceLock();
    PresenceLock(const PresenceLock &) = delete;
    PresenceLock &operator=(const PresenceLock &) = delete;

    // Takes the lock on the file (made when missing), or changes the mode of
    // the lock already held on it, without waiting. HeldElsewhere when
    // another holder's lock stands in the way: a lock already held is kept
    // as it was. The error holds the system's text (and the file's path
    // when it cannot be opened).
    Result lock(const QString &file, Mode mode, QString *error = nullptr);
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    // Whether the file locked is still the one at its path: not removed,
    // nor replaced by another, since it was opened.
    bool isAtPath() const;
    QString file() const { return m_file; }
    Mode mode() const { return m_mode; }

private:
    int m_fd = -1;
    QString m_file;
    Mode m_mode = Mode::Shared;
};
