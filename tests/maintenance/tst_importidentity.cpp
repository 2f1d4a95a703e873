#include "ImportTestData.h"
#include "ledger/Xoachungtu.h"
#include "maintenance/import/ImportRun.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace importtest;

// A data set's assets file carries an identity of its own: an import knows
// the cards it brought from it by that identity and the card's id there,
// whatever either side renumbers, renames, corrects or deletes since, and a
// card of another unit's data set is never taken for ours, whatever it
// holds. History rows alike (two sales of one day, units and cost) come each
// as their own row. Every import runs through the command with the source's
// finance file chosen; after each, no card is here twice and every card
// equals its accounts.
class TestImportIdentity : public QObject {
    Q_OBJECT

    // A unit's folder: finance and assets files from the templates, the assets file
    // carrying `identity`. Each card is tagged (Quycach) and each voucher line names
    // the card it was written for (Diengiai), so that where they land here tells.
    struct Unit {
        QString folder, finance, assets;
        int vouchers = 0, orders = 0;
        qint64 keys = 10000;
        bool ok = false;
        Unit(const QString &name, const QString &identity, const QString &prefix = QStringLiteral("PC"), int first = 0)
            : vouchers(first), m_prefix(prefix)
        {
            folder = app().Thumucchuongtrinh + QLatin1Char('/') + name;
            finance = folder + QStringLiteral("/TCCD2026.MDB");
            assets = folder + QStringLiteral("/VTTS.MDB");
            ok = QDir().mkpath(folder) && TestFolder::copyTemplate(QStringLiteral("TCCDgoc.MDB"), finance)
                 && TestFolder::copyTemplate(QStringLiteral("VTTSgoc.mdb"), assets)
                 && (identity.isEmpty() || onFile(assets, {QStringLiteral("UPDATE khoa SET madulieu = '%1'").arg(identity)}));
        }

        // A voucher of one line on the card of `key`, the line naming `tag`; an asset line (its
        // link to the card's history row, the card's number and name, its kind) when `asset` gives them.
        bool voucher(const QString &day, const QString &debit, const QString &credit, qint64 amount, qint64 key,
                     const QString &tag, const QStringList &asset = {})
        {
            ++vouchers;
            const QString sorted = QStringLiteral("2026") + day.mid(3, 2) + day.left(2);
            return onFile(finance,
                          {QStringLiteral("INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) SELECT "
                                          "coalesce(max(id), 0) + 1, %1, '%2', '%3', '%4', '', 1 FROM chungtu")
                               .arg(QString::number(vouchers), m_prefix + QString::number(vouchers), day, sorted),
                           QStringLiteral("INSERT INTO chitietct (id, idct, chitietctid, Matkno, Matkco, Sotienvnd, IDTSCD, Diengiai, "
                                          "linkCTTS, MasoVTTS, TenVTTS, LoaibuttoanTS) SELECT (SELECT coalesce(max(id), 0) + 1 FROM "
                                          "chitietct), max(id), 1, '%1', '%2', %3, %4, '%5', '%6', '%7', '%8', '%9' FROM chungtu")
                               .arg(debit, credit, QString::number(amount), QString::number(key), tag, asset.value(0),
                                    asset.value(1), asset.value(2), asset.value(3))});
        }

        // A card of `units` bought on 10/01/2026 at `price` thousandths a unit, by a voucher of its own
        // that made it (their link).
        bool addCard(const QString &tag, const QString &number, const QString &name, qint64 units, qint64 price)
        {
            const qint64 key = keys++;
            const qint64 cost = units * price;
            return onFile(assets,
                          {QStringLiteral("INSERT INTO TSCD (sohieuts, tents, IDCTtang, soluong, dongia, Nguyengia, Ngaycttang, "
                                          "Ngaycttangchuan, Quycach) VALUES ('%1', '%2', %3, %4, %5, %6, '10/01/2026', '20260110', '%7')")
                               .arg(number, name, QString::number(key), QString::number(units * 1000), QString::number(price),
                                    QString::number(cost), tag),
                           QStringLiteral("INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, nam, LoaichitietNGHM, soluongtang, "
                                          "Dongiatang, Nguyengiatang, linkCTTS, sohieuct) SELECT id, '10/01/2026', '20260110', "
                                          "'2026', 'Ghi tăng TS', %1, %2, %3, 'L-%4', '%5' FROM TSCD WHERE Quycach = '%4'")
                               .arg(QString::number(units * 1000), QString::number(price), QString::number(cost), tag,
                                    m_prefix + QString::number(vouchers + 1))})
                   && voucher(QStringLiteral("10/01/2026"), QStringLiteral("2111"), QStringLiteral("1111"), cost, key, tag,
                              {QStringLiteral("L-") + tag, number, name, QStringLiteral("Ghi tăng TS")});
        }

        qint64 keyOf(const QString &tag) const
        {
            return count(assets, "SELECT IDCTtang FROM TSCD WHERE Quycach = ?", {tag});
        }

        // One unit of the card sold on 15/03/2026 at its price: every sale of it alike.
        bool sell(const QString &tag, qint64 price)
        {
            const QString link = QStringLiteral("S-%1-%2").arg(m_prefix).arg(vouchers + 1);
            const QStringList card = column(assets, "SELECT sohieuts || '|' || tents FROM TSCD WHERE Quycach = ?", {tag})
                                         .value(0)
                                         .split(QLatin1Char('|'));
            return onFile(assets, {QStringLiteral("INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, nam, LoaichitietNGHM, "
                                                  "Soluonggiam, Dongiagiam, Nguyengiagiam, linkCTTS, sohieuct) SELECT id, '15/03/2026', "
                                                  "'20260315', '2026', 'Ghi giảm TS', 1000, %1, %1, '%3', '%4' FROM TSCD WHERE "
                                                  "Quycach = '%2'")
                                       .arg(price)
                                       .arg(tag, link, m_prefix + QString::number(vouchers + 1)),
                                   QStringLiteral("UPDATE TSCD SET soluong = soluong - 1000, Nguyengia = Nguyengia - %1 "
                                                  "WHERE Quycach = '%2'")
                                       .arg(price)
                                       .arg(tag)})
                   && voucher(QStringLiteral("15/03/2026"), QStringLiteral("8111"), QStringLiteral("2111"), price, keyOf(tag), tag,
                              {link, card.value(0), card.value(1), QStringLiteral("Ghi giảm TS")});
        }

        // A repair of the card: a line on its key that moves no figure of it.
        bool repair(const QString &tag)
        {
            return voucher(QStringLiteral("20/02/2026"), QStringLiteral("6421"), QStringLiteral("1111"), 300000, keyOf(tag), tag);
        }

        // The card's purchase corrected: 1 dong more on the card, its increase row and its voucher.
        bool correct(const QString &tag)
        {
            // The unit prices as the program writes them: the cost shared out, rounded.
            return onFile(assets, {QStringLiteral("UPDATE TSCD SET Nguyengia = Nguyengia + 1000, dongia = CAST(round((Nguyengia + "
                                                  "1000) * 1000.0 / soluong) AS INTEGER) WHERE Quycach = '%1'")
                                       .arg(tag),
                                   QStringLiteral("UPDATE chitietNGHM SET Nguyengiatang = Nguyengiatang + 1000, Dongiatang = CAST(round("
                                                  "(Nguyengiatang + 1000) * 1000.0 / soluongtang) AS INTEGER) WHERE soluongtang > 0 "
                                                  "AND IDTSCD = (SELECT id FROM TSCD WHERE Quycach = '%1')")
                                       .arg(tag)})
                   && onFile(finance, {QStringLiteral("UPDATE chitietct SET Sotienvnd = Sotienvnd + 1000 WHERE Diengiai = '%1' "
                                                      "AND Matkno = '2111'")
                                           .arg(tag)});
        }

        // A payment order of one line on the card, for its cost.
        bool paymentOrder(const QString &tag)
        {
            ++orders;
            return onFile(finance,
                          {QStringLiteral("INSERT INTO UNC (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) SELECT "
                                          "coalesce(max(id), 0) + 1, %1, 'UN%1', '12/01/2026', '20260112', '', 1 FROM UNC")
                               .arg(orders),
                           QStringLiteral("INSERT INTO chitietUNC (id, idct, chitietctid, Matkno, Matkco, Sotienvnd, IDTSCD, Diengiai) "
                                          "SELECT (SELECT coalesce(max(id), 0) + 1 FROM chitietUNC), max(id), 1, '2111', '1121', "
                                          "(SELECT sum(Sotienvnd) FROM chitietct WHERE Diengiai = '%1' AND Matkno = '2111'), %2, "
                                          "'%1' FROM UNC")
                               .arg(tag)
                               .arg(keyOf(tag))});
        }

        // The card's last sale corrected: 1 dong more taken off by its row, its card and its voucher.
        bool correctSale(const QString &tag)
        {
            return onFile(assets, {QStringLiteral("UPDATE chitietNGHM SET Nguyengiagiam = Nguyengiagiam + 1000, Dongiagiam = CAST("
                                                  "round((Nguyengiagiam + 1000) * 1000.0 / Soluonggiam) AS INTEGER) WHERE id = (SELECT "
                                                  "max(h.id) FROM chitietNGHM AS h JOIN TSCD AS t ON t.id = h.IDTSCD WHERE "
                                                  "t.Quycach = '%1' AND h.Soluonggiam > 0)")
                                       .arg(tag),
                                   QStringLiteral("UPDATE TSCD SET Nguyengia = Nguyengia - 1000 WHERE Quycach = '%1'").arg(tag)})
                   && onFile(finance, {QStringLiteral("UPDATE chitietct SET Sotienvnd = Sotienvnd + 1000 WHERE id = (SELECT max(id) "
                                                      "FROM chitietct WHERE Diengiai = '%1' AND Matkco = '2111')")
                                           .arg(tag)});
        }

        // The card deleted with its vouchers.
        bool remove(const QString &tag)
        {
            return onFile(assets, {QStringLiteral("DELETE FROM chitietNGHM WHERE IDTSCD = (SELECT id FROM TSCD WHERE Quycach = '%1')")
                                       .arg(tag),
                                   QStringLiteral("DELETE FROM TSCD WHERE Quycach = '%1'").arg(tag)})
                   && onFile(finance, {QStringLiteral("DELETE FROM chungtu WHERE id IN (SELECT idct FROM chitietct WHERE Diengiai = '%1')")
                                           .arg(tag),
                                       QStringLiteral("DELETE FROM chitietct WHERE Diengiai = '%1'").arg(tag)});
        }

    private:
        QString m_prefix;
    };

    static QString identity(char c)
    {
        return QString(40, QLatin1Char(c));
    }

    // This data set's own identity.
    static bool ownIdentity()
    {
        return run(app().DulieuVTTS, {QStringLiteral("UPDATE khoa SET madulieu = '%1'").arg(identity('e'))});
    }

    static qint64 waitingLines()
    {
        return hasWaitingLines() ? count(app().FileTCCD, "SELECT count(*) FROM pendingassetlinks") : 0;
    }

    // The tags of the cards here, by id.
    static QStringList cardsHere()
    {
        return column(app().FileVTTS, "SELECT Quycach FROM TSCD ORDER BY id");
    }

    // The line's card here for each line naming a card: "<line's tag>><card's tag>", "-" for none.
    static QStringList linesHere()
    {
        Database db;
        if (!db.open(app().FileTCCD, Database::Mode::ReadOnly) || !db.exec("ATTACH DATABASE ? AS a", {app().FileVTTS}))
            return {QStringLiteral("open failed")};
        QStringList out;
        QSqlQuery q = db.query("SELECT l.Diengiai, coalesce((SELECT group_concat(t.Quycach, '+') FROM a.TSCD AS t WHERE "
                               "t.IDCTtang = l.IDTSCD AND l.IDTSCD <> 0), '-') FROM chitietct AS l WHERE l.Diengiai <> '' "
                               "ORDER BY l.Diengiai, l.id");
        while (q.next())
            out << q.value(0).toString() + QLatin1Char('>') + q.value(1).toString();
        return out;
    }

    // The tags of the lines that wait for their card, each with its reason.
    static QStringList waitingTags()
    {
        return hasWaitingLines() ? column(app().FileTCCD, "SELECT DISTINCT l.Diengiai FROM chitietct AS l JOIN "
                                                          "pendingassetlinks AS p ON p.idct = l.idct AND p.chitietctid = "
                                                          "l.chitietctid WHERE trim(p.why) <> ''")
                                 : QStringList();
    }

    // No card here twice, none of two keys, and every card equal to its accounts (or, where
    // `waiting`, its lines waiting for it, named); every line on the card it was written for or
    // on none.
    static void sound(const QString &where, bool waiting = false)
    {
        const QStringList tags = cardsHere();
        QStringList twice;
        for (const QString &t : tags)
            if (!t.isEmpty() && tags.count(t) > 1 && !twice.contains(t))
                twice << t;
        QVERIFY2(twice.isEmpty(), qPrintable(where + ": twice " + twice.join(',')));
        QVERIFY2(keysOfTwoCards().isEmpty(), qPrintable(where));
        const auto [cards, accounts] = cardsAndAccounts();
        const QStringList wait = waiting ? waitingTags() : QStringList();
        for (int i = 0; i < cards.size(); ++i)
            QVERIFY2(accounts.value(i) == cards.at(i) || wait.contains(tags.value(i)),
                     qPrintable(where + ": cards " + cards.join(',') + " accounts " + accounts.join(',')));
        for (const QString &l : linesHere()) {
            const QStringList parts = l.split('>');
            QVERIFY2(parts.value(1) == QLatin1String("-") || parts.value(1) == parts.value(0), qPrintable(where + ": " + l));
        }
    }

    // The vouchers here a card's note names as the source lacks or corrected, deleted latest first
    // as the user would; false (the test failed) when one cannot be.
    static bool followNotes(const QString &told, const QString &where)
    {
        const QString head = QStringLiteral("chứng từ ghi tài sản ở đây mà file nguồn không có hoặc đã sửa: ");
        QStringList named;
        for (qsizetype at = told.indexOf(head); at >= 0; at = told.indexOf(head, at + 1)) {
            const qsizetype from = at + head.size();
            named << told.mid(from, told.indexOf(QLatin1Char(')'), from) - from).split(QStringLiteral("; "));
        }
        std::reverse(named.begin(), named.end());
        for (const QString &n : std::as_const(named)) {
            const qint64 id = count(app().FileTCCD, "SELECT max(id) FROM chungtu WHERE sohieuct = ? AND ngayct = ?",
                                    {n.section(' ', 0, 0), n.section(' ', 1)});
            if (id == 0)
                continue;   // gone with a purchase deleted before it
            QString message;
            if (!Xoachungtu(app().DulieuTCCD, app().FileVTTS, id, false, app().Niendo, &message)) {
                QTest::qFail(qPrintable(where + ": deleting " + n + " as told: " + message), __FILE__, __LINE__);
                return false;
            }
        }
        return true;
    }

private slots:
    // The source's changes between two imports, each ending with every line on its own card and
    // the books whole:
    // - it deletes its first card (the file known by its first card would be known no more),
    //   then writes a repair on the next, renumbered or not;
    // - its one card renamed and renumbered at once, or one import apart, with a repair line;
    // - a sale or a purchase corrected there with its voucher after both were brought: the card and
    //   the voucher wait, the card's note naming the voucher here to delete; deleted as told, the
    //   next import brings both;
    // - a second sale equal to the first (same day, units and cost), two such at once, or one
    //   after a sale brought before history rows were recorded;
    // - a new card kept out (its number and name those of a card of ours), then one unit of it
    //   sold and the card renumbered there: its waiting purchase and the sale come in together;
    //   the same with the vouchers' step failing as the waiting purchase is linked, then run again.
    void sourceChangesKeepItsCards_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("told");
        const QStringList bought{"a>a", "b>b"};
        QTest::newRow("first card deleted") << QStringList{"remove a", "import", "repair b", "import"} << QStringList{"a", "b"}
                                            << QStringList{"a>a", "b>b", "b>b"} << "";
        QTest::newRow("first card deleted, the next renumbered")
            << QStringList{"remove a", "renumber b", "repair b", "import"} << QStringList{"a", "b"} << QStringList{"a>a", "b>b", "b>b"}
            << "";
        QTest::newRow("first card deleted, the next renamed and its purchase corrected")
            << QStringList{"remove a", "rename b", "import", "correct b", "repair b", "import"} << QStringList{"a", "b"}
            << QStringList{"a>a", "b>b", "b>b"}
            << "1 tài sản là cùng một tài sản với tài sản đang có nhưng khác số hiệu, tên hoặc số liệu, giữ nguyên như đang "
               "có, không nhập: 405-0002 Máy đã đổi tên 10/01/2026 (đang có 405-0002 Máy in 10/01/2026)";
        QTest::newRow("a purchase corrected there, its voucher deleted here as told")
            << QStringList{"correct b", "import", "delete here b", "import"} << QStringList{"a", "b"}
            << QStringList{"a>a", "b>b"} << "";
        QTest::newRow("a sale corrected there and another alike written, the sale deleted here as told")
            << QStringList{"sell a", "import", "correct sale a", "sell a", "import", "unsell here a", "import"}
            << QStringList{"a", "b"} << QStringList{"a>a", "a>a", "a>a", "b>b"}
            << "1 dòng chứng từ ghi tài sản đang chờ tài sản đã được liên kết cùng các chứng từ nhập lần này";
        QTest::newRow("a sale and its voucher corrected there, the sale deleted here as told")
            << QStringList{"sell a", "import", "correct sale a", "import", "unsell here a", "import"} << QStringList{"a", "b"}
            << QStringList{"a>a", "a>a", "b>b"} << "";
        QTest::newRow("only card renamed and renumbered")
            << QStringList{"remove b", "rename a", "renumber a", "repair a", "import"} << QStringList{"a", "b"}
            << QStringList{"a>a", "a>a", "b>b"} << "";
        QTest::newRow("only card renamed, imported, then renumbered")
            << QStringList{"remove b", "rename a", "import", "renumber a", "repair a", "import"} << QStringList{"a", "b"}
            << QStringList{"a>a", "a>a", "b>b"} << "";
        QTest::newRow("a second sale alike") << QStringList{"sell a", "import", "sell a", "import"} << QStringList{"a", "b"}
                                             << QStringList{"a>a", "a>a", "a>a", "b>b"} << "được thêm các dòng sổ tài sản";
        QTest::newRow("two sales alike at once") << QStringList{"sell a", "sell a", "import"} << QStringList{"a", "b"}
                                                 << QStringList{"a>a", "a>a", "a>a", "b>b"} << "được thêm các dòng sổ tài sản";
        QTest::newRow("a sale brought before rows were recorded, then another alike")
            << QStringList{"sell a", "import", "forget rows", "sell a", "import"} << QStringList{"a", "b"}
            << QStringList{"a>a", "a>a", "a>a", "b>b"} << "được thêm các dòng sổ tài sản";
        QTest::newRow("a second sale alike, the assets step failing as it records the rows")
            << QStringList{"sell a", "import", "sell a", "import failing importmap", "import"} << QStringList{"a", "b"}
            << QStringList{"a>a", "a>a", "a>a", "b>b"} << "được thêm các dòng sổ tài sản";
        QTest::newRow("a card's rows copied, the assets step failing as it records them")
            << QStringList{"add c", "sell c", "import failing importmap", "renumber c", "sell c", "import"}
            << QStringList{"a", "b", "c"} << QStringList{"a>a", "b>b", "c>c", "c>c", "c>c"} << "";
        QTest::newRow("a waiting purchase and a sale of the card")
            << QStringList{"add here h", "add c", "import", "sell c", "renumber c", "import"} << QStringList{"a", "b", "h", "c"}
            << QStringList{"a>a", "b>b", "c>c", "c>c", "h>h"}
            << "1 dòng chứng từ ghi tài sản đang chờ tài sản đã được liên kết cùng các chứng từ nhập lần này";
        QTest::newRow("a waiting purchase, its payment order and a sale of the card")
            << QStringList{"add here h", "add c", "order c", "import", "sell c", "renumber c", "import"}
            << QStringList{"a", "b", "h", "c"} << QStringList{"a>a", "b>b", "c>c", "c>c", "h>h"}
            << "2 dòng chứng từ ghi tài sản đang chờ tài sản đã được liên kết cùng các chứng từ nhập lần này";
        QTest::newRow("a waiting purchase and a sale of the card, the vouchers' step failing first")
            << QStringList{"add here h", "add c", "import", "sell c", "renumber c", "import failing", "import"}
            << QStringList{"a", "b", "h", "c"} << QStringList{"a>a", "b>b", "c>c", "c>c", "h>h"}
            << "1 dòng chứng từ ghi tài sản đang chờ tài sản đã được liên kết cùng các chứng từ nhập lần này";
    }
    void sourceChangesKeepItsCards()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, cards);
        QFETCH(QStringList, lines);
        QFETCH(QString, told);
        DataSetFixture data;
        QVERIFY(ownIdentity());
        Unit u(QStringLiteral("huyenA"), identity('a'));
        QVERIFY(u.ok && u.addCard("a", "405-0001", "Máy vi tính", 3, 1000000) && u.addCard("b", "405-0002", "Máy in", 2, 500000));
        Unit here(QStringLiteral("here"), QString(), QStringLiteral("PK"), 500);
        here.finance = app().FileTCCD;
        here.assets = app().FileVTTS;
        here.keys = 50000;
        importCommand(u.finance);
        sound("first import");
        QCOMPARE(cardsHere(), QStringList({"a", "b"}));
        QString last;
        for (const QString &step : std::as_const(steps)) {
            const QString verb = step.section(' ', 0, 0), tag = step.section(' ', 1);
            if (verb == "import" && tag == "failing") {
                // The vouchers' step fails as its waiting line is linked: nothing of that step stays.
                setImportFault([](const QString &at, const QString &table) {
                    return at.startsWith("dữ liệu kế toán") && table == "pendingassetlinks";
                });
                const QString failed = importCommand(u.finance);
                setImportFault({});
                QVERIFY2(failed.contains("lỗi thử nghiệm"), qPrintable(failed));
                sound(step, true);
                QCOMPARE(linesHere().filter("c>"), QStringList{"c>-"});
                QVERIFY(waitingLines() > 0);
            } else if (verb == "import" && tag.startsWith("failing ")) {
                // The assets step fails as it writes the table named: nothing of that step stays.
                const QString table = tag.mid(8);
                setImportFault([table](const QString &at, const QString &t) { return at == "dữ liệu tài sản" && t == table; });
                const QString failed = importCommand(u.finance);
                setImportFault({});
                QVERIFY2(failed.contains("lỗi thử nghiệm"), qPrintable(failed));
                sound(step, true);
            } else if (verb == "import") {
                last = importCommand(u.finance);
                sound(step);
            } else if ((verb == "delete" || verb == "unsell") && tag.startsWith("here ")) {
                // The card's purchase (the card goes with it) or its first sale deleted here, as the notes say.
                QVERIFY2(last.contains("xoá ở đây các chứng từ ghi tài sản đó mà file nguồn không có hoặc đã sửa, chứng từ "
                                       "ghi tăng xoá cả tài sản, rồi nhập lại")
                             && last.contains("chứng từ đã sửa ở file nguồn thì xoá chứng từ đang có ở đây rồi nhập lại"),
                         qPrintable(last));
                QString message;
                const qint64 id = count(app().FileTCCD,
                                        verb == "delete" ? "SELECT idct FROM chitietct WHERE Diengiai = ? AND Matkno = '2111'"
                                                         : "SELECT min(idct) FROM chitietct WHERE Diengiai = ? AND Matkco = '2111'",
                                        {tag.mid(5)});
                // The card's note names the voucher to delete.
                const QString number = column(app().FileTCCD, "SELECT sohieuct || ' ' || ngayct FROM chungtu WHERE id = ?", {id}).value(0);
                QVERIFY2(last.contains("chứng từ ghi tài sản ở đây mà file nguồn không có hoặc đã sửa: " + number), qPrintable(last));
                QVERIFY2(Xoachungtu(app().DulieuTCCD, app().FileVTTS, id, false, app().Niendo, &message), qPrintable(message));
                sound(step);
            } else if (verb == "add" && tag.startsWith("here "))
                QVERIFY(here.addCard(tag.mid(5), "405-0003", "Máy 3", 1, 700000));
            else if (verb == "add")
                QVERIFY(u.addCard(tag, "405-0003", "Máy 3", 2, 1000000));
            else if (verb == "forget")
                // As an import made before history rows were recorded left them.
                QVERIFY(run(app().DulieuVTTS, {QStringLiteral("DELETE FROM importmap WHERE tablename = 'chitietnghm'")}));
            else if (verb == "remove")
                QVERIFY(u.remove(tag));
            else if (verb == "renumber")
                QVERIFY(onFile(u.assets, {QStringLiteral("UPDATE TSCD SET sohieuts = '405-0009' WHERE Quycach = '%1'").arg(tag)}));
            else if (verb == "rename")
                QVERIFY(onFile(u.assets, {QStringLiteral("UPDATE TSCD SET tents = 'Máy đã đổi tên' WHERE Quycach = '%1'").arg(tag)}));
            else if (verb == "repair")
                QVERIFY(u.repair(tag));
            else if (verb == "order")
                QVERIFY(u.paymentOrder(tag));
            else if (verb == "sell")
                QVERIFY(u.sell(tag, 1000000));
            else if (verb == "correct" && tag.startsWith("sale "))
                QVERIFY(u.correctSale(tag.mid(5)));
            else if (verb == "correct")
                QVERIFY(u.correct(tag));
        }
        QCOMPARE(cardsHere(), cards);
        QCOMPARE(linesHere(), lines);
        QVERIFY2(last.contains(told), qPrintable(last));
        // A card renumbered there is told as the same card, not as one that shares our number; one that
        // took the source's rows is not told as kept out.
        if (steps.contains("renumber a") || steps.contains("renumber b"))
            QVERIFY2(last.contains("là cùng một tài sản với tài sản đang có") && !last.contains("đã có số hiệu nhưng"),
                     qPrintable(last));
        else if (!told.contains("không nhập:"))
            QVERIFY2(!last.contains("khác số liệu") && !last.contains("khác số hiệu"), qPrintable(last));
        QCOMPARE(waitingLines(), qint64(0));
        // A waiting line the vouchers step links is not told, in the same run, to wait with advice to undo anything.
        if (told.contains("đang chờ tài sản đã được liên kết")) {
            QVERIFY2(!last.contains("mà file nguồn không có"), qPrintable(last));
            if (last.contains("vẫn chờ tài sản"))
                QVERIFY2(last.contains("cho đến khi có các chứng từ ghi tài sản này của file nguồn"), qPrintable(last));
        }
        if (steps.contains("sell a"))
            QCOMPARE(count(app().FileVTTS, "SELECT soluong FROM TSCD WHERE Quycach = 'a'"), 3000 - 1000 * steps.count("sell a"));
        // A payment order's line is on its card.
        if (steps.contains("order c"))
            QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM chitietUNC WHERE Diengiai = 'c' AND IDTSCD = ?",
                           {count(app().FileVTTS, "SELECT IDCTtang FROM TSCD WHERE Quycach = 'c'")}),
                     qint64(1));
        if (steps.contains("delete here b"))
            QCOMPARE(count(app().FileVTTS, "SELECT Nguyengia FROM TSCD WHERE Quycach = 'b'"), qint64(1001000));
    }

    // Another unit's card with our card's number, key, date, figures and history, under its own
    // name, with a repair line: not our card. It is kept out, its line waits, named; renumbered in
    // its file as the note says and imported again, it comes as a card of its own with its lines.
    void anotherUnitsCardIsNotOurs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("why");
        QTest::newRow("its own name") << "Máy tính xách tay"
                                      << "tài sản 405-0001 Máy tính xách tay: số hiệu 405-0001 ở đây là của tài sản khác "
                                         "(Máy vi tính)";
        QTest::newRow("our name too") << "Máy vi tính"
                                      << "tài sản 405-0001 Máy vi tính: số hiệu và tên 405-0001 Máy vi tính ở đây là của tài "
                                         "sản đơn vị này, còn file nguồn là dữ liệu của đơn vị khác, nên tài sản này không "
                                         "được nhập; đổi số hiệu của nó trong file nguồn rồi nhập lại";
    }
    void anotherUnitsCardIsNotOurs()
    {
        QFETCH(QString, name);
        QFETCH(QString, why);
        DataSetFixture data;
        QVERIFY(ownIdentity());
        // Our card, bought here.
        Unit ours(QStringLiteral("ours"), QString(), QStringLiteral("PK"), 500);
        ours.finance = app().FileTCCD;
        ours.assets = app().FileVTTS;
        QVERIFY(ours.addCard("o", "405-0001", "Máy vi tính", 1, 1000000));
        sound("ours");
        Unit c(QStringLiteral("huyenC"), identity('c'));
        QVERIFY(c.ok && c.addCard("c", "405-0001", name, 1, 1000000) && c.repair("c"));
        const QString told = importCommand(c.finance);
        sound("another unit's card");
        QCOMPARE(cardsHere(), QStringList{"o"});
        QVERIFY2(!told.contains("là cùng một tài sản"), qPrintable(told));
        QVERIFY2(told.contains("1 tài sản đã có số hiệu nhưng khác số liệu, giữ nguyên như đang có, không nhập: 405-0001")
                     && told.contains("đổi số hiệu của nó trong file nguồn rồi nhập lại"),
                 qPrintable(told));
        QCOMPARE(linesHere(), QStringList({"c>-", "c>-", "o>o"}));
        QVERIFY(waitingLines() > 0);
        // The waiting lines say what stands in the way.
        QVERIFY2(told.contains(why), qPrintable(told));
        // As told.
        QVERIFY(onFile(c.assets, {"UPDATE TSCD SET sohieuts = '405-0002'"}));
        const QString again = importCommand(c.finance);
        sound("renumbered");
        QCOMPARE(cardsHere(), QStringList({"o", "c"}));
        QCOMPARE(linesHere(), QStringList({"c>c", "c>c", "o>o"}));
        QCOMPARE(waitingLines(), qint64(0));
        QVERIFY2(!again.contains("không nhập:"), qPrintable(again));
    }

    // A copy of this data set (a laptop's) is this data set: its card renamed there is our card.
    void ownCopysCardIsOurs()
    {
        DataSetFixture data;
        QVERIFY(ownIdentity());
        Unit ours(QStringLiteral("ours"), QString(), QStringLiteral("PK"), 500);
        ours.finance = app().FileTCCD;
        ours.assets = app().FileVTTS;
        QVERIFY(ours.addCard("o", "405-0001", "Máy vi tính", 1, 1000000));
        Unit copy(QStringLiteral("laptop"), identity('e'), QStringLiteral("PL"), 700);
        QVERIFY(copy.ok && QFile::remove(copy.assets) && QFile::copy(app().FileVTTS, copy.assets));
        QVERIFY(onFile(copy.assets, {"UPDATE TSCD SET tents = 'Máy tính bàn'"}) && copy.repair("o"));
        const QString told = importCommand(copy.finance);
        sound("own copy");
        QCOMPARE(cardsHere(), QStringList{"o"});
        QCOMPARE(linesHere(), QStringList({"o>o", "o>o"}));
        QVERIFY2(told.contains("là cùng một tài sản"), qPrintable(told));
    }

    // The source's changes drawn at random (add, delete, renumber, rename, correct a purchase or a
    // sale, sell once or twice alike, repair there; add a card of our own, renumber, rename, sell,
    // repair here), an import every few: after
    // every import no card is here twice, every card equals its accounts, every line is on its own
    // card or none, and every line without its card waits, told with its reason.
    // With `follow`, after each import the user follows the card notes: the vouchers here they name
    // as the source lacks or corrected are deleted, latest first, and the next import brings the
    // source's rows and vouchers. DUMARET_SEEDS=n runs n seeds more (from
    // DUMARET_FROM, else 1000), DUMARET_FOLLOW=1 following.
    void randomChanges_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("follow");
        QList<std::pair<quint32, bool>> seeds;
        for (quint32 s : {3, 17, 29, 1001, 1016, 1030, 1038, 1046, 1101, 1106, 1110})
            seeds.append({s, false});
        for (quint32 s : {1036, 1168, 1248})
            seeds.append({s, true});
        const int more = qEnvironmentVariableIntValue("DUMARET_SEEDS");
        const bool following = qEnvironmentVariableIntValue("DUMARET_FOLLOW") == 1;
        const int from = qEnvironmentVariableIsSet("DUMARET_FROM") ? qEnvironmentVariableIntValue("DUMARET_FROM") : 1000;
        for (int i = 0; i < more; ++i)
            seeds.append({quint32(from + i), following});
        for (const auto &[s, f] : std::as_const(seeds))
            QTest::newRow(qPrintable(QStringLiteral("seed %1%2").arg(s).arg(f ? QStringLiteral(", notes followed") : QString())))
                << s << f;
    }
    void randomChanges()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, follow);
        QRandomGenerator random(seed);
        DataSetFixture data;
        QVERIFY(ownIdentity());
        Unit u(QStringLiteral("huyenA"), identity('a'));
        Unit here(QStringLiteral("here"), QString(), QStringLiteral("PK"), 500);
        here.finance = app().FileTCCD;
        here.assets = app().FileVTTS;
        QVERIFY(u.ok);
        struct Card {
            QString tag;
            qint64 units = 0;
            bool corrected = false, sold = false;
        };
        QList<Card> cards;
        int made = 0;
        QStringList log;
        int ours = 0;
        for (int step = 0; step < 24; ++step) {
            const int op = cards.isEmpty() ? 0 : int(random.bounded(14));
            const int at = cards.isEmpty() ? 0 : int(random.bounded(cards.size()));
            Card *card = cards.isEmpty() ? nullptr : &cards[at];
            QString did;
            if (op == 0 || cards.size() < 2) {
                const QString tag = QStringLiteral("t%1").arg(++made);
                const qint64 units = 1 + random.bounded(3);
                QVERIFY(u.addCard(tag, QStringLiteral("405-%1").arg(made, 4, 10, QLatin1Char('0')), QStringLiteral("Máy %1").arg(made),
                                  units, 1000000));
                cards << Card{tag, units};
                did = "add " + tag;
            } else if (op == 1) {
                QVERIFY(u.remove(card->tag));
                did = "remove " + card->tag;
                cards.removeAt(at);
            } else if (op == 2) {
                QVERIFY(onFile(u.assets, {QStringLiteral("UPDATE TSCD SET sohieuts = '406-%1' WHERE Quycach = '%2'")
                                              .arg(1000 + step)
                                              .arg(card->tag)}));
                did = "renumber " + card->tag;
            } else if (op == 3) {
                QVERIFY(onFile(u.assets, {QStringLiteral("UPDATE TSCD SET tents = 'Tên %1' WHERE Quycach = '%2'")
                                              .arg(step)
                                              .arg(card->tag)}));
                did = "rename " + card->tag;
            } else if (op == 4 && !card->sold && !card->corrected) {
                QVERIFY(u.correct(card->tag));
                card->corrected = true;
                did = "correct " + card->tag;
            } else if (op == 5 && card->units > 0 && !card->corrected) {
                QVERIFY(u.sell(card->tag, 1000000));
                --card->units;
                card->sold = true;
                did = "sell " + card->tag;
            } else if (op == 6) {
                QVERIFY(u.repair(card->tag));
                did = "repair " + card->tag;
            } else if (op == 7) {
                QVERIFY(run(app().DulieuVTTS, {QStringLiteral("UPDATE TSCD SET sohieuts = '407-%1' WHERE Quycach = '%2'")
                                                   .arg(1000 + step)
                                                   .arg(card->tag)}));
                did = "renumber here " + card->tag;
            } else if (op == 8) {
                QVERIFY(run(app().DulieuVTTS,
                            {QStringLiteral("UPDATE TSCD SET tents = 'Ở đây %1' WHERE Quycach = '%2'").arg(step).arg(card->tag)}));
                did = "rename here " + card->tag;
            } else if (op == 9 && count(app().FileVTTS, "SELECT count(*) FROM TSCD WHERE Quycach = ?", {card->tag}) == 1) {
                QVERIFY(here.voucher(QStringLiteral("25/02/2026"), QStringLiteral("6421"), QStringLiteral("1111"), 200000,
                                     count(app().FileVTTS, "SELECT IDCTtang FROM TSCD WHERE Quycach = ?", {card->tag}), card->tag));
                did = "repair here " + card->tag;
            } else if (op == 10 && count(app().FileVTTS, "SELECT count(*) FROM TSCD WHERE Quycach = ? AND soluong > 0",
                                         {card->tag}) == 1) {
                // At the cost a unit holds, as the program takes it (the last unit takes all that is left).
                QVERIFY(here.sell(card->tag, count(app().FileVTTS, "SELECT CAST(round(Nguyengia * 1000.0 / soluong) AS INTEGER) "
                                                                   "FROM TSCD WHERE Quycach = ?",
                                                   {card->tag})));
                did = "sell here " + card->tag;
            } else if (op == 11) {
                // A card of our own, numbered as the source numbers its next.
                const QString tag = QStringLiteral("h%1").arg(++ours);
                here.keys = 50000 + ours;
                QVERIFY(here.addCard(tag, QStringLiteral("405-%1").arg(made + 1, 4, 10, QLatin1Char('0')),
                                     QStringLiteral("Máy %1").arg(made + 1), 1, 700000));
                did = "add here " + tag;
            } else if (op == 12 && card->units > 1 && !card->corrected) {
                // Two sales alike, one after the other.
                QVERIFY(u.sell(card->tag, 1000000) && u.sell(card->tag, 1000000));
                card->units -= 2;
                card->sold = true;
                did = "sell twice " + card->tag;
            } else if (op == 13 && card->sold && card->units > 0 && !card->corrected) {
                QVERIFY(u.correctSale(card->tag));
                card->corrected = true;
                did = "correct sale " + card->tag;
            }
            if (!did.isEmpty())
                log << did;
            if (random.bounded(3) == 0 || step == 23) {
                const qint64 before = waitingLines();
                const QString told = importCommand(u.finance);
                log << "import";
                const QString where = QStringLiteral("seed %1: %2").arg(seed).arg(log.join(", "));
                sound(where, true);
                if (QTest::currentTestFailed()) {
                    qWarning().noquote() << told;
                    return;
                }
                // Lines left without their card wait, each with its reason, and are told.
                const QStringList keys = column(app().FileVTTS, "SELECT IDCTtang FROM TSCD");
                const QString waiting = hasWaitingLines() ? " AND NOT EXISTS (SELECT 1 FROM pendingassetlinks AS p WHERE "
                                                            "p.idct = l.idct AND p.why <> '')"
                                                          : "";
                for (const QString &line : column(app().FileTCCD, "SELECT l.IDTSCD || ' ' || l.Diengiai FROM chitietct AS l "
                                                                  "WHERE l.Diengiai <> ''" + waiting))
                    QVERIFY2(keys.contains(line.section(' ', 0, 0)), qPrintable(where + ": without its card " + line));
                if (waitingLines() > before)
                    QVERIFY2(told.contains("chưa có liên kết tài sản"), qPrintable(where + "\n" + told));
                // No history row here stands for two rows of the source.
                QCOMPARE(count(app().FileVTTS, "SELECT count(*) FROM (SELECT newid FROM importmap WHERE tablename = "
                                               "'chitietnghm' GROUP BY newid HAVING count(*) > 1)"),
                         qint64(0));
                // As told: the vouchers named deleted here, then the import run again.
                if (follow && told.contains(QStringLiteral("mà file nguồn không có hoặc đã sửa: "))) {
                    if (!followNotes(told, where))
                        return;
                    const QString again = importCommand(u.finance);
                    log << "notes followed" << "import";
                    sound(QStringLiteral("seed %1: %2").arg(seed).arg(log.join(", ")), true);
                    if (QTest::currentTestFailed()) {
                        qWarning().noquote() << told << "\n---\n" << again;
                        return;
                    }
                }
            }
        }
    }
};

QTEST_MAIN(TestImportIdentity)
#include "tst_importidentity.moc"
