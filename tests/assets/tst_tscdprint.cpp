/*
 * Checks what the asset window prints, in its card mode and its depreciation mode. init stores two
 * assets, copies the report templates into the program folder and replaces the preview opener with
 * one that records position and first-page text, so most tests compare those records instead of
 * looking at windows. The tests then press the print commands by mouse or keyboard and read the
 * records and the messages shown. The last test installs the real previews instead, because it
 * follows the keyboard through opening and closing them.
 */
#include "AssetRows.h"
#include "AssetWindowHarness.h"
#include "DataSetFixture.h"

#include "assets/ui/FrmTSCD.h"
#include "assets/ui/TSCDDepreciationView.h"
#include "common/ui/WorkArea.h"
#include "platform/db/Database.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ui/ReportPreview.h"
#include "session/AppState.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The print buttons of the asset window and its margin box.
class TestTSCDPrint : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cardPrintsThreePapers();
    void papersNameTheAssetAndItsYearDepreciation_data();
    void papersNameTheAssetAndItsYearDepreciation();
    void listPrintsTheOfficeBook();
    void listPrintsAfterTheCardPapers();
    void failedPrintIsTold_data();
    void failedPrintIsTold();
    void cardDeletedMeanwhileIsTold();
    void depreciationTableNeedsAYear();
    void previewsClosedGiveTheListBack_data();
    void previewsClosedGiveTheListBack();

private:
    QPushButton *button(const char *name) const { return m_h.window->findChild<QPushButton *>(QLatin1String(name)); }
    AssetWindowHarness m_h;
    // Top left corner of each preview, in the order they were opened; its size also tells how many
    // opened.
    QList<QPoint> m_pos;
    // First page of the latest preview only, as each new one overwrites it.
    QStringList m_page;
    QList<QStringList> m_papers;   // the first page of each preview
};

void TestTSCDPrint::init()
{
    QVERIFY(m_h.start());
    for (qint64 id = 1; id <= 2; ++id) {
        AssetCard c;
        c.id = id;
        c.sohieuts = QStringLiteral("211-000%1").arg(id);
        c.tents = QStringLiteral("Tài sản %1").arg(id);
        // Only asset 2 has a department; asset 1 is left without one.
        c.bophan = id == 2 ? QStringLiteral("Kho") : QString();
        c.nguyengia = 1000000 * id;
        QVERIFY(addAsset(c));
    }
    QVERIFY(addRepair(1, "20210101", QStringLiteral("Bảo dưỡng")));
    const QString dir = app().Thumucchuongtrinh + QStringLiteral("/report/");
    QDir().mkpath(dir);
    // Each template is copied anew for every test, since failedPrintIsTold overwrites one of them.
    // The old file is removed first because QFile::copy does not replace an existing file and
    // would return false.
    for (const char *t : {"brphieutscd0.rpt", "brphieutscd2.rpt", "brphieutscd3.rpt", "brsotscoquan.rpt",
                          "brsotscoquan2.rpt", "brhaomontscd.rpt"}) {
        QFile::remove(dir + QLatin1String(t));
        QVERIFY(QFile::copy(QStringLiteral(DUMARET_PROGRAM_DIR "/report/") + QLatin1String(t), dir + QLatin1String(t)));
    }
    // QtTest runs all test functions on the same object, so records of the previous test would
    // otherwise be counted in this one.
    m_pos.clear();
    m_papers.clear();
    // Stands in for the preview window: no window opens, and the texts of page 0 are kept for the
    // test to search.
    ReportControl::setPreviewOpener([this](const report::PageModel &pages, int left, int top) {
        m_pos << QPoint(left, top);
        m_page = pages.pageTexts(0);
        m_papers << m_page;
    });
}

void TestTSCDPrint::cleanup()
{
    // The opener captures this object, so it is taken out before the harness finishes and cannot
    // record anything after the test.
    ReportControl::setPreviewOpener(nullptr);
    m_h.finish();
}

// Also covers the margin box: it starts at 10, and 45 becomes 30 when Enter is pressed.
void TestTSCDPrint::cardPrintsThreePapers()
{
    m_h.window = FrmTSCD::open(QStringLiteral("tscd"));
    QVERIFY(m_h.window);
    auto *margin = m_h.window->findChild<QLineEdit *>(QStringLiteral("Txtmargin"));
    QVERIFY(margin);
    QCOMPARE(margin->text(), QStringLiteral("10"));
    margin->setText(QStringLiteral("45"));
    QTest::keyClick(margin, Qt::Key_Return);
    QCOMPARE(margin->text(), QStringLiteral("30"));
    QVERIFY(button("Cmdin")->isEnabled());
    // Taken after the margin change and compared after the click, so it shows that printing itself
    // leaves this database as it was.
    const QStringList before = DataSetFixture::snapshot({&app().DulieuVTTS});
    QTest::mouseClick(button("Cmdin"), Qt::LeftButton);
    // Comparing the whole list checks the number of papers, their order and their positions at
    // once.
    QCOMPARE(m_pos, (QList<QPoint>{{50, 100}, {80, 140}, {120, 180}}));
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuVTTS}), before);
}

// Every paper names the asset, also without rows; the card's line of the
// year's depreciation shows the year's voucher when it was made, and the
// rate of the saved table.
void TestTSCDPrint::papersNameTheAssetAndItsYearDepreciation_data()
{
    QTest::addColumn<bool>("voucher");
    QTest::newRow("voucher made") << true;
    QTest::newRow("no voucher") << false;
}

// The history, saved depreciation and voucher are written after the window has opened, so the card
// can only show them if it reads them when printing.
void TestTSCDPrint::papersNameTheAssetAndItsYearDepreciation()
{
    QFETCH(bool, voucher);
    m_h.window = FrmTSCD::open(QStringLiteral("tscd"));
    QVERIFY(m_h.window);
    // The asset is the one the window opened on, not a fixed id; the expected number and name
    // below are built from it.
    const qint64 id = m_h.window->list().currentId();
    QVERIFY(id > 0);
    const QString year = app().Niendo;
    QVERIFY(addHistory(id, year + QStringLiteral("1231"), 1, 1000000, 875000, 0, 0, QStringLiteral("haomonnam")));
    // The amount is written to the column as 125000000, a thousand times the 125000 given to the
    // saved table below. The update reaches every history line of this asset.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, "UPDATE chitietNGHM SET Sohaomontang = 125000000, "
                                                  "lydotanggiam = 'Tính hao mòn' WHERE IDTSCD = ?", {id}));
    // Rate and amount agree with the history line: 12.5 percent of 1000000 is 125000, and 1000000
    // less 125000 leaves its 875000. The card is expected to show them as 12,5 and 125.000.
    QVERIFY(addSavedDepreciation(year, id, QStringLiteral("211"), 12.5, 125000));
    if (voucher)
        QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                    "INSERT INTO chungtu (loaict, soct, sohieuct, ngayct, ngayctchuan, noidunggiaodich) "
                                    "VALUES ('Chứng từ tính hao mòn TSCĐ', 1, 'HM 1', ?, ?, 'Tính hao mòn TSCĐ năm ' || ?)",
                                    {QStringLiteral("31/12/") + year, year + QStringLiteral("1231"), year}));
    QTest::mouseClick(button("Cmdin"), Qt::LeftButton);
    QCOMPARE(m_papers.size(), 3);
    for (const QStringList &paper : std::as_const(m_papers)) {
        // The number must be a text of its own on the page, while the name may be part of a longer
        // one, hence the search in the joined texts.
        QVERIFY2(paper.contains(QStringLiteral("211-000%1").arg(id)), qPrintable(paper.join('|')));
        QVERIFY(paper.join(QLatin1Char('|')).contains(QStringLiteral("Tài sản %1").arg(id)));
    }
    const QStringList &card = m_papers.at(0);
    QVERIFY2(card.contains(QStringLiteral("Tính hao mòn")), qPrintable(card.join('|')));
    // Checked both ways: HM 1 must appear with the voucher and must be missing without it.
    QCOMPARE(card.contains(QStringLiteral("HM 1")), voucher);
    QVERIFY(card.contains(QStringLiteral("12,5")));
    QVERIFY(card.contains(QStringLiteral("125.000")));
}

void TestTSCDPrint::listPrintsTheOfficeBook()
{
    m_h.window = FrmTSCD::open(QStringLiteral("tscd"));
    QVERIFY(m_h.window);
    // Answers the question about printing each department separately, so both assets are expected
    // in a single book. The answer is queued before the click because the question comes up during
    // it.
    m_h.messages->answers << QStringLiteral("no");
    QTest::mouseClick(button("Cmdindanhmuc"), Qt::LeftButton);
    QCOMPARE(m_h.messages->texts, QStringList{"Có muốn in riêng cho từng phòng, bộ phận không ?"});
    QCOMPARE(m_pos, QList<QPoint>{QPoint(80, 150)});
    QVERIFY(m_page.contains(QStringLiteral("Tài sản 1")));
    QVERIFY(m_page.contains(QStringLiteral("Tài sản 2")));
}

// The card papers leave their heading formulas in the window's report
// control; the book printed next from the keyboard still opens.
void TestTSCDPrint::listPrintsAfterTheCardPapers()
{
    m_h.window = FrmTSCD::open(QStringLiteral("tscd"));
    QVERIFY(m_h.window);
    // The commands below are key presses, which need the window to be active.
    QVERIFY(m_h.activate());
    auto *list = m_h.window->findChild<QTableView *>(QStringLiteral("DBGrid1"));
    AssetWindowHarness::clickCell(list, 0, 1);
    AssetWindowHarness::command(Qt::Key_T);
    QCOMPARE(m_papers.size(), 3);
    m_h.messages->answers << QStringLiteral("no");
    AssetWindowHarness::command(Qt::Key_D);
    QCOMPARE(m_h.messages->texts, QStringList{"Có muốn in riêng cho từng phòng, bộ phận không ?"});
    // The records add up over both commands: three card papers first, then the book at 80, 150.
    // m_page therefore holds the book.
    QCOMPARE(m_pos, (QList<QPoint>{{50, 100}, {80, 140}, {120, 180}, {80, 150}}));
    QVERIFY(m_page.contains(QStringLiteral("Tài sản 1")));
    QVERIFY(m_page.contains(QStringLiteral("Tài sản 2")));
}

// A report that cannot run says why; the card's other papers still open.
void TestTSCDPrint::failedPrintIsTold_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("broken");
    // How many previews still open: the three card papers less the broken one give 2, while a
    // command that prints a single report gives 0.
    QTest::addColumn<int>("opened");
    QTest::newRow("office book") << "tscd" << "D" << "brsotscoquan2.rpt" << 0;
    QTest::newRow("asset card") << "tscd" << "T" << "brphieutscd0.rpt" << 2;
    QTest::newRow("repairs") << "tscd" << "T" << "brphieutscd2.rpt" << 2;
    QTest::newRow("depreciation table") << "haomon" << "B" << "brhaomontscd.rpt" << 0;
}

void TestTSCDPrint::failedPrintIsTold()
{
    QFETCH(QString, mode);
    QFETCH(QString, letter);
    QFETCH(QString, broken);
    QFETCH(int, opened);
    // Gives the depreciation mode a saved year to print; it is added for every row, though the
    // card mode rows test other reports.
    QVERIFY(addSavedDepreciation(QStringLiteral("2021"), 1, QStringLiteral("211"), 10, 100000));
    QFile f(app().Thumucchuongtrinh + QStringLiteral("/report/") + broken);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The height is not a number, so the template exists and can be opened but cannot be used as a
    // report.
    f.write("paper A4 portrait\nsection detail height=abc\n");
    f.close();
    m_h.window = FrmTSCD::open(mode);
    QVERIFY(m_h.window);
    QVERIFY(m_h.activate());
    // The access key is sent from the main table of the chosen mode, and each mode has its own.
    const char *grid = mode == QLatin1String("haomon") ? "DBGridhaomon" : "DBGrid1";
    auto *list = m_h.window->findChild<QTableView *>(QLatin1String(grid));
    QVERIFY(list);
    AssetWindowHarness::clickInto(list);
    // Queued for every row, though it is meant for the office book, which asks about separate
    // departments.
    m_h.messages->answers << QStringLiteral("no");
    // Qt's codes for the letter keys equal those of the capital letters, so "D" becomes Qt::Key_D.
    // The letters in the rows must stay capitals.
    AssetWindowHarness::command(Qt::Key(letter.at(0).unicode()));
    // The question about departments may be among the texts too, so only the failure messages are
    // counted. There must be exactly one, and it must name the broken template.
    const QStringList told = m_h.messages->texts.filter(QStringLiteral("Không in được báo cáo:"));
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains(broken), qPrintable(told.first()));
    QCOMPARE(m_pos.size(), opened);
}

// Another machine deleted the card after the window read its list: the
// card papers are not printed and the user is told why.
void TestTSCDPrint::cardDeletedMeanwhileIsTold()
{
    m_h.window = FrmTSCD::open(QStringLiteral("tscd"));
    QVERIFY(m_h.window);
    QVERIFY(m_h.activate());
    auto *list = m_h.window->findChild<QTableView *>(QStringLiteral("DBGrid1"));
    AssetWindowHarness::clickCell(list, 0, 1);
    const qint64 id = m_h.window->list().currentId();
    QVERIFY(id > 0);
    {
        // A second connection to the same file plays the other machine. The window is not told of
        // the deletion, so its list still stands on the card when the command comes.
        Database other;
        QVERIFY(other.open(app().FileVTTS));
        QVERIFY(DataSetFixture::run(other, "DELETE FROM TSCD WHERE id = ?", {id}));
    }
    AssetWindowHarness::command(Qt::Key_T);
    // The whole list is compared, so one message is expected for the command, not one for each of
    // the three papers.
    QCOMPARE(m_h.messages->texts,
             QStringList{"Tài sản này không còn trong dữ liệu (có thể đã bị xoá trên máy khác)."});
    QVERIFY(m_pos.isEmpty());
}

void TestTSCDPrint::depreciationTableNeedsAYear()
{
    QVERIFY(addSavedDepreciation(QStringLiteral("2021"), 1, QStringLiteral("211"), 10, 100000));
    m_h.window = FrmTSCD::open(QStringLiteral("haomon"));
    QVERIFY(m_h.window);
    // The button that prints the asset list in card mode has another caption here and prints the
    // depreciation table.
    QCOMPARE(button("Cmdindanhmuc")->text(), QStringLiteral("In &Bảng hao mòn"));
    QTest::mouseClick(button("Cmdindanhmuc"), Qt::LeftButton);
    QCOMPARE(m_pos, QList<QPoint>{QPoint(50, 100)});
    QVERIFY(m_page.contains(QStringLiteral("2021")));
    // With the year box empty nothing is printed or changed.
    m_h.window->depreciation()->setYearText(QString());
    QTest::mouseClick(button("Cmdindanhmuc"), Qt::LeftButton);
    // Still the one preview from the first click.
    QCOMPARE(m_pos.size(), 1);
}

// A print command from the keyboard: its access key in the card list, or
// Space on the button reached with Tab. Once its previews are closed (Esc),
// the keyboard is back in the card list.
void TestTSCDPrint::previewsClosedGiveTheListBack_data()
{
    // Name of the button to press with the key; empty means the key is sent with Alt to the card
    // list.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("previews");
    QTest::newRow("Alt+T") << "" << int(Qt::Key_T) << 3;
    QTest::newRow("Alt+D") << "" << int(Qt::Key_D) << 1;
    QTest::newRow("Space on In Thẻ TS") << "Cmdin" << int(Qt::Key_Space) << 3;
    QTest::newRow("Space on In Danh mục TS") << "Cmdindanhmuc" << int(Qt::Key_Space) << 1;
}

void TestTSCDPrint::previewsClosedGiveTheListBack()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, previews);
    // Replaces the recording opener set in init, so m_pos and m_papers are not used in this test.
    ReportPreview::install();
    m_h.window = FrmTSCD::open(QStringLiteral("tscd"));
    QVERIFY(m_h.window);
    QWidget *top = m_h.window->window();
    top->activateWindow();
    // Focus can only be checked in an active window, and activation is up to the window system, so
    // it is waited for.
    QVERIFY(QTest::qWaitForWindowActive(top));
    auto *list = m_h.window->findChild<QTableView *>(QStringLiteral("DBGrid1"));
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    // Looks through the application's top-level windows anew on each call and counts only visible
    // previews, so a closed one drops out even if its widget still exists.
    auto shown = [] {
        QList<QWidget *> open;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmReportPreview") && w->isVisible())
                open << w;
        return open;
    };
    if (button.isEmpty()) {
        QTest::keyClick(list, Qt::Key(key), Qt::AltModifier);
    } else {
        // The fetched column hides the method of the same name, hence this->.
        QPushButton *b = this->button(button.toLatin1().constData());
        // Given the focus as Tab would, because a mouse click could leave it elsewhere.
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key(key));
    }
    QTRY_COMPARE(shown().size(), previews);
    for (int i = 0; i < previews; ++i) {
        // Any preview still open will do, since all are closed in turn; the list is read again
        // because the previous round closed one.
        QWidget *preview = shown().constLast();
        preview->activateWindow();
        // A window of its owner counts as active with it: wait for the preview itself.
        QTRY_VERIFY(QApplication::activeWindow() == preview);
        // Esc goes to the widget that has the focus, as a real key press would, or to the preview
        // itself when none has it, since keyClick needs a widget.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : preview, Qt::Key_Escape);
        QTRY_VERIFY(!preview->isVisible());
    }
    QTRY_VERIFY(QApplication::activeWindow() == top);
    // On failure the message names the widget that has the keyboard instead, or says none.
    QTRY_VERIFY2(list->hasFocus(), QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "none");
}

QTEST_MAIN(TestTSCDPrint)
#include "tst_tscdprint.moc"
