#include "ledger/Xoachungtu.h"

#include "common/ChangeStamp.h"
#include "ledger/CardGuard.h"
#include "ledger/AssetPostings.h"
#include "ledger/KtrabuttoanVTTS.h"
#include "ledger/LaptonghopvattuHH.h"
#include "ledger/Savepoint.h"
#include "ledger/Tinhthekho.h"
#include "ledger/TinhlaiTSCD.h"
#include "platform/db/Database.h"

#include <QFileInfo>

namespace {

const QString kSchema = QStringLiteral("vtts");

QString placeholders(qsizetype n)
{
    QStringList p(n, QStringLiteral("?"));
    return p.join(QStringLiteral(", "));
}

struct Step {
    Database &db;
    QString *message;
    bool operator()(bool ok) const
    {
        if (!ok && message && message->isEmpty())
            *message = db.lastError();
        return ok;
    }
};

// Vouchers other than this one that posted to the assets its lines made.
bool otherPostings(Database &tc, const QList<AssetLine> &lines, const QStringList &links, QStringList *others,
                   QString *message)
{
    for (const AssetLine &l : lines) {
        if (!createsAsset(l.loaibuttoanTS))
            continue;
        const QVariant asset = tc.scalar(QStringLiteral("SELECT IDTSCD FROM vtts.chitietNGHM WHERE linkCTTS = ? "
                                                        "ORDER BY id LIMIT 1"),
                                         {l.linkCTTS});
        if (!asset.isValid())
            continue;
        QVariantList params{asset};
        for (const QString &k : links)
            params << k;
        QSqlQuery q = tc.query(QStringLiteral("SELECT DISTINCT sohieuct, ngayct FROM vtts.chitietNGHM "
                                              "WHERE IDTSCD = ? AND ifnull(linkCTTS, '') <> '' AND linkCTTS NOT IN (%1) "
                                              "ORDER BY ngayctchuan, id")
                                   .arg(placeholders(links.size())),
                               params);
        if (!q.isActive()) {
            *message = tc.lastError();
            return false;
        }
        while (q.next()) {
            const QString date = q.value(1).toString().trimmed();
            const QString ref = q.value(0).toString().trimmed()
                + (date.isEmpty() ? QString() : QStringLiteral(" (") + date + QLatin1Char(')'));
            if (!others->contains(ref))
                others->append(ref);
        }
    }
    return true;
}

bool deleteVoucher(Database &tc, qint64 id, bool paymentOrder, const QString &niendo, bool assets, QString *message)
{
    const Step step{tc, message};
    QList<AssetLine> lines;
    QStringList links;
    if (!paymentOrder) {
        QSqlQuery q = tc.query(QStringLiteral("SELECT Matkno, Matkco, MasoVTTS, TenVTTS, linkCTTS, LoaibuttoanTS "
                                              "FROM chitietct WHERE idct = ? ORDER BY chitietctid"),
                               {id});
        if (!step(q.isActive()))
            return false;
        while (q.next()) {
            AssetLine l{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
            if (isAssetLine(l)) {
                lines << l;
                links << l.linkCTTS;
            }
        }
    }
    if (!lines.isEmpty() && !assets) {
        *message = QStringLiteral("Không mở được file tài sản để xoá các bút toán tài sản của chứng từ này!");
        return false;
    }
    QStringList others;
    if (!otherPostings(tc, lines, links, &others, message))
        return false;
    if (!others.isEmpty()) {
        *message = QStringLiteral("Không xoá được chứng từ này: tài sản do chứng từ này ghi tăng còn có bút toán "
                                  "của các chứng từ khác: ")
            + others.join(QStringLiteral("; ")) + QStringLiteral(". Cần xoá các bút toán đó trước.");
        return false;
    }

    Savepoint sp(tc, "xoachungtu");
    if (!step(sp.isActive()))
        return false;
    // The cards the voucher moved, against their accounts before and after.
    CardGuard accounts(tc, CardGuard::Writer::Voucher, kSchema, id);
    if (!lines.isEmpty()
        && !accounts.beforeLines(QStringLiteral("SELECT IDTSCD FROM main.chitietct WHERE idct = ?"), {id}, message))
        return false;
    QList<StockItem> items;
    if (!itemsOfVoucher(tc, id, &items, message))
        return false;
    if (!items.isEmpty()
        && !(step(tc.exec(QStringLiteral("DELETE FROM vattuHH WHERE idct = ?"), {id}))
             && Tinhthekho(tc, items, message)
             && LaptonghopvattuHH(tc, niendo, QStringLiteral("0101"), QStringLiteral("1231"),
                                  QStringLiteral("true"), QString(), message)))
        return false;
    for (const AssetLine &l : lines) {
        if (!createsAsset(l.loaibuttoanTS)) {
            if (!Xoabuttoantaisan(tc, kSchema, {l.linkCTTS}, message))
                return false;
            continue;
        }
        const QVariant asset = tc.scalar(QStringLiteral("SELECT IDTSCD FROM vtts.chitietNGHM WHERE linkCTTS = ? "
                                                        "ORDER BY id LIMIT 1"),
                                         {l.linkCTTS});
        if (!asset.isValid())
            continue;
        if (!step(Xoataisan(tc, kSchema, asset.toLongLong())))
            return false;
    }
    const bool ok = paymentOrder
        ? step(tc.exec(QStringLiteral("DELETE FROM chitietUNC WHERE idct = ?"), {id}))
            && step(tc.exec(QStringLiteral("DELETE FROM UNC WHERE id = ?"), {id}))
        : step(tc.exec(QStringLiteral("DELETE FROM chitietct WHERE idct = ?"), {id}))
            && step(tc.exec(QStringLiteral("DELETE FROM tonghopchitietct WHERE idct = ?"), {id}))
            && step(tc.exec(QStringLiteral("DELETE FROM chungtu WHERE id = ?"), {id}));
    if (!ok)
        return false;
    if (!lines.isEmpty()) {
        QString refused;
        if (!accounts.refusal(&refused, message, AssetChange::Delete))
            return false;
        if (!refused.isEmpty()) {
            *message = refused;
            return false;
        }
    }
    int due = 0;
    Demsolancapnhat(tc, QStringLiteral("khoa"), due, 0);
    return step(sp.release());
}

} // namespace

QString Cauhoixoachungtu(const PostingFlags &f)
{
    const bool asset = f.Cotangtaisan || f.Cogiamtaisan;
    QString text;
    if (asset || f.Covattu)
        text = QStringLiteral("Chứng từ này có bút toán liên quan tới ")
            + (asset && f.Covattu ? QStringLiteral("tăng giảm TSCĐ và xuất nhập vật tư hàng hoá.")
                   : asset        ? QStringLiteral("tăng giảm TSCĐ.")
                                  : QStringLiteral("xuất nhập vật tư hàng hoá."));
    return text + QStringLiteral("\r\nCó chắc chắn muốn xoá chứng từ này không ?");
}

bool Xoachungtu(Database &tc, const QString &fileVTTS, qint64 id, bool paymentOrder, const QString &niendo,
                QString *message)
{
    QString local;
    QString *msg = message ? message : &local;
    msg->clear();
    bool attachedHere = false;
    bool assets = tc.isAttached(kSchema);
    if (!assets && !fileVTTS.isEmpty() && QFileInfo::exists(fileVTTS)) {
        assets = tc.attach(fileVTTS, kSchema);
        attachedHere = assets;
    }
    const bool ok = deleteVoucher(tc, id, paymentOrder, niendo, assets, msg);
    if (attachedHere)
        tc.detach(kSchema);
    return ok;
}
