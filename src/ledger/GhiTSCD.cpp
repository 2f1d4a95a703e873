#include "ledger/GhiTSCD.h"

#include "common/NumberText.h"
#include "ledger/AssetAccountText.h"
#include "ledger/AssetHistoryRow.h"
#include "ledger/AssetPostings.h"
#include "ledger/Savepoint.h"
#include "ledger/TwinText.h"
#include "ledger/TinhlaiTSCD.h"
#include "platform/db/Database.h"
#include "platform/db/StoredText.h"
#include "platform/text/Wildcard.h"

#include <QMap>
#include <QSet>
#include <QTime>

namespace {

const QString kSchema = QStringLiteral("vtts");
const QString kReference = QStringLiteral("tk");

class Posting {
public:
    Posting(Database &tc, qint64 idct, const QString &niendo, GhiTSCDReport *report, const QStringList *storedLinks)
        : m_db(tc), m_idct(idct), m_niendo(niendo), m_report(report), m_storedLinks(storedLinks)
    {
    }

    bool run();
    QString error;

private:
    bool fail(const QString &why = QString())
    {
        if (error.isEmpty())
            error = why.isEmpty() ? m_db.lastError() : why;
        return false;
    }
    bool readVoucher();
    bool reverseDropped();
    bool storeLine(const AssetPostingLine &l);
    bool numberNewAsset(AssetPostingLine &l);
    bool relinkPicked();
    void pairLines();
    bool postLine(AssetPostingLine &l);
    bool writeCard(AssetPostingLine &l, bool isNew, qint64 cardId);
    bool chooseHistoryRow(AssetPostingLine &l, qint64 *rowId, bool *isNew);
    bool writeHistory(AssetPostingLine &l, qint64 cardId, qint64 rowId);
    qint64 cardByLink(qint64 link)
    {
        return link > 0 ? m_db.scalar(QStringLiteral("SELECT id FROM vtts.TSCD WHERE IDCTtang = ? ORDER BY id LIMIT 1"),
                                      {link}).toLongLong()
                        : 0;
    }

    Database &m_db;
    qint64 m_idct;
    QString m_niendo;
    GhiTSCDReport *m_report;
    const QStringList *m_storedLinks;
    AssetPostingHeader m_head;
    QList<AssetPostingLine> m_lines;
    QSet<qint64> m_cards;                  // to recompute
    QMap<qint64, AssetHistoryRow> m_rows;  // history rows written by this save
    QMap<qint64, qint64> m_placeOf;        // a relinked line (rowid): the id its dropped row had
    QMap<qint64, qint64> m_partner;        // a line (rowid) and the line whose row it shares
};

bool Posting::readVoucher()
{
    QSqlQuery h = m_db.query(QStringLiteral("SELECT sohieuct, ngayct, ngayctchuan, Ngaynhap, ngaynhapchuan "
                                            "FROM main.chungtu WHERE id = ?"),
                             {m_idct});
    if (!h.isActive())
        return fail();
    if (!h.next())
        return fail(QStringLiteral("Không tìm thấy chứng từ cần ghi tài sản."));
    m_head = {h.value(0).toString(), h.value(1).toString(), h.value(2).toString(), h.value(3).toString(),
              h.value(4).toString()};
    QSqlQuery q = m_db.query(
        QStringLiteral("SELECT rowid, chitietctid, Matkno, Matkco, Tenphongbanno, Diengiai, LoaibuttoanTS, TenVTTS,"
                       " MasoVTTS, tenloaiVTTS, Donvitinh, Strsotienvnd, StrSoluong, tylehaomon, IDTSCD, IDloaitien,"
                       " linkCTTS, Sotienvnd, soluong FROM main.chitietct"
                       " WHERE idct = ? AND trim(ifnull(LoaibuttoanTS, '')) <> '' ORDER BY chitietctid, rowid"),
        {m_idct});
    if (!q.isActive())
        return fail();
    while (q.next()) {
        AssetPostingLine l;
        l.rowid = q.value(0).toLongLong();
        l.chitietctid = q.value(1).toLongLong();
        QString *texts[] = {&l.matkno, &l.matkco, &l.tenphongbanno, &l.diengiai, &l.loai, &l.ten,
                            &l.maso, &l.tenloai, &l.donvitinh, &l.strsotien, &l.strsoluong};
        for (int i = 0; i < 11; ++i)
            *texts[i] = q.value(2 + i).toString();
        l.tylehaomon = q.value(13).toLongLong();
        l.idtscd = q.value(14).toLongLong();
        l.idloaitien = q.value(15).toLongLong();
        l.link = q.value(16).toString();
        l.sotien = q.value(17).toLongLong();
        l.soluong = q.value(18).toLongLong();
        m_lines << l;
    }
    return true;
}

// History rows this voucher's lines made whose line is gone (deleted or
// relinked in an edit): removed, their assets recomputed; an asset such a
// line made goes with them unless its card holds anything else.
bool Posting::reverseDropped()
{
    const QString prefix = QString::number(m_idct) + QLatin1Char('-');
    QSet<QString> kept, stored;
    for (const AssetPostingLine &l : std::as_const(m_lines))
        if (!l.link.isEmpty())
            kept.insert(l.link.toLower());
    if (m_storedLinks)
        for (const QString &link : *m_storedLinks)
            stored.insert(link.toLower());
    // Voucher ids start again in each year's file: the rows of this year only.
    QSqlQuery q = m_db.query(QStringLiteral("SELECT id, IDTSCD, linkCTTS, LoaichitietNGHM FROM vtts.chitietNGHM "
                                            "WHERE substr(linkCTTS, 1, ?) = ? AND (nam = ? OR substr(ngayctchuan, 1, 4) = ?) "
                                            "ORDER BY id"),
                             {prefix.size(), prefix, m_niendo, m_niendo});
    if (!q.isActive())
        return fail();
    QList<qint64> rows;
    QSet<qint64> made;
    while (q.next()) {
        const QString link = q.value(2).toString().toLower();
        if (kept.contains(link) || (m_storedLinks && !stored.contains(link)))
            continue;
        rows << q.value(0).toLongLong();
        const qint64 card = q.value(1).toLongLong();
        (createsAsset(q.value(3).toString()) ? made : m_cards).insert(card);
    }
    q.finish();
    for (qint64 card : std::as_const(made)) {
        // The card goes with its purchase only when it holds nothing else.
        const QString refusal = purchaseKeptMessage(m_db, kSchema, card, rows);
        if (!refusal.isEmpty())
            return fail(refusal);
        if (!Xoataisan(m_db, kSchema, card))
            return fail();
        m_cards.remove(card);
    }
    for (qint64 row : std::as_const(rows))
        if (!m_db.exec(QStringLiteral("DELETE FROM vtts.chitietNGHM WHERE id = ?"), {row}))
            return fail();
    return true;
}

bool Posting::storeLine(const AssetPostingLine &l)
{
    return m_db.exec(QStringLiteral("UPDATE main.chitietct SET MasoVTTS = ?, IDloaitien = ?, IDTSCD = ?, linkCTTS = ?, "
                                    "Sotienvnd = ?, soluong = ?, tenloaiVTTS = ?, tylehaomon = ? WHERE rowid = ?"),
                     {storedText(l.maso), l.idloaitien, l.idtscd, storedText(l.link), l.sotien, l.soluong,
                      storedText(l.tenloai), l.tylehaomon, l.rowid})
        || fail();
}

// A category code on an increase line: the next asset number of the
// category. A line whose category details are not that category's (a
// typed code) takes its name and rate from the catalog.
bool Posting::numberNewAsset(AssetPostingLine &l)
{
    const QString maloai = l.maso.trimmed();
    if (const auto c = assetCategory(m_db, kReference, maloai);
        c && l.tenloai.trimmed().compare(c->tenloaits.trimmed(), Qt::CaseInsensitive) != 0) {
        l.tenloai = c->tenloaits;
        l.tylehaomon = c->tylehaomon;
    }
    QString code;
    if (!Masotaisanmoi(m_db, kSchema, maloai, &code, &error))
        return fail();
    l.maso = code;
    return storeLine(l);
}

bool Posting::writeCard(AssetPostingLine &l, bool isNew, qint64 cardId)
{
    if (isNew) {
        QSqlQuery q = m_db.query(QStringLiteral("INSERT INTO vtts.TSCD (IDCTtang) VALUES (?)"), {l.idtscd});
        if (!q.isActive())
            return fail();
        cardId = q.lastInsertId().toLongLong();
    }
    const qsizetype dash = l.maso.lastIndexOf(QLatin1Char('-'));
    const QString maloai = dash >= 0 ? l.maso.left(dash) : l.maso;
    const bool ok = m_db.exec(
        QStringLiteral("UPDATE vtts.TSCD SET idchitietcttang = ?, ngaynhap = ?, ngaynhapchuan = ?, Ngaycttang = ?,"
                       " Ngaycttangchuan = ?, Sohieucttang = ?, tenphongban = ?, tents = ?, SoTS = ?, sohieuts = ?,"
                       " MaloaiTS = ?, TenloaiTS = ?, Donvitinh = ?, Tylehaomon = ?, Strtylehaomon = ? WHERE id = ?"),
        {l.chitietctid, m_head.ngaynhap, m_head.ngaynhapchuan, m_head.ngayct, m_head.ngayctchuan, m_head.sohieuct,
         l.tenphongbanno, l.ten, l.maso.right(4).toLongLong(), l.maso, maloai, l.tenloai, l.donvitinh, l.tylehaomon,
         Dinhdangso(l.tylehaomon / 1000.0, 103), cardId});
    return ok || fail();
}

// A line without a row of its own shares the row of its partner (pairLines).
bool Posting::chooseHistoryRow(AssetPostingLine &l, qint64 *rowId, bool *isNew)
{
    *isNew = true;
    QString key = l.link;
    if (key.isEmpty() && m_partner.contains(l.rowid))
        for (const AssetPostingLine &o : std::as_const(m_lines))
            if (o.rowid == m_partner.value(l.rowid))
                key = o.link;
    if (key.isEmpty())
        return true;
    const QVariant row = m_db.scalar(QStringLiteral("SELECT id FROM vtts.chitietNGHM WHERE linkCTTS = ? ORDER BY id LIMIT 1"),
                                     {key});
    if (!row.isValid())
        return true;
    *rowId = row.toLongLong();
    *isNew = false;
    l.link = key;
    return true;
}

bool Posting::writeHistory(AssetPostingLine &l, qint64 cardId, qint64 rowId)
{
    if (!m_rows.contains(rowId)) {
        // First write of this save: the row is posted afresh, so that saving again repeats nothing.
        QSqlQuery old = m_db.query(QStringLiteral("SELECT IDTSCD FROM vtts.chitietNGHM WHERE id = ?"), {rowId});
        if (!old.isActive())
            return fail();
        if (old.next())
            m_cards.insert(old.value(0).toLongLong());
        m_rows.insert(rowId, AssetHistoryRow());
    }
    AssetHistoryRow &r = m_rows[rowId];
    postToHistoryRow(l, r);
    const bool ok = m_db.exec(
        QStringLiteral("UPDATE vtts.chitietNGHM SET IDTSCD = ?, idct = ?, idchitietct = ?, sohieuct = ?, ngayct = ?,"
                       " ngayctchuan = ?, linkCTTS = ?, LoaichitietNGHM = ?, lydotanggiam = ?, nam = ?, donvitinh = ?,"
                       " soluongtang = ?, Strsoluongtang = ?, Soluonggiam = ?, Strsoluonggiam = ?, Dongiatang = ?,"
                       " Strdongiatang = ?, Nguyengiatang = ?, Strnguyengiatang = ?, Nguyengiagiam = ?,"
                       " Strnguyengiagiam = ?, Sohaomontang = ?, Strsohaomontang = ?, Sohaomongiam = ?,"
                       " Strsohaomongiam = ? WHERE id = ?"),
        {cardId, l.idtscd, l.chitietctid, m_head.sohieuct, m_head.ngayct, m_head.ngayctchuan, l.link, r.kind, r.reason,
         m_niendo, l.donvitinh, r.slTang, r.strSlTang, r.slGiam, r.strSlGiam, r.priceUp(), twinText0(r.priceUp()),
         r.costUp(), twinText0(r.costUp()), r.costDown(), twinText0(r.costDown()), r.hmTang, r.strHmTang, r.hmGiam,
         r.strHmGiam, rowId});
    m_cards.insert(cardId);
    return (ok || fail()) && storeLine(l);
}

// A line picked again from a card drops the history row of its earlier
// link. Every such row goes before any line posts, so that no line drops
// a row another line of this save has just written under that key.
bool Posting::relinkPicked()
{
    QSet<QString> dropped;
    for (AssetPostingLine &l : m_lines) {
        if (l.idloaitien != kAssetPicked || l.link.isEmpty())
            continue;
        if (!dropped.contains(l.link.toLower())) {
            QSqlQuery q = m_db.query(QStringLiteral("SELECT IDTSCD, id FROM vtts.chitietNGHM WHERE linkCTTS = ? ORDER BY id"),
                                     {l.link});
            while (q.next()) {
                m_cards.insert(q.value(0).toLongLong());
                // The row written anew takes the dropped row's place.
                if (!m_placeOf.contains(l.rowid))
                    m_placeOf.insert(l.rowid, q.value(1).toLongLong());
            }
            if (!q.isActive() || !m_db.exec(QStringLiteral("DELETE FROM vtts.chitietNGHM WHERE linkCTTS = ?"), {l.link}))
                return fail();
            dropped.insert(l.link.toLower());
        }
        l.idloaitien = 0;
        l.link.clear();
        if (!storeLine(l))
            return false;
    }
    return true;
}

// Each depreciation line of an asset goes with its own line of units, cost
// or value (its partner), one of each a row, whatever the order of the
// lines: lines that share a row already stay together; of the others, a
// depreciation line takes the first free partner line of the same
// quantity, else the first free one; a pair where one line has its row
// shares that row. So two sales of one asset in one voucher, each with
// its depreciation line, keep two rows, also when the lines are grouped.
void Posting::pairLines()
{
    const auto depreciation = [](const AssetPostingLine &x) {
        return matchesPattern(x.loai, QStringLiteral("Ghi * hao m?n"));
    };
    const auto asset = [](const AssetPostingLine &x) {
        return x.ten.trimmed().toLower() + QLatin1Char('\n') + x.maso.trimmed().toLower();
    };
    QMap<QString, QList<qsizetype>> byAsset;
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        byAsset[asset(m_lines.at(i))] << i;
    for (const QList<qsizetype> &lines : std::as_const(byAsset)) {
        QList<qsizetype> deps, others;
        for (qsizetype i : lines) {
            const AssetPostingLine &l = m_lines.at(i);
            bool paired = false;
            for (qsizetype j : lines)
                if (j != i && depreciation(m_lines.at(j)) != depreciation(l) && !l.link.isEmpty()
                    && l.link.compare(m_lines.at(j).link, Qt::CaseInsensitive) == 0)
                    paired = true;
            if (!paired)
                (depreciation(l) ? deps : others) << i;
        }
        for (qsizetype d : std::as_const(deps)) {
            const AssetPostingLine &dl = m_lines.at(d);
            // Depreciation added never goes with units taken off (a sale, a disposal).
            const bool added = matchesPattern(dl.loai, QStringLiteral("Ghi t?ng hao m?n"));
            qsizetype chosen = -1;
            for (qsizetype o : std::as_const(others)) {
                const AssetPostingLine &ol = m_lines.at(o);
                if (!dl.link.isEmpty() && !ol.link.isEmpty())
                    continue;   // each has a row of its own
                if (added && assetaccount::unitsPosted(ol.loai, ol.matkno, ol.matkco, 1) < 0)
                    continue;
                if (chosen < 0)
                    chosen = o;
                if (wholeThousandths(ol.strsoluong) == wholeThousandths(dl.strsoluong)) {
                    chosen = o;
                    break;
                }
            }
            if (chosen < 0)
                continue;
            others.removeOne(chosen);
            m_partner.insert(dl.rowid, m_lines.at(chosen).rowid);
            m_partner.insert(m_lines.at(chosen).rowid, dl.rowid);
        }
    }
}

bool Posting::postLine(AssetPostingLine &l)
{
    const bool increase = matchesPattern(l.loai, QStringLiteral("Ghi t?ng TS*"));
    const bool numbered = increase && isCategoryCode(m_db, kReference, l.maso);
    if (numbered && !numberNewAsset(l))
        return false;
    if (increase && (l.idloaitien == kCategoryPicked || numbered)) {
        qint64 card = cardByLink(l.idtscd);
        const bool isNew = card == 0;
        if (isNew)
            l.idtscd = Solienkettaisanmoi(m_db, kSchema, QStringLiteral("main"), m_idct, l.chitietctid,
                                          QTime::currentTime().toString(QStringLiteral("mmss")).toInt());
        l.idloaitien = 0;
        if (!storeLine(l) || !writeCard(l, isNew, card))
            return false;
    }
    const qint64 card = cardByLink(l.idtscd);
    if (card == 0)
        return fail(lineWithoutCardMessage(l.chitietctid, l.ten, l.maso, increase));
    qint64 rowId = 0;
    bool isNew = true;
    if (!chooseHistoryRow(l, &rowId, &isNew))
        return false;
    if (isNew) {
        l.link = Khoalienketmoi(m_db, kSchema, m_idct, l.chitietctid, QTime::currentTime().toString(QStringLiteral("mmss")).toInt());
        // A line picked again keeps its row's place among the card's rows
        // (the order of a date is that of the rows' ids).
        const qint64 place = m_placeOf.value(l.rowid);
        const bool free = place > 0
            && !m_db.scalar(QStringLiteral("SELECT 1 FROM vtts.chitietNGHM WHERE id = ?"), {place}).isValid();
        QSqlQuery q = free ? m_db.query(QStringLiteral("INSERT INTO vtts.chitietNGHM (id, IDTSCD, linkCTTS) VALUES (?, ?, ?)"),
                                        {place, card, l.link})
                           : m_db.query(QStringLiteral("INSERT INTO vtts.chitietNGHM (IDTSCD, linkCTTS) VALUES (?, ?)"),
                                        {card, l.link});
        if (!q.isActive())
            return fail();
        rowId = q.lastInsertId().toLongLong();
    }
    return writeHistory(l, card, rowId);
}

bool Posting::run()
{
    if (!readVoucher())
        return false;
    if (!m_db.isAttached(kSchema)) {
        if (m_lines.isEmpty())
            return true;
        return fail(QStringLiteral("Không mở được file tài sản để ghi các bút toán tài sản của chứng từ này!"));
    }
    Savepoint sp(m_db, "ghitscd");
    if (!sp.isActive() || !reverseDropped() || !relinkPicked())
        return fail();
    pairLines();
    for (AssetPostingLine &l : m_lines)
        if (!postLine(l))
            return false;
    for (qint64 card : std::as_const(m_cards)) {
        if (card <= 0)
            continue;
        const AssetRecompute r = TinhlaiTSCD(m_db, card, 0, QStringLiteral("tructiep"), kSchema);
        if (r.status == AssetRecompute::Failed)
            return fail(r.error);
        if (r.status == AssetRecompute::NegativeQuantity && m_report)
            m_report->negative << r;
        if (m_report)
            m_report->cards << card;
    }
    return sp.release() || fail();
}

} // namespace

bool GhiTSCD(Database &tc, qint64 idct, const QString &niendo, GhiTSCDReport *report, QString *error,
             const QStringList *storedLinks)
{
    Posting p(tc, idct, niendo, report, storedLinks);
    const bool ok = p.run();
    if (!ok && error)
        *error = p.error;
    return ok;
}

bool GhiTSCD(Database &tc, qint64 idct, const QString &niendo, QString *error)
{
    return GhiTSCD(tc, idct, niendo, nullptr, error);
}
