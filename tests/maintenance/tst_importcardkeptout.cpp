#include "ImportTestData.h"
#include "maintenance/import/ImportDriver.h"
#include "maintenance/import/ImportSteps.h"
#include "assets/CardSave.h"
#include "ledger/Xoachungtu.h"
#include "session/Thongbao.h"

#include <QtTest>

using namespace importtest;

// A card of the source that the import keeps out, or cannot take, never
// lends its lines to a card here: each line waits, named with its voucher,
// its card and why, and is linked once the card comes. A second source
// whose cards have the keys of the first one's gets its own cards.
class TestImportCardKeptOut : public QObject {
    Q_OBJECT

    static QString importCommand(const Source &src, bool assets)
    {
        return importtest::importCommand(src.finance, assets);
    }

    // The source's cards keyed, and its voucher PC05 buying them: 2-0001 O'to (key 12345) and
    // 7-0001 Ban (key 20002).
    static bool sourceVoucher(const Source &src)
    {
        return onFile(src.assets, {"UPDATE TSCD SET IDCTtang = 12345 WHERE id = 1", "UPDATE TSCD SET IDCTtang = 20002 WHERE id = 2"})
               && onFile(src.finance,
                         {"INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) VALUES "
                          "(5, 5, 'PC05', '09/01/2026', '20260109', '1.500', 5)",
                          "INSERT INTO chitietct (id, idct, chitietctid, Matkno, Matkco, Sotienvnd, IDTSCD) VALUES "
                          "(11, 5, 1, '2111', '1111', 1000000, 12345), (12, 5, 2, '2112', '1111', 500000, 20002)"});
    }

    // Card T here with its own purchase, PT02 2111/1111 of its cost, when it has a key; and
    // perhaps a third card U holding the source's key.
    static bool cardHere(const QString &number, const QString &name, qint64 key, bool third)
    {
        const qint64 cost = key != 0 ? 2000000 : 0;
        QStringList assets{QStringLiteral("INSERT INTO TSCD (id, sohieuts, tents, IDCTtang, soluong, Nguyengia, Strnguyengia, "
                                          "Ngaycttang, Ngaycttangchuan) VALUES (5, '%1', '%2', %3, 1000, %4, '', "
                                          "'03/01/2026', '20260103')")
                               .arg(number, name)
                               .arg(key)
                               .arg(cost),
                           QStringLiteral("INSERT INTO chitietNGHM (IDTSCD, ngayctchuan, LoaichitietNGHM, soluongtang, "
                                          "Nguyengiatang) VALUES (5, '20260103', 'Ghi tăng TS', 1000, %1)")
                               .arg(cost)};
        if (third)
            assets << "INSERT INTO TSCD (id, sohieuts, tents, IDCTtang, soluong) VALUES (6, '3-0001', 'Tu', 12345, 1000)";
        QStringList finance;
        if (key != 0)
            finance << "INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) VALUES "
                       "(2, 2, 'PT02', '03/01/2026', '20260103', '2.000', 2)"
                    << QStringLiteral("INSERT INTO chitietct (id, idct, chitietctid, Matkno, Matkco, Sotienvnd, IDTSCD) VALUES "
                                      "(2, 2, 1, '2111', '1111', %1, %2)")
                           .arg(cost)
                           .arg(key);
        return run(app().DulieuVTTS, assets) && run(app().DulieuTCCD, finance);
    }

    static qint64 keyOf(qint64 card)
    {
        return count(app().FileVTTS, "SELECT IDCTtang FROM TSCD WHERE id = ?", {card});
    }

    // The way in the notes give for PC05 here, as written: the cards named deleted in the asset
    // window, then PC05 by the voucher window's routine. Empty, or the refusal.
    static QString deleteCardsThenVoucher(const QStringList &numbers)
    {
        QString error, refused;
        for (const QString &number : numbers)
            if (!XoaTSCD(app().DulieuVTTS, count(app().FileVTTS, "SELECT id FROM TSCD WHERE sohieuts = ?", {number}), &error,
                         &refused))
                return error + refused;
        return Xoachungtu(app().DulieuTCCD, app().FileVTTS, count(app().FileTCCD, "SELECT id FROM chungtu WHERE sohieuct = 'PC05'"),
                          false, app().Niendo, &error)
                   ? QString()
                   : error;
    }

    static qint64 waitingLines()
    {
        return hasWaitingLines() ? count(app().FileTCCD, "SELECT count(*) FROM pendingassetlinks") : 0;
    }

private slots:
    // Card T holds the source card's number under another name (with another key, the same
    // key, or the source's key held by a third card; or no key at all), or its name and key
    // under another number; the assets step run or declined. No line of PC05 goes to T, every
    // card here stands with its accounts, the line of 2-0001 O'to waits named with why, and a
    // second import still names it; once the card has a number of its own in the source, the
    // next import brings it and links the line.
    void keptOutCardLendsNoLines_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("key");
        QTest::addColumn<bool>("third");
        QTest::addColumn<QString>("why");
        const QString held = QStringLiteral("số hiệu 2-0001 ở đây là của tài sản khác (Ban ghe)");
        for (const bool assets : {true, false}) {
            const char *way = assets ? "assets step run" : "assets step declined";
            QTest::addRow("number, another name and key; %s", way) << "2-0001" << "Ban ghe" << qint64(777) << false << held;
            QTest::addRow("number, another name, the same key; %s", way) << "2-0001" << "Ban ghe" << qint64(12345) << false << held;
            QTest::addRow("number, the key held by a third card; %s", way) << "2-0001" << "Ban ghe" << qint64(777) << true << held;
            QTest::addRow("number without a key; %s", way) << "2-0001" << "Ban ghe" << qint64(0) << false << held;
            QTest::addRow("name and key under another number; %s", way)
                << "2-0005" << "O'to" << qint64(12345) << false << QStringLiteral("tài sản chưa được nhập vào dữ liệu này");
        }
    }
    void keptOutCardLendsNoLines()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(qint64, key);
        QFETCH(bool, third);
        QFETCH(QString, why);
        const bool assets = QString::fromLatin1(QTest::currentDataTag()).endsWith(QLatin1String("run"));
        DataSetFixture data;
        Source src;
        QVERIFY(src.ok && sourceVoucher(src));
        QVERIFY(cardHere(number, QString(name).replace('\'', QStringLiteral("''")), key, third));
        const bool numberHeld = number == QLatin1String("2-0001");
        // The card comes at once when nothing here holds its number and the user takes it.
        const bool comes = assets && !numberHeld;
        const QString first = importCommand(src, assets);
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM chungtu WHERE sohieuct = 'PC05'"), qint64(1));
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM chitietct WHERE IDTSCD = ? AND IDTSCD <> 0", {keyOf(5)}),
                 key != 0 ? qint64(1) : qint64(0));
        QCOMPARE(cardsOfLines("PC05"), QStringList({comes ? "O'to" : "-", assets ? "Ban" : "-"}));
        auto [cards, accounts] = cardsAndAccounts();
        QCOMPARE(accounts, cards);
        QCOMPARE(keysOfTwoCards(), QStringList());
        const QString named = QStringLiteral("PC05 09/01/2026 dòng 1, tài sản 2-0001 O'to: ") + why;
        if (!comes) {
            QVERIFY2(first.contains(named), qPrintable(first));
            QCOMPARE(waitingLines(), assets ? qint64(1) : qint64(2));
        }
        // Imported again as it is: the line still waits, named again.
        const QString second = importCommand(src, true);
        QCOMPARE(cardsOfLines("PC05"), QStringList({numberHeld ? "-" : "O'to", "Ban"}));
        if (numberHeld) {
            QVERIFY2(second.contains("vẫn chờ tài sản: " + named), qPrintable(second));
            // The way out the note gives: another number there, and the import run again.
            QVERIFY(onFile(src.assets, {"UPDATE TSCD SET sohieuts = '2-0009' WHERE id = 1"}));
            const QString third = importCommand(src, true);
            QVERIFY2(third.contains("1 dòng chứng từ ghi tài sản của file TCCD2026.MDB đã được liên kết"), qPrintable(third));
            QCOMPARE(cardsOfLines("PC05"), QStringList({"O'to", "Ban"}));
        }
        QCOMPARE(column(app().FileVTTS, "SELECT sohieuts FROM TSCD WHERE tents = 'O''to' AND id <> 5"),
                 QStringList{numberHeld ? "2-0009" : "2-0001"});
        std::tie(cards, accounts) = cardsAndAccounts();
        QCOMPARE(accounts, cards);
        QCOMPARE(keysOfTwoCards(), QStringList());
        QCOMPARE(waitingLines(), qint64(0));
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM chitietct WHERE IDTSCD = ? AND IDTSCD <> 0", {keyOf(5)}),
                 key != 0 ? qint64(1) : qint64(0));
    }

    // A card here the same as the source's in number, name, key, figures and history, but with a
    // purchase of its own here: the source's purchase of it would part it from 211, so the
    // source's line waits, named with the figures it would leave.
    void cardWithItsOwnPurchaseHere()
    {
        DataSetFixture data;
        Source src;
        QVERIFY(src.ok && sourceVoucher(src));
        QVERIFY(run(app().DulieuVTTS,
                    {"INSERT INTO TSCD (id, sohieuts, tents, IDCTtang, soluong, Nguyengia, Ngaycttang, Ngaycttangchuan) VALUES "
                     "(5, '2-0001', 'O''to', 12345, 3000, 1000000, '01/01/2020', '20200101')",
                     "INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, LoaichitietNGHM, soluongtang, Nguyengiatang) "
                     "VALUES (5, '01/01/2020', '20200101', 'Ghi tăng TS', 3000, 1000000)"}));
        QVERIFY(run(app().DulieuTCCD, {"INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) "
                                       "VALUES (2, 2, 'PT02', '03/01/2026', '20260103', '1.000', 2)",
                                       "INSERT INTO chitietct (id, idct, chitietctid, Matkno, Matkco, Sotienvnd, IDTSCD) VALUES "
                                       "(2, 2, 1, '2111', '1111', 1000000, 12345)"}));
        const QString told = importCommand(src, true);
        QCOMPARE(cardsOfLines("PC05"), QStringList({"-", "Ban"}));
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM chitietct WHERE IDTSCD = 12345"), qint64(1));
        const auto [cards, accounts] = cardsAndAccounts();
        QCOMPARE(accounts, cards);
        QVERIFY2(told.contains("PC05 09/01/2026 dòng 1, tài sản 2-0001 O'to: liên kết vào tài sản 2-0001 O'to ở đây thì tài "
                               "sản đó lệch với tài khoản: nguyên giá trên thẻ 1.000, trên tài khoản 211 (213, 005) 2.000"),
                 qPrintable(told));
        QCOMPARE(waitingLines(), qint64(1));
        // Imported again: the card found is still no card for the line, and that is told again.
        const QString again = importCommand(src, true);
        QCOMPARE(cardsOfLines("PC05"), QStringList({"-", "Ban"}));
        QVERIFY2(again.contains("vẫn chờ tài sản: PC05 09/01/2026 dòng 1, tài sản 2-0001 O'to: liên kết vào tài sản 2-0001 "
                                "O'to ở đây thì tài sản đó lệch với tài khoản"),
                 qPrintable(again));
        QCOMPARE(waitingLines(), qint64(1));
    }

    // The card here and the source's hold one purchase row, but the source's line for it
    // posts other units (or another cost) than the row takes: the totals stand with the
    // accounts, yet the row would not take its line, so the line waits, named with both.
    void rowApartFromItsSourceLineWaits_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<qint64>("cost");
        QTest::addColumn<QString>("named");
        QTest::addRow("two of three units") << qint64(2000) << qint64(1000000)
                               << QStringLiteral("sổ tài sản ghi số lượng 3, nguyên giá 1.000, hao mòn 0; các dòng của chứng "
                                                 "từ ghi số lượng 2, nguyên giá 1.000, hao mòn 0");
        QTest::addRow("one of three units") << qint64(1000) << qint64(1000000)
                                        << QStringLiteral("các dòng của chứng từ ghi số lượng 1, nguyên giá 1.000");
    }
    void rowApartFromItsSourceLineWaits()
    {
        QFETCH(qint64, units);
        QFETCH(qint64, cost);
        QFETCH(QString, named);
        DataSetFixture data;
        Source src;
        QVERIFY(src.ok && sourceVoucher(src));
        QVERIFY(onFile(src.assets, {"UPDATE chitietNGHM SET linkCTTS = 'L1', sohieuct = 'PC05' WHERE id = 1"}));
        QVERIFY(onFile(src.finance, {QStringLiteral("UPDATE chitietct SET linkCTTS = 'L1', LoaibuttoanTS = 'Ghi tăng TS', "
                                                    "soluong = %1, Sotienvnd = %2 WHERE id = 11")
                                         .arg(units)
                                         .arg(cost)}));
        QVERIFY(run(app().DulieuVTTS,
                    {"INSERT INTO TSCD (id, sohieuts, tents, IDCTtang, soluong, Nguyengia, Ngaycttang, Ngaycttangchuan) VALUES "
                     "(5, '2-0001', 'O''to', 12345, 3000, 1000000, '01/01/2020', '20200101')",
                     "INSERT INTO chitietNGHM (IDTSCD, sohieuct, ngayct, ngayctchuan, LoaichitietNGHM, soluongtang, Nguyengiatang, "
                     "Soluongcuoinam, Nguyengiacuoinam, linkCTTS) VALUES (5, 'PC05', '01/01/2020', '20200101', 'Ghi tăng TS', "
                     "3000, 1000000, 3000, 1000000, 'L1')"}));
        const QByteArray assets = digest(app().FileVTTS);
        const QString told = importCommand(src, false);
        QCOMPARE(digest(app().FileVTTS), assets);
        QCOMPARE(cardsOfLines("PC05"), QStringList({"-", "-"}));
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM chitietct WHERE IDTSCD = 12345"), qint64(0));
        QVERIFY2(told.contains("PC05 09/01/2026 dòng 1, tài sản 2-0001 O'to: liên kết vào tài sản 2-0001 O'to ở đây thì sổ tài "
                               "sản không khớp với các dòng chứng từ: chứng từ PC05 (01/01/2020): ")
                     && told.contains(named),
                 qPrintable(told));
        QCOMPARE(waitingLines(), qint64(2));
        // The way in the note gives: the source's line mended to the row, the voucher imported
        // here deleted, and the import run again.
        QVERIFY(told.contains("sửa ở file nguồn các dòng chứng từ cho khớp với sổ tài sản ở đây, xoá ở đây chứng từ đã nhập "
                              "đó rồi nhập lại"));
        QVERIFY(onFile(src.finance, {"UPDATE chitietct SET soluong = 3000 WHERE id = 11"}));
        QCOMPARE(deleteCardsThenVoucher({}), QString());
        const QString again = importCommand(src, false);
        QCOMPARE(digest(app().FileVTTS), assets);
        QCOMPARE(cardsOfLines("PC05"), QStringList({"O'to", "-"}));
        QVERIFY2(!again.contains("O'to ở đây thì sổ tài sản không khớp"), qPrintable(again));
        QCOMPARE(column(app().FileTCCD, "SELECT soluong FROM chitietct WHERE IDTSCD = 12345"), QStringList{"3000"});
        const auto [cards, accounts] = cardsAndAccounts();
        QCOMPARE(accounts.value(0), cards.value(0));
    }

    // The source's purchase line waits here (the assets step declined), and its units differ
    // from the row the card brings: the costs match, yet the card's row would not take the line
    // once the assets are imported, so the line still waits, named with both; the way in the
    // note gives, followed, links it.
    void waitingLineApartFromItsRowStaysWaiting()
    {
        DataSetFixture data;
        Source src;
        QVERIFY(src.ok && sourceVoucher(src));
        QVERIFY(onFile(src.assets, {"UPDATE chitietNGHM SET linkCTTS = 'L1', sohieuct = 'PC05' WHERE id = 1"}));
        QVERIFY(onFile(src.finance, {"UPDATE chitietct SET linkCTTS = 'L1', LoaibuttoanTS = 'Ghi tăng TS', soluong = 2000 "
                                     "WHERE id = 11",
                                     "DELETE FROM chitietct WHERE id = 12"}));
        importCommand(src, false);
        QCOMPARE(cardsOfLines("PC05"), QStringList({"-"}));
        QCOMPARE(waitingLines(), qint64(1));
        const QString told = importtest::importCommand(src.assets);
        QCOMPARE(cardsOfLines("PC05"), QStringList({"-"}));
        QCOMPARE(waitingLines(), qint64(1));
        QVERIFY2(told.contains("vẫn chờ tài sản: PC05 09/01/2026 dòng 1, tài sản 2-0001 O'to: liên kết vào tài sản 2-0001 O'to "
                               "ở đây thì sổ tài sản không khớp với các dòng chứng từ: chứng từ PC05 (01/01/2020): sổ tài sản "
                               "ghi số lượng 3, nguyên giá 1.000, hao mòn 0; các dòng của chứng từ ghi số lượng 2, nguyên giá "
                               "1.000, hao mòn 0"),
                 qPrintable(told));
        // Imported again as it is: still waiting, still named.
        const QString again = importtest::importCommand(src.assets);
        QCOMPARE(cardsOfLines("PC05"), QStringList({"-"}));
        QVERIFY2(again.contains("tài sản 2-0001 O'to: liên kết vào tài sản 2-0001 O'to ở đây thì sổ tài sản không khớp"),
                 qPrintable(again));
        // The way in: the source's line mended to the row, the voucher imported here deleted,
        // and the import run again.
        QVERIFY(told.contains("sửa ở file nguồn các dòng chứng từ cho khớp với sổ tài sản ở đây, xoá ở đây chứng từ đã nhập "
                              "đó rồi nhập lại"));
        QVERIFY(onFile(src.finance, {"UPDATE chitietct SET soluong = 3000 WHERE id = 11"}));
        QCOMPARE(deleteCardsThenVoucher({}), QString());
        const QString last = importCommand(src, true);
        QCOMPARE(cardsOfLines("PC05"), QStringList({"O'to"}));
        QVERIFY2(!last.contains("không khớp"), qPrintable(last));
        QCOMPARE(waitingLines(), qint64(0));
        QCOMPARE(column(app().FileTCCD, "SELECT soluong FROM chitietct WHERE IDTSCD = 12345"), QStringList{"3000"});
        const auto [cards, accounts] = cardsAndAccounts();
        QCOMPARE(accounts.value(0), cards.value(0));
    }

    // As above, the assets step run: PC05's other line buys 7-0001 Ban, whose purchase row carries
    // no link text (data from before links), and comes linked to it. Deleting PC05 here would
    // leave Ban's card as it is and take its line off 2112: the note names the card to delete
    // first, and the delete's refusal says so too. Followed as written, the books end sound with
    // nothing waiting.
    void wayInBesideACardOfNoLinkText()
    {
        DataSetFixture data;
        Source src;
        QVERIFY(src.ok && sourceVoucher(src));
        QVERIFY(onFile(src.assets, {"UPDATE chitietNGHM SET linkCTTS = 'L1', sohieuct = 'PC05' WHERE id = 1",
                                    "UPDATE chitietNGHM SET Dongiatang = 500000 WHERE id = 2"}));
        QVERIFY(onFile(src.finance, {"UPDATE chitietct SET linkCTTS = 'L1', LoaibuttoanTS = 'Ghi tăng TS', soluong = 2000 "
                                     "WHERE id = 11"}));
        QVERIFY(run(app().DulieuVTTS,
                    {"INSERT INTO TSCD (id, sohieuts, tents, IDCTtang, soluong, Nguyengia, Ngaycttang, Ngaycttangchuan) VALUES "
                     "(5, '2-0001', 'O''to', 12345, 3000, 1000000, '01/01/2020', '20200101')",
                     "INSERT INTO chitietNGHM (IDTSCD, sohieuct, ngayct, ngayctchuan, LoaichitietNGHM, soluongtang, Nguyengiatang, "
                     "Soluongcuoinam, Nguyengiacuoinam, linkCTTS) VALUES (5, 'PC05', '01/01/2020', '20200101', 'Ghi tăng TS', "
                     "3000, 1000000, 3000, 1000000, 'L1')"}));
        const QString way = QStringLiteral("(muốn xoá PC05 09/01/2026 ở đây thì cần xoá trước thẻ tài sản 7-0001 Ban trong cửa "
                                           "sổ tài sản, vì chứng từ này ghi vào tài sản đó nhưng thẻ không có dòng nào ghi theo "
                                           "chứng từ; rồi nhập lại cả dữ liệu tài sản)");
        const QString told = importCommand(src, true);
        QCOMPARE(cardsOfLines("PC05"), QStringList({"-", "Ban"}));
        QCOMPARE(waitingLines(), qint64(1));
        QVERIFY2(told.contains("PC05 09/01/2026 dòng 1, tài sản 2-0001 O'to: liên kết vào tài sản 2-0001 O'to ở đây thì sổ tài "
                               "sản không khớp với các dòng chứng từ")
                     && told.contains("xoá ở đây chứng từ đã nhập đó rồi nhập lại) " + way),
                 qPrintable(told));
        // Imported again as it is: the way is told again.
        const QString again = importCommand(src, true);
        QVERIFY2(again.contains("vẫn chờ tài sản: PC05 09/01/2026 dòng 1") && again.contains(way), qPrintable(again));
        // The source's line mended; PC05 deleted here alone is refused, naming the card first.
        QVERIFY(onFile(src.finance, {"UPDATE chitietct SET soluong = 3000 WHERE id = 11"}));
        const QByteArray finance = digest(app().FileTCCD), assets = digest(app().FileVTTS);
        const qint64 voucher = count(app().FileTCCD, "SELECT id FROM chungtu WHERE sohieuct = 'PC05'");
        QString message;
        QVERIFY(!Xoachungtu(app().DulieuTCCD, app().FileVTTS, voucher, false, app().Niendo, &message));
        QCOMPARE(message, QStringLiteral("Không xoá được chứng từ này vì sổ tài sản sẽ không khớp với tài khoản.\n"
                                         "Tài sản 7-0001 Ban: nguyên giá trên thẻ 500, trên tài khoản 211 (213, 005) 0. Thẻ "
                                         "tài sản không có dòng nào ghi theo chứng từ này.\n"
                                         "Cần xoá thẻ của tài sản đó trước (trong cửa sổ tài sản), rồi xoá chứng từ này."));
        QCOMPARE(digest(app().FileTCCD), finance);
        QCOMPARE(digest(app().FileVTTS), assets);
        // As written: the card first, then the voucher, then the import with its assets.
        const QString refusal = deleteCardsThenVoucher({QStringLiteral("7-0001")});
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        const QString last = importCommand(src, true);
        QCOMPARE(cardsOfLines("PC05"), QStringList({"O'to", "Ban"}));
        QVERIFY2(!last.contains("không khớp") && !last.contains("chờ tài sản"), qPrintable(last));
        QCOMPARE(waitingLines(), qint64(0));
        const auto [cards, accounts] = cardsAndAccounts();
        QCOMPARE(accounts, cards);
    }

    // PC05 imported with both its cards (their purchase rows carry no link text), then corrected
    // in the source: kept here as it is, the note says to delete it here and import again. The
    // delete would leave both cards as they are: the note names them, and followed as written
    // the corrected voucher comes with its cards and the books end sound.
    void correctedVoucherBesideCardsOfNoLinkText()
    {
        DataSetFixture data;
        Source src;
        QVERIFY(src.ok && sourceVoucher(src));
        // No year's table holds them (a tabled card goes only with its table).
        QVERIFY(onFile(src.assets, {"UPDATE chitietNGHM SET Dongiatang = Nguyengiatang * 1000 / soluongtang",
                                    "DELETE FROM haomonTSCD"}));
        importCommand(src, true);
        QCOMPARE(cardsOfLines("PC05"), QStringList({"O'to", "Ban"}));
        QVERIFY(onFile(src.finance, {"UPDATE chungtu SET ngayct = '10/01/2026', ngayctchuan = '20260110' WHERE id = 5"}));
        const QString told = importCommand(src, true);
        QVERIFY2(told.contains("1 chứng từ đã có số nhưng khác số liệu, giữ nguyên như đang có, không nhập: PC05 10/01/2026 "
                               "(đang có PC05 09/01/2026) (muốn xoá PC05 09/01/2026 ở đây thì cần xoá trước thẻ tài sản "
                               "2-0001 O'to, 7-0001 Ban trong cửa sổ tài sản, vì chứng từ này ghi vào tài sản đó nhưng thẻ "
                               "không có dòng nào ghi theo chứng từ; rồi nhập lại cả dữ liệu tài sản)")
                     && told.contains("đã sửa ở file nguồn thì xoá chứng từ đang có ở đây rồi nhập lại"),
                 qPrintable(told));
        // As written: the cards, the voucher, then the import with its assets.
        const QString refusal = deleteCardsThenVoucher({QStringLiteral("2-0001"), QStringLiteral("7-0001")});
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        const QString last = importCommand(src, true);
        QCOMPARE(column(app().FileTCCD, "SELECT ngayct FROM chungtu WHERE sohieuct = 'PC05'"), QStringList{"10/01/2026"});
        QCOMPARE(cardsOfLines("PC05"), QStringList({"O'to", "Ban"}));
        QVERIFY2(!last.contains("khác số liệu") && !last.contains("chờ tài sản"), qPrintable(last));
        const auto [cards, accounts] = cardsAndAccounts();
        QCOMPARE(accounts, cards);
    }

    // A card the import brought under a key of its own, renumbered here since and its old number
    // given to a new card: imported again, the source's card is told as the card it was brought
    // as, and the source's next voucher names that card.
    void renumberedHereAfterImport()
    {
        DataSetFixture data;
        Source src;
        QVERIFY(src.ok && sourceVoucher(src));
        QVERIFY(onFile(src.assets, {"UPDATE TSCD SET IDCTtang = 1 WHERE id = 1"}));
        QVERIFY(onFile(src.finance, {"UPDATE chitietct SET IDTSCD = 1 WHERE id = 11"}));
        QVERIFY(run(app().DulieuVTTS, {"INSERT INTO TSCD (id, sohieuts, tents, IDCTtang, soluong) VALUES "
                                       "(5, '1-0001', 'May in', 1, 1000)"}));
        int done = 0;
        QCOMPARE(NhapdulieuTSCD(src.assets, app().FileVTTS, 0, done).failure, QString());
        QVERIFY(onFile(app().FileVTTS, {"UPDATE TSCD SET sohieuts = '2-0009' WHERE tents = 'O''to'",
                                       "INSERT INTO TSCD (id, sohieuts, tents, IDCTtang, soluong) VALUES "
                                        "(9, '2-0001', 'Xe', 30000, 1000)"}));
        const StepOutcome again = NhapdulieuTSCD(src.assets, app().FileVTTS, 0, done);
        QCOMPARE(again.failure, QString());
        QVERIFY2(again.notes.join('\n').contains("2-0001 O'to 01/01/2020 (đang có 2-0009 O'to 01/01/2020)"),
                 qPrintable(again.notes.join('\n')));
        const QString told = importCommand(src, true);
        QCOMPARE(cardsOfLines("PC05"), QStringList({"O'to", "Ban"}));
        const QString key = column(app().FileTCCD, "SELECT IDTSCD FROM chitietct WHERE chitietctid = 1 AND idct = "
                                                   "(SELECT id FROM chungtu WHERE sohieuct = 'PC05')")
                                .value(0);
        QCOMPARE(column(app().FileVTTS, "SELECT sohieuts FROM TSCD WHERE IDCTtang = ?", {key}), QStringList{"2-0009"});
        const auto [cards, accounts] = cardsAndAccounts();
        QCOMPARE(accounts, cards);
        QVERIFY2(!told.contains("chờ tài sản"), qPrintable(told));
    }

    // A second unit's file after the first one's: its cards are numbered and named its own way
    // but have the first one's ids and keys. Its voucher's lines go to its own cards, never
    // through the record of the first import.
    void secondSourceWithTheSameKeys()
    {
        DataSetFixture data;
        Source first(QStringLiteral("mayA")), second(QStringLiteral("mayB"));
        QVERIFY(first.ok && second.ok && sourceVoucher(first) && sourceVoucher(second));
        QVERIFY(onFile(second.assets, {"UPDATE TSCD SET tents = tents || ' B', sohieuts = replace(sohieuts, '-', 'B-')"}));
        QVERIFY(onFile(second.finance, {"UPDATE chungtu SET sohieuct = 'PC15', soct = 15 WHERE id = 5"}));
        importCommand(first, true);
        QCOMPARE(cardsOfLines("PC05"), QStringList({"O'to", "Ban"}));
        const QString told = importCommand(second, true);
        QCOMPARE(column(app().FileVTTS, "SELECT sohieuts || ' ' || tents FROM TSCD ORDER BY id"),
                 QStringList({"2-0001 O'to", "7-0001 Ban", "2B-0001 O'to B", "7B-0001 Ban B"}));
        QCOMPARE(cardsOfLines("PC05"), QStringList({"O'to", "Ban"}));
        QCOMPARE(cardsOfLines("PC15"), QStringList({"O'to B", "Ban B"}));
        const auto [cards, accounts] = cardsAndAccounts();
        QCOMPARE(accounts, cards);
        QCOMPARE(keysOfTwoCards(), QStringList());
        QVERIFY2(!told.contains("chờ tài sản") && !told.contains("bỏ liên kết"), qPrintable(told));
    }
};

QTEST_MAIN(TestImportCardKeptOut)
#include "tst_importcardkeptout.moc"
