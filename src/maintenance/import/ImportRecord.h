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
// its first row (lowest id) on the columns that name it; a card file's by
// its data set's own identity (dataSetIdentity), or in a file without one by
// its first card's id, key, date and increase row, not its number or name
// (the file stays the one of its earlier import once that card is
// renumbered or renamed there). "" when the table has no row; false (step
// failed) when it cannot be read.
bool sourceIdentity(ImportRun &run, const QString &schema, const QString &table, QString *identity);

// The identity a fixed-assets file carries of its own (khoa.madulieu, given
// when the program first opens it, kept by its copies); "" for a file that
// has none. A card file that has one is known by it (sourceIdentity), not by
// its first card, and a record under it names the source's card for sure.
QString dataSetIdentity(ImportRun &run, const QString &schema);

// The identities the card file of `schema` is recorded under: the current
// one first (its own identity, when it has one), then those drawn from its
// first card as earlier versions drew them (with its first card's number and
// name; without its number), for records made then. Empty when the file
// holds no card.
bool cardFileIdentities(ImportRun &run, const QString &schema, QStringList *identities);

// The identities as an SQL list of texts.
QString identityList(const QStringList &identities);

// Makes the target's table importmap when it has none.
bool ensureImportMap(ImportRun &run);

// Records the parents a copy group just appended (the map of Chepbangdoiid),
// and those it left out as held with the target's row that holds them.
bool recordImport(ImportRun &run, const QString &identity, const QString &parentTable);

// Rows of a source table, how many of them the target holds, and how many
// it holds in another form: a voucher or card of the same number with other
// content (changed here since, or another machine's that shares our number).
// Rows refused are those of the others that no save would store: a
// voucher whose number is not a whole number within the voucher numbers.
struct HeldCount {
    qint64 rows = 0;
    qint64 held = 0;
    qint64 changed = 0;
    qint64 refused = 0;
    // Rows the target lacks in any form, and may take.
    qint64 fresh() const { return rows - held - changed - refused; }
    HeldCount &operator+=(const HeldCount &o)
    {
        rows += o.rows;
        held += o.held;
        changed += o.changed;
        refused += o.refused;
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
// id of the first target row with that key. The rows not held whose
// voucher number (card number) a target row holds go likewise into
// temp.<changedRows(table)>, and the others that are refused into
// temp.<refusedRows(table)>. A card is held only with the same figures and
// history too: one of its number, name and date with others is held in
// another form. A card is known first by the record of an earlier import of
// its file, then by its link key: the card here holding the source card's
// key, when it is that card by its number or name (renumbered here, say)
// with its figures and history, is the one it is (temp.<sameCards()>).
bool countHeld(ImportRun &run, const QString &table, HeldCount *count);
QString heldRows(const QString &table);
// temp.<sameCards()> (old): the source cards of temp.<changedRows("TSCD")>
// that are the source's card (an earlier import of it, or the card of its
// key with its figures and history), not another card of its number.
QString sameCards();
QString changedRows(const QString &table);
QString refusedRows(const QString &table);
// Whether rows of the table carry a voucher number (chungtu, UNC): only
// those are refused, and only for them is there a temp.<refusedRows(table)>.
bool carriesVoucherNumbers(const QString &table);
// Makes temp.<refusedRows(table)> alone: the source's rows that no save
// would store and that are not held (when countHeld made those tables).
bool markRefusedRows(ImportRun &run, const QString &table);
// Whether both files have the columns the table's key needs.
bool canKnowHeld(ImportRun &run, const QString &table);

// The first rows of the source table the target lacks, holds, holds in
// another form, or refuses, by their number, name or account; "..." after
// `limit` of them. A row held in another form is named with the row held,
// "PC01 02/02/2026 (đang có PC01 09/02/2026)", a card with its increase
// dates; a row refused with its number, "PC99 05/01/2026 (số chứng từ
// 3.000.000.000)". Needs the tables of countHeld. The cards held in another
// form that are the source's card (temp.<sameCards()>) are named apart, as
// SameCard, not among Changed.
enum class RowSet { Fresh, Held, Changed, Refused, SameCard };
bool nameRows(ImportRun &run, const QString &table, RowSet which, QStringList *names, int limit = 5);
