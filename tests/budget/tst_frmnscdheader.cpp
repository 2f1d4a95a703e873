/*
 * Checks that the header boxes of a budget report, the values the window fills in by itself and
 * the row stored in baocaoNSCD agree. A typical test shows a report, starts an add or an edit,
 * changes the header, saves, and compares the boxes and the stored row with the same expected
 * text. The data set is built once, and several tests save into it, so changed and added reports
 * stay for the tests that follow. For that reason showReport() finds a report by its id and not by
 * its position. The window is opened and closed around each test and each data row.
 */
#include "AssetRows.h"
#include "BudgetWindowHarness.h"
#include "DataSetFixture.h"

#include "app/MainCommands.h"
#include "budget/ReportTypes.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDCommands.h"
#include "common/Dsthamkhao.h"
#include "session/AppState.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The header of the report in the budget report window: what the boxes
// show is what the engines set and what the save stores; F5 in a report
// grid says what the header lacks.
class TestFrmNSCDHeader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void editStoresEveryBoundBox();
    void ownUnitFillsTheHeader_data();
    void ownUnitFillsTheHeader();
    void nextOwnReportFillsTheHeader();
    void assetReportIsYearLong();
    void f5SaysWhatIsMissing_data();
    void f5SaysWhatIsMissing();

private:
    void showReport(qint64 id);
    void typeNote(const char *name, const QString &typed);
    // Columns of stored report `id`, joined by '|'.
    static QString stored(qint64 id, const QString &columns);
    DataSetFixture *m_data = nullptr;
    BudgetWindowHarness m_h;
};

namespace {
// Turns a code such as "B14-" into the full type name, the form in which loaibaocao stores it and
// the type list offers it.
QString ten(const char *code)
{
    return tenLoaiTheoMa(QString::fromLatin1(code));
}

// Name of the working unit, both in thongtinchung and in stored report 4. It holds UTF-8 bytes, so
// it has to be read with QString::fromUtf8().
const char kOwn[] = "CĐ Cơ quan X";
// The values of loaidonvi, tencaptrenTT, tendonvicap2 and tendonvicap3, in the order in which the
// tests read the boxes and the columns. They must match the update of thongtinchung in
// initTestCase(), where tentinhnganh supplies the third and tenquanhuyen the fourth.
const char kProfile[] = "Cơ sở HCSN TW|LĐLĐ Huyện 1|Tỉnh X|Huyện 1";
} // namespace

void TestFrmNSCDHeader::initTestCase()
{
    m_data = new DataSetFixture(QStringLiteral("dulieu"), [] {
        AppState &s = app();
        // Id, type code, unit, period and Madonvi. Report 3 has the period "Quý I" for
        // assetReportIsYearLong(), and report 4 already bears the working unit's name for
        // nextOwnReportFillsTheHeader().
        const char *headers[][5] = {{"1", "B07-", "CĐ Trường A", "Cả năm", "M01"},
                                    {"2", "B14-", "Đơn vị cũ", "Cả năm", ""},
                                    {"3", "B07-", "CĐ Trường B", "Quý I", "M02"},
                                    {"4", "B14-", kOwn, "Quý I", ""}};
        for (auto &h : headers)
            if (!DataSetFixture::run(s.DulieuTCCD,
                                     QStringLiteral("insert into baocaoNSCD (id, loaibaocao, tendonvi, kybaocao, Madonvi, "
                                                    "matt, loaidonvi, thuyetminh, nhanxet) values (?,?,?,?,?, '001', "
                                                    "'Cơ sở HCSN TW', 'ghi chú cũ', 'nhận xét cũ')"),
                                     {QString::fromLatin1(h[0]).toInt(), ten(h[1]), QString::fromUtf8(h[2]),
                                      QString::fromUtf8(h[3]), QString::fromLatin1(h[4])}))
                return false;
        AssetCard asset;
        asset.id = 1;
        asset.maloaits = QStringLiteral("101");
        // Runs from left to right and stops at the first failure, so each catalogue is emptied
        // before its own rows go in, and the asset is added only after loaits has been refilled.
        return DataSetFixture::run(s.DulieuHTTK, QStringLiteral("delete from MLNSCD"))
               && DataSetFixture::run(s.DulieuHTTK,
                                      QStringLiteral("insert into MLNSCD (muc, tieumuc, chitieu, ploaibc, quyettoan, dutoan) "
                                                     "values ('17', '00', 'Cán bộ', '1', 1, 1), "
                                                     "('22', '00', 'Thu KPCĐ', '1', 2, 2)"))
               && DataSetFixture::run(s.DulieuHTTK, QStringLiteral("delete from loaits"))
               && DataSetFixture::run(s.DulieuHTTK, QStringLiteral("insert into loaits (maloaits, tenloaits, donvitinh, "
                                                                   "TSCD) values ('1', 'Nhà cửa', 'cái', 1)"))
               && addAsset(asset)
               && DataSetFixture::run(s.DulieuHTTK,
                                      QStringLiteral("insert into phongban (tenphongban, chutat, maphongban, matt, "
                                                     "loaidonvi, khoidonvi) values "
                                                     "('CĐ Trường C', 'TC', 'M03', '003', 'Cơ sở HCSN TW', 'Y tế')"))
               && DataSetFixture::run(s.DulieuHTTK,
                                      QStringLiteral("update thongtinchung set tendonvi = ?, loaidonvi = 'Cơ sở HCSN TW', "
                                                     "tencaptrenTT = 'LĐLĐ Huyện 1', tentinhnganh = 'Tỉnh X', "
                                                     "tenquanhuyen = 'Huyện 1', Khoidonvi = '3'"),
                                      {QString::fromUtf8(kOwn)});
    });
    QVERIFY(m_data->isValid());
    QVERIFY(Mobangthamkhao());
}

void TestFrmNSCDHeader::cleanupTestCase()
{
    delete m_data;
}

void TestFrmNSCDHeader::init()
{
    installNSCDCommands();
    QVERIFY(m_h.open());
}

void TestFrmNSCDHeader::cleanup()
{
    m_h.close();
}

// Looks for the id in the register and goes there by typing the record number, as a user would.
// QCOMPARE and QFAIL return from this helper only: the calling test is marked as failed but runs
// on.
void TestFrmNSCDHeader::showReport(qint64 id)
{
    for (int i = 0; i < m_h.window->reports().recordCount(); ++i)
        if (m_h.window->reportValue(i, QStringLiteral("id")).toLongLong() == id) {
            // The index counts from 0 and the record number from 1, so index 0 is typed as "1".
            m_h.typeRecord(QString::number(i + 1));
            QCOMPARE(m_h.window->currentReportId(), id);
            return;
        }
    QFAIL("no such report");
}

// Replaces the whole note with the typed text. QTest::keyClicks() reduces each character to
// Latin-1, so the text must do without Vietnamese letters such as "ơ" or "ế".
void TestFrmNSCDHeader::typeNote(const char *name, const QString &typed)
{
    auto *note = m_h.child<QPlainTextEdit>(name);
    // A read-only box would ignore the keys, so the edit has to be started before this is called.
    QVERIFY(!note->isReadOnly());
    note->setFocus();
    note->selectAll();
    QTest::keyClicks(note, typed);
}

// Reads several columns as one text to compare in a single step. The column names become part of
// the statement, while the id is bound.
QString TestFrmNSCDHeader::stored(qint64 id, const QString &columns)
{
    QString list = columns;
    // Turns "tendonvi,kybaocao" into tendonvi || '|' || kybaocao. If one of the columns is NULL,
    // the whole expression is NULL and the result is an empty string.
    list.replace(QLatin1Char(','), QStringLiteral(" || '|' || "));
    return app()
        .DulieuTCCD.scalar(QStringLiteral("select %1 from baocaoNSCD where id = ?").arg(list), {id})
        .toString();
}

// "&Sửa", new notes and a unit from the catalog, "&Ghi đĩa": all of it stored.
void TestFrmNSCDHeader::editStoresEveryBoundBox()
{
    // Stored so far with the unit "CĐ Trường A", code M01, matt 001 and the two old notes; each of
    // these has to change.
    showReport(1);
    m_h.press("cmdsua");
    typeNote("Txtthuyetminh", QStringLiteral("TM 2026"));
    typeNote("Txtnhanxet", QStringLiteral("NX 2026"));
    // "TC" is the abbreviation of "CĐ Trường C". Its code M03, matt 003 and block "Y tế" are not
    // typed anywhere in this test: they have to come from the catalogue along with the name.
    m_h.typeUnit(QStringLiteral("TC"));
    QCOMPARE(m_h.text("Mtxttendonvi"), QStringLiteral("CĐ Trường C"));
    m_h.press("cmdUpdate");
    QVERIFY2(m_h.messages->texts.isEmpty(), qPrintable(m_h.messages->texts.join('|')));
    // "xem" is the viewing mode, which shows that the save has ended the edit.
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(stored(1, QStringLiteral("tendonvi,Madonvi,matt,khoidonvi,thuyetminh,nhanxet")),
             QStringLiteral("CĐ Trường C|M03|003|Y tế|TM 2026|NX 2026"));
    // The box must still show the new note after the save, not the one loaded before.
    QCOMPARE(m_h.child<QPlainTextEdit>("Txtthuyetminh")->toPlainText(), QStringLiteral("TM 2026"));
}

void TestFrmNSCDHeader::ownUnitFillsTheHeader_data()
{
    QTest::addColumn<qint64>("edited");   // the stored report edited, 0 for a new one
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("period");
    // The rows save into the same table, and a second report of the same type, unit and period is
    // refused. The working unit's B14- reports therefore need different periods: "Quý I" is taken
    // by report 4, this row uses "6 tháng đầu năm", and the edit of report 2 keeps "Cả năm".
    QTest::newRow("new B14-: staff line") << qint64(0) << "B14-" << "6 tháng đầu năm";
    QTest::newRow("new B05-: no staff line") << qint64(0) << "B05-" << "Cả năm";
    // Type and period are not chosen for an edited report. They state what report 2 already has,
    // and the period is compared with the stored one at the end.
    QTest::newRow("edited B14-") << qint64(2) << "B14-" << "Cả năm";
}

// The working unit's own name typed into "Tên đơn vị" fills the header
// from the unit's profile, and the save stores it.
void TestFrmNSCDHeader::ownUnitFillsTheHeader()
{
    QFETCH(qint64, edited);
    QFETCH(QString, code);
    QFETCH(QString, period);
    // For a new report, report 1 is only the record on screen when the add begins.
    showReport(edited ? edited : 1);
    if (edited) {
        m_h.press("cmdsua");
    } else {
        m_h.press("cmdAdd");
        QVERIFY(m_h.choose("Combotenloaibaocao", tenLoaiTheoMa(code)));
        QVERIFY(m_h.choose("Combotenkybaocao", period));
    }
    // The unit comes last, so that the header is filled with the type and the period already
    // chosen.
    m_h.typeUnit(QString::fromUtf8(kOwn));
    const QString profile = QString::fromUtf8(kProfile);
    QStringList shown;
    for (const char *box : {"Txtloaidonvi", "TxttencaptrenTT", "TxtTendonvicap2", "TxtTendonvicap3"})
        shown << m_h.text(box);
    QCOMPARE(shown.join(QLatin1Char('|')), profile);
    QVERIFY2(m_h.messages->texts.isEmpty(), qPrintable(m_h.messages->texts.join('|')));
    m_h.press("cmdUpdate");
    QVERIFY2(m_h.messages->texts.isEmpty(), qPrintable(m_h.messages->texts.join('|')));
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("xem"));
    const qint64 id = m_h.window->currentReportId();
    // An edit must stay in its own row, while a new report may have whatever id the save gave it.
    QVERIFY(!edited || id == edited);
    // Compared with the same text as the boxes above, so the stored columns are listed in the
    // order of the boxes.
    QCOMPARE(stored(id, QStringLiteral("loaidonvi,tencaptrenTT,tendonvicap2,tendonvicap3")), profile);
    QCOMPARE(stored(id, QStringLiteral("tendonvi,kybaocao")), QString::fromUtf8(kOwn) + QLatin1Char('|') + period);
}

// The unit's own report shown and the keyboard in "Tên đơn vị": Alt+N, the
// own name typed again and Tab fill the new report's header.
void TestFrmNSCDHeader::nextOwnReportFillsTheHeader()
{
    // The name typed later is the one the box shows now. The header must be filled even though the
    // unit is the same as before the add.
    showReport(4);
    QLineEdit *unit = m_h.box("Mtxttendonvi");
    QCOMPARE(unit->text(), QString::fromUtf8(kOwn));
    unit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), unit);
    // Keys go to whichever widget has the keyboard, not straight to the box, so the test also
    // notices when the focus is elsewhere.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    // "nap" is the mode of adding a report; the checks wait for it and for the keyboard to be back
    // in the emptied unit box.
    QTRY_COMPARE(m_h.text("Txtchedorieng"), QStringLiteral("nap"));
    QTRY_COMPARE(QApplication::focusWidget(), unit);
    QCOMPARE(unit->text(), QString());
    // The name has letters outside Latin-1, such as "Đ" and "ơ", which QTest::keyClicks() would
    // lose, so each character is sent as the text of a key event.
    for (const QChar c : QString::fromUtf8(kOwn))
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    // The header is filled on leaving the box, hence the Tab before the boxes are read.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != unit);
    QStringList shown;
    for (const char *box : {"Txtloaidonvi", "TxttencaptrenTT", "TxtTendonvicap2", "TxtTendonvicap3"})
        shown << m_h.text(box);
    QCOMPARE(shown.join(QLatin1Char('|')), QString::fromUtf8(kProfile));
    QVERIFY2(m_h.messages->texts.isEmpty(), qPrintable(m_h.messages->texts.join('|')));
}

// "Dữ liệu KT" on a B20- makes the report year-long: the box shows it and
// the save stores it.
void TestFrmNSCDHeader::assetReportIsYearLong()
{
    showReport(3);
    m_h.press("cmdAdd");
    // The new report takes over the period of the report that was on screen, here "Quý I" from
    // report 3.
    QCOMPARE(m_h.text("Txtkybaocao"), QStringLiteral("Quý I"));
    QVERIFY(m_h.choose("Combotenloaibaocao", ten("B20-")));
    // Choosing the type alone leaves the period as it is; only the command below changes it.
    QCOMPARE(m_h.text("Txtkybaocao"), QStringLiteral("Quý I"));
    // Set beforehand, because the command asks its question while the press is still being
    // handled.
    m_h.messages->answers = QStringList{QStringLiteral("yes")};
    m_h.press("Cmdcapnhatdulieu");
    QCOMPARE(m_h.text("Txtkybaocao"), QStringLiteral("Cả năm"));
    QCOMPARE(m_h.child<QComboBox>("Combotenkybaocao")->currentText(), QStringLiteral("Cả năm"));
    // The question is recorded in this list too. Emptying it lets the check after the save stand
    // for "no complaint".
    m_h.messages->texts.clear();
    QVERIFY(m_h.press("cmdUpdate"));
    QVERIFY2(m_h.messages->texts.isEmpty(), qPrintable(m_h.messages->texts.join('|')));
    QCOMPARE(stored(m_h.window->currentReportId(), QStringLiteral("loaibaocao,kybaocao")),
             ten("B20-") + QStringLiteral("|Cả năm"));
}

void TestFrmNSCDHeader::f5SaysWhatIsMissing_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("message");
    QTest::newRow("no unit") << "" << "Cả năm" << "Cần nhập tên đơn vị.";
    // With both values missing only the unit is asked for, since it comes before the period.
    QTest::newRow("no unit, no period") << "" << "" << "Cần nhập tên đơn vị.";
    QTest::newRow("no period") << "TC" << "" << "Cần nhập kỳ báo cáo.";
}

// F5 in the settlement grid of a new report whose header lacks a value.
void TestFrmNSCDHeader::f5SaysWhatIsMissing()
{
    QFETCH(QString, unit);
    QFETCH(QString, period);
    QFETCH(QString, message);
    showReport(1);
    m_h.press("cmdAdd");
    // The add begins with the period of report 1, "Cả năm", so the rows without a period have to
    // blank the box here.
    m_h.box("Txtkybaocao")->setText(period);
    if (!unit.isEmpty())
        m_h.typeUnit(unit);
    QCOMPARE(m_h.text("Mtxttendonvi"), unit.isEmpty() ? QString() : QStringLiteral("CĐ Trường C"));
    // Drops whatever the preparation brought up, so that the comparison below sees only the answer
    // to F5.
    m_h.messages->texts.clear();
    QTableView *grid = m_h.shownReportGrid();
    QVERIFY(grid);
    QCOMPARE(grid->objectName(), QStringLiteral("DBGridquyettoan"));
    grid->setFocus();
    // F5 acts on the current cell, so one in the settlement column is made current first.
    grid->setCurrentIndex(grid->model()->index(0, 4));
    QTest::keyClick(grid, Qt::Key_F5);
    QCOMPARE(m_h.messages->texts, QStringList{message});
    // No lookup key may be left behind when F5 ends with the message.
    QCOMPARE(m_h.window->context().Khoathamchieu, QString());
    m_h.press("cmdAdd");   // "&Huỷ nhập"
}

QTEST_MAIN(TestFrmNSCDHeader)
#include "tst_frmnscdheader.moc"
