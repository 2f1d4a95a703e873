#include "BudgetWindowHarness.h"
#include "DataSetFixture.h"
#include "FocusSteps.h"

#include "app/MainCommands.h"
#include "budget/ReportTypes.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDCommands.h"
#include "platform/db/Database.h"
#include "platform/text/Val.h"
#include "session/AppState.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

// The budget report window from the keyboard: the keys of a cell being
// typed, the period list, the keyboard after a cancelled add or edit, new
// rows of a horizontal report, and the hint of the message channel.
class TestFrmNSCDKeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void cellKeysActOnTheCellTyped_data();
    void cellKeysActOnTheCellTyped();
    void periodListByKeyboard_data();
    void periodListByKeyboard();
    void cancelLeavesTheKeyboardInTheUnitBox_data();
    void cancelLeavesTheKeyboardInTheUnitBox();
    void horizontalReportTakesNewRows_data();
    void horizontalReportTakesNewRows();
    void newHorizontalReportTakesRows();
    void hintShownAgainOnceTheChannelIsEmptied();
    void horizontalRowDeleteKeyboard_data();
    void horizontalRowDeleteKeyboard();

private:
    // "&Sửa" on the report at that register position; its notes passed over.
    void edit(const char *position);
    QTableView *grid() const { return m_h.shownReportGrid(); }
    DataSetFixture *m_data = nullptr;
    BudgetWindowHarness m_h;
};

namespace {
QString ten(const char *code)
{
    return tenLoaiTheoMa(QString::fromLatin1(code));
}

QString workText(const char *column, const char *item, const char *sub = "00")
{
    return app()
        .DulieuHT
        .scalar(QStringLiteral("SELECT %1 FROM ChitieuNSCDtemp WHERE masomuc = ? AND masotieumuc = ?").arg(QLatin1String(column)),
                {QLatin1String(item), QLatin1String(sub)})
        .toString();
}

// The stored rows of a horizontal report: unit, carried in, total revenue and its number.
QString storedRows(qint64 id)
{
    return app()
        .DulieuTCCD
        .scalar(QStringLiteral("SELECT group_concat(r, '|') FROM (SELECT tendonvibc || ':' || strf05 || ':' || strchiKDDV || "
                               "':' || strf52 || ':' || f52 AS r FROM chitietTHSNCT WHERE IDdonvi = ? ORDER BY id)"),
                {id})
        .toString();
}
} // namespace

void TestFrmNSCDKeys::initTestCase()
{
    m_data = new DataSetFixture(QStringLiteral("dulieu"), [] {
        AppState &s = app();
        const char *headers[][3] = {{"B07-", "CĐ Trường A", "Cả năm"}, {"B09-", "CĐ Trường A", "Cả năm"},
                                    {"B12-", "LĐLĐ Huyện 2", "Cả năm"}};
        int id = 0;
        for (auto &h : headers)
            if (!DataSetFixture::run(s.DulieuTCCD,
                                     QStringLiteral("insert into baocaoNSCD (id, loaibaocao, tendonvi, kybaocao, loaidonvi) "
                                                    "values (?, ?, ?, ?, 'Cơ sở HCSN TW')"),
                                     {++id, ten(h[0]), QString::fromUtf8(h[1]), QString::fromUtf8(h[2])}))
                return false;
        return DataSetFixture::run(s.DulieuTCCD,
                                   QStringLiteral("insert into chitieuNSCD (IDdonvi, ploaibc, STT, masomuc, masotieumuc, "
                                                  "StrSodutoan, Sodutoan, StrSoquyettoan, Soquyettoan) values "
                                                  "(1, '1', 1, '22', '00', '4.000', 4000000, '1.000', 1000000)"))
               && DataSetFixture::run(s.DulieuTCCD,
                                      QStringLiteral("insert into chitietTHSNCT (IDdonvi, STT, tendonvibc, strf05, f05) "
                                                     "values (3, 1, 'ĐV 1', '12', 12000), (3, 2, 'ĐV 2', '', 0)"))
               && DataSetFixture::run(s.DulieuHTTK,
                                      QStringLiteral("insert into phongban (tenphongban, loaidonvi) values "
                                                     "('CĐ Trường A', 'Cơ sở HCSN TW'), ('LĐLĐ Huyện 2', 'Cơ quan LĐLĐ "
                                                     "quận'), ('LĐLĐ Huyện 3', 'Cơ quan LĐLĐ quận')"))
               && DataSetFixture::run(s.DulieuHTTK,
                                      QStringLiteral("update thongtinchung set tendonvi = 'LĐLĐ Huyện 1', loaidonvi = "
                                                     "'Cơ quan LĐLĐ quận'"));
    });
    QVERIFY(m_data->isValid());
}

void TestFrmNSCDKeys::cleanupTestCase()
{
    delete m_data;
}

void TestFrmNSCDKeys::init()
{
    installNSCDCommands();
    QVERIFY(m_h.open());
}

void TestFrmNSCDKeys::cleanup()
{
    m_h.close();
}

void TestFrmNSCDKeys::edit(const char *position)
{
    m_h.typeRecord(QLatin1String(position));
    QVERIFY(m_h.press("cmdsua"));
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("sua"));
    m_h.messages->texts.clear();
}

void TestFrmNSCDKeys::cellKeysActOnTheCellTyped_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("cell");
    QTest::newRow("F4 empties it") << int(Qt::Key_F4) << "";
    QTest::newRow("F6 takes the cell on its left") << int(Qt::Key_F6) << "4.000";
    QTest::newRow("F8 takes the typed figure in and copies it") << int(Qt::Key_F8) << "7";
}

// "7" typed into the settlement of item 22 (stored 1.000, estimate 4.000),
// then a function key while the cell is still being typed.
void TestFrmNSCDKeys::cellKeysActOnTheCellTyped()
{
    QFETCH(int, key);
    QFETCH(QString, cell);
    edit("1");
    QApplication::clipboard()->clear();
    const int row = m_h.itemRow(QStringLiteral("22"));
    QVERIFY(row >= 0);
    QCOMPARE(workText("StrSoquyettoan", "22"), QStringLiteral("1.000"));
    QVERIFY(m_h.clickCell(row, 4));
    m_h.typeKeys(QStringLiteral("7"));
    QVERIFY(QApplication::focusWidget() != grid());   // the cell's editor
    m_h.key(key);
    QCOMPARE(QApplication::focusWidget(), grid());
    QCOMPARE(workText("StrSoquyettoan", "22"), cell);
    QCOMPARE(grid()->model()->index(row, 4).data().toString(), cell);
    if (key == Qt::Key_F8)
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("7"));
    QVERIFY2(m_h.messages->texts.isEmpty(), qPrintable(m_h.messages->texts.join('|')));
}

void TestFrmNSCDKeys::periodListByKeyboard_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("adding") << "cmdAdd";
    QTest::newRow("editing") << "cmdsua";
}

// While a report is added or edited the period list follows the period box
// in the Tab chain; Alt+Down opens it and Enter takes the period as a pick does.
void TestFrmNSCDKeys::periodListByKeyboard()
{
    QFETCH(QString, button);
    auto *periods = m_h.child<QComboBox>("Combotenkybaocao");
    m_h.typeRecord(QStringLiteral("1"));
    QVERIFY(m_h.clickInto("Txtkybaocao"));
    m_h.key(Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != periods);   // not while viewing
    QVERIFY(m_h.press(button.toLatin1().constData()));
    QCOMPARE(m_h.text("Txtkybaocao"), QStringLiteral("Cả năm"));
    QVERIFY(m_h.clickInto("Txtkybaocao"));
    m_h.key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), periods);
    m_h.key(Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(periods->view()->isVisible());
    m_h.key(Qt::Key_Home);
    for (int i = 0; i < Kybaocao().indexOf(QStringLiteral("Quý II")); ++i)
        m_h.key(Qt::Key_Down);
    m_h.key(Qt::Key_Return);
    QTRY_VERIFY(!periods->view()->isVisible());
    QCOMPARE(m_h.text("Txtkybaocao"), QStringLiteral("Quý II"));
    QCOMPARE(m_h.window->context().Txtkybaocao, QStringLiteral("Quý II"));
    if (button == QLatin1String("cmdAdd"))
        QCOMPARE(app().DulieuHT.scalar(QStringLiteral("SELECT kybaocao FROM baocaoNSCDtemp")).toString(),
                 QStringLiteral("Quý II"));
    QVERIFY(m_h.text("Txtchedorieng") != QStringLiteral("xem"));
    QVERIFY2(m_h.messages->texts.isEmpty(), qPrintable(m_h.messages->texts.join('|')));
}

void TestFrmNSCDKeys::cancelLeavesTheKeyboardInTheUnitBox_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Huỷ nhập") << "cmdAdd";
    QTest::newRow("Huỷ sửa") << "cmdsua";
}

void TestFrmNSCDKeys::cancelLeavesTheKeyboardInTheUnitBox()
{
    QFETCH(QString, button);
    const QByteArray name = button.toLatin1();
    m_h.typeRecord(QStringLiteral("1"));
    QVERIFY(m_h.press(name.constData()));
    QVERIFY(m_h.text("Txtchedorieng") != QStringLiteral("xem"));
    QVERIFY(m_h.clickCell(m_h.itemRow(QStringLiteral("22")), 4));
    QVERIFY(m_h.press(name.constData()));
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(QApplication::focusWidget(), m_h.box("Mtxttendonvi"));
    QCOMPARE(m_h.text("Mtxttendonvi"), QStringLiteral("CĐ Trường A"));
}

void TestFrmNSCDKeys::horizontalReportTakesNewRows_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("from");   // the row the key is pressed on
    QTest::newRow("Down on the last row") << int(Qt::Key_Down) << 1;
    QTest::newRow("Insert") << int(Qt::Key_Insert) << 0;
}

// A B12- being edited takes a row at its end; its typed cells and the total
// they make are stored; a row added and left blank is not.
void TestFrmNSCDKeys::horizontalReportTakesNewRows()
{
    QFETCH(int, key);
    QFETCH(int, from);
    // The report as the fixture made it (an earlier row of the table saved a third unit).
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, QStringLiteral("delete from chitietTHSNCT where IDdonvi = 3 and "
                                                                 "tendonvibc = 'ĐV 3'")));
    edit("3");
    QCOMPARE(grid()->objectName(), QStringLiteral("DBGridchitietSNCT"));
    QCOMPARE(grid()->model()->rowCount(), 2);
    // Down elsewhere only moves.
    QVERIFY(m_h.clickCell(0, 2));
    m_h.key(Qt::Key_Down);
    QCOMPARE(grid()->model()->rowCount(), 2);
    QVERIFY(m_h.clickCell(from, 2));
    m_h.key(key);
    QCOMPARE(grid()->model()->rowCount(), 3);
    QCOMPARE(grid()->currentIndex().row(), 2);
    QCOMPARE(grid()->currentIndex().column(), 2);
    QVERIFY(m_h.typeCell(2, 1, QStringLiteral("ĐV 3")));
    QVERIFY(m_h.typeCell(2, 3, QStringLiteral("1000")));
    QVERIFY(m_h.typeCell(2, 4, QStringLiteral("4000")));
    QCOMPARE(grid()->model()->index(2, 5).data().toString(), QStringLiteral("5.000"));
    // A cell being typed on the last row is taken in before the new row.
    QVERIFY(m_h.clickCell(2, 2));
    m_h.typeKeys(QStringLiteral("9"));
    m_h.key(Qt::Key_Down);
    QCOMPARE(grid()->model()->rowCount(), 4);
    QCOMPARE(grid()->model()->index(2, 2).data().toString(), QStringLiteral("9"));
    QVERIFY(m_h.press("cmdUpdate"));
    QVERIFY2(m_h.messages->texts.isEmpty(), qPrintable(m_h.messages->texts.join('|')));
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(storedRows(m_h.window->currentReportId()),
             QStringLiteral("ĐV 1:12:::0|ĐV 2::::0|ĐV 3:9:1.000:5.000:5000000"));
    // Viewing takes no row.
    QVERIFY(m_h.clickCell(2, 2));
    m_h.key(Qt::Key_Down);
    m_h.key(Qt::Key_Insert);
    QCOMPARE(grid()->model()->rowCount(), 3);
}

// A new B12- starts without rows: Insert gives it its first one.
void TestFrmNSCDKeys::newHorizontalReportTakesRows()
{
    m_h.typeRecord(QStringLiteral("3"));
    QVERIFY(m_h.press("cmdAdd"));
    QCOMPARE(m_h.text("Txtloaibaocao"), ten("B12-"));
    QCOMPARE(grid()->model()->rowCount(), 0);
    m_h.typeUnit(QStringLiteral("LĐLĐ Huyện 3"));
    QVERIFY(m_h.clickInto(grid()));
    m_h.key(Qt::Key_Insert);
    QCOMPARE(grid()->model()->rowCount(), 1);
    QVERIFY(m_h.typeCell(0, 1, QStringLiteral("ĐV 9")));
    QVERIFY(m_h.typeCell(0, 2, QStringLiteral("7")));
    m_h.messages->texts.clear();
    QVERIFY(m_h.press("cmdUpdate"));
    QVERIFY2(m_h.messages->texts.isEmpty(), qPrintable(m_h.messages->texts.join('|')));
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(m_h.text("Mtxttendonvi"), QStringLiteral("LĐLĐ Huyện 3"));
    QCOMPARE(storedRows(m_h.window->currentReportId()), QStringLiteral("ĐV 9:7:::0"));
}

// The F5 hint of item 25 in a settlement of another unit comes once while it
// is the last message; the public-service settlement empties the message
// channel before its rules, so the hint comes again afterwards.
void TestFrmNSCDKeys::hintShownAgainOnceTheChannelIsEmptied()
{
    const QString hint = QStringLiteral("Cần bấm phím F5 để tự động nhập đúng số liệu mục 25 đã có trong phần kế toán!");
    edit("1");
    const int row25 = m_h.itemRow(QStringLiteral("25"), QStringLiteral("01"));
    QVERIFY(row25 >= 0);
    QVERIFY(m_h.typeCell(row25, 4, QStringLiteral("5")));
    QCOMPARE(m_h.messages->texts, QStringList{hint});
    QVERIFY(m_h.typeCell(row25, 4, QStringLiteral("6")));
    QCOMPARE(m_h.messages->texts, QStringList{hint});
    QVERIFY(m_h.press("cmdsua"));   // "&Huỷ sửa"

    edit("2");
    QCOMPARE(grid()->objectName(), QStringLiteral("DBGridquyettoanDVSN"));
    int typable = -1;
    for (int r = 0; r < grid()->model()->rowCount() && typable < 0; ++r) {
        const QString item = grid()->model()->index(r, 1).data().toString();
        if (Val(item) > 21 && item != QLatin1String("77"))
            typable = r;
    }
    QVERIFY(typable >= 0);
    QVERIFY(m_h.typeCell(typable, 4, QStringLiteral("1")));
    QVERIFY2(m_h.messages->texts.isEmpty(), qPrintable(m_h.messages->texts.join('|')));
    QCOMPARE(app().Noidungthongbao, QString());
    QVERIFY(m_h.press("cmdsua"));

    edit("1");
    QVERIFY(m_h.typeCell(row25, 4, QStringLiteral("7")));
    QCOMPARE(m_h.messages->texts, QStringList{hint});
}

// Deleting a row of a horizontal report being edited, from its second row:
// the keyboard stays on the grid whatever the answer.
void TestFrmNSCDKeys::horizontalRowDeleteKeyboard_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("rows");   // left in the grid
    QTest::newRow("Ctrl+Shift+D, no") << "Ctrl+Shift+D" << "no" << 2;
    QTest::newRow("Ctrl+Shift+D, yes") << "Ctrl+Shift+D" << "yes" << 1;
    QTest::newRow("delete button, yes") << "Alt+X" << "yes" << 1;
}

void TestFrmNSCDKeys::horizontalRowDeleteKeyboard()
{
    QFETCH(QString, steps);
    QFETCH(QString, answer);
    QFETCH(int, rows);
    // The B12- of the fixture with its two rows, whatever earlier tests saved.
    for (const char *sql : {"delete from chitietTHSNCT where IDdonvi = 3",
                            "insert into chitietTHSNCT (IDdonvi, STT, tendonvibc, strf05, f05) values "
                            "(3, 1, 'ĐV 1', '12', 12000), (3, 2, 'ĐV 2', '', 0)"})
        QVERIFY(DataSetFixture::run(app().DulieuTCCD, QString::fromUtf8(sql)));
    for (int i = 0; i < m_h.window->reports().recordCount(); ++i)
        if (m_h.window->reportValue(i, QStringLiteral("id")).toLongLong() == 3)
            edit(QString::number(i + 1).toLatin1().constData());
    QCOMPARE(m_h.window->currentReportId(), 3);
    QCOMPARE(grid()->model()->rowCount(), 2);
    QVERIFY(m_h.clickCell(1, 2));
    m_h.messages->answers = {answer};
    QString error;
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QVERIFY2(focussteps::reached(QStringLiteral("DBGridchitietSNCT"), QStringLiteral("none"), &error),
             qPrintable(error));
    QCOMPARE(m_h.messages->texts.size(), 1);
    QVERIFY(m_h.messages->texts.at(0).startsWith(QStringLiteral("Có thực sự muốn xoá dòng này không ?")));
    QCOMPARE(grid()->model()->rowCount(), rows);
    // Nothing is stored before the save.
    QVERIFY(m_h.press("cmdsua"));
    QCOMPARE(storedRows(3), QStringLiteral("ĐV 1:12:::0|ĐV 2::::0"));
}

QTEST_MAIN(TestFrmNSCDKeys)
#include "tst_frmnscdkeys.moc"
