#include "AssetVoucherSteps.h"
#include "UserKeys.h"
#include "VoucherWindowHarness.h"

#include "assets/CardSave.h"
#include "ledger/TinhlaiTSCD.h"
#include "session/AppState.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

// Account 211 (and 214) of a card's link against the card, in the voucher
// window from the keyboard: an earlier voucher corrected or deleted after
// later ones, two lines on one card, an amount typed over the proposal, a
// line without its amount and a disposal without its depreciation line.
// Each is saved with the card equal to its accounts, or refused with
// nothing stored and a message naming the card and what depends on it.
class TestNapAssetAccount : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void earlierVoucherChanged_data();
    void earlierVoucherChanged();
    void newVoucherOnTheCard_data();
    void newVoucherOnTheCard();
    void sameDateVoucherEnteredBeforeIsNotLater();
    void editThatMovesNothingSaves();
    void tabledCardPickedAtTheSaveRefused();
    void backDatedSaleToldOnlyALaterDate();
    void depreciationBesideADisposalByKeys();
    void saleUnderALaterYearsTableByKeys();
    void disposalEmptyingTheCardUnderLaterUnitsByKeys();
    void lineOfNoCardByKeys_data();
    void lineOfNoCardByKeys();

private:
    // Card 1 "4-0001 Máy in" (link 50001) bought by PN 1 on 05/01/2026:
    // units for cost, and dep of depreciation by PC 9 when above 0, by the
    // year's depreciation table (no line of the card) when below; the
    // vouchers in the finance file, the history in the asset file.
    static bool buyCard(qint64 units, qint64 cost, qint64 dep);
    static inline qint64 s_tableDep = 0;   // on the card, not on 214 of its link
    // A later voucher of one line on card 1: its id.
    static qint64 later(const char *code, const char *date, const char *no, const char *co, const char *kind,
                        qint64 units, qint64 amount);
    static qint64 num(Database &db, const QString &sql, const QVariantList &p = {})
    {
        return db.scalar(sql, p).toLongLong();
    }
    bool openOn(qint64 id);
    // The cell's text typed over from the keyboard, then Enter.
    bool typeCell(int row, LineColumn column, const QString &text);
    // A line of the new voucher typed: accounts, kind, F5 on the name.
    bool typeLine(int row, const char *no, const char *co, const char *kind);
    void checkAccounts();
    // The voucher being entered saved by Alt+G: its id, 0 when refused.
    qint64 saveEntered();
    Database &tc() { return app().DulieuTCCD; }
    Database &vtts() { return app().DulieuVTTS; }
};

void TestNapAssetAccount::init()
{
    auto seed = [] {
        Database &ht = app().DulieuHTTK;
        return DataSetFixture::run(ht, "INSERT INTO qhetaikhoan (matkno, matkco) VALUES ('211', '111'), "
                                       "('111', '211'), ('466', '211'), ('466', '214'), ('214', '211'), ('214', '466')")
               && DataSetFixture::run(ht, "INSERT INTO loaits (maloaits, tenloaits, strtylehaomon, tylehaomon, "
                                          "donvitinh, lachitiet) VALUES ('4', 'Máy móc', '10', 10000, 'cái', 'CT')")
               && DataSetFixture::run(ht, "INSERT INTO taikhoan (mataikhoan, tentaikhoan, lachitiet) VALUES "
                                          "('2111', 'Nhà cửa', 'CT'), ('2141', 'Hao mòn', 'CT'), ('4661', 'Nguồn', 'CT')");
    };
    QVERIFY(start({.seed = seed, .area = {1400, 800}, .activeArea = true}));
    app().Nguonmacdinh = QStringLiteral("Kinh phí CĐ");
}

void TestNapAssetAccount::cleanup()
{
    finish();
}

namespace {
bool line(qint64 voucher, int n, const char *no, const char *co, const char *kind, qint64 units, qint64 amount,
          const QString &link)
{
    const QString text = QLocale(QLocale::German).toString(amount / 1000);
    return DataSetFixture::run(
        app().DulieuTCCD,
        "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Strsotienvnd, Sotienvnd, Diengiai, Loaitien, "
        "tennguonkinhphino, Tennguonkinhphico, LoaibuttoanTS, MasoVTTS, TenVTTS, IDTSCD, IDloaitien, linkCTTS, "
        "tenloaiVTTS, Donvitinh, tylehaomon, StrSoluong, soluong, StrDongia, dongia) VALUES (?, ?, ?, ?, ?, ?, ?, "
        "'Đồng Việt Nam', 'Kinh phí CĐ', 'Kinh phí CĐ', ?, '4-0001', 'Máy in', 50001, 0, ?, 'Máy móc', 'cái', 10000, "
        "?, ?, ?, ?)",
        {voucher, n, QString::fromUtf8(no), QString::fromUtf8(co), text, amount, QString::fromUtf8(kind),
         QString::fromUtf8(kind), link, units ? QString::number(units / 1000) : QString(), units,
         units ? QLocale(QLocale::German).toString(amount / units) : QString(), units ? amount * 1000 / units : 0});
}

bool header(qint64 id, const char *type, const char *code, const char *date)
{
    const QString d = QString::fromUtf8(date);
    return DataSetFixture::run(app().DulieuTCCD,
                               "INSERT INTO chungtu (id, ngayct, ngayctchuan, Ngaynhap, ngaynhapchuan, loaict, sohieuct, "
                               "soct, IDloaict) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               {id, d, d.right(4) + d.mid(3, 2) + d.left(2), d, d.right(4) + d.mid(3, 2) + d.left(2),
                                QString::fromUtf8(type), QString::fromUtf8(code),
                                QString::fromUtf8(code).section(' ', 1).toInt(), id});
}

// A history row of card 1 as its voucher line made it.
bool row(const QString &link, const char *code, const char *date, const char *kind, qint64 in, qint64 out,
         qint64 costIn, qint64 costOut, qint64 depIn)
{
    const QString d = QString::fromUtf8(date);
    return DataSetFixture::run(app().DulieuVTTS,
                               "INSERT INTO chitietNGHM (IDTSCD, linkCTTS, sohieuct, ngayct, ngayctchuan, LoaichitietNGHM, "
                               "soluongtang, Soluonggiam, Dongiatang, Nguyengiatang, Nguyengiagiam, Sohaomontang, nam) "
                               "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '2026')",
                               {link, QString::fromUtf8(code), d, d.right(4) + d.mid(3, 2) + d.left(2),
                                QString::fromUtf8(kind), in, out, in ? costIn * 1000 / in : 0, costIn, costOut, depIn});
}
} // namespace

bool TestNapAssetAccount::buyCard(qint64 units, qint64 cost, qint64 dep)
{
    units *= 1000;
    cost *= 1000;
    dep *= 1000;
    if (!DataSetFixture::run(app().DulieuVTTS, "INSERT INTO TSCD (id, tents, sohieuts, MaloaiTS, SoTS, IDCTtang, TenloaiTS, "
                                               "Donvitinh, Tylehaomon) VALUES (1, 'Máy in', '4-0001', '4', 1, 50001, "
                                               "'Máy móc', 'cái', 10000)")
        || !header(1, "Phiếu chi", "PC 1", "05/01/2026")
        || !line(1, 1, "2111", "1111", "Ghi tăng TS", units, cost, QStringLiteral("1-10001"))
        || !row(QStringLiteral("1-10001"), "PC 1", "05/01/2026", "Ghi tăng TS", units, 0, cost, 0, 0))
        return false;
    // A depreciation of the year's table: a history row, one total line of no card link.
    s_tableDep = dep < 0 ? -dep : 0;
    if (dep < 0 && !row(QString(), "", "10/01/2026", "haomonnam2026", 0, 0, 0, 0, -dep))
        return false;
    if (dep > 0
        && !(header(9, "Phiếu chi", "PC 9", "06/01/2026")
             && line(9, 1, "4661", "2141", "Ghi tăng hao mòn", 0, dep, QStringLiteral("9-10001"))
             && row(QStringLiteral("9-10001"), "PC 9", "06/01/2026", "Ghi tăng hao mòn", 0, 0, 0, 0, dep)))
        return false;
    return TinhlaiTSCD(app().DulieuVTTS, 1).status == AssetRecompute::Ok;
}

qint64 TestNapAssetAccount::later(const char *code, const char *date, const char *no, const char *co, const char *kind,
                                  qint64 units, qint64 amount)
{
    const qint64 id = num(app().DulieuTCCD, QStringLiteral("SELECT max(id) + 1 FROM chungtu"));
    const QString link = QStringLiteral("%1-10001").arg(id);
    const bool increase = QString::fromUtf8(no).startsWith(QLatin1String("211"));
    const bool units_ = QString::fromUtf8(kind).contains(QStringLiteral("số lượng"));
    if (!header(id, "Phiếu chi", code, date)
        || !line(id, 1, no, co, kind, units * 1000, amount * 1000, link)
        || !row(link, code, date, kind, units_ && increase ? units * 1000 : 0, units_ && !increase ? units * 1000 : 0,
                increase ? amount * 1000 : 0, increase ? 0 : amount * 1000, 0)
        || TinhlaiTSCD(app().DulieuVTTS, 1).status != AssetRecompute::Ok)
        return 0;
    return id;
}

bool TestNapAssetAccount::openOn(qint64 id)
{
    if (!openWindow() || !m_window->list().findId(id))
        return false;
    m_window->Data1_Reposition();
    m_window->activateWindow();
    return QTest::qWaitForWindowActive(m_window->window()) && m_window->list().currentId() == id;
}

bool TestNapAssetAccount::typeCell(int row, LineColumn column, const QString &text)
{
    QLineEdit *editor = openEditor(row, column);
    if (!editor)
        return false;
    if (!QTest::qWaitFor([&] { return editor->hasFocus(); }))
        return false;
    return userkeys::retype(text) && userkeys::press(Qt::Key_Return);
}

bool TestNapAssetAccount::typeLine(int row, const char *no, const char *co, const char *kind)
{
    if (!typeCell(row, LineColumn::TKno, QString::fromUtf8(no)) || !typeCell(row, LineColumn::TKco, QString::fromUtf8(co))
        || !typeCell(row, LineColumn::Diengiai, QStringLiteral("Máy in"))
        || !typeCell(row, LineColumn::LoaibuttoanTS, QString::fromUtf8(kind)))
        return false;
    NapLineGrid *grid = lineGrid();
    const QModelIndex at = grid->model()->index(row, int(LineColumn::TenVTTS));
    grid->scrollTo(at);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
    if (!QTest::qWaitFor([&] { return grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget()); }))
        return false;
    bool chose = false;
    chooseInNextPickList(&chose);
    userkeys::press(Qt::Key_F5);
    // Without a window manager the hidden list stays the active window.
    m_window->activateWindow();
    return chose && QTest::qWaitForWindowActive(m_window->window())
        && QTest::qWaitFor([&] { return grid->hasFocus(); });
}

// 211 and 214 of card 1's link against the card; its units not below 0.
void TestNapAssetAccount::checkAccounts()
{
    QSqlQuery q = tc().query(QStringLiteral("SELECT ifnull(sum(CASE WHEN Matkno LIKE '211%' THEN Sotienvnd END), 0)"
                                            " - ifnull(sum(CASE WHEN Matkco LIKE '211%' THEN Sotienvnd END), 0),"
                                            " ifnull(sum(CASE WHEN Matkco LIKE '214%' THEN Sotienvnd END), 0)"
                                            " - ifnull(sum(CASE WHEN Matkno LIKE '214%' THEN Sotienvnd END), 0)"
                                            " FROM chitietct WHERE IDTSCD = 50001"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), num(vtts(), QStringLiteral("SELECT Nguyengia FROM TSCD WHERE id = 1")));
    QCOMPARE(q.value(1).toLongLong() + s_tableDep, num(vtts(), QStringLiteral("SELECT Sotienhaomonluyke FROM TSCD WHERE id = 1")));
    QVERIFY(num(vtts(), QStringLiteral("SELECT soluong FROM TSCD WHERE id = 1")) >= 0);
}

qint64 TestNapAssetAccount::saveEntered()
{
    m_messages->texts.clear();
    if (!userkeys::alt('G') || !QTest::qWaitFor([&] { return text("Txtchedorieng") == QStringLiteral("xem"); }, 2000))
        return 0;
    return m_window->list().currentId();
}

void TestNapAssetAccount::earlierVoucherChanged_data()
{
    QTest::addColumn<QString>("change");   // "quantity n", "amount x", "delete"
    QTest::addColumn<bool>("revalued");    // the card revalued down by PC 2 before the sale
    QTest::addColumn<qint64>("units");
    QTest::addColumn<qint64>("cost");
    QTest::addColumn<qint64>("sold");      // units sold by PC 3 after it (for all that was left)
    QTest::addColumn<QString>("message");  // "" when saved; its units and cost then
    QTest::addColumn<qint64>("unitsAfter");
    QTest::addColumn<qint64>("costAfter");
    // 8 at 1.000.000, all 8 sold: cut to 6 the sale would take 8 of 6.
    QTest::newRow("purchase quantity cut after all were sold")
        << "quantity 6" << false << qint64(8) << qint64(8000000) << qint64(8)
        << "Tài sản 4-0001 Máy in: số lượng còn lại sẽ nhỏ hơn 0" << qint64(0) << qint64(0);
    // Both disposed: the card is at 0 whatever the purchase; 211 would be at 58.361.061 - 58.361.062.
    QTest::newRow("purchase amount corrected after all were sold")
        << "amount 58.361.061" << false << qint64(2) << qint64(58361062) << qint64(2)
        << "Tài sản 4-0001 Máy in: nguyên giá trên thẻ 0, trên tài khoản 211 (213, 005) -1; chứng từ PC 3 (15/01/2026) sẽ "
           "ghi giảm nguyên giá trên thẻ 58.361.061, các dòng của nó ghi giảm 58.361.062."
        << qint64(0) << qint64(0);
    // Nothing after it: the card and 211 both go to 12.000.000.
    QTest::newRow("purchase amount corrected while the units are held")
        << "amount 12.000.000" << false << qint64(2) << qint64(10000000) << qint64(0) << "" << qint64(2)
        << qint64(12000000);
    // 53.491.844 - 2.230.536 = 51.261.308 sold: without the revaluation 211 keeps 2.230.536.
    QTest::newRow("revaluation deleted after all were sold")
        << "delete" << true << qint64(9) << qint64(53491844) << qint64(9)
        << "Tài sản 4-0001 Máy in: nguyên giá trên thẻ 0, trên tài khoản 211 (213, 005) 2.230.536; chứng từ PC 3 "
           "(15/01/2026) sẽ ghi giảm nguyên giá trên thẻ 53.491.844, các dòng của nó ghi giảm 51.261.308." << qint64(0)
        << qint64(0);
}

void TestNapAssetAccount::earlierVoucherChanged()
{
    QFETCH(QString, change);
    QFETCH(bool, revalued);
    QFETCH(qint64, units);
    QFETCH(qint64, cost);
    QFETCH(qint64, sold);
    QFETCH(QString, message);
    QFETCH(qint64, unitsAfter);
    QFETCH(qint64, costAfter);
    QVERIFY(buyCard(units, cost, 0));
    qint64 changed = 1, left = cost;
    if (revalued) {
        changed = later("PC 2", "10/01/2026", "4661", "2111", "ĐC giảm nguyên giá", 0, 2230536);
        QVERIFY(changed);
        left -= 2230536;
    }
    if (sold)
        QVERIFY(later("PC 3", "15/01/2026", "1111", "2111", "ĐC giảm số lượng", sold, left));
    checkAccounts();
    const QStringList before = DataSetFixture::snapshot({&tc(), &vtts()});
    QVERIFY(openOn(changed));
    m_messages->texts.clear();
    m_messages->answers << QStringLiteral("yes");
    if (change == QLatin1String("delete")) {
        QVERIFY(userkeys::alt('X'));
    } else {
        QVERIFY(userkeys::alt('S'));
        QCOMPARE(text("Txtchedorieng"), QStringLiteral("sua"));
        const bool quantity = change.startsWith(QLatin1String("quantity"));
        QVERIFY(typeCell(0, quantity ? LineColumn::Soluong : LineColumn::SotienVND, change.section(' ', 1)));
        m_messages->texts.clear();
        QVERIFY(userkeys::alt('G'));
    }
    // The refusal is the last message (after the delete's question).
    const QString told = m_messages->texts.value(m_messages->texts.size() - 1);
    if (message.isEmpty()) {
        QTRY_COMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
    } else {
        QVERIFY2(told.startsWith(change == QLatin1String("delete") ? QStringLiteral("Không xoá được chứng từ này")
                                                                    : QStringLiteral("Không ghi được chứng từ này")),
                 qPrintable(told));
        QVERIFY2(told.contains(message), qPrintable(told));
        // The later voucher that took the card as the changed one left it.
        QVERIFY2(told.contains(QStringLiteral("Các chứng từ sau đã ghi tài sản này theo chứng từ này: PC 3 (15/01/2026).")),
                 qPrintable(told));
        // The way out: no edit of PC 3 is taken while this voucher stands as
        // it is; where PC 3 would sell units no longer there, it could not
        // come back after a delete: only this voucher's lines are mended.
        const bool stranded = message.contains(QStringLiteral("số lượng còn lại sẽ nhỏ hơn 0"));
        QVERIFY2(told.endsWith(stranded ? QStringLiteral("\nCần sửa lại các dòng của chứng từ.")
                               : change == QLatin1String("delete")
                                   ? QStringLiteral("\nCần xoá các chứng từ sau nó trước (từ chứng từ sau cùng), rồi xoá chứng "
                                                    "từ này và nhập lại các chứng từ đã xoá.")
                                   : QStringLiteral("\nCần sửa lại các dòng của chứng từ; hoặc xoá các chứng từ sau nó (từ "
                                                    "chứng từ sau cùng), ghi lại chứng từ này rồi nhập lại các chứng từ đã "
                                                    "xoá.")),
                 qPrintable(told));
        QCOMPARE(DataSetFixture::snapshot({&tc(), &vtts()}), before);
    }
    checkAccounts();
    QCOMPARE(num(vtts(), QStringLiteral("SELECT soluong FROM TSCD WHERE id = 1")), unitsAfter * 1000);
    QCOMPARE(num(vtts(), QStringLiteral("SELECT Nguyengia FROM TSCD WHERE id = 1")), costAfter * 1000);
}

namespace {
const QString kTabled = QStringLiteral("Máy in 4-0001 đã tính hao mòn năm 2026 nên không được phép ghi giảm.\nNếu muốn ghi "
                                       "giảm tài sản này, cần phải xoá bảng tính hao mòn năm 2026 trước đã.");
} // namespace

void TestNapAssetAccount::newVoucherOnTheCard_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<qint64>("cost");
    QTest::addColumn<qint64>("dep");
    // Lines: debit, credit, kind, then what is typed: "q n" the quantity, "a x" the amount ("a" empties it).
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("amounts");   // the amount cells before the save
    QTest::addColumn<QString>("message");       // "" when saved
    QTest::addColumn<qint64>("costAfter");
    // 10.000.001 over 8: 3 x 1.250.000,125 = 3.750.000; the 5 left take 10.000.001 - 3.750.000.
    QTest::newRow("two sales of one card, the second all that is left")
        << qint64(8) << qint64(10000001) << qint64(0)
        << QStringList{"1111 2111 ĐC giảm số lượng|q 3", "1111 2111 ĐC giảm số lượng|q 5"}
        << QStringList{"3.750.000", "6.250.001"} << "" << qint64(0);
    QTest::newRow("two sales of one card, 5 and 5 of 8")
        << qint64(8) << qint64(8000000) << qint64(0)
        << QStringList{"1111 2111 ĐC giảm số lượng|q 5", "1111 2111 ĐC giảm số lượng|q 5"}
        << QStringList{"5.000.000", "5.000.000"} << "Tài sản 4-0001 Máy in: số lượng còn lại sẽ nhỏ hơn 0"
        << qint64(8000000);
    // 10.000.000 / 3 = 3.333.333,33 a unit; a sale keeps its amount within a đồng and a half.
    QTest::newRow("sale amount typed over the proposal")
        << qint64(3) << qint64(10000000) << qint64(0) << QStringList{"1111 2111 ĐC giảm số lượng|q 1|a 4.000.000"}
        << QStringList{"4.000.000"}
        << "dòng 1: số tiền 4.000.000, 1 đơn vị bán chỉ ghi giảm được từ 3.333.332 đến 3.333.334 đồng"
        << qint64(10000000);
    QTest::newRow("sale amount typed within its range")
        << qint64(3) << qint64(10000000) << qint64(0) << QStringList{"1111 2111 ĐC giảm số lượng|q 1|a 3.333.334"}
        << QStringList{"3.333.334"} << "" << qint64(6666666);
    // 9 at 1.000.000 and 6 added at the running price: 15.000.000 on the card, 9.000.000 on 211.
    QTest::newRow("units added with the amount emptied")
        << qint64(9) << qint64(9000000) << qint64(0) << QStringList{"2111 1111 ĐC tăng số lượng|q 6|a"}
        << QStringList{""} << "nguyên giá trên thẻ 15.000.000, trên tài khoản 211 (213, 005) 9.000.000"
        << qint64(9000000);
    // The remaining 2.000.000 off 211: 1.000.000 of cost and all the depreciation stay on the accounts.
    QTest::newRow("disposal without its depreciation line")
        << qint64(1) << qint64(3000000) << qint64(1000000) << QStringList{"4661 2111 Ghi giảm GT còn lại"}
        << QStringList{"2.000.000"}
        << "nguyên giá trên thẻ 0, trên tài khoản 211 (213, 005) 1.000.000; hao mòn trên thẻ 0, trên tài khoản 214 "
           "1.000.000; dòng 1 ghi giảm hết số lượng còn lại nhưng không có dòng \"Ghi giảm hao mòn\" của tài sản này: "
           "cần thêm dòng \"Ghi giảm hao mòn\" ghi Nợ 214, Có 2111 số tiền 1.000.000."
        << qint64(3000000);
    // All sold at the cost held: 211 follows the card; the 1.000.000 of
    // depreciation the card writes off stays on 214.
    QTest::newRow("sale of all units without its depreciation line")
        << qint64(2) << qint64(4000000) << qint64(1000000) << QStringList{"1111 2111 ĐC giảm số lượng"}
        << QStringList{"4.000.000"}
        << "Tài sản 4-0001 Máy in: hao mòn trên thẻ 0, trên tài khoản 214 1.000.000; dòng 1 ghi giảm hết số lượng còn "
           "lại nhưng không có dòng \"Ghi giảm hao mòn\" của tài sản này: cần thêm dòng \"Ghi giảm hao mòn\" ghi Nợ 214 "
           "(Có một tài khoản ngoài 211, 213, 005) số tiền 1.000.000.\nCần sửa lại các dòng của chứng từ."
        << qint64(4000000);
    // The year's depreciation table holds the card: no sale of it, whatever
    // its lines, until the table goes.
    QTest::newRow("sale of all units depreciated by the year's table, without its depreciation line")
        << qint64(2) << qint64(4000000) << qint64(-1000000) << QStringList{"1111 2111 ĐC giảm số lượng"}
        << QStringList{"4.000.000"} << kTabled << qint64(4000000);
    QTest::newRow("sale of all units depreciated by the year's table, with its depreciation line")
        << qint64(2) << qint64(4000000) << qint64(-1000000)
        << QStringList{"1111 2111 ĐC giảm số lượng", "2141 4661 Ghi giảm hao mòn"} << QStringList{"4.000.000", "1.000.000"}
        << kTabled << qint64(4000000);
    // 600.000 of the 1.000.000 taken off 214: 400.000 stays there.
    QTest::newRow("sale of all units with too little depreciation")
        << qint64(2) << qint64(4000000) << qint64(1000000)
        << QStringList{"1111 2111 ĐC giảm số lượng", "2141 4661 Ghi giảm hao mòn|a 600.000"}
        << QStringList{"4.000.000", "600.000"}
        << "hao mòn trên thẻ 0, trên tài khoản 214 400.000; dòng 2 (\"Ghi giảm hao mòn\" của dòng 1) ghi Nợ 214 "
           "600.000, hao mòn của số lượng ghi giảm là 1.000.000."
        << qint64(4000000);
    // 10.000.000 and 2.000.000 over 4: each unit takes 2.500.000 and 500.000.
    QTest::newRow("two sales of one card, each with its depreciation line")
        << qint64(4) << qint64(10000000) << qint64(2000000)
        << QStringList{"1111 2111 ĐC giảm số lượng|q 1", "2141 4661 Ghi giảm hao mòn|q 1", "1111 2111 ĐC giảm số lượng|q 1",
                       "2141 4661 Ghi giảm hao mòn|q 1"}
        << QStringList{"2.500.000", "500.000", "2.500.000", "500.000"} << "" << qint64(5000000);
    // The remaining 8.000.000 over 4: 2.000.000 and 500.000 a unit.
    QTest::newRow("two disposals of one card, each with its depreciation line")
        << qint64(4) << qint64(10000000) << qint64(2000000)
        << QStringList{"4661 2111 Ghi giảm GT còn lại|q 1", "2141 2111 Ghi giảm hao mòn|q 1",
                       "4661 2111 Ghi giảm GT còn lại|q 1", "2141 2111 Ghi giảm hao mòn|q 1"}
        << QStringList{"2.000.000", "500.000", "2.000.000", "500.000"} << "" << qint64(5000000);
    // Grouped: both sales, then both depreciation lines; each depreciation
    // line goes with the sale of its units.
    QTest::newRow("two sales of one card, their depreciation lines after them")
        << qint64(6) << qint64(6000000) << qint64(600000)
        << QStringList{"1111 2111 ĐC giảm số lượng|q 1", "1111 2111 ĐC giảm số lượng|q 2", "2141 4661 Ghi giảm hao mòn|q 1",
                       "2141 4661 Ghi giảm hao mòn|q 2"}
        << QStringList{"1.000.000", "2.000.000", "100.000", "200.000"} << "" << qint64(3000000);
    QTest::newRow("two sales of one card, their depreciation lines before them")
        << qint64(6) << qint64(6000000) << qint64(600000)
        << QStringList{"2141 4661 Ghi giảm hao mòn|q 1", "2141 4661 Ghi giảm hao mòn|q 2", "1111 2111 ĐC giảm số lượng|q 1",
                       "1111 2111 ĐC giảm số lượng|q 2"}
        << QStringList{"100.000", "200.000", "1.000.000", "2.000.000"} << "" << qint64(3000000);
    // 1 and 6 of 8, amounts as the pick gives them, grouped.
    QTest::newRow("two disposals of one card, grouped")
        << qint64(8) << qint64(10000001) << qint64(1000001)
        << QStringList{"4661 2111 Ghi giảm GT còn lại|q 1", "4661 2111 Ghi giảm GT còn lại|q 6",
                       "2141 2111 Ghi giảm hao mòn|q 1", "2141 2111 Ghi giảm hao mòn|q 6"}
        << QStringList{"1.125.000", "6.750.000", "125.000", "750.001"} << "" << qint64(1250000);
    // Written back beyond what the card holds at the voucher's date: what it holds is quoted.
    QTest::newRow("sale with its depreciation line over what is held")
        << qint64(2) << qint64(4000000) << qint64(1000000)
        << QStringList{"1111 2111 ĐC giảm số lượng|q 1", "2141 4661 Ghi giảm hao mòn|q 1|a 2.000.000"}
        << QStringList{"2.000.000", "2.000.000"} << "dòng 2 ghi giảm hao mòn 2.000.000, ngày DATE tài sản chỉ còn hao mòn luỹ kế 1.000.000."
        << qint64(4000000);
    // The disposal's two lines: the depreciation of its units, and the rest of their cost.
    QTest::newRow("disposal with its depreciation line off its share")
        << qint64(4) << qint64(10000000) << qint64(2000000)
        << QStringList{"4661 2111 Ghi giảm GT còn lại|q 1", "2141 2111 Ghi giảm hao mòn|q 1|a 800.000"}
        << QStringList{"2.000.000", "800.000"}
        << "1 đơn vị ghi giảm chỉ ghi giảm được nguyên giá từ 2.499.999 đến 2.500.001 đồng, hao mòn của chúng là 500.000: dòng "
           "1 cần ghi số tiền 2.000.000, dòng 2 (\"Ghi giảm hao mòn\") số tiền 500.000."
        << qint64(10000000);
    QTest::newRow("two sales of one card, together more than held")
        << qint64(3) << qint64(3000000) << qint64(0)
        << QStringList{"1111 2111 ĐC giảm số lượng|q 2", "1111 2111 ĐC giảm số lượng|q 2"}
        << QStringList{"2.000.000", "2.000.000"}
        << "dòng 1 ghi giảm 2 đơn vị, dòng 2 ghi giảm 2 đơn vị, ngày DATE tài sản chỉ còn 3 đơn vị"
        << qint64(3000000);
    QTest::newRow("disposal with its depreciation line")
        << qint64(1) << qint64(3000000) << qint64(1000000)
        << QStringList{"4661 2111 Ghi giảm GT còn lại", "2141 2111 Ghi giảm hao mòn"}
        << QStringList{"2.000.000", "1.000.000"} << "" << qint64(0);
}

void TestNapAssetAccount::newVoucherOnTheCard()
{
    QFETCH(qint64, units);
    QFETCH(qint64, cost);
    QFETCH(qint64, dep);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, amounts);
    QFETCH(QString, message);
    QFETCH(qint64, costAfter);
    QVERIFY(buyCard(units, cost, dep));
    checkAccounts();
    QVERIFY(openOn(1));
    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList parts = lines.at(i).split('|');
        const QStringList head = parts.first().split(' ');
        QVERIFY(typeLine(i, qPrintable(head.at(0)), qPrintable(head.at(1)),
                         head.mid(2).join(' ').toUtf8().constData()));
        for (const QString &typed : parts.mid(1))
            QVERIFY(typeCell(i, typed.startsWith('q') ? LineColumn::Soluong : LineColumn::SotienVND, typed.mid(2)));
    }
    NapLineGrid *grid = lineGrid();
    for (int i = 0; i < amounts.size(); ++i)
        QCOMPARE(grid->model()->index(i, int(LineColumn::SotienVND)).data().toString(), amounts.at(i));
    const QStringList before = DataSetFixture::snapshot({&tc(), &vtts()});
    message.replace(QStringLiteral("DATE"), text("Txtngayct").trimmed());
    m_messages->texts.clear();
    QVERIFY(userkeys::alt('G'));
    const QString told = m_messages->texts.value(m_messages->texts.size() - 1);
    if (message.isEmpty()) {
        QTRY_VERIFY2(text("Txtchedorieng") == QStringLiteral("xem"), qPrintable(m_messages->texts.join('\n')));
    } else {
        QVERIFY2(told.startsWith(QStringLiteral("Không ghi được chứng từ này")), qPrintable(told));
        QVERIFY2(told.contains(message), qPrintable(told));
        QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
        QCOMPARE(DataSetFixture::snapshot({&tc(), &vtts()}), before);
    }
    checkAccounts();
    AssetVoucherSteps::checkRows(1);
    QCOMPARE(num(vtts(), QStringLiteral("SELECT Nguyengia FROM TSCD WHERE id = 1")), costAfter * 1000);
}

// PC 2, PC 3 and PC 4 of one date, entered in that order, sell 2, 3 and 3
// of 8: PC 3 raised to 4 leaves PC 4 taking 3 of 2. Only PC 4 took the
// card as PC 3 left it.
void TestNapAssetAccount::sameDateVoucherEnteredBeforeIsNotLater()
{
    QVERIFY(buyCard(8, 8000000, 0));
    QVERIFY(later("PC 2", "15/01/2026", "1111", "2111", "ĐC giảm số lượng", 2, 2000000));
    const qint64 changed = later("PC 3", "15/01/2026", "1111", "2111", "ĐC giảm số lượng", 3, 3000000);
    QVERIFY(changed);
    QVERIFY(later("PC 4", "15/01/2026", "1111", "2111", "ĐC giảm số lượng", 3, 3000000));
    const QStringList before = DataSetFixture::snapshot({&tc(), &vtts()});
    QVERIFY(openOn(changed));
    QVERIFY(userkeys::alt('S'));
    QVERIFY(typeCell(0, LineColumn::Soluong, QStringLiteral("4")));
    m_messages->texts.clear();
    QVERIFY(userkeys::alt('G'));
    const QString told = m_messages->texts.value(m_messages->texts.size() - 1);
    // 211: 8.000.000 - 2.000.000 - 4.000.000 - 3.000.000.
    QVERIFY2(told.contains(QStringLiteral("Tài sản 4-0001 Máy in: số lượng còn lại sẽ nhỏ hơn 0; nguyên giá trên thẻ 0, trên "
                                          "tài khoản 211 (213, 005) -1.000.000. Các chứng từ sau đã ghi tài sản này theo "
                                          "chứng từ này: PC 4 (15/01/2026).")),
             qPrintable(told));
    QVERIFY2(!told.contains(QStringLiteral("PC 2")), qPrintable(told));
    QCOMPARE(DataSetFixture::snapshot({&tc(), &vtts()}), before);
    checkAccounts();
}

// A revaluation picked from the card by F5 and a sale of one unit entered
// after it on the same date, both in the window; the revaluation opened
// again (Alt+S), its line text typed again and saved (Alt+G): its picked
// line writes its history row anew, in the place the row had, so the sale
// still takes the card as the revaluation left it and the edit saves.
void TestNapAssetAccount::editThatMovesNothingSaves()
{
    QVERIFY(buyCard(8, 8000000, 0));
    QVERIFY(openOn(1));
    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QVERIFY(typeLine(0, "4661", "2111", "ĐC giảm nguyên giá"));
    QVERIFY(typeCell(0, LineColumn::SotienVND, QStringLiteral("800.000")));
    const qint64 revaluation = saveEntered();
    QVERIFY2(revaluation > 0, qPrintable(m_messages->texts.join('\n')));
    // The picked line keeps its mark until the voucher is edited.
    QCOMPARE(num(tc(), QStringLiteral("SELECT IDloaitien FROM chitietct WHERE idct = ?"), {revaluation}), qint64(9999));
    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
    QVERIFY(typeLine(0, "1111", "2111", "ĐC giảm số lượng"));
    QVERIFY(typeCell(0, LineColumn::Soluong, QStringLiteral("1")));
    QCOMPARE(lineGrid()->model()->index(0, int(LineColumn::SotienVND)).data().toString(), QStringLiteral("900.000"));
    const qint64 sale = saveEntered();
    QVERIFY2(sale > 0 && sale != revaluation, qPrintable(m_messages->texts.join('\n')));
    const QString date = QStringLiteral("SELECT ngayctchuan FROM chungtu WHERE id = ?");
    QCOMPARE(tc().scalar(date, {sale}).toString(), tc().scalar(date, {revaluation}).toString());
    checkAccounts();
    AssetVoucherSteps::checkRows(1);
    const QString rowOf = QStringLiteral("SELECT r.id FROM chitietNGHM r WHERE r.linkCTTS = ?");
    const QString linkOf = QStringLiteral("SELECT linkCTTS FROM chitietct WHERE idct = ?");
    const qint64 rowBefore = num(vtts(), rowOf, {tc().scalar(linkOf, {revaluation})});
    QVERIFY(rowBefore > 0 && rowBefore < num(vtts(), rowOf, {tc().scalar(linkOf, {sale})}));
    for (int time = 0; time < 2; ++time) {
        QVERIFY(openOn(revaluation));
        QVERIFY(userkeys::alt('S'));
        QCOMPARE(text("Txtchedorieng"), QStringLiteral("sua"));
        QVERIFY(typeCell(0, LineColumn::Diengiai, QStringLiteral("Máy in")));
        QVERIFY2(saveEntered() == revaluation, qPrintable(m_messages->texts.join('\n')));
        QCOMPARE(num(tc(), QStringLiteral("SELECT IDloaitien FROM chitietct WHERE idct = ?"), {revaluation}), qint64(0));
        // The row written anew keeps its place among the card's rows.
        QCOMPARE(num(vtts(), rowOf, {tc().scalar(linkOf, {revaluation})}), rowBefore);
        checkAccounts();
        AssetVoucherSteps::checkRows(1);
    }
    QCOMPARE(num(vtts(), QStringLiteral("SELECT Nguyengia FROM TSCD WHERE id = 1")), qint64(6300000000));
}

// A disposal typed without the card's name: the save asks for the card,
// it is picked, and the year's table of that card refuses the disposal;
// nothing is stored. The table deleted as told, Alt+G again saves it,
// the line naming the card picked.
void TestNapAssetAccount::tabledCardPickedAtTheSaveRefused()
{
    QVERIFY(buyCard(2, 20000000, -4000000));
    QVERIFY(openOn(1));
    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    const auto typeDisposal = [&] {
        return typeCell(0, LineColumn::TKno, QStringLiteral("4661")) && typeCell(0, LineColumn::TKco, QStringLiteral("2111"))
            && typeCell(0, LineColumn::Diengiai, QStringLiteral("Thanh lý"))
            && typeCell(0, LineColumn::LoaibuttoanTS, QStringLiteral("Ghi giảm GT còn lại"))
            && typeCell(0, LineColumn::Soluong, QStringLiteral("1"))
            && typeCell(0, LineColumn::SotienVND, QStringLiteral("8.000.000"));
    };
    QVERIFY(typeDisposal());
    const QStringList before = DataSetFixture::snapshot({&tc(), &vtts()});
    bool chose = false;
    chooseInNextPickList(&chose);
    m_messages->texts.clear();
    m_messages->answers = {QStringLiteral("no"), QStringLiteral("no"), QStringLiteral("yes")};
    QVERIFY(userkeys::alt('G'));
    QTRY_VERIFY2(chose, qPrintable(m_messages->texts.join(QStringLiteral(" | "))));
    // Without a window manager the hidden list stays the active window.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window->window()));
    QTRY_VERIFY(m_messages->texts.join('\n').contains(kTabled));
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QCOMPARE(DataSetFixture::snapshot({&tc(), &vtts()}), before);

    // The way out: the table goes (its row here), then the same save.
    QVERIFY(DataSetFixture::run(vtts(), "DELETE FROM chitietNGHM WHERE LoaichitietNGHM LIKE 'haomonnam%'"));
    QVERIFY(TinhlaiTSCD(vtts(), 1).status == AssetRecompute::Ok);
    s_tableDep = 0;
    m_window->activateWindow();
    QTRY_VERIFY(m_window->window()->isAncestorOf(QApplication::focusWidget()));
    // The line keeps the card picked; without the table the unit takes half the cost.
    m_messages->texts.clear();
    m_messages->answers = {QStringLiteral("no")};
    QVERIFY(userkeys::alt('G'));
    QTRY_VERIFY(m_messages->texts.join('\n').contains(QStringLiteral("chỉ ghi giảm được từ 9.999.999 đến 10.000.001 đồng")));
    QVERIFY(typeCell(0, LineColumn::SotienVND, QStringLiteral("10.000.000")));
    m_messages->texts.clear();
    m_messages->answers = {QStringLiteral("no")};
    QVERIFY(userkeys::alt('G'));
    QTRY_VERIFY2(text("Txtchedorieng") == QStringLiteral("xem"), qPrintable(m_messages->texts.join('\n')));
    checkAccounts();
    AssetVoucherSteps::checkRows(1);
    QCOMPARE(num(vtts(), QStringLiteral("SELECT soluong FROM TSCD WHERE id = 1")), qint64(1000));
    QCOMPARE(tc().scalar(QStringLiteral("SELECT TenVTTS || ' ' || MasoVTTS FROM chitietct WHERE Matkno = '4661'")).toString(),
             QStringLiteral("Máy in 4-0001"));
}

// 3 bought for 9.000.000 and revalued by 3.000.000 on 28/12: all 3 sold
// by the pick at an earlier date would leave the revaluation on no units,
// whatever amount the sale takes, so only a date after it is told; that
// date typed into the date box, Alt+G saves with the card and its rows
// with their lines.
void TestNapAssetAccount::backDatedSaleToldOnlyALaterDate()
{
    QVERIFY(buyCard(3, 9000000, 0));
    QVERIFY(later("PC 2", "28/12/2026", "2111", "4661", "ĐC tăng nguyên giá", 0, 3000000));
    s_tableDep = 0;
    checkAccounts();
    QVERIFY(openOn(1));
    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QVERIFY(text("Txtngayct").trimmed() != QStringLiteral("28/12/2026"));
    QVERIFY(typeLine(0, "1111", "2111", "ĐC giảm số lượng"));
    const QStringList before = DataSetFixture::snapshot({&tc(), &vtts()});
    m_messages->texts.clear();
    QVERIFY(userkeys::alt('G'));
    const QString told = m_messages->texts.value(m_messages->texts.size() - 1);
    QVERIFY2(told.contains(QStringLiteral("chứng từ PC 2 (28/12/2026) sẽ ghi vào thẻ nguyên giá 0, các dòng của nó ghi "
                                          "3.000.000")),
             qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("\nCần ghi chứng từ này với ngày từ 28/12/2026 trở đi")), qPrintable(told));
    QVERIFY2(!told.contains(QStringLiteral("Cần sửa lại")), qPrintable(told));
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QCOMPARE(DataSetFixture::snapshot({&tc(), &vtts()}), before);

    QVERIFY(userkeys::typeInto(child<QLineEdit>("Txtngayct"), QStringLiteral("28/12/2026")));
    QVERIFY(userkeys::press(Qt::Key_Return));
    m_messages->texts.clear();
    QVERIFY(userkeys::alt('G'));
    QTRY_VERIFY2(text("Txtchedorieng") == QStringLiteral("xem"), qPrintable(m_messages->texts.join('\n')));
    checkAccounts();
    AssetVoucherSteps::checkRows(1);
    QCOMPARE(num(vtts(), QStringLiteral("SELECT soluong FROM TSCD WHERE id = 1")), qint64(0));
}

// A card of 1 unit (10.000.000, depreciation 1.000.000); one voucher typed
// by keys: "Ghi tăng hao mòn" 400.000, "Ghi giảm GT còn lại" and "Ghi giảm
// hao mòn" picked by F5. The increase is no part of the disposal: Alt+G is
// refused quoting what the disposal's two lines must take, nothing stored;
// those amounts typed, Alt+G saves the card emptied of cost and
// depreciation.
void TestNapAssetAccount::depreciationBesideADisposalByKeys()
{
    QVERIFY(buyCard(1, 10000000, 1000000));
    QVERIFY(openOn(1));
    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QVERIFY(typeLine(0, "4661", "2141", "Ghi tăng hao mòn"));
    QVERIFY(typeCell(0, LineColumn::SotienVND, QStringLiteral("400.000")));
    QVERIFY(typeLine(1, "4661", "2111", "Ghi giảm GT còn lại"));
    QVERIFY(typeLine(2, "2141", "2111", "Ghi giảm hao mòn"));
    const QStringList before = DataSetFixture::snapshot({&tc(), &vtts()});
    m_messages->texts.clear();
    m_messages->answers = {QStringLiteral("no")};
    QVERIFY(userkeys::alt('G'));
    QTRY_VERIFY2(m_messages->texts.join('\n').contains(QStringLiteral("dòng 2 cần ghi số tiền 8.600.000, dòng 3 (\"Ghi giảm "
                                                                      "hao mòn\") số tiền 1.400.000.\nCần sửa lại các dòng "
                                                                      "của chứng từ.")),
                 qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QCOMPARE(DataSetFixture::snapshot({&tc(), &vtts()}), before);

    m_window->activateWindow();
    QTRY_VERIFY(m_window->window()->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(typeCell(1, LineColumn::SotienVND, QStringLiteral("8.600.000")));
    QVERIFY(typeCell(2, LineColumn::SotienVND, QStringLiteral("1.400.000")));
    m_messages->texts.clear();
    m_messages->answers = {QStringLiteral("no")};
    QVERIFY(userkeys::alt('G'));
    QTRY_VERIFY2(text("Txtchedorieng") == QStringLiteral("xem"), qPrintable(m_messages->texts.join('\n')));
    checkAccounts();
    AssetVoucherSteps::checkRows(1);
    QCOMPARE(vtts().scalar(QStringLiteral("SELECT soluong || '/' || Nguyengia || '/' || Sotienhaomonluyke FROM TSCD")).toString(),
             QStringLiteral("0/0/0"));
}

// A card of 2 units whose 2027 table is saved (its row of 31/12/2027);
// in 2026 a sale of both units picked by F5 and dated 20/11/2026: Alt+G is
// refused naming the 2027 table, nothing stored. That table deleted as
// told, Alt+G again saves, the card of no units holding nothing.
void TestNapAssetAccount::saleUnderALaterYearsTableByKeys()
{
    QVERIFY(buyCard(2, 20000000, 0));
    QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, LoaichitietNGHM, Sohaomontang, "
                                        "nam) VALUES (1, '31/12/2027', '20271231', 'haomonnam', 2400000000, '2027')"));
    QVERIFY(TinhlaiTSCD(vtts(), 1).status == AssetRecompute::Ok);
    s_tableDep = 2400000000;
    QVERIFY(openOn(1));
    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Txtngayct"), QStringLiteral("20/11/2026")));
    QVERIFY(userkeys::press(Qt::Key_Return));
    QVERIFY(typeLine(0, "1111", "2111", "ĐC giảm số lượng"));
    const QStringList before = DataSetFixture::snapshot({&tc(), &vtts()});
    m_messages->texts.clear();
    QVERIFY(userkeys::alt('G'));
    QTRY_VERIFY2(m_messages->texts.join('\n').contains(QStringLiteral("Máy in 4-0001 đã tính hao mòn năm 2027 nên không được "
                                                                      "phép ghi giảm.\nNếu muốn ghi giảm tài sản này, cần "
                                                                      "phải xoá bảng tính hao mòn năm 2027 trước đã.")),
                 qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QCOMPARE(DataSetFixture::snapshot({&tc(), &vtts()}), before);

    // The way out: the 2027 table goes (its row here), then the same save.
    QVERIFY(DataSetFixture::run(vtts(), "DELETE FROM chitietNGHM WHERE LoaichitietNGHM LIKE 'haomonnam%'"));
    QVERIFY(TinhlaiTSCD(vtts(), 1).status == AssetRecompute::Ok);
    s_tableDep = 0;
    m_window->activateWindow();
    QTRY_VERIFY(m_window->window()->isAncestorOf(QApplication::focusWidget()));
    m_messages->texts.clear();
    QVERIFY(userkeys::alt('G'));
    QTRY_VERIFY2(text("Txtchedorieng") == QStringLiteral("xem"), qPrintable(m_messages->texts.join('\n')));
    checkAccounts();
    AssetVoucherSteps::checkRows(1);
    QCOMPARE(vtts().scalar(QStringLiteral("SELECT soluong || '/' || Nguyengia || '/' || Sotienhaomonluyke FROM TSCD")).toString(),
             QStringLiteral("0/0/0"));
}

// A card of 2 units (10.000.000, depreciation 1.000.000) with 3 units added
// on 20/03/2026; a disposal dated 10/03/2026 typed by keys, its two lines
// picked by F5 and 2 units typed: the pick takes the card as it stands (5
// units), 400.000 of depreciation, which would leave the card of no units
// at 10/03 holding 600.000. Alt+G is refused quoting what the lines must
// take, nothing stored; those amounts typed, Alt+G saves.
void TestNapAssetAccount::disposalEmptyingTheCardUnderLaterUnitsByKeys()
{
    QVERIFY(buyCard(2, 10000000, 1000000));
    QVERIFY(later("PC 10", "20/03/2026", "2111", "1111", "ĐC tăng số lượng", 3, 15000000));
    QVERIFY(openOn(1));
    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QVERIFY(userkeys::typeInto(child<QLineEdit>("Txtngayct"), QStringLiteral("10/03/2026")));
    QVERIFY(userkeys::press(Qt::Key_Return));
    QVERIFY(typeLine(0, "4661", "2111", "Ghi giảm GT còn lại"));
    QVERIFY(typeCell(0, LineColumn::Soluong, QStringLiteral("2")));
    QVERIFY(typeLine(1, "2141", "2111", "Ghi giảm hao mòn"));
    QVERIFY(typeCell(1, LineColumn::Soluong, QStringLiteral("2")));
    QCOMPARE(lineGrid()->model()->index(1, int(LineColumn::SotienVND)).data().toString(), QStringLiteral("400.000"));
    const QStringList before = DataSetFixture::snapshot({&tc(), &vtts()});
    m_messages->texts.clear();
    m_messages->answers = {QStringLiteral("no")};
    QVERIFY(userkeys::alt('G'));
    QTRY_VERIFY2(m_messages->texts.join('\n').contains(QStringLiteral("Tài sản 4-0001 Máy in: ngày 10/03/2026 tài sản không "
                                                                      "còn số lượng nào nhưng thẻ còn nguyên giá 0, hao mòn "
                                                                      "luỹ kế 600.000; dòng 1 cần ghi số tiền 9.000.000, "
                                                                      "dòng 2 (\"Ghi giảm hao mòn\") số tiền 1.000.000.")),
                 qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QCOMPARE(DataSetFixture::snapshot({&tc(), &vtts()}), before);

    m_window->activateWindow();
    QTRY_VERIFY(m_window->window()->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(typeCell(0, LineColumn::SotienVND, QStringLiteral("9.000.000")));
    QVERIFY(typeCell(1, LineColumn::SotienVND, QStringLiteral("1.000.000")));
    m_messages->texts.clear();
    m_messages->answers = {QStringLiteral("no")};
    QVERIFY(userkeys::alt('G'));
    QTRY_VERIFY2(text("Txtchedorieng") == QStringLiteral("xem"), qPrintable(m_messages->texts.join('\n')));
    checkAccounts();
    AssetVoucherSteps::checkRows(1);
    QCOMPARE(vtts().scalar(QStringLiteral("SELECT soluong || '/' || Nguyengia || '/' || Sotienhaomonluyke FROM TSCD")).toString(),
             QStringLiteral("3000/15000000000/0"));
}


void TestNapAssetAccount::lineOfNoCardByKeys_data()
{
    // PC 20, by keys: "delete" (Alt+X), "amount x" (Alt+S, the amount
    // typed, Alt+G) or "drop" (Alt+S, Ctrl+Shift+D on its first line,
    // Alt+G). Its first line is linked to no card: a depreciation line
    // carrying the link text of card 1's purchase row, as a line brought
    // in waits for its card ("depreciation"; a second line beside it), or
    // the 211 line that bought a desk entered in the asset window ("desk").
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("refusal");   // "" when done
    QTest::addColumn<QString>("back");      // what the way out types again ("" : the desk's card deleted)
    QTest::newRow("depreciation with the purchase row's text deleted") << "depreciation" << "delete" << QString() << QString();
    QTest::newRow("depreciation with the purchase row's text dropped") << "depreciation" << "drop" << QString() << QString();
    QTest::newRow("desk's purchase deleted")
        << "desk" << "delete"
        << "Không xoá được chứng từ này vì sổ tài sản sẽ không khớp với tài khoản.\nCác dòng tài khoản 211 (213, 005), 214 "
           "của chứng từ này không liên kết với thẻ tài sản nào: xoá chứng từ thì cuối năm 2026 tài khoản 211 (213, 005) là "
           "10.000.000 mà nguyên giá các thẻ tài sản cộng lại là 13.000.000 (nay hai số này bằng nhau).\nCần xoá trước thẻ "
           "của tài sản mà chứng từ này đã ghi (hoặc sửa các dòng chi tiết của thẻ cho khớp với tài khoản) trong cửa sổ tài "
           "sản, rồi xoá chứng từ này."
        << QString();
    QTest::newRow("desk's purchase amount changed")
        << "desk" << "amount 2.000.000"
        << "Không ghi được chứng từ này vì sổ tài sản sẽ không khớp với tài khoản.\nCác dòng tài khoản 211 (213, 005), 214 "
           "của chứng từ này không liên kết với thẻ tài sản nào: sửa chứng từ thì cuối năm 2026 tài khoản 211 (213, 005) là "
           "12.000.000 mà nguyên giá các thẻ tài sản cộng lại là 13.000.000 (nay hai số này bằng nhau).\nCần trả lại số tiền "
           "các dòng đó như trước (thẻ của tài sản nhập trong cửa sổ tài sản thì có thể sửa thẻ đó cho khớp trước, rồi sửa "
           "chứng từ)."
        << "3.000.000";
}

void TestNapAssetAccount::lineOfNoCardByKeys()
{
    QFETCH(QString, line);
    QFETCH(QString, change);
    QFETCH(QString, refusal);
    QFETCH(QString, back);
    QVERIFY(buyCard(2, 10000000, 0));
    const bool desk = line == QLatin1String("desk");
    QVERIFY(header(20, "Phiếu chi", "PC 20", "20/01/2026"));
    QVERIFY(DataSetFixture::run(
        tc(),
        "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Strsotienvnd, Sotienvnd, Diengiai, Loaitien, "
        "tennguonkinhphino, Tennguonkinhphico, LoaibuttoanTS, MasoVTTS, TenVTTS, IDTSCD, linkCTTS) VALUES (20, 1, ?, ?, ?, ?, "
        "?, 'Đồng Việt Nam', 'Kinh phí CĐ', 'Kinh phí CĐ', ?, ?, ?, 0, ?)",
        desk ? QVariantList{"2111", "1111", "3.000.000", 3000000000LL, "Mua bàn", "", "", "", ""}
             : QVariantList{"4661", "2141", "300.000", 300000000LL, "Hao mòn", "Ghi tăng hao mòn", "4-0001", "Máy in",
                            "20-10001"}));
    if (!desk) {
        // The purchase's key as a line brought in has it: beginning with PC 20's id.
        QVERIFY(DataSetFixture::run(tc(), "UPDATE chitietct SET linkCTTS = '20-10001' WHERE linkCTTS = '1-10001'"));
        QVERIFY(DataSetFixture::run(vtts(), "UPDATE chitietNGHM SET linkCTTS = '20-10001' WHERE linkCTTS = '1-10001'"));
        QVERIFY(DataSetFixture::run(
            tc(),
            "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Strsotienvnd, Sotienvnd, Diengiai, Loaitien, "
            "tennguonkinhphino, Tennguonkinhphico) VALUES (20, 2, '4661', '2141', '200.000', 200000000, 'Hao mòn', "
            "'Đồng Việt Nam', 'Kinh phí CĐ', 'Kinh phí CĐ')"));
    }
    if (desk) {
        QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO TSCD (id, tents, sohieuts, MaloaiTS, SoTS) VALUES "
                                            "(2, 'Bàn', '4-0002', '4', 2)"));
        QVERIFY(DataSetFixture::run(vtts(), "INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, LoaichitietNGHM, soluongtang, "
                                            "Dongiatang, Nguyengiatang, nam) VALUES (2, '20/01/2026', '20260120', 'Ghi tăng "
                                            "TS', 1000, 3000000000, 3000000000, '2026')"));
        QVERIFY(TinhlaiTSCD(vtts(), 2).status == AssetRecompute::Ok);
    }
    const QString card1 = QStringLiteral("SELECT soluong || '/' || Nguyengia FROM TSCD WHERE id = 1");
    const QString held = vtts().scalar(card1).toString();
    const QStringList before = DataSetFixture::snapshot({&tc(), &vtts()});
    const auto act = [&](const QString &typed) {
        QVERIFY(openOn(20));
        m_messages->texts.clear();
        m_messages->answers = {QStringLiteral("yes")};
        if (change == QLatin1String("delete")) {
            QVERIFY(userkeys::alt('X'));
            return;
        }
        QVERIFY(userkeys::alt('S'));
        QCOMPARE(text("Txtchedorieng"), QStringLiteral("sua"));
        if (change == QLatin1String("drop")) {
            QCOMPARE(lineGrid()->currentIndex().row(), 0);
            QVERIFY(userkeys::press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier));
            QCOMPARE(num(app().DulieuHT, QStringLiteral("SELECT count(*) FROM chitietcttemp")), 1);
        } else {
            QVERIFY(typeCell(0, LineColumn::SotienVND, typed));
        }
        m_messages->texts.clear();
        QVERIFY(userkeys::alt('G'));
    };
    act(change.section(' ', 1));
    if (refusal.isEmpty()) {
        if (change == QLatin1String("drop"))
            QTRY_VERIFY2(text("Txtchedorieng") == QStringLiteral("xem"), qPrintable(m_messages->texts.join('\n')));
        QTRY_COMPARE(num(tc(), QStringLiteral("SELECT count(*) FROM chitietct WHERE idct = 20 AND linkCTTS <> ''")), 0);
        // Card 1 keeps the purchase row whose text the line carried.
        QCOMPARE(vtts().scalar(card1).toString(), held);
        QCOMPARE(num(vtts(), QStringLiteral("SELECT count(*) FROM chitietNGHM WHERE linkCTTS = '20-10001'")), 1);
        checkAccounts();
        return;
    }
    QTRY_VERIFY2(m_messages->texts.contains(refusal), qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(DataSetFixture::snapshot({&tc(), &vtts()}), before);
    // The way out as the message gives it.
    if (back.isEmpty()) {
        QString error, why;
        QVERIFY2(XoaTSCD(vtts(), 2, &error, &why), qPrintable(error + why));
        m_window->activateWindow();
        QTRY_VERIFY(m_window->window()->isAncestorOf(QApplication::focusWidget()));
        act(QString());
        QTRY_COMPARE(num(tc(), QStringLiteral("SELECT count(*) FROM chungtu WHERE id = 20")), 0);
    } else {
        m_window->activateWindow();
        QTRY_VERIFY(m_window->window()->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(text("Txtchedorieng"), QStringLiteral("sua"));
        QVERIFY(typeCell(0, LineColumn::SotienVND, back));
        m_messages->texts.clear();
        QVERIFY(userkeys::alt('G'));
        QTRY_VERIFY2(text("Txtchedorieng") == QStringLiteral("xem"), qPrintable(m_messages->texts.join('\n')));
        QCOMPARE(num(tc(), QStringLiteral("SELECT Sotienvnd FROM chitietct WHERE idct = 20")), 3000000000LL);
    }
    QCOMPARE(vtts().scalar(card1).toString(), held);
    checkAccounts();
}

QTEST_MAIN(TestNapAssetAccount)
#include "tst_napassetaccount.moc"
