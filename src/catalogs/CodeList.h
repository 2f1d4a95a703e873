#pragma once

#include "catalogs/ListStore.h"

#include <QString>
#include <QVariantMap>

#include <array>

class Database;

// The three code lists of the chart-of-accounts window, told apart by the
// table name of their setting box.
enum class CodeListKind { Accounts, AssetCategories, Materials };
CodeListKind codeListKind(const QString &tableInFile);

struct CodeListTable {
    QString table, codeColumn, nameColumn;
    bool abbreviationUnique;   // categories and materials; accounts share group codes
};
CodeListTable codeListTable(CodeListKind kind);
ListTable codeListStoreTable(CodeListKind kind);

// The six detail flags of an account, in window order.
inline const std::array<const char *, 6> kAccountFlags{"phongban", "doituong", "nganhang",
                                                       "loaitien", "nguonkinhphi", "MLNSNN"};

// One row as typed: the third box is the carry level (accounts) or the
// rate (categories).
struct CodeEntry {
    QString name, code, third, abbreviation, unit;
    std::array<bool, 6> flags{};
};

// The columns a save writes. An account stores its ticked flags too
// (adding included); the group update copies them to the group on an edit.
QVariantMap codeRowValues(CodeListKind kind, const CodeEntry &e);

// The group code an edit gives the account's group: the typed code when it
// occurs within "4,5,6,7" (empty included), else "3".
QString accountGroupCode(const QString &typed);

// Copies the edited account's settings to every account beginning with the
// first three characters of its trimmed code (compared literally, letter
// case ignored). Runs inside the caller's transaction.
bool updateAccountGroup(Database &db, const CodeEntry &e, QString *error);

// Recomputes lachitiet of a code list: "K" for a code that another stored
// code begins with, "CT" otherwise (prefixes compared literally, letter case
// ignored), writing only the rows that change, in one transaction.
// *changedRows (when given) receives how many changed.
bool Capnhatlachitiet(Database &db, const QString &table, const QString &codeColumn, QString *error = nullptr,
                      int *changedRows = nullptr);
