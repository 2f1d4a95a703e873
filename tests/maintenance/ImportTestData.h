/*
 * Prepares a source and a target data set with overlapping ids, runs the import command on them
 * and reads the files back for comparison. A Source copies the templates into its folder and fills
 * them, fillTarget writes to the databases the program has open, and importCommand then runs the
 * import with prepared answers. The reading helpers open files by path on read-only connections of
 * their own, so they see what was committed and not what an open transaction still holds. The
 * program folder, the file paths and the open databases in app() must be set up before these
 * helpers are used.
 */
#pragma once

// Another machine's data set for the import tests: its three files made
// from the templates in a folder of the program folder, with rows that
// collide with the target's ids, orphans and older data where asked.

#include "DataSetFixture.h"
#include "TestFolder.h"
#include "budget/ReportTypes.h"
#include "maintenance/import/ImportDriver.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace importtest {

// Stops at the first statement that fails. No transaction is opened here, so the statements before
// it are not taken back.
inline bool run(Database &db, const QStringList &statements)
{
    for (const QString &s : statements)
        if (!DataSetFixture::run(db, s))
            return false;
    return true;
}

// Gives -1 when the file cannot be opened, which keeps that case apart from a real count of 0.
inline qint64 count(const QString &file, const QString &sql, const QVariantList &params = {})
{
    Database db;
    if (!db.open(file, Database::Mode::ReadOnly))
        return -1;
    return db.scalar(sql, params).toLongLong();
}

// Despite the name it takes queries with several columns and joins each row with a bar. NULL reads
// as empty text, so a row of An, NULL, NV becomes An||NV.
inline QStringList column(const QString &file, const QString &sql, const QVariantList &params = {})
{
    Database db;
    QStringList out;
    // An entry that no expected list contains, so a file that cannot be opened is not mistaken for
    // a query without rows.
    if (!db.open(file, Database::Mode::ReadOnly))
        return {QStringLiteral("open failed")};
    QSqlQuery q = db.query(sql, params);
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i).toString();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// An unreadable file gives an empty array, which differs from the digest of an empty file, since
// that is still 32 bytes long.
inline QByteArray digest(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Changes a file that the program does not have open, such as one of a Source, over a connection
// that lasts for this call only.
inline bool onFile(const QString &file, const QStringList &statements)
{
    Database db;
    return db.open(file) && run(db, statements);
}

// The card each line of a voucher names (its key is the card's link key),
// the first by id as the postings find it; "-" for none.
inline QStringList cardsOfLines(const QString &sohieuct)
{
    QStringList names;
    // The lines and the cards are in different files, so the keys are read first, in line order,
    // and each is then looked up in the assets file. With May in as the only card, on key 1, the
    // keys 1, 0 and 9 give May in, - and ?.
    for (const QString &key : column(app().FileTCCD, "SELECT l.IDTSCD FROM chitietct AS l JOIN chungtu AS v ON v.id = l.idct "
                                                     "WHERE v.sohieuct = ? ORDER BY l.chitietctid",
                                     {sohieuct}))
        names << (key == QLatin1String("0")
                      ? QStringLiteral("-")
                      : column(app().FileVTTS, "SELECT tents FROM TSCD WHERE IDCTtang = ? ORDER BY id LIMIT 1", {key})
                            .value(0, QStringLiteral("?")));
    return names;
}

// Each card of the assets file with its cost and depreciation, against what the finance
// file's lines post to its key (211, 213, 005; 214): "name|cost|dep" both ways.
inline QPair<QStringList, QStringList> cardsAndAccounts()
{
    // Sum of a card's posted lines: amounts meeting the first condition count up, those meeting
    // the second count down, and a card without lines gets 0. Key 0 means no link; without the
    // last condition a card with key 0 would collect the amounts of all unlinked lines.
    const QString posted = "coalesce((SELECT sum(CASE WHEN %1 THEN l.Sotienvnd ELSE 0 END) - sum(CASE WHEN %2 THEN "
                           "l.Sotienvnd ELSE 0 END) FROM chitietct AS l WHERE l.IDTSCD = t.IDCTtang AND t.IDCTtang <> 0), 0)";
    // The placeholder is the account column, filled in below. Only the first three characters
    // count, so 2111 falls under 211. Cost grows through Matkno and shrinks through Matkco;
    // depreciation is passed the other way round.
    const QString cost = "substr(l.%1, 1, 3) IN ('211', '213', '005')", dep = "substr(l.%1, 1, 3) = '214'";
    Database db;
    // Attaching the assets file lets one query read both files. If either step fails the result is
    // two empty lists, the same as for a file without cards.
    if (!db.open(app().FileTCCD, Database::Mode::ReadOnly) || !db.exec("ATTACH DATABASE ? AS a", {app().FileVTTS}))
        return {};
    QStringList cards, accounts;
    QSqlQuery q = db.query(QStringLiteral("SELECT t.tents, coalesce(t.Nguyengia, 0), coalesce(t.Sotienhaomonluyke, 0), "
                                          "%1, %2 FROM a.TSCD AS t ORDER BY t.id")
                               .arg(posted.arg(cost.arg("Matkno"), cost.arg("Matkco")),
                                    posted.arg(dep.arg("Matkco"), dep.arg("Matkno"))));
    // Both texts start with the card's name, so the lists match entry by entry where card and
    // postings agree. A card costing 500000 with no postings gives Ban|500000|0 against Ban|0|0.
    while (q.next()) {
        cards << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}.join('|');
        accounts << QStringList{q.value(0).toString(), q.value(3).toString(), q.value(4).toString()}.join('|');
    }
    return {cards, accounts};
}

// Keys of voucher lines that more than one card holds.
inline QStringList keysOfTwoCards()
{
    // Lists each key once, however many lines use it. A key with a single card, or with none, is
    // left out.
    QStringList keys;
    for (const QString &key : column(app().FileTCCD, "SELECT DISTINCT IDTSCD FROM chitietct WHERE IDTSCD <> 0"))
        if (count(app().FileVTTS, "SELECT count(*) FROM TSCD WHERE IDCTtang = ?", {key}) > 1)
            keys << key;
    return keys;
}

// The command "Nhập dữ liệu từ máy khác" with `chosen` picked in its file dialog: the assets
// question answered `assets`, every other one yes. The messages shown, joined.
inline QString importCommand(const QString &chosen, bool assets = true)
{
    MessageRecorder messages;
    messages.answers = QStringList(30, QStringLiteral("yes"));
    // The answers are used in order, so this depends on the assets question being the first one
    // the command asks.
    messages.answers.first() = assets ? QStringLiteral("yes") : QStringLiteral("no");
    QStringList paths{chosen};
    // The file dialog's replacement hands out the chosen path once and an empty string from then
    // on. It holds a reference to the local list, so it is only valid while this function runs.
    mnunhapdata_Click({[&paths] { return paths.isEmpty() ? QString() : paths.takeFirst(); }, [](const QString &) {}});
    return messages.texts.join(QLatin1Char('\n'));
}

// Looks for the table itself and not for rows in it; an empty table counts too. A file that cannot
// be opened gives -1 and so reads as no.
inline bool hasWaitingLines()
{
    return count(app().FileTCCD, "SELECT count(*) FROM sqlite_master WHERE name = 'pendingassetlinks'") > 0;
}

// The source's card 1 ("O'to") and the target's own card ("May in") share
// the link key 1, which the first line of the source's voucher PC01 names.
inline bool sharedAssetKey(const QString &sourceFinance, const QString &sourceAssets)
{
    // Call it after fillTarget: the last UPDATE looks for the card May in, and without it would
    // match no row and still succeed. The source files are changed by path, the target through the
    // program's open connection.
    return onFile(sourceAssets, {"UPDATE TSCD SET IDCTtang = id WHERE id = 1"})
           && onFile(sourceFinance, {"UPDATE chitietct SET IDTSCD = 1 WHERE idct = 1 AND chitietctid = 1"})
           && run(app().DulieuVTTS, {"UPDATE TSCD SET IDCTtang = 1 WHERE tents = 'May in'"});
}

// A B12- report of the source with two lines in this program's column layout.
inline bool horizontalReport(const QString &sourceFinance)
{
    // Report id 3 follows the reports 1 and 2 that Source::fill writes, and both lines point to it
    // through IDdonvi. The report type's full text comes from the program's own table of types, so
    // it fits what the import compares.
    return onFile(sourceFinance,
                  {QStringLiteral("INSERT INTO baocaoNSCD (id, tendonvi, loaidonvi, kybaocao, loaibaocao) VALUES "
                                  "(3, 'CD B', 'HCSN', 'Quý I', '%1')")
                       .arg(tenLoaiTheoMa(QStringLiteral("B12-"))),
                   "INSERT INTO chitietTHSNCT (id, IDdonvi, tendonvibc, f01011, strf01011, fIA, strfIA) VALUES "
                   "(7, 3, 'Benh vien A', 5000, '5', 7000, '7'), (8, 3, 'Truong B', 2000, '2', 3000, '3')"});
}

// The lines of the B12- reports of a finance file.
inline QString b12Lines(const QString &file)
{
    // In SQL, joining text with a NULL gives NULL, so a line with one missing value shows up as an
    // empty entry and not as a shortened one. Ordering by id keeps the text comparable between
    // files.
    return column(file, "SELECT l.tendonvibc || ':' || l.f01011 || ':' || l.strf01011 || ':' || l.fIA || ':' || l.strfIA "
                        "FROM chitietTHSNCT AS l JOIN baocaoNSCD AS p ON p.id = l.IDdonvi "
                        "WHERE p.loaibaocao LIKE 'B12-%' ORDER BY l.id")
        .join(QLatin1Char(';'));
}

// Every row of one file, read through a connection of its own.
inline QStringList fileSnapshot(const QString &file)
{
    Database db;
    if (!db.open(file, Database::Mode::ReadOnly))
        return {QStringLiteral("open failed")};
    // The connection closes when the function returns, so a snapshot taken before an import does
    // not keep the file open during it.
    return DataSetFixture::snapshot({&db});
}

// Every row of the three active files, read through connections of its own.
inline QStringList targetSnapshot()
{
    AppState &s = app();
    Database a, b, c;
    // If one of the three files cannot be opened, the whole result is this single entry, not a
    // snapshot of the others.
    if (!a.open(s.FileTCCD, Database::Mode::ReadOnly) || !b.open(s.FileHTTK, Database::Mode::ReadOnly)
        || !c.open(s.FileVTTS, Database::Mode::ReadOnly))
        return {QStringLiteral("open failed")};
    return DataSetFixture::snapshot({&a, &b, &c});
}

// Rows the active files already hold, on the ids the source uses too.
inline bool fillTarget()
{
    // Writes through the program's open connections, so an import started afterwards works on
    // these rows. The target must not hold these ids yet.
    AppState &s = app();
    // Id 1 is used throughout, as in Source::fill, so rows copied with their ids unchanged would
    // collide. The rows also depend on each other: the line and the goods entry belong to voucher
    // 1, and the report's lines to report 1.
    return run(s.DulieuTCCD,
               {"INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict, idcu) "
                "VALUES (1, 1, 'PT01', '02/01/2026', '20260102', '5.000', 1, 1)",
                "INSERT INTO chitietct (id, idct, chitietctid, Sotienvnd) VALUES (1, 1, 1, 5000000)",
                "INSERT INTO vattuHH (ID, idct, IDchitietct, tenvtts) VALUES (1, 1, 1, 'Giay')",
                "INSERT INTO sodudaunam (id, matk, loaitien) VALUES (1, '111', 'Đồng Việt Nam')",
                "INSERT INTO baocaoNSCD (id, tendonvi, loaibaocao) VALUES (1, 'CD A', 'B07-Quyet toan')",
                "INSERT INTO chitietTHSNCT (id, IDdonvi) VALUES (1, 1)",
                "INSERT INTO chitieuNSCD (IDdonvi, masomuc) VALUES (1, '01')"})
           && run(s.DulieuVTTS,
                  {"INSERT INTO TSCD (id, tents, sohieuts, soluong) VALUES (1, 'May in', '1-0001', 1000)",
                   "INSERT INTO chitietNGHM (id, IDTSCD, ngayctchuan) VALUES (1, 1, '20260101')",
                   "INSERT INTO chitietNGHM (id, IDTSCD, ngayctchuan) VALUES (2, 1, '20260102')",
                   "INSERT INTO ChuyengiaoTSCD (ID, IDTSCD) VALUES (1, 1)",
                   "INSERT INTO SuachuaTSCD (ID, IDTSCD) VALUES (1, 1)",
                   "INSERT INTO haomonTSCD (namhaomon, idtscd, sohaomonnam) VALUES ('2025', 1, 100)"})
           && run(s.DulieuHTTK,
                  {"INSERT INTO doituong (Tendoituong, Tenphongban, Loaidoituong) VALUES ('An', 'P1', 'NV')",
                   "INSERT INTO qhetaikhoan (matkno, matkco) VALUES ('111', '511')"});
}

// The other machine's folder with its three files.
struct Source {
    QString folder, finance, reference, assets;
    // The constructor has no other way to report a failure, so a test has to check this before
    // using the paths.
    bool ok = false;

    // There is no destructor: the folder stays when the object goes. A second source needs a name
    // of its own to get separate files.
    explicit Source(const QString &name = QStringLiteral("maykhac"), bool olderAssets = false)
    {
        folder = app().Thumucchuongtrinh + QLatin1Char('/') + name;
        finance = folder + QStringLiteral("/TCCD2026.MDB");
        reference = folder + QStringLiteral("/HT2026.MDB");
        assets = folder + QStringLiteral("/VTTS.MDB");
        // Each step needs the one before it: the folder must exist before the copies are made, and
        // rows are added only once all three copies are in place.
        ok = QDir().mkpath(folder) && TestFolder::copyTemplate(QStringLiteral("TCCDgoc.MDB"), finance)
             && TestFolder::copyTemplate(QStringLiteral("HTTKgoc.MDB"), reference)
             && TestFolder::copyTemplate(QStringLiteral("VTTSgoc.mdb"), assets) && fill(olderAssets);
    }

    // The three connections are local, so the files are no longer held open from here when the
    // import reads them.
    bool fill(bool olderAssets)
    {
        Database tc, ht, ts;
        if (!tc.open(finance) || !ht.open(reference) || !ts.open(assets))
            return false;
        const bool finance =
            run(tc,
                {// voucher 3 has no line; the line of voucher 99 and two movements have no parent
                 "INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) VALUES "
                 "(1, 1, 'PC01', '05/01/2026', '20260105', '7.000', 1), (2, 2, 'PC02', '06/01/2026', '20260106', '3.000', 2),"
                 "(3, 3, 'PC03', '07/01/2026', '20260107', '0', 3)",
                 "INSERT INTO chitietct (id, idct, chitietctid, Sotienvnd, MucNSCD, TieumucNSCD) VALUES "
                 "(1, 1, 1, 4000000, '22', '00'), (2, 1, 2, 3000000, '24', '00'), (3, 2, 1, 3000000, '31', '00'),"
                 "(4, 99, 1, 1000, '', '')",
                 "INSERT INTO tonghopchitietct (id, idct, chitietctid, Sotienvnd) VALUES (1, 1, 1, 7000000), (2, 99, 1, 1)",
                 "INSERT INTO vattuHH (ID, idct, IDchitietct, tenvtts) VALUES (1, 1, 2, 'Muc in'), (2, 1, 7, 'Khong dong'),"
                 "(3, 3, 1, 'Khong chung tu')",
                 "INSERT INTO sodudaunam (id, matk, loaitien) VALUES (1, '112', '')",
                 "INSERT INTO tonghopvattuHH (id, tenvtts) VALUES (1, 'Muc in')",
                 "INSERT INTO vattuHHdaunam (id, tenvtts) VALUES (1, 'Muc in')",
                 "INSERT INTO UNC (id, soct, sohieuct, ngayct, Strtsovnd) VALUES (1, 1, 'UNC01', '08/01/2026', '2.000')",
                 "INSERT INTO chitietUNC (id, idct, chitietctid, Sotienvnd, MucNSCD, TieumucNSCD) VALUES (1, 1, 1, 2000000, '22', '00')",
                 "INSERT INTO baocaoNSCD (id, tendonvi, loaidonvi, kybaocao, loaibaocao) VALUES "
                 "(1, 'CD B', 'HCSN', 'Nam 2026', 'B07-Quyet toan'), (2, 'CD B', 'HCSN', '6 thang', 'B14-Du toan')",
                 "INSERT INTO chitieuNSCD (IDdonvi, masomuc, masotieumuc) VALUES (1, '22', '01'), (2, '31', '00'), (7, '01', '00')",
                 "INSERT INTO chitietTHSNCT (id, IDdonvi) VALUES (1, 1)",
                 "INSERT INTO TonghopbaocaoNSCD (id, loaibaocao) VALUES (1, 'B08-Tong hop')",
                 "INSERT INTO chitieutonghopNSCD (IDdonvi, masomuc) VALUES (1, '01')"});
        // Cases for telling duplicates apart. An, P1 is also in the target; A, nP1 is a different
        // entry, though both run together as AnP1. Binh appears twice within the source, and Chi
        // has NULL, which an SQL equals sign never matches. The pair 11, 511 differs from the
        // target's 111, 511 by one digit.
        const bool reference =
            run(ht, {"INSERT INTO doituong (Tendoituong, Tenphongban, Loaidoituong) VALUES "
                     "('An', 'P1', 'NV'), ('A', 'nP1', 'NV'), ('Binh', 'P2', 'NV'), ('Binh', 'P2', 'NV'), ('Chi', NULL, 'NV')",
                     "INSERT INTO qhetaikhoan (matkno, matkco) VALUES ('1111', '5111'), ('1112', '5112'), ('11', '511')"});
        // The doubled quote is SQL's way of storing O'to, which tests names containing a quote.
        // The second transfer row points to card 5, which does not exist, and the 2025
        // depreciation row shares its year and card id with the target's.
        QStringList assetRows = {
            "INSERT INTO TSCD (id, tents, sohieuts, soluong, Nguyengia, Strnguyengia, Ngaycttang, Ngaycttangchuan) VALUES "
            "(1, 'O''to', '2-0001', 3000, 1000000, '1.000', '01/01/2020', '20200101'), "
            "(2, 'Ban', '7-0001', 1000, 500000, '500', '01/01/2021', '20210101')",
            "INSERT INTO haomonTSCD (namhaomon, idtscd, sohaomonnam, strsohaomonnam) VALUES ('2025', 1, 100000, '100')",
            "INSERT INTO ChuyengiaoTSCD (ID, IDTSCD, Ghichu) VALUES (1, 1, 'giao'), (2, 5, 'mo coi')",
            "INSERT INTO SuachuaTSCD (ID, IDTSCD, Noisua) VALUES (1, 2, 'xuong')"};
        // The older form lacks the table altogether, which is not the same as having it empty.
        // Otherwise each card gets one row that repeats its own quantity and cost, such as 3000
        // and 1000000 for card 1.
        if (olderAssets)
            assetRows << "DROP TABLE chitietNGHM";
        else
            assetRows << "INSERT INTO chitietNGHM (id, IDTSCD, ngayct, ngayctchuan, LoaichitietNGHM, soluongtang, "
                         "Nguyengiatang) VALUES (1, 1, '01/01/2020', '20200101', 'Ghi tăng TS', 3000, 1000000), "
                         "(2, 2, '01/01/2021', '20210101', 'Ghi tăng TS', 1000, 500000)";
        // The asset statements run only if the other two files were filled.
        return finance && reference && run(ts, assetRows);
    }
};

} // namespace importtest
