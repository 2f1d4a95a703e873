#include "BudgetWindowHarness.h"
#include "DataSetFixture.h"
#include "NSCDWorkTables.h"

#include "app/MainCommands.h"
#include "budget/ReportTypes.h"
#include "budget/save/NSCDConnection.h"
#include "budget/save/ReportDigest.h"
#include "budget/save/ReportSave.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDCommands.h"
#include "common/ui/WorkArea.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QSqlRecord>
#include <QtTest>

using namespace nscdwork;

// The budget report window's commands that write: "&Ghi đĩa" on the report
// being edited, "&Xoá" of the current report, "BC ĐV chưa QT" and the
// caption "CT kết chuyển" of the own summaries, Ctrl+S over every report.
class TestFrmNSCDSave : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void saveEditedReport();
    void failedSaveStaysInEditing();
    void duplicateSaveRefused();
    void saveOfReportChangedElsewhere_data();
    void saveOfReportChangedElsewhere();
    void deleteCurrentReport();
    void temporaryReports();
    void resaveAll_data();
    void resaveAll();
    void resaveNotWhileEditing();
    void figureBeingTypedIsSaved_data();
    void figureBeingTypedIsSaved();
    void refusedCellStopsTheSave_data();
    void refusedCellStopsTheSave();

private:
    QString registerText() const;
    void moveToId(qint64 id);
    void editHere();
    void typeEstimate(const QString &item, const QString &typed);
    // A stored report whole: its header row and its lines (without their ids).
    QStringList stored(qint64 id) const;
    DataSetFixture *m_data = nullptr;
    BudgetWindowHarness m_h;
};

namespace {
QString ten(const char *code)
{
    return tenLoaiTheoMa(QString::fromLatin1(code));
}
} // namespace

void TestFrmNSCDSave::initTestCase()
{
    m_data = new DataSetFixture(QStringLiteral("dulieu"), [] {
        AppState &s = app();
        return DataSetFixture::run(s.DulieuHTTK, QStringLiteral("INSERT INTO phongban (tenphongban, loaidonvi) VALUES "
                                                                "('CĐ Trường A', 'Cơ sở HCSN TW'), "
                                                                "('CĐ Trường B', 'Doanh nghiệp khác')"))
            && DataSetFixture::run(s.DulieuHTTK, QStringLiteral("INSERT INTO MLNSCD (muc, tieumuc, chitieu, ploaibc, "
                                                                "quyettoan) VALUES ('22', '00', 'Thu', '1', 1), ('23', '00', 'Chi', '1', 2)"))
            && makeTables();
    });
    QVERIFY(m_data->isValid());
}

void TestFrmNSCDSave::cleanupTestCase()
{
    delete m_data;
}

void TestFrmNSCDSave::init()
{
    Database &f = app().DulieuTCCD;
    for (const char *t : {"baocaoNSCD", "chitieuNSCD", "chitietct"})
        QVERIFY(f.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t)));
    QVERIFY(f.exec(QStringLiteral("INSERT INTO baocaoNSCD (id, loaibaocao, kybaocao, tendonvi, loaidonvi) VALUES "
                                  "(1, ?, 'Cả năm', 'CĐ Trường A', 'Cơ sở HCSN TW'), "
                                  "(2, ?, 'Cả năm', 'CĐ Trường B', 'Doanh nghiệp khác'), "
                                  "(3, ?, 'Quý I', 'CĐ Trường B', 'Doanh nghiệp khác')"),
                   {ten("B14-"), ten("B14-"), ten("B07-")}));
    QVERIFY(f.exec(QStringLiteral("INSERT INTO chitieuNSCD (IDdonvi, STT, masomuc, masotieumuc, StrSoquyettoan, "
                                  "Soquyettoan) VALUES (1, 1, '22', '00', '1', 1000), (2, 1, '22', '00', '2', 2000)")));
    QVERIFY(clear());
    installNSCDCommands();
    QVERIFY(m_h.open());
}

void TestFrmNSCDSave::cleanup()
{
    setNSCDWriteHook({});
    m_h.close();
}

QString TestFrmNSCDSave::registerText() const
{
    QStringList out;
    for (int i = 0; i < m_h.window->reports().recordCount(); ++i)
        out << m_h.window->reportValue(i, QStringLiteral("tendonvi")).toString() + QLatin1Char('/')
                   + m_h.window->reportValue(i, QStringLiteral("kybaocao")).toString();
    return out.join(QStringLiteral(", "));
}

void TestFrmNSCDSave::moveToId(qint64 id)
{
    for (int i = 0; i < m_h.window->reports().recordCount(); ++i)
        if (m_h.window->reportValue(i, QStringLiteral("id")).toLongLong() == id)
            m_h.typeRecord(QString::number(i + 1));
    QCOMPARE(m_h.window->currentReportId(), id);
}

// "&Sửa" on the current report; its note on stored lines outside the chart is passed over.
void TestFrmNSCDSave::editHere()
{
    QVERIFY(m_h.press("cmdsua"));
    QCOMPARE(m_h.window->context().Txtchedorieng, QStringLiteral("sua"));
    m_h.messages->texts.clear();
}

// Types a figure into the estimate column of an item of the B14- being edited.
void TestFrmNSCDSave::typeEstimate(const QString &item, const QString &typed)
{
    const int row = m_h.itemRow(item);
    QVERIFY(row >= 0);
    QVERIFY(m_h.typeCell(row, 4, typed));
    QVERIFY2(m_h.messages->texts.isEmpty(), qPrintable(m_h.messages->texts.join(QLatin1Char('\n'))));
}

void TestFrmNSCDSave::saveEditedReport()
{
    moveToId(2);
    QVERIFY(!m_h.child<QPushButton>("cmdUpdate")->isEnabled());
    editHere();
    typeEstimate(QStringLiteral("22"), QStringLiteral("4321"));
    typeEstimate(QStringLiteral("23"), QStringLiteral("5"));
    QVERIFY(m_h.press("cmdUpdate"));
    QVERIFY2(m_h.messages->texts.isEmpty(), qPrintable(m_h.messages->texts.join(QLatin1Char('\n'))));
    QCOMPARE(m_h.window->context().Txtchedorieng, QStringLiteral("xem"));
    QCOMPARE(m_h.window->currentReportId(), 2);
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT group_concat(masomuc || ':' || StrSodutoan || '/' || Sodutoan, "
                                                     "' ') FROM chitieuNSCD WHERE IDdonvi = 2 AND masotieumuc = '00' "
                                                     "AND masomuc IN ('22', '23')")).toString(),
             QStringLiteral("22:4.321/4321000 23:5/5000"));
    QVERIFY(!m_h.child<QPushButton>("cmdUpdate")->isEnabled());
}

void TestFrmNSCDSave::failedSaveStaysInEditing()
{
    moveToId(1);
    editHere();
    typeEstimate(QStringLiteral("22"), QStringLiteral("9"));
    setNSCDWriteHook([](const QString &sql) { return !sql.startsWith(QLatin1String("INSERT INTO main.chitieuNSCD")); });
    QVERIFY(m_h.press("cmdUpdate"));
    QCOMPARE(m_h.messages->texts, QStringList{kNSCDSaveFailed});
    QCOMPARE(m_h.window->context().Txtchedorieng, QStringLiteral("sua"));
    // The stored lines are as they were, the typed figure still in the work table.
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT group_concat(Soquyettoan || '/' || Sodutoan) FROM chitieuNSCD "
                                                     "WHERE IDdonvi = 1")).toString(),
             QStringLiteral("1000/0"));
    QCOMPARE(app().DulieuHT.scalar(QStringLiteral("SELECT StrSodutoan FROM ChitieuNSCDtemp WHERE masomuc = '22' AND "
                                                   "masotieumuc = '00'")).toString(),
             QStringLiteral("9"));
}

void TestFrmNSCDSave::duplicateSaveRefused()
{
    // Report 2 edited to the unit of report 1 (same type and period).
    moveToId(2);
    editHere();
    m_h.typeUnit(QStringLiteral("CĐ Trường A"));
    m_h.messages->texts.clear();
    QVERIFY(m_h.press("cmdUpdate"));
    QCOMPARE(m_h.messages->texts.size(), 1);
    QVERIFY2(m_h.messages->texts.first().startsWith(QStringLiteral("Đã có báo cáo")), qPrintable(m_h.messages->texts.first()));
    QCOMPARE(m_h.window->context().Txtchedorieng, QStringLiteral("sua"));
    QCOMPARE(count(app().DulieuTCCD, QStringLiteral("SELECT count(*) FROM baocaoNSCD WHERE tendonvi = 'CĐ Trường A'")), 1);
}

void TestFrmNSCDSave::saveOfReportChangedElsewhere_data()
{
    QTest::addColumn<bool>("elsewhere");
    QTest::newRow("nobody else") << false;
    QTest::newRow("another machine saved it") << true;
}

// "&Sửa", then another machine saves the report: "&Ghi đĩa" writes nothing,
// says why and stays in editing. Alone, the edit is saved.
void TestFrmNSCDSave::saveOfReportChangedElsewhere()
{
    QFETCH(bool, elsewhere);
    moveToId(2);
    editHere();
    typeEstimate(QStringLiteral("22"), QStringLiteral("8"));
    if (elsewhere) {
        Database other;
        QVERIFY(other.open(app().DulieuTCCD.path()));
        QVERIFY(other.exec(QStringLiteral("UPDATE chitieuNSCD SET StrSoquyettoan = '7', Soquyettoan = 7000 WHERE IDdonvi = 2")));
    }
    QVERIFY(m_h.press("cmdUpdate"));
    QCOMPARE(m_h.messages->texts, elsewhere ? QStringList{reportChangedMessage()} : QStringList());
    QCOMPARE(m_h.window->context().Txtchedorieng, elsewhere ? QStringLiteral("sua") : QStringLiteral("xem"));
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT Soquyettoan || '/' || Sodutoan FROM chitieuNSCD WHERE "
                                                     "IDdonvi = 2 AND masomuc = '22' AND masotieumuc = '00'")).toString(),
             elsewhere ? QStringLiteral("7000/0") : QStringLiteral("2000/8000"));
}

void TestFrmNSCDSave::deleteCurrentReport()
{
    moveToId(1);
    m_h.messages->answers = {QStringLiteral("no")};
    QVERIFY(m_h.press("cmdDelete"));
    QCOMPARE(m_h.messages->texts.value(0), QStringLiteral("Có thực sự muốn xoá báo cáo này không ?"));
    QCOMPARE(m_h.window->reports().recordCount(), 3);
    m_h.messages->answers = {QStringLiteral("yes")};
    QVERIFY(m_h.press("cmdDelete"));
    QCOMPARE(m_h.window->reports().recordCount(), 2);
    QVERIFY(!registerText().contains(QStringLiteral("CĐ Trường A/Cả năm")));
    QCOMPARE(count(app().DulieuTCCD, QStringLiteral("SELECT count(*) FROM chitieuNSCD WHERE IDdonvi = 1")), 0);
    // The register stands on the next report.
    QCOMPARE(m_h.window->currentReportId(), 2);
}

void TestFrmNSCDSave::temporaryReports()
{
    QVERIFY(app().DulieuTCCD.exec(QStringLiteral("INSERT INTO chitietct (MucNSCD, Tenphongbanno) VALUES "
                                                 "('43', 'CĐ Trường A'), ('44', 'CĐ Ai')")));
    QCOMPARE(m_h.child<QPushButton>("CmdlapBCchuaQT")->text(), QStringLiteral("BC ĐV chưa QT"));
    m_h.messages->answers = {QStringLiteral("lap Quý II"), QStringLiteral("ok")};
    QVERIFY(m_h.press("CmdlapBCchuaQT"));
    QCOMPARE(m_h.messages->kinds.value(0), QStringLiteral("chonkybaocao"));
    QVERIFY(m_h.messages->texts.last().startsWith(
        QStringLiteral("Đã lập xong các báo cáo tạm thời cho các đơn vị chưa có BC quyết toán.")));
    QVERIFY(m_h.messages->texts.last().contains(QStringLiteral("CĐ Ai")));
    QCOMPARE(m_h.window->reports().recordCount(), 4);
    QVERIFY(registerText().contains(QStringLiteral("CĐ Trường A/Quý II")));
    m_h.messages->answers = {QStringLiteral("xoa Quý II"), QStringLiteral("yes"), QStringLiteral("ok")};
    QVERIFY(m_h.press("CmdlapBCchuaQT"));
    QCOMPARE(m_h.messages->texts.last(), QStringLiteral("Đã xoá xong các báo cáo tạm thời được chọn."));
    QCOMPARE(m_h.window->reports().recordCount(), 3);
    QVERIFY(m_h.press("Cmdchuyenchedo"));
    QCOMPARE(m_h.child<QPushButton>("CmdlapBCchuaQT")->text(), QStringLiteral("CT kết chuyển"));
    QVERIFY(m_h.child<QPushButton>("CmdlapBCchuaQT")->isEnabled());
    m_h.messages->answers = {QStringLiteral("ok")};
    QVERIFY(m_h.press("CmdlapBCchuaQT"));
    QCOMPARE(m_h.messages->texts.last(),
             QStringLiteral("Phải chọn sổ tổng hợp quyết toán của kỳ báo cáo định kết chuyển trước!"));
}

QStringList TestFrmNSCDSave::stored(qint64 id) const
{
    QStringList out;
    for (const char *sql : {"SELECT * FROM baocaoNSCD WHERE id = ?", "SELECT * FROM chitieuNSCD WHERE IDdonvi = ? ORDER BY rowid"}) {
        QSqlQuery q = app().DulieuTCCD.query(QLatin1String(sql), {id});
        while (q.next()) {
            QStringList row;
            // The lines' own ids are new at every save.
            for (int i = 0; i < q.record().count(); ++i)
                if (out.isEmpty() || q.record().fieldName(i).compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
                    row << q.value(i).toString();
            out << row.join(QLatin1Char('|'));
        }
    }
    return out;
}

void TestFrmNSCDSave::resaveAll_data()
{
    QTest::addColumn<QString>("review");   // the answer to the B07- review question
    QTest::addColumn<qint64>("failing");   // the report whose lines cannot be written (0 none)
    QTest::addColumn<qint64>("kept");      // the report left as stored (0 none)
    QTest::addColumn<bool>("untyped");     // report 3 stored without its unit type
    QTest::addColumn<QString>("named");    // each report not saved, with its reason
    const QString notSaved = QStringLiteral("(căn trái)Không ghi lại được:\r\n");
    QTest::newRow("every report saved") << "no" << qint64(0) << qint64(0) << false << "";
    QTest::newRow("stopped for review")
        << "yes" << qint64(0) << qint64(3) << false
        << notSaved + "B07- CĐ Trường B: Chưa nhập số KP phải nộp cấp trên trực tiếp (mục 49)";
    QTest::newRow("refused") << "no" << qint64(0) << qint64(3) << true
                             << notSaved + "B07- CĐ Trường B: Đây là báo cáo của cơ sở, phải chọn loại đơn vị là cơ sở "
                                           "HCSN hoặc doanh nghiệp ...";
    QTest::newRow("a write fails half-way") << "no" << qint64(2) << qint64(2) << false
                                            << notSaved + "B14- CĐ Trường B: " + kNSCDSaveFailed;
}

// Ctrl+S: every report edited ("&Sửa": the chart's lines, the totals) and
// saved ("&Ghi đĩa": its checks and question), a refused, stopped or failed
// one left exactly as stored while the next goes on, and named at the end
// with the reason its save gave; back to the report that was current.
void TestFrmNSCDSave::resaveAll()
{
    QFETCH(QString, review);
    QFETCH(qint64, failing);
    QFETCH(qint64, kept);
    QFETCH(bool, untyped);
    QFETCH(QString, named);
    if (untyped)
        QVERIFY(app().DulieuTCCD.exec(QStringLiteral("UPDATE baocaoNSCD SET loaidonvi = '' WHERE id = 3")));
    moveToId(2);
    const qint64 stamps = count(app().DulieuTCCD, QStringLiteral("SELECT solanupdate FROM khoa"));
    QMap<qint64, QStringList> before;
    for (qint64 id : {1, 2, 3})
        before[id] = stored(id);
    // The failing report's lines are the n-th written, n its place in the register.
    int place = 0, inserts = 0;
    for (int i = 0; failing && i < m_h.window->reports().recordCount(); ++i) {
        ++place;
        if (m_h.window->reportValue(i, QStringLiteral("id")).toLongLong() == failing)
            break;
    }
    setNSCDWriteHook([&](const QString &sql) {
        return !(sql.startsWith(QLatin1String("INSERT INTO main.chitieuNSCD")) && ++inserts == place);
    });
    m_h.messages->answers = QStringList{QStringLiteral("yes"), review};
    QVERIFY(m_h.clickInto("Mtxttendonvi"));
    m_h.key(Qt::Key_S, Qt::ControlModifier);
    setNSCDWriteHook({});
    // The question, the review question of report 3 unless it is refused first, the reports not saved.
    QCOMPARE(m_h.messages->texts.size(), 1 + (untyped ? 0 : 1) + (named.isEmpty() ? 0 : 1));
    QVERIFY(untyped || m_h.messages->texts.at(1).contains(QStringLiteral("mục 49")));
    QCOMPARE(named.isEmpty() ? QString() : m_h.messages->texts.last(), named);
    QCOMPARE(m_h.window->context().Txtchedorieng, QStringLiteral("xem"));
    QCOMPARE(m_h.window->currentReportId(), 2);
    QCOMPARE(m_h.text("Mtxttendonvi"), QStringLiteral("CĐ Trường B"));
    Database &f = app().DulieuTCCD;
    for (qint64 id : {1, 2, 3}) {
        if (id == kept) {
            QCOMPARE(stored(id), before[id]);
            continue;
        }
        // The chart's lines of the form, the stored figure kept.
        QVERIFY(count(f, QStringLiteral("SELECT count(*) FROM chitieuNSCD WHERE IDdonvi = ?"), {id}) > 10);
        QVERIFY(count(f, QStringLiteral("SELECT count(*) FROM chitieuNSCD WHERE IDdonvi = ? AND masomuc = '49'"), {id}) == 1
                || id != 3);
    }
    if (kept != 1)
        QCOMPARE(count(f, QStringLiteral("SELECT Soquyettoan FROM chitieuNSCD WHERE IDdonvi = 1 AND masomuc = '22' "
                                         "AND masotieumuc = '00'")),
                 1000);
    // Each save counts its change of the file.
    QCOMPARE(count(f, QStringLiteral("SELECT solanupdate FROM khoa")), stamps + (kept ? 2 : 3));
    // A report saved again by "&Sửa" and "&Ghi đĩa" stays as Ctrl+S left it.
    if (kept == 0) {
        moveToId(1);
        const QStringList resaved = stored(1);
        m_h.messages->texts.clear();
        QVERIFY(m_h.press("cmdsua"));
        QCOMPARE(m_h.window->context().Txtchedorieng, QStringLiteral("sua"));
        QVERIFY(m_h.press("cmdUpdate"));
        QVERIFY2(m_h.messages->texts.isEmpty(), qPrintable(m_h.messages->texts.join(QLatin1Char('\n'))));
        QCOMPARE(m_h.window->context().Txtchedorieng, QStringLiteral("xem"));
        QCOMPARE(stored(1), resaved);
    }
}

// Ctrl+S while a report is being edited does not touch its work lines.
void TestFrmNSCDSave::resaveNotWhileEditing()
{
    moveToId(1);
    editHere();
    typeEstimate(QStringLiteral("22"), QStringLiteral("8"));
    const QStringList work = DataSetFixture::snapshot({&app().DulieuHT});
    const QStringList finance = DataSetFixture::snapshot({&app().DulieuTCCD});
    m_h.messages->texts.clear();
    m_h.messages->answers = QStringList{QStringLiteral("yes"), QStringLiteral("no")};
    QVERIFY(m_h.clickInto("Mtxttendonvi"));
    m_h.key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_h.messages->texts, QStringList());
    QCOMPARE(m_h.window->context().Txtchedorieng, QStringLiteral("sua"));
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuHT}), work);
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuTCCD}), finance);
    QVERIFY(m_h.press("cmdsua"));
}

void TestFrmNSCDSave::figureBeingTypedIsSaved_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("B14-") << qint64(2) << "B14-" << "StrSodutoan" << "4321" << "4.321";
    QTest::newRow("B07-") << qint64(3) << "B07-" << "StrSoquyettoan" << "4321" << "4.321";
    QTest::newRow("B08b") << qint64(3) << "B08b" << "StrSoquyettoan" << "4321" << "4.321";
}

// A figure typed into a cell and saved by Alt+G without Enter is finished
// by its cell rules first, in every grid; a refused figure stops the save.
void TestFrmNSCDSave::figureBeingTypedIsSaved()
{
    QFETCH(qint64, id);
    QFETCH(QString, type);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QVERIFY(app().DulieuTCCD.exec(QStringLiteral("UPDATE baocaoNSCD SET loaibaocao = ? WHERE id = 3"), {ten(type.toLatin1())}));
    m_h.close();
    installNSCDCommands();
    QVERIFY(m_h.open());
    moveToId(id);
    editHere();
    const int row = m_h.itemRow(QStringLiteral("23"));
    QVERIFY(row >= 0);
    QTableView *grid = m_h.shownReportGrid();
    const int at = 4;   // "Dự toán năm nay" of B14-, "Số quyết toán" of B07- and B08b
    QVERIFY(m_h.clickCell(row, at));
    QFETCH(QString, typed);
    m_h.typeKeys(typed);
    QVERIFY(grid->isAncestorOf(QApplication::focusWidget()));   // the cell editor
    m_h.messages->answers = {QStringLiteral("no")};
    m_h.key(Qt::Key_G, Qt::AltModifier);
    const QString value = app().DulieuTCCD.scalar(QStringLiteral("SELECT ") + column + QStringLiteral(
                                                      " FROM chitieuNSCD WHERE IDdonvi = ? AND masomuc = '23' "
                                                      "AND masotieumuc = '00'"), {id}).toString();
    // Only the review question of the settlement's cross-checks may come ("no": saved).
    for (const QString &t : std::as_const(m_h.messages->texts))
        QVERIFY2(t.startsWith(QStringLiteral("(căn trái)")), qPrintable(t));
    QCOMPARE(m_h.window->context().Txtchedorieng, QStringLiteral("xem"));
    QCOMPARE(value, stored);
}

void TestFrmNSCDSave::refusedCellStopsTheSave_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("column");
    QTest::newRow("B14-") << qint64(2) << "StrSodutoan";
    QTest::newRow("B07-") << qint64(3) << "StrSoquyettoan";
}

// A figure being typed into a subtotal row ("I - A"), which its cell rule
// refuses, stops Alt+G: told, the keyboard back in the grid, the report
// still being edited and nothing of it stored, not even a figure typed
// earlier with Enter.
void TestFrmNSCDSave::refusedCellStopsTheSave()
{
    QFETCH(qint64, id);
    QFETCH(QString, column);
    Database &layout = app().DulieuHTTK;
    QVERIFY(layout.exec(QStringLiteral("INSERT INTO MLNSCD (muc, tieumuc, chitieu, ploaibc, quyettoan) VALUES "
                                       "('I', 'A', 'Cộng thu', '1', 3)")));
    const auto restore = qScopeGuard([&] { layout.exec(QStringLiteral("DELETE FROM MLNSCD WHERE muc = 'I'")); });
    m_h.close();
    installNSCDCommands();
    QVERIFY(m_h.open());
    moveToId(id);
    editHere();
    QTableView *grid = m_h.shownReportGrid();
    const int at = 4;   // "Dự toán năm nay" of B14-, "Số quyết toán" of B07-
    QVERIFY(m_h.typeCell(m_h.itemRow(QStringLiteral("23")), at, QStringLiteral("555")));
    const int row = m_h.itemRow(QStringLiteral("I"), QStringLiteral("A"));
    QVERIFY(row >= 0);
    QVERIFY(m_h.clickCell(row, at));
    m_h.typeKeys(QStringLiteral("4321"));
    QVERIFY(grid->isAncestorOf(QApplication::focusWidget()));   // the cell editor
    m_h.messages->answers = {QStringLiteral("no")};
    m_h.key(Qt::Key_G, Qt::AltModifier);
    QCOMPARE(m_h.messages->texts, QStringList{QStringLiteral("Không nhập số liệu vào ô này!")});
    QCOMPARE(m_h.window->context().Txtchedorieng, QStringLiteral("sua"));
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT count(*) FROM chitieuNSCD WHERE IDdonvi = ? AND (")
                                         + column + QStringLiteral(" IN ('555', '4.321') OR masomuc = 'I')"),
                                     {id})
                 .toInt(),
             0);
}

QTEST_MAIN(TestFrmNSCDSave)
#include "tst_frmnscdsave.moc"
