/*
 * Copies one report, header row and lines, out of the finance file into a small SQLite database
 * that another machine can import. The header texts are first measured against the receiver's
 * column sizes; then the tables are created in a scratch file attached to the finance connection.
 * A second connection compacts that scratch file into another temporary, which is renamed over the
 * final name. From the copy on, the steps share one error text: each runs only while it is empty,
 * and the cleanup runs either way.
 */
#include "budget/exchange/ReportExport.h"

#include "budget/HeaderLengths.h"
#include "budget/ReportTypes.h"
#include "budget/exchange/ExchangeFile.h"
#include "common/SortKey.h"
#include "platform/db/Database.h"
#include "platform/os/OwnTemporary.h"
#include "session/AppState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

const QString kChuataoduocfile = QStringLiteral("Chưa tạo được file báo cáo tài chính! ");

namespace {
// Compares the whole period text, not a prefix, so "Quý I" cannot take "Quý II". A full year gives
// "-2024", which puts "-2024.mdb" into the file name, the pattern the import reads the fiscal year
// from. An unknown period adds nothing.
QString maKy(const QString &period, const QString &year)
{
    static const QPair<const char *, const char *> codes[] = {
        {"Quý I", "-QI"}, {"Quý II", "-QII"}, {"Quý III", "-QIII"}, {"Quý IV", "-QIV"},
        {"6 tháng đầu năm", "-6D"}, {"6 tháng cuối năm", "-6C"}};
    for (const auto &[name, code] : codes)
        if (period.compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(code);
    if (period.compare(QStringLiteral("Cả năm"), Qt::CaseInsensitive) == 0)
        return QLatin1Char('-') + year;
    return {};
}

// A header the level above would refuse for a text longer than its column
// (the receiver's sizes are those of baocaoNSCD): the refusal, "" when none.
QString headerTooLong(Database &db, const QString &table, qint64 id)
{
    QSqlQuery q = db.query(
        QStringLiteral("SELECT %1 FROM main.%2 WHERE id = ?").arg(cotTieudeNhan().join(QLatin1Char(',')), table), {id});
    if (!q.next())
        return {};
    // Keyed by column name, because the sizes come from baocaoNSCD even when the row was read from
    // TonghopbaocaoNSCD.
    QVariantMap values;
    for (int i = 0; i < cotTieudeNhan().size(); ++i)
        values.insert(cotTieudeNhan().at(i), q.value(i).toString());
    const QString over = kiemtraDodaiTieude(db.fields(QStringLiteral("baocaoNSCD")), values);
    return over.isEmpty() ? QString()
                          : QStringLiteral("Chưa gửi được báo cáo, cấp trên sẽ không nhận được file này: ") + over;
}

GuifileResult failed(const QString &why)
{
    return {false, {}, kChuataoduocfile + (why.isEmpty() ? QString() : QStringLiteral("\r\n") + why)};
}
} // namespace

QString tenFileBaocao(const QString &unit, const QString &type, const QString &period, const QString &year,
                      const QDate &today)
{
    QString name;
    // Only letters, digits, "-" and "_": no separator or ".." reaches the path.
    for (const QChar ch : Taomasapxep(unit, -1))
        if ((ch.isLetterOrNumber() && ch.unicode() < 128) || ch == QLatin1Char('-') || ch == QLatin1Char('_'))
            name += ch;
    name = name.left(50);
    // A filtered unit ABC, type "B07-...", "Quý I" and 5 March 2024 give "ABC-B07--QI.mdb532024":
    // the four characters of the type include its own hyphen, and the period code brings another.
    return name + QLatin1Char('-') + type.left(4) + maKy(period.trimmed(), year) + QStringLiteral(".mdb")
         + QString::number(today.day()) + QString::number(today.month()) + QString::number(today.year());
}

GuifileResult Guifilebaocao(const QString &unit, const QString &type, const QString &period, qint64 id,
                            const QString &book, const QDate &today)
{
    AppState &s = app();
    const QString tooLong = headerTooLong(s.DulieuTCCD, laSoNhan(book) ? QStringLiteral("baocaoNSCD")
                                                                     : QStringLiteral("TonghopbaocaoNSCD"),
                                          id);
    if (!tooLong.isEmpty())
        return {false, {}, tooLong};
    const QString name = tenFileBaocao(unit, type, period, s.Niendo, today);
    const QString root = s.Thumucchuongtrinh + QStringLiteral("/BCgui");
    const QString folder = root + QLatin1Char('/') + s.Niendo;
    if (!QDir().mkpath(folder))
        return failed(QStringLiteral("Không tạo được thư mục ") + folder);
    const QString temporary = root + QStringLiteral("/Tmp") + name;
    const QString final = folder + QLatin1Char('/') + name;
    // The compacted file is made in a temporary of its own beside the final one.
    OwnTemporary compacted(final);
    // ATTACH would open a file left by an interrupted export, and CREATE TABLE would then fail on
    // the tables already in it.
    QFile::remove(temporary);

    const bool received = laSoNhan(book);
    const bool ngang = laNgang(type);
    const bool summaryBook = !received && (laLoai(type, QStringLiteral("S84-")) || laLoai(type, QStringLiteral("S83-")));
    const QString header = received ? QStringLiteral("baocaoNSCD") : QStringLiteral("TonghopbaocaoNSCD");
    // An own summary book sends its unit rows, which its printing reads too.
    const QString lines = ngang ? (received ? QStringLiteral("chitietTHSNCT")
                                            : summaryBook ? QStringLiteral("TonghopchitietTHNSCD")
                                                          : QStringLiteral("tonghopchitietTHSNCT"))
                                : (received ? QStringLiteral("chitieuNSCD") : QStringLiteral("chitieutonghopNSCD"));
    // The file's tables carry the summary names whichever register the report came from, so the
    // lines of a received report change table name on the way out.
    const QString fileLines = ngang ? QStringLiteral("tonghopchitietTHSNCT") : QStringLiteral("chitieutonghopNSCD");

    QString error;
    {
        // This connection lives only in the block, so it has ended before the scratch file is
        // opened by itself below. CREATE TABLE AS copies column names and values but no index,
        // trigger or constraint, and ORDER BY rowid keeps the lines in their stored order. One
        // report id picks both the header (id) and the lines (IDdonvi).
        Database db;
        // A new file is made by attaching it.
        if (!db.open(s.DulieuTCCD.path()) || !db.exec(QStringLiteral("ATTACH DATABASE ? AS gui"), {temporary}))
            error = db.lastError();
        else if (!db.exec(QStringLiteral("CREATE TABLE gui.tonghopbaocaoNSCD AS SELECT * FROM main.") + header
                              + QStringLiteral(" WHERE id = ?"),
                          {id})
                 || !db.exec(QStringLiteral("CREATE TABLE gui.") + fileLines + QStringLiteral(" AS SELECT * FROM main.")
                                 + lines + QStringLiteral(" WHERE IDdonvi = ? ORDER BY rowid"),
                             {id})
                 || !db.detach(QStringLiteral("gui")))
            error = db.lastError();
    }
    if (error.isEmpty() && !compacted.create())
        error = compacted.errorString();
    // VACUUM INTO takes an existing target only when it is empty. This connection too ends with
    // its block, before the rename.
    if (error.isEmpty()) {
        Database tmp;
        if (!tmp.open(temporary) || !tmp.exec(QStringLiteral("VACUUM INTO ?"), {compacted.path()}))
            error = tmp.lastError();
    }
    // The earlier file of the name is replaced in one step, only by a complete one.
    if (error.isEmpty() && !compacted.renameOverTarget())
        error = compacted.errorString();
    QFile::remove(temporary);
    compacted.remove();
    if (!error.isEmpty())
        return failed(error);
    return {true, final,
            QStringLiteral("Đã chuyển xong báo cáo đang xem vào file có tên là \r\n") + name + QStringLiteral("\r\n ở thư mục ")
                + QDir::toNativeSeparators(root) + QLatin1Char('/') + s.Niendo + QStringLiteral("\r\nCần copy file này gửi cấp trên!")};
}
