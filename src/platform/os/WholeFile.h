#pragma once

#include <QSaveFile>
#include <QString>

#include <memory>

// A file written whole or not at all. The writes go to a temporary file in
// the target's folder; commit() checks that every write and the flush to the
// disk succeeded, then renames the temporary over the target. Without a
// commit, or when it fails, the temporary is removed and a file of the
// target's name stays as it was. A temporary that an earlier writer of the
// same target left behind (killed at its rename) is removed on open().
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
    void removeLeftTemporaries() const;
    QString m_path;
    QSaveFile m_file;
    std::unique_ptr<QIODevice> m_device;
    QString m_error;
};
