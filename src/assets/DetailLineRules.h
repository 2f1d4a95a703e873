#pragma once

#include <QHash>
#include <QString>
#include <QVariantMap>

class Database;

// The cell rules of the detail grids of a card being entered or edited
// (history, transfers, repairs), on lines held as their columns by
// lower-case name, and the write of a line into its work table.

// Whole thousandths: a x b / 1000 and a / b x 1000, rounded half to even
// (b must not be 0).
qint64 productThousandths(qint64 a, qint64 b);
qint64 quotientThousandths(qint64 a, qint64 b);

// The text column a history grid column (0..15) shows, and the number
// column its after-edit rule stores (columns 3..14; empty for the others).
QString historyTextColumn(int column);
QString historyNumberColumn(int column);

// Which of a history line's unit price and cost was typed last, for the
// units it adds (column 6 or 9) and for those it takes (7 or 10); 0: neither.
struct HistoryTypedLast {
    int increase = 0;
    int decrease = 0;
};

// A typed amount of a history column 3..14: its number beside its text,
// and the amount it derives: unit price and cost follow each other over
// the units the line adds (takes), or over the units held after it ("SL
// mới") on a line that moves none. A quantity typed later derives again
// from the one of price and cost typed last (kept in *last). False, with
// the message, when the text does not read as an amount (nothing set).
bool applyHistoryAmount(QVariantMap &line, int column, const QString &text, QString *message = nullptr,
                        HistoryTypedLast *last = nullptr);

// Whether the asset's stored history holds a depreciation line of the year
// (then no decrease may be typed); the message refusing it.
bool yearDepreciated(Database &vtts, qint64 idtscd, const QString &year, QString *error = nullptr);
QString decreaseRefusal(const QString &year);

// The text column of a transfer (0..3) or repair (0..8) grid column.
QString transferTextColumn(int column);
QString repairTextColumn(int column);

// Writes a line's columns into a work table: a new line (*id 0) is added
// under the card idtscd and *id set to its key. Texts are stored as ''
// when empty.
bool writeWorkLine(Database &ht, const QString &table, qint64 *id, qint64 idtscd, const QVariantMap &values,
                   QString *error = nullptr);
// A line of a work table by its key (empty when not found).
QVariantMap readWorkLine(Database &ht, const QString &table, qint64 id);

// Carrying a change of the card's quantity, cost or opening depreciation
// box into the opening increase line of the work history (Suadongghitang).
// field: "soluongtang", "nguyengiatang" or "sohaomontang".
struct OpeningCarry {
    enum Result { Carried, Skipped, Refused, Failed };
    Result result = Carried;
    QString message;   // Refused: for the user; Failed: the error
    qint64 lineId = 0;
};
// editing: an existing card (its stored quantity in storedQuantity, the
// opening line looked up by its kind "tang" or its reason "Nhập TS cũ");
// otherwise a new card, whose first history line takes the change (made
// when the history is empty), the quantity coming from quantityText when
// the line has none. A cost carried counts as typed last for the line in
// *typedLast (by line id); a quantity carried keeps the price where the
// price was typed last, and otherwise the cost.
OpeningCarry Suadongghitang(Database &ht, const QString &field, const QString &text, bool editing,
                            qint64 storedQuantity, const QString &quantityText, qint64 idtscd,
                            QHash<qint64, HistoryTypedLast> *typedLast = nullptr);

extern const QString kOpeningRefused;
