/*
 * Checks that the asset file follows the vouchers when asset lines are saved again or deleted from
 * the keyboard. A test writes a voucher and the history rows it would have left, opens the window
 * on it, sends the keys for edit, delete or save, and reads the tables back. The linkCTTS key
 * joins a voucher line in chitietct to its row in chitietNGHM, and the card in TSCD carries the
 * totals. Rows must be in place before the window opens, and answers must be queued before the key
 * that raises the question. Amounts and quantities are stored a thousand times their real value.
 */
#include "UserKeys.h"
#include "VoucherWindowHarness.h"

#include "ledger/TinhlaiTSCD.h"
#include "session/AppState.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTime>
#include <QtTest>

// What a save or a delete in the voucher window leaves in the asset file,
// driven from the keyboard on a data set made from the templates.
class TestNapAssetRows : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void resaveKeepsEveryLinesPart_data();
    void resaveKeepsEveryLinesPart();
    void purchaseLineDeletedInAnEdit_data();
    void purchaseLineDeletedInAnEdit();
    void purchaseLineAfterItsVouchersOtherLine();
    void depreciationLineDeleted_data();
    void depreciationLineDeleted();

private:
    // toLongLong() gives 0 for a value it cannot convert, so a sum over no rows reads as 0 here.
    static qint64 num(Database &db, const QString &sql, const QVariantList &p = {})
    {
        return db.scalar(sql, p).toLongLong();
    }
    // A saved voucher of the type, with its lines (chitietctid, debit,
    // credit, amount text, posting type, asset code, name, IDloaitien, link).
    struct Line {
        int n;
        const char *no, *co, *amount, *kind, *code, *name;
        // Goes into IDloaitien: 9999 in the data rows where the line is picked again from the
        // card, 0 elsewhere.
        qint64 marker;
        const char *link;
    };
    static bool voucher(qint64 id, const char *type, const char *code, const QList<Line> &lines);
    // The figures are passed in stored units: 15.000.000 as 15000000000 and one piece as 1000.
    // Leave quantity out for a row that changes a value but adds no piece.
    static bool history(qint64 card, const char *link, const char *code, const char *kind, qint64 cost,
                        qint64 depreciation, qint64 quantity = 0);
    bool openOn(qint64 id);
    Database &tc() { return app().DulieuTCCD; }
    Database &vtts() { return app().DulieuVTTS; }
};

void TestNapAssetRows::init()
{
    // The pairs name parent accounts, while the test lines post to sub-accounts: 466/2141 falls
    // under 466/214 and 1113/1111 under 111/111. The type's rate is held twice, as the text '10'
    // and as 10000.
    auto seed = [] {
        Database &ht = app().DulieuHTTK;
        return DataSetFixture::run(ht, "INSERT INTO qhetaikhoan (matkno, matkco) VALUES ('211', '111'), "
                                       "('466', '214'), ('111', '111')")
               && DataSetFixture::run(ht, "INSERT INTO loaits (maloaits, tenloaits, strtylehaomon, tylehaomon, "
                                          "donvitinh, lachitiet) VALUES ('4', 'Máy móc', '10', 10000, 'cái', 'CT')");
    };
    QVERIFY(start({.seed = seed, .activeArea = true}));
    // The same source name that voucher() puts on both sides of its lines.
    app().Nguonmacdinh = QStringLiteral("Kinh phí CĐ");
    // Asset 1, "Máy in" 4-0001: bought by PN 1 for 10.000.000.
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (id, tents, sohieuts, MaloaiTS, SoTS, IDCTtang, TenloaiTS, "
                                        "Donvitinh, Tylehaomon) VALUES (1, 'Máy in', '4-0001', '4', 1, 500, 'Máy móc', "
                                        "'cái', 10000)"));
    // The link starts with "3-", so the searches for '7-%' and '12-10007' in the tests leave this
    // purchase out.
    QVERIFY(history(1, "3-10001", "PN 1", "Ghi tăng TS", 10000000000, 0, 1000));
}

// QtTest runs init() and cleanup() around every data row too, which lets the tests insert the same
// fixed ids, such as card 2 or voucher 7, once per run.
void TestNapAssetRows::cleanup()
{
    finish();
}

// Returns false at the first insert that fails, so that the caller's QVERIFY ends the test; a
// QVERIFY in here would just leave the helper.
bool TestNapAssetRows::voucher(qint64 id, const char *type, const char *code, const QList<Line> &lines)
{
    Database &tc = app().DulieuTCCD;
    // The date is stored twice, for display and as yyyymmdd. The part of the code after the blank
    // becomes soct: "CTK 2" gives 2.
    if (!DataSetFixture::run(tc, "INSERT INTO chungtu (id, ngayct, ngayctchuan, Ngaynhap, ngaynhapchuan, loaict, "
                                 "sohieuct, soct) VALUES (?, '10/03/2026', '20260310', '10/03/2026', '20260310', ?, ?, ?)",
                             {id, QString::fromUtf8(type), QString::fromUtf8(code),
                              QString::fromUtf8(code).section(' ', 1).toInt()}))
        return false;
    for (const Line &l : lines) {
        const QString amount = QString::fromUtf8(l.amount);
        // The dots separate thousands: "8.000.000" becomes 8000000 and is stored as 8000000000.
        // remove() changes the string in place, so it works on a copy and leaves the dotted text
        // for Strsotienvnd.
        const qint64 value = QString(amount).remove('.').toLongLong() * 1000;
        // A line's IDTSCD holds the card's IDCTtang, not its id: 500 for 4-0001 and 600 for
        // 4-0002, as the TSCD inserts set them. In chitietNGHM the column of the same name holds
        // the card's id. One piece, "1" and 1000, is written for a "Ghi tăng TS" line; other kinds
        // get an empty text and 0.
        if (!DataSetFixture::run(
                tc, "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Strsotienvnd, Sotienvnd, Diengiai, "
                    "Loaitien, tennguonkinhphino, Tennguonkinhphico, LoaibuttoanTS, MasoVTTS, TenVTTS, IDTSCD, "
                    "IDloaitien, linkCTTS, tenloaiVTTS, Donvitinh, tylehaomon, StrSoluong, soluong) "
                    "VALUES (?, ?, ?, ?, ?, ?, 'Điều chỉnh', 'Đồng Việt Nam', 'Kinh phí CĐ', 'Kinh phí CĐ', ?, ?, ?, "
                    "?, ?, ?, 'Máy móc', 'cái', 10000, ?, ?)",
                {id, l.n, QString::fromUtf8(l.no), QString::fromUtf8(l.co), amount, value, QString::fromUtf8(l.kind),
                 QString::fromUtf8(l.code), QString::fromUtf8(l.name),
                 QString::fromUtf8(l.code) == QLatin1String("4-0001") ? 500 : 600, l.marker,
                 QString::fromUtf8(l.link), QString::fromUtf8(l.kind).startsWith(QStringLiteral("Ghi tăng TS")) ? "1" : "",
                 QString::fromUtf8(l.kind).startsWith(QStringLiteral("Ghi tăng TS")) ? 1000 : 0}))
            return false;
    }
    return true;
}

bool TestNapAssetRows::history(qint64 card, const char *link, const char *code, const char *kind, qint64 cost,
                               qint64 depreciation, qint64 quantity)
{
    // The card must already be in TSCD, because TinhlaiTSCD() recomputes it once the row is in; a
    // failed insert skips the recompute. The unit price equals the whole cost, which fits the
    // single piece the tests buy, and is 0 when no quantity is given.
    return DataSetFixture::run(app().DulieuVTTS,
                               "INSERT INTO chitietNGHM (IDTSCD, linkCTTS, sohieuct, ngayct, ngayctchuan, "
                               "LoaichitietNGHM, soluongtang, Dongiatang, Nguyengiatang, Sohaomontang, nam) "
                               "VALUES (?, ?, ?, '05/01/2026', '20260105', ?, ?, ?, ?, ?, '2026')",
                               {card, QString::fromUtf8(link), QString::fromUtf8(code), QString::fromUtf8(kind), quantity,
                                quantity ? cost : 0, cost, depreciation})
        && TinhlaiTSCD(app().DulieuVTTS, card).status == AssetRecompute::Ok;
}

// The window on the voucher, viewing it.
bool TestNapAssetRows::openOn(qint64 id)
{
    // findId() puts the list on the voucher, and Data1_Reposition() must follow to bring the
    // window to it. A voucher missing from the list ends the test here instead of letting the keys
    // act on another one.
    if (!openWindow() || !m_window->list().findId(id))
        return false;
    m_window->Data1_Reposition();
    // The tests send key presses, so the window has to be active before the first one.
    m_window->activateWindow();
    return QTest::qWaitForWindowActive(m_window->window()) && m_window->list().currentId() == id;
}

// Two lines of one voucher share the asset's history row: the cost line
// and the depreciation line. Saving again, with a line picked again from
// the card or within the same second, keeps both parts of the row.
void TestNapAssetRows::resaveKeepsEveryLinesPart_data()
{
    QTest::addColumn<qint64>("costMarker");
    QTest::addColumn<qint64>("depreciationMarker");
    QTest::addColumn<bool>("sameSecond");
    QTest::newRow("depreciation line picked again") << qint64(0) << qint64(9999) << false;
    QTest::newRow("both picked, saved again in the same second") << qint64(9999) << qint64(9999) << true;
}

void TestNapAssetRows::resaveKeepsEveryLinesPart()
{
    QFETCH(qint64, costMarker);
    QFETCH(qint64, depreciationMarker);
    QFETCH(bool, sameSecond);
    // Both lines carry the link 7-10001, because they share one history row.
    QVERIFY(voucher(7, "Chứng từ khác", "CTK 1",
                    {{1, "211", "1111", "8.000.000", "ĐC tăng nguyên giá", "4-0001", "Máy in", costMarker, "7-10001"},
                     {2, "211", "2141", "1.000.000", "Ghi tăng hao mòn", "4-0001", "Máy in", depreciationMarker,
                      "7-10001"}}));
    // As the first save left it: the depreciation, debited to 211 too, adds to the cost of the row it shares.
    QVERIFY(history(1, "7-10001", "CTK 1", "ĐC tăng nguyên giá", 9000000000, 1000000000));
    // 10.000.000 from the purchase, plus 8.000.000 and 1.000.000 from this voucher, in stored
    // units.
    QCOMPARE(num(vtts(), "SELECT Nguyengia FROM TSCD WHERE id = 1"), 19000000000);
    QVERIFY(openOn(7));
    if (sameSecond) {
        // The key the first line gets again is the one it had.
        QTRY_VERIFY_WITH_TIMEOUT(QTime::currentTime().msec() < 100, 1500);
        // Starting within the first 100 ms of a second leaves about 900 ms for the save to fall in
        // the same one, and the 1500 ms limit is longer than a full second, so the wait can reach
        // that moment. At 14:05:09 the key is "7-10509".
        const QString key = QStringLiteral("7-1") + QTime::currentTime().toString(QStringLiteral("mmss"));
        // Without a WHERE both lines take the new key. The asset file changes just the shared row,
        // so the purchase of card 1 keeps its own.
        QVERIFY(DataSetFixture::run(tc(), "UPDATE chitietct SET linkCTTS = ?", {key}));
        QVERIFY(DataSetFixture::run(vtts(), "UPDATE chitietNGHM SET linkCTTS = ? WHERE linkCTTS = '7-10001'", {key}));
    }
    QVERIFY(userkeys::alt('S'));
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("sua"));
    m_messages->answers << QStringLiteral("no");   // the cost line has no quantity: saved as it is
    QVERIFY(userkeys::alt('G'));
    QTRY_VERIFY2(text("Txtchedorieng") == QStringLiteral("xem"), qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY(m_messages->texts.value(0).endsWith(QStringLiteral("Có muốn kiểm tra lại trước khi ghi đĩa không ?")));
    // The purchase and one shared row; a third row would mean that the two lines were written
    // apart.
    QCOMPARE(num(vtts(), "SELECT count(*) FROM chitietNGHM WHERE IDTSCD = 1"), 2);
    // The digits after the line number change with the time of the save, hence the pattern instead
    // of the old key.
    QCOMPARE(num(vtts(), "SELECT sum(Nguyengiatang) FROM chitietNGHM WHERE linkCTTS LIKE '7-%'"), 9000000000);
    QCOMPARE(num(vtts(), "SELECT sum(Sohaomontang) FROM chitietNGHM WHERE linkCTTS LIKE '7-%'"), 1000000000);
    // Each line's key finds its row.
    QSqlQuery q = tc().query("SELECT linkCTTS FROM chitietct WHERE idct = 7");
    // Counted so that the loop cannot pass by finding no lines. The card has two rows and one is
    // the purchase, so both lines must end up with the same key.
    int lines = 0;
    while (q.next()) {
        ++lines;
        QCOMPARE(num(vtts(), "SELECT count(*) FROM chitietNGHM WHERE linkCTTS = ?", {q.value(0)}), 1);
    }
    QCOMPARE(lines, 2);
    // The same total as before the save: the old parts were taken back and the new ones added
    // once.
    QCOMPARE(num(vtts(), "SELECT Nguyengia FROM TSCD WHERE id = 1"), 19000000000);
    QCOMPARE(num(vtts(), "SELECT Sotienhaomonluyke FROM TSCD WHERE id = 1"), 1000000000);
}

// A saved purchase line deleted in an edit takes back what its voucher
// wrote: the card goes when it holds nothing else; a card that holds other
// records keeps its purchase, the deletion refused with a message naming
// the card and what it holds.
void TestNapAssetRows::purchaseLineDeletedInAnEdit_data()
{
    // held is a statement run on the asset file to give card 2 something more to hold; message is
    // the part of the refusal that names it. An empty message marks the case where the deletion
    // goes through.
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing else") << "" << "";
    // This row has neither a link nor a voucher code, so the refusal counts it as typed in the
    // asset list. The last case has both and is named by its voucher and date.
    QTest::newRow("a depreciation row typed for the card")
        << "INSERT INTO chitietNGHM (IDTSCD, LoaichitietNGHM, nam, Sohaomontang) VALUES (2, 'haomonnam2026', '2026', "
           "500000000)"
        << "1 dòng tăng giảm, hao mòn ghi trong danh mục tài sản";
    QTest::newRow("a repair") << "INSERT INTO SuachuaTSCD (IDTSCD, Noidungsua) VALUES (2, 'Thay bóng đèn')"
                              << "1 lần sửa chữa";
    QTest::newRow("another voucher's row")
        << "INSERT INTO chitietNGHM (IDTSCD, linkCTTS, sohieuct, ngayct, LoaichitietNGHM, nam, Sohaomontang) VALUES "
           "(2, '9-20001', 'HM 1', '31/12/2026', 'Ghi tăng hao mòn', '2026', 500000000)"
        << "bút toán của các chứng từ HM 1 (31/12/2026)";
}

void TestNapAssetRows::purchaseLineDeletedInAnEdit()
{
    QFETCH(QString, held);
    QFETCH(QString, message);
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (id, tents, sohieuts, MaloaiTS, SoTS, IDCTtang) "
                                        "VALUES (2, 'Máy chiếu', '4-0002', '4', 2, 600)"));
    QVERIFY(voucher(8, "Phiếu chi", "PC 1",
                    {{1, "211", "1111", "15.000.000", "Ghi tăng TS", "4-0002", "Máy chiếu", 0, "8-10001"},
                     {2, "1113", "1111", "2.000", "", "", "", 0, ""}}));
    QVERIFY(history(2, "8-10001", "PC 1", "Ghi tăng TS", 15000000000, 0, 1000));
    if (!held.isEmpty())
        QVERIFY(DataSetFixture::run(vtts(), held));
    // Taken after the extra record is in: 2 when that record is a history row, otherwise 1. A
    // refused deletion must keep this number.
    const qint64 rows = num(vtts(), "SELECT count(*) FROM chitietNGHM WHERE IDTSCD = 2");
    QVERIFY(openOn(8));
    QVERIFY(userkeys::alt('S'));
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("sua"));
    // Ctrl+Shift+D deletes the current line, so the purchase has to be the current one.
    QCOMPARE(lineGrid()->currentIndex().row(), 0);
    m_messages->answers << QStringLiteral("yes");
    QVERIFY(userkeys::press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier));
    QVERIFY(!m_messages->texts.isEmpty());   // the cash check of the line now current may follow
    if (message.isEmpty()) {
        QVERIFY2(m_messages->texts.value(0).startsWith(QStringLiteral("Dòng này là bút toán tăng giảm TS. ")),
                 qPrintable(m_messages->texts.value(0)));
        // chitietcttemp holds the lines under edit: one of the two is left. The saved tables are
        // checked after Alt+G.
        QCOMPARE(num(app().DulieuHT, "SELECT count(*) FROM chitietcttemp"), 1);
    } else {
        QCOMPARE(m_messages->kinds.value(0), QStringLiteral("ok"));
        QVERIFY2(m_messages->texts.value(0).startsWith(QStringLiteral("Không bỏ được dòng ghi tăng tài sản 4-0002 "
                                                                      "Máy chiếu: thẻ tài sản này còn có ")),
                 qPrintable(m_messages->texts.value(0)));
        QVERIFY2(m_messages->texts.value(0).contains(message), qPrintable(m_messages->texts.value(0)));
        QCOMPARE(num(app().DulieuHT, "SELECT count(*) FROM chitietcttemp"), 2);   // the line stays
    }
    // Cleared so that the check after Alt+G sees just the messages of the save.
    m_messages->texts.clear();
    QVERIFY(userkeys::alt('G'));
    QTRY_VERIFY2(text("Txtchedorieng") == QStringLiteral("xem"), qPrintable(m_messages->texts.join('\n')));
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    if (message.isEmpty()) {
        QCOMPARE(num(vtts(), "SELECT count(*) FROM TSCD WHERE id = 2"), 0);
        QCOMPARE(num(vtts(), "SELECT count(*) FROM chitietNGHM WHERE IDTSCD = 2"), 0);
        QCOMPARE(num(tc(), "SELECT count(*) FROM chitietct WHERE idct = 8"), 1);
    } else {
        // Saving after the refusal must neither lose the purchase nor add it a second time.
        QCOMPARE(num(vtts(), "SELECT Nguyengia FROM TSCD WHERE id = 2"), 15000000000);
        QCOMPARE(num(vtts(), "SELECT count(*) FROM chitietNGHM WHERE IDTSCD = 2"), rows);
        QCOMPARE(num(tc(), "SELECT count(*) FROM chitietct WHERE idct = 8"), 2);
    }
    QCOMPARE(num(vtts(), "SELECT count(*) FROM TSCD WHERE id = 1"), 1);   // the other asset untouched
}

// A depreciation line posts to 214 only: deleting its voucher, or the line
// in an edit, takes its history row back and the card follows.
void TestNapAssetRows::depreciationLineDeleted_data()
{
    QTest::addColumn<bool>("wholeVoucher");
    QTest::newRow("the voucher deleted") << true;
    QTest::newRow("the line deleted in an edit") << false;
}

void TestNapAssetRows::depreciationLineDeleted()
{
    QFETCH(bool, wholeVoucher);
    QVERIFY(voucher(12, "Chứng từ khác", "CTK 2",
                    {{1, "466", "2141", "1.000.000", "Ghi tăng hao mòn", "4-0001", "Máy in", 0, "12-10007"},
                     {2, "1113", "1111", "2.000", "", "", "", 0, ""}}));
    QVERIFY(history(1, "12-10007", "CTK 2", "Ghi tăng hao mòn", 0, 1000000000));
    QCOMPARE(num(vtts(), "SELECT Sotienhaomonluyke FROM TSCD WHERE id = 1"), 1000000000);
    QVERIFY(openOn(12));
    // One answer serves both branches: the question after Alt+X or the one after Ctrl+Shift+D.
    m_messages->answers << QStringLiteral("yes");
    if (wholeVoucher) {
        QVERIFY(userkeys::alt('X'));
        QCOMPARE(num(tc(), "SELECT count(*) FROM chungtu WHERE id = 12"), 0);
    } else {
        QVERIFY(userkeys::alt('S'));
        QVERIFY(userkeys::press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier));
        QVERIFY2(m_messages->texts.value(0).startsWith(QStringLiteral("Dòng này là bút toán tăng giảm TS. ")),
                 qPrintable(m_messages->texts.value(0)));
        m_messages->texts.clear();
        QVERIFY(userkeys::alt('G'));
        QTRY_VERIFY2(text("Txtchedorieng") == QStringLiteral("xem"), qPrintable(m_messages->texts.join('\n')));
        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
        QCOMPARE(num(tc(), "SELECT count(*) FROM chitietct WHERE idct = 12"), 1);
    }
    // Both ways must end alike: the row is gone, accumulated depreciation falls from 1000000000 to
    // 0, and the purchase cost stays at 10.000.000.
    QCOMPARE(num(vtts(), "SELECT count(*) FROM chitietNGHM WHERE linkCTTS = '12-10007'"), 0);
    QCOMPARE(num(vtts(), "SELECT Sotienhaomonluyke FROM TSCD WHERE id = 1"), 0);
    QCOMPARE(num(vtts(), "SELECT Nguyengia FROM TSCD WHERE id = 1"), 10000000000);
}

// Another asset line of the same voucher deleted earlier in the edit: its
// history row counts as the voucher's own, and the purchase line goes too.
void TestNapAssetRows::purchaseLineAfterItsVouchersOtherLine()
{
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (id, tents, sohieuts, MaloaiTS, SoTS, IDCTtang) "
                                        "VALUES (2, 'Máy chiếu', '4-0002', '4', 2, 600)"));
    // Here the two lines have separate history rows on card 2, unlike the shared row in
    // resaveKeepsEveryLinesPart(). The depreciation row would block the purchase's deletion if it
    // were taken for another voucher's.
    QVERIFY(voucher(7, "Phiếu chi", "PC 7",
                    {{1, "211", "1111", "15.000.000", "Ghi tăng TS", "4-0002", "Máy chiếu", 0, "7-10001"},
                     {2, "466", "2141", "1.000.000", "Ghi tăng hao mòn", "4-0002", "Máy chiếu", 0, "7-20001"}}));
    QVERIFY(history(2, "7-10001", "PC 7", "Ghi tăng TS", 15000000000, 0, 1000));
    QVERIFY(history(2, "7-20001", "PC 7", "Ghi tăng hao mòn", 0, 1000000000));
    QVERIFY(openOn(7));
    QVERIFY(userkeys::alt('S'));
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("sua"));
    NapLineGrid *grid = lineGrid();
    // Row 1 is the depreciation line, which must be deleted first. visualRect() gives viewport
    // coordinates, so the click goes to the viewport.
    const QModelIndex second = grid->model()->index(1, int(LineColumn::Diengiai));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(second).center());
    QTRY_COMPARE(grid->currentIndex().row(), 1);
    // Assigned, not appended, so that an answer left in the queue cannot be used for this
    // question.
    m_messages->answers = {QStringLiteral("yes")};
    QVERIFY(userkeys::press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier));
    QCOMPARE(num(app().DulieuHT, "SELECT count(*) FROM chitietcttemp"), 1);
    // The next key press acts on the current line, so wait until the purchase line is the current
    // one.
    QTRY_COMPARE(grid->currentIndex().row(), 0);
    m_messages->answers = {QStringLiteral("yes")};   // the purchase line's question
    QVERIFY(userkeys::press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier));
    // The refusal checked in purchaseLineDeletedInAnEdit() starts with these words; other messages
    // may appear.
    for (const QString &t : std::as_const(m_messages->texts))
        QVERIFY2(!t.startsWith(QStringLiteral("Không bỏ được")), qPrintable(t));
    QVERIFY2(num(app().DulieuHT, "SELECT count(*) FROM chitietcttemp") == 0, qPrintable(m_messages->texts.join('|')));
    // The working copy is now empty, so the edit is given up instead of saved.
    QVERIFY(userkeys::alt('H'));   // "&Huỷ sửa"
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
}

// The class is declared in a .cpp file with Q_OBJECT, so the moc output has to be included after
// it.
QTEST_MAIN(TestNapAssetRows)
#include "tst_napassetrows.moc"
