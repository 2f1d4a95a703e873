#include "AssetRows.h"
#include "AssetWindowHarness.h"
#include "CloseBox.h"
#include "CommandWays.h"
#include "DataSetFixture.h"
#include "ModalOpenings.h"
#include "RealMessages.h"
#include "ScreenInput.h"

#include "assets/ui/FrmTSCD.h"
#include "assets/ui/FrmtracuuTS.h"
#include "assets/ui/TSCDDepreciationView.h"
#include "assets/ui/TSCDDetailPanes.h"
#include "assets/ui/TSCDListFilter.h"
#include "catalogs/ui/NamePickers.h"
#include "common/Dsthamkhao.h"
#include "common/ui/KeyboardReturn.h"
#include "session/AppState.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

namespace {
const QString kBadDate = QStringLiteral("Cần nhập lại ngày tháng năm cho đúng!");
const QString kOverResidual = QStringLiteral("Mức hao mòn lớn hơn giá trị còn lại của tài sản. Cần Sửa lại!");

// The X key names that type a text.
QString keyNames(const QString &text)
{
    QStringList names;
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            names << QString(c);
        else if (c == QLatin1Char('/'))
            names << QStringLiteral("slash");
        else if (c == QLatin1Char(' '))
            names << QStringLiteral("space");
        else if (c == QLatin1Char('.'))
            names << QStringLiteral("period");
        else if (c == QLatin1Char('-'))
            names << QStringLiteral("minus");
    }
    return names.join(QLatin1Char(' '));
}

// The open cell editor of a grid, if the keyboard is in it.
QLineEdit *cellEditor(QTableView *grid)
{
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    return editor && grid->viewport()->isAncestorOf(editor) && editor->isVisible() ? editor : nullptr;
}

// Where the keyboard types in a grid: the current cell, and the text of its
// open editor ("-" when none is open).
struct Typing {
    int row = -1, column = -1;
    QString text;
    bool operator==(const Typing &o) const = default;
};

char *toString(const Typing &t)
{
    return QTest::toString(QStringLiteral("cell (%1, %2) holding '%3'").arg(t.row).arg(t.column).arg(t.text));
}

Typing typingIn(QTableView *grid)
{
    QLineEdit *editor = cellEditor(grid);
    return {grid->currentIndex().row(), grid->currentIndex().column(),
            editor ? editor->text() : QStringLiteral("-")};
}

// The texts typed into each column of a line of the three detail grids:
// dates where a date belongs, a number where an amount does.
QStringList lineTexts(TSCDDetailPanes::Pane pane)
{
    switch (pane) {
    case TSCDDetailPanes::History:
        return {"PN1", "6/1", "Mua", "2", "1", "3", "4", "5", "6", "7", "8", "9", "11", "12", "13", "14"};
    case TSCDDetailPanes::Transfers:
        return {"5/7", "Kho", "VP", "Giao"};
    case TSCDDetailPanes::Repairs:
        return {"SC1", "Cty A", "Thay", "10/3", "15/3", "Tot", "Lan", "25", "Pin"};
    }
    return {};
}

const char *paneOption(TSCDDetailPanes::Pane pane)
{
    return pane == TSCDDetailPanes::History     ? "OptionchitietNGHM"
           : pane == TSCDDetailPanes::Transfers ? "Optionchuyengiao"
                                                : "Optionsuachua";
}
} // namespace

// The asset window on a real screen: text typed after a Tab in a detail
// grid goes into the next cell; the depreciation table refuses a rate once;
// the asset search keeps its conditions while the asset window comes and goes.
class TestAssetGridsOnScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { keepKeyboardAroundDialogs(); }
    void cleanup();
    void tabTypesIntoTheNextCell_data();
    void tabTypesIntoTheNextCell();
    void everyCellOfABurstIsSaved_data();
    void everyCellOfABurstIsSaved();
    void figureBeyondItsColumnIsRefused_data();
    void figureBeyondItsColumnIsRefused();
    void clickIntoAFreeTextBox_data();
    void clickIntoAFreeTextBox();
    void refusedCellKeepsTheKeyboard_data();
    void refusedCellKeepsTheKeyboard();
    void pickFromACellOpensOnce_data();
    void pickFromACellOpensOnce();
    void depreciationRefusesOnce_data();
    void depreciationRefusesOnce();
    void searchConditionsOutliveTheAssetWindow_data();
    void searchConditionsOutliveTheAssetWindow();

private:
    bool openForEditing(TSCDDetailPanes::Pane pane);
    QTableView *grid() const { return m_h.window->panes()->currentGrid(); }
    bool typeAt(int row, int column, const QString &text);
    AssetWindowHarness m_h;
};

void TestAssetGridsOnScreen::cleanup()
{
    delete FrmtracuuTS::current();
    releaseNamePickers();
    if (m_h.data)
        m_h.finish();
}

// One asset with a history line, a transfer and a repair, its card edited
// with the given pane in use.
bool TestAssetGridsOnScreen::openForEditing(TSCDDetailPanes::Pane pane)
{
    if (!m_h.start())
        return false;
    Database &r = app().DulieuHTTK;
    if (!DataSetFixture::run(r, "INSERT INTO loaits (maloaits, tenloaits, strtylehaomon, donvitinh, chutat, lachitiet) "
                                "VALUES ('211', 'Máy móc thiết bị', '10', 'Cái', 'MM', 'CT')")
        || !DataSetFixture::run(r, "INSERT INTO phongban (tenphongban, chutat, maphongban, matt) "
                                   "VALUES ('Văn phòng công đoàn', 'VP', 'P01', '1')")
        || !Mobangthamkhao())
        return false;
    AssetCard c;
    c.id = 1;
    c.sohieuts = QStringLiteral("211-0001");
    c.tents = QStringLiteral("Máy cũ");
    c.nguyengia = 1000000;
    c.giatriconlai = 1000000;
    if (!addAsset(c) || !DataSetFixture::run(app().DulieuVTTS, "UPDATE tscd SET donvitinh = 'Cái'")
        || !addHistory(1, "20200101", 1, 1000000, 1000000, 1, 1000000, QStringLiteral("Ghi tăng TS"))
        || !addTransfer(1, "20210101", QStringLiteral("Kho"), QStringLiteral("Văn phòng"))
        || !addRepair(1, "20220101", QStringLiteral("Bảo dưỡng"), 100000))
        return false;
    m_h.window = FrmTSCD::open(QStringLiteral("tscd"));
    if (!m_h.window || !m_h.activate())
        return false;
    auto *option = m_h.window->findChild<QRadioButton *>(QLatin1String(paneOption(pane)));
    auto *edit = m_h.window->findChild<QPushButton *>(QStringLiteral("cmdsua"));
    return screeninput::click(option, option->rect().center())
           && QTest::qWaitFor([&] { return m_h.window->panes()->current() == pane; })
           && screeninput::click(edit, edit->rect().center())
           && QTest::qWaitFor([&] { return m_h.window->context().isState(QStringLiteral("sua")); });
}

// A cell clicked and typed in.
bool TestAssetGridsOnScreen::typeAt(int row, int column, const QString &text)
{
    QTableView *g = grid();
    const QModelIndex at = g->model()->index(row, column);
    g->scrollTo(at);
    return screeninput::click(g->viewport(), g->visualRect(at).center())
           && QTest::qWaitFor([&] { return g->currentIndex() == at && g->hasFocus(); })
           && screeninput::key(keyNames(text))
           && QTest::qWaitFor([&] { return cellEditor(g) && cellEditor(g)->text().endsWith(text); });
}

void TestAssetGridsOnScreen::tabTypesIntoTheNextCell_data()
{
    QTest::addColumn<int>("pane");
    QTest::addColumn<bool>("newLine");
    for (int pane : {TSCDDetailPanes::History, TSCDDetailPanes::Transfers, TSCDDetailPanes::Repairs})
        QTest::addRow("%s, new line", paneOption(TSCDDetailPanes::Pane(pane))) << pane << true;
    // A stored history cell typed in is typed over (the others add to their text).
    QTest::newRow("history, stored line") << int(TSCDDetailPanes::History) << false;
}

// A line typed cell after cell with Tab, each text right after the Tab as a
// user types it: every text goes into the cell after the one before it,
// and the last cell's Tab wraps to the first cell of the next row.
void TestAssetGridsOnScreen::tabTypesIntoTheNextCell()
{
    QFETCH(int, pane);
    QFETCH(bool, newLine);
    QVERIFY(openForEditing(TSCDDetailPanes::Pane(pane)));
    RealMessages shown;
    TSCDDetailPanes *panes = m_h.window->panes();
    QTableView *g = grid();
    const QStringList texts = lineTexts(TSCDDetailPanes::Pane(pane));
    const int startRow = newLine ? panes->lineCount() : 0;
    QVERIFY(typeAt(startRow, 0, texts.at(0)));
    qint64 line = panes->lineId(startRow);
    for (int column = 1; column < texts.size(); ++column) {
        const QString before = QString::number(column);
        QVERIFY2(screeninput::key(QStringLiteral("Tab ") + keyNames(texts.at(column)), 5), qPrintable(before));
        if (!line) {
            // The new line is written by its first cell.
            QTRY_VERIFY(panes->lineCount() > 0 && g->currentIndex().row() < panes->lineCount());
            line = panes->lineId(g->currentIndex().row());
        }
        QTRY_COMPARE(typingIn(g), (Typing{panes->rowOf(line), column, texts.at(column)}));
    }
    // The typed line is the last one (its date is the latest): the new-line row follows.
    QVERIFY(screeninput::key(QStringLiteral("Tab X"), 5));
    QTRY_COMPARE(typingIn(g), (Typing{panes->rowOf(line) + 1, 0, QStringLiteral("X")}));
    QCOMPARE(panes->rowOf(line) + 1, panes->lineCount());
    QVERIFY(screeninput::key(QStringLiteral("Escape")));
    QTRY_VERIFY(!cellEditor(g));
    QCOMPARE(shown.texts, QStringList());
    // What each cell holds: the first texts as their rules left them.
    const QStringList stored = panes->rowTexts(panes->rowOf(line), 3);
    const QStringList expected = pane == TSCDDetailPanes::History   ? QStringList{"PN1", "06/01/2026", "Mua"}
                                 : pane == TSCDDetailPanes::Transfers ? QStringList{"05/07/2026", "Kho", "Văn phòng công đoàn"}
                                                                      : QStringList{"SC1", "Cty A", "Thay"};
    QCOMPARE(stored, expected);
}

void TestAssetGridsOnScreen::everyCellOfABurstIsSaved_data()
{
    QTest::addColumn<int>("pane");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("busy");
    for (int pane : {TSCDDetailPanes::History, TSCDDetailPanes::Transfers, TSCDDetailPanes::Repairs}) {
        const char *name = paneOption(TSCDDetailPanes::Pane(pane));
        QTest::addRow("%s, burst", name) << pane << 5 << 300;
        QTest::addRow("%s, 80 ms a key, busy", name) << pane << 80 << 600;
    }
}

// A new line typed cell after cell with Tab, and Alt+G right after its last
// cell, faster than the rules of each cell run (a burst, or a typist while
// the program is busy): every cell is saved, read back from the file.
void TestAssetGridsOnScreen::everyCellOfABurstIsSaved()
{
    QFETCH(int, pane);
    QFETCH(int, delay);
    QFETCH(int, busy);
    QVERIFY(openForEditing(TSCDDetailPanes::Pane(pane)));
    RealMessages shown;
    TSCDDetailPanes *panes = m_h.window->panes();
    QStringList texts;
    QString table, order;
    QStringList stored;
    switch (pane) {
    case TSCDDetailPanes::History:
        // Number, date, reason, units added, then the unit price after two cells left as they were.
        texts = {"CT3", "21/3", "Mua them", "3", "", "", "100"};
        table = "ChitietNGHM";
        order = "Sohieuct, Ngayct, lydotanggiam, Strsoluongtang, Strdongiatang";
        stored = {"CT3", "21/03/2026", "Mua them", "3", "100"};
        break;
    case TSCDDetailPanes::Transfers:
        texts = {"5/7", "Kho", "VP", "Giao"};
        table = "ChuyengiaoTSCD";
        order = "ngaygiao, Tenphongbangiao, Tenphongbannhan, Ghichu";
        stored = {"05/07/2026", "Kho", "Văn phòng công đoàn", "Giao"};
        break;
    default:
        texts = {"SC1", "Cty A", "Thay", "10/3", "15/3", "Tot", "Lan", "25", "Pin"};
        table = "suachuaTSCD";
        order = "Sohieuctsua, Noisua, Noidungsua, Ngaysua, Ngaynghiemthu, Noidungnhiemthu, Tennguoinghiemthu, "
                "StrSotiensua, Ghichu";
        stored = {"SC1", "Cty A", "Thay", "10/03/2026", "15/03/2026", "Tot", "Lan", "25", "Pin"};
        break;
    }
    QVERIFY(typeAt(panes->lineCount(), 0, texts.at(0)));
    QStringList keys;
    for (int i = 1; i < texts.size(); ++i)
        keys << QStringLiteral("Tab") << keyNames(texts.at(i));
    keys << QStringLiteral("alt+g");
    const QString burst = keys.join(QLatin1Char(' ')).simplified();
    QVERIFY(busy ? screeninput::keyWhileBusy(burst, delay, busy) : screeninput::key(burst, delay));
    QTRY_VERIFY_WITH_TIMEOUT(m_h.window->context().viewing(), 10000);
    QCOMPARE(shown.texts, QStringList());
    QSqlQuery q = app().DulieuVTTS.query(QStringLiteral("SELECT %1 FROM %2 WHERE IDTSCD = 1 ORDER BY id DESC LIMIT 1")
                                             .arg(order, table));
    QVERIFY(q.next());
    QStringList saved;
    for (int i = 0; i < stored.size(); ++i)
        saved << q.value(i).toString();
    QCOMPARE(saved, stored);
    if (pane == TSCDDetailPanes::Transfers)
        QCOMPARE(app().DulieuVTTS.scalar(QStringLiteral("SELECT Tenphongban FROM tscd WHERE id = 1")).toString(),
                 QStringLiteral("Văn phòng công đoàn"));
}

// A unit price whose cost is beyond what the column holds, on a line of 10
// units: refused with a word; the card saved keeps no cost wrapped round.
void TestAssetGridsOnScreen::figureBeyondItsColumnIsRefused_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("busy");
    QTest::newRow("burst") << 30 << 0;
    QTest::newRow("80 ms a key, busy") << 80 << 600;
}

void TestAssetGridsOnScreen::figureBeyondItsColumnIsRefused()
{
    QFETCH(int, delay);
    QFETCH(int, busy);
    QVERIFY(openForEditing(TSCDDetailPanes::History));
    RealMessages shown;
    TSCDDetailPanes *panes = m_h.window->panes();
    QVERIFY(typeAt(panes->lineCount(), 0, QStringLiteral("CT9")));
    const QString keys = QStringLiteral("Tab ") + keyNames(QStringLiteral("2/2")) + QStringLiteral(" Tab M u a Tab 1 0 Tab Tab Tab ")
                         + keyNames(QStringLiteral("1.000.000.000.000.000")) + QStringLiteral(" Tab");
    QVERIFY(busy ? screeninput::keyWhileBusy(keys, delay, busy) : screeninput::key(keys, delay));
    QTRY_COMPARE(shown.texts, QStringList{QStringLiteral("'Tăng nguyên giá' tính ra quá lớn! Không được vượt quá "
                                                         "1.000.000.000.000.000.")});
    commandway::settle();
    QVERIFY(screeninput::key(QStringLiteral("Escape alt+g")));
    QTRY_VERIFY_WITH_TIMEOUT(m_h.window->context().viewing(), 10000);
    QCOMPARE(shown.texts.size(), 1);
    QSqlQuery q = app().DulieuVTTS.query(QStringLiteral(
        "SELECT Strdongiatang, nguyengiatang, soluongtang FROM ChitietNGHM WHERE IDTSCD = 1 AND Sohieuct = 'CT9'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString());
    QCOMPARE(q.value(1).toLongLong(), qint64(0));
    QCOMPARE(q.value(2).toLongLong(), qint64(10000));
    QVERIFY(app().DulieuVTTS.scalar(QStringLiteral("SELECT nguyengia FROM tscd WHERE id = 1")).toLongLong() >= 0);
}

void TestAssetGridsOnScreen::clickIntoAFreeTextBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("busy");
    QTest::newRow("Quy cách, burst") << "Txtquycach" << "quycach" << 30 << 0;
    QTest::newRow("Phụ kiện, burst") << "Txtphukien" << "phukien" << 30 << 0;
    QTest::newRow("Quy cách, 200 ms a key, busy") << "Txtquycach" << "quycach" << 200 << 500;
}

// The card edited, the keyboard in "Tên TS": a click into a free-text box
// takes the keyboard there; what is typed next is saved in it, the name as it was.
void TestAssetGridsOnScreen::clickIntoAFreeTextBox()
{
    QFETCH(QString, box);
    QFETCH(QString, column);
    QFETCH(int, delay);
    QFETCH(int, busy);
    QVERIFY(openForEditing(TSCDDetailPanes::History));
    RealMessages shown;
    QWidget *name = m_h.window->findChild<QWidget *>(QStringLiteral("Txttents"));
    QWidget *free = m_h.window->findChild<QWidget *>(box);
    QVERIFY(name && free);
    QVERIFY(screeninput::click(name, name->rect().center()));
    QTRY_VERIFY(name->hasFocus());
    QVERIFY(screeninput::click(free, QPoint(free->width() / 2, 6)));
    QTRY_VERIFY(free->hasFocus());
    const QString keys = QStringLiteral("A 4 alt+g");
    QVERIFY(busy ? screeninput::keyWhileBusy(keys, delay, busy) : screeninput::key(keys, delay));
    QTRY_VERIFY_WITH_TIMEOUT(m_h.window->context().viewing(), 10000);
    QCOMPARE(shown.texts, QStringList());
    QSqlQuery q = app().DulieuVTTS.query(QStringLiteral("SELECT tents, %1 FROM tscd WHERE id = 1").arg(column));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Máy cũ"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("A4"));
}

void TestAssetGridsOnScreen::refusedCellKeepsTheKeyboard_data()
{
    QTest::addColumn<int>("pane");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("refused");
    QTest::newRow("history date") << int(TSCDDetailPanes::History) << 1 << "31/4";
    QTest::newRow("transfer date") << int(TSCDDetailPanes::Transfers) << 0 << "32/1";
    QTest::newRow("repair date") << int(TSCDDetailPanes::Repairs) << 3 << "31/4";
    QTest::newRow("acceptance date") << int(TSCDDetailPanes::Repairs) << 4 << "30/2";
}

// A refused date keeps its cell: after the message, what is typed goes into
// it, and its Tab then moves on.
void TestAssetGridsOnScreen::refusedCellKeepsTheKeyboard()
{
    QFETCH(int, pane);
    QFETCH(int, column);
    QFETCH(QString, refused);
    QVERIFY(openForEditing(TSCDDetailPanes::Pane(pane)));
    TSCDDetailPanes *panes = m_h.window->panes();
    QTableView *g = grid();
    const int row = panes->lineCount();
    RealMessages shown;
    QVERIFY(typeAt(row, column, refused));
    QVERIFY(screeninput::key(QStringLiteral("Tab")));
    QTRY_COMPARE(shown.texts, QStringList{kBadDate});
    commandway::settle();
    const qint64 line = panes->lineId(g->currentIndex().row());
    QTRY_VERIFY(g->hasFocus());
    QCOMPARE(typingIn(g), (Typing{g->currentIndex().row(), column, QStringLiteral("-")}));
    QCOMPARE(g->model()->index(g->currentIndex().row(), column).data().toString(), QString());
    QVERIFY(screeninput::key(keyNames(QStringLiteral("5/1")) + QStringLiteral(" Tab 7"), 5));
    QTRY_COMPARE(typingIn(g), (Typing{panes->rowOf(line), column + 1, QStringLiteral("7")}));
    QCOMPARE(shown.texts, QStringList{kBadDate});
    QVERIFY(g->model()->index(panes->rowOf(line), column).data().toString().startsWith(QStringLiteral("05/01/")));
}

void TestAssetGridsOnScreen::pickFromACellOpensOnce_data()
{
    QTest::addColumn<QString>("close");
    QTest::newRow("chosen") << "Return";
    QTest::newRow("closed") << "Escape";
}

// F5 while a transfer's unit is typed opens the unit list once, however
// the list is closed: the key's release runs nowhere after it.
void TestAssetGridsOnScreen::pickFromACellOpensOnce()
{
    QFETCH(QString, close);
    QVERIFY(openForEditing(TSCDDetailPanes::Transfers));
    installNamePickers();
    QVERIFY(typeAt(0, 1, QStringLiteral("Van")));
    QCOMPARE(modalOpenings([] { screeninput::key(QStringLiteral("F5")); }, close), 1);
}

void TestAssetGridsOnScreen::depreciationRefusesOnce_data()
{
    QTest::addColumn<QString>("leave");
    QTest::newRow("Tab") << "Tab";
    QTest::newRow("click") << "click";
    QTest::newRow("typed on") << "typed";
}

// A rate whose amount is above the residual, then Tab: the refusal once.
// The amount cell that Tab opened, left as it was (by Tab or a click),
// runs no rule; digits typed after the message go into it.
void TestAssetGridsOnScreen::depreciationRefusesOnce()
{
    QFETCH(QString, leave);
    QVERIFY(m_h.start());
    for (qint64 id = 1; id <= 2; ++id) {
        AssetCard c;
        c.id = id;
        c.sohieuts = QStringLiteral("211-000%1").arg(id);
        c.tents = QStringLiteral("Tài sản %1").arg(id);
        c.nguyengia = 1000000;
        c.giatriconlai = 900000;
        c.tylehaomon = 10;
        QVERIFY(addAsset(c));
    }
    m_h.window = FrmTSCD::open(QStringLiteral("haomon"));
    QVERIFY(m_h.window);
    QVERIFY(m_h.activate());
    auto *add = m_h.window->findChild<QPushButton *>(QStringLiteral("cmdAdd"));
    QVERIFY(screeninput::click(add, add->rect().center()));
    QTRY_VERIFY(m_h.window->context().isState(QStringLiteral("nap")));
    QTableView *g = m_h.window->depreciation()->grid();
    QAbstractItemModel *m = g->model();
    QTRY_COMPARE(m->rowCount(), 2);
    const QString amount = m->index(0, 5).data().toString();
    RealMessages shown;
    const QModelIndex rate = m->index(0, 4);
    QVERIFY(screeninput::click(g->viewport(), g->visualRect(rate).center()));
    QTRY_VERIFY(g->currentIndex() == rate && g->hasFocus());
    QVERIFY(screeninput::key(QStringLiteral("9 5 Tab")));
    QTRY_COMPARE(shown.texts, QStringList{kOverResidual});
    commandway::settle();
    QTRY_COMPARE(typingIn(g), (Typing{0, 5, amount}));
    if (leave == QLatin1String("Tab")) {
        QVERIFY(screeninput::key(QStringLiteral("Tab")));
        QTRY_COMPARE(typingIn(g), (Typing{0, 6, QString()}));
    } else if (leave == QLatin1String("click")) {
        const QModelIndex other = m->index(1, 6);
        QVERIFY(screeninput::click(g->viewport(), g->visualRect(other).center()));
        QTRY_COMPARE(g->currentIndex(), other);
    } else {
        QVERIFY(screeninput::key(QStringLiteral("7")));
        QTRY_COMPARE(typingIn(g), (Typing{0, 5, QStringLiteral("7")}));
        QVERIFY(screeninput::key(QStringLiteral("Escape")));
    }
    commandway::settle();
    QTest::qWait(200);
    QCOMPARE(shown.texts, QStringList{kOverResidual});
    QCOMPARE(m->index(0, 4).data().toString(), QStringLiteral("95"));
    QCOMPARE(m->index(0, 5).data().toString(), amount);
}

void TestAssetGridsOnScreen::searchConditionsOutliveTheAssetWindow_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("hiddenBy");   // "Kết thúc" or "found"
    QTest::newRow("Kết thúc") << "Txttents" << "May" << "Kết thúc";
    QTest::newRow("search that found") << "Txtsohieuts" << "211-0002" << "found";
}

// Conditions typed and the search hidden; the asset window closed by its
// close box and opened again: the search shows them. Its own close box
// (the window manager's Alt+F4) empties them.
void TestAssetGridsOnScreen::searchConditionsOutliveTheAssetWindow()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, hiddenBy);
    QVERIFY(m_h.start());
    for (qint64 id = 1; id <= 2; ++id) {
        AssetCard c;
        c.id = id;
        c.sohieuts = QStringLiteral("211-000%1").arg(id);
        c.tents = QStringLiteral("Máy %1").arg(id);
        c.nguyengia = 1000000;
        QVERIFY(addAsset(c));
    }
    auto openAssets = [this] {
        m_h.window = FrmTSCD::open(QStringLiteral("tscd"));
        return m_h.window && m_h.activate();
    };
    // The search shown by the asset window's button; steps run while it is up.
    auto whileShown = [this](const std::function<void(FrmtracuuTS *)> &steps) {
        auto *open = m_h.window->filters()->findChild<QPushButton *>(QStringLiteral("cmdtracuu"));
        bool ran = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            FrmtracuuTS *s = FrmtracuuTS::current();
            if (!s || !s->isVisible() || !s->isActiveWindow())
                return;
            poll.stop();
            steps(s);
            ran = true;
        });
        poll.start();
        const bool clicked = screeninput::click(open, open->rect().center());
        const bool done = QTest::qWaitFor([&ran] { return ran; }, 30000);
        poll.stop();
        return clicked && done;
    };
    QVERIFY(openAssets());
    QVERIFY(whileShown([&](FrmtracuuTS *s) {
        QLineEdit *b = s->box(box);
        QVERIFY(screeninput::click(b, b->rect().center()));
        QTRY_VERIFY(b->hasFocus());
        QVERIFY(screeninput::type(typed));
        QTRY_COMPARE(b->text(), typed);
        const char *command = hiddenBy == QLatin1String("found") ? "cmdtracuu" : "cmdclose";
        QVERIFY(commandway::give(s->findChild<QPushButton *>(QLatin1String(command)), QStringLiteral("Alt+letter")));
        QTRY_VERIFY(!s->isVisible());
    }));
    QVERIFY(!QTest::currentTestFailed());

    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(m_h.window->parentWidget());
    QVERIFY(frame);
    clickCloseBox(frame);
    QTRY_VERIFY(!m_h.window);
    QVERIFY(openAssets());
    QString shownAgain;
    QVERIFY(whileShown([&](FrmtracuuTS *s) {
        shownAgain = s->box(box)->text();
        // The window manager's close command: the window ends.
        QPointer<FrmtracuuTS> alive = s;
        QVERIFY(screeninput::key(QStringLiteral("alt+F4")));
        QTRY_VERIFY(!alive);
    }));
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(shownAgain, typed);
    QVERIFY(whileShown([&](FrmtracuuTS *s) {
        shownAgain = s->box(box)->text();
        QVERIFY(commandway::give(s->findChild<QPushButton *>(QStringLiteral("cmdclose")), QStringLiteral("click")));
        QTRY_VERIFY(!s->isVisible());
    }));
    QCOMPARE(shownAgain, QString());
}

QTEST_MAIN(TestAssetGridsOnScreen)
#include "tst_assetgridsonscreen.moc"
