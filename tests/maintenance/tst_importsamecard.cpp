#include "EndRecorder.h"
#include "FullDisk.h"
#include "ImportTestData.h"
#include "app/DataSetFiles.h"
#include "ledger/Xoachungtu.h"

#include <QtTest>

using namespace importtest;

// A card here takes a source's lines only when it is the source's card:
// the card an earlier import of that file brought, followed through a
// renumbering or renaming on either side, never a card of another unit
// that only shares its number, name and date. No card comes twice; each
// card equals its accounts or its lines wait, named; and each note of
// what was kept out says how to bring it in, which, followed, does.
// Every import runs through the command with the source's finance file chosen.
class TestImportSameCard : public QObject {
    Q_OBJECT

    // The card numbers the lines of a voucher name, "-" for none.
    static QStringList numbersOfLines(const QString &sohieuct)
    {
        QStringList numbers;
        for (const QString &key : column(app().FileTCCD, "SELECT l.IDTSCD FROM chitietct AS l JOIN chungtu AS v ON v.id = l.idct "
                                                         "WHERE v.sohieuct = ? ORDER BY l.chitietctid",
                                         {sohieuct}))
            numbers << (key == QLatin1String("0")
                            ? QStringLiteral("-")
                            : column(app().FileVTTS, "SELECT sohieuts FROM TSCD WHERE IDCTtang = ?", {key}).join('+'));
        return numbers;
    }

    static qint64 waitingLines()
    {
        return hasWaitingLines() ? count(app().FileTCCD, "SELECT count(*) FROM pendingassetlinks") : 0;
    }

    // Every card equals 211 (213, 005)/214 of its key, no key names two cards, no line waits.
    static void booksWhole()
    {
        const auto [cards, accounts] = cardsAndAccounts();
        QCOMPARE(accounts, cards);
        QCOMPARE(keysOfTwoCards(), QStringList());
        QCOMPARE(waitingLines(), qint64(0));
    }

    // A unit's folder with its finance and assets files: one card 405-0001 "Máy vi tính" of
    // `units` bought on 10/01/2026 for `cost` dong (key 10000, its first card, as a new data set
    // numbers them) by voucher `purchase`, and perhaps a repair voucher PC02 on it.
    struct Unit {
        QString folder, finance, assets;
        bool ok = false;
        Unit(const QString &name, qint64 units, qint64 cost, const QString &purchase, bool repair)
        {
            folder = app().Thumucchuongtrinh + QLatin1Char('/') + name;
            finance = folder + QStringLiteral("/TCCD2026.MDB");
            assets = folder + QStringLiteral("/VTTS.MDB");
            const qint64 amount = cost * 1000;
            QStringList vouchers{QStringLiteral("INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) "
                                                "VALUES (1, 1, '%1', '10/01/2026', '20260110', '', 1)")
                                     .arg(purchase),
                                 QStringLiteral("INSERT INTO chitietct (id, idct, chitietctid, Matkno, Matkco, Sotienvnd, IDTSCD) "
                                                "VALUES (1, 1, 1, '2111', '1111', %1, 10000)")
                                     .arg(amount)};
            if (repair)
                vouchers << "INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) VALUES "
                            "(2, 2, 'PC02', '20/02/2026', '20260220', '', 1)"
                         << "INSERT INTO chitietct (id, idct, chitietctid, Matkno, Matkco, Sotienvnd, IDTSCD) VALUES "
                            "(2, 2, 1, '6421', '1111', 500000000, 10000)";
            ok = QDir().mkpath(folder) && TestFolder::copyTemplate(QStringLiteral("TCCDgoc.MDB"), finance)
                 && TestFolder::copyTemplate(QStringLiteral("VTTSgoc.mdb"), assets) && onFile(finance, vouchers)
                 && onFile(assets,
                           {QStringLiteral("INSERT INTO TSCD (id, sohieuts, tents, IDCTtang, soluong, Nguyengia, Ngaycttang, "
                                           "Ngaycttangchuan) VALUES (1, '405-0001', 'Máy vi tính', 10000, %1, %2, '10/01/2026', "
                                           "'20260110')")
                                .arg(units * 1000)
                                .arg(amount),
                            QStringLiteral("INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, LoaichitietNGHM, soluongtang, "
                                           "Nguyengiatang) VALUES (1, '10/01/2026', '20260110', 'Ghi tăng TS', %1, %2)")
                                .arg(units * 1000)
                                .arg(amount)});
        }
    };

    // The source's O'to 2-0001 (one unit at 1.000, key 12345, which our May in holds) and Ban
    // 7-0001 (key 20002), bought by its PC05, imported through the command.
    static bool firstImport(const Source &src)
    {
        const bool made =
            onFile(src.assets, {"UPDATE TSCD SET IDCTtang = 12345, soluong = 1000, dongia = 1000000 WHERE id = 1",
                                "UPDATE chitietNGHM SET soluongtang = 1000, Dongiatang = 1000000 WHERE IDTSCD = 1",
                                "UPDATE TSCD SET IDCTtang = 20002 WHERE id = 2"})
            && onFile(src.finance, {"INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) VALUES "
                                    "(5, 5, 'PC05', '09/01/2026', '20260109', '1.500', 5)",
                                    "INSERT INTO chitietct (id, idct, chitietctid, Matkno, Matkco, Sotienvnd, IDTSCD) VALUES "
                                    "(11, 5, 1, '2111', '1111', 1000000, 12345), (12, 5, 2, '2112', '1111', 500000, 20002)"})
            && run(app().DulieuVTTS, {"INSERT INTO TSCD (sohieuts, tents, IDCTtang, soluong) VALUES ('1-0001', 'May in', 12345, 0)"});
        if (made)
            importCommand(src.finance);
        return made;
    }

    // Then the source changes its O'to (`there`) and writes PC06 on it: a repair line and a
    // depreciation line of 100, with the card's history row of it.
    static bool sourceWritesMore(const Source &src, const QStringList &there)
    {
        return onFile(src.assets, QStringList(there) << "UPDATE TSCD SET Sotienhaomonluyke = 100000 WHERE id = 1"
                                                      << "INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, LoaichitietNGHM, "
                                                         "Sohaomontang) VALUES (1, '20/02/2026', '20260220', 'Ghi tăng hao mòn', "
                                                         "100000)")
               && onFile(src.finance, {"INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) "
                                       "VALUES (6, 6, 'PC06', '20/02/2026', '20260220', '400', 6)",
                                       "INSERT INTO chitietct (id, idct, chitietctid, Matkno, Matkco, Sotienvnd, IDTSCD) VALUES "
                                       "(13, 6, 1, '6421', '1111', 300000, 12345), (14, 6, 2, '6612', '2141', 100000, 12345)"});
    }

private slots:
    // The source's first card O'to 2-0001 came in under a new key (its key 12345 is held here by
    // our May in). The source then changes it, or we do, and adds voucher PC06 with a repair line
    // and a depreciation line on it (the card's history row of it too). The next import finds
    // it through the record of the first: no second O'to, the card told as the same card, its
    // new history row added here, PC06's lines on it, and the books whole. A card whose history
    // was changed here too keeps it: its depreciation line waits, named with the way in.
    void sourceCardChangedComesToItsCard_data()
    {
        QTest::addColumn<QStringList>("there");
        QTest::addColumn<QStringList>("here");
        QTest::addColumn<int>("cards");
        QTest::addColumn<bool>("historyHere");
        const QString renumbered = QStringLiteral("UPDATE TSCD SET sohieuts = '2-0003' WHERE id = 1");
        const QString renamed = QStringLiteral("UPDATE TSCD SET tents = 'O''to con' WHERE id = 1");
        const QString renumberedHere = QStringLiteral("UPDATE TSCD SET sohieuts = '2-0009' WHERE tents = 'O''to'");
        QTest::newRow("renumbered there") << QStringList{renumbered} << QStringList{} << 3 << false;
        QTest::newRow("renamed there") << QStringList{renamed} << QStringList{} << 3 << false;
        QTest::newRow("renamed, then renumbered there") << QStringList{renamed, renumbered} << QStringList{} << 3 << false;
        QTest::newRow("renumbered on both sides") << QStringList{renumbered} << QStringList{renumberedHere} << 3 << false;
        QTest::newRow("renamed there, renumbered here") << QStringList{renamed} << QStringList{renumberedHere} << 3 << false;
        QTest::newRow("renumbered there, its old number taken here")
            << QStringList{renumbered}
            << QStringList{renumberedHere, "INSERT INTO TSCD (sohieuts, tents, IDCTtang, soluong) VALUES ('2-0001', 'Xe', 30000, 0)"}
            << 4 << false;
        QTest::newRow("renamed there, its history changed here")
            << QStringList{renamed}
            << QStringList{"INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, Soluonggiam) SELECT id, '01/02/2026', "
                           "'20260201', 0 FROM TSCD WHERE tents = 'O''to'"}
            << 3 << true;
    }
    void sourceCardChangedComesToItsCard()
    {
        QFETCH(QStringList, there);
        QFETCH(QStringList, here);
        QFETCH(int, cards);
        QFETCH(bool, historyHere);
        DataSetFixture data;
        Source src;
        QVERIFY(src.ok && firstImport(src));
        QCOMPARE(numbersOfLines("PC05"), QStringList({"2-0001", "7-0001"}));
        QVERIFY(count(app().FileVTTS, "SELECT IDCTtang FROM TSCD WHERE tents = 'O''to'") != 12345);
        booksWhole();
        QVERIFY(sourceWritesMore(src, there));
        QVERIFY(run(app().DulieuVTTS, here));
        const QString ours = column(app().FileVTTS, "SELECT sohieuts FROM TSCD WHERE tents = 'O''to'").join('+');
        const QString told = importCommand(src.finance);
        QCOMPARE(count(app().FileVTTS, "SELECT count(*) FROM TSCD"), qint64(cards));
        QCOMPARE(count(app().FileVTTS, "SELECT count(*) FROM TSCD WHERE tents LIKE 'O''to%'"), qint64(1));
        QCOMPARE(numbersOfLines("PC05"), QStringList({ours, "7-0001"}));
        QVERIFY2(told.contains("là cùng một tài sản") && !told.contains("Chưa có trong dữ liệu: 1 tài sản"), qPrintable(told));
        if (historyHere) {
            // Both lines of the card wait: taken, the depreciation would part it from 214.
            QCOMPARE(numbersOfLines("PC06"), QStringList({"-", "-"}));
            QVERIFY2(told.contains("PC06 20/02/2026 dòng 2, tài sản " + ours + " O'to con: liên kết vào tài sản " + ours
                                   + " O'to ở đây thì tài sản đó lệch với tài khoản: hao mòn trên thẻ 0, trên tài khoản 214 100"),
                     qPrintable(told));
            QVERIFY2(told.contains("nếu là cùng một tài sản, xoá ở đây các chứng từ ghi tài sản này mà file nguồn không có"),
                     qPrintable(told));
            const auto [cards, accounts] = cardsAndAccounts();
            QCOMPARE(accounts, cards);
            // As told: what only this side wrote goes, and the import again.
            QVERIFY(run(app().DulieuVTTS, {"DELETE FROM chitietNGHM WHERE ngayctchuan = '20260201'"}));
            const QString again = importCommand(src.finance);
            QVERIFY2(again.contains("2 dòng chứng từ ghi tài sản của file TCCD2026.MDB đã được liên kết"), qPrintable(again));
            QCOMPARE(numbersOfLines("PC06"), QStringList({ours, ours}));
            booksWhole();
            return;
        }
        // Asked, then told.
        QVERIFY2(told.contains("1 tài sản đã nhập từ file này trước đây có thêm dòng sổ tài sản ở file nguồn: " + ours
                               + " O'to (1 dòng).\nCó nhập các dòng này không?"),
                 qPrintable(told));
        QVERIFY2(told.contains("1 tài sản đã nhập từ file này trước đây được thêm các dòng sổ tài sản file nguồn mới ghi: "
                               + ours + " O'to (1 dòng)."),
                 qPrintable(told));
        QCOMPARE(numbersOfLines("PC06"), QStringList({ours, ours}));
        booksWhole();
    }

    // The history rows that follow a card fail to be written on a full disk: the step is told as
    // failed, the assets file is as it was, the lines wait; run again with room, the rows follow,
    // the lines take the card, and the books are whole.
    void followedHistoryOnAFullDisk()
    {
        DataSetFixture data;
        Source src;
        QVERIFY(src.ok && firstImport(src));
        QVERIFY(sourceWritesMore(src, {"UPDATE TSCD SET tents = 'O''to con' WHERE id = 1"}));
        const QStringList assets = fileSnapshot(app().FileVTTS);
        {
            FullDisk disk(QStringLiteral("/") + QFileInfo(app().Thumucdulieu).fileName() + QStringLiteral("/VTTS.MDB"));
            EndRecorder ends;
            disk.arm();
            const QString told = importCommand(src.finance);
            QVERIFY2(told.contains("Gặp lỗi khi đang nhập dữ liệu tài sản") && told.contains("Ổ đĩa đã đầy"), qPrintable(told));
            disk.arm(false);
            if (!ends.codes.isEmpty()) {
                closeDataSet();
                QVERIFY(reopenDataSet());
            }
        }
        QCOMPARE(fileSnapshot(app().FileVTTS), assets);
        QCOMPARE(numbersOfLines("PC06"), QStringList({"-", "-"}));
        QVERIFY(hasWaitingLines());
        const QString again = importCommand(src.finance);
        QVERIFY2(again.contains("được thêm các dòng sổ tài sản file nguồn mới ghi: 2-0001 O'to (1 dòng)"), qPrintable(again));
        QCOMPARE(numbersOfLines("PC06"), QStringList({"2-0001", "2-0001"}));
        QCOMPARE(count(app().FileVTTS, "SELECT count(*) FROM TSCD"), qint64(3));
        booksWhole();
    }

    // A card here of the source card's key, number, figures and history under another name is
    // the source's card renamed here: told as the same card, not as one kept out, and the
    // source's purchase and repair lines on it go to it.
    void cardRenamedHereIsToldAsTheSameCard()
    {
        DataSetFixture data;
        Source src;
        QVERIFY(src.ok);
        QVERIFY(onFile(src.assets, {"UPDATE TSCD SET IDCTtang = 12345 WHERE id = 1", "UPDATE TSCD SET IDCTtang = 20002 WHERE id = 2"}));
        QVERIFY(onFile(src.finance, {"INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) VALUES "
                                     "(5, 5, 'PC05', '09/01/2026', '20260109', '1.800', 5)",
                                     "INSERT INTO chitietct (id, idct, chitietctid, Matkno, Matkco, Sotienvnd, IDTSCD) VALUES "
                                     "(11, 5, 1, '2111', '1111', 1000000, 12345), (12, 5, 2, '6421', '1111', 300000, 12345), "
                                     "(13, 5, 3, '2112', '1111', 500000, 20002)"}));
        QVERIFY(run(app().DulieuVTTS, {"INSERT INTO TSCD (id, sohieuts, tents, IDCTtang, soluong, Nguyengia, Ngaycttang, "
                                       "Ngaycttangchuan) VALUES (7, '2-0001', 'Ghe', 12345, 3000, 1000000, '01/01/2020', '20200101')",
                                       "INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, LoaichitietNGHM, soluongtang, "
                                       "Nguyengiatang) VALUES (7, '01/01/2020', '20200101', 'Ghi tăng TS', 3000, 1000000)"}));
        const QString told = importCommand(src.finance);
        QVERIFY2(told.contains("1 tài sản là cùng một tài sản với tài sản đang có nhưng khác số hiệu, tên hoặc số liệu, giữ nguyên "
                                   "như đang có, không nhập: 2-0001 O'to 01/01/2020 (đang có 2-0001 Ghe 01/01/2020)"), qPrintable(told));
        QCOMPARE(column(app().FileVTTS, "SELECT tents FROM TSCD ORDER BY id"), QStringList({"Ghe", "Ban"}));
        QCOMPARE(cardsOfLines("PC05"), QStringList({"Ghe", "Ghe", "Ban"}));
        booksWhole();
    }

    // Units whose first cards share a number, name, date, key and id (405-0001 Máy vi tính of
    // 10/01/2026), with other figures, and whose purchases share a voucher number, imported one
    // after another into a province's data set. A later unit's card is kept out as a card of
    // other figures, its purchase as a voucher of a number held, a repair line waits for the
    // card; each note says how to bring them in. Renumbered in the unit's file as told and
    // imported again, they come, each line on its own card, and the books are whole.
    void unitsSharingCardNumbers_data()
    {
        QTest::addColumn<int>("units");
        QTest::newRow("second unit") << 2;
        QTest::newRow("third unit, with a repair line") << 3;
    }
    void unitsSharingCardNumbers()
    {
        QFETCH(int, units);
        DataSetFixture data;
        Unit a(QStringLiteral("huyenA"), 2, 20000000, QStringLiteral("PC01"), false);
        QVERIFY(a.ok);
        importCommand(a.finance);
        QCOMPARE(numbersOfLines("PC01"), QStringList{"405-0001"});
        booksWhole();
        struct Later {
            QString name;
            qint64 units, cost;
            bool repair;
        };
        const QList<Later> later = {{QStringLiteral("huyenB"), 1, 15000000, false}, {QStringLiteral("huyenC"), 1, 12000000, true}};
        for (int i = 0; i + 1 < units; ++i) {
            const Later &l = later.at(i);
            Unit u(l.name, l.units, l.cost, QStringLiteral("PC01"), l.repair);
            QVERIFY(u.ok);
            const QString told = importCommand(u.finance);
            // Kept out, each with its way in; nothing of it on a card here.
            QVERIFY2(told.contains(QStringLiteral("1 tài sản đã có số hiệu nhưng khác số liệu, giữ nguyên như đang có, không nhập: 405-0001 "
                                   "Máy vi tính 10/01/2026 (file nguồn số lượng 1, nguyên giá %1; đang có số lượng 2, nguyên "
                                   "giá 20.000.000) (tài sản nào khác với tài sản đang có cùng số hiệu thì đổi số hiệu của nó "
                                   "trong file nguồn rồi nhập lại)")
                                .arg(l.cost == 15000000 ? "15.000.000" : "12.000.000")),
                     qPrintable(told));
            // The purchase here would leave unit A's card, whose row is no voucher's, if deleted: named.
            QVERIFY2(told.contains("PC01 10/01/2026 (muốn xoá PC01 10/01/2026 ở đây thì cần xoá trước thẻ tài sản 405-0001 "
                                   "Máy vi tính trong cửa sổ tài sản, vì chứng từ này ghi vào tài sản đó nhưng thẻ không có "
                                   "dòng nào ghi theo chứng từ; rồi nhập lại cả dữ liệu tài sản) (muốn nhập các chứng từ "
                                   "này: chứng từ khác chỉ trùng số thì đổi số chứng từ trong file nguồn rồi nhập lại"),
                     qPrintable(told));
            QVERIFY(!told.contains("đã có trong dữ liệu (cùng số hiệu, tên và ngày ghi tăng)"));
            QCOMPARE(count(app().FileVTTS, "SELECT count(*) FROM TSCD"), qint64(i + 1));
            if (l.repair) {
                QCOMPARE(numbersOfLines("PC02"), QStringList{"-"});
                QVERIFY2(told.contains("PC02 20/02/2026 dòng 1, tài sản 405-0001 Máy vi tính: tài sản này đã có ở đây "
                                       "(405-0001 Máy vi tính) với số lượng 2, nguyên giá 20.000.000 (file nguồn: số lượng 1, "
                                       "nguyên giá 12.000.000), giữ nguyên như đang có; nếu đó là "
                                       "tài sản khác, đổi số hiệu của nó trong file nguồn rồi nhập lại"),
                         qPrintable(told));
            }
            // As told: a number of its own for the card and for the voucher, then the import again.
            const QString number = QStringLiteral("405-000%1").arg(i + 2);
            QVERIFY(onFile(u.assets, {QStringLiteral("UPDATE TSCD SET sohieuts = '%1'").arg(number)}));
            const int voucher = (i + 2) * 10 + 1;
            QVERIFY(onFile(u.finance, {QStringLiteral("UPDATE chungtu SET soct = %1, sohieuct = 'PC%1' WHERE id = 1").arg(voucher)}));
            const QString again = importCommand(u.finance);
            QCOMPARE(count(app().FileVTTS, "SELECT count(*) FROM TSCD"), qint64(i + 2));
            QCOMPARE(numbersOfLines(QStringLiteral("PC%1").arg(voucher)), QStringList{number});
            if (l.repair)
                QCOMPARE(numbersOfLines("PC02"), QStringList{number});
            QCOMPARE(numbersOfLines("PC01"), QStringList{"405-0001"});
            booksWhole();
            QVERIFY2(!again.contains("không nhập:"), qPrintable(again));
        }
    }

    // A voucher kept out for its number: another unit's voucher of our number, renumbered in its
    // file as the note says; or the unit's own voucher corrected there, deleted here first as the
    // note says. Imported again, it comes.
    void voucherKeptOutByNumberWayOut_data()
    {
        QTest::addColumn<bool>("corrected");
        QTest::newRow("another unit's voucher of our number") << false;
        QTest::newRow("a voucher corrected there") << true;
    }
    void voucherKeptOutByNumberWayOut()
    {
        QFETCH(bool, corrected);
        DataSetFixture data;
        Source first(QStringLiteral("huyenA"));
        QVERIFY(first.ok);
        importCommand(first.finance);
        QCOMPARE(column(app().FileTCCD, "SELECT sohieuct || ' ' || ngayct FROM chungtu ORDER BY id"),
                 QStringList({"PC01 05/01/2026", "PC02 06/01/2026"}));
        Source second(QStringLiteral("huyenB"));
        const Source &src = corrected ? first : second;
        QVERIFY(second.ok);
        QVERIFY(onFile(src.finance, {"UPDATE chungtu SET ngayct = '15/01/2026', ngayctchuan = '20260115' WHERE id = 1",
                                     "UPDATE chitietct SET Sotienvnd = 4500000 WHERE id = 1"}));
        if (!corrected)
            QVERIFY(onFile(src.finance, {"DELETE FROM chungtu WHERE id <> 1", "DELETE FROM UNC", "DELETE FROM sodudaunam",
                                         "DELETE FROM vattuHHdaunam"}));
        const QString told = importCommand(src.finance);
        QVERIFY2(told.contains("1 chứng từ đã có số nhưng khác số liệu, giữ nguyên như đang có, không nhập: PC01 15/01/2026 "
                               "(đang có PC01 05/01/2026) (muốn nhập các chứng từ này: chứng từ khác chỉ trùng số thì đổi số "
                               "chứng từ trong file nguồn rồi nhập lại; chứng từ đã sửa ở file nguồn thì xoá chứng từ đang có "
                               "ở đây rồi nhập lại)"),
                 qPrintable(told));
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM chungtu WHERE sohieuct = 'PC01'"), qint64(1));
        if (corrected) {
            QString message;
            const qint64 id = count(app().FileTCCD, "SELECT id FROM chungtu WHERE sohieuct = 'PC01'");
            QVERIFY2(Xoachungtu(app().DulieuTCCD, app().FileVTTS, id, false, app().Niendo, &message), qPrintable(message));
        } else {
            QVERIFY(onFile(src.finance, {"UPDATE chungtu SET soct = 11, sohieuct = 'PC11' WHERE id = 1"}));
        }
        const QString again = importCommand(src.finance);
        QCOMPARE(column(app().FileTCCD, "SELECT sohieuct || ' ' || ngayct FROM chungtu ORDER BY sohieuct"),
                 corrected ? QStringList({"PC01 15/01/2026", "PC02 06/01/2026"})
                           : QStringList({"PC01 05/01/2026", "PC02 06/01/2026", "PC11 15/01/2026"}));
        QCOMPARE(count(app().FileTCCD, "SELECT sum(Sotienvnd) FROM chitietct"), corrected ? qint64(10500000) : qint64(17500000));
        QVERIFY2(!again.contains("không nhập:"), qPrintable(again));
    }
};

QTEST_MAIN(TestImportSameCard)
#include "tst_importsamecard.moc"
