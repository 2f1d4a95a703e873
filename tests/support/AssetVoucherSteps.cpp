#include "AssetVoucherSteps.h"

#include "DataSetFixture.h"
#include "TestFolder.h"
#include "VoucherSaves.h"

#include "common/NumberText.h"
#include "platform/db/Recordset.h"
#include "session/AppState.h"
#include "vouchers/AmountCells.h"
#include "vouchers/CellRules.h"
#include "vouchers/GridLookup.h"
#include "vouchers/LineCatalogs.h"
#include "vouchers/PickFill.h"
#include "vouchers/VoucherEdit.h"
#include "vouchers/VoucherState.h"
#include "vouchers/WorkLines.h"
#include "vouchers/save/VoucherSave.h"
#include "app/FiscalYear.h"
#include "assets/Depreciation.h"
#include "assets/DepreciationSave.h"
#include "ledger/Xoachungtu.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtTest>

#include <map>
#include <memory>

namespace {
using C = LineColumn;
} // namespace

void AssetVoucherSteps::startSteps()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "INSERT INTO loaits (maloaits, tenloaits, strtylehaomon, "
                                                  "tylehaomon, donvitinh, lachitiet) VALUES ('404', 'Máy vi tính', "
                                                  "'20', 20000, 'cái', 'CT')"));
    QVERIFY(startVoucherSaves({"2111", "2141", "4661", "811"}));
    m_messages = new MessageRecorder;
    m_voucher = 0;
    m_year = QStringLiteral("2026");
    m_daily = false;
    m_date.clear();
    m_years.clear();
    m_storedRefused = false;
}

void AssetVoucherSteps::finishSteps()
{
    delete m_messages;
    delete m_set;
    vouchers() = VoucherState();
}

VoucherLine AssetVoucherSteps::assetLine(const char *kind, const char *no, const char *co)
{
    VoucherLine l;
    l.cell(C::TKno) = QString::fromUtf8(no);
    l.cell(C::TKco) = QString::fromUtf8(co);
    l.cell(C::Diengiai) = QString::fromUtf8(kind);
    l.cell(C::Loaitien) = QStringLiteral("Đồng Việt Nam");
    l.cell(C::KPno) = l.cell(C::KPco) = QStringLiteral("Kinh phí CĐ");
    l.cell(C::LoaibuttoanTS) = QString::fromUtf8(kind);
    return l;
}

QString AssetVoucherSteps::thousandths(qint64 v)
{
    return Dinhdangso(double(v) / 1000.0, 0);
}

// A step forward on a card of the value left (đồng) as run() reads it:
// 0 add, 1-2 sell, 3 dispose, 4 depreciate, 5 raise, 6 lower; typed: the
// units typed (" n") or none (the pick's).
QString AssetVoucherSteps::forwardStep(int which, QRandomGenerator &rnd, qint64 value, const QString &typed)
{
    const auto upTo = [&](qint64 most) { return thousandths(qint64(rnd.bounded(1, int(qMin<qint64>(most, 2000000000)))) * 1000); };
    switch (which) {
    case 0:
        return QStringLiteral("add %1").arg(rnd.bounded(1, 6));
    case 1:
    case 2:
        return QStringLiteral("sell") + typed;
    case 3:
        return QStringLiteral("dispose") + typed;
    case 4:
        return value > 1 ? QStringLiteral("dep ") + upTo(value) : QStringLiteral("sell") + typed;
    case 5:
        return QStringLiteral("raise ") + thousandths(qint64(rnd.bounded(1, 9000000)) * 1000);
    default:
        return value > 1 ? QStringLiteral("lower ") + upTo(value) : QStringLiteral("add 1");
    }
}

// Saves a voucher of the lines of the work table, as the grid left them
// (a new one, or the one editing); the save's messages when it did not save.
QString AssetVoucherSteps::save(qint64 editing, const QByteArray &base, const VoucherHeader *stored)
{
    AppState &s = app();
    ++m_voucher;
    SaveRequest r;
    r.mode = editing ? QStringLiteral("sua") : QStringLiteral("nap");
    if (stored) {
        r.header = *stored;
        r.soct = QString::number(stored->soct);
    } else {
        // Each voucher a day later, in the year open.
        const QString day = !m_date.isEmpty() ? m_date
            : !m_daily ? QStringLiteral("05/03/2026")
            : QDate(m_year.toInt(), 1, 1).addDays(m_voucher % 300).toString(QStringLiteral("dd/MM/yyyy"));
        r.header.loaict = QStringLiteral("Phiếu chi");
        r.header.sohieuct = QStringLiteral("PC %1").arg(m_voucher);
        r.header.ngayct = day;
        r.header.Ngaynhap = day;
        r.soct = QString::number(m_voucher);
    }
    r.header.id = editing;
    r.editBase = base;
    m_messages->texts.clear();
    m_beforeSave = DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS});
    ChannelSaveDialog dialog;
    const SaveResult out = Ghichungtu(r, dialog);
    m_saved = out.id;
    if (out.outcome != SaveResult::Outcome::Saved
        && DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS}) != m_beforeSave)
        m_storedRefused = true;
    if (!s.DulieuHT.exec(QStringLiteral("DELETE FROM chitietcttemp")))
        return s.DulieuHT.lastError();
    if (out.outcome == SaveResult::Outcome::Saved)
        return {};
    return m_messages->texts.isEmpty() ? QStringLiteral("not saved") : m_messages->texts.join(QLatin1Char('\n'));
}

// A new card of the category bought for the cost; its id.
qint64 AssetVoucherSteps::buy(qint64 units, const QString &cost)
{
    AppState &s = app();
    VoucherLine l = assetLine("Ghi tăng TS", "2111", "1111");
    l.cell(C::MasoVTTS) = QStringLiteral("404");
    l.cell(C::TenVTTS) = QStringLiteral("Máy vi tính");
    takeAssetType(l, QStringLiteral("Máy vi tính"), QStringLiteral("20"));
    l.cell(C::SotienVND) = cost;
    l.cell(C::Soluong) = QString::number(units);
    syncTwins(l);
    if (!writeWorkLine(s.DulieuHT, l))
        return 0;
    const QString refused = save();
    if (!refused.isEmpty()) {
        qWarning("%s", qPrintable(refused));
        return 0;
    }
    return s.DulieuVTTS.scalar(QStringLiteral("SELECT max(id) FROM TSCD")).toLongLong();
}

// One voucher of lines picked from the card, each with its quantity or
// amount typed through the cell rules; the amounts of its lines, joined
// by "+" ("" for a line of no amount), or "refused: ..." when not saved.
QString AssetVoucherSteps::step(qint64 cardId, const QList<Part> &parts, const QList<std::optional<QString>> &over)
{
    AppState &s = app();
    LineCatalogs look;
    QStringList amounts;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const Part &p = parts.at(i);
        const Recordset rs = Recordset::fromQuery(s.DulieuVTTS, QStringLiteral("SELECT * FROM TSCD WHERE id = ?"), {cardId});
        const AssetPick pick = AssetPick::fromRecordset(rs);
        VoucherLine l = assetLine(p.kind, p.no, p.co);
        fillFromAsset(l, pick, l.cell(C::LoaibuttoanTS));
        syncTwins(l);
        const qint64 key = Khoalienketthe(s.DulieuTCCD, s.DulieuVTTS, pick, 0, 100 + m_voucher);
        if (key <= 0 || !writeWorkLine(s.DulieuHT, l)
            || !s.DulieuHT.exec(QStringLiteral("UPDATE chitietcttemp SET IDTSCD = ? WHERE rowid = ?"), {key, l.rowid}))
            return QStringLiteral("refused: no link");
        // What is typed after the pick, through the grid's rules.
        const int column = p.amount.isEmpty() ? int(C::Soluong) : int(C::SotienVND);
        if (p.units > 0 || !p.amount.isEmpty()) {
            l.cell(column) = p.amount.isEmpty() ? QString::number(p.units) : p.amount;
            const CellOutcome out = Kiemtraoluoi(l, column, CellContext(), look);
            if (out.refused || !writeWorkLine(s.DulieuHT, l)) {
                s.DulieuHT.exec(QStringLiteral("DELETE FROM chitietcttemp"));
                return QStringLiteral("refused: ") + out.message;
            }
        }
        if (const std::optional<QString> typed = over.value(i); typed) {
            l.cell(C::SotienVND) = *typed;
            Kiemtraoluoi(l, int(C::SotienVND), CellContext(), look);
            if (!writeWorkLine(s.DulieuHT, l))
                return QStringLiteral("refused: not written");
        }
        amounts << l.cell(C::SotienVND);
    }
    const QString refused = save();
    return refused.isEmpty() ? amounts.join(QLatin1Char('+')) : QStringLiteral("refused: ") + refused;
}

// Two sales (or disposals) of one card in one voucher, of a and b units,
// each followed by its depreciation line when the card holds depreciation.
QList<AssetVoucherSteps::Part> AssetVoucherSteps::twoInOne(bool dispose, qint64 a, qint64 b, bool depreciated)
{
    QList<Part> parts;
    for (qint64 units : {a, b}) {
        parts << (dispose ? Part{"Ghi giảm GT còn lại", "4661", "2111", units, {}}
                          : Part{"ĐC giảm số lượng", "1111", "2111", units, {}});
        if (depreciated)
            parts << Part{"Ghi giảm hao mòn", "2141", dispose ? "2111" : "811", units, {}};
    }
    return parts;
}

// A step written "sell [n]", "sell a+b" (two in one voucher), "add n",
// "dispose [n]", "dispose a+b", "dep x", "raise x", "lower x" (n units
// typed, else the pick's; x an amount typed).
QString AssetVoucherSteps::run(qint64 cardId, const QString &text)
{
    const QList<Part> parts = partsOf(cardId, text);
    return parts.isEmpty() ? QStringLiteral("unknown step ") + text : step(cardId, parts);
}

// The lines of a step (see run).
QList<AssetVoucherSteps::Part> AssetVoucherSteps::partsOf(qint64 cardId, const QString &text)
{
    const QStringList w = text.split(QLatin1Char(' '));
    const QString what = w.value(0), arg = w.value(1);
    const qint64 n = arg.toLongLong();
    const Card c = card(cardId);
    if (arg.contains(QLatin1Char('+')))
        return twoInOne(what == QLatin1String("dispose"), arg.section('+', 0, 0).toLongLong(),
                        arg.section('+', 1).toLongLong(), c.dep > 0);
    if (what == QLatin1String("add"))
        return {{"ĐC tăng số lượng", "2111", "1111", n, {}}};
    if (what == QLatin1String("sell")) {
        QList<Part> parts{{"ĐC giảm số lượng", "1111", "2111", n, {}}};
        // The depreciation of the units sold leaves 214 against another account.
        if (c.dep > 0)
            parts << Part{"Ghi giảm hao mòn", "2141", "811", n, {}};
        return parts;
    }
    if (what == QLatin1String("dispose")) {
        QList<Part> parts{{"Ghi giảm GT còn lại", "4661", "2111", n, {}}};
        if (c.dep > 0)
            parts << Part{"Ghi giảm hao mòn", "2141", "2111", n, {}};
        return parts;
    }
    if (what == QLatin1String("dep"))
        return {{"Ghi tăng hao mòn", "4661", "2141", 0, arg}};
    if (what == QLatin1String("raise"))
        return {{"ĐC tăng nguyên giá", "2111", "4661", 0, arg}};
    if (what == QLatin1String("lower"))
        return {{"ĐC giảm nguyên giá", "4661", "2111", 0, arg}};
    return {};
}

AssetVoucherSteps::Card AssetVoucherSteps::card(qint64 id)
{
    QSqlQuery q = app().DulieuVTTS.query(QStringLiteral("SELECT IDCTtang, soluong, Nguyengia, Sotienhaomonluyke "
                                                        "FROM TSCD WHERE id = ?"),
                                         {id});
    Card c;
    if (q.next())
        c = {id, q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong()};
    return c;
}

// 211 and 214 of the card's link against its cost and depreciation; a card
// of no units holds neither.
void AssetVoucherSteps::checkAccounts(qint64 id)
{
    const Card c = card(id);
    QSqlQuery q = app().DulieuTCCD.query(
        QStringLiteral("SELECT total(CASE WHEN Matkno LIKE '211%' THEN Sotienvnd ELSE 0 END)"
                       " - total(CASE WHEN Matkco LIKE '211%' THEN Sotienvnd ELSE 0 END),"
                       " total(CASE WHEN Matkco LIKE '214%' THEN Sotienvnd ELSE 0 END)"
                       " - total(CASE WHEN Matkno LIKE '214%' THEN Sotienvnd ELSE 0 END)"
                       " FROM chitietct WHERE IDTSCD = ?"),
        {c.key});
    QVERIFY(q.next());
    QCOMPARE(qint64(q.value(0).toDouble()), c.cost);
    QCOMPARE(qint64(q.value(1).toDouble()), c.dep);
    if (c.units == 0) {
        QCOMPARE(c.cost, qint64(0));
        QCOMPARE(c.dep, qint64(0));
    }
}

namespace {
// 211 (213, 005) and 214 of a card's link summed over the finance files
// `files`; false when one of them cannot be read.
bool accountsOver(const QStringList &files, qint64 key, qint64 *cost, qint64 *dep)
{
    AppState &s = app();
    for (const QString &file : files) {
        Database other;
        const bool open = file == s.DulieuTCCD.path();
        if (!open && !other.open(file))
            return false;
        Database &db = open ? s.DulieuTCCD : other;
        QSqlQuery q = db.query(
            QStringLiteral("SELECT ifnull(sum(CASE WHEN substr(Matkno, 1, 3) IN ('211', '213', '005') THEN Sotienvnd END), 0)"
                           " - ifnull(sum(CASE WHEN substr(Matkco, 1, 3) IN ('211', '213', '005') THEN Sotienvnd END), 0),"
                           " ifnull(sum(CASE WHEN Matkco LIKE '214%' THEN Sotienvnd END), 0)"
                           " - ifnull(sum(CASE WHEN Matkno LIKE '214%' THEN Sotienvnd END), 0)"
                           " FROM chitietct WHERE IDTSCD = ?"),
            {key});
        if (!q.next())
            return false;
        *cost += q.value(0).toLongLong();
        *dep += q.value(1).toLongLong();
    }
    return true;
}
} // namespace

// 211 and 214 of the card's link over the finance files of every year
// opened, against the card; its units and every row of its history not
// below 0.
void AssetVoucherSteps::checkEveryYear(qint64 id)
{
    AppState &s = app();
    const Card c = card(id);
    qint64 cost = 0, dep = 0;
    QVERIFY(accountsOver(m_years, c.key, &cost, &dep));
    QCOMPARE(cost, c.cost);
    QCOMPARE(dep, c.dep);
    QVERIFY(c.units >= 0);
    QCOMPARE(s.DulieuVTTS.scalar(QStringLiteral("SELECT count(*) FROM chitietNGHM WHERE IDTSCD = ? AND soluongcuoinam < 0"),
                                 {id}).toInt(),
             0);
    if (c.units == 0) {
        QCOMPARE(c.cost, qint64(0));
        QCOMPARE(c.dep, qint64(0));
    }
}

bool AssetVoucherSteps::openForEdit(qint64 voucher, Editing *e)
{
    AppState &s = app();
    return copyLinesForEdit(s.DulieuTCCD, s.DulieuHT, voucher, false, nullptr, &e->base, &e->header)
        && readWorkLines(s.DulieuHT, &e->lines) && !e->lines.isEmpty();
}

// The line's cell typed through the grid's rules and the voucher saved
// again; "" when saved.
QString AssetVoucherSteps::typeAndSave(qint64 voucher, Editing &e, VoucherLine &l, int column, const QString &text)
{
    AppState &s = app();
    LineCatalogs look;
    l.cell(column) = text;
    if (Kiemtraoluoi(l, column, CellContext(), look).refused) {
        s.DulieuHT.exec(QStringLiteral("DELETE FROM chitietcttemp"));
        return QStringLiteral("refused in the cell");
    }
    writeWorkLine(s.DulieuHT, l);
    --m_voucher;   // the voucher keeps its number
    return save(voucher, e.base, &e.header);
}

// Deletes a saved voucher as its command does; "" when deleted.
QString AssetVoucherSteps::remove(qint64 voucher)
{
    AppState &s = app();
    const QStringList before = DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS});
    QString message;
    if (Xoachungtu(s.DulieuTCCD, s.FileVTTS, voucher, false, s.Niendo, &message))
        return {};
    if (DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS}) != before)
        m_storedRefused = true;
    return message.isEmpty() ? QStringLiteral("not deleted") : message;
}

// The other of two years: the voucher window works on its finance file.
bool AssetVoucherSteps::switchYear()
{
    AppState &s = app();
    const QString year = m_year == QLatin1String("2026") ? QStringLiteral("2027") : QStringLiteral("2026");
    s.FileTCCDgoc = s.Thumucdata + QStringLiteral("/TCCDgoc.MDB");   // as the start sets it
    if (Thaydoiniendo(year) != FiscalYearResult::Finished || s.Niendo != year)
        return false;
    m_year = year;
    if (!m_years.contains(s.DulieuTCCD.path()))
        m_years << s.DulieuTCCD.path();
    return startVoucherSaves();
}

QString AssetVoucherSteps::saveTable(bool rebuild)
{
    AppState &s = app();
    if (rebuild) {
        const DepreciationBuild b = Taobanghaomon(s.DulieuVTTS, s.DulieuHT, s.Niendo);
        if (!b.ok)
            return b.error;
    }
    const QStringList before = DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS});
    const DepreciationWrite w = Ghibanghaomon(s.DulieuVTTS, s.DulieuHT.path(), s.DulieuTCCD.path(), s.Niendo,
                                              hasSavedTable(s.DulieuVTTS, s.Niendo), true);
    if (w.ok)
        return {};
    if (DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS}) != before)
        m_storedRefused = true;
    return w.refused.isEmpty() ? QStringLiteral("error: ") + w.error : w.refused;
}

QString AssetVoucherSteps::followTableRefusal(QString refused)
{
    AppState &s = app();
    for (int round = 0; round < 3 && !refused.isEmpty(); ++round) {
        if (refused.contains(QStringLiteral("nên không tính hao mòn năm"))) {
            // The cards named: "sohieuts tents, ...".
            const QString list = refused.section(QStringLiteral("nên không tính hao mòn năm "), 1).section(QStringLiteral(": "), 1)
                                     .section(QStringLiteral(". Cần xoá dòng"), 0, 0);
            for (const QString &named : list.split(QStringLiteral(", "))) {
                const QVariant rowid = s.DulieuHT.scalar(QStringLiteral("SELECT rowid FROM haomontscdtemp WHERE sohieuts || ' ' || "
                                                                        "tents = ?"),
                                                         {named});
                if (!rowid.isValid() || !deleteDepreciationRow(s.DulieuHT, rowid.toLongLong()))
                    return QStringLiteral("no row of ") + named + QStringLiteral(" to delete");
            }
            refused = saveTable(false);
        } else if (refused.contains(QStringLiteral("Cần tính lại bảng hao mòn"))) {
            refused = saveTable(true);
        } else {
            return refused;
        }
    }
    return refused;
}

QString AssetVoucherSteps::deleteTable()
{
    AppState &s = app();
    const QStringList before = DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS});
    const DepreciationWrite w = Xoabanghaomon(s.DulieuVTTS, s.Niendo);
    if (w.ok)
        return Xoachungtuhaomon(s.DulieuTCCD) ? QString() : QStringLiteral("voucher not deleted");
    if (DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS}) != before)
        m_storedRefused = true;
    return w.refused.isEmpty() ? QStringLiteral("error: ") + w.error : w.refused;
}

QStringList AssetVoucherSteps::vouchersListed(const QString &message, const QString &lead)
{
    QStringList out;
    qsizetype at = 0;
    while ((at = message.indexOf(lead, at)) >= 0) {
        at += lead.size();
        const qsizetype end = message.indexOf(QStringLiteral(")."), at);
        for (const QString &ref : message.mid(at, end - at + 1).split(QStringLiteral("), ")))
            out << (ref.endsWith(QLatin1Char(')')) ? ref : ref + QLatin1Char(')'));
    }
    return out;
}

QString AssetVoucherSteps::followDeleteRefusal(const QString &refused, QStringList *gone)
{
    AppState &s = app();
    const QString year = m_year;
    const QStringList named = vouchersListed(refused, QStringLiteral("theo số hao mòn của bảng này: "));
    if (named.isEmpty())
        return refused;
    for (qsizetype i = named.size() - 1; i >= 0; --i) {
        const QString date = named.at(i).section(QStringLiteral(" ("), 1).chopped(1);
        if (date.right(4) != m_year && !switchYear())
            return QStringLiteral("the year of ") + named.at(i) + QStringLiteral(" not opened");
        const qint64 id = s.DulieuTCCD.scalar(QStringLiteral("SELECT id FROM chungtu WHERE sohieuct = ? AND ngayct = ?"),
                                              {named.at(i).section(QStringLiteral(" ("), 0, 0), date})
                              .toLongLong();
        if (const QString out = id > 0 ? remove(id) : QStringLiteral("not found"); !out.isEmpty())
            return named.at(i) + QStringLiteral(" not deleted: ") + out;
        if (gone)
            *gone << named.at(i);
    }
    if (m_year != year && !switchYear())
        return QStringLiteral("the table's year not opened again");
    return deleteTable();
}

void AssetVoucherSteps::checkWithTables(qint64 id)
{
    AppState &s = app();
    const Card c = card(id);
    if (c.key == 0)
        return;   // gone with its purchase
    QStringList files = m_years;
    if (!files.contains(s.DulieuTCCD.path()))
        files << s.DulieuTCCD.path();
    qint64 cost = 0, dep = 0;
    QVERIFY(accountsOver(files, c.key, &cost, &dep));
    // Each table row of the card as its year's table holds it.
    QSqlQuery t = s.DulieuVTTS.query(QStringLiteral("SELECT h.nam, ifnull(h.Sohaomontang, 0), (SELECT total(sohaomonnam) FROM"
                                                    " haomonTSCD WHERE idtscd = h.IDTSCD AND namhaomon = h.nam)"
                                                    " FROM chitietNGHM h WHERE h.IDTSCD = ? AND h.LoaichitietNGHM LIKE"
                                                    " 'haomonnam%'"),
                                     {id});
    while (t.next()) {
        QCOMPARE(t.value(1).toLongLong(), qint64(t.value(2).toDouble()));
        dep += t.value(1).toLongLong();
    }
    QCOMPARE(cost, c.cost);
    QCOMPARE(dep, c.dep);
    if (c.units == 0) {
        QCOMPARE(c.cost, qint64(0));
        QCOMPARE(c.dep, qint64(0));
    }
    // The open year's voucher posts the table's total.
    const qint64 table = qint64(s.DulieuVTTS.scalar(QStringLiteral("SELECT total(sohaomonnam) FROM haomonTSCD WHERE namhaomon = ?"),
                                                    {s.Niendo}).toDouble());
    const qint64 posted = qint64(s.DulieuTCCD.scalar(QStringLiteral("SELECT total(l.Sotienvnd) FROM chitietct l JOIN chungtu v"
                                                                  " ON v.id = l.idct WHERE v.sohieuct = ? AND l.Matkco LIKE '214%'"),
                                                   {kSohieuCTHaomon}).toDouble());
    QVERIFY2(qAbs(posted - table) < 1000, qPrintable(QStringLiteral("voucher %1, table %2").arg(posted).arg(table)));
    checkRows(id);
}

void AssetVoucherSteps::checkRows(qint64 id)
{
    AppState &s = app();
    QSqlQuery r = s.DulieuVTTS.query(QStringLiteral("SELECT linkCTTS, ifnull(soluongtang, 0) - ifnull(Soluonggiam, 0),"
                                                    " ifnull(Nguyengiatang, 0) - ifnull(Nguyengiagiam, 0),"
                                                    " ifnull(Sohaomontang, 0) - ifnull(Sohaomongiam, 0), soluongcuoinam,"
                                                    " Nguyengiacuoinam, Sohaomonluyke, sohieuct, substr(ngayctchuan, 1, 4) FROM chitietNGHM"
                                                    " WHERE IDTSCD = ? ORDER BY ngayctchuan, id"),
                                     {id});
    // A row of another year against that year's finance file, where there is one.
    std::map<QString, std::unique_ptr<Database>> years;
    const auto fileOf = [&](const QString &year) -> Database & {
        if (year == s.Niendo)
            return s.DulieuTCCD;
        auto it = years.find(year);
        if (it == years.end()) {
            const QString path = QFileInfo(s.DulieuTCCD.path()).absolutePath() + QStringLiteral("/TCCD") + year
                + QStringLiteral(".MDB");
            auto db = std::make_unique<Database>();
            if (!QFileInfo::exists(path) || !db->open(path, Database::Mode::ReadOnly))
                db.reset();
            it = years.emplace(year, std::move(db)).first;
        }
        return it->second ? *it->second : s.DulieuTCCD;
    };
    // A line of the row's link text but another link number (or none, as an
    // imported line waiting for its card) made no row of the card.
    const qint64 key = s.DulieuVTTS.scalar(QStringLiteral("SELECT IDCTtang FROM TSCD WHERE id = ?"), {id}).toLongLong();
    while (r.next()) {
        const QString row = r.value(7).toString() + QLatin1Char(' ') + r.value(0).toString();
        QVERIFY2(r.value(4).toLongLong() >= 0 && r.value(5).toLongLong() >= 0 && r.value(6).toLongLong() >= 0,
                 qPrintable(QStringLiteral("below 0: ") + row));
        if (r.value(0).toString().isEmpty())
            continue;
        QSqlQuery l = fileOf(r.value(8).toString()).query(
            QStringLiteral("SELECT total(CASE WHEN LoaibuttoanTS LIKE '%số lượng' AND Matkno LIKE '21%' THEN soluong"
                           " WHEN LoaibuttoanTS LIKE '%số lượng' AND Matkco LIKE '21%' THEN -soluong"
                           " WHEN LoaibuttoanTS = 'Ghi tăng TS' THEN soluong WHEN LoaibuttoanTS = 'Ghi giảm GT còn lại'"
                           " THEN -soluong ELSE 0 END),"
                           " total(CASE WHEN Matkno LIKE '211%' THEN Sotienvnd ELSE 0 END)"
                           " - total(CASE WHEN Matkco LIKE '211%' THEN Sotienvnd ELSE 0 END),"
                           " total(CASE WHEN Matkco LIKE '214%' THEN Sotienvnd ELSE 0 END)"
                           " - total(CASE WHEN Matkno LIKE '214%' THEN Sotienvnd ELSE 0 END), count(*)"
                           " FROM chitietct WHERE linkCTTS = ? AND (? = 0 OR IDTSCD = ?)"),
            {r.value(0), key, key});
        QVERIFY(l.next());
        QVERIFY2(l.value(3).toInt() > 0, qPrintable(QStringLiteral("no line: ") + row));
        QVERIFY2(qint64(l.value(0).toDouble()) == r.value(1).toLongLong()
                     && qint64(l.value(1).toDouble()) == r.value(2).toLongLong()
                     && qint64(l.value(2).toDouble()) == r.value(3).toLongLong(),
                 qPrintable(QStringLiteral("row %1 takes %2/%3/%4, its lines post %5/%6/%7")
                                .arg(row)
                                .arg(r.value(1).toLongLong())
                                .arg(r.value(2).toLongLong())
                                .arg(r.value(3).toLongLong())
                                .arg(qint64(l.value(0).toDouble()))
                                .arg(qint64(l.value(1).toDouble()))
                                .arg(qint64(l.value(2).toDouble()))));
    }
}

QList<qint64> AssetVoucherSteps::holding(const QList<qint64> &cards)
{
    QList<qint64> held;
    for (qint64 id : cards)
        if (card(id).units > 0)
            held << id;
    return held;
}

QList<qint64> AssetVoucherSteps::ids(const char *sql)
{
    QList<qint64> out;
    QSqlQuery q = app().DulieuTCCD.query(QString::fromLatin1(sql));
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

qint64 AssetVoucherSteps::buyDrawn(QRandomGenerator &rnd, QString *what)
{
    const qint64 units = rnd.bounded(1, 10);
    const QString cost = thousandths(qint64(rnd.bounded(1, 60000000)) * 1000);
    *what = QStringLiteral("buy %1 for %2").arg(units).arg(cost);
    return buy(units, cost);
}

AssetVoucherSteps::Drawn AssetVoucherSteps::drawCard(const QList<qint64> &from, QRandomGenerator &rnd)
{
    Drawn d;
    d.id = from.at(rnd.bounded(int(from.size())));
    d.card = card(d.id);
    d.left = d.card.units / 1000;
    d.value = (d.card.cost - d.card.dep) / 1000;
    d.some = rnd.bounded(1, int(d.left) + 1);
    return d;
}

QString AssetVoucherSteps::unitsTyped(QRandomGenerator &rnd, qint64 some)
{
    return rnd.bounded(3) == 0 ? QString() : QStringLiteral(" %1").arg(some);
}

bool AssetVoucherSteps::checkCards(const QList<qint64> &cards, const std::function<void(qint64)> &check,
                                   const QStringList &steps)
{
    for (qint64 c : cards) {
        if (!app().DulieuVTTS.scalar(QStringLiteral("SELECT 1 FROM TSCD WHERE id = ?"), {c}).isValid())
            continue;   // gone with its purchase
        check(c);
        if (QTest::currentTestFailed()) {
            QTest::qFail(qPrintable(QStringLiteral("card %1 after:\n").arg(c) + steps.join(QLatin1Char('\n'))), __FILE__,
                         __LINE__);
            return false;
        }
    }
    return true;
}
