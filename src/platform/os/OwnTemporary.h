#pragma once

#include <QString>

// A temporary file of the program's own beside a target, named
// ".<target's name>.<16 hex digits>.dumaret-tmp": made new (never over an
// existing file) and locked while this object holds it, so that another
// program's clean-up leaves it alone. create() first removes the
// temporaries of the same target whose writer is gone (their lock is free),
// and nothing else. Removed with this object unless renamed over its target.
class OwnTemporary {
public:
    explicit OwnTemporary(const QString &target);
    ~OwnTemporary();
    OwnTemporary(const OwnTemporary &) = delete;
    OwnTemporary &operator=(const OwnTemporary &) = delete;

    bool create();
    QString path() const { return m_path; }
    // Open for writing, locked; -1 before create().
    int handle() const { return m_fd; }
    // Puts the temporary in the target's place; afterwards this object holds
    // nothing.
    bool renameOverTarget();
    // Removes the temporary now (still locked, so no one else's file).
    void remove();
    // Why create() or renameOverTarget() failed, as the system tells it.
    QString errorString() const { return m_error; }

    // Whether a file name is one this class gives for a target's name.
    static bool isTemporaryOf(const QString &name, const QString &targetName);

private:
    QString m_target;
    QString m_path;
    int m_fd = -1;
    QString m_error;
};
