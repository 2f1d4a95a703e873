// Times the account summary, and the carry of the closing balances into the
// next year, against one plain grouped scan of the voucher lines on a made
// data set of one year; the stock card and the asset recompute against
// plain statements over their rows. Each ratio is printed with its target;
// a ratio over it, or a failed step, ends with a non-zero status.
//
//   bench_ledger [--lines N] [--keep DIR]
//
// --lines: voucher lines to make (default 1,000,000, five per voucher);
// --keep: make the data set in DIR (TCCD2025.MDB, HT2025.MDB, HT.MDB) and
// leave it there.

#include "BenchTargets.h"
#include "BenchTemplates.h"
#include "balances/CarryPlan.h"
#include "balances/YearEndCarry.h"
#include "ledger/Laptonghoptaikhoan.h"
#include "ledger/NumberTextSql.h"
#include "ledger/Tinhthekho.h"
#include "ledger/TinhlaiTSCD.h"
#include "session/AppState.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <random>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {

// Owns one prepared statement and finalizes it on destruction, so it has to go out of scope before
// its connection closes. If preparing fails, s stays null and step() returns false, which is where
// callers notice it.
struct Statement {
    sqlite3_stmt *s = nullptr;
    Statement(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    // Parameters count from 1. SQLITE_TRANSIENT has SQLite copy the bytes, which lets callers pass
    // a temporary QByteArray.
    void text(int i, const QByteArray &v) { sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT); }
    void integer(int i, qint64 v) { sqlite3_bind_int64(s, i, v); }
    // Meant for statements that return no rows, as only SQLITE_DONE counts as success. The reset
    // readies the statement for the next row but keeps its bindings, so a column not bound again
    // would repeat its previous value.
    bool step()
    {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    }
};

QByteArray u8(const QString &s) { return s.toUtf8(); }

// Whether every ratio so far is within its target.
bool allMet = true;

// 20 account pairs as a unit posts them over a year.
struct Pair { const char *no, *co; bool foreign; };
// The flag is set on exactly the pairs that touch 1112 or 1122, 5 of the 20, so about a quarter of
// the lines carry USD and a foreign amount. Keep the flag in line with the accounts when adding a
// pair.
const Pair kPairs[] = {
    {"1111", "5111", false}, {"6612", "1111", false}, {"1121", "1111", false}, {"1111", "1121", false},
    {"1112", "1111", true},  {"1111", "1112", true},  {"1122", "1121", true},  {"1121", "1122", true},
    {"3312", "1111", false}, {"1111", "3312", false}, {"1521", "3311", false}, {"2111", "1121", false},
    {"6612", "3121", false}, {"3412", "4612", false}, {"6612", "1121", false}, {"4612", "1121", false},
    {"1122", "5111", true},  {"3341", "1111", false}, {"6624", "1121", false}, {"1531", "1111", false}};

// The generator has a fixed seed, so the same line count gives the same rows on each run and
// timings can be compared. Everything goes in as one transaction, and the first row that fails
// ends the filling.
bool makeDataSet(sqlite3 *db, int lines)
{
    std::mt19937 rng(2025);
    QStringList units, parties, banks, numbers;
    for (int i = 1; i <= 30; ++i)
        units << QStringLiteral("Phòng ban số %1").arg(i);
    for (int i = 1; i <= 200; ++i)
        parties << QStringLiteral("Công ty Thương mại Dịch vụ số %1").arg(i);
    // banks and numbers are filled side by side, so one index picks a bank and its account number:
    // index 0 is branch 1 with 431100007919.
    for (int i = 1; i <= 5; ++i) {
        banks << QStringLiteral("Ngân hàng Nông nghiệp chi nhánh %1").arg(i);
        numbers << QStringLiteral("43110000%1").arg(i * 7919);
    }
    const QStringList funds = {"Kinh phí CĐ", "Đoàn phí CĐ", "Ngân sách nhà nước", "Thu khác"};
    const QStringList items = {"22", "23", "31", "32", "33", "34", "37"};
    const QString vnd = QStringLiteral("Đồng Việt Nam");
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    Statement h(db, "INSERT INTO chungtu (id, soct, ngayct, ngayctchuan, loaict, sohieuct, noidunggiaodich) "
                    "VALUES (?,?,?,?,?,?,?)");
    Statement l(db, "INSERT INTO chitietct (id, idct, chitietctid, Matkno, Matkco, tennguonkinhphino, Tennguonkinhphico, "
                    "Tenphongbanno, Tenphongbanco, Tendoituongno, Tendoituongco, Tennganhangno, Tennganhangco, "
                    "SHtaikhoannganhangno, SHtaikhoannganhangco, Diengiai, Loaitien, Sotienvnd, Strsotienvnd, "
                    "Sotienngoaite, MucNSCD, TieumucNSCD, ChitieuNSCD, IDnganhangno) "
                    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // Fewer than five lines still make one voucher, which also keeps the divisions below from
    // dividing by zero.
    const int vouchers = qMax(1, lines / 5);
    const QDate start(2025, 1, 1);
    qint64 lineId = 0;
    for (int v = 1; v <= vouchers; ++v) {
        // Spreads the vouchers evenly and in date order over the 365 days. With 200,000 of them,
        // voucher 1 falls on 1 January, and the last has offset 199,999 * 365 / 200,000 = 364,
        // which is 31 December. The product is taken in 64 bits so that large counts fit.
        const QDate d = start.addDays(int(qint64(v - 1) * 365 / vouchers));
        h.integer(1, v);
        h.integer(2, v);
        h.text(3, u8(d.toString("dd/MM/yyyy")));
        // The year-first form sorts as text in date order, which dd/MM/yyyy does not.
        h.text(4, u8(d.toString("yyyyMMdd")));
        h.text(5, "Phiếu thu");
        h.text(6, u8(QStringLiteral("PT %1").arg(v)));
        h.text(7, u8(QStringLiteral("Nội dung giao dịch số %1").arg(v)));
        if (!h.step())
            return false;
        // The remainder goes to the first vouchers one line each, so the total is exact: 1,000,003
        // lines over 200,000 vouchers give six lines to the first three and five to the others.
        const int count = lines / vouchers + (v <= lines % vouchers ? 1 : 0);
        for (int k = 0; k < count; ++k) {
            const Pair &p = kPairs[rng() % std::size(kPairs)];
            const int bank = int(rng() % banks.size());
            // Amounts run from 1,000,000 to 50,000,000,000 in whole millions; the upper end does
            // not fit in 32 bits, hence the cast before multiplying.
            const qint64 amount = qint64(rng() % 50000 + 1) * 1000000;
            l.integer(1, ++lineId);
            l.integer(2, v);
            l.integer(3, k + 1);
            l.text(4, p.no);
            l.text(5, p.co);
            l.text(6, u8(funds.at(int(rng() % funds.size()))));
            l.text(7, u8(funds.at(int(rng() % funds.size()))));
            l.text(8, u8(units.at(int(rng() % units.size()))));
            l.text(9, u8(units.at(int(rng() % units.size()))));
            l.text(10, u8(parties.at(int(rng() % parties.size()))));
            l.text(11, u8(parties.at(int(rng() % parties.size()))));
            l.text(12, u8(banks.at(bank)));
            // The debit side takes the drawn bank and the credit side the next one, with index 4
            // wrapping to 0, so the two sides of a line never name the same bank.
            l.text(13, u8(banks.at((bank + 1) % banks.size())));
            l.text(14, u8(numbers.at(bank)));
            l.text(15, u8(numbers.at((bank + 1) % banks.size())));
            l.text(16, u8(QStringLiteral("Diễn giải dòng %1").arg(k + 1)));
            l.text(17, p.foreign ? QByteArray("USD") : u8(vnd));
            l.integer(18, amount);
            l.text(19, QByteArray::number(amount / 1000));
            // Amounts are whole millions, so dividing by 25,000 leaves no remainder: 1,000,000
            // gives 40.
            l.integer(20, p.foreign ? amount / 25000 : 0);
            l.text(21, u8(items.at(int(rng() % items.size()))));
            l.text(22, "00");
            l.text(23, "Chi hoạt động");
            // Only December lines can get the non-zero value, about one in fifty of them. The
            // random number is drawn only in December, so changing this condition shifts the
            // figures of the rows after it.
            l.integer(24, d.month() == 12 && rng() % 50 == 0 ? 9999 : 0);
            if (!l.step())
                return false;
        }
    }
    Statement o(db, "INSERT INTO sodudaunam (matk, tenphongban, tendoituong, loaitien, tennguonkinhphi, tennganhang, "
                    "SHtaikhoannganhang, sodudaunamvndno, sodudaunamvndco, sodudaunamngoaiteno, sodudaunamngoaiteco) "
                    "VALUES (?,?,?,?,?,?,?,?,?,?,?)");
    // The 300 opening balances go through the 20 pairs 15 times. Two rows in three are debit
    // balances on the pair's first account, the others credit balances on its second; the opposite
    // side is written as 0, in both currencies.
    for (int i = 0; i < 300; ++i) {
        const Pair &p = kPairs[i % std::size(kPairs)];
        const bool debit = i % 3 != 0;
        const qint64 amount = qint64(rng() % 900000 + 1) * 1000000;
        o.text(1, debit ? p.no : p.co);
        o.text(2, u8(units.at(i % units.size())));
        o.text(3, u8(parties.at(i % parties.size())));
        o.text(4, p.foreign ? QByteArray("USD") : u8(vnd));
        o.text(5, u8(funds.at(i % funds.size())));
        o.text(6, u8(banks.at(i % banks.size())));
        o.text(7, u8(numbers.at(i % banks.size())));
        o.integer(8, debit ? amount : 0);
        o.integer(9, debit ? 0 : amount);
        o.integer(10, p.foreign && debit ? amount / 25000 : 0);
        o.integer(11, p.foreign && !debit ? amount / 25000 : 0);
        if (!o.step())
            return false;
    }
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Reads the timer without restarting it, so callers start it again before each step they time.
double seconds(QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e9;
}

// The stock card of 2,000 items over 100,000 ledger rows, against one
// GROUP BY on the item key.
bool benchStockCard(const QString &dir)
{
    const QString file = dir + QStringLiteral("/TCCDstock.MDB");
    Database db;
    if (!copyTemplate(QStringLiteral("TCCDgoc.MDB"), file) || !db.open(file)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        return false;
    }
    // A seed of its own keeps the stock rows the same whatever was made before them.
    std::mt19937 rng(7);
    db.exec(QStringLiteral("BEGIN"));
    {
        // The inner block ends the insert statement before the COMMIT and before the file is
        // copied.
        Statement ins(db.handle(), "INSERT INTO vattuHH (idct, IDchitietct, ngayctchuan, tenkho, tenvtts, masovtts, "
                                   "donvitinh, matk, diengiai, dongia, strdongia, soluongnhap, SotienVNDnhap, "
                                   "soluongxuat, SotienVNDxuat) VALUES (?, ?, ?, ?, ?, ?, 'cái', '152', 'Nhập xuất', "
                                   "?, ?, ?, ?, ?, ?)");
        for (int r = 0; r < 100000; ++r) {
            // Each of the 2,000 items gets 50 rows. Price, store, name and code all follow from
            // the item number alone, so its key stays the same on all of them.
            const int item = r % 2000;
            const qint64 price = 1000000 + (item % 37) * 1000;
            const bool in = rng() % 3 != 0;
            // Quantities carry a factor of 1,000, which the division below takes out of the value:
            // 2,000 at a price of 1,001,000 gives 2,002,000. About two rows in three are receipts,
            // and the others are issues.
            const qint64 q = 1000 * (1 + rng() % 9);
            ins.integer(1, r / 5 + 1);
            ins.integer(2, r % 5 + 1);
            // Days stop at 28, so each drawn month and day is a real date; both are padded to two
            // digits to keep the text in yyyyMMdd form.
            ins.text(3, u8(QStringLiteral("2025%1%2").arg(1 + rng() % 12, 2, 10, QLatin1Char('0'))
                               .arg(1 + rng() % 28, 2, 10, QLatin1Char('0'))));
            ins.text(4, u8(QStringLiteral("Kho số %1").arg(item % 4)));
            ins.text(5, u8(QStringLiteral("Vật tư văn phòng số %1").arg(item)));
            ins.text(6, u8(QStringLiteral("VT%1").arg(item)));
            ins.integer(7, price);
            ins.text(8, u8(QString::number(price / 1000)));
            ins.integer(9, in ? q : 0);
            ins.integer(10, in ? q * price / 1000 : 0);
            ins.integer(11, in ? 0 : q);
            ins.integer(12, in ? 0 : q * price / 1000);
            if (!ins.step()) {
                std::fprintf(stderr, "stock rows: %s\n", sqlite3_errmsg(db.handle()));
                return false;
            }
        }
    }
    db.exec(QStringLiteral("COMMIT"));
    // The first pass over fresh rows writes every one of them: timed on
    // copies of the fresh file, each beside a plain UPDATE writing the same
    // four columns of another copy with figures and texts of the size the
    // card gives them.
    const int copies = 5;
    std::vector<double> first, plain;
    QElapsedTimer t;
    QString error;
    for (int i = 0; i < copies; ++i) {
        const QString cardFile = dir + QStringLiteral("/TCCDfirst%1.MDB").arg(i);
        const QString plainFile = dir + QStringLiteral("/TCCDplain%1.MDB").arg(i);
        for (const QString &f : {cardFile, plainFile}) {
            // A kept folder may still hold copies from an earlier run, and QFile::copy does not
            // overwrite them.
            QFile::remove(f);
            if (!QFile::copy(file, f))
                return false;
        }
        // The copies on the disk before either is timed.
        ::sync();
        Database card, update;
        if (!card.open(cardFile) || !update.open(plainFile))
            return false;
        // SQLite counts changes from the opening of the connection, so the pass is measured as a
        // difference.
        const qint64 before = sqlite3_total_changes64(card.handle());
        t.start();
        if (!TinhthekhoAll(card, &error)) {
            std::fprintf(stderr, "stock card: %s\n", qPrintable(error));
            return false;
        }
        first.push_back(seconds(t));
        // Every row but those whose stock is nil (as they were) is written.
        const qint64 written = sqlite3_total_changes64(card.handle()) - before;
        const qint64 nil = card.scalar(QStringLiteral("SELECT count(*) FROM vattuHH WHERE Soluongton = 0 AND "
                                                      "SotienVNDton = 0")).toLongLong();
        // Guards the timing against a pass that skipped work: 97,000 rows written with 3,000 nil
        // ones is accepted, one row fewer is an error.
        if (written + nil < 100000) {
            std::fprintf(stderr, "stock card: the first pass wrote %lld of the 100000 rows\n", written);
            return false;
        }
        t.start();
        // BEGIN and COMMIT are inside the timed part, so the plain side pays for its commit too.
        if (!update.exec(QStringLiteral("BEGIN"))
            || !update.exec(QStringLiteral("UPDATE vattuHH SET Soluongton = soluongnhap + 40000, "
                                           "strsoluongton = printf('%d', (soluongnhap + 40000) / 1000), "
                                           "SotienVNDton = SotienVNDnhap + 40000000, "
                                           "strsotienVNDton = printf('%,d', (SotienVNDnhap + 40000000) / 1000)"))
            || !update.exec(QStringLiteral("COMMIT")))
            return false;
        plain.push_back(seconds(t));
    }
    // Later passes find the rows right, on the file every item or the
    // listed ones; beside one GROUP BY on the item key.
    if (!TinhthekhoAll(db, &error)) {
        std::fprintf(stderr, "stock card: %s\n", qPrintable(error));
        return false;
    }
    // The five columns are read in the order in which StockItem is filled, and DISTINCT leaves one
    // entry for each item key.
    QList<StockItem> items;
    QSqlQuery q = db.query(QStringLiteral("SELECT DISTINCT tenkho, tenvtts, masovtts, strdongia, donvitinh FROM vattuHH"));
    while (q.next())
        items.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toString()});
    // Ends the read on db before the passes below write through the same connection.
    q.finish();
    std::vector<double> base, all, listed;
    for (int i = 0; i < 3; ++i) {
        t.start();
        QSqlQuery g = db.query(QStringLiteral("SELECT tenkho, tenvtts, masovtts, strdongia, donvitinh, "
                                              "sum(soluongnhap - soluongxuat) FROM vattuHH GROUP BY 1, 2, 3, 4, 5"));
        // The groups are computed as they are fetched, so the result has to be read to its end to
        // be timed in full.
        while (g.next()) {
        }
        base.push_back(seconds(t));
        t.start();
        if (!TinhthekhoAll(db, &error)) {
            std::fprintf(stderr, "stock card: %s\n", qPrintable(error));
            return false;
        }
        all.push_back(seconds(t));
        t.start();
        if (!Tinhthekho(db, items, &error)) {
            std::fprintf(stderr, "stock card: %s\n", qPrintable(error));
            return false;
        }
        listed.push_back(seconds(t));
    }
    std::printf("stock card, %lld items over 100000 rows: first pass %.2f s, plain UPDATE of the same columns %.2f s; "
                "GROUP BY %.2f s, every item again %.2f s, items listed %.2f s (medians)\n",
                qint64(items.size()), median(first), median(plain), median(base), median(all), median(listed));
    // Ratios over their target only clear allMet; the function's own result is false just for a
    // step that failed, so the caller can tell the two apart.
    bool met = reportRatio("stock card, first pass / plain UPDATE", median(first) / median(plain), 1.5);
    met = reportRatio("stock card, every item again / GROUP BY", median(all) / median(base), 3) && met;
    met = reportRatio("stock card, items listed / GROUP BY", median(listed) / median(base), 3) && met;
    allMet = met && allMet;
    return true;
}

// Recomputing 10,000 asset cards of 10 history rows each, against one
// UPDATE writing the same columns of the history.
bool benchAssetRecompute(const QString &dir)
{
    const QString file = dir + QStringLiteral("/VTTS.MDB");
    Database db;
    // The UPDATE built below calls dinhdangso, which is not built into SQLite, so the registration
    // has to come before any use of it on this connection.
    if (!copyTemplate(QStringLiteral("VTTSgoc.mdb"), file) || !db.open(file) || !registerNumberText(db))
        return false;
    db.exec(QStringLiteral("BEGIN"));
    {
        Statement card(db.handle(), "INSERT INTO TSCD (id, tents, MaloaiTS, SoTS) VALUES (?, ?, 'K', ?)");
        Statement row(db.handle(), "INSERT INTO chitietNGHM (IDTSCD, ngayct, sohieuct, LoaichitietNGHM, soluongtang, "
                                   "Dongiatang, Soluonggiam, Sohaomontang, lydotanggiam) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'x')");
        for (int a = 1; a <= 10000; ++a) {
            card.integer(1, a);
            card.text(2, u8(QStringLiteral("Tài sản số %1").arg(a)));
            card.integer(3, a);
            if (!card.step())
                return false;
            // Each card's history runs from 2016 to 2025: row 0 brings in a quantity of 5,000 at
            // 20,000,000, rows 1 to 8 add 1,000,000 of wear each, and row 9 takes off a quantity
            // of 1,000.
            for (int k = 0; k < 10; ++k) {
                row.integer(1, a);
                row.text(2, u8(QStringLiteral("15/06/%1").arg(2016 + k)));
                row.text(3, u8(QStringLiteral("CT %1-%2").arg(a).arg(k)));
                row.text(4, u8(k == 0 ? QStringLiteral("Ghi tăng TS") : k == 9 ? QStringLiteral("Ghi giảm GT còn lại")
                                                                          : QStringLiteral("haomonnam")));
                row.integer(5, k == 0 ? 5000 : 0);
                row.integer(6, k == 0 ? 20000000 : 0);
                row.integer(7, k == 9 ? 1000 : 0);
                row.integer(8, k > 0 && k < 9 ? 1000000 : 0);
                if (!row.step())
                    return false;
            }
        }
    }
    db.exec(QStringLiteral("COMMIT"));
    // Assigning a column to itself leaves its value alone but keeps it among the columns the
    // statement sets. With the 13 figures and their text twins below, the UPDATE sets 30 columns.
    QStringList sets = {QStringLiteral("ngayctchuan = ngayctchuan"), QStringLiteral("nam = nam"),
                        QStringLiteral("LoaichitietNGHM = LoaichitietNGHM"), QStringLiteral("dongcuoi = 0")};
    for (const char *c : {"soluongtang", "Soluonggiam", "Soluongcuoinam", "Dongiatang", "Dongiagiam", "Dongiacuoinam",
                          "Nguyengiatang", "Nguyengiagiam", "Nguyengiacuoinam", "Sohaomontang", "Sohaomongiam",
                          "Sohaomonluyke", "giatriconlai"}) {
        const QString n = QString::fromLatin1(c);
        // The text twin repeats the + 1 because SQLite evaluates every right-hand side on the
        // row's old values. Its name is Str plus the figure's name with a small first letter, so
        // Dongiatang goes with Strdongiatang.
        sets << QStringLiteral("%1 = %1 + 1").arg(n)
             << QStringLiteral("Str%1 = dinhdangso((%1 + 1) / 1000.0, 0)").arg(n.at(0).toLower() + n.mid(1));
    }
    const QString update = QStringLiteral("UPDATE chitietNGHM SET ") + sets.join(QStringLiteral(", "));
    std::vector<double> base, all;
    QElapsedTimer t;
    QString error;
    // The UPDATE comes first in each round, so every recompute meets rows that were just changed,
    // not the ones it settled the round before.
    for (int i = 0; i < 3; ++i) {
        t.start();
        if (!db.exec(QStringLiteral("BEGIN")) || !db.exec(update) || !db.exec(QStringLiteral("COMMIT")))
            return false;
        base.push_back(seconds(t));
        t.start();
        if (!TinhlaiTSCDAll(db, 0, &error)) {
            std::fprintf(stderr, "asset recompute: %s\n", qPrintable(error));
            return false;
        }
        all.push_back(seconds(t));
    }
    std::printf("asset recompute, 10000 cards of 10 rows: one UPDATE %.2f s, every card %.2f s (medians)\n",
                median(base), median(all));
    // As with the stock card, a missed target goes into allMet and the function still returns
    // true.
    allMet = reportRatio("asset recompute / one UPDATE", median(all) / median(base), 2.5) && allMet;
    return true;
}

// The carry: the lines spread over 300 accounts, a chart whose accounts are
// held by currency, bank, party and funding source, the next year's file
// made from the template. Timed from the plan to the commit.
bool benchCarry(const QString &dir, const std::function<bool()> &scan)
{
    AppState &s = app();
    const QString next = dir + QStringLiteral("/TCCD2026.MDB");
    // The chart file is opened here and closed at the end of this function; main opens only the
    // other two.
    if (!s.DulieuHTTK.open(s.FileHTTK) || !copyTemplate(QStringLiteral("TCCDgoc.MDB"), next))
        return false;
    // Appending a digit or two splits each account: 1111 on a debit line with id 27 becomes 11117,
    // with id 33 it becomes 111113. This changes the voucher lines for good, so the timings that
    // need the four-digit codes must come earlier. The scan cuts codes to four characters and
    // groups as before. The chart is replaced by just these five accounts.
    if (!s.DulieuTCCD.exec(QStringLiteral("UPDATE chitietct SET Matkno = Matkno || (id % 20), Matkco = Matkco || (id % 7)"))
        || !s.DulieuHTTK.exec(QStringLiteral("DELETE FROM taikhoan"))
        || !s.DulieuHTTK.exec(QStringLiteral(
            "INSERT INTO taikhoan (mataikhoan, chuyensodu, loaitien, nganhang, doituong, nguonkinhphi) VALUES "
            "('111',4,1,0,0,0), ('112',NULL,1,1,0,0), ('331',NULL,0,0,1,0), ('312',NULL,0,0,1,0), "
            "('461',NULL,0,0,0,1)")))
        return false;
    // UNION drops duplicates, so an account posted on both sides counts once.
    const qint64 accounts = s.DulieuTCCD.scalar(QStringLiteral(
        "SELECT count(*) FROM (SELECT Matkno FROM chitietct UNION SELECT Matkco FROM chitietct)")).toLongLong();
    Database target;
    if (!target.open(next))
        return false;
    // The set-up's writes on the disk before anything is timed.
    ::sync();
    QString error;
    qint64 carried = 0;
    // Plan and balances are made anew on each call, so reading the year is timed in every round.
    // The first step that fails stops the chain and leaves its reason in error; carried keeps the
    // row count of the latest call.
    auto carry = [&] {
        CarryPlan plan;
        QList<CarriedBalance> rows;
        const bool ok = makeCarryPlan(s.DulieuTCCD, s.DulieuHTTK, s.Niendo, plan, &error)
                        && closingBalances(plan, rows, &error) && writeCarriedBalances(target, rows, &error);
        carried = rows.size();
        return ok;
    };
    QElapsedTimer timer;
    std::vector<double> scans, carries;
    for (int i = 0; i < 3; ++i) {
        // Scan and carry take turns, so a change in machine load reaches both.
        timer.restart();
        if (!scan())
            return false;
        scans.push_back(timer.nsecsElapsed() / 1e9);
        timer.restart();
        if (!carry()) {
            std::fprintf(stderr, "carry failed: %s\n", qPrintable(error));
            return false;
        }
        carries.push_back(timer.nsecsElapsed() / 1e9);
    }
    std::printf("carry: %lld accounts, %lld balances carried; one scan: %.2f s, carry: %.2f s (medians)\n",
                accounts, carried, median(scans), median(carries));
    allMet = reportRatio("carry / one scan", median(carries) / median(scans), 2) && allMet;
    s.DulieuHTTK.close();
    return true;
}

} // namespace

// Returns 2 for bad arguments and 1 for a failed step or a missed target. The summaries run on the
// untouched data set, the stock and asset benches on files of their own, and the carry last, since
// it rewrites the account codes.
int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    int lines = 1000000;
    bool postingsOnly = false;   // only the stock card and the asset recompute
    QString keep;
    const QStringList args = qapp.arguments();
    for (int i = 1; i < args.size(); ++i) {
        // An option that lacks its value does not match here and ends in the usage message. Text
        // that is not a number turns into 0 and is refused after the loop.
        if (args.at(i) == QLatin1String("--lines") && i + 1 < args.size())
            lines = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--postings"))
            postingsOnly = true;
        else if (args.at(i) == QLatin1String("--keep") && i + 1 < args.size())
            keep = args.at(++i);
        else {
            std::fprintf(stderr, "usage: bench_ledger [--lines N] [--postings] [--keep DIR]\n");
            return 2;
        }
    }
    if (lines <= 0) {
        std::fprintf(stderr, "--lines must be a positive number\n");
        return 2;
    }
    QTemporaryDir temporary;
    const QString dir = keep.isEmpty() ? temporary.path() : QDir(keep).absolutePath();
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(dir));
        return 1;
    }

    // The operands are evaluated from left to right, so allMet is read after both benches have
    // updated it. No voucher data set is made on this path.
    if (postingsOnly)
        return benchStockCard(dir) && benchAssetRecompute(dir) && allMet ? 0 : 1;
    AppState &s = app();
    // The year and the paths have to be set before the benches run: the summary is handed no
    // database, and benchCarry takes the year and the chart's path from here.
    s.Niendo = QStringLiteral("2025");
    s.FileTCCD = dir + QStringLiteral("/TCCD2025.MDB");
    s.FileHTTK = dir + QStringLiteral("/HT2025.MDB");
    s.FileHT = dir + QStringLiteral("/HT.MDB");
    if (!copyTemplate(QStringLiteral("TCCDgoc.MDB"), s.FileTCCD) || !copyTemplate(QStringLiteral("HTTKgoc.MDB"), s.FileHTTK)
        || !copyTemplate(QStringLiteral("HTgoc.MDB"), s.FileHT)) {
        std::fprintf(stderr, "templates not found in %s\n", qPrintable(templateFolder()));
        return 1;
    }
    if (!s.DulieuTCCD.open(s.FileTCCD) || !s.DulieuHT.open(s.FileHT)) {
        std::fprintf(stderr, "cannot open the data set\n");
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    if (!makeDataSet(s.DulieuTCCD.handle(), lines)) {
        std::fprintf(stderr, "cannot make the data set: %s\n", sqlite3_errmsg(s.DulieuTCCD.handle()));
        return 1;
    }
    std::printf("data set: %d vouchers, %d lines in %.1f s (%s)\n", qMax(1, lines / 5), lines,
                timer.elapsed() / 1000.0, qPrintable(dir));

    // Serves as the yardstick for the summaries and, passed on, for the carry. COLLATE BINARY
    // keeps the column's own collation out of its cost. isActive is false for a query that could
    // not run, which sets it apart from one with no rows.
    auto scan = [&] {
        QSqlQuery q = s.DulieuTCCD.query(QStringLiteral(
            "SELECT substr(Matkno,1,4), Loaitien COLLATE BINARY, SUM(Sotienvnd), SUM(Sotienngoaite) "
            "FROM chitietct GROUP BY 1,2"));
        while (q.next()) {
        }
        return q.isActive();
    };
    QString error;
    // Covers only July to December, while the voucher lines fill the whole year; the cash check
    // below takes the full year for accounts given as 111*.
    auto summary = [&] {
        return Laptonghoptaikhoan("20250701", "20251231", "not empty", "", "", "", "", "", "", "matk,loaitien", 0,
                                  &error);
    };
    auto cash = [&] {
        return Laptonghoptaikhoan("20250101", "20251231", "111*", "", "", "", "", "", "", "matk,loaitien ", 0, &error);
    };
    auto time = [&](const auto &run, std::vector<double> &into) {
        timer.restart();
        if (!run()) {
            // The scan does not fill error, so the database's own message is printed when error is
            // empty.
            std::fprintf(stderr, "failed: %s\n", qPrintable(error.isEmpty() ? s.DulieuTCCD.lastError() : error));
            std::exit(1);
        }
        into.push_back(timer.nsecsElapsed() / 1e9);
    };
    // Interleaved, so that a change of machine load touches all three alike.
    std::vector<double> scans, summaries, cashes;
    // The scan is the divisor of both ratios, so it gets five samples, while the two summaries get
    // three each.
    for (int i = 0; i < 5; ++i) {
        time(scan, scans);
        if (i < 3) {
            time(summary, summaries);
            time(cash, cashes);
        }
    }
    const double base = median(scans);
    std::printf("one scan: %.2f s, account summary: %.2f s, cash check: %.2f s (medians)\n", base, median(summaries),
                median(cashes));
    allMet = reportRatio("account summary / one scan", median(summaries) / base, 1.5) && allMet;
    allMet = reportRatio("cash check / one scan", median(cashes) / base, 1.5) && allMet;
    if (!benchStockCard(dir) || !benchAssetRecompute(dir)) {
        std::fprintf(stderr, "stock or asset bench failed\n");
        return 1;
    }
    // Must stay behind all other steps that use the voucher lines, because it changes their
    // account codes.
    if (!benchCarry(dir, scan)) {
        std::fprintf(stderr, "carry benchmark failed\n");
        return 1;
    }
    // Closed by hand, since these handles live in app() and not in main, and the temporary folder
    // is removed when main returns.
    s.DulieuTCCD.close();
    s.DulieuHT.close();
    return allMet ? 0 : 1;
}
