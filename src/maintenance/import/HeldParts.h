#pragma once

#include "maintenance/import/ImportRecord.h"

// How the parts of an import are told and decided by the rows the target
// already holds.

// One table of a part: how its rows are told and how many are held.
struct HeldTable {
    QString table;       // source table
    QString unit;        // "chứng từ"
    QString likeness;    // how a held row is recognised, "(cùng số, ngày, ...)"
    QString changedLike; // how a row changed here is recognised, "đã có số nhưng khác số liệu"; "" for none
    HeldCount count;
    QStringList fresh;   // the first rows the target lacks
    QStringList held;    // the first rows it holds
    QStringList changed; // the first rows it holds in another form
    QStringList refused; // the first rows no save would store
    qint64 sameCount = 0;   // of the changed, the cards that are the source's card
    QStringList same;       // the first of them
    qint64 sameOtherwise = 0;   // of those, the cards whose figures or history differ
};

// One part of an import (vouchers with balances and stock, cards, reports).
// A row the target holds with the same key is never added again, nor one
// whose number it holds with other content (a voucher's, a card's, whatever
// their dates): that is left as it is here and named apart. The rows it
// lacks come when the user agrees (a voucher whose number no save takes is
// refused and named): none held, the part's question (asked
// when the step asks); some held, a question naming both (asked even by a
// step that does not ask when most are held); none lacking, nothing to add.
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
// target now lacks no row of it.
bool stillToImport(const HeldPart &now, StepOutcome &outcome);

// "<what> (<rows> <unit>): <held> <unit> đã có trong dữ liệu <likeness>, không nhập lại."
// followed by the rows held changed and the rows refused, named.
QString allHeldText(const HeldPart &part);

// After the copy: notes what came ("2 chứng từ") and which rows were left
// out as held, changed here or refused.
void noteHeldLeftOut(ImportRun &run, const HeldPart &part, const QString &added);
