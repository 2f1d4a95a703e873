#include "ImportTestData.h"
#include "maintenance/import/ImportDriver.h"
#include "maintenance/import/ImportSteps.h"
#include "session/Thongbao.h"

#include <QDir>
#include <QtTest>

using namespace importtest;

// What the import links, skips and refuses: the asset card of a voucher
// line, the lines of horizontal reports, data imported before, reports the
// target already holds; and every skip is told.
class TestImportLinks : public QObject {
    Q_OBJECT

    // The asset step, or the accounting step, from a source into the active data set.
    static StepOutcome importStep(bool assets, const Source &src, int ask)
    {
        int done = 0;
        return assets ? NhapdulieuTSCD(src.assets, app().FileVTTS, ask, done)
                      : Nhapdulieuketoan(src.finance, app().FileTCCD, ask, done);
    }

    // Our files as the other machine got them, with a voucher PC09 made there whose line names the
    // card of link key `key`; the folder, "" when it cannot be made.
    static QString copyWithVoucherNaming(qint64 key)
    {
        AppState &s = app();
        const QString folder = s.Thumucchuongtrinh + QStringLiteral("/saoluu");
        const bool made = QDir().mkpath(folder) && s.DulieuTCCD.exec(QStringLiteral("VACUUM INTO ?"), {folder + "/TCCD2026.MDB"})
                          && s.DulieuVTTS.exec(QStringLiteral("VACUUM INTO ?"), {folder + "/VTTS.MDB"})
                          && onFile(folder + "/TCCD2026.MDB",
                                    {"INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) VALUES "
                                     "(9, 9, 'PC09', '09/01/2026', '20260109', '1.000', 9)",
                                     QStringLiteral("INSERT INTO chitietct (id, idct, chitietctid, Matkno, Matkco, Sotienvnd, "
                                                    "IDTSCD) VALUES (9, 9, 1, '2111', '1111', 1000000, %1)")
                                         .arg(key)});
        return made ? folder : QString();
    }

private slots:
    // Assets come first; a line whose card did not come loses its key, and that is told.
    void assetOfAVoucherLine_data()
    {
        QTest::addColumn<bool>("assets");
        QTest::addColumn<QStringList>("cards");
        QTest::newRow("cards imported before the vouchers") << true << QStringList({"O'to", "-"});
        QTest::newRow("no assets file beside the source") << false << QStringList({"-", "-"});
    }
    void assetOfAVoucherLine()
    {
        QFETCH(bool, assets);
        QFETCH(QStringList, cards);
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        Source src;
        QVERIFY(src.ok && sharedAssetKey(src.finance, src.assets));
        int done = 0;
        if (assets)
            QCOMPARE(NhapdulieuTSCD(src.assets, app().FileVTTS, 0, done).failure, QString());
        else
            QVERIFY(QFile::remove(src.assets));
        const StepOutcome o = Nhapdulieuketoan(src.finance, app().FileTCCD, 0, done);
        QCOMPARE(o.failure, QString());
        QCOMPARE(cardsOfLines("PC01"), cards);
        // The target's own card keeps its key and its lines.
        QCOMPARE(cardsOfLines("PT01"), QStringList{"-"});
        QCOMPARE(column(app().FileVTTS, "SELECT tents FROM TSCD WHERE IDCTtang = 1"), QStringList{"May in"});
        QCOMPARE(o.notes.filter("bỏ liên kết tài sản").size(), assets ? 0 : 1);
        QVERIFY(!assets || o.notes.isEmpty());
    }

    // Two sources sharing a card: the user, told how many of the second source's cards are held,
    // does not import them, and its lines keep only the keys of cards that are the ones the first
    // import brought; a line naming a card of its own waits for it, named with its voucher and card.
    void assetsOfAnotherSourceAreNotLinked()
    {
        DataSetFixture data;
        MessageRecorder messages;
        Source first(QStringLiteral("mayA")), second(QStringLiteral("mayB"));
        QVERIFY(first.ok && second.ok);
        for (const Source *src : {&first, &second})
            QVERIFY(onFile(src->assets, {"UPDATE TSCD SET IDCTtang = id"}));
        // A card of its own: another number (a card of the same number is the one held here).
        QVERIFY(onFile(second.assets, {"UPDATE TSCD SET tents = 'Xe của nguồn B', sohieuts = '9-0001', "
                                       "Ngaycttangchuan = '20220202' WHERE id = 2"}));
        QVERIFY(onFile(second.finance, {"UPDATE chitietct SET IDTSCD = chitietctid WHERE idct = 1"}));
        int done = 0;
        QCOMPARE(NhapdulieuTSCD(first.assets, app().FileVTTS, 0, done).failure, QString());
        messages.answers = {"no"};
        QVERIFY(!NhapdulieuTSCD(second.assets, app().FileVTTS, -1, done).imported);
        QCOMPARE(messages.texts.filter("Dữ liệu tài sản cố định (2 tài sản): 1 tài sản đã có trong dữ liệu").size(), 1);
        const StepOutcome o = Nhapdulieuketoan(second.finance, app().FileTCCD, 0, done);
        QCOMPARE(o.failure, QString());
        QCOMPARE(cardsOfLines("PC01"), QStringList({"O'to", "-"}));
        QCOMPARE(o.notes.filter("Bảng chitietct: 1 dòng ghi tài sản chưa có liên kết tài sản, chờ tài sản của file tài sản "
                                "nguồn: PC01 05/01/2026 dòng 2, tài sản 9-0001 Xe của nguồn B: tài sản chưa được nhập")
                     .size(),
                 1);
    }

    // A voucher made on the other machine in a copy of our files names a card we hold: its line
    // keeps that card, though no card came with the copy.
    void heldCardOfANewVoucherIsLinked()
    {
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        AppState &s = app();
        QVERIFY(run(s.DulieuVTTS, {"UPDATE TSCD SET IDCTtang = 1, Ngaycttangchuan = '20250301'"}));
        const QString folder = copyWithVoucherNaming(1);
        QVERIFY(!folder.isEmpty());
        int done = 0;
        const StepOutcome cards = NhapdulieuTSCD(folder + "/VTTS.MDB", s.FileVTTS, 0, done);
        QVERIFY(cards.alreadyImported);
        messages.answers = {"yes"};
        const StepOutcome o = Nhapdulieuketoan(folder + "/TCCD2026.MDB", s.FileTCCD, 0, done);
        QCOMPARE(o.failure, QString());
        QCOMPARE(column(s.FileTCCD, "SELECT sohieuct FROM chungtu ORDER BY id"), QStringList({"PT01", "PC09"}));
        QCOMPARE(cardsOfLines("PC09"), QStringList{"May in"});
        QCOMPARE(o.notes.filter("bỏ liên kết tài sản"), QStringList());
    }

    // A card whose increase date was corrected here is still the card a returning line names: its
    // line keeps it, on the first import and on the next file of that machine.
    void cardWithDateCorrectedHereKeepsItsLines_data()
    {
        QTest::addColumn<bool>("imported");
        QTest::newRow("card brought by an earlier import") << true;
        QTest::newRow("card held here, copied to that machine") << false;
    }
    void cardWithDateCorrectedHereKeepsItsLines()
    {
        QFETCH(bool, imported);
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        Source src;
        QVERIFY(src.ok && onFile(src.assets, {"UPDATE TSCD SET IDCTtang = id"})
                && onFile(src.finance, {"UPDATE chitietct SET IDTSCD = 1 WHERE idct = 1 AND chitietctid = 1"}));
        int done = 0;
        if (imported)
            QCOMPARE(NhapdulieuTSCD(src.assets, app().FileVTTS, 0, done).failure, QString());
        else
            QVERIFY(run(app().DulieuVTTS, {"INSERT INTO TSCD (id, tents, sohieuts, IDCTtang, soluong, Nguyengia) VALUES "
                                           "(5, 'O''to', '2-0001', 7, 3000, 1000000)",
                                           "INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, LoaichitietNGHM, soluongtang, "
                                           "Nguyengiatang) VALUES (5, '01/01/2020', '20200101', 'Ghi tăng TS', 3000, 1000000)"}));
        QVERIFY(onFile(app().FileVTTS, {"UPDATE TSCD SET Ngaycttang = '15/01/2020', Ngaycttangchuan = '20200115' "
                                        "WHERE sohieuts = '2-0001'"}));
        for (int pass = 0; pass < 2; ++pass) {
            const StepOutcome o = Nhapdulieuketoan(src.finance, app().FileTCCD, 0, done);
            QCOMPARE(o.failure, QString());
            QCOMPARE(o.alreadyImported, pass == 1);
            QCOMPARE(cardsOfLines("PC01"), QStringList({"O'to", "-"}));
            QCOMPARE(o.notes.filter("bỏ liên kết tài sản"), QStringList());
        }
        // The machine's next file names the same card.
        QVERIFY(onFile(src.finance, {"UPDATE chungtu SET sohieuct = sohieuct || 'B'", "DELETE FROM UNC",
                                     "DELETE FROM sodudaunam", "DELETE FROM vattuHHdaunam"}));
        const StepOutcome next = Nhapdulieuketoan(src.finance, app().FileTCCD, 0, done);
        QCOMPARE(next.failure, QString());
        QCOMPARE(cardsOfLines("PC01B"), QStringList({"O'to", "-"}));
        QCOMPARE(cardsOfLines("PC01"), QStringList({"O'to", "-"}));
        QCOMPARE(next.notes.filter("bỏ liên kết tài sản"), QStringList());
    }

    // Our card, in the copy the other machine worked on, renumbered here since (2-0001 -> 2-0009, its
    // key kept), and perhaps its old number given to another card here: the returning line keeps our
    // card by its key, the assets step adds no card beside ours, and a second import changes nothing.
    void renumberedCardKeepsItsLines_data()
    {
        QTest::addColumn<bool>("oldNumberTaken");
        QTest::addColumn<bool>("assetsFirst");
        for (const bool taken : {false, true})
            for (const bool assets : {false, true})
                QTest::addRow("%s, %s", taken ? "old number held by another card" : "card renumbered",
                              assets ? "assets imported first" : "vouchers alone")
                    << taken << assets;
    }
    void renumberedCardKeepsItsLines()
    {
        QFETCH(bool, oldNumberTaken);
        QFETCH(bool, assetsFirst);
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        AppState &s = app();
        QVERIFY(run(s.DulieuVTTS, {"INSERT INTO TSCD (id, tents, sohieuts, soluong, IDCTtang, Ngaycttang, Ngaycttangchuan) "
                                   "VALUES (5, 'O''to', '2-0001', 1000, 12345, '01/01/2020', '20200101')"}));
        const QString folder = copyWithVoucherNaming(12345);
        QVERIFY(!folder.isEmpty());
        QVERIFY(run(s.DulieuVTTS, {"UPDATE TSCD SET sohieuts = '2-0009' WHERE id = 5"}));
        if (oldNumberTaken)
            QVERIFY(run(s.DulieuVTTS, {"INSERT INTO TSCD (id, tents, sohieuts, soluong, IDCTtang, Ngaycttang, Ngaycttangchuan) "
                                       "VALUES (6, 'Xe', '2-0001', 1000, 67890, '01/06/2024', '20240601')"}));
        const QStringList cards = column(s.FileVTTS, "SELECT sohieuts || ' ' || tents || ' ' || IDCTtang FROM TSCD ORDER BY id");
        int done = 0;
        if (assetsFirst) {
            const StepOutcome o = NhapdulieuTSCD(folder + "/VTTS.MDB", s.FileVTTS, 0, done);
            QCOMPARE(o.failure, QString());
            QVERIFY2(o.notes.join('\n').contains("không nhập: 2-0001 O'to 01/01/2020 (đang có 2-0009 O'to 01/01/2020)"),
                     qPrintable(o.notes.join('\n')));
            QCOMPARE(column(s.FileVTTS, "SELECT sohieuts || ' ' || tents || ' ' || IDCTtang FROM TSCD ORDER BY id"), cards);
        }
        for (int pass = 0; pass < 2; ++pass) {
            messages.answers = {"yes"};
            const StepOutcome o = Nhapdulieuketoan(folder + "/TCCD2026.MDB", s.FileTCCD, 0, done);
            QCOMPARE(o.failure, QString());
            QCOMPARE(column(s.FileTCCD, "SELECT sohieuct FROM chungtu ORDER BY id"), QStringList({"PT01", "PC09"}));
            QCOMPARE(column(s.FileTCCD, "SELECT IDTSCD FROM chitietct WHERE idct = (SELECT id FROM chungtu "
                                        "WHERE sohieuct = 'PC09')"),
                     QStringList{"12345"});
            QCOMPARE(cardsOfLines("PC09"), QStringList{"O'to"});
            QCOMPARE(o.notes.filter("bỏ liên kết tài sản"), QStringList());
        }
        QCOMPARE(column(s.FileVTTS, "SELECT sohieuts || ' ' || tents || ' ' || IDCTtang FROM TSCD ORDER BY id"), cards);
    }

    // Horizontal lines of this program's layout come with their report; a report whose lines cannot come is refused.
    // An unrelated card here holds the key of the other machine's card and was bought the same day:
    // the returning line does not take it. With the assets step the other machine's card comes
    // beside ours, under a new key, and its line names it; without, the line waits for its card,
    // told, and names it once the assets step brings it.
    void unrelatedCardOfTheSameDayIsNotTaken_data()
    {
        QTest::addColumn<bool>("assetsFirst");
        QTest::addColumn<QStringList>("cards");
        QTest::newRow("assets imported first") << true << QStringList({"O'to", "-"});
        QTest::newRow("vouchers alone") << false << QStringList({"-", "-"});
    }
    void unrelatedCardOfTheSameDayIsNotTaken()
    {
        QFETCH(bool, assetsFirst);
        QFETCH(QStringList, cards);
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        Source src;
        QVERIFY(src.ok);
        QVERIFY(onFile(src.assets, {"UPDATE TSCD SET IDCTtang = 12345 WHERE id = 1"}));
        QVERIFY(onFile(src.finance, {"UPDATE chitietct SET IDTSCD = 12345 WHERE idct = 1 AND chitietctid = 1"}));
        // Ours: another number, another name, the same key and the same increase date as the source's 2-0001 O'to.
        QVERIFY(run(app().DulieuVTTS, {"UPDATE TSCD SET IDCTtang = 12345, Ngaycttang = '01/01/2020', "
                                       "Ngaycttangchuan = '20200101' WHERE tents = 'May in'"}));
        int done = 0;
        if (assetsFirst) {
            const StepOutcome o = NhapdulieuTSCD(src.assets, app().FileVTTS, 0, done);
            QCOMPARE(o.failure, QString());
            QCOMPARE(column(app().FileVTTS, "SELECT tents FROM TSCD ORDER BY id"), QStringList({"May in", "O'to", "Ban"}));
        }
        for (int pass = 0; pass < 2; ++pass) {
            const StepOutcome o = Nhapdulieuketoan(src.finance, app().FileTCCD, 0, done);
            QCOMPARE(o.failure, QString());
            QCOMPARE(cardsOfLines("PC01"), cards);
            QCOMPARE(o.notes.filter("bỏ liên kết tài sản").size(), 0);
            QCOMPARE(o.notes.filter("chưa có liên kết tài sản").size(), assetsFirst || pass == 1 ? 0 : 1);
        }
        if (!assetsFirst) {
            const StepOutcome o = NhapdulieuTSCD(src.assets, app().FileVTTS, 0, done);
            QCOMPARE(o.failure, QString());
            QCOMPARE(o.notes.filter("1 dòng chứng từ ghi tài sản của file TCCD2026.MDB đã được liên kết").size(), 1);
            QCOMPARE(cardsOfLines("PC01"), QStringList({"O'to", "-"}));
        }
        // Our card keeps its key, and no line of the import names it.
        QCOMPARE(column(app().FileVTTS, "SELECT tents FROM TSCD WHERE IDCTtang = 12345"), QStringList{"May in"});
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM chitietct WHERE IDTSCD = 12345"), qint64(0));
    }

    void horizontalReportLines_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<int>("notes");
        QTest::newRow("lines of this layout") << "" << "Benh vien A:5000:5:7000:7;Truong B:2000:2:3000:3" << 0;
        QTest::newRow("no line table in the source") << "DROP TABLE chitietTHSNCT" << "" << 1;
    }
    void horizontalReportLines()
    {
        QFETCH(QString, damage);
        QFETCH(QString, lines);
        QFETCH(int, notes);
        DataSetFixture data;
        MessageRecorder messages;
        Source src;
        QVERIFY(src.ok && horizontalReport(src.finance));
        if (!damage.isEmpty())
            QVERIFY(onFile(src.finance, {damage}));
        int done = 0;
        const StepOutcome o = Nhapdulieuketoan(src.finance, app().FileTCCD, 0, done);
        QCOMPARE(o.failure, QString());
        QCOMPARE(b12Lines(app().FileTCCD), lines);
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM baocaoNSCD WHERE loaibaocao LIKE 'B12-%'"), lines.isEmpty() ? 0 : 1);
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM baocaoNSCD"), lines.isEmpty() ? 2 : 3);
        QCOMPARE(o.notes.filter("báo cáo dạng ngang").size(), notes);
        QVERIFY(o.leftOut.isEmpty() || !o.leftOut.contains("chitietTHSNCT"));
    }

    // A file imported once counts as imported before: nothing asked or added, and said with the count.
    void importedBeforeIsTold_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("note");
        QTest::newRow("assets") << "TSCD"
                                << "Dữ liệu tài sản cố định (2 tài sản): 2 tài sản đã có trong dữ liệu (cùng số hiệu, tên "
                                   "và ngày ghi tăng), không nhập lại.";
        QTest::newRow("vouchers") << "chungtu"
                                  << "Dữ liệu kế toán, vật tư (2 chứng từ, 1 ủy nhiệm chi, 1 dòng số dư đầu năm, 1 dòng tồn "
                                     "kho đầu năm): 2 chứng từ đã có trong dữ liệu (cùng số, ngày, tài khoản và số tiền); 1 ủy "
                                     "nhiệm chi đã có trong dữ liệu (cùng số, ngày, tài khoản và số tiền); 1 dòng số dư đầu năm "
                                     "đã có trong dữ liệu (cùng tài khoản, đối tượng, loại tiền); 1 dòng tồn kho đầu năm đã có "
                                     "trong dữ liệu (cùng kho, vật tư), không nhập lại.";
    }
    void importedBeforeIsTold()
    {
        QFETCH(QString, what);
        QFETCH(QString, note);
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        const bool assets = what == QLatin1String("TSCD");
        Source src;
        QVERIFY(src.ok);
        auto import = [&](int ask) { return importStep(assets, src, ask); };
        const StepOutcome first = import(0);
        QCOMPARE(first.failure, QString());
        QVERIFY(!first.alreadyImported);
        const QString target = assets ? app().FileVTTS : app().FileTCCD;
        const QString table = "SELECT * FROM " + what + " ORDER BY id";
        const QStringList rows = column(target, table);
        messages.answers = {"yes", "yes"};
        const StepOutcome o = import(-1);
        QCOMPARE(o.failure, QString());
        QVERIFY(o.alreadyImported);
        QCOMPARE(column(target, table), rows);
        QCOMPARE(o.notes.filter(note).size(), 1);
        QCOMPARE(messages.texts.filter(note).size(), 1);
        QCOMPARE(messages.kinds.filter("yesno"), QStringList());
    }

    // Another machine imports the same file while the user answers the question: the check is made
    // again under the write lock, and the vouchers are not added twice.
    void importedMeanwhileIsNotAddedAgain()
    {
        DataSetFixture data;
        Source src;
        QVERIFY(src.ok);
        QStringList texts;
        const MessagePresenter before = setMessagePresenter([&](const QString &text, const QString &kind) {
            texts << text;
            if (text == QStringLiteral("Có nhập dữ liệu kế toán, vật tư không?")) {
                Database other;
                if (!other.open(app().FileTCCD)
                    || !run(other, {"INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd) VALUES "
                                    "(9, 9, 'PC01', '05/01/2026', '20260105', '7.000'), "
                                    "(10, 10, 'PC02', '06/01/2026', '20260106', '3.000')",
                                    "INSERT INTO chitietct (id, idct, chitietctid, Sotienvnd) VALUES "
                                    "(9, 9, 1, 4000000), (10, 9, 2, 3000000), (11, 10, 1, 3000000)"}))
                    return QStringLiteral("no");
            }
            return kind == QLatin1String("yesno") ? QStringLiteral("yes") : QStringLiteral("ok");
        });
        int done = 0;
        const StepOutcome o = Nhapdulieuketoan(src.finance, app().FileTCCD, -1, done);
        setMessagePresenter(before);
        QCOMPARE(o.failure, QString());
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM chungtu"), 2);
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM chitietct"), 3);
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM UNC"), 1);
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM baocaoNSCD"), 2);
        // The rows it still lacks come; the vouchers now held are left out, and named.
        const QStringList closing = texts.filter("Đã nhập xong");
        QCOMPARE(closing.size(), 2);
        QVERIFY2(closing.last().contains("Dữ liệu kế toán, vật tư: đã nhập 1 ủy nhiệm chi, 1 dòng số dư đầu năm, 1 dòng tồn "
                                         "kho đầu năm; không nhập lại 2 chứng từ đã có trong dữ liệu (cùng số, ngày, tài khoản "
                                         "và số tiền): PC01 05/01/2026; PC02 06/01/2026."),
                 qPrintable(closing.last()));
    }

    // After one machine's file, another machine's file with the same tables
    // and other rows is imported too: it was never imported before.
    void anotherMachinesFileIsImported_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QStringList>("otherFirstRows");
        QTest::addColumn<QString>("counted");
        QTest::newRow("assets") << "TSCD" << QStringList{"UPDATE TSCD SET sohieuts = sohieuts || 'B', tents = tents || ' B'"}
                                << "SELECT count(*) FROM TSCD";
        QTest::newRow("vouchers") << "chungtu"
                                  << QStringList{"UPDATE chungtu SET sohieuct = sohieuct || 'B'",
                                                 "UPDATE UNC SET sohieuct = 'UNC11' WHERE id = 1",
                                                 "UPDATE baocaoNSCD SET tendonvi = 'CD C' WHERE id = 1"}
                                  << "SELECT count(*) FROM chungtu";
    }
    void anotherMachinesFileIsImported()
    {
        QFETCH(QString, what);
        QFETCH(QStringList, otherFirstRows);
        QFETCH(QString, counted);
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        const bool assets = what == QLatin1String("TSCD");
        const QString target = assets ? app().FileVTTS : app().FileTCCD;
        Source first, second(QStringLiteral("maythuba"));
        QVERIFY(first.ok && second.ok);
        QVERIFY(onFile(assets ? second.assets : second.finance, otherFirstRows));
        const qint64 before = count(target, counted);
        QCOMPARE(importStep(assets, first, 0).failure, QString());
        const StepOutcome o = importStep(assets, second, 0);
        QCOMPARE(o.failure, QString());
        QVERIFY(!o.alreadyImported);
        QCOMPARE(o.notes.filter(QStringLiteral("đã được nhập trước đây")), QStringList());
        QCOMPARE(count(target, counted), before + 4);
    }

    // A received report of the same unit, type and period is not imported again; its lines are not counted as lost.
    void receivedReportIsNotImportedAgain()
    {
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(run(app().DulieuTCCD, {"INSERT INTO baocaoNSCD (id, tendonvi, loaidonvi, kybaocao, loaibaocao) VALUES "
                                       "(1, 'cd b', 'HCSN', '6 THANG', 'B14-DU TOAN')",
                                       "INSERT INTO chitieuNSCD (IDdonvi, masomuc) VALUES (1, '99')"}));
        Source src;
        QVERIFY(src.ok);
        int done = 0;
        const StepOutcome o = Nhapdulieuketoan(src.finance, app().FileTCCD, 0, done);
        QCOMPARE(o.failure, QString());
        QCOMPARE(column(app().FileTCCD, "SELECT loaibaocao || '/' || kybaocao FROM baocaoNSCD ORDER BY id"),
                 QStringList({"B14-DU TOAN/6 THANG", "B07-Quyet toan/Nam 2026"}));
        QCOMPARE(column(app().FileTCCD, "SELECT masomuc FROM chitieuNSCD ORDER BY rowid"), QStringList({"99", "22"}));
        QCOMPARE(o.notes.filter("không nhập lại 1 báo cáo đã có trong dữ liệu (cùng đơn vị, kỳ và loại báo cáo): "
                                "B14-Du toan - CD B - 6 thang")
                     .size(),
                 1);
        QCOMPARE(o.leftOut.value("chitieuNSCD"), 1);   // the line of report 7, which the source lacks
        QCOMPARE(o.leftOut.value("chitietTHSNCT"), 0);
    }
};

QTEST_MAIN(TestImportLinks)
#include "tst_importlinks.moc"
