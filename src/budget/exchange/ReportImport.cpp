#include "budget/exchange/ReportImport.h"

#include "app/DataSetFiles.h"
#include "budget/ReportTypes.h"
#include "budget/exchange/ExchangeFile.h"
#include "budget/save/NSCDConnection.h"
#include "platform/db/CommitFailure.h"
#include "platform/db/StoredText.h"
#include "platform/os/OwnTemporary.h"
#include "session/AppState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace {
const QString kB07 = QStringLiteral("B07-Báo cáo quyết toán thu - chi ngân sách công đoàn");

NhapfileResult result(NhapfileOutcome outcome, const QString &message, qint64 id = 0)
{
    return {outcome, message, id};
}

// Where a received file is kept: BCnhan/<year>/<its name>.
QString receivedPath(const QString &chosen, const QString &folder, QString *error)
{
    const QString dir = folder + QStringLiteral("/BCnhan/") + app().Niendo;
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("Không tạo được thư mục ") + dir;
        return {};
    }
    return dir + QLatin1Char('/') + QFileInfo(chosen).fileName();
}

// Copies the chosen file beside its place in BCnhan into a temporary of
// its own, which only an import that succeeded renames over the kept copy:
// a refused file never replaces a good one nor stays looking received. The
// chosen file itself when it is the kept copy.
QString copyToCheck(const QString &chosen, const QString &target, OwnTemporary &part, QString *error)
{
    if (QFileInfo::exists(target) && QFileInfo(target).canonicalFilePath() == QFileInfo(chosen).canonicalFilePath())
        return target;
    const int in = ::open(QFile::encodeName(chosen).constData(), O_RDONLY | O_CLOEXEC);
    QString why;
    const bool copied = in >= 0 && part.create() && writeFileFrom(in, part.path(), &why);
    if (in >= 0)
        ::close(in);
    if (!copied) {
        part.remove();
        *error = QStringLiteral("Không chép được file ") + chosen;
        return {};
    }
    return part.path();
}

// The received report of the same unit and type (and period, but for an
// estimate): its id (0 when none, -1 when the query failed) and period.
QPair<qint64, QString> baocaoTrung(Database &db, const BaocaoNhan &r)
{
    const bool estimate = r.loaibaocao.contains(QStringLiteral("dự toán"), Qt::CaseInsensitive);
    QString sql = QStringLiteral("SELECT id, kybaocao FROM main.baocaoNSCD WHERE tendonvi = ? AND loaibaocao = ?");
    QVariantList params{r.tendonvi, r.loaibaocao};
    if (!estimate) {
        sql += QStringLiteral(" AND kybaocao = ?");
        params << r.kybaocao;
    }
    QSqlQuery q = db.query(sql + QStringLiteral(" ORDER BY id LIMIT 1"), params);
    if (!q.isActive())
        return {-1, QString()};
    if (!q.next())
        return {0, QString()};
    return {q.value(0).toLongLong(), q.value(1).toString()};
}

QString cauhoiThay(const BaocaoNhan &r, const QString &foundPeriod)
{
    const QString period = foundPeriod.compare(r.kybaocao, Qt::CaseInsensitive) == 0
                               ? QString()
                               : QStringLiteral(" (") + foundPeriod + QLatin1Char(')');
    return QStringLiteral("Đã có báo cáo ") + r.loaibaocao + period + QStringLiteral(" của đơn vị ") + r.tendonvi
         + QStringLiteral(". Có tiếp tục nhập báo cáo này và xoá báo cáo cũ không ?");
}

// Appends the file's lines (attached as "nhan") to the finance file under
// report `id` in one statement that checks every line as it copies it; a
// line that fails a check is not copied, and then `refusal` names the first
// check that failed and its lines.
bool chepDong(NSCDConnection &c, const BaocaoNhan &r, qint64 id, QString *refusal)
{
    const QString target = r.ngang ? QStringLiteral("chitietTHSNCT") : QStringLiteral("chitieuNSCD");
    QStringList quoted, values;
    for (int i = 0; i < r.lineColumns.size(); ++i) {
        const QString name = dbfile::quoteIdent(r.lineColumns.at(i));
        const QChar kind = r.lineKinds.at(i);
        quoted << name;
        values << (kind == QLatin1Char('L') ? QStringLiteral("?")
                                            : QStringLiteral("coalesce(%1, %2)").arg(name, kind == QLatin1Char('I') ? QStringLiteral("0")
                                                                                                                   : QStringLiteral("''")));
    }
    const QString lines = QStringLiteral("nhan.%1 NOT INDEXED").arg(dbfile::quoteIdent(r.lineTable));
    const QString check = bieuthucKiemtraDong(r);
    if (!c.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4 WHERE %5 = 0 ORDER BY rowid")
                    .arg(target, quoted.join(QLatin1Char(',')), values.join(QLatin1Char(',')), lines, check),
                {id}))
        return false;
    if (sqlite3_changes64(c.db().handle()) == r.lines)
        return true;
    *refusal = loiDong(c.db(), r, QStringLiteral("nhan"));
    return false;
}

bool ghiBaocaoNhan(NSCDConnection &c, const BaocaoNhan &r, qint64 replaced, qint64 *id, QString *refusal)
{
    if (replaced > 0) {
        const QString lines = r.ngang ? QStringLiteral("chitietTHSNCT") : QStringLiteral("chitieuNSCD");
        if (!c.exec(QStringLiteral("DELETE FROM main.baocaoNSCD WHERE id = ?"), {replaced})
            || !c.exec(QStringLiteral("DELETE FROM main.") + lines + QStringLiteral(" WHERE IDdonvi = ?"), {replaced}))
            return false;
    }
    QStringList columns, marks;
    QVariantList values;
    for (int i = 0; i < cotTieudeNhan().size(); ++i) {
        QString v = r.header.at(i).toString();
        // A summary of member grassroots unions is kept as a settlement.
        if (cotTieudeNhan().at(i) == QLatin1String("loaibaocao") && laLoai(v, QStringLiteral("B25-")))
            v = kB07;
        columns << cotTieudeNhan().at(i);
        marks << QStringLiteral("?");
        values << storedText(v);
    }
    if (!c.exec(QStringLiteral("INSERT INTO main.baocaoNSCD (") + columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (")
                    + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                values))
        return false;
    *id = c.lastInsertId();
    return chepDong(c, r, *id, refusal);
}
} // namespace

bool trungNiendo(const QString &path, const QString &year)
{
    if (year.size() != 4 || !path.contains(year.right(2)))
        return false;
    static const QRegularExpression named(QStringLiteral("-(\\d{4})\\.mdb"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = named.match(QFileInfo(path).fileName());
    return !m.hasMatch() || m.captured(1) == year;
}

NhapfileResult Nhapfilebaocao(const QString &chosen, const NhapfileQuestion &ask)
{
    AppState &s = app();
    if (chosen.trimmed().isEmpty())
        return result(NhapfileOutcome::Declined, {});
    if (!trungNiendo(chosen, s.Niendo))
        return result(NhapfileOutcome::Refused,
                      QStringLiteral("File báo cáo này không trùng với niên độ kế toán hiện hành. Phải đổi niên độ kế toán "
                                     "hoặc chọn file báo cáo tài chính của năm ")
                          + s.Niendo);
    if (QFileInfo(chosen).size() > ExchangeFile::kMaxBytes)
        return result(NhapfileOutcome::Refused, kFileKhongdung + QStringLiteral("\r\n(file quá lớn)"));
    QString error;
    const QString target = receivedPath(chosen, s.Thumucchuongtrinh, &error);
    OwnTemporary part(target);
    const QString copy = target.isEmpty() ? QString() : copyToCheck(chosen, target, part, &error);
    if (copy.isEmpty())
        return result(NhapfileOutcome::Failed, QStringLiteral("Không nhập được file báo cáo: ") + error);
    ExchangeFile file;
    // Whatever ends the import but success leaves no new copy behind.
    auto drop = [&](NhapfileResult r) {
        file.close();
        part.remove();
        return r;
    };
    NSCDConnection c;
    if (!c.open())
        return drop(result(NhapfileOutcome::Failed, QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + c.lastError()));
    BaocaoNhan r;
    const QString refusal = file.kiemtra(copy, c.db(), &r);
    if (!refusal.isEmpty())
        return drop(result(NhapfileOutcome::Refused, refusal));
    // The lines are read from the copy attached read-only (outside any
    // transaction); the page cache holds them until the commit, so no page
    // is written before it (the connection ends with the import).
    if (!dangkyKiemtraDong(c.db().handle()) || !c.db().exec(QStringLiteral("PRAGMA main.cache_size = -65536"))
        || !c.db().exec(QStringLiteral("ATTACH DATABASE ? AS nhan"), {immutableUri(copy)}))
        return drop(result(NhapfileOutcome::Failed, QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + c.lastError()));
    auto failed = [&] {
        const QString why = c.lastError().isEmpty() ? QString::fromUtf8(sqlite3_errmsg(c.db().handle())) : c.lastError();
        c.rollback();
        // A commit the disk failed may have stored the report.
        return drop(result(NhapfileOutcome::Failed,
                           failedChangeText(c.db(), QStringLiteral("Không nhập được file báo cáo, dữ liệu không thay đổi.\r\n"),
                                            QStringLiteral("báo cáo nhận từ file"), why)));
    };
    // The earlier copy is found under the write lock; the question is asked
    // outside it, and the write goes on only when the earlier copy is still
    // the one the user agreed to replace (another machine may receive the
    // same report meanwhile).
    qint64 agreed = 0, id = 0;
    for (int round = 0;; ++round) {
        if (!c.begin())
            return failed();
        const auto [found, foundPeriod] = baocaoTrung(c.db(), r);
        if (found < 0)
            return failed();
        if (found == agreed)
            break;
        c.rollback();
        if (round == 3)
            return drop(result(NhapfileOutcome::Failed,
                               QStringLiteral("Báo cáo này đang được máy khác nhập, dữ liệu không thay đổi. Hãy nhập lại sau.")));
        if (found > 0 && (!ask || !ask(cauhoiThay(r, foundPeriod))))
            return drop(result(NhapfileOutcome::Declined, {}));
        agreed = found;
    }
    QString lineRefusal;
    if (!ghiBaocaoNhan(c, r, agreed, &id, &lineRefusal) || !c.commit()) {
        if (lineRefusal.isEmpty())
            return failed();
        c.rollback();
        return drop(result(NhapfileOutcome::Refused, lineRefusal));
    }
    file.close();
    c.db().exec(QStringLiteral("DETACH DATABASE nhan"));
    QString message = QStringLiteral("Đã nhập xong dữ liệu trong file báo cáo được chọn!");
    // The checked copy kept under its own name, replacing an earlier one.
    if (copy != target && !part.renameOverTarget())
        message += QStringLiteral("\r\n(Không lưu được bản sao của file vào ") + target + QStringLiteral(": ")
                   + part.errorString() + QLatin1Char(')');
    return result(NhapfileOutcome::Imported, message, id);
}
