#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

struct sqlite3;
class Database;

// A report exchange file received from another machine, opened read-only;
// its structure and header are checked before anything of it is written
// anywhere, its lines by the statement that copies them: the file is
// treated as hostile (no trigger, view, virtual table or generated column
// runs, no name of it reaches SQL but the ones this program knows).

// "File báo cáo này không có các bảng dữ liệu cần nhập, không dùng được!"
extern const QString kFileKhongdung;

// The file read-only and immutable: no journal beside it is applied, nothing is written.
QString immutableUri(const QString &path);

// The header columns a received report keeps, in their writing order.
const QStringList &cotTieudeNhan();

// What a checked file holds.
struct BaocaoNhan {
    qint64 fileId = 0;           // the sender's report id, which its lines carry
    QVariantList header;         // the values of cotTieudeNhan(), as texts
    QString tendonvi, loaibaocao, kybaocao;
    bool ngang = false;          // horizontal lines (tonghopchitietTHSNCT)
    QString lineTable;           // the line table's name in the file
    QStringList lineColumns;     // the target's names of the columns copied (IDdonvi included)
    // One letter a column: L the link, I a whole number, T a text, S the text
    // twin of the number just before it (shown amount: it must read back as it).
    QString lineKinds;
    QList<int> lineSizes;        // most characters of a text column, 0 for the others
    QStringList lineNames;       // the file's columns that name a line to the user
    qint64 lines = 0;
};

// The checks of every line's link and values as one SQL condition over the
// file's line table: an expression that gives 0 for a sound line, -1 for a
// line of another report, else the check and the column that failed (see
// loiDong). Its function is registered on `db` first.
bool dangkyKiemtraDong(sqlite3 *db);
QString bieuthucKiemtraDong(const BaocaoNhan &r);
// The refusal for the lines of the file (attached to `db` as `schema`) that
// failed the check: the first check failed, the first line that failed it
// and how many did.
QString loiDong(Database &db, const BaocaoNhan &r, const QString &schema);

class ExchangeFile {
public:
    ExchangeFile() = default;
    ~ExchangeFile();
    ExchangeFile(const ExchangeFile &) = delete;
    ExchangeFile &operator=(const ExchangeFile &) = delete;

    // Opens the file and runs every check against the finance file's tables
    // (`finance`); "" when the file may be imported, else the refusal to show.
    QString kiemtra(const QString &path, Database &finance, BaocaoNhan *out);
    sqlite3 *handle() const { return m_db; }
    void close();

    // Largest file taken, and most lines of a vertical or horizontal report.
    static constexpr qint64 kMaxBytes = 50LL * 1024 * 1024;
    static constexpr qint64 kMaxVertical = 2000, kMaxHorizontal = 20000;

private:
    QString openChecked(const QString &path);
    QString checkSchema();
    QString readHeader(Database &finance, BaocaoNhan *out);
    QString checkLines(Database &finance, BaocaoNhan *out);
    sqlite3 *m_db = nullptr;
    QStringList m_tables;        // the file's tables, as named in it
};
