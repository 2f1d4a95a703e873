/*
 * Makes the seven books that are printed from the account summary and supplies the statement their
 * report reads. Lapsotonghop checks the book code and the open databases, then hands over to a
 * Builder, which has one summary made in tonghoptaikhoan, attaches the catalogue and finance
 * databases, and reshapes the rows for the book in one transaction. It then counts the rows
 * through the statement of Nguonsotonghop, so the count and the print agree. Several columns are
 * put to another use on the way, for example tennguonkinhphi as a unit key, so a change to a
 * reshaping step has to be matched in Nguonsotonghop.
 */
#include "books/Sotonghop.h"

#include "ledger/Laptonghoptaikhoan.h"
#include "ledger/SummarySteps.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

namespace {

const QString kDanhmuc = QStringLiteral("books_dm");
const QString kTaichinh = QStringLiteral("books_tc");
const QString kNhanuoc = QStringLiteral("Kinh phí Nhà nước");
const QString kCongdoan = QStringLiteral("Kinh phí CĐ");

// Returns false so that a caller can set the message and leave in one statement; a null loi drops
// the message.
bool fail(QString *loi, const QString &text)
{
    if (loi)
        *loi = text;
    return false;
}

// The raw columns the summary adds up; the balances follow from them.
const char *const kCotgoc = "sodudaunamvndno, sodudaunamvndco, sodudaunamngoaiteno, sodudaunamngoaiteco, "
                            "sophatsinhdaukyvndno, sophatsinhdaukyvndco, sophatsinhdaukyngoaiteno, "
                            "sophatsinhdaukyngoaiteco, sophatsinhvndno, sophatsinhvndco, sophatsinhngoaiteno, "
                            "sophatsinhngoaiteco";

// Wraps each name of kCotgoc in sum() and keeps their order, because candoi() pairs this list by
// position with the plain one in INSERT ... SELECT. The split needs a comma and one blank between
// names: "a, b" gives "sum(a), sum(b)", while "a,b" would end up inside a single sum().
QString tongCot()
{
    QStringList out;
    for (const QString &c : QString::fromLatin1(kCotgoc).split(QStringLiteral(", ")))
        out << QStringLiteral("sum(%1)").arg(c);
    return out.join(QStringLiteral(", "));
}

// True for book 13 on an account such as 111 or 112. That form is grouped by matk and loaitien,
// takes no party or unit filter, and gets no unit key in dinhhinh().
bool laTienmat(const DieukienSo &dk)
{
    return dk.maso == maso::Tonghoptaikhoan && dk.taikhoan.trimmed().startsWith(QLatin1String("11"));
}

// The extra grouping columns of the party and unit choices.
QString nhomThem(const DieukienSo &dk)
{
    // Tenloc gives one blank for a ticked box without a name, and that is not empty, so the column
    // is grouped on then too. With both boxes ticked the result is ",tendoituong,tenphongban"; the
    // leading comma lets the callers append further columns.
    QString n;
    if (!Tenloc(dk.locDoituong, dk.doituong).isEmpty())
        n += QStringLiteral(",tendoituong");
    if (!Tenloc(dk.locPhongban, dk.phongban).isEmpty())
        n += QStringLiteral(",tenphongban");
    return n;
}

// Serves one run for one book. It keeps references to the caller's conditions and to the work
// database, so both must outlive it.
class Builder {
public:
    Builder(const DieukienSo &dk) : m_dk(dk), m_db(app().DulieuHT) {}

    bool run(qint64 *sodong, QString *loi)
    {
        if (m_dk.ngaydau.size() != 8 || m_dk.ngaycuoi.size() != 8)
            return fail(loi, QStringLiteral("Cần phải chọn thời gian để in sổ kế toán!"));
        // The summary is made ahead of the transaction below, so a rollback there undoes the
        // reshaping but not the summary itself.
        if (!tonghop(loi))
            return false;
        if (!m_db.attach(app().DulieuHTTK.path(), kDanhmuc) || !m_db.attach(app().DulieuTCCD.path(), kTaichinh))
            return fail(loi, m_db.lastError());
        // The inner block ends the Transaction object before the detach calls, since SQLite does
        // not detach a database in the middle of a transaction. The error text is also taken
        // inside the block, before a detach can put another in its place.
        bool ok = false;
        {
            Transaction t(m_db);
            ok = t.isActive() && dinhhinh() && t.commit();
            if (!ok && loi)
                *loi = m_db.lastError();
        }
        m_db.detach(kDanhmuc);
        m_db.detach(kTaichinh);
        if (ok && sodong) {
            // Counting over the report's own statement matters for books 22 and 28, which group
            // again: two rows of the same item from two funding sources count as one printed row.
            const QVariant n = m_db.scalar(QStringLiteral("SELECT count(*) FROM (%1)").arg(Nguonsotonghop(m_dk)));
            *sodong = n.toLongLong();
        }
        return ok;
    }

private:
    // The one account summary of the book.
    bool tonghop(QString *loi)
    {
        // The trim turns the one blank of Tenloc back into an empty name. A box ticked without a
        // name therefore adds its column to the grouping through nhomThem() but passes no name to
        // filter by.
        const QString doituong = Tenloc(m_dk.locDoituong, m_dk.doituong).trimmed();
        const QString phongban = Tenloc(m_dk.locPhongban, m_dk.phongban).trimmed();
        // Books 14 and 15, and book 13 when it is not a cash account, pass this value on; the
        // other cases pass 0 whatever the box says.
        const qint16 bo = m_dk.boKetchuyen ? -1 : 0;
        const QString &d = m_dk.ngaydau, &c = m_dk.ngaycuoi;
        switch (m_dk.maso) {
        case maso::Tonghoptiengui:
            return Laptonghoptaikhoan(d, c, QStringLiteral("112"), {}, {}, {}, {}, {}, {},
                                      QStringLiteral("matk, tennganhang,shtaikhoannganhang,loaitien"), 0, loi);
        case maso::Candoitaikhoan:
            // Whole accounts, so that parents and detail rows come from one pass.
            return Laptonghoptaikhoan(d, c, QStringLiteral("not empty"), {}, {}, {}, {}, {}, {}, {}, bo, loi, {}, 20);
        case maso::Tonghoptaikhoan:
            // The cash form must be tested first, since the general call below would bring in the
            // party and unit names and the extra grouping columns.
            if (laTienmat(m_dk))
                return Laptonghoptaikhoan(d, c, m_dk.taikhoan.trimmed(), {}, {}, {}, {}, {}, {},
                                          QStringLiteral("matk, loaitien"), 0, loi);
            return Laptonghoptaikhoan(d, c, m_dk.taikhoan.trimmed(), {}, {}, doituong, phongban, {}, {},
                                      nhomThem(m_dk) + QStringLiteral(", matk"), bo, loi);
        // The added condition leaves out lines with a blank mucnscd. Grouping by mucNSCD and
        // tieumucNSCD gives dinhhinh() the pair it needs to look up the item name.
        case maso::TonghoptkMLNSCD:
            return Laptonghoptaikhoan(d, c, m_dk.taikhoan.trimmed(), {}, {}, doituong, phongban, {},
                                      QStringLiteral(" and trim(mucnscd)<>'' "),
                                      nhomThem(m_dk) + QStringLiteral(", matk,mucNSCD, tieumucNSCD,IDNSCD"), bo, loi);
        case maso::TonghopchiNSNN:
        case maso::TonghopchiNSCD:
        case maso::QuyettoanB02H: {
            // Each grouping keeps the columns that the later step matches on. The funding source
            // is needed by all three books to split the amounts, and book 44 also needs loai,
            // khoan, mucnsnn and tieumucnsnn for its catalogue look-ups in quyettoan().
            const QString them = m_dk.maso == maso::QuyettoanB02H
                ? QStringLiteral(", tennguonkinhphi,loai,khoan,mucnsnn,tieumucnsnn")
                : m_dk.maso == maso::TonghopchiNSNN ? QStringLiteral(", tennguonkinhphi,mucNSNN")
                                                    : QStringLiteral(", tennguonkinhphi,mucNSCD");
            return Laptonghoptaikhoan(d, c, QStringLiteral("661*"), {}, {}, doituong, phongban, {}, {},
                                      nhomThem(m_dk) + them + QStringLiteral(", matk"), 0, loi);
        }
        default: return fail(loi, QStringLiteral("Sổ không có trong danh sách"));
        }
    }

    // Runs one statement on the work database. The bool result lets the steps be chained with &&,
    // so that the chain stops at the first failure and run() reports the error of that statement.
    bool chay(const QString &sql, const QVariantList &p = {}) { return m_db.exec(sql, p); }

    // Picks the reshaping of the book; it needs the catalogue attached and runs inside the
    // transaction of run(). Book 7 has no step of its own and is printed as it was summarised.
    bool dinhhinh()
    {
        switch (m_dk.maso) {
        case maso::Candoitaikhoan: return candoi();
        // Where several catalogue rows fit a pair, the lowest id gives the name; where none fits,
        // the name becomes empty and not null.
        case maso::TonghoptkMLNSCD:
            return chay(QStringLiteral(
                       "UPDATE tonghoptaikhoan SET chitieuNSCD = coalesce((SELECT m.chitieu FROM %1.MLNSCD m WHERE "
                       "m.muc = tonghoptaikhoan.mucNSCD AND m.tieumuc = tonghoptaikhoan.tieumucNSCD AND (m.ketoan > 0 "
                       "OR m.ketoansnct > 0) ORDER BY m.id LIMIT 1), '')")
                            .arg(kDanhmuc))
                && khoaDonvi();
        case maso::Tonghoptaikhoan: return laTienmat(m_dk) || khoaDonvi();
        case maso::TonghopchiNSNN:
        case maso::TonghopchiNSCD: return chiTheomuc();
        case maso::QuyettoanB02H: return quyettoan();
        default: return true;
        }
    }

    // Parents by their first three characters and the eligible detail
    // accounts, both from the whole-account rows of the one summary.
    bool candoi()
    {
        // The same list serves as the target columns and, through tongCot(), as the summed ones.
        // Only raw columns are copied, so the balances have to be worked out after the inserts.
        const QString goc = QString::fromLatin1(kCotgoc);
        // The rows are set aside first because tonghoptaikhoan is emptied and refilled from them.
        // With 1111 at 100, 11111 at 30 and 1112 at 50, parent 111 gets 180, and detail 1111, if
        // eligible, gets 130 because accounts starting with its code are added in. DISTINCT keeps
        // a code listed twice in the chart from doubling its sums. Parents and details stand side
        // by side, so adding up all rows would count amounts more than once. Last, loaitien '1'
        // makes accounts starting with 00 sort after the rest, and tennganhang takes the account
        // name.
        return chay(QStringLiteral("DROP TABLE IF EXISTS temp.books_tk"))
            && chay(QStringLiteral("CREATE TEMP TABLE books_tk AS SELECT trim(matk) AS matk, %1 FROM tonghoptaikhoan")
                        .arg(goc))
            && chay(QStringLiteral("DELETE FROM tonghoptaikhoan"))
            && chay(QStringLiteral("INSERT INTO tonghoptaikhoan (matk, %1) SELECT substr(matk, 1, 3), %2 FROM "
                                   "temp.books_tk GROUP BY substr(matk, 1, 3)")
                        .arg(goc, tongCot()))
            && chay(QStringLiteral(
                        "INSERT INTO tonghoptaikhoan (matk, %1) SELECT e.ma, %2 FROM (SELECT DISTINCT "
                        "trim(mataikhoan) AS ma FROM %3.taikhoan WHERE length(trim(mataikhoan)) > 3 AND chutat > '3' "
                        "AND trim(mataikhoan) IN (SELECT matk FROM temp.books_tk)) e JOIN temp.books_tk t ON "
                        "substr(t.matk, 1, length(e.ma)) = e.ma GROUP BY e.ma")
                        .arg(goc, tongCot(), kDanhmuc))
            && chay(QStringLiteral("DROP TABLE temp.books_tk")) && computeBalances(m_db)
            && chay(QStringLiteral("UPDATE tonghoptaikhoan SET loaitien = CASE WHEN substr(matk, 1, 2) = '00' THEN '1' "
                                   "ELSE '' END, tennganhang = coalesce((SELECT k.tentaikhoan FROM %1.taikhoan k WHERE "
                                   "trim(k.mataikhoan) = tonghoptaikhoan.matk ORDER BY k.id LIMIT 1), '')")
                        .arg(kDanhmuc));
    }

    // Unit code, unit type and unit block, each padded, for the unit books.
    bool khoaDonvi()
    {
        // With no unit choice ticked, tennguonkinhphi stays as the summary left it.
        if (!m_dk.madonvi && !m_dk.loaidonvi && !m_dk.khoidonvi)
            return true;
        // A part that is not asked for is filled with blanks, not left out, so the positions hold:
        // code in 1 to 5, type in 6 to 55, block from 56. Code "P01" is stored as "P01" and two
        // blanks, and the type still starts at 6. Nguonsotonghop cuts the key at these same
        // positions.
        const QString ma = m_dk.madonvi ? QStringLiteral("substr(coalesce(p.maphongban, '') || '     ', 1, 5)")
                                        : QStringLiteral("'     '");
        const QString loai = m_dk.loaidonvi ? QStringLiteral("substr(coalesce(p.loaidonvi, '') || printf('%50s', ''), 1, 50)")
                                            : QStringLiteral("printf('%50s', '')");
        // The block comes last, so it needs no padding.
        const QString khoi = m_dk.khoidonvi ? QStringLiteral(" || coalesce(p.khoidonvi, '')") : QString();
        // The EXISTS test keeps rows whose unit name is not in the catalogue as they are; without
        // it the subquery would set their key to null. A name listed twice takes the row with the
        // lowest id.
        return chay(QStringLiteral("UPDATE tonghoptaikhoan SET tennguonkinhphi = (SELECT %1 || %2%3 FROM %4.phongban p "
                                   "WHERE p.tenphongban = tonghoptaikhoan.tenphongban ORDER BY p.id LIMIT 1) WHERE "
                                   "EXISTS (SELECT 1 FROM %4.phongban p WHERE p.tenphongban = tonghoptaikhoan.tenphongban)")
                        .arg(ma, loai, khoi, kDanhmuc));
    }

    // Net spending: debit less credit, of the period, from 1 January and at
    // the end.
    bool chiRong()
    {
        // A debit of 500 and a credit of 120 leave 380 in the debit column; the credit column
        // keeps its 120. The two foreign-currency columns are cleared because the callers reuse
        // them for the share of single funding sources, so this must run before they are filled,
        // and once only, or the credit would be taken off twice.
        return chay(QStringLiteral(
            "UPDATE tonghoptaikhoan SET sophatsinhvndno = sophatsinhvndno - sophatsinhvndco, soluykevndno = "
            "soluykevndno - soluykevndco, soducuoikyvndno = soducuoikyvndno - soducuoikyvndco, sophatsinhngoaiteno = 0, "
            "soluykengoaiteno = 0"));
    }

    // The vnd columns hold the spending from every source and the ngoaite columns the part paid
    // from the book's own source. For one item with 300 from that source and 200 from another, the
    // report's sums give 500 and 300. Rows of other sources keep the zero set by chiRong().
    bool chiTheomuc()
    {
        const bool nn = m_dk.maso == maso::TonghopchiNSNN;
        const QString nguon = nn ? kNhanuoc : kCongdoan;
        // In book 22, NOT LIKE yields 0 for a tieumuc ending in 000, which sorts it first; without
        // such a row the lowest tieumuc names the item. The pattern is bound as a value so that
        // its percent sign stays out of the text that arg() fills in.
        const QString ten = nn
            ? QStringLiteral("UPDATE tonghoptaikhoan SET chitieuNSNN = coalesce((SELECT m.chitieu FROM %1.MLNSNN m WHERE "
                             "m.muc = tonghoptaikhoan.mucNSNN ORDER BY m.tieumuc NOT LIKE ?, m.tieumuc, m.id LIMIT "
                             "1), '')")
            : QStringLiteral("UPDATE tonghoptaikhoan SET chitieuNSCD = coalesce((SELECT m.chitieu FROM %1.MLNSCD m WHERE "
                             "m.muc = tonghoptaikhoan.mucNSCD AND m.tieumuc = '00' AND (m.ketoan > 0 OR m.ketoansnct > 0) "
                             "ORDER BY m.id LIMIT 1), '')");
        // The source is compared as exact text, so kNhanuoc and kCongdoan must be spelled as in
        // the data. The name statement has one placeholder in book 22 and none in book 28, and the
        // value list has to follow that.
        return chiRong()
            && chay(QStringLiteral("UPDATE tonghoptaikhoan SET sophatsinhngoaiteno = sophatsinhvndno, soluykengoaiteno "
                                   "= soluykevndno WHERE tennguonkinhphi = ?"),
                    {nguon})
            && chay(QStringLiteral("DELETE FROM tonghoptaikhoan WHERE trim(ifnull(%1, '')) = ''")
                        .arg(nn ? QStringLiteral("mucNSNN") : QStringLiteral("mucNSCD")))
            && chay(ten.arg(kDanhmuc), nn ? QVariantList{QStringLiteral("%000")} : QVariantList{});
    }

    // Several columns change their use here: loaitien takes the item group, chitieuNSCD the name
    // of the loai and khoan pair, tenphongban the name of the loai, tendoituong the name of the
    // muc, and mucNSCD and tieumucNSCD the loai and khoan that the report sorts by.
    bool quyettoan()
    {
        // chiRong() has to come first, since the funding columns at the end copy the net closing
        // amount. In the patterns an underscore stands for one character: '% C_' drops rows of
        // "Kinh phí CĐ", and '% Nh_ n__c' fits "Kinh phí Nhà nước". Taking row number 1 gives a
        // single catalogue row for each item even when it is listed twice. Rows without a match
        // keep the values they had.
        return chiRong()
            // A missing funding source or item (older files) counts as empty.
            && chay(QStringLiteral("DELETE FROM tonghoptaikhoan WHERE tennguonkinhphi LIKE '% C_' OR "
                                   "trim(ifnull(mucNSNN, '')) = ''"))
            && chay(QStringLiteral(
                "UPDATE tonghoptaikhoan SET chitieuNSNN = m.chitieu, loaitien = m.nhom FROM (SELECT muc, tieumuc, "
                "chitieu, nhom, row_number() OVER (PARTITION BY muc, tieumuc ORDER BY id) AS n FROM %1.MLNSNN) m WHERE "
                "m.n = 1 AND m.muc = tonghoptaikhoan.mucNSNN AND m.tieumuc = tonghoptaikhoan.tieumucNSNN")
                        .arg(kDanhmuc))
            && chay(QStringLiteral(
                "UPDATE tonghoptaikhoan SET chitieuNSCD = coalesce((SELECT k.chitieu FROM %1.loaikhoan k WHERE k.loai = "
                "tonghoptaikhoan.loai AND k.khoan = tonghoptaikhoan.khoan ORDER BY k.id LIMIT 1), chitieuNSCD)")
                        .arg(kDanhmuc))
            && chay(QStringLiteral(
                "UPDATE tonghoptaikhoan SET tenphongban = coalesce((SELECT k.chitieu FROM %1.loaikhoan k WHERE k.loai = "
                "tonghoptaikhoan.loai AND k.khoan LIKE ? ORDER BY k.id LIMIT 1), tenphongban)")
                        .arg(kDanhmuc),
                    {QStringLiteral("%000")})
            && chay(QStringLiteral(
                "UPDATE tonghoptaikhoan SET tendoituong = coalesce((SELECT m.chitieu FROM %1.MLNSNN m WHERE m.muc = "
                "tonghoptaikhoan.mucNSNN AND m.tieumuc LIKE ? ORDER BY m.id LIMIT 1), tendoituong)")
                        .arg(kDanhmuc),
                    {QStringLiteral("%000")})
            // The three funding columns hold only the closing amounts of their sources.
            && chay(QStringLiteral(
                "UPDATE tonghoptaikhoan SET soducuoikyngoaiteno = CASE WHEN tennguonkinhphi LIKE '% Nh_ n__c' THEN "
                "soducuoikyvndno ELSE 0 END, soducuoikyngoaiteco = CASE WHEN tennguonkinhphi LIKE 'Ph_,%' THEN "
                "soducuoikyvndno ELSE 0 END, soluykengoaiteno = CASE WHEN tennguonkinhphi LIKE 'Vi_n tr_' THEN "
                "soducuoikyvndno ELSE 0 END, mucNSCD = loai, tieumucNSCD = khoan"));
    }

    const DieukienSo &m_dk;
    Database &m_db;
};

} // namespace

// A code added here also needs a case in tonghop() and in Nguonsotonghop(); dinhhinh() lets a code
// it does not list pass unchanged.
bool laSotonghop(qint16 m)
{
    return m == maso::Tonghoptiengui || m == maso::Tonghoptaikhoan || m == maso::TonghoptkMLNSCD
        || m == maso::Candoitaikhoan || m == maso::TonghopchiNSNN || m == maso::TonghopchiNSCD
        || m == maso::QuyettoanB02H;
}

QString Tenloc(bool chon, const QString &text)
{
    if (!chon)
        return {};
    return text.trimmed().isEmpty() ? QStringLiteral(" ") : text.trimmed();
}

bool Lapsotonghop(const DieukienSo &dk, qint64 *sodong, QString *loi)
{
    if (!laSotonghop(dk.maso))
        return fail(loi, QStringLiteral("Sổ không có trong danh sách"));
    // All three are needed: the summary is reshaped in the first, and the paths of the other two
    // are used to attach them.
    if (!app().DulieuHT.isOpen() || !app().DulieuHTTK.isOpen() || !app().DulieuTCCD.isOpen())
        return fail(loi, QStringLiteral("Dữ liệu chưa được mở"));
    Lamviecnhanh(app().DulieuHT);
    return Builder(dk).run(sodong, loi);
}

QString Nguonsotonghop(const DieukienSo &dk)
{
    switch (dk.maso) {
    case maso::Tonghoptiengui: return QStringLiteral("SELECT * FROM tonghoptaikhoan ORDER BY loaitien, matk");
    // dodaitk lets the report tell parents from details: it is 3 for 111 and 4 for 1111.
    case maso::Candoitaikhoan:
        return QStringLiteral("SELECT *, length(matk) AS dodaitk FROM tonghoptaikhoan ORDER BY loaitien, matk");
    // The cuts at 1, 6 and 56 undo the key built by khoaDonvi(). Sorting by the whole key puts the
    // unit code first, then the type, then the block.
    case maso::Tonghoptaikhoan:
    case maso::TonghoptkMLNSCD:
        return QStringLiteral("SELECT *, trim(substr(tennguonkinhphi, 1, 5)) AS madonvi, substr(tennguonkinhphi, 6, 50) "
                              "AS loaidonvi, substr(tennguonkinhphi, 56) AS khoidonvi FROM tonghoptaikhoan")
            + (dk.madonvi ? QStringLiteral(" ORDER BY tennguonkinhphi") : QString());
    // Adds up the rows that the summary split by source, party, unit and account. The item columns
    // are renamed to MucNSCD and ChitieuNSCD, so books 22 and 28 deliver the same column names.
    case maso::TonghopchiNSNN:
        return QStringLiteral("SELECT sum(sophatsinhvndno) AS Sophatsinhvndno, sum(soluykevndno) AS Soluykevndno, "
                              "sum(sophatsinhngoaiteno) AS Sophatsinhngoaiteno, sum(soluykengoaiteno) AS "
                              "Soluykengoaiteno, mucNSNN AS MucNSCD, chitieuNSNN AS ChitieuNSCD FROM tonghoptaikhoan "
                              "GROUP BY mucNSNN, chitieuNSNN ORDER BY mucNSNN");
    case maso::TonghopchiNSCD:
        return QStringLiteral("SELECT sum(sophatsinhvndno) AS Sophatsinhvndno, sum(soluykevndno) AS Soluykevndno, "
                              "sum(sophatsinhngoaiteno) AS Sophatsinhngoaiteno, sum(soluykengoaiteno) AS "
                              "Soluykengoaiteno, mucNSCD AS MucNSCD, chitieuNSCD AS ChitieuNSCD FROM tonghoptaikhoan "
                              "GROUP BY mucNSCD, chitieuNSCD ORDER BY mucNSCD");
    // mucNSCD and tieumucNSCD hold loai and khoan by now, so the order is loai, khoan, item group,
    // then item.
    case maso::QuyettoanB02H:
        return QStringLiteral("SELECT * FROM tonghoptaikhoan ORDER BY mucNSCD, tieumucNSCD, loaitien, mucNSNN, "
                              "tieumucNSNN");
    default: return {};
    }
}
