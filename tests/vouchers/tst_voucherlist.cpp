/*
 * Tests how vouchers are listed, numbered and browsed, without opening the window. Each test
 * starts with a new data set and a MessageRecorder, so messages shown to the user can be compared
 * as texts. Tests that need vouchers store them with voucher() and then ask Mochungtu or
 * listQueryFor for a query, which listed() turns into ids in list order. Taosohieuct is checked
 * for the number and code it proposes and for its refusals. The later tests pass plain values to
 * the rules for rights, commands, record box and column widths.
 */
#include "DataSetFixture.h"

#include "common/Dsthamkhao.h"
#include "ledger/Mochungtu.h"
#include "session/AppState.h"
#include "vouchers/NapRules.h"
#include "vouchers/NapState.h"
#include "vouchers/Numbering.h"
#include "vouchers/VoucherList.h"

#include <QtTest>

// The voucher list, its queries, numbering and the browsing rules.
class TestVoucherList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void latestTypeDecidesTheList();
    void givenListIsKept();
    void listByOriginAndType_data();
    void listByOriginAndType();
    void typeWithQuoteIsBound();
    void linesOfPaymentOrders();
    void numbering_data();
    void numbering();
    void rememberedNumberWarnsOfTakenCode();
    void numberLimit_data();
    void numberLimit();
    void failedNumberReadProposesNothing();
    void listQueriesUseTheIndexes_data();
    void listQueriesUseTheIndexes();
    void changesAllowed_data();
    void changesAllowed();
    void viewingCommands_data();
    void viewingCommands();
    void recordBoxAndReduction();
    void descriptionColumnWidens();

private:
    void voucher(const char *table, qint64 id, const QString &type, qint64 soct, const QString &date, int idcu = 0);
    QList<qint64> listed(const VoucherListQuery &q);
    DataSetFixture *m_data = nullptr;
    // Its texts hold the messages shown since init, so a test can demand an exact message or none.
    MessageRecorder *m_messages = nullptr;
};

void TestVoucherList::init()
{
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
    QVERIFY(Mobangthamkhao());
    m_messages = new MessageRecorder;
}

void TestVoucherList::cleanup()
{
    delete m_messages;
    delete m_data;
}

// Stores a voucher whose code is the abbreviation of its type and its number, such as "PT 12". The
// date must be written dd/mm/yyyy, because its parts are cut out by position.
void TestVoucherList::voucher(const char *table, qint64 id, const QString &type, qint64 soct, const QString &date,
                              int idcu)
{
    // 05/03/2026 becomes 20260305, a key whose text order is the order of the dates.
    const QString key = date.mid(6, 4) + date.mid(3, 2) + date.left(2);
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                QStringLiteral("INSERT INTO %1 (id, loaict, soct, sohieuct, ngayct, ngayctchuan, idcu) "
                                               "VALUES (?, ?, ?, ?, ?, ?, ?)")
                                    .arg(QLatin1String(table)),
                                {id, type, soct, typeAbbreviation(type) + ' ' + QString::number(soct), date, key, idcu}));
}

// Returns the ids in list order. A query that cannot be opened gives {-1}, so it is not mistaken
// for an empty list.
QList<qint64> TestVoucherList::listed(const VoucherListQuery &q)
{
    VoucherList list;
    if (!list.open(app().DulieuTCCD, q))
        return {-1};
    QList<qint64> ids;
    // The loop is bounded by the count and not by an end mark, so it stops after count() ids
    // wherever moveNext ends up.
    for (list.moveFirst(); ids.size() < list.count(); list.moveNext())
        ids << list.currentId();
    return ids;
}

void TestVoucherList::latestTypeDecidesTheList()
{
    // Without vouchers the call still succeeds, with no type and an empty list.
    MochungtuResult empty = Mochungtu(app().DulieuTCCD, std::nullopt);
    QVERIFY(empty.ok);
    QVERIFY(empty.loaict.isEmpty());
    QCOMPARE(listed(empty.list), QList<qint64>());

    voucher("chungtu", 1, "Phiếu thu", 2, "05/03/2026");
    voucher("chungtu", 2, "Phiếu thu", 1, "20/03/2026");
    voucher("chungtu", 3, "Phiếu chi", 1, "20/03/2026");
    // Has the greatest id so far but an older date, so the date must be compared before the id.
    voucher("chungtu", 4, "Phiếu thu", 3, "01/02/2026");
    // Same latest date: the greater id decides.
    MochungtuResult r = Mochungtu(app().DulieuTCCD, std::nullopt);
    QVERIFY(r.ok && r.typeChosen);
    QCOMPARE(r.loaict, QStringLiteral("Phiếu chi"));
    voucher("chungtu", 5, "Phiếu thu", 4, "20/03/2026");
    r = Mochungtu(app().DulieuTCCD, std::nullopt);
    QCOMPARE(r.loaict, QStringLiteral("Phiếu thu"));
    // Listed by number, and the window stands on the last of them.
    QCOMPARE(listed(r.list), (QList<qint64>{2, 1, 4, 5}));
}

void TestVoucherList::givenListIsKept()
{
    voucher("chungtu", 1, "Phiếu thu", 1, "05/03/2026", 1);
    voucher("chungtu", 2, "Phiếu chi", 1, "06/03/2026");
    VoucherListQuery marked;
    marked.where = QStringLiteral("idcu = 1");
    // The newest voucher is a Phiếu chi, but because a query is given no type is chosen and the
    // list stays with the marked voucher.
    const MochungtuResult r = Mochungtu(app().DulieuTCCD, marked);
    QVERIFY(r.ok);
    QVERIFY(!r.typeChosen);
    QCOMPARE(listed(r.list), QList<qint64>{1});
}

void TestVoucherList::listByOriginAndType_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QList<qint64>>("ids");
    // Voucher 3 has number 4 and voucher 1 has number 5, so sorting by number puts the later
    // voucher first.
    QTest::newRow("one type, by number") << "" << "Phiếu thu" << QList<qint64>{3, 1};
    // The match has to fold accented letters such as ế and Ế, which SQLite's built-in case
    // folding, limited to ASCII, does not do.
    QTest::newRow("type in other case") << "" << "PHIẾU THU" << QList<qint64>{3, 1};
    QTest::newRow("all types, by date") << "" << "(Tất cả CT)" << QList<qint64>{1, 2, 3};
    // These come from the UNC table, again by number: voucher 20 has number 1 and voucher 10 has
    // number 2.
    QTest::newRow("payment orders") << "" << "Lập phiếu UNC" << QList<qint64>{20, 10};
    QTest::newRow("marked, all") << "kiemtra" << "(Tất cả CT)" << QList<qint64>{2, 3};
    QTest::newRow("marked, one type") << "tracuu" << "Phiếu thu" << QList<qint64>{3};
    // Both UNC rows are marked, yet the result is empty because this origin looks only in chungtu.
    // The origin is also accepted in capitals.
    QTest::newRow("marked payment orders are looked for in chungtu") << "TRACUU" << "Lập phiếu UNC" << QList<qint64>{};
}

void TestVoucherList::listByOriginAndType()
{
    QFETCH(QString, origin);
    QFETCH(QString, type);
    QFETCH(QList<qint64>, ids);
    voucher("chungtu", 1, "Phiếu thu", 5, "01/03/2026");
    voucher("chungtu", 2, "Phiếu chi", 1, "02/03/2026", 1);
    voucher("chungtu", 3, "Phiếu thu", 4, "03/03/2026", 1);
    voucher("UNC", 10, "Lập phiếu UNC", 2, "09/03/2026", 1);
    voucher("UNC", 20, "Lập phiếu UNC", 1, "08/03/2026", 1);
    QCOMPARE(listed(listQueryFor(origin, type)), ids);
}

void TestVoucherList::typeWithQuoteIsBound()
{
    // Pasted into the SQL text, these quotes would end the literal early and break the query.
    const QString type = QStringLiteral("Phiếu 'đặc biệt'");
    voucher("chungtu", 1, type, 7, "01/03/2026");
    QCOMPARE(listed(listQueryFor(QString(), type)), QList<qint64>{1});
    const ProposedNumber p = Taosohieuct(app().DulieuTCCD, -1, type);
    QVERIFY(p.ok);
    // The highest stored number of this type is 7, so 8 follows; the maximum is found although the
    // type contains quotes.
    QCOMPARE(p.soct, 8);
    QVERIFY(m_messages->texts.isEmpty());
}

void TestVoucherList::linesOfPaymentOrders()
{
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "INSERT INTO chitietUNC (idct, chitietctid, Matkno, Diengiai, idNSCD) VALUES (7, 2, '112', 'b', 1), "
                                "(7, 1, '111', 'a', 0)"));
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "INSERT INTO chitietct (idct, chitietctid, Matkno, Diengiai) VALUES (7, 1, '331', 'x')"));
    QVector<VoucherLine> lines;
    QVERIFY(readLines(app().DulieuTCCD, true, 7, &lines));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].cell(LineColumn::Diengiai), QStringLiteral("a"));
    QCOMPARE(lines[1].cell(LineColumn::TKno), QStringLiteral("112"));
    QCOMPARE(lines[1].idNSCD, 1);
    // The same vector is passed again. A size of 1 shows that the earlier two lines were replaced,
    // not added to.
    QVERIFY(readLines(app().DulieuTCCD, false, 7, &lines));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].cell(LineColumn::TKno), QStringLiteral("331"));
}

void TestVoucherList::numbering_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<qint64>("soct");
    QTest::addColumn<QString>("code");
    QTest::newRow("first of its type") << "Phiếu chi" << qint64(1) << "PC 1";
    // The later voucher has number 9, but the highest number counts: 12 + 1 = 13.
    QTest::newRow("after the highest") << "Phiếu thu" << qint64(13) << "PT 13";
    // The 40 stored in chungtu under the same type is ignored; the highest in UNC is 3, so 4
    // follows.
    QTest::newRow("payment orders count in UNC") << "Lập phiếu UNC" << qint64(4) << "UNC 4";
    // For a type not in the list its own name serves as abbreviation. Its trailing space is kept,
    // hence the two spaces before the 1.
    QTest::newRow("type not in the list") << "phiếu lạ " << qint64(1) << "phiếu lạ  1";
}

void TestVoucherList::numbering()
{
    QFETCH(QString, type);
    QFETCH(qint64, soct);
    QFETCH(QString, code);
    voucher("chungtu", 1, "Phiếu thu", 12, "01/03/2026");
    voucher("chungtu", 2, "Phiếu thu", 9, "02/03/2026");
    voucher("chungtu", 3, "Lập phiếu UNC", 40, "02/03/2026");
    voucher("UNC", 4, "Lập phiếu UNC", 3, "02/03/2026");
    const ProposedNumber p = Taosohieuct(app().DulieuTCCD, -1, type);
    QVERIFY(p.ok);
    QCOMPARE(p.soct, soct);
    QCOMPARE(p.sohieuct, code);
}

void TestVoucherList::rememberedNumberWarnsOfTakenCode()
{
    voucher("chungtu", 1, "Phiếu thu", 42, "01/03/2026");
    // In mode 0 the count goes on from the remembered number: 41 gives 42. PT 42 is already taken,
    // so a message is shown, but the proposal still stands.
    const ProposedNumber p = Taosohieuct(app().DulieuTCCD, 0, "Phiếu thu", "41");
    QVERIFY(p.ok);
    QCOMPARE(p.sohieuct, QStringLiteral("PT 42"));
    QCOMPARE(m_messages->texts, QStringList{"Chú ý : Đã có chứng từ có số hiệu chứng từ này : PT 42"});
    // 43 is free, so the number of messages stays at one.
    QVERIFY(Taosohieuct(app().DulieuTCCD, 0, "Phiếu thu", "42").ok);
    QCOMPARE(m_messages->texts.size(), 1);
}

// No number is proposed above the highest a voucher may carry; a stored
// number above it (an older writer's) is not counted on from.
void TestVoucherList::numberLimit_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<qint64>("stored");      // the type's highest voucher number
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<qint64>("soct");        // proposed, 0: none
    const QString thu = QStringLiteral("Phiếu thu"), unc = QStringLiteral("Lập phiếu UNC");
    // 2147483647 is the largest signed 32-bit number. It may still be proposed, but nothing comes
    // after it.
    QTest::newRow("the highest is next") << thu << qint64(2147483646) << -1 << "" << qint64(2147483647);
    QTest::newRow("the highest stored") << thu << qint64(2147483647) << -1 << "" << qint64(0);
    QTest::newRow("payment orders, the highest stored") << unc << qint64(2147483647) << -1 << "" << qint64(0);
    // 3000000000 lies above the limit and is passed over. The next lower number is the 7 that the
    // test always stores, so 8 is proposed.
    QTest::newRow("a number above the highest stored") << thu << qint64(3000000000) << -1 << "" << qint64(8);
    // After a remembered number nothing follows, the number is the next
    // after the highest stored, as in mode -1; none left only when that is taken.
    QTest::newRow("after the remembered highest") << thu << qint64(8) << 0 << "2147483647" << qint64(9);
    // The remembered number cannot be continued, so the stored ones decide: the highest of 7 and 5
    // is 7, which gives 8.
    QTest::newRow("after a remembered older number above the highest") << thu << qint64(5) << 0 << "3000000000"
                                                                       << qint64(8);
    QTest::newRow("after a remembered number above, the highest stored")
        << thu << qint64(2147483647) << 0 << "3000000000" << qint64(0);
    QTest::newRow("payment orders after a remembered number above")
        << unc << qint64(3000000000) << 0 << "3000000000" << qint64(8);
    QTest::newRow("after the remembered one below it") << thu << qint64(8) << 0 << "2147483646" << qint64(2147483647);
}

void TestVoucherList::numberLimit()
{
    QFETCH(QString, type);
    QFETCH(qint64, stored);
    QFETCH(int, mode);
    QFETCH(QString, remembered);
    QFETCH(qint64, soct);
    const bool orders = isPaymentOrderType(type);
    voucher(orders ? "UNC" : "chungtu", 1, type, 7, "01/03/2026");
    // Stored beside number 7, so the highest usable number is 7 whenever this one is smaller or
    // above the limit.
    voucher(orders ? "UNC" : "chungtu", 2, type, stored, "02/03/2026");
    const ProposedNumber p = Taosohieuct(app().DulieuTCCD, mode, type, remembered);
    QCOMPARE(p.ok, soct != 0);
    if (soct == 0) {
        QVERIFY(p.sohieuct.isEmpty());
        QCOMPARE(m_messages->texts, QStringList{"Loại chứng từ " + type + " đã dùng hết số chứng từ (đến 2.147.483.647), "
                                                "không đánh số được chứng từ mới!"});
        // Where nothing is proposed, the number and code checks below do not apply.
        return;
    }
    QCOMPARE(p.soct, soct);
    QCOMPARE(p.sohieuct, typeAbbreviation(type) + ' ' + QString::number(soct));
    // A proposed number must also be accepted when it is read back from its text.
    QVERIFY(readVoucherNumber(QString::number(p.soct)));
}

void TestVoucherList::failedNumberReadProposesNothing()
{
    // Renaming the table makes each read of chungtu fail. The data set belongs to this test alone,
    // so the others are not affected.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "ALTER TABLE chungtu RENAME TO chungtu_cu"));
    const ProposedNumber p = Taosohieuct(app().DulieuTCCD, -1, "Phiếu thu");
    QVERIFY(!p.ok);
    QVERIFY(p.sohieuct.isEmpty());
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY(m_messages->texts[0].startsWith("Gặp lỗi khi truy cập dữ liệu:"));
    // The opening of the window reports it too.
    QString type, error;
    QVERIFY(!Loaictmoinhat(app().DulieuTCCD, &type, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!Mochungtu(app().DulieuTCCD, std::nullopt).ok);
}

// The statements are written out here and not fetched from the list or numbering code, so a query
// changed there has to be changed here as well to stay covered.
void TestVoucherList::listQueriesUseTheIndexes_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("index");
    QTest::newRow("latest type") << "SELECT loaict FROM chungtu ORDER BY ngayctchuan DESC, id DESC LIMIT 1"
                                 << "chungtu_ngayctchuan_id";
    QTest::newRow("all vouchers") << "SELECT id FROM chungtu ORDER BY ngayctchuan, id" << "chungtu_ngayctchuan_id";
    QTest::newRow("one type") << "SELECT id FROM chungtu WHERE loaict = 'Phiếu thu' ORDER BY soct, ngayctchuan, id"
                              << "chungtu_loaict_soct";
    // With loaict fixed, the highest soct is the last entry for that type in the index, so no rows
    // need to be scanned.
    QTest::newRow("highest number") << "SELECT max(soct) FROM chungtu WHERE loaict = 'Phiếu thu'"
                                    << "chungtu_loaict_soct";
    QTest::newRow("highest payment order") << "SELECT max(soct) FROM UNC WHERE loaict = 'Lập phiếu UNC'"
                                           << "UNC_loaict_soct";
    QTest::newRow("code taken") << "SELECT sohieuct FROM chungtu WHERE sohieuct = 'PT 1' LIMIT 1"
                                << "chungtu_sohieuct";
}

void TestVoucherList::listQueriesUseTheIndexes()
{
    QFETCH(QString, sql);
    QFETCH(QString, index);
    QSqlQuery q = app().DulieuTCCD.query("EXPLAIN QUERY PLAN " + sql);
    QVERIFY(q.isActive());
    QString plan;
    while (q.next())
        plan += q.value(3).toString() + '\n';
    QVERIFY2(plan.contains(index), qPrintable(plan));
    // The line break limits the match to a bare table scan. A step such as "SCAN chungtu USING
    // INDEX ..." is allowed, since it walks the index in order. A temporary B-tree would mean that
    // the rows are sorted separately.
    QVERIFY2(!plan.contains("SCAN chungtu\n") && !plan.contains("USE TEMP B-TREE FOR ORDER BY"), qPrintable(plan));
}

void TestVoucherList::changesAllowed_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("yearLocked");
    QTest::newRow("built-in user") << "QKs-Ts-Ns" << " " << true << false;
    QTest::newRow("ks in small letters") << "ks" << " " << true << false;
    QTest::newRow("view only") << "Kx-Ts" << " " << false << false;
    QTest::newRow("no rights") << "" << " " << false << false;
    // Only a lock on 31/12 of the working year closes the whole year; the next two rows miss it by
    // one day and by one year.
    QTest::newRow("year locked") << "QKs" << "31/12/2026" << false << true;
    QTest::newRow("locked to 30 December") << "QKs" << "30/12/2026" << true << false;
    QTest::newRow("locked to another year's end") << "QKs" << "31/12/2025" << true << false;
}

void TestVoucherList::changesAllowed()
{
    QFETCH(QString, rights);
    QFETCH(QString, lock);
    QFETCH(bool, allowed);
    QFETCH(bool, yearLocked);
    // Starts as the opposite of the expected value, so the check fails if Duocsua leaves it unset.
    bool locked = !yearLocked;
    QCOMPARE(Duocsua(rights, lock, "2026", &locked), allowed);
    QCOMPARE(locked, yearLocked);
}

void TestVoucherList::viewingCommands_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("duocSua");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("lock");
    QTest::addColumn<QString>("enabled");   // a add, e edit, d delete, p print, s search, t summary, c close
    QTest::newRow("dated after the lock") << "" << 3 << true << "16/03/2026" << "15/03/2026" << "aedpstc";
    // The lock includes its own day: editing and deleting go, while adding stays because it does
    // not touch this voucher.
    QTest::newRow("dated on the lock") << "" << 3 << true << "15/03/2026" << "15/03/2026" << "apstc";
    QTest::newRow("no lock") << "" << 3 << true << "01/01/2026" << " " << "aedpstc";
    // Without a date there is nothing to compare with the lock, so the voucher stays open to
    // changes.
    QTest::newRow("undated") << "" << 3 << true << "" << "15/03/2026" << "aedpstc";
    // Without the right to change, the summary goes too; printing, searching and closing remain.
    QTest::newRow("view only") << "" << 3 << false << "16/03/2026" << " " << "psc";
    QTest::newRow("empty list") << "" << 0 << true << "" << " " << "atc";
    // With this origin adding and searching are off, although the user may change vouchers.
    QTest::newRow("faulty vouchers") << "kiemtra" << 3 << true << "16/03/2026" << " " << "edptc";
}

void TestVoucherList::viewingCommands()
{
    QFETCH(QString, origin);
    QFETCH(int, count);
    QFETCH(bool, duocSua);
    QFETCH(QString, date);
    QFETCH(QString, lock);
    QFETCH(QString, enabled);
    BrowseView v;
    v.origin = origin;
    v.count = count;
    v.duocSua = duocSua;
    v.ngayct = date;
    v.Ngaykhoaso = lock;
    // The :: picks the free function, since the plain name means this test method.
    const CommandStates c = ::viewingCommands(v);
    QString got;
    // The letters are added in this fixed order, so the expected texts in the data must follow it:
    // "aedpstc", not "eadpstc".
    for (auto [flag, letter] : {std::pair{c.add, 'a'}, {c.edit, 'e'}, {c.remove, 'd'}, {c.print, 'p'},
                                {c.search, 's'}, {c.summary, 't'}, {c.close, 'c'}})
        if (flag)
            got += QLatin1Char(letter);
    QCOMPARE(got, enabled);
    QVERIFY(!c.save);
    // The same view in mode NAP: while a voucher is being entered, neither closing nor adding
    // another is offered.
    v.mode = "NAP";
    const CommandStates entering = ::viewingCommands(v);
    QVERIFY(!entering.close && !entering.add);
}

void TestVoucherList::recordBoxAndReduction()
{
    // The position counts from 0 and the box from 1, so 4 of 20 reads "5/20"; -1 in an empty list
    // reads "0/0".
    QCOMPARE(recordBoxText(4, 20), QStringLiteral("5/20"));
    QCOMPARE(recordBoxText(-1, 0), QStringLiteral("0/0"));
    QCOMPARE(recordBoxNumber("7/20"), 7);
    // A number alone is accepted with a leading blank, and the slash part is optional. Text
    // without a number gives 0.
    QCOMPARE(recordBoxNumber(" 25"), 25);
    QCOMPARE(recordBoxNumber("abc"), 0);
    QCOMPARE(lineLabel(-1), QStringLiteral("Dòng mới"));
    QCOMPARE(lineLabel(2), QStringLiteral("Dòng : 3"));
    const ReductionBox on = reductionBox("22", true);
    QVERIFY(on.ticked && on.writeFlag);
    QCOMPARE(on.flag, 1);
    QCOMPARE(reductionBox("22", false).flag, 0);
    // None of these counts as an item number, so the box stays unticked even though true is
    // passed, and the flag must not be written.
    for (const char *item : {"", "0", "II"}) {
        const ReductionBox r = reductionBox(item, true);
        QVERIFY(!r.ticked && !r.writeFlag);
    }
}

void TestVoucherList::descriptionColumnWidens()
{
    const GridWidths narrow = gridWidths(15000, false);
    QCOMPARE(narrow.widths[0], 0);
    QCOMPARE(narrow.widths[7], 0);
    QCOMPARE(narrow.widths[12], 4551);
    // Adds up the widths given by lineColumn without columns 0 and 7, which have width 0 when
    // false is passed. The total must equal this sum.
    int visible = 0;
    for (int i = 0; i < kLineColumns; ++i)
        visible += i == 0 || i == 7 ? 0 : lineColumn(i).width;
    QCOMPARE(narrow.total, visible);
    // With 5000 to spare and true passed, column 0 appears with width 900 and column 12 is set to
    // 4500.
    const GridWidths wide = gridWidths(visible + 5000, true);
    QCOMPARE(wide.widths[0], 900);
    QCOMPARE(wide.widths[12], 4500);
}

QTEST_GUILESS_MAIN(TestVoucherList)
#include "tst_voucherlist.moc"
