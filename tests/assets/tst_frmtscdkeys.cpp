#include "AssetRows.h"
#include "AssetWindowHarness.h"
#include "DataSetFixture.h"

#include "assets/DepreciationModel.h"
#include "assets/ui/CardTextBox.h"
#include "assets/ui/FrmTSCD.h"
#include "assets/ui/TSCDDepreciationView.h"
#include "common/DateText.h"
#include "common/Dsthamkhao.h"
#include "common/ui/WorkArea.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QClipboard>
#include <QDate>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The asset window's keys: amount typing, F4, F5, F6, F9, PageUp and
// PageDown, Ctrl+Shift+D, Enter (arithmetic, filters) and abbreviations.
class TestFrmTSCDKeys : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void amountTyping();
    void clearAndPreviousValues();
    void pagesAndFilters();
    void arithmeticAndAbbreviations();
    void gridKeys();
    void depreciationKeys();

private:
    template <class T> T *child(const char *name) const { return m_h.window->findChild<T *>(QLatin1String(name)); }
    QLineEdit *box(const char *name) const { return child<QLineEdit>(name); }
    QString text(const char *name) const { return box(name)->text(); }
    static void press(Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) { AssetWindowHarness::press(key, m); }
    static void command(Qt::Key letter) { AssetWindowHarness::command(letter); }
    static void typeKeys(const QString &text) { AssetWindowHarness::typeKeys(text); }
    // Clicks into a box, the caret then at its end.
    QLineEdit *focusBox(const char *name) const
    {
        QLineEdit *b = box(name);
        AssetWindowHarness::clickInto(b);
        press(Qt::Key_End);
        return b;
    }

    AssetWindowHarness m_h;
};

void TestFrmTSCDKeys::init()
{
    loadMonthNames();   // as the start-up does
    QVERIFY(m_h.start());
    QVERIFY(DataSetFixture::run(app().DulieuHTTKlocal,
                                QStringLiteral("INSERT INTO chutat (chutat, chudu, matt) VALUES ('vn', 'Việt Nam', '1')")));
    QVERIFY(Mobangthamkhao());
    for (qint64 id = 1; id <= 3; ++id) {
        AssetCard c;
        c.id = id;
        c.tents = QStringLiteral("Tài sản %1").arg(id);
        c.bophan = QStringLiteral("Phòng %1").arg(id);
        c.soluong = id;
        c.nguyengia = 1000000;
        QVERIFY(addAsset(c));
        QVERIFY(addHistory(id, "20200101", id, 1000000, 1000000, id, 1000000, QStringLiteral("Ghi tăng TS"),
                            QStringLiteral("L%1").arg(id)));
    }
    m_h.window = FrmTSCD::open(QStringLiteral("tscd"));
    QVERIFY(m_h.window);
    QVERIFY(m_h.activate());
}

void TestFrmTSCDKeys::cleanup()
{
    m_h.finish();
}

void TestFrmTSCDKeys::amountTyping()
{
    command(Qt::Key_N);
    QLineEdit *cost = focusBox("Txtstrnguyengia");
    typeKeys(QStringLiteral("1234567"));
    QCOMPARE(cost->text(), QStringLiteral("1.234.567"));
    typeKeys(QStringLiteral(",55"));
    QCOMPARE(cost->text(), QStringLiteral("1.234.567,55"));
    // Viewing: no regrouping in a card box.
    command(Qt::Key_H);   // "&Huỷ nhập"
    QVERIFY(m_h.window->context().viewing());
}

void TestFrmTSCDKeys::clearAndPreviousValues()
{
    // F4 in a filter box empties it while viewing.
    QLineEdit *filter = focusBox("Txtchonphongban");
    typeKeys(QStringLiteral("kho"));
    press(Qt::Key_F4);
    QVERIFY(filter->text().isEmpty());
    // F4 in a card box while viewing: kept.
    focusBox("Txttents");
    press(Qt::Key_F4);
    QCOMPARE(text("Txttents"), QStringLiteral("Tài sản 3"));
    command(Qt::Key_S);
    focusBox("Txttents");
    press(Qt::Key_F4);
    QVERIFY(text("Txttents").isEmpty());
    // F4 in a locked box keeps its text.
    focusBox("TxtMaloaiTS");
    press(Qt::Key_F4);
    QCOMPARE(text("TxtMaloaiTS"), QStringLiteral("211"));
    // F6: the previous card's values; a box without one is emptied.
    focusBox("Txttents");
    press(Qt::Key_F6);
    QCOMPARE(text("Txttents"), QStringLiteral("Tài sản 2"));
    focusBox("Txtbophan");
    press(Qt::Key_F6);
    QVERIFY(text("Txtbophan").isEmpty());
    // The type code box takes no typing, but F6 empties it all the same.
    focusBox("TxtMaloaiTS");
    press(Qt::Key_F6);
    QVERIFY(text("TxtMaloaiTS").isEmpty());
    // F9 pastes while editing.
    QApplication::clipboard()->setText(QStringLiteral("dán"));
    QLineEdit *name = focusBox("Txttents");
    press(Qt::Key_F9);
    QCOMPARE(name->text(), QStringLiteral("Tài sản 2dán"));
    focusBox("Txtstrsoluong");
    press(Qt::Key_F6);
    QCOMPARE(text("Txtstrsoluong"), QStringLiteral("2"));
    // The quantity is refused when its box is left: the first "&Huỷ sửa"
    // stops at that, as a click on it does; the second cancels.
    command(Qt::Key_H);
    QVERIFY(m_h.window->context().isState(QStringLiteral("sua")));
    command(Qt::Key_H);
    focusBox("Txttents");
    press(Qt::Key_F9);
    QCOMPARE(text("Txttents"), QStringLiteral("Tài sản 3"));
}

void TestFrmTSCDKeys::pagesAndFilters()
{
    QCOMPARE(m_h.window->list().position(), 2);
    focusBox("Txttents");
    press(Qt::Key_PageUp);
    QCOMPARE(m_h.window->list().position(), 1);
    QCOMPARE(text("Txttents"), QStringLiteral("Tài sản 2"));
    press(Qt::Key_PageDown);
    press(Qt::Key_PageDown);
    QCOMPARE(m_h.window->list().position(), 2);
    focusBox("Txtchonphongban");
    press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>("DBGrid1"));
    // Not while editing.
    command(Qt::Key_S);
    focusBox("Txttents");
    press(Qt::Key_PageUp);
    QCOMPARE(m_h.window->list().position(), 2);
    command(Qt::Key_H);
}

void TestFrmTSCDKeys::arithmeticAndAbbreviations()
{
    command(Qt::Key_S);
    QLineEdit *rate = focusBox("TxtStrtylehaomon");
    press(Qt::Key_A, Qt::ControlModifier);
    typeKeys(QStringLiteral("1000000*12/100"));
    press(Qt::Key_Return);
    QCOMPARE(rate->text(), QStringLiteral("120.000"));
    auto *origin = child<CardTextBox>("Txtxuatxu");
    AssetWindowHarness::clickInto(origin);
    press(Qt::Key_End, Qt::ControlModifier);
    typeKeys(QStringLiteral("vn "));
    QCOMPARE(origin->text(), QStringLiteral("Việt Nam "));
    command(Qt::Key_H);
}

void TestFrmTSCDKeys::gridKeys()
{
    command(Qt::Key_S);
    QTableView *history = child<QTableView>("DBGridchitietNGHM");
    // F5 on the date cell of the new-line row: today's date, then the next column.
    AssetWindowHarness::clickCell(history, 1, 1);
    press(Qt::Key_F5);
    QCOMPARE(app().DulieuHT.scalar("SELECT count(*) FROM chitietNGHMtemp WHERE ngayct = ?",
                                   {Ngaythangso(QDate::currentDate())}).toInt(), 1);
    QCOMPARE(history->currentIndex().column(), 2);
    // Ctrl+Shift+D offers the selected line.
    AssetWindowHarness::clickRowSelector(history, 0);
    press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(m_h.messages->texts.last().startsWith(QStringLiteral("Có thực sự muốn xoá dòng này không ?")));
    // F6 on a cell empties it.
    AssetWindowHarness::clickCell(history, 0, 0);
    press(Qt::Key_F6);
    QCOMPARE(app().DulieuHT.scalar("SELECT count(*) FROM chitietNGHMtemp WHERE sohieuct = 'L3'").toInt(), 0);
    command(Qt::Key_H);
}

void TestFrmTSCDKeys::depreciationKeys()
{
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("UPDATE tscd SET tylehaomon = 10000, "
                                                                 "strtylehaomon = '10', giatriconlai = 1000000000")));
    m_h.window = FrmTSCD::open(QStringLiteral("haomon"));
    QVERIFY(m_h.window);
    QVERIFY(m_h.activate());
    command(Qt::Key_N);
    TSCDDepreciationView *view = m_h.window->depreciation();
    QTableView *grid = view->grid();
    QCOMPARE(grid->model()->rowCount(), 3);
    const QString total = view->totalBox()->text();
    AssetWindowHarness::clickCell(grid, 1, 4);
    AssetWindowHarness::clickRowSelector(view->namesPane(), 1);
    m_h.messages->answers = {QStringLiteral("yes")};
    press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(m_h.messages->texts.last().startsWith(QStringLiteral("Có thực sự muốn xoá dòng này không ?\r\n( Tài sản 2")));
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(app().DulieuHT.scalar("SELECT count(*) FROM haomontscdtemp").toInt(), 2);
    QVERIFY(view->totalBox()->text() != total);
    // F4 empties the current cell, F9 pastes into it, an abbreviation expands.
    AssetWindowHarness::clickCell(grid, 0, 6);
    typeKeys(QStringLiteral("ghi"));
    press(Qt::Key_F4);
    QApplication::clipboard()->setText(QStringLiteral("dán"));
    press(Qt::Key_F9);
    typeKeys(QStringLiteral(" vn"));
    press(Qt::Key_Return);
    QCOMPARE(grid->model()->index(0, 6).data().toString(), QStringLiteral("dán Việt Nam"));
    // F4 on a cell not being typed: it opens and is emptied.
    AssetWindowHarness::clickCell(grid, 0, 6);
    press(Qt::Key_F4);
    press(Qt::Key_Return);
    QCOMPARE(grid->model()->index(0, 6).data().toString(), QString());
    // Abandoned; while viewing PageUp and PageDown move through the table.
    command(Qt::Key_H);
    QVERIFY(m_h.window->context().viewing());
}

QTEST_MAIN(TestFrmTSCDKeys)
#include "tst_frmtscdkeys.moc"
