#pragma once

#include <QSaveFile>
#include <QString>

// A file written whole or not at all. The writes go to a temporary file in
// the target's folder; commit() checks that every write and the flush to the
// disk succeeded, then renames the temporary over the target. Without a
// commit, or when it fails, the temporary is removed and a file of the
// target's name stays as it was.
class WholeFile {
public:
    explicit WholeFile(const QString &path);
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    bool open();
    QIODevice *device() { return &m_file; }
    bool commit();
    // Why open() or commit() failed, as the system tells it.
    QString errorString() const { return m_error; }

private:
    bool fail(const QString &why);
    QString m_path;
    QSaveFile m_file;
    QString m_error;
};
