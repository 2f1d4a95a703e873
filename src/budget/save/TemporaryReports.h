#pragma once

#include <QString>
#include <QStringList>

// "BC ĐV chưa QT": temporary reports of the subordinate units that had
// budget transfers (items 43, 44) in the working unit's ledger and sent no
// settlement of a period.

struct NSCDTemporaryResult {
    bool ok = false;
    int candidates = 0;    // names of the ledger's item 43/44 lines
    int made = 0;
    QStringList missing;   // names in the ledger the units catalog lacks
    QStringList skipped;   // units whose report type this data set does not keep
    QStringList noType;    // catalog units whose type gives no temporary report
    QString error;
    bool mayBeStored = false;   // the disk failed the commit: the reports may be stored (error says so)
};

// Makes, in one transaction, a temporary report (marked with the period's
// code) for every candidate unit without a report of its type and period:
// B08- for a federation office, B07- for a grassroots union, B08b for a
// subordinate service unit (only with double-entry accounts); lines from the
// chart of the type's form. `superior` is the working unit's name.
NSCDTemporaryResult LapbaocaotamNSCD(const QString &period, const QString &superior, bool dungTaikhoan);

// Deletes the temporary reports of a period with their lines (vertical and
// horizontal), by the mark of the report, in one transaction. Returns the
// number of reports deleted, -1 on failure (nothing deleted).
int XoabaocaotamNSCD(const QString &period, QString *error = nullptr);

// The closing message of a batch.
QString thongbaoBaocaotam(const NSCDTemporaryResult &r);
