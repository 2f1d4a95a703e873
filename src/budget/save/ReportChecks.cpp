/*
 * Checks a budget report's header and its work lines and words the result for the user.
 * Kiemtradauvao returns a single message about the unit, its kind, the period or a duplicate, and
 * stores the typed unit name in the header. Kiemtracheo reads the unit name from the header,
 * compares amounts between items and gathers its findings in one text, which cauhoiKiemtra turns
 * into a question. An empty result means nothing was found. The connection needs the work database
 * as "ht", the reference file as "tk", and docso1000 registered.
 */
#include "budget/save/ReportChecks.h"

#include "budget/ReportTypes.h"
#include "budget/lines/Tongmuc4344.h"
#include "common/DateText.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"

#include <QSqlQuery>

namespace {
bool like(const QString &text, const char *pattern)
{
    return matchesPattern(text, QString::fromUtf8(pattern));
}

// Outer spaces and case do not count, so two blank names are equal.
bool sameText(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool found(Database &db, const QString &sql, const QVariantList &params)
{
    // Callers select the constant 1, so a valid value tells that a row exists, whatever its
    // columns hold.
    return db.scalar(sql, params).isValid();
}

QVariant firstValue(QSqlQuery q)
{
    // A query that failed and one without rows both give an invalid value; callers treat either as
    // "no such line".
    return q.isActive() && q.next() ? q.value(0) : QVariant();
}

// The settlement amount of a work line as its text shows it.
const QString kQT = QStringLiteral("coalesce(docso1000(StrSoquyettoan), Soquyettoan)");

// "SELECT <what> FROM <the report's work lines> WHERE <condition>"
QString fromLines(const QString &what, const QString &condition)
{
    // The condition stands last so that callers can append further AND terms, an ORDER BY or a
    // LIMIT.
    return QStringLiteral("SELECT ") + what + QStringLiteral(" FROM ht.ChitieuNSCDtemp WHERE ") + condition;
}

// First line of an item (and sub-item): its amount, or nothing.
QVariant lineAmount(Database &db, const QString &item, const QString &sub = {})
{
    // Without a sub-item the first line of the item counts, whichever sub-item it has. The number
    // of bound values follows the same test as the extra condition, so the two must change
    // together.
    return firstValue(db.query(fromLines(kQT, QStringLiteral("masomuc = ?"))
                                   + (sub.isEmpty() ? QString() : QStringLiteral(" AND masotieumuc = ?"))
                                   + QStringLiteral(" ORDER BY STT, id LIMIT 1"),
                               sub.isEmpty() ? QVariantList{item} : QVariantList{item, sub}));
}
} // namespace

QString Kiemtradauvao(Database &db, const NSCDContext &ctx, NSCDSaveHeader &h, const QString &workingUnit,
                      const std::function<QString()> &duplicate)
{
    // Later checks overwrite this text, so the last one that fails is what the user sees: with
    // both the name and a required period missing, the message is about the period.
    QString message;
    const QString type = ctx.Txtloaibaocao;
    const QString name = ctx.Mtxttendonvi.trimmed();
    const bool received = ctx.receivedBook();
    if (name.isEmpty()) {
        message = QStringLiteral("Phải điền tên đơn vị báo cáo!");
    } else if (received) {
        // The header still holds its earlier name here, since the typed one replaces it only
        // further down. The "(BS)" mark is cut out before the lookup: "ABC (BS)" is searched as
        // "ABC".
        QString stored = h.Txttendonvi;
        stored = stored.remove(QStringLiteral("(BS)"), Qt::CaseInsensitive).trimmed();
        const bool known = found(db, QStringLiteral("SELECT 1 FROM tk.phongban WHERE tenphongban = ? LIMIT 1"), {name})
                        || (!stored.isEmpty()
                            && found(db, QStringLiteral("SELECT 1 FROM tk.phongban WHERE jetlike(tenphongban, ?) LIMIT 1"),
                                     {stored}));
        // The working unit itself is accepted even when the list of units does not have it.
        if (!known && !sameText(name, workingUnit))
            message = QStringLiteral("Tên đơn vị không chính xác. Phải dùng F5 để chọn tên đơn vị từ danh sách đơn vị "
                                     "trực thuộc!");
    }
    const QString kind = h.Txtloaidonvi.trimmed();
    auto is = [&](const char *code) { return laLoai(type, QString::fromLatin1(code)); };
    if (is("B07b") || is("B14-") || is("B07-")) {
        // The patterns have "?" where the Vietnamese names carry a marked letter. A blank kind is
        // refused for the types of these three branches; other types have no rule on the kind.
        if (kind.isEmpty() || !(like(kind, "Doanh nghi?p *") || like(kind, "C? s? HCSN*")))
            message = QStringLiteral("Đây là báo cáo của cơ sở, phải chọn loại đơn vị là cơ sở HCSN hoặc doanh nghiệp "
                                     "... ");
    } else if (is("B15-") || is("B08-")) {
        if (kind.isEmpty() || !(like(kind, "Varonia *") || like(kind, "C? quan L?L? *")))
            message = QStringLiteral("Đây là báo cáo của cấp trên cơ sở, phải chọn loại đơn vị là cơ quan LĐLĐ tỉnh, "
                                     "ngành, quận huyện ... ");
    } else if (is("B17-") || is("B09-")) {
        if (kind.isEmpty() || !like(kind, "??n v? tr?c thu?c *"))
            message = QStringLiteral("Đây là báo cáo của đơn vị sự nghiệp, phải chọn loại đơn vị là đơn vị trực thuộc "
                                     "LĐLĐ tỉnh ngành hoặc quận huyện... ");
    }
    // Types outside this list may be left without a period. The message is the same for all codes,
    // so the first match ends the loop.
    if (ctx.Txtkybaocao.trimmed().isEmpty())
        for (const char *code : {"B21-", "B08b", "B13-", "B12-", "B07b", "B09-", "B08-", "B07-", "B08c"})
            if (is(code)) {
                message = QStringLiteral("Phải điền kỳ báo cáo!");
                break;
            }
    // Stored untrimmed and even when a message is already set. It comes before duplicate() so that
    // a callback reading the header finds the typed name.
    h.Txttendonvi = ctx.Mtxttendonvi;
    // The duplicate search runs only with a name, a period and a type present, and only when the
    // caller supplied one. Its message replaces an earlier one.
    if (received && !h.Txttendonvi.trimmed().isEmpty() && !ctx.Txtkybaocao.trimmed().isEmpty()
        && !type.trimmed().isEmpty() && duplicate) {
        const QString dup = duplicate();
        if (!dup.isEmpty())
            message = dup;
    }
    return message;
}

QString Kiemtracheo(Database &db, const NSCDContext &ctx, const NSCDSaveHeader &h, const QString &workingUnit,
                    const QString &year)
{
    QString findings;
    const QString type = ctx.Txtloaibaocao;
    auto is = [&](const char *code) { return laLoai(type, QString::fromLatin1(code)); };
    // Outside the received-reports register only S84- has a check; the comparisons further down
    // are skipped.
    if (!ctx.receivedBook()) {
        if (is("S84-")) {
            QSqlQuery q = db.query(QStringLiteral("SELECT strf49 FROM ht.%1 WHERE tendonvibc = ? ORDER BY id LIMIT 1")
                                       .arg(dbfile::quoteIdent(h.Bangtam)),
                                   {workingUnit});
            // Only the first row of the unit is looked at, and NULL counts as blank. When the unit
            // has no row there is no finding.
            if (q.next() && q.value(0).toString().trimmed().isEmpty())
                findings = QStringLiteral("Chưa nhập số KP phải nộp cấp trên trực tiếp của ") + workingUnit
                         + QLatin1Char('.');
        }
        return findings;
    }
    const QString crlf = QStringLiteral("\r\n");
    // Both comparison values start from nothing at every save.
    qint64 tongmuc43 = 0, tongmuc44 = 0;
    if (is("B08-") || is("B07-")) {
        const PeriodDates days = Ngaydaucuoiky(ctx.Txtkybaocao, year);
        Muc4344 m;
        QString error;
        // A failed read is returned as the finding itself, so it is not mistaken for a report that
        // agrees.
        if (!Tongmuc4344(db, h.Txttendonvi, days.firstKey, days.lastKey, &m, &error))
            return QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error;
        tongmuc43 = m.muc43;
        tongmuc44 = m.muc44;
        // On a B08- report the amount must stand in sub-item 01 of the item; on B07- a line of any
        // sub-item will do.
        const QString sub = is("B08-") ? QStringLiteral(" AND masotieumuc = '01'") : QString();
        auto hasLine = [&](const char *item, qint64 amount) {
            // The amount expression is passed as the start of the condition and completed by " =
            // ?". Any line of the item with exactly this amount satisfies the check, not just the
            // first. Both sides must be in the same unit, and docso1000 gives whole thousandths.
            return firstValue(db.query(fromLines(QStringLiteral("1"), kQT) + QStringLiteral(" = ? AND masomuc = '")
                                           + QLatin1String(item) + QLatin1Char('\'') + sub + QStringLiteral(" LIMIT 1"),
                                       {amount}))
                .isValid();
        };
        // A total of zero or less asks for no line, so a unit without such payments gets no
        // finding.
        if (tongmuc43 > 0 && !hasLine("25", tongmuc43))
            findings += crlf + QStringLiteral("- Chưa nhập đúng số kinh phí cấp trên cấp trong phần kế toán.");
        if (tongmuc44 > 0 && !hasLine("37", tongmuc44))
            findings += crlf + QStringLiteral("- Chưa nhập đúng số kinh phí đã nộp cấp trên trong phần kế toán.");
    }
    if ((is("B08c") || is("B08-")) && !sameText(h.Txttendonvi, workingUnit)) {
        if (const QVariant v = lineAmount(db, QStringLiteral("43")); v.isValid())
            tongmuc43 = v.toLongLong();
        if (const QVariant v = lineAmount(db, QStringLiteral("44")); v.isValid())
            tongmuc44 = v.toLongLong();
        const QVariant l2502 = lineAmount(db, QStringLiteral("25"), QStringLiteral("02"));
        if (l2502.isValid() && l2502.toLongLong() != tongmuc43)
            findings += crlf + QStringLiteral("- Mục 43 không khớp với mục 25.02 !");
        const QVariant l3702 = lineAmount(db, QStringLiteral("37"), QStringLiteral("02"));
        if (l3702.isValid() && l3702.toLongLong() != tongmuc44)
            findings += crlf + QStringLiteral("- Mục 44 không khớp với mục 37.02 !");
    }
    if (is("B07b") || is("B08-") || is("B07-")) {
        QSqlQuery q = db.query(fromLines(QStringLiteral("ifnull(StrSoquyettoan, ''), ifnull(StrSoquyettoancqqh, ''), "
                                                        "ifnull(StrSoquyettoancqtn, '')"),
                                         QStringLiteral("masomuc = '49'"))
                               + QStringLiteral(" ORDER BY STT, id LIMIT 1"));
        if (q.isActive() && q.next()) {
            // On B08- either of the two columns cqqh and cqtn is enough; the other types need
            // StrSoquyettoan. The text is tested rather than the number, so a typed "0" counts as
            // entered. A report without item 49 gets no finding.
            const bool empty = is("B08-") ? q.value(1).toString().trimmed().isEmpty()
                                                && q.value(2).toString().trimmed().isEmpty()
                                          : q.value(0).toString().trimmed().isEmpty();
            if (empty)
                findings += crlf + QStringLiteral("- Chưa nhập số KP phải nộp cấp trên trực tiếp (mục 49)");
        }
    }
    return findings;
}

QString cauhoiKiemtra(const QString &findings)
{
    // The findings are wrapped as they come, even when empty, so whether to ask at all is decided
    // before this call.
    return QStringLiteral("(căn trái)\r\n") + findings + QStringLiteral("\r\n\r\n        Có muốn kiểm tra sửa lại không ?");
}
