#pragma once

#include "TestFolder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class Database;

// A data set made from the templates in a folder of a temporary program
// folder (finance TCCD2026.MDB, reference HT2026.MDB, assets VTTS.MDB, and
// the local reference and work files), opened into the state.
// The files are made once per program: the first fixture of a folder name
// copies the templates, opens them and runs `fill` (which adds the rows the
// tests share); every fixture then opens its own copy of those files.
class DataSetFixture {
public:
    using Fill = std::function<bool()>;
    explicit DataSetFixture(const QString &folderName = QStringLiteral("dulieu"), const Fill &fill = {});
    ~DataSetFixture();
    bool isValid() const { return m_ok; }
    QString folder() const { return m_dir; }
    // Runs one statement on a database of the state; fails the test on error.
    static bool run(Database &db, const QString &sql, const QVariantList &params = {});
    // Every row of every table of the databases, in order: equal before
    // and after a failed write when that write changed nothing.
    static QStringList snapshot(const QList<Database *> &dbs);
    // Makes another data set folder from the templates and opens it in place
    // of the first; the local files stay.
    bool openAnother(const QString &folderName);

private:
    TestFolder m_folder;
    QString m_dir;
    bool m_ok = false;
};

// The open data set copied into `folder` (made when missing) and opened
// there, in place of where it was.
bool moveDataSetInto(const QString &folder);

// Another machine reading a file: holds a read transaction on it from its
// making to its end, so that a COMMIT on that file fails as busy. The busy
// timeout of connections opened meanwhile is short, then restored.
class FileReader {
public:
    explicit FileReader(const QString &path);
    ~FileReader();
    bool isValid() const { return m_ok; }

private:
    std::unique_ptr<Database> m_db;
    int m_timeout = 0;
    bool m_ok = false;
};
