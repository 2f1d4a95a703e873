#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ImportRun;
struct StepOutcome;

// What a target file holds of other machines' files. Every import records
// in the target's table importmap, for each parent row it appended, the
// identity of the source table, the row's id there and its id here; the
// accounting step finds through it the cards its lines name.
//
// Whether a source's rows are here already is decided by their content:
// a row the target holds with the same key is left out (a copy of the
// target's own file, such as a backup generation, holds nearly all of
// them; another unit's file none).

// Identity of a table of an attached file (schema "src", ...): a digest of
// its first row (lowest id) on the columns that name it. "" when the table
// has no row; false (step failed) when it cannot be read.
bool sourceIdentity(ImportRun &run, const QString &schema, const QString &table, QString *identity);

// Records the parents a copy group just appended (the map of Chepbangdoiid),
// and those it left out as held with the target's row that holds them.
bool recordImport(ImportRun &run, const QString &identity, const QString &parentTable);

// Rows of a source table, and how many of them the target holds.
struct HeldCount {
    qint64 rows = 0;
    qint64 held = 0;
    HeldCount &operator+=(const HeldCount &o)
    {
        rows += o.rows;
        held += o.held;
        return *this;
    }
};

// The key a row of `table` is known by, as an SQL text expression on the
// row under `alias` (columns both files have): a voucher (chungtu, UNC) by
// its number, date and its lines' accounts and amounts; a card (TSCD) by
// its number, name and increase date; a report by its unit, period and
// type; an opening balance by its account, unit, party, currency, funding
// source, bank account and budget items; an opening stock row by its
// warehouse and item. "" with the step failed when a column the key needs
// is missing.
QString rowKey(ImportRun &run, const QString &table, const QString &alias, const QString &schema);

// Counts the source table's rows whose key a row of the target holds, and
// keeps them in temp.<heldRows(table)>: old, the source row's id; new, the
// id of the first target row with that key.
bool countHeld(ImportRun &run, const QString &table, HeldCount *count);
QString heldRows(const QString &table);
// Whether both files have the columns the table's key needs.
bool canKnowHeld(ImportRun &run, const QString &table);

// The first rows of the source table held (or not held) by the target, by
// their number, name or account; "..." after `limit` of them. Needs the
// table of countHeld.
bool nameRows(ImportRun &run, const QString &table, bool held, QStringList *names, int limit = 5);

// One table of a part: how its rows are told and how many are held.
struct HeldTable {
    QString table;       // source table
    QString unit;        // "chứng từ"
    QString likeness;    // how a held row is recognised, "(cùng số, ngày, ...)"
    HeldCount count;
    QStringList fresh;   // the first rows the target lacks
    QStringList held;    // the first rows it holds
};

// One part of an import (vouchers with balances and stock, cards, reports).
// A row the target holds with the same key is never added again; the rows
// it lacks come when the user agrees: none held, the part's question (asked
// when the step asks); some held, a question naming both (asked even by a
// step that does not ask when most are held); all held, nothing to add.
struct HeldPart {
    QString what;        // "Dữ liệu kế toán, vật tư"
    QString question;    // "Có nhập dữ liệu kế toán, vật tư không?"
    QList<HeldTable> tables;
    HeldCount total() const;
};

// Counts (and names the first rows of) every table of the part the source
// has; the others count none.
bool countPart(ImportRun &run, HeldPart *part);

// Before the question: true when the part is to be imported.
bool decideHeldPart(const HeldPart &part, bool ask, StepOutcome &outcome);

// Under the write lock with the part counted again: false (told) when the
// target now holds every row of it.
bool stillToImport(const HeldPart &now, StepOutcome &outcome);

// "<what> (<rows> <unit>): <held> <unit> đã có trong dữ liệu <likeness>, không nhập lại."
QString allHeldText(const HeldPart &part);

// After the copy: notes what came ("2 chứng từ") and which rows were left
// out as held.
void noteHeldLeftOut(ImportRun &run, const HeldPart &part, const QString &added);
