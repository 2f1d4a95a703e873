#pragma once

#include "vouchers/VoucherRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class DataSetFixture;
class MessageRecorder;
class QRandomGenerator;

// Vouchers on fixed-asset cards made as the voucher window makes them,
// without the window: a card bought, lines picked from it with their
// quantity or amount typed through the cell rules, saved through the
// save, opened again for editing, deleted; the other year opened; each
// card checked against 211/214 of its link. A test class derives from it
// and calls startSteps() from init() and finishSteps() from cleanup().
class AssetVoucherSteps {
public:
    // Each history row of the card with a link takes what the lines of its
    // link post (units, cost on 211, depreciation on 214), and no running
    // figure is below 0.
    static void checkRows(qint64 id);

protected:
    struct Card {
        qint64 id = 0, key = 0, units = 0, cost = 0, dep = 0;   // figures in thousandths
    };
    // A line of a step: posting kind, debit, credit, and the quantity typed
    // after the pick (0: the pick's) or the amount typed (for depreciation
    // and revaluation).
    struct Part {
        const char *kind, *no, *co;
        qint64 units = 0;
        QString amount;
    };
    struct Editing {
        QByteArray base;
        VoucherHeader header;
        QVector<VoucherLine> lines;
    };

    void startSteps();
    void finishSteps();
    qint64 buy(qint64 units, const QString &cost);
    QString save(qint64 editing = 0, const QByteArray &base = {}, const VoucherHeader *stored = nullptr);
    // over: what is typed in the amount cell of each line after its
    // quantity (nullopt: nothing, "" empties it).
    QString step(qint64 cardId, const QList<Part> &parts, const QList<std::optional<QString>> &over = {});
    QString run(qint64 cardId, const QString &step);
    static QList<Part> twoInOne(bool dispose, qint64 a, qint64 b, bool depreciated);
    bool openForEdit(qint64 voucher, Editing *e);
    QString typeAndSave(qint64 voucher, Editing &e, VoucherLine &l, int column, const QString &text);
    QString remove(qint64 voucher);
    bool switchYear();
    Card card(qint64 id);
    void checkAccounts(qint64 id);
    void checkEveryYear(qint64 id);
    QList<Part> partsOf(qint64 cardId, const QString &step);
    static VoucherLine assetLine(const char *kind, const char *no, const char *co);
    static QString thousandths(qint64 v);
    static QString forwardStep(int which, QRandomGenerator &rnd, qint64 value, const QString &typed);

    // The open year's depreciation table: built from the cards (rebuild) or
    // as the work table holds it, then saved over the stored one with its
    // voucher; "" when saved, else the refusal or the error.
    QString saveTable(bool rebuild);
    // The refusal of a table's save followed: rows of cards sold whole
    // deleted from the work table, a table over the residual built again;
    // "" once saved, else what stopped it.
    QString followTableRefusal(QString refused);
    // The open year's table and its voucher deleted as the asset window
    // does; "" when deleted, else the refusal or the error.
    QString deleteTable();
    // The refusal of a table's delete followed: the vouchers it names
    // deleted in their years, the last first, then the table deleted;
    // "" once deleted, else what stopped it. gone: the vouchers deleted
    // ("PC n (dd/mm/yyyy)"), to be entered again.
    QString followDeleteRefusal(const QString &refused, QStringList *gone = nullptr);
    // The vouchers a sentence of a message lists after lead,
    // "PC 3 (05/03/2026), PC 4 (...)".
    static QStringList vouchersListed(const QString &message, const QString &lead);
    // 211 of the card's link over every year opened against its cost; 214
    // of the link with its rows of the years' depreciation tables against
    // its depreciation, each such row as its table holds it; no cost or
    // depreciation on a card of no units; each row against its lines.
    void checkWithTables(qint64 id);

    // What a seeded run of steps draws from.
    // The cards given that still hold units.
    QList<qint64> holding(const QList<qint64> &cards);
    // The ids a query of the finance file lists.
    static QList<qint64> ids(const char *sql);
    // A card bought of 1 to 9 units for a cost drawn; its id (0 when not
    // bought), what: "buy n for x".
    qint64 buyDrawn(QRandomGenerator &rnd, QString *what);
    // A card drawn among those given: the units it holds (left), its value
    // left (đồng) and a number of those units drawn (some).
    struct Drawn {
        qint64 id = 0;
        Card card;
        qint64 left = 0, value = 0, some = 0;
    };
    Drawn drawCard(const QList<qint64> &from, QRandomGenerator &rnd);
    // " n", n units typed, or one time in three "", the pick's.
    static QString unitsTyped(QRandomGenerator &rnd, qint64 some);
    // Each card still on file checked after a step; false, with the steps
    // told, when one failed.
    static bool checkCards(const QList<qint64> &cards, const std::function<void(qint64)> &check, const QStringList &steps);

    int m_voucher = 0;
    qint64 m_saved = 0;   // the id of the voucher saved last
    QString m_year = QStringLiteral("2026");
    bool m_daily = false;   // each voucher a day after the one before
    QString m_date;         // the date of the vouchers saved, when set (before m_daily)
    QStringList m_years;    // the finance files of the years opened
    QStringList m_beforeSave;    // the files as the last save found them
    bool m_storedRefused = false;   // a refused save changed the files
    DataSetFixture *m_set = nullptr;
    MessageRecorder *m_messages = nullptr;
};
