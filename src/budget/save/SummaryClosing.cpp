/*
 * Decides whether a summary settlement book may be closed for a period, and replaces that period's
 * closing vouchers. Vouchers are recognised by their type and by words in their content, so the
 * check and the search for vouchers to replace both read through summaryVouchers. lapCTketchuyen
 * is the outer step: it opens the transaction, has TaoCTketchuyen delete and generate, then
 * stamps, commits and turns the outcome into a message. TaoCTketchuyen opens no transaction itself
 * and needs one from its caller.
 */
#include "budget/save/SummaryClosing.h"

#include "budget/ReportTypes.h"
#include "budget/closing/TaoCtuKCtudong.h"
#include "budget/save/ClosingVoucher.h"
#include "budget/save/NSCDConnection.h"
#include "budget/save/ReportSave.h"
#include "platform/db/CommitFailure.h"
#include "platform/text/Wildcard.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {
// Closing vouchers of the summary books (not the unit's own), with a text in their content.
QList<QPair<qint64, QString>> summaryVouchers(Database &db, const QString &text)
{
    QList<QPair<qint64, QString>> out;
    // The text may stand anywhere in the content, since it is wrapped in "*", while the last
    // condition drops vouchers whose content starts with kKetchuyenchidonvi.
    QSqlQuery q = db.query(QStringLiteral("SELECT id, noidunggiaodich FROM main.chungtu WHERE jetlike(loaict, ?) AND "
                                          "jetlike(noidunggiaodich, ?) AND NOT jetlike(noidunggiaodich, ?) ORDER BY id"),
                           {kChungtuketchuyen, QLatin1Char('*') + text + QLatin1Char('*'),
                            kKetchuyenchidonvi + QLatin1Char('*')});
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}

QString keyOf(const QString &period, const QString &year)
{
    // The yearly key carries the year: "Cả năm" with 2012 gives "năm 2012". A period of none of
    // these kinds gives an empty key, which equals no kind in KiemtraCTketchuyen, so vouchers
    // found there refuse it.
    if (period.trimmed().compare(QStringLiteral("Cả năm"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("năm ") + year;
    if (matchesPattern(period, QStringLiteral("6 tháng*")))
        return QStringLiteral("6 tháng");
    if (matchesPattern(period, QStringLiteral("Quý*")))
        return QStringLiteral("quý");
    return {};
}
} // namespace

QString KiemtraCTketchuyen(Database &db, const QString &type, const QString &period, const QString &year)
{
    if (!laLoai(type, QStringLiteral("S84-")))
        return QStringLiteral("Phải chọn sổ tổng hợp quyết toán của kỳ báo cáo định kết chuyển trước!");
    if (period.trimmed().compare(QStringLiteral("9 tháng đầu năm"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Không kết chuyển cho kỳ báo cáo 9 tháng!");
    const QList<QPair<QString, QString>> kinds = {
        {QStringLiteral("năm ") + year, QStringLiteral("Đã có chứng từ kết chuyển cho kỳ báo cáo cả năm.")},
        {QStringLiteral("6 tháng"), QStringLiteral("Đã có chứng từ kết chuyển cho kỳ báo cáo 6 tháng.")},
        {QStringLiteral("quý"), QStringLiteral("Đã có chứng từ kết chuyển cho kỳ báo cáo 3 tháng (báo cáo quý).")}};
    // The first kind that has vouchers decides and later ones are not looked at. For "Quý II" with
    // quarterly vouchers alone, the key "quý" matches and closing is allowed; if yearly vouchers
    // exist, the loop stops at them and refuses.
    for (const auto &[key, message] : kinds) {
        if (summaryVouchers(db, key).isEmpty())
            continue;
        if (key.compare(keyOf(period, year), Qt::CaseInsensitive) == 0)
            return {};
        return message + QStringLiteral("\r\nPhải chọn sổ Tổng hợp quyết toán có kỳ báo cáo phù hợp hoặc phải xoá các "
                                        "chứng từ kết chuyển đã có nếu muốn tạo mới các chứng từ kết chuyển theo kỳ "
                                        "báo cáo khác!");
    }
    return {};
}

QList<qint64> chungtuKetchuyenKy(Database &db, const QString &period, const QString &year)
{
    const QString p = tenKyKetchuyen(period, year);
    // The period follows a blank (or starts the text) and ends at a comma, a blank or the end.
    const QRegularExpression whole(QStringLiteral("(^|\\s)") + QRegularExpression::escape(p) + QStringLiteral("($|[,\\s])"),
                                   QRegularExpression::CaseInsensitiveOption);
    QList<qint64> ids;
    // The query is wider than the period: a search for "Quý I" also brings "Quý II". The
    // expression drops it, because the next "I" is neither a blank, a comma nor the end.
    for (const auto &[id, text] : summaryVouchers(db, p))
        if (whole.match(text).hasMatch())
            ids << id;
    return ids;
}

QString cauhoiThayCTketchuyen(const QString &period, const QString &year)
{
    return QStringLiteral("Đã có chứng từ kết chuyển cho kỳ báo cáo ") + tenKyKetchuyen(period, year)
         + QStringLiteral(".\r\nCó muốn xoá các CT này, tạo lại các chứng từ kết chuyển mới không ?");
}

QList<int> kindsCTketchuyen(const QString &year)
{
    QList<int> kinds{1};
    // Years are compared as text, which orders four-digit years correctly: "2011" adds kind 3,
    // "2012" does not.
    if (year < QLatin1String("2012"))
        kinds << 3;
    kinds << 5 << 6 << 7 << 8 << 9;
    return kinds;
}

bool TaoCTketchuyen(NSCDConnection &c, const NSCDContext &ctx, const QList<qint64> &replaced, const QString &year)
{
    // With nothing to replace the generator runs at once. Otherwise one "?" is bound per id, three
    // ids giving "id IN (?,?,?)", and a failed deletion returns before anything is generated.
    if (!replaced.isEmpty()) {
        QStringList marks;
        QVariantList ids;
        for (qint64 id : replaced) {
            marks << QStringLiteral("?");
            ids << id;
        }
        if (!xoaChungtu(c, QStringLiteral("id IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'), ids))
            return false;
    }
    return ::TaoCtuKCtudong(c, kindsCTketchuyen(year), ctx);
}

QString lapCTketchuyen(NSCDConnection &c, const NSCDContext &ctx, const QString &year)
{
    // The chain stops at its first failure, so a refused generation is neither stamped nor
    // committed. The vouchers are looked up after begin(), not taken from an earlier answer.
    const bool ok = c.begin() && TaoCTketchuyen(c, ctx, chungtuKetchuyenKy(c.db(), ctx.Txtkybaocao, year), year)
                 && c.stamp() && c.commit();
    // Both texts are copied before the rollback, so the message describes the step that failed.
    const QString error = c.lastError();
    const QString stopped = c.refusal();
    c.rollback();
    if (ok)
        return QStringLiteral("Đã lập xong các chứng từ kết chuyển.");
    // A refusal by the generator is shown as it is, ahead of the database error text.
    if (!stopped.isEmpty())
        return stopped;
    return failedChangeText(c.db(), QStringLiteral("Gặp lỗi khi truy cập dữ liệu:"),
                            QStringLiteral("các chứng từ kết chuyển kỳ ") + tenKyKetchuyen(ctx.Txtkybaocao, year), error);
}
