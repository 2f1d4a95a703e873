#include "BudgetWindowHarness.h"
#include "CloseBox.h"
#include "DataSetFixture.h"

#include "app/MainCommands.h"
#include "budget/NSCDContext.h"
#include "budget/NSCDWorkTables.h"
#include "budget/ReportTypes.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDCommands.h"
#include "budget/ui/NSCDExchangeCommands.h"
#include "common/Dsthamkhao.h"
#include "common/ui/WorkArea.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

// A new or edited report in the budget report window: starting and
// cancelling, the unit, type and period boxes with the duplicate refusal,
// the commands that take the figures or exchange the report, the notes
// editor, the margin and the column jumps.
class TestFrmNSCDEntry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void newReportFromChart();
    void periodListShowsTheBox();
    void unitByAbbreviationOrCode_data();
    void unitByAbbreviationOrCode();
    void duplicateTypeRefused();
    void overLongTextRefusedWhereTyped();
    void duplicatePeriodRefused();
    void cancelStoresNothing();
    void cancelReadsTheRegisterAgain();
    void editMergesAndTellsOnce();
    void editFailureStaysViewing();
    void takeFigures_data();
    void takeFigures();
    void takeFiguresQuestionInEdit();
    void sendAndReadFiles();
    void notesEditor();
    void marginRule();
    void columnJumps();
    void viewSearch();
    void typingInGrid();
    void lockedTotalRow();
    void closeBoxOnARefusedCellKeepsTheWindow();
    void browsingKeys();
    void resaveAllAsks();
    void previousReportKeys();
    void keyboardWalkThroughTheHeader();
    void refusedUnitTakesTheKeyboard();
    void previousUnitTellsWhatIsMissing();

private:
    QStringList gridColumn(int column) const;
    DataSetFixture *m_data = nullptr;
    BudgetWindowHarness m_h;
    int m_chosen = 0;   // times the file dialog was shown
    // The lines of the report being entered, as the work table holds them.
    static QStringList workLines();
};

namespace {
QString ten(const char *code)
{
    return tenLoaiTheoMa(QString::fromLatin1(code));
}
} // namespace

void TestFrmNSCDEntry::initTestCase()
{
    m_data = new DataSetFixture(QStringLiteral("dulieu"), &BudgetWindowHarness::seedReports);
    QVERIFY(m_data->isValid());
    QVERIFY(Mobangthamkhao());
}

void TestFrmNSCDEntry::cleanupTestCase()
{
    delete m_data;
}

void TestFrmNSCDEntry::init()
{
    installNSCDCommands();
    NSCDExchangeCommands::setFileChooser([this] { return ++m_chosen, QString(); });
    QVERIFY(m_h.open());
}

void TestFrmNSCDEntry::cleanup()
{
    NSCDExchangeCommands::setFileChooser({});
    m_h.close();
}

QStringList TestFrmNSCDEntry::gridColumn(int column) const
{
    QStringList out;
    QTableView *g = m_h.shownReportGrid();
    for (int r = 0; g && r < g->model()->rowCount(); ++r)
        out << g->model()->index(r, column).data().toString();
    return out;
}

void TestFrmNSCDEntry::newReportFromChart()
{
    m_h.typeRecord(QStringLiteral("3"));
    m_h.press("cmdAdd");
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("nap"));
    QCOMPARE(m_h.child<QPushButton>("cmdAdd")->text(), QStringLiteral("&Huỷ nhập"));
    QVERIFY(!m_h.child<QPushButton>("cmdsua")->isEnabled());
    QVERIFY(m_h.child<QPushButton>("Cmdcapnhatdulieu")->isEnabled());
    QCOMPARE(m_h.child<QLabel>("lbltrangthai")->text(), QStringLiteral("Nhập báo cáo mới"));
    // The type, period and place of the report that was current; no unit.
    QCOMPARE(m_h.text("Txtloaibaocao"), ten("B15-"));
    QCOMPARE(m_h.text("Txtkybaocao"), QStringLiteral("Cả năm"));
    QCOMPARE(m_h.text("TxtTendonvicap2"), QStringLiteral("Tỉnh X"));
    QCOMPARE(m_h.text("Mtxttendonvi"), QString());
    QCOMPARE(m_h.child<QPlainTextEdit>("Txtthuyetminh")->toPlainText(), QString());
    QVERIFY(m_h.child<QComboBox>("Combotenkybaocao")->isEnabled());
    QCOMPARE(gridColumn(0), (QStringList{"Số CĐCS", "Thu KPCĐ", "Chi lương"}));
    // A yearly type keeps its period; B07- rebuilds the lines from its own order.
    QVERIFY(m_h.choose("Combotenloaibaocao", ten("B07-")));
    QCOMPARE(m_h.text("Txtloaibaocao"), ten("B07-"));
    QCOMPARE(m_h.shownReportGrid()->objectName(), QStringLiteral("DBGridquyettoan"));
    QCOMPARE(gridColumn(0), (QStringList{"Số CĐCS", "Thu KPCĐ", "Chi lương"}));
    m_h.box("Txtkybaocao")->clear();
    QVERIFY(m_h.choose("Combotenloaibaocao", ten("B14-")));
    QCOMPARE(m_h.text("Txtkybaocao"), QStringLiteral("Cả năm"));
    // The header of the new report is in the work database's buffer.
    QVERIFY(m_h.choose("Combotenkybaocao", QStringLiteral("Quý II")));
    QCOMPARE(app().DulieuHT.scalar(QStringLiteral("select loaibaocao || '/' || kybaocao from baocaoNSCDtemp")).toString(),
             ten("B14-") + QStringLiteral("/Quý II"));
    QVERIFY(m_h.messages->texts.isEmpty());
}

// The period list shows the period the box holds, whoever set it; the unit
// type shows from its start.
void TestFrmNSCDEntry::periodListShowsTheBox()
{
    m_h.typeRecord(QStringLiteral("3"));
    auto *periods = m_h.child<QComboBox>("Combotenkybaocao");
    QCOMPARE(periods->currentText(), m_h.text("Txtkybaocao"));
    QLineEdit *unitType = m_h.box("Txtloaidonvi");
    unitType->setText(QStringLiteral("Cơ quan LĐLĐ quận, huyện, thị xã, thành phố"));
    QCOMPARE(unitType->cursorPosition(), 0);
    m_h.press("cmdAdd");
    QCOMPARE(periods->currentText(), m_h.text("Txtkybaocao"));
    m_h.box("Txtkybaocao")->clear();
    QCOMPARE(periods->currentIndex(), -1);
    m_h.box("Txtkybaocao")->setText(QStringLiteral("Quý III"));
    QCOMPARE(periods->currentText(), QStringLiteral("Quý III"));
    m_h.press("cmdAdd");   // "&Huỷ nhập"
}

void TestFrmNSCDEntry::unitByAbbreviationOrCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("code");
    QTest::newRow("abbreviation") << "TC" << "CĐ Trường C" << "M03";
    QTest::newRow("code") << "M03" << "CĐ Trường C" << "M03";
    QTest::newRow("free name") << "CĐ mới" << "" << "";
}

void TestFrmNSCDEntry::unitByAbbreviationOrCode()
{
    QFETCH(QString, typed);
    QFETCH(QString, unit);
    QFETCH(QString, code);
    m_h.press("cmdAdd");
    m_h.typeUnit(typed);
    QCOMPARE(m_h.text("Mtxttendonvi"), unit.isEmpty() ? typed : unit);
    QCOMPARE(m_h.text("Txttendonvi"), unit);
    QCOMPARE(m_h.text("MtxtMadonvi"), code);
    QCOMPARE(m_h.text("Txtloaidonvi"), unit.isEmpty() ? QString() : QStringLiteral("Cơ sở HCSN TW"));
    QCOMPARE(m_h.text("Txtkhoidonvi"), unit.isEmpty() ? QString() : QStringLiteral("Y tế"));
    QCOMPARE(m_h.text("txtmatt"), unit.isEmpty() ? QString() : QStringLiteral("003"));
    QVERIFY(m_h.messages->texts.isEmpty());
    // Only an accepted unit of a settlement grid fills the reference columns.
    QCOMPARE(m_h.window->context().Khoathamchieu,
             unit.isEmpty() ? QString() : unit + m_h.text("Txtloaibaocao") + m_h.text("Txtkybaocao"));
}

void TestFrmNSCDEntry::duplicateTypeRefused()
{
    m_h.typeRecord(QStringLiteral("2"));    // B07-, Quý I
    m_h.press("cmdAdd");
    QVERIFY(m_h.choose("Combotenkybaocao", QStringLiteral("Cả năm")));
    QVERIFY(m_h.choose("Combotenloaibaocao", ten("B14-")));
    m_h.typeUnit(QStringLiteral("TA"));
    QCOMPARE(m_h.text("Txttendonvi"), QStringLiteral("CĐ Trường A"));
    m_h.messages->texts.clear();
    QVERIFY(m_h.choose("Combotenloaibaocao", ten("B07-")));
    QCOMPARE(m_h.messages->texts,
             QStringList{QStringLiteral("Đã có báo cáo '") + ten("B07-")
                         + QStringLiteral("' trùng tên đơn vị (CĐ Trường A), kỳ báo cáo (Cả năm). Cần kiểm tra, sửa lại "
                                          "các yếu tố tên báo cáo, tên đơn vị, kỳ báo cáo  để không bị trùng báo cáo!")});
    QCOMPARE(m_h.messages->kinds, QStringList{QStringLiteral("ok")});
    QCOMPARE(m_h.text("Txtloaibaocao"), ten("B14-"));
    // The lines were not rebuilt for B07-.
    QCOMPARE(m_h.shownReportGrid()->objectName(), QStringLiteral("DBGriddutoan"));
}

// A header box takes no more characters than its column holds.
void TestFrmNSCDEntry::overLongTextRefusedWhereTyped()
{
    m_h.press("cmdAdd");
    for (const auto &[name, size] : {qMakePair("Mtxttendonvi", 100), qMakePair("Txtloaidonvi", 150)}) {
        QLineEdit *edit = m_h.box(name);
        QVERIFY(!edit->isReadOnly());
        edit->setFocus();
        QTest::keyClicks(edit, QString(size + 5, QLatin1Char('a')));
        QCOMPARE(edit->text().size(), size);
    }
    m_h.press("cmdAdd");   // "&Huỷ nhập"
}

void TestFrmNSCDEntry::duplicatePeriodRefused()
{
    m_h.typeRecord(QStringLiteral("2"));
    m_h.press("cmdAdd");
    m_h.typeUnit(QStringLiteral("CĐ Nhà O'Brien"));   // a free name with an apostrophe: still checked
    QVERIFY(m_h.messages->texts.isEmpty());
    QVERIFY(m_h.choose("Combotenkybaocao", QStringLiteral("Quý II")));
    QVERIFY(m_h.messages->texts.isEmpty());
    QVERIFY(m_h.choose("Combotenkybaocao", QStringLiteral("Quý I")));
    QCOMPARE(m_h.messages->texts.size(), 1);
    QVERIFY(m_h.messages->texts.first().startsWith(QStringLiteral("Đã có báo cáo '")));
    QCOMPARE(m_h.text("Txtkybaocao"), QStringLiteral("Quý II"));
}

void TestFrmNSCDEntry::cancelStoresNothing()
{
    const QStringList before = DataSetFixture::snapshot({&app().DulieuTCCD});
    m_h.typeRecord(QStringLiteral("2"));
    m_h.press("cmdAdd");
    m_h.typeUnit(QStringLiteral("TC"));
    m_h.press("cmdAdd");   // "&Huỷ nhập"
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(m_h.child<QPushButton>("cmdAdd")->text(), QStringLiteral("&Nhập mới"));
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("2/3"));
    QCOMPARE(m_h.text("Mtxttendonvi"), QStringLiteral("CĐ Nhà O'Brien"));
    m_h.press("cmdsua");
    m_h.box("TxttencaptrenTT")->setText(QStringLiteral("đổi"));
    m_h.press("cmdsua");   // "&Huỷ sửa"
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(m_h.text("TxttencaptrenTT"), QString());
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuTCCD}), before);
}

// "Huỷ nhập" reads the register again: a report deleted on another machine
// while the new one was open is gone from it, and the window stands on the
// last report.
void TestFrmNSCDEntry::cancelReadsTheRegisterAgain()
{
    Database other;
    QVERIFY(other.open(app().DulieuTCCD.path()));
    // The register's last report, whatever happens below.
    QVERIFY(other.exec(QStringLiteral("insert into baocaoNSCD (id, loaibaocao, tendonvi, kybaocao, tendonvicap2) "
                                      "values (4, ?, 'LĐLĐ Tỉnh Y', 'Quý II', 'Tỉnh Y')"),
                       {ten("B15-")}));
    const auto gone = qScopeGuard([&other] { other.exec(QStringLiteral("delete from baocaoNSCD where id = 4")); });
    m_h.close();
    installNSCDCommands();
    QVERIFY(m_h.open());
    m_h.typeRecord(QStringLiteral("4"));
    QCOMPARE(m_h.window->currentReportId(), qint64(4));
    QCOMPARE(m_h.text("Mtxttendonvi"), QStringLiteral("LĐLĐ Tỉnh Y"));
    m_h.press("cmdAdd");
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("nap"));
    QVERIFY(other.exec(QStringLiteral("delete from baocaoNSCD where id = 4")));
    m_h.press("cmdAdd");   // "&Huỷ nhập"
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("3/3"));
    QCOMPARE(m_h.text("Mtxttendonvi"), QStringLiteral("LĐLĐ Tỉnh X"));
    QCOMPARE(m_h.window->currentReportId(), qint64(3));
    QVERIFY(m_h.messages->texts.isEmpty());
}

void TestFrmNSCDEntry::editMergesAndTellsOnce()
{
    m_h.press("cmdsua");
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("sua"));
    QCOMPARE(m_h.child<QPushButton>("cmdsua")->text(), QStringLiteral("&Huỷ sửa"));
    QVERIFY(!m_h.child<QComboBox>("Combotenloaibaocao")->isEnabled());
    QCOMPARE(m_h.child<QLabel>("lbltrangthai")->text(), QStringLiteral("Sửa báo cáo"));
    QCOMPARE(gridColumn(0), (QStringList{"Số CĐCS", "Thu KPCĐ", "Chi lương", tenDongNgoaiMucluc("99", "00")}));
    QCOMPARE(m_h.messages->texts, QStringList{thongbaoDongNgoaiMucluc(1)});
    // The report itself is no duplicate of itself.
    QVERIFY(m_h.choose("Combotenkybaocao", QStringLiteral("Quý I")));
    QVERIFY(m_h.choose("Combotenkybaocao", QStringLiteral("Cả năm")));
    QCOMPARE(m_h.messages->texts.size(), 1);
}

void TestFrmNSCDEntry::editFailureStaysViewing()
{
    // The chart's work table cannot be written.
    QVERIFY(app().DulieuHT.exec(QStringLiteral("alter table ChitieuNSCDtemp2 rename to ChitieuNSCDtemp2x")));
    m_h.press("cmdsua");
    QVERIFY(app().DulieuHT.exec(QStringLiteral("alter table ChitieuNSCDtemp2x rename to ChitieuNSCDtemp2")));
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(m_h.child<QPushButton>("cmdsua")->text(), QStringLiteral("&Sửa"));
    QVERIFY2(m_h.messages->texts.size() == 1, qPrintable(m_h.messages->texts.join('|')));
    QVERIFY(m_h.messages->texts.first().startsWith(QStringLiteral("Không tạo được bảng tạm của báo cáo: ")));
    QCOMPARE(gridColumn(0), (QStringList{"Số CĐCS", "Thu KPCĐ", tenDongNgoaiMucluc("99", "00")}));
}

void TestFrmNSCDEntry::takeFigures_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("taken");   // the engines ran; otherwise the lines are left
    QTest::newRow("no period") << "B08-" << "" << "" << QStringList{} << "Cần chọn kỳ báo cáo trước." << false;
    QTest::newRow("B08- of a district office") << "B08-" << "Quý I" << "" << QStringList{} << "" << true;
    QTest::newRow("another unit, no") << "B08-" << "Quý I" << "TC" << QStringList{"no"}
                                      << "Nút 'Dữ liệu KT' chỉ dùng để lập báo cáo cho đơn vị đang dùng phần mềm này là "
                                         "'LĐLĐ Huyện 1'\r\nCó muốn tiếp tục lập báo cáo cho LĐLĐ Huyện 1 không?"
                                      << false;
    QTest::newRow("another unit, yes") << "B08-" << "Quý I" << "TC" << QStringList{"yes"}
                                       << "Nút 'Dữ liệu KT' chỉ dùng để lập báo cáo cho đơn vị đang dùng phần mềm này "
                                          "là 'LĐLĐ Huyện 1'\r\nCó muốn tiếp tục lập báo cáo cho LĐLĐ Huyện 1 không?"
                                       << true;
    QTest::newRow("B07- refused for the office") << "B07-" << "Quý I" << "" << QStringList{}
                                                 << "Đây là mẫu biểu quyết toán dùng cho các CĐ cơ sở.\r\nCần mở thực "
                                                    "đơn 'Nạp, sửa thông tin hệ thống', đặt lại ô 'Loại đơn vị' là cơ sở "
                                                    "HCSN hoặc là doanh nghiệp mới dùng mẫu báo cáo này được!"
                                                 << false;
    QTest::newRow("B14- staff row") << "B14-" << "Cả năm" << "" << QStringList{} << "" << true;
    QTest::newRow("B17- not taken") << "B17-" << "Cả năm" << "" << QStringList{}
                                    << "Không trích dữ liệu kế toán cho loại báo cáo này!" << false;
}

void TestFrmNSCDEntry::takeFigures()
{
    QFETCH(QString, code);
    QFETCH(QString, period);
    QFETCH(QString, unit);
    QFETCH(QStringList, answers);
    QFETCH(QString, message);
    QFETCH(bool, taken);
    m_h.press("cmdAdd");
    QVERIFY(m_h.choose("Combotenloaibaocao", tenLoaiTheoMa(code)));
    m_h.box("Txtkybaocao")->setText(period);
    if (!unit.isEmpty())
        m_h.typeUnit(unit);
    const QStringList before = workLines();
    m_h.messages->texts.clear();
    m_h.messages->answers = answers;
    m_h.press("Cmdcapnhatdulieu");
    QCOMPARE(m_h.messages->texts, message.isEmpty() ? QStringList{} : QStringList{message});
    if (!taken)
        QCOMPARE(workLines(), before);
    else if (code != QLatin1String("B14-"))
        QCOMPARE(m_h.text("Mtxttendonvi"), QStringLiteral("LĐLĐ Huyện 1"));
}

void TestFrmNSCDEntry::takeFiguresQuestionInEdit()
{
    // The working unit's own B07- report with lines: the answer "no" leaves them.
    QVERIFY(app().DulieuHTTK.exec(QStringLiteral("update thongtinchung set tendonvi = 'CĐ Trường A', loaidonvi = "
                                                 "'Cơ sở HCSN TW'")));
    m_h.press("cmdsua");
    m_h.messages->texts.clear();
    m_h.messages->answers = QStringList{QStringLiteral("no")};
    const QStringList before = workLines();
    m_h.press("Cmdcapnhatdulieu");
    QVERIFY(app().DulieuHTTK.exec(QStringLiteral("update thongtinchung set tendonvi = 'LĐLĐ Huyện 1', loaidonvi = "
                                                 "'Cơ quan LĐLĐ quận'")));
    QCOMPARE(m_h.messages->texts, QStringList{QStringLiteral("Các số liệu hiện có của báo cáo này sẽ bị xoá và máy tính "
                                                           "sẽ nhập lại các số liệu lấy từ phần kế toán. Có tiếp tục "
                                                           "không ?")});
    QCOMPARE(workLines(), before);
    // Another unit's report in edit mode points at F5 of the settlement column.
    m_h.press("cmdsua");
    m_h.typeRecord(QStringLiteral("2"));
    m_h.press("cmdsua");
    m_h.messages->texts.clear();
    const QStringList other = workLines();
    m_h.press("Cmdcapnhatdulieu");
    QCOMPARE(m_h.messages->texts.size(), 1);
    QVERIFY(m_h.messages->texts.first().endsWith(QStringLiteral("\r\nĐối với các báo cáo của đơn vị cấp dưới cần đưa con "
                                                              "trỏ vào cột quyết toán và gõ phím F5 để cập nhật số "
                                                              "liệu kế toán!")));
    QCOMPARE(workLines(), other);
}

void TestFrmNSCDEntry::sendAndReadFiles()
{
    // The report on show goes into its file; the file dialog of a received one.
    m_h.press("Cmdxuatfile");
    QCOMPARE(m_h.messages->texts.size(), 1);
    QVERIFY(!m_h.messages->texts.first().startsWith(QStringLiteral("Cần phải bổ sung")));
    m_h.messages->texts.clear();
    m_chosen = 0;
    m_h.press("Cmdnhapfile");
    QCOMPARE(m_chosen, 1);
    m_h.press("Cmdchuyenchedo");
    m_h.press("Cmdnhapfile");
    QCOMPARE(m_chosen, 1);
    QCOMPARE(m_h.child<QPushButton>("Cmdcapnhatdulieu")->text(), QStringLiteral("&T.hợp BC"));
    // An empty own-summary book: no unit, no type.
    m_h.press("Cmdxuatfile");
    QCOMPARE(m_h.messages->texts, QStringList{QStringLiteral("Cần phải bổ sung : Tên đơn vị  - Loại báo cáo")});
}

void TestFrmNSCDEntry::notesEditor()
{
    auto *note = m_h.child<QPlainTextEdit>("Txtthuyetminh");
    auto *editor = m_h.child<QPlainTextEdit>("Txtto");
    // Viewing: read only, nothing copied back.
    QTest::mouseDClick(note->viewport(), Qt::LeftButton);
    QVERIFY(editor->isVisible());
    QVERIFY(editor->isReadOnly());
    QVERIFY(!m_h.shownReportGrid());
    editor->setPlainText(QStringLiteral("khác"));
    m_h.box("Txtmargin")->setFocus();
    QCoreApplication::processEvents();
    QVERIFY(!editor->isVisible());
    QVERIFY(m_h.shownReportGrid());
    QCOMPARE(note->toPlainText(), QStringLiteral("ghi chú"));
    // Adding: the typed note with its line break reaches the box it came from.
    m_h.press("cmdAdd");
    QTest::mouseDClick(note->viewport(), Qt::LeftButton);
    QVERIFY(!editor->isReadOnly());
    QTest::keyClicks(editor, QStringLiteral("dong 1"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("dong 2"));
    m_h.box("Txtmargin")->setFocus();
    QCoreApplication::processEvents();
    QCOMPARE(note->toPlainText(), QStringLiteral("dong 1\ndong 2"));
    QVERIFY(note->hasFocus());
    QCOMPARE(editor->toPlainText(), QString());
}

void TestFrmNSCDEntry::marginRule()
{
    QLineEdit *margin = m_h.box("Txtmargin");
    QCOMPARE(margin->text(), QStringLiteral("10"));
    QCOMPARE(margin->maxLength(), 2);
    margin->setFocus();
    margin->setText(QStringLiteral("45"));
    m_h.box("Mtxttendonvi")->setFocus();
    QCoreApplication::processEvents();
    QCOMPARE(margin->text(), QStringLiteral("30"));
}

void TestFrmNSCDEntry::columnJumps()
{
    m_h.press("cmdAdd");
    m_h.press("Cmdthu");
    QCOMPARE(m_h.shownReportGrid()->currentIndex().row(), 1);   // "Thu KPCĐ"
    m_h.press("CmdSLcoban");
    QCOMPARE(m_h.shownReportGrid()->currentIndex().row(), 0);
    m_h.press("Cmdchi");
    QCOMPARE(m_h.shownReportGrid()->currentIndex().row(), 2);   // "Chi lương"
    QVERIFY(m_h.shownReportGrid()->hasFocus());
}

void TestFrmNSCDEntry::viewSearch()
{
    m_h.typeUnit(QStringLiteral("tỉnh x"));
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("3/3"));
    QCOMPARE(m_h.text("Mtxttendonvi"), QStringLiteral("LĐLĐ Tỉnh X"));
    m_h.typeUnit(QStringLiteral("nhà brien"));
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("2/3"));
    m_h.typeUnit(QStringLiteral("không có"));
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("2/3"));
    QCOMPARE(m_h.text("Mtxttendonvi"), QStringLiteral("CĐ Nhà O'Brien"));
}

void TestFrmNSCDEntry::typingInGrid()
{
    QTableView *g = m_h.shownReportGrid();
    QVERIFY(!(g->model()->flags(g->model()->index(1, 4)) & Qt::ItemIsEditable));
    m_h.press("cmdAdd");
    g = m_h.shownReportGrid();
    QCOMPARE(g->objectName(), QStringLiteral("DBGridquyettoan"));
    QVERIFY(!(g->model()->flags(g->model()->index(1, 1)) & Qt::ItemIsEditable));
    g->setFocus();
    g->setCurrentIndex(g->model()->index(1, 4));
    QTest::keyClick(g, Qt::Key_1);   // opens the cell
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("000+2500"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(g->model()->index(1, 4).data().toString(), QStringLiteral("3.500"));
    QCOMPARE(app().DulieuHT.scalar(QStringLiteral("select StrSoquyettoan from ChitieuNSCDtemp where masomuc = '22'"))
                 .toString(),
             QStringLiteral("3.500"));
    // The total rows were recomputed for the edited line.
    QCOMPARE(m_h.window->context().Phamvitinh + m_h.window->context().Mucsua + m_h.window->context().Tieumucsua,
             QStringLiteral("donghienhanh2200"));
    QCOMPARE(m_h.window->context().Trangthai, QStringLiteral("datinhlaidong40"));
    QCOMPARE(g->currentIndex().row(), 1);
    // F6 takes the value of the cell on the left; F4 empties the cell.
    g->setCurrentIndex(g->model()->index(1, 5));
    QTest::keyClick(g, Qt::Key_F6);
    QCOMPARE(g->model()->index(1, 5).data().toString(), QStringLiteral("3.500"));
    QTest::keyClick(g, Qt::Key_F4);
    QCOMPARE(g->model()->index(1, 5).data().toString(), QString());
    // Digits are regrouped while they are typed; after "," they are left alone.
    QTest::keyClick(g, Qt::Key_1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("234567"));
    QCOMPARE(qobject_cast<QLineEdit *>(QApplication::focusWidget())->text(), QStringLiteral("1.234.567"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(",5678"));
    QCOMPARE(qobject_cast<QLineEdit *>(QApplication::focusWidget())->text(), QStringLiteral("1.234.567,5678"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(m_h.messages->texts.isEmpty());
}

void TestFrmNSCDEntry::lockedTotalRow()
{
    m_h.press("cmdAdd");
    QVERIFY(m_h.choose("Combotenloaibaocao", ten("B15-")));
    QTableView *g = m_h.shownReportGrid();
    QCOMPARE(g->objectName(), QStringLiteral("DBGridtonghopdutoan"));
    QCOMPARE(g->model()->index(1, 1).data().toString(), QStringLiteral("22"));
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 4));
    // Moving onto the total row changes nothing and says nothing.
    QTest::keyClick(g, Qt::Key_Down);
    QCOMPARE(g->currentIndex().row(), 1);
    QVERIFY(m_h.messages->texts.isEmpty());
    QTest::keyClicks(g, QStringLiteral("5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(m_h.messages->texts, QStringList{QStringLiteral("Phải nhập số liệu vào dòng chi tiết ở dưới.")});
    QCOMPARE(g->model()->index(1, 4).data().toString(), QString());
}

// The close box while a figure typed on a total row is being refused: the
// report being entered keeps its window (the user is told to finish it),
// nothing refused is stored, and the window goes on.
void TestFrmNSCDEntry::closeBoxOnARefusedCellKeepsTheWindow()
{
    m_h.press("cmdAdd");
    QVERIFY(m_h.choose("Combotenloaibaocao", ten("B15-")));
    QTableView *g = m_h.shownReportGrid();
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 4));
    QCOMPARE(QApplication::focusWidget(), g);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(g->currentIndex().row(), 1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
    QVERIFY(g->isAncestorOf(QApplication::focusWidget()));   // the cell editor
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(m_h.window->parentWidget());
    QVERIFY(frame);
    const QStringList shown = closeBoxWithMessages(frame);
    const QStringList allowed{
        QStringLiteral("Phải hoàn thành việc nạp, sửa báo cáo trước khi đóng các cửa sổ chương trình!"),
        QStringLiteral("Phải nhập số liệu vào dòng chi tiết ở dưới.")};
    QVERIFY2(shown.contains(allowed.first()), qPrintable(shown.join('|')));
    for (const QString &t : shown)
        QVERIFY2(allowed.contains(t), qPrintable(t));
    QVERIFY(frame && m_h.window && m_h.window->isVisible());
    QVERIFY(app().DangmoNSCD);
    QCOMPARE(m_h.shownReportGrid()->model()->index(1, 4).data().toString(), QString());
    QVERIFY(!m_h.window->context().viewing());
}

void TestFrmNSCDEntry::browsingKeys()
{
    QLineEdit *unit = m_h.box("Mtxttendonvi");
    unit->setFocus();
    QTest::keyClick(unit, Qt::Key_PageDown);
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("2/3"));
    QTest::keyClick(unit, Qt::Key_PageUp);
    QTest::keyClick(unit, Qt::Key_PageUp);
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("1/3"));
    // F3 searches on with the words of the last search.
    m_h.typeUnit(QStringLiteral("cđ"));
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("1/3"));
    QTest::keyClick(unit, Qt::Key_F3);
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("2/3"));
    QTest::keyClick(unit, Qt::Key_F3);
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("2/3"));
    QCOMPARE(m_h.messages->texts, QStringList{QStringLiteral("Không còn đơn vị nào có tên chứa chữ 'cđ' nữa !")});
    QTest::keyClick(unit, Qt::Key_F3);
    QCOMPARE(m_h.messages->texts.size(), 1);
    QTest::keyClick(unit, Qt::Key_F4);
    QCOMPARE(unit->text(), QString());
    // A pick list left without a choice: Esc goes back to the unit box.
    QTest::keyClick(unit, Qt::Key_F5);
    m_h.box("Txtmargin")->setFocus();
    QTest::keyClick(m_h.box("Txtmargin"), Qt::Key_Escape);
    QVERIFY(unit->hasFocus());
}

void TestFrmNSCDEntry::resaveAllAsks()
{
    const QString question = QStringLiteral("Có muốn sửa lại các báo cáo vừa nhập từ dữ liệu cũ không ?");
    m_h.messages->answers = QStringList{QStringLiteral("no")};
    m_h.box("Mtxttendonvi")->setFocus();
    QTest::keyClick(m_h.box("Mtxttendonvi"), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_h.messages->texts, QStringList{question});
    // "yes": every report of the register is saved again; those without a
    // unit type are named, each with its refusal.
    m_h.messages->answers = QStringList{QStringLiteral("yes")};
    QTest::keyClick(m_h.box("Mtxttendonvi"), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_h.messages->texts.size(), 3);
    QVERIFY2(m_h.messages->texts.last().startsWith(
                 QStringLiteral("(căn trái)Không ghi lại được:\r\nB07- CĐ Trường A: Đây là báo cáo của cơ sở, phải chọn "
                                "loại đơn vị là cơ sở HCSN hoặc doanh nghiệp ...")),
             qPrintable(m_h.messages->texts.last()));
    QVERIFY2(m_h.messages->texts.last().contains(
                 QStringLiteral("\r\nB15- LĐLĐ Tỉnh X: Đây là báo cáo của cấp trên cơ sở, phải chọn loại đơn vị")),
             qPrintable(m_h.messages->texts.last()));
}

void TestFrmNSCDEntry::previousReportKeys()
{
    m_h.typeRecord(QStringLiteral("2"));
    m_h.press("cmdAdd");
    QLineEdit *unit = m_h.box("Mtxttendonvi");
    unit->setFocus();
    QTest::keyClick(unit, Qt::Key_F6);
    QCOMPARE(unit->text(), QStringLiteral("CĐ Nhà O'Brien"));
    m_h.box("TxtTendonvicap2")->setFocus();
    QTest::keyClick(m_h.box("TxtTendonvicap2"), Qt::Key_F4);
    QCOMPARE(m_h.text("TxtTendonvicap2"), QString());
    QTest::keyClick(m_h.box("TxtTendonvicap2"), Qt::Key_F6);
    QCOMPARE(m_h.text("TxtTendonvicap2"), QStringLiteral("Tỉnh X"));
    auto *note = m_h.child<QPlainTextEdit>("Txtthuyetminh");
    note->setPlainText(QStringLiteral("x"));
    note->setFocus();
    QTest::keyClick(note, Qt::Key_F6);
    QCOMPARE(note->toPlainText(), QString());
    // The period box keeps its F4 refusal of the type box.
    m_h.box("Txtloaibaocao")->setFocus();
    QTest::keyClick(m_h.box("Txtloaibaocao"), Qt::Key_F4);
    QCOMPARE(m_h.text("Txtloaibaocao"), ten("B07-"));
}

QStringList TestFrmNSCDEntry::workLines()
{
    QStringList out;
    QSqlQuery q = app().DulieuHT.query(QStringLiteral("select masomuc || '/' || masotieumuc || '=' || "
                                                      "ifnull(StrSodutoan, '') || '|' || ifnull(StrSoquyettoan, '') "
                                                      "from ChitieuNSCDtemp order by id"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Tab goes from the period box to its list, through the notes (Tab is no
// character there) to the report grid; the unit type takes its
// abbreviation; Alt+Down opens the list beside the box.
void TestFrmNSCDEntry::keyboardWalkThroughTheHeader()
{
    m_h.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_h.window));
    m_h.press("cmdAdd");
    auto tab = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    };
    m_h.box("Txtkybaocao")->setFocus();
    QCOMPARE(tab(), QStringLiteral("Combotenkybaocao"));

    QLineEdit *unitType = m_h.box("Txtloaidonvi");
    unitType->setFocus();
    unitType->clear();
    QTest::keyClicks(unitType, QStringLiteral("DNNN"));
    QCOMPARE(tab(), QStringLiteral("Txtkhoidonvi"));
    QCOMPARE(unitType->text(), QStringLiteral("Doanh nghiệp Nhà nước"));
    unitType->setFocus();
    auto *types = m_h.child<QComboBox>("DBCombotenloaidonvi");
    QTest::keyClick(unitType, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(types->view()->isVisible());
    types->hidePopup();

    auto *notes = m_h.child<QPlainTextEdit>("Txtthuyetminh");
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("ghi"));
    QTest::keyClick(notes, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(notes->toPlainText(), QStringLiteral("ghi"));
    notes->setFocus();
    QCOMPARE(tab(), QStringLiteral("Txtnhanxet"));
    QCOMPARE(notes->toPlainText(), QStringLiteral("ghi"));
    QCOMPARE(tab(), m_h.shownReportGrid()->objectName());
    m_h.press("cmdAdd");   // "&Huỷ nhập"
}

// A received report refused for its unit name: the keyboard is in the unit
// box, where F5 lists the units.
void TestFrmNSCDEntry::refusedUnitTakesTheKeyboard()
{
    m_h.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_h.window));
    m_h.press("cmdAdd");
    m_h.box("Mtxttendonvi")->setText(QStringLiteral("CĐ không có"));
    m_h.box("Txtloaidonvi")->setText(QStringLiteral("Cơ sở HCSN TW"));
    m_h.box("Txtkybaocao")->setText(QStringLiteral("Quý II"));
    m_h.shownReportGrid()->setFocus();   // the figures typed last
    QTRY_VERIFY(m_h.shownReportGrid()->hasFocus());
    m_h.press("cmdUpdate");
    QVERIFY2(m_h.messages->texts.value(0).startsWith(QStringLiteral("Tên đơn vị không chính xác")),
             qPrintable(m_h.messages->texts.join(QLatin1Char('|'))));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_h.box("Mtxttendonvi")));
    m_h.press("cmdAdd");   // "&Huỷ nhập"
}

// F6 in the unit box of a new report begun on an empty register: there is
// no unit to put back, and the reference columns say what is missing, as
// F5 in a report grid does.
void TestFrmNSCDEntry::previousUnitTellsWhatIsMissing()
{
    m_h.press("cmdchon");
    auto *name = m_h.child<QLineEdit>("Mtendonvidanhap");
    name->setFocus();
    name->setText(QStringLiteral("không có đơn vị này"));
    name->setModified(true);
    m_h.box("Mtxttendonvi")->setFocus();
    QCOMPARE(m_h.text("mrecnum"), QStringLiteral("0/0"));
    m_h.press("cmdAdd");
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("nap"));
    QCOMPARE(m_h.text("Txtloaibaocao"), ten("B07-"));
    QCOMPARE(QApplication::focusWidget(), m_h.box("Mtxttendonvi"));
    QVERIFY(m_h.messages->texts.isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QCOMPARE(m_h.text("Mtxttendonvi"), QString());
    QCOMPARE(m_h.messages->texts, QStringList{QStringLiteral("Cần nhập tên đơn vị.")});
    m_h.press("cmdAdd");   // "&Huỷ nhập"
}

QTEST_MAIN(TestFrmNSCDEntry)
#include "tst_frmnscdentry.moc"
