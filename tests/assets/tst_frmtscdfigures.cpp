#include "AssetRows.h"
#include "AssetWindowHarness.h"
#include "DataSetFixture.h"

#include "assets/AssetList.h"
#include "assets/Depreciation.h"
#include "assets/ui/CardTextBox.h"
#include "assets/ui/FrmTSCD.h"
#include "common/NumberText.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <algorithm>

// The figures of a card as typed: a purchase or a sale typed in the history
// in any order of its cells, the opening line typed from the card's boxes
// and the grid in any order, and a new card's quantity left empty, 0,
// negative, with decimals or very large.
class TestFrmTSCDFigures : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lineTypedInAnyOrder_data();
    void lineTypedInAnyOrder();
    void newCardQuantity_data();
    void newCardQuantity();
    void cardBoxesAndGrid_data();
    void cardBoxesAndGrid();
    void openingDepreciationInAnyOrder_data();
    void openingDepreciationInAnyOrder();

private:
    static bool addProjector(double units, double cost);
    void open();
    template <class T> T *child(const char *name) const { return m_h.window->findChild<T *>(QLatin1String(name)); }
    QString text(const char *name) const { return cardBoxText(child<QWidget>(name)); }
    void alt(const char *name) const
    {
        const QString caption = child<QPushButton>(name)->text();
        const int at = int(caption.indexOf(QLatin1Char('&')));
        QVERIFY(at >= 0);
        AssetWindowHarness::command(Qt::Key(caption.at(at + 1).toUpper().unicode()));
    }
    QString state() const { return m_h.window->context().state; }
    static QVariant stored(const QString &sql, const QVariantList &values = {})
    {
        return app().DulieuVTTS.scalar(sql, values);
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) { AssetWindowHarness::press(key, m); }
    void typeInto(const char *name, const QString &typed) const
    {
        AssetWindowHarness::typeOver(child<QWidget>(name), typed);
    }
    static void type(QTableView *grid, int row, int column, const QString &text)
    {
        AssetWindowHarness::typeCell(grid, row, column, text);
    }

    AssetWindowHarness m_h;
};

void TestFrmTSCDFigures::init()
{
    QVERIFY(m_h.start());
}

void TestFrmTSCDFigures::cleanup()
{
    m_h.finish();
}

// Card 5, held since 05/01: its units bought for a cost, at cost / units each.
bool TestFrmTSCDFigures::addProjector(double units, double cost)
{
    AssetCard c;
    c.id = 5;
    c.sohieuts = QStringLiteral("211-0005");
    c.tents = QStringLiteral("Máy chiếu");
    c.soluong = units;
    c.nguyengia = c.giatriconlai = cost;
    return addAsset(c) && addHistory(5, "20260105", units, cost, cost, units, cost, QStringLiteral("Ghi tăng TS"))
           && DataSetFixture::run(app().DulieuVTTS, QStringLiteral("UPDATE tscd SET SoTS = 5, donvitinh = 'Cái'"))
           && DataSetFixture::run(app().DulieuVTTS,
                                  QStringLiteral("UPDATE chitietNGHM SET dongiatang = nguyengiatang * 1000 / soluongtang"));
}

void TestFrmTSCDFigures::open()
{
    m_h.window = FrmTSCD::open(QStringLiteral("tscd"));
    QVERIFY(m_h.window);
    QVERIFY(m_h.activate());
}

// Cells typed as "column=text", in order.
using Cells = QStringList;

// A card held since 05/01: the purchase, 2 units for 20.000.000 (10.000.000
// a unit), then 1 unit bought for 7.000.000 gives 3 units, 27.000.000,
// 27.000.000 / 3 = 9.000.000 a unit. The sale, 4 units for 30.000.000
// (7.500.000 a unit), then 2 sold at 2 x 7.500.000 = 15.000.000 leaves 2
// units, 15.000.000, 7.500.000 a unit. The line keeps the price and cost of
// the units it moves, whatever the order its cells were typed in; of price
// and cost, the one typed last holds.
void TestFrmTSCDFigures::lineTypedInAnyOrder_data()
{
    QTest::addColumn<bool>("sale");
    QTest::addColumn<Cells>("cells");
    QTest::addColumn<QString>("price");   // the line's price and cost cells
    QTest::addColumn<QString>("cost");
    QTest::addColumn<qint64>("units");    // the card after it, thousandths
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("unitPrice");
    const qint64 m = 1000000000;   // 1.000.000 in thousandths
    QTest::newRow("purchase, quantity then cost") << false << Cells{"3=1", "9=7.000.000"} << "7.000.000"
                                                  << "7.000.000" << qint64(3000) << 27 * m << 9 * m;
    QTest::newRow("purchase, cost then quantity") << false << Cells{"9=7.000.000", "3=1"} << "7.000.000"
                                                  << "7.000.000" << qint64(3000) << 27 * m << 9 * m;
    QTest::newRow("purchase, price then quantity") << false << Cells{"6=7.000.000", "3=1"} << "7.000.000"
                                                   << "7.000.000" << qint64(3000) << 27 * m << 9 * m;
    QTest::newRow("purchase, quantity then price") << false << Cells{"3=1", "6=7.000.000"} << "7.000.000"
                                                   << "7.000.000" << qint64(3000) << 27 * m << 9 * m;
    QTest::newRow("purchase, price, cost, quantity")
        << false << Cells{"6=5.000.000", "9=7.000.000", "3=1"} << "7.000.000" << "7.000.000" << qint64(3000) << 27 * m
        << 9 * m;
    QTest::newRow("purchase, cost, price, quantity")
        << false << Cells{"9=5.000.000", "6=7.000.000", "3=1"} << "7.000.000" << "7.000.000" << qint64(3000) << 27 * m
        << 9 * m;
    const qint64 half = 500000000;
    QTest::newRow("sale, quantity then cost") << true << Cells{"4=2", "10=15.000.000"} << "7.500.000"
                                              << "15.000.000" << qint64(2000) << 15 * m << 7 * m + half;
    QTest::newRow("sale, cost then quantity") << true << Cells{"10=15.000.000", "4=2"} << "7.500.000"
                                              << "15.000.000" << qint64(2000) << 15 * m << 7 * m + half;
    QTest::newRow("sale, price then quantity") << true << Cells{"7=7.500.000", "4=2"} << "7.500.000"
                                               << "15.000.000" << qint64(2000) << 15 * m << 7 * m + half;
    QTest::newRow("sale, quantity then price") << true << Cells{"4=2", "7=7.500.000"} << "7.500.000"
                                               << "15.000.000" << qint64(2000) << 15 * m << 7 * m + half;
}

void TestFrmTSCDFigures::lineTypedInAnyOrder()
{
    QFETCH(bool, sale);
    QFETCH(Cells, cells);
    QFETCH(QString, price);
    QFETCH(QString, cost);
    QFETCH(qint64, units);
    QFETCH(qint64, total);
    QFETCH(qint64, unitPrice);
    QVERIFY(addProjector(sale ? 4 : 2, sale ? 30000000 : 20000000));
    open();
    alt("cmdsua");
    QCOMPARE(state(), QStringLiteral("sua"));
    QTableView *history = child<QTableView>("DBGridchitietNGHM");
    const qsizetype told = m_h.messages->texts.size();
    type(history, 1, 1, QStringLiteral("1/2"));
    for (const QString &cell : cells) {
        const int column = cell.section(QLatin1Char('='), 0, 0).toInt();
        type(history, 1, column, cell.section(QLatin1Char('='), 1));
    }
    QCOMPARE(m_h.messages->texts.size(), told);
    const int priceColumn = sale ? 7 : 6, costColumn = sale ? 10 : 9;
    QCOMPARE(history->model()->index(1, priceColumn).data().toString(), price);
    QCOMPARE(history->model()->index(1, costColumn).data().toString(), cost);
    QCOMPARE(text("Txtstrsoluong"), Dinhdangso(units / 1000.0, 0));
    QCOMPARE(text("Txtstrnguyengia"), Dinhdangso(total / 1000.0, 0));
    alt("cmdUpdate");
    QVERIFY2(state() == QLatin1String("xem"), qPrintable(m_h.messages->texts.join(QLatin1Char('|'))));
    QCOMPARE(stored("SELECT soluong FROM tscd WHERE id = 5").toLongLong(), units);
    QCOMPARE(stored("SELECT nguyengia FROM tscd WHERE id = 5").toLongLong(), total);
    QCOMPARE(stored("SELECT dongia FROM tscd WHERE id = 5").toLongLong(), unitPrice);
    QCOMPARE(stored("SELECT Strdongia FROM tscd WHERE id = 5").toString(), Dinhdangso(unitPrice / 1000.0, 0));
    // The line as saved: its price and cost, the cost its price gives back.
    const QString line = sale ? QStringLiteral("SELECT %1giam FROM chitietNGHM WHERE IDTSCD = 5 AND ngayctchuan = '20260201'")
                              : QStringLiteral("SELECT %1tang FROM chitietNGHM WHERE IDTSCD = 5 AND ngayctchuan = '20260201'");
    QCOMPARE(stored(line.arg("Strdongia")).toString(), price);
    QCOMPARE(stored(line.arg("Strnguyengia")).toString(), cost);
    QCOMPARE(stored(line.arg("soluong")).toLongLong() * stored(line.arg("dongia")).toLongLong() / 1000,
             stored(line.arg("nguyengia")).toLongLong());
}

// A new card of 5.000.000 whose quantity is left empty, typed 0 or
// negative is one unit at 5.000.000; one of 2,5 units is 5.000.000 / 2,5 =
// 2.000.000 a unit and shows 2,5. Either is in use: not listed among the
// disposed assets, and in the year's depreciation table.
void TestFrmTSCDFigures::newCardQuantity_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("costFirst");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<qint64>("unitPrice");
    const struct {
        const char *typed, *shown;
        qint64 units, price;
    } cases[] = {{"", "1", 1000, 5000000000}, {"0", "1", 1000, 5000000000}, {"-1", "1", 1000, 5000000000},
                 {"2,5", "2,5", 2500, 2000000000}};
    for (const auto &c : cases)
        for (const bool costFirst : {false, true})
            QTest::addRow("'%s', %s", c.typed, costFirst ? "cost first" : "quantity first")
                << QString::fromUtf8(c.typed) << costFirst << QString::fromUtf8(c.shown) << c.units << c.price;
}

void TestFrmTSCDFigures::newCardQuantity()
{
    QFETCH(QString, quantity);
    QFETCH(bool, costFirst);
    QFETCH(QString, shown);
    QFETCH(qint64, units);
    QFETCH(qint64, unitPrice);
    AssetCard c;
    c.id = 1;
    c.sohieuts = QStringLiteral("211-0001");
    c.tents = QStringLiteral("Máy tính");
    c.nguyengia = c.giatriconlai = 1000000;
    c.tylehaomon = 10;
    QVERIFY(addAsset(c));
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("UPDATE tscd SET SoTS = 1, donvitinh = 'Cái'")));
    open();
    alt("cmdAdd");
    QCOMPARE(state(), QStringLiteral("nap"));
    typeInto("Txttents", QStringLiteral("Máy in"));
    // The date of the purchase starts the opening line the boxes then fill.
    type(child<QTableView>("DBGridchitietNGHM"), 0, 1, QStringLiteral("1/2"));
    if (costFirst)
        typeInto("Txtstrnguyengia", QStringLiteral("5000000"));
    typeInto("Txtstrsoluong", quantity);
    if (!costFirst)
        typeInto("Txtstrnguyengia", QStringLiteral("5000000"));
    alt("cmdUpdate");
    QVERIFY2(state() == QLatin1String("xem"), qPrintable(m_h.messages->texts.join(QLatin1Char('|'))));
    QCOMPARE(text("Txtstrsoluong"), shown);
    QCOMPARE(text("Txtstrnguyengia"), QStringLiteral("5.000.000"));
    const qint64 id = stored("SELECT id FROM tscd WHERE tents = 'Máy in'").toLongLong();
    QVERIFY(id > 1);
    const QVariantList at{id};
    QCOMPARE(stored("SELECT soluong FROM tscd WHERE id = ?", at).toLongLong(), units);
    QCOMPARE(stored("SELECT Strsoluong FROM tscd WHERE id = ?", at).toString(), shown);
    QCOMPARE(stored("SELECT nguyengia FROM tscd WHERE id = ?", at).toLongLong(), qint64(5000000000));
    QCOMPARE(stored("SELECT Strnguyengia FROM tscd WHERE id = ?", at).toString(), QStringLiteral("5.000.000"));
    QCOMPARE(stored("SELECT dongia FROM tscd WHERE id = ?", at).toLongLong(), unitPrice);
    QCOMPARE(stored("SELECT Strdongia FROM tscd WHERE id = ?", at).toString(), Dinhdangso(unitPrice / 1000.0, 0));
    // Its one history line says the same.
    QCOMPARE(stored("SELECT count(*) FROM chitietNGHM WHERE IDTSCD = ?", at).toInt(), 1);
    QCOMPARE(stored("SELECT count(*) FROM chitietNGHM WHERE IDTSCD = ?", at).toInt(), 1);
    QCOMPARE(stored("SELECT soluongtang || '|' || Strsoluongtang || '|' || dongiatang || '|' || nguyengiatang "
                    "FROM chitietNGHM WHERE IDTSCD = ?",
                    at)
                 .toString(),
             QStringLiteral("%1|%2|%3|5000000000").arg(units).arg(shown).arg(unitPrice));
    // In use, not disposed; depreciated with the year's table.
    QCOMPARE(stored("SELECT count(*) FROM tscd WHERE id = ? AND (soluong = 0 OR soluonggiam > 0)", at).toInt(), 0);
    QCOMPARE(m_h.window->list().currentId(), id);
    const DepreciationBuild built = Taobanghaomon(app().DulieuVTTS, app().DulieuHT, app().Niendo);
    QVERIFY2(built.ok, qPrintable(built.error));
    QCOMPARE(app().DulieuHT.scalar("SELECT count(*) FROM haomontscdtemp WHERE idtscd = ?", at).toInt(), 1);
}

// Steps: "Txt...=text" typed in a card box and left with Tab, "c=text" typed
// in cell c of the opening line, "save" and "edit" the commands.
using Steps = QStringList;

// The opening line typed from the card's boxes and the grid: of price and
// cost, the one typed last in this edit holds, in a box or in a cell.
// Editing the card of 2 units for 20.000.000 (10.000.000 a unit), carried
// from older data:
// - cost 24.000.000 then 3 units, wherever typed: 24.000.000 / 3 = 8.000.000;
// - price 9.000.000 typed last, then 3 units: 3 x 9.000.000 = 27.000.000;
// - 3 units typed on the card alone: the cost holds, 20.000.000 / 3 =
//   6.666.666,667 a unit;
// - the cost saved, then 3 units in a later edit: the price saved,
//   12.000.000, times 3 = 36.000.000.
// A new card: 2 units then 24.000.000, then 3 units in the grid, as above;
// 99.999.999.999 units for 12.000.000 in either order, on the card or in
// the grid: the cost stays, the price 0,00012 đồng rounds to 0 thousandths.
void TestFrmTSCDFigures::cardBoxesAndGrid_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<qint64>("units");   // the card after, thousandths
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("price");   // the opening line's unit price
    const qint64 m = 1000000000;         // 1.000.000 in thousandths
    const QString cost = QStringLiteral("Txtstrnguyengia=24.000.000"), units = QStringLiteral("Txtstrsoluong=3");
    const QString price = QStringLiteral("6=9.000.000");
    QTest::newRow("card cost, grid quantity") << false << Steps{cost, "3=3"} << qint64(3000) << 24 * m << 8 * m;
    QTest::newRow("card cost, card quantity") << false << Steps{cost, units} << qint64(3000) << 24 * m << 8 * m;
    QTest::newRow("grid cost, card quantity") << false << Steps{"9=24.000.000", units} << qint64(3000) << 24 * m
                                              << 8 * m;
    QTest::newRow("grid price, card quantity") << false << Steps{price, units} << qint64(3000) << 27 * m << 9 * m;
    QTest::newRow("grid price, card cost, grid quantity")
        << false << Steps{price, cost, "3=3"} << qint64(3000) << 24 * m << 8 * m;
    QTest::newRow("card cost, grid price, card quantity")
        << false << Steps{cost, price, units} << qint64(3000) << 27 * m << 9 * m;
    QTest::newRow("card quantity alone") << false << Steps{units} << qint64(3000) << 20 * m << qint64(6666666667);
    QTest::newRow("card cost saved, grid quantity in a later edit")
        << false << Steps{cost, "save", "edit", "3=3"} << qint64(3000) << 36 * m << 12 * m;
    QTest::newRow("new card, card boxes, grid quantity")
        << true << Steps{"Txtstrsoluong=2", cost, "3=3"} << qint64(3000) << 24 * m << 8 * m;
    QTest::newRow("new card, card quantity, grid price, card quantity")
        << true << Steps{"Txtstrsoluong=2", price, units} << qint64(3000) << 27 * m << 9 * m;
    const qint64 many = 99999999999000, twelve = 12 * m;
    const QString manyUnits = QStringLiteral("99.999.999.999"), twelveMillion = QStringLiteral("12.000.000");
    QTest::newRow("new card, very many units, then cost")
        << true << Steps{"Txtstrsoluong=" + manyUnits, "Txtstrnguyengia=" + twelveMillion} << many << twelve
        << qint64(0);
    QTest::newRow("new card, cost, then very many units")
        << true << Steps{"Txtstrnguyengia=" + twelveMillion, "Txtstrsoluong=" + manyUnits} << many << twelve
        << qint64(0);
    QTest::newRow("new card, very many units, then cost, in the grid")
        << true << Steps{"3=" + manyUnits, "9=" + twelveMillion} << many << twelve << qint64(0);
    QTest::newRow("new card, cost, then very many units, in the grid")
        << true << Steps{"9=" + twelveMillion, "3=" + manyUnits} << many << twelve << qint64(0);
}

void TestFrmTSCDFigures::cardBoxesAndGrid()
{
    QFETCH(bool, adding);
    QFETCH(Steps, steps);
    QFETCH(qint64, units);
    QFETCH(qint64, total);
    QFETCH(qint64, price);
    QVERIFY(addProjector(2, 20000000));
    // Carried from older data: the card's boxes carry into its opening line.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("UPDATE chitietNGHM SET lydotanggiam = 'Nhập TS cũ'")));
    open();
    QTableView *history = child<QTableView>("DBGridchitietNGHM");
    if (adding) {
        alt("cmdAdd");
        QCOMPARE(state(), QStringLiteral("nap"));
        typeInto("Txttents", QStringLiteral("Máy in"));
        type(history, 0, 1, QStringLiteral("1/2"));
    } else {
        alt("cmdsua");
        QCOMPARE(state(), QStringLiteral("sua"));
    }
    const qsizetype told = m_h.messages->texts.size();
    for (const QString &step : steps) {
        const QString target = step.section(QLatin1Char('='), 0, 0), typed = step.section(QLatin1Char('='), 1);
        if (step == QLatin1String("save")) {
            alt("cmdUpdate");
            QCOMPARE(state(), QStringLiteral("xem"));
        } else if (step == QLatin1String("edit")) {
            alt("cmdsua");
            QCOMPARE(state(), QStringLiteral("sua"));
        } else if (target.startsWith(QLatin1String("Txt"))) {
            typeInto(target.toLatin1(), typed);
            press(Qt::Key_Tab);
        } else {
            type(history, 0, target.toInt(), typed);
        }
    }
    QVERIFY2(m_h.messages->texts.size() == told, qPrintable(m_h.messages->texts.join(QLatin1Char('|'))));
    QCOMPARE(history->model()->index(0, 9).data().toString(), Dinhdangso(total / 1000.0, 0));
    QCOMPARE(text("Txtstrsoluong"), Dinhdangso(units / 1000.0, 0));
    QCOMPARE(text("Txtstrnguyengia"), Dinhdangso(total / 1000.0, 0));
    alt("cmdUpdate");
    QVERIFY2(state() == QLatin1String("xem"), qPrintable(m_h.messages->texts.join(QLatin1Char('|'))));
    const qint64 id = adding ? stored("SELECT id FROM tscd WHERE tents = 'Máy in'").toLongLong() : 5;
    const QVariantList at{id};
    QCOMPARE(stored("SELECT soluong FROM tscd WHERE id = ?", at).toLongLong(), units);
    QCOMPARE(stored("SELECT Strsoluong FROM tscd WHERE id = ?", at).toString(), Dinhdangso(units / 1000.0, 0));
    QCOMPARE(stored("SELECT nguyengia FROM tscd WHERE id = ?", at).toLongLong(), total);
    QCOMPARE(stored("SELECT Strnguyengia FROM tscd WHERE id = ?", at).toString(), Dinhdangso(total / 1000.0, 0));
    QCOMPARE(stored("SELECT dongia FROM tscd WHERE id = ?", at).toLongLong(), price);
    QCOMPARE(stored("SELECT count(*) FROM chitietNGHM WHERE IDTSCD = ?", at).toInt(), 1);
    QCOMPARE(stored("SELECT soluongtang || '|' || nguyengiatang || '|' || dongiatang FROM chitietNGHM "
                    "WHERE IDTSCD = ?",
                    at)
                 .toString(),
             QStringLiteral("%1|%2|%3").arg(units).arg(total).arg(price));
}

// A new card's opening figures typed in its boxes, in every order, the
// date of the opening line typed in the grid first or last, or the
// depreciation typed first in its cell of that line: 2 units for
// 10.000.000 (5.000.000 a unit) with 500.000 of depreciation brought in.
// The depreciation stays in its box from the Tab that leaves it, and the
// card is saved with 2 units, 10.000.000, 500.000 brought in and
// accumulated, 10.000.000 - 500.000 = 9.500.000 left; its one line adds
// 500.000 of depreciation and takes none.
void TestFrmTSCDFigures::openingDepreciationInAnyOrder_data()
{
    QTest::addColumn<Steps>("steps");
    const QString d = QStringLiteral("TxtStrsotienhaomondauso=500.000"), c = QStringLiteral("Txtstrnguyengia=10.000.000"),
                  q = QStringLiteral("Txtstrsoluong=2"), date = QStringLiteral("1=1/2");
    Steps boxes{c, d, q};
    std::sort(boxes.begin(), boxes.end());
    const auto name = [](const QString &step) { return step.section(QLatin1Char('='), 0, 0).mid(3).left(8); };
    do {
        const QString order = name(boxes[0]) + QLatin1Char(' ') + name(boxes[1]) + QLatin1Char(' ') + name(boxes[2]);
        QTest::addRow("date, %s", qPrintable(order)) << (Steps{date} + boxes);
        QTest::addRow("%s, date", qPrintable(order)) << (boxes + Steps{date});
    } while (std::next_permutation(boxes.begin(), boxes.end()));
    // The depreciation typed in its cell of the opening line first.
    const QString cell = QStringLiteral("12=500.000");
    QTest::newRow("date, grid depreciation, card cost, card quantity") << Steps{date, cell, c, q};
    QTest::newRow("date, grid depreciation, grid quantity, grid cost")
        << Steps{date, cell, QStringLiteral("3=2"), QStringLiteral("9=10.000.000")};
}

void TestFrmTSCDFigures::openingDepreciationInAnyOrder()
{
    QFETCH(Steps, steps);
    QVERIFY(addProjector(2, 20000000));   // the new card takes its type and unit
    open();
    QTableView *history = child<QTableView>("DBGridchitietNGHM");
    alt("cmdAdd");
    QCOMPARE(state(), QStringLiteral("nap"));
    typeInto("Txttents", QStringLiteral("Máy in"));
    const qsizetype told = m_h.messages->texts.size();
    bool depreciationTyped = false;
    for (const QString &step : steps) {
        const QString target = step.section(QLatin1Char('='), 0, 0), typed = step.section(QLatin1Char('='), 1);
        if (target.startsWith(QLatin1String("Txt"))) {
            typeInto(target.toLatin1(), typed);
            press(Qt::Key_Tab);
        } else {
            type(history, 0, target.toInt(), typed);
        }
        depreciationTyped = depreciationTyped || target == QLatin1String("TxtStrsotienhaomondauso")
                            || target == QLatin1String("12");
        if (depreciationTyped)
            QCOMPARE(text("TxtStrsotienhaomondauso"), QStringLiteral("500.000"));
    }
    QVERIFY2(m_h.messages->texts.size() == told, qPrintable(m_h.messages->texts.join(QLatin1Char('|'))));
    QCOMPARE(text("Txtstrsoluong"), QStringLiteral("2"));
    QCOMPARE(text("Txtstrnguyengia"), QStringLiteral("10.000.000"));
    alt("cmdUpdate");
    QVERIFY2(state() == QLatin1String("xem"), qPrintable(m_h.messages->texts.join(QLatin1Char('|'))));
    QCOMPARE(text("TxtStrsotienhaomondauso"), QStringLiteral("500.000"));
    const QVariantList at{stored("SELECT id FROM tscd WHERE tents = 'Máy in'")};
    QCOMPARE(stored("SELECT soluong || '|' || Nguyengia || '|' || Sotienhaomondauso || '|' || Sotienhaomonluyke || '|' "
                    "|| Giatriconlai || '|' || Strgiatriconlai FROM tscd WHERE id = ?",
                    at)
                 .toString(),
             QStringLiteral("2000|10000000000|500000000|500000000|9500000000|9.500.000"));
    QCOMPARE(stored("SELECT count(*) FROM chitietNGHM WHERE IDTSCD = ?", at).toInt(), 1);
    QCOMPARE(stored("SELECT soluongtang || '|' || nguyengiatang || '|' || Sohaomontang || '|' || Sohaomongiam "
                    "FROM chitietNGHM WHERE IDTSCD = ?",
                    at)
                 .toString(),
             QStringLiteral("2000|10000000000|500000000|0"));
}

QTEST_MAIN(TestFrmTSCDFigures)
#include "tst_frmtscdfigures.moc"
