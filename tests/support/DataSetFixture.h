#pragma once

#include "TestFolder.h"

#include <QString>
#include <QVariantList>

class Database;

// A data set made from the templates in a folder of a temporary program
// folder (finance TCCD2026.MDB, reference HT2026.MDB, assets VTTS.MDB, and
// the local reference and work files), opened into the state.
class DataSetFixture {
public:
    explicit DataSetFixture(const QString &folderName = QStringLiteral("dulieu"));
    ~DataSetFixture();
    bool isValid() const { return m_ok; }
    QString folder() const { return m_dir; }
    // Runs one statement on a database of the state; fails the test on error.
    static bool run(Database &db, const QString &sql, const QVariantList &params = {});
    // Makes another data set folder and opens it in place of the first.
    bool openAnother(const QString &folderName);

private:
    bool make(const QString &folderName);
    TestFolder m_folder;
    QString m_dir;
    bool m_ok = false;
};
