#pragma once

#include <QString>

class ImportRun;
struct StepOutcome;

// What a target file holds of other machines' files. Every import records
// in the target's table importmap, for each parent row it appended, the
// identity of the source table, the row's id there and its id here; the
// accounting step finds through it the cards its lines name.
//
// Whether a source was imported before is decided by its content: how many
// of the source table's rows the target holds (a copy of the target's own
// file, such as a backup generation, holds nearly all of them; another
// unit's file none).

// Identity of a table of an attached file (schema "src", ...): a digest of
// its first row (lowest id) on the columns that name it. "" when the table
// has no row; false (step failed) when it cannot be read.
bool sourceIdentity(ImportRun &run, const QString &schema, const QString &table, QString *identity);

// Records the parents a copy group just appended (the map of Chepbangdoiid).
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
// its number and name; a report by its unit, period and type; an opening
// balance by its account, unit, party, currency, funding source, bank
// account and budget items; an opening stock row by its warehouse and item.
// "" with the step failed when a column the key needs is missing.
QString rowKey(ImportRun &run, const QString &table, const QString &alias, const QString &schema);

// Counts the source table's rows whose key a row of the target holds.
bool countHeld(ImportRun &run, const QString &table, HeldCount *count);

// One part of an import (vouchers, cards, reports, opening balances and
// stock), decided by how much of it the target holds: more than half,
// imported before (told with the count, nothing added); none, imported
// (asked first when the step asks); some, asked with the count, and when
// a "yes" would add the rows held again, asked even by a step that does
// not ask otherwise.
struct HeldPart {
    QString what;        // "Dữ liệu kế toán, vật tư"
    QString unit;        // "chứng từ"
    QString likeness;    // how a held row is recognised, "(cùng số, ngày, ...)"
    QString question;    // "Có nhập dữ liệu kế toán, vật tư không?"
    QString whenSome;    // what a "yes" does with the rows held
    bool heldAddedAgain; // a "yes" adds the rows held a second time
    HeldCount count;     // the count the part was decided on
};

// Before the question: true when the part is to be imported.
bool decideHeldPart(const HeldPart &part, bool ask, StepOutcome &outcome);

// Under the write lock with the count made again: false (the part dropped
// and told) when the target now holds more of it than when it was decided.
bool stillToImport(const HeldPart &part, const HeldCount &now, StepOutcome &outcome);

// "<what> (<rows> <unit>): <held> <unit> đã có trong dữ liệu <likeness>, dữ liệu
// này đã được nhập trước đây, không nhập lại."
QString alreadyImportedText(const HeldPart &part, const HeldCount &count);
