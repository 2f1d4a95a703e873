#include "ImportTestData.h"
#include "assets/Depreciation.h"
#include "assets/DepreciationSave.h"

#include <QtTest>

using namespace importtest;

// A card here whose depreciation of a year is saved is reduced in that year
// by no import: the other machine's sale of it waits, named with its voucher,
// line and card and the way in, which, followed, brings it in with the books
// whole. Nor does an import bring rows that would part a card from its accounts. Every import
// runs through the command with the source's finance file chosen.
class TestImportTabledCard : public QObject {
    Q_OBJECT

    // The other machine: card 405-0001 "Máy vi tính", 2 units bought by PC05 on 10/01/2026 for
    // 20.000.000 (key 10000, 20% a year), with its depreciation of 4.000.000 saved for each of `years` on 31/12.
    struct Unit {
        QString folder, finance, assets;
        bool ok = false;
        explicit Unit(const QStringList &years)
        {
            folder = app().Thumucchuongtrinh + QStringLiteral("/maykhac");
            finance = folder + QStringLiteral("/TCCD2026.MDB");
            assets = folder + QStringLiteral("/VTTS.MDB");
            const qint64 dep = 4000000000LL * years.size();
            QStringList card = {
                QStringLiteral("INSERT INTO TSCD (id, sohieuts, tents, maloaits, IDCTtang, soluong, Nguyengia, Strnguyengia, "
                               "Sotienhaomonluyke, giatriconlai, strgiatriconlai, tylehaomon, strtylehaomon, Ngaycttang, "
                               "Ngaycttangchuan) VALUES (1, '405-0001', 'Máy vi tính', '405', 10000, 2000, 20000000000, "
                               "'20.000.000', %1, %2, '%3', 20000, '20', '10/01/2026', '20260110')")
                    .arg(dep)
                    .arg(20000000000LL - dep)
                    .arg(QLocale(QLocale::German).toString((20000000000LL - dep) / 1000)),
                QStringLiteral("INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, nam, LoaichitietNGHM, soluongtang, "
                               "Strsoluongtang, Dongiatang, Strdongiatang, Nguyengiatang, Strnguyengiatang) VALUES (1, '10/01/2026', "
                               "'20260110', '2026', 'Ghi tăng TS', 2000, '2', 10000000000, '10.000.000', 20000000000, '20.000.000')")};
            for (const QString &year : years)
                card << QStringLiteral("INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, nam, LoaichitietNGHM, lydotanggiam, "
                                       "Sohaomontang, Strsohaomontang) VALUES (1, '31/12/%1', '%1231', '%1', 'haomonnam', "
                                       "'Tính hao mòn TS năm %1', 4000000000, '4.000.000')")
                             .arg(year)
                     << QStringLiteral("INSERT INTO haomonTSCD (namhaomon, idtscd, maloaits, tents, sohieuts, nguyengia, "
                                       "strnguyengia, tylehaomon, strtylehaomon, sohaomonnam, strsohaomonnam) VALUES ('%1', 1, "
                                       "'405', 'Máy vi tính', '405-0001', 20000000000, '20.000.000', 20000, '20', 4000000000, "
                                       "'4.000.000')")
                             .arg(year);
            ok = QDir().mkpath(folder) && TestFolder::copyTemplate(QStringLiteral("TCCDgoc.MDB"), finance)
                 && TestFolder::copyTemplate(QStringLiteral("VTTSgoc.mdb"), assets)
                 && onFile(finance, {"INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) "
                                     "VALUES (1, 1, 'PC05', '10/01/2026', '20260110', '20.000.000', 1)",
                                     "INSERT INTO chitietct (id, idct, chitietctid, Matkno, Matkco, Sotienvnd, IDTSCD) "
                                     "VALUES (1, 1, 1, '2111', '1111', 20000000000, 10000)"})
                 && onFile(assets, card);
        }

        // Then on 15/03/2026 it sells `units` (PC07, 466/2111 `cost` thousandths of a dong), or
        // writes the cost down when none, its table left as it was.
        bool reduces(qint64 units, qint64 cost) const
        {
            return onFile(finance, {"INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) "
                                    "VALUES (2, 2, 'PC07', '15/03/2026', '20260315', '', 2)",
                                    QStringLiteral("INSERT INTO chitietct (id, idct, chitietctid, Matkno, Matkco, Sotienvnd, "
                                                   "IDTSCD) VALUES (2, 2, 1, '466', '2111', %1, 10000)")
                                        .arg(cost)})
                   && onFile(assets, {QStringLiteral("INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, nam, LoaichitietNGHM, "
                                                     "Soluonggiam, Strsoluonggiam, Dongiagiam, Strdongiagiam, Nguyengiagiam, "
                                                     "Strnguyengiagiam, sohieuct) VALUES (1, '15/03/2026', '20260315', '2026', "
                                                     "'Ghi giảm TS', %1, '%2', %3, '%4', %5, '%4', 'PC07')")
                                          .arg(units * 1000)
                                          .arg(units > 0 ? QString::number(units) : QString())
                                          .arg(units > 0 ? cost / units : 0)
                                          .arg(QLocale(QLocale::German).toString(cost / 1000))
                                          .arg(cost),
                                      QStringLiteral("UPDATE TSCD SET soluong = soluong - %1, Nguyengia = Nguyengia - %2, "
                                                     "giatriconlai = giatriconlai - %2")
                                          .arg(units * 1000)
                                          .arg(cost)});
        }
    };

    // The card here equals 211 (213, 005) of its key, and 214 of its key with its year
    // rows, each year row as its year's table holds it; no line waits.
    static void booksSound()
    {
        const QString key = QStringLiteral("(SELECT IDCTtang FROM a.TSCD WHERE sohieuts = '405-0001')");
        Database db;
        QVERIFY(db.open(app().FileTCCD, Database::Mode::ReadOnly) && db.exec("ATTACH DATABASE ? AS a", {app().FileVTTS}));
        const QStringList card =
            column(app().FileVTTS, "SELECT soluong, Nguyengia, Sotienhaomonluyke FROM TSCD WHERE sohieuts = '405-0001'");
        const qint64 cost = db.scalar(QStringLiteral("SELECT total(CASE WHEN Matkno LIKE '211%' THEN Sotienvnd ELSE 0 END) - "
                                                     "total(CASE WHEN Matkco LIKE '211%' THEN Sotienvnd ELSE 0 END) FROM "
                                                     "chitietct WHERE IDTSCD = %1")
                                          .arg(key))
                                .toLongLong();
        const qint64 dep =
            db.scalar(QStringLiteral("SELECT (SELECT total(CASE WHEN Matkco LIKE '214%' THEN Sotienvnd ELSE 0 END) - "
                                     "total(CASE WHEN Matkno LIKE '214%' THEN Sotienvnd ELSE 0 END) FROM chitietct WHERE IDTSCD = %1) "
                                     "+ (SELECT total(h.Sohaomontang) FROM a.chitietNGHM AS h JOIN a.TSCD AS t ON t.id = h.IDTSCD "
                                     "WHERE t.IDCTtang = %1 AND h.LoaichitietNGHM LIKE 'haomonnam%')")
                          .arg(key))
                .toLongLong();
        QCOMPARE(card.size(), 1);
        const QStringList f = card.first().split('|');
        QCOMPARE(f.value(1).toLongLong(), cost);
        QCOMPARE(f.value(2).toLongLong(), dep);
        QVERIFY(f.value(0).toLongLong() > 0);
        QCOMPARE(column(app().FileVTTS, "SELECT h.nam, h.Sohaomontang FROM chitietNGHM AS h WHERE h.LoaichitietNGHM LIKE "
                                        "'haomonnam%' ORDER BY h.nam"),
                 column(app().FileVTTS, "SELECT namhaomon, sohaomonnam FROM haomonTSCD WHERE sohaomonnam > 0 ORDER BY namhaomon"));
        QCOMPARE(hasWaitingLines(), false);
    }

private slots:
    // The card came with its 2026 table, its 2027 one only, or both; the other machine then
    // sells a unit in 2026, or writes its cost down, without its tables done again. The import
    // keeps that out of the card here and PC07's line waits, told with the words of the refusal,
    // every table that holds the card named; followed (those tables deleted here, the latest
    // first, the import again, the tables built and saved again), it comes in and the books are whole.
    void reductionOfATabledCardWaitsForTheTable_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<qint64>("cost");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("years");
        QTest::addColumn<bool>("noLinkColumn");
        QTest::newRow("one unit sold") << qint64(1) << qint64(10000000000) << QStringLiteral("1000|10000000000|2000000000")
                                       << QStringList{"2026"} << false;
        QTest::newRow("cost written down") << qint64(0) << qint64(5000000000) << QStringLiteral("2000|15000000000|3000000000")
                                           << QStringList{"2026"} << false;
        QTest::newRow("one unit sold under a later year's table")
            << qint64(1) << qint64(10000000000) << QStringLiteral("1000|10000000000|2000000000") << QStringList{"2027"}
            << false;
        QTest::newRow("one unit sold under its year's and a later year's tables")
            << qint64(1) << qint64(10000000000) << QStringLiteral("1000|10000000000|4000000000")
            << QStringList{"2026", "2027"} << false;
        // A finance file here of an older layout: its lines name no history row.
        QTest::newRow("one unit sold, lines here without their link column")
            << qint64(1) << qint64(10000000000) << QStringLiteral("1000|10000000000|2000000000") << QStringList{"2026"}
            << true;
    }
    void reductionOfATabledCardWaitsForTheTable()
    {
        QFETCH(qint64, units);
        QFETCH(qint64, cost);
        QFETCH(QString, after);
        QFETCH(QStringList, years);
        QFETCH(bool, noLinkColumn);
        const QStringList latestFirst(years.crbegin(), years.crend());
        const QString named = years.join(", năm "), toDelete = latestFirst.join(", năm ");
        DataSetFixture data;
        Unit src(years);
        QVERIFY(src.ok);
        importCommand(src.finance);
        QCOMPARE(cardsOfLines("PC05"), QStringList({"Máy vi tính"}));
        booksSound();
        QVERIFY(src.reduces(units, cost));
        if (noLinkColumn)
            QVERIFY(run(app().DulieuTCCD, {"ALTER TABLE chitietct DROP COLUMN linkCTTS"}));

        const QString told = importCommand(src.finance);

        QCOMPARE(column(app().FileVTTS, "SELECT soluong, Nguyengia FROM TSCD"), QStringList({"2000|20000000000"}));
        QCOMPARE(count(app().FileVTTS, "SELECT count(*) FROM chitietNGHM WHERE coalesce(Nguyengiagiam, 0) > 0"), qint64(0));
        QCOMPARE(cardsOfLines("PC07"), QStringList({"-"}));
        QVERIFY2(told.contains("PC07 15/03/2026 dòng 1, tài sản 405-0001 Máy vi tính: ") && told.contains("chờ tài sản"),
                 qPrintable(told));
        // The line itself is told the table stands in the way, not that the rows will come.
        QVERIFY2(told.contains("PC07 15/03/2026 dòng 1, tài sản 405-0001 Máy vi tính: liên kết vào tài sản 405-0001 Máy vi "
                               "tính ở đây thì tài sản đó bị ghi giảm trong năm 2026: Máy vi tính 405-0001 đã tính hao mòn "
                               "năm " + named + " nên không được phép ghi giảm."),
                 qPrintable(told));
        QVERIFY2(!told.contains("cho đến khi tài sản này có các dòng sổ tài sản"), qPrintable(told));
        QVERIFY2(told.contains("Máy vi tính 405-0001 đã tính hao mòn năm " + named + " nên không được phép ghi giảm. Nếu muốn ghi "
                               "giảm tài sản này, cần phải xoá bảng tính hao mòn năm " + toDelete + " trước đã"),
                 qPrintable(told));
        QVERIFY2(told.contains("nhập lại, rồi tính và ghi lại bảng tính hao mòn năm " + named), qPrintable(told));
        QVERIFY2(told.contains("1 tài sản đã nhập từ file này trước đây không được thêm các dòng sổ tài sản file nguồn mới ghi "
                               "vì các dòng đó ghi giảm tài sản: 405-0001 Máy vi tính (Máy vi tính 405-0001 đã tính hao mòn "
                               "năm " + named + " nên không được phép ghi giảm."),
                 qPrintable(told));
        // Imported again as it is, it is told again and stays out.
        const QString again = importCommand(src.finance);
        QCOMPARE(count(app().FileVTTS, "SELECT count(*) FROM chitietNGHM WHERE coalesce(Nguyengiagiam, 0) > 0"), qint64(0));
        QVERIFY2(again.contains("vẫn chờ tài sản: PC07 15/03/2026 dòng 1, tài sản 405-0001 Máy vi tính: liên kết vào tài sản "
                                "405-0001 Máy vi tính ở đây thì tài sản đó bị ghi giảm trong năm 2026: Máy vi tính 405-0001 đã "
                                "tính hao mòn năm " + named + " nên không được phép ghi giảm"),
                 qPrintable(again));
        QVERIFY2(!again.contains("cho đến khi tài sản này có các dòng sổ tài sản"), qPrintable(again));

        // As told: the tables deleted here, the latest first, the import again, the tables built
        // and saved again, the earliest first.
        for (const QString &year : latestFirst) {
            const DepreciationWrite gone = Xoabanghaomon(app().DulieuVTTS, year);
            QVERIFY2(gone.ok, qPrintable(year + ": " + gone.error + gone.refused));
        }
        const QString in = importCommand(src.finance);
        QVERIFY2(in.contains("1 dòng chứng từ ghi tài sản của file TCCD2026.MDB đã được liên kết"), qPrintable(in));
        QCOMPARE(cardsOfLines("PC07"), QStringList({"Máy vi tính"}));
        for (const QString &year : years) {
            QVERIFY(Taobanghaomon(app().DulieuVTTS, app().DulieuHT, year).ok);
            const DepreciationWrite w = Ghibanghaomon(app().DulieuVTTS, app().DulieuHT.path(), app().DulieuTCCD.path(), year,
                                                      hasSavedTable(app().DulieuVTTS, year), true);
            QVERIFY2(w.ok, qPrintable(year + ": " + w.error + w.refused));
        }
        QCOMPARE(column(app().FileVTTS, "SELECT soluong, Nguyengia, Sotienhaomonluyke FROM TSCD"), QStringList({after}));
        booksSound();
    }

    // The other machine's file brings a sale its card cannot take (more units than it holds,
    // or every unit with part of the cost, written there by hand): the card here takes none of
    // its rows, the assets file keeps them out, and the note names the card with why and the way
    // in; PC07's line waits, while another card takes its own sale. Followed (the row mended in
    // the source to the one unit its voucher sells, the import again), the sale comes in and the
    // card equals its accounts.
    void rowPartingTheCardWaits_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("why");
        QTest::addColumn<bool>("noLinkColumn");
        QTest::newRow("more units than the card holds")
            << qint64(3) << QStringLiteral("số lượng, nguyên giá hoặc hao mòn luỹ kế sẽ nhỏ hơn 0 từ ngày 15/03/2026") << false;
        QTest::newRow("every unit, part of the cost")
            << qint64(2)
            << QStringLiteral("các dòng sổ tài sản đó cho thẻ số lượng 0, nguyên giá 0, hao mòn luỹ kế 0 mà tài sản ở file nguồn "
                              "là số lượng 0, nguyên giá 10.000.000, hao mòn luỹ kế 0")
            << false;
        QTest::newRow("more units than the card holds, lines here without their link column")
            << qint64(3) << QStringLiteral("số lượng, nguyên giá hoặc hao mòn luỹ kế sẽ nhỏ hơn 0 từ ngày 15/03/2026") << true;
    }
    void rowPartingTheCardWaits()
    {
        QFETCH(qint64, units);
        QFETCH(QString, why);
        QFETCH(bool, noLinkColumn);
        DataSetFixture data;
        Unit src({});
        QVERIFY(src.ok);
        // A second card, 405-0002 "Máy in" (1 unit, 5.000.000 by PC06, key 10001), sold whole
        // there by PC08 after the first import: it takes its sale whatever the first card does.
        QVERIFY(onFile(src.finance, {"INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) VALUES "
                                     "(3, 3, 'PC06', '12/01/2026', '20260112', '5.000.000', 1)",
                                     "INSERT INTO chitietct (id, idct, chitietctid, Matkno, Matkco, Sotienvnd, IDTSCD) VALUES "
                                     "(3, 3, 1, '2111', '1111', 5000000000, 10001)"}));
        QVERIFY(onFile(src.assets, {"INSERT INTO TSCD (id, sohieuts, tents, maloaits, IDCTtang, soluong, Nguyengia, Strnguyengia, "
                                    "Sotienhaomonluyke, giatriconlai, strgiatriconlai, tylehaomon, strtylehaomon, Ngaycttang, "
                                    "Ngaycttangchuan) VALUES (2, '405-0002', 'Máy in', '405', 10001, 1000, 5000000000, "
                                    "'5.000.000', 0, 5000000000, '5.000.000', 20000, '20', '12/01/2026', '20260112')",
                                    "INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, nam, LoaichitietNGHM, soluongtang, "
                                    "Strsoluongtang, Dongiatang, Strdongiatang, Nguyengiatang, Strnguyengiatang) VALUES (2, "
                                    "'12/01/2026', '20260112', '2026', 'Ghi tăng TS', 1000, '1', 5000000000, '5.000.000', "
                                    "5000000000, '5.000.000')"}));
        importCommand(src.finance);
        QCOMPARE(cardsOfLines("PC05"), QStringList({"Máy vi tính"}));
        QCOMPARE(cardsOfLines("PC06"), QStringList({"Máy in"}));
        QVERIFY(src.reduces(units, 10000000000));
        QVERIFY(onFile(src.finance, {"INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) VALUES "
                                     "(4, 4, 'PC08', '20/03/2026', '20260320', '', 2)",
                                     "INSERT INTO chitietct (id, idct, chitietctid, Matkno, Matkco, Sotienvnd, IDTSCD) VALUES "
                                     "(4, 4, 1, '466', '2111', 5000000000, 10001)"}));
        QVERIFY(onFile(src.assets, {"INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, nam, LoaichitietNGHM, Soluonggiam, "
                                    "Strsoluonggiam, Dongiagiam, Strdongiagiam, Nguyengiagiam, Strnguyengiagiam, sohieuct) VALUES "
                                    "(2, '20/03/2026', '20260320', '2026', 'Ghi giảm TS', 1000, '1', 5000000000, '5.000.000', "
                                    "5000000000, '5.000.000', 'PC08')",
                                    "UPDATE TSCD SET soluong = 0, Nguyengia = 0, giatriconlai = 0 WHERE id = 2"}));
        // What the assets file holds of the first card.
        const auto cardRows = [] {
            const QString card = QStringLiteral("(SELECT id FROM TSCD WHERE sohieuts = '405-0001')");
            return QStringList()
                   << column(app().FileVTTS, "SELECT * FROM TSCD WHERE sohieuts = '405-0001'")
                   << column(app().FileVTTS, QStringLiteral("SELECT * FROM chitietNGHM WHERE IDTSCD = %1 ORDER BY rowid").arg(card))
                   << column(app().FileVTTS, QStringLiteral("SELECT * FROM haomonTSCD WHERE idtscd = %1 ORDER BY rowid").arg(card))
                   << column(app().FileVTTS, QStringLiteral("SELECT * FROM importmap WHERE tablename = 'chitietnghm' AND newid IN "
                                                            "(SELECT id FROM chitietNGHM WHERE IDTSCD = %1) ORDER BY rowid")
                                                 .arg(card));
        };
        const QStringList before = cardRows();
        if (noLinkColumn)
            QVERIFY(run(app().DulieuTCCD, {"ALTER TABLE chitietct DROP COLUMN linkCTTS"}));

        const QString told = importCommand(src.finance);

        QCOMPARE(cardRows(), before);
        QCOMPARE(cardsOfLines("PC07"), QStringList({"-"}));
        QVERIFY2(told.contains("PC07 15/03/2026 dòng 1, tài sản 405-0001 Máy vi tính: liên kết vào tài sản 405-0001 Máy vi tính "
                               "ở đây thì tài sản đó lệch với tài khoản: nguyên giá trên thẻ 20.000.000, trên tài khoản 211 (213, "
                               "005) 10.000.000, cho đến khi tài sản này có các dòng sổ tài sản file nguồn mới ghi"),
                 qPrintable(told));
        QCOMPARE(cardsOfLines("PC08"), QStringList({"Máy in"}));
        QCOMPARE(column(app().FileVTTS, "SELECT soluong, Nguyengia FROM TSCD WHERE sohieuts = '405-0002'"), QStringList({"0|0"}));
        QVERIFY2(told.contains("1 tài sản đã nhập từ file này trước đây được thêm các dòng sổ tài sản file nguồn mới ghi: "
                               "405-0002 Máy in (1 dòng)."),
                 qPrintable(told));
        QVERIFY2(told.contains("Không nhập được các dòng sổ tài sản file nguồn mới ghi vì sổ tài sản sẽ không khớp với tài khoản.\n"
                               "Tài sản 405-0001 Máy vi tính: " + why + ".\nCần sửa lại các dòng đó ở file nguồn rồi nhập lại."),
                 qPrintable(told));

        // As told: the row mended in the source to the one unit PC07 sells, the import again.
        QVERIFY(onFile(src.assets, {"UPDATE chitietNGHM SET Soluonggiam = 1000, Strsoluonggiam = '1', Dongiagiam = 10000000000 "
                                    "WHERE sohieuct = 'PC07'",
                                    "UPDATE TSCD SET soluong = 1000"}));
        const QString in = importCommand(src.finance);
        QVERIFY2(in.contains("1 tài sản đã nhập từ file này trước đây được thêm các dòng sổ tài sản file nguồn mới ghi: "
                             "405-0001 Máy vi tính (1 dòng)."),
                 qPrintable(in));
        QCOMPARE(cardsOfLines("PC07"), QStringList({"Máy vi tính"}));
        QCOMPARE(column(app().FileVTTS, "SELECT soluong, Nguyengia, Sotienhaomonluyke FROM TSCD WHERE sohieuts = '405-0001'"),
                 QStringList({"1000|10000000000|0"}));
        const auto [cards, accounts] = cardsAndAccounts();
        QCOMPARE(cards, accounts);
        QCOMPARE(hasWaitingLines(), false);
    }
};

QTEST_MAIN(TestImportTabledCard)
#include "tst_importtabledcard.moc"
