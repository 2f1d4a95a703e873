#pragma once

#include "assets/AssetContext.h"

#include <QStringList>
#include <QVariantMap>
#include <QVector>

class Database;

// The register's list as Napdanhsachts builds it from the list choice and
// the five filters. A number filter that gives no usable condition is left
// out and named in message; the list is never built with half a condition.
struct AssetListBuild {
    AssetListQuery query;
    QString message;   // the dropped number filters, for the user; empty when none
};
AssetListBuild buildAssetList(const TSCDContext &ctx);

// The depreciation mode's list: the saved rows of the year (none for an empty year).
AssetListQuery depreciationListQuery(const QString &year);

// The three drop-down lists of the filters (NapdslocTSCD), read from the
// list on show as it is (SQL and values) in place of a saved query.
struct AssetFilterLists {
    AssetListQuery units, sections, types;
};
AssetFilterLists filterListQueries(const TSCDContext &ctx, const AssetListQuery &shown);

// The message for a number condition that reads as nothing usable.
QString invalidNumberConditionMessage(const QString &text);

// One asset of the list: what the list grid shows.
struct AssetListRow {
    qint64 id = 0;
    QString tents, sohieuts;
};

// The asset list the window browses: its rows in list order and a position.
class AssetList {
public:
    bool open(Database &db, const AssetListQuery &query);
    QString lastError() const { return m_error; }
    int count() const { return int(m_rows.size()); }
    // 0-based; -1 when the list is empty.
    int position() const { return m_rows.isEmpty() ? -1 : m_pos; }
    void moveTo(int position);   // kept within the list
    void moveLast() { moveTo(count() - 1); }
    bool findId(qint64 id);      // false (position unchanged) when not listed
    qint64 currentId() const { return m_rows.isEmpty() ? 0 : m_rows.at(m_pos).id; }
    const AssetListRow &row(int i) const { return m_rows.at(i); }
    void clear();

private:
    QVector<AssetListRow> m_rows;
    int m_pos = 0;
    QString m_error;
};

// The card of one asset: its columns by lower-case name; empty when not found.
QVariantMap readAssetCard(Database &db, qint64 id, QString *error = nullptr);

// The detail panes' statements for one asset (id 0: no rows).
QString historyQuery();     // chitietNGHM in date order, then line id
QString transfersQuery();   // ChuyengiaoTSCD in line id order
QString repairsQuery();     // SuachuaTSCD in line id order
