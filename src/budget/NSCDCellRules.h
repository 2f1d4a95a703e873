#pragma once

#include <QString>
#include <QStringList>

class Database;

// The rules of a typed cell in the report grids, over the texts of the
// row in the grid's column order. The grid only applies them.

// What the rules know of the report.
struct NSCDCellContext {
    QString grid;            // the grid's name (DBGridquyettoan, ...)
    QString type;            // Txtloaibaocao
    bool received = true;    // register of received reports
    QString unit;            // Txttendonvi
    QString workingUnit;     // the working unit's profile name
    QString unitType;        // Txtloaidonvi
    QString lastMessage;     // the message last shown (Noidungthongbao)
};

// What the line engine is asked after the row is written.
enum class AfterRowWrite { None, RecalcRow, SubItems29, AssetRollup };

struct NSCDCellResult {
    bool accepted = true;    // false: refused, the row stays as it was
    QString message;         // refusal or hint to show ("" none)
    QStringList row;         // the row's texts once the value is taken
    bool noRegroup = false;  // Khongdinhdang after the rule
    AfterRowWrite after = AfterRowWrite::None;
    QString rowMessage;      // shown when the row is written (unit type missing)
};

// Whether a column of a grid takes typing at all (the item columns and the
// asset codes do not).
bool laOGo(const NSCDCellContext &c, const QStringList &row, int column);

// The refusal of a total row of a consolidated settlement or estimate
// (rows 22-00, 22-02, 24-00, 25-00, 37-00 of B08-, B15-, B15c, B08c), "" when
// the cell may be typed.
QString khoaDongTong(const QString &type, const QString &item, const QString &subItem);
extern const QString kNhapDongChitiet;

// Accepts `typed` into column `column` of `row`.
NSCDCellResult chapnhanO(const NSCDCellContext &c, const QStringList &row, int column, const QString &typed);

// Whether the rules of a grid start with the message channel emptied (the
// public-service settlement and the consolidated grids), so that a hint
// shown before is shown again.
bool xoaThongbaoTruoc(const QString &grid);

// The amount rule: an expression replaced by its value, then regrouped.
QString quytacSotien(const QString &typed, bool *evaluated = nullptr);

// The leading number of an item ("22" -> 22, "I - A" -> 0).
int giatriMuc(const QString &item);

// Roll-ups after a row is written, on the work table ChitieuNSCDtemp (texts
// and numbers of the twelve amount columns): row 29-00 from item 29's
// two-digit sub-items; the parents of an asset code from their children.
// Inside the caller's transaction when it holds one.
bool congTieumuc29(Database &work, QString *error = nullptr);
bool congTSCD(Database &work, const QString &code, QString *error = nullptr);
