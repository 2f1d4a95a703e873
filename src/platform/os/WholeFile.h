#pragma once

#include "platform/os/OwnTemporary.h"

#include <QIODevice>
#include <QString>

#include <memory>

// A file written whole or not at all. The writes go to a temporary file of
// the program's own beside the target (OwnTemporary); commit() checks that
// every write and the flush to the disk succeeded, then renames the
// temporary over the target. Without a commit, or when it fails, the
// temporary is removed and a file of the target's name stays as it was. A
// file the writer did not make is never touched, whatever its name.
class WholeFile {
public:
    explicit WholeFile(const QString &path);
    ~WholeFile();
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    bool open();
    // Writes go straight to the temporary; a refused one keeps the
    // system's reason.
    QIODevice *device();
    bool commit();
    // Why open(), a write or commit() failed, as the system tells it.
    QString errorString() const;

private:
    bool fail(const QString &why);
    QString m_path;
    std::unique_ptr<OwnTemporary> m_temporary;
    std::unique_ptr<QIODevice> m_device;
    QString m_error;
};
