/*
 * Runs function keys against single boxes of the budget report window while a stored report is
 * being edited, and compares each box before and after. The database is filled once for the whole
 * run. Around each data row, init opens the window and brings report 1 into editing, and cleanup
 * closes it, so no row inherits the window of another.
 */
#include "BudgetWindowHarness.h"
#include "DataSetFixture.h"

#include "budget/ReportTypes.h"
#include "budget/ui/NSCDCommands.h"
#include "common/Dsthamkhao.h"
#include "session/AppState.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

// The keys of the budget report window against its locked boxes: the type
// and the period of a report are chosen in their lists, never written by a key.
class TestFrmNSCDLocks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void keysLeaveLockedBoxesAlone_data();
    void keysLeaveLockedBoxesAlone();

private:
    DataSetFixture *m_data = nullptr;
    BudgetWindowHarness m_h;
};

namespace {
QString ten(const char *code)
{
    return tenLoaiTheoMa(QString::fromLatin1(code));
}
} // namespace

void TestFrmNSCDLocks::initTestCase()
{
    m_data = new DataSetFixture(QStringLiteral("dulieu"), [] {
        AppState &s = app();
        const char *headers[][3] = {{"B07-", "CĐ Trường A", "Cả năm"}, {"B15-", "LĐLĐ Tỉnh X", "Quý I"}};
        int id = 0;
        // Ids follow the array order: B07- becomes report 1 and B15- report 2. The first insert
        // that fails ends the setup with false.
        for (auto &h : headers)
            if (!DataSetFixture::run(s.DulieuTCCD,
                                     QStringLiteral("insert into baocaoNSCD (id, loaibaocao, tendonvi, kybaocao, "
                                                    "thuyetminh) values (?,?,?,?, 'ghi chú')"),
                                     {++id, ten(h[0]), QString::fromUtf8(h[1]), QString::fromUtf8(h[2])}))
                return false;
        return DataSetFixture::run(s.DulieuHTTK, QStringLiteral("delete from MLNSCD"))
               && DataSetFixture::run(s.DulieuHTTK,
                                      QStringLiteral("insert into MLNSCD (muc, tieumuc, chitieu, ploaibc, quyettoan, "
                                                     "THdutoan) values ('22', '00', 'Thu KPCĐ', '1', 1, 1)"));
    });
    QVERIFY(m_data->isValid());
    QVERIFY(Mobangthamkhao());
}

void TestFrmNSCDLocks::cleanupTestCase()
{
    delete m_data;
}

void TestFrmNSCDLocks::init()
{
    installNSCDCommands();
    QVERIFY(m_h.open());
    // A new report begun on the B15- report and given up: its header is remembered.
    m_h.typeRecord(QStringLiteral("2"));
    // The first press begins the new report, the second gives it up. Going back to record 1 then
    // leaves a remembered header (B15-, Quý I) that differs from the one on screen, so a key that
    // copied it would show.
    m_h.press("cmdAdd");
    m_h.press("cmdAdd");
    m_h.typeRecord(QStringLiteral("1"));
    m_h.press("cmdsua");
    // Without this check, a window that never entered editing could pass the "=" rows for the
    // wrong reason.
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("sua"));
    m_h.messages->texts.clear();
}

void TestFrmNSCDLocks::cleanup()
{
    m_h.close();
}

void TestFrmNSCDLocks::keysLeaveLockedBoxesAlone_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("after");   // "=" when unchanged
    QTest::newRow("F6 on the type") << "Txtloaibaocao" << int(Qt::Key_F6) << "=";
    QTest::newRow("F6 on the period") << "Txtkybaocao" << int(Qt::Key_F6) << "=";
    QTest::newRow("F4 on the type") << "Txtloaibaocao" << int(Qt::Key_F4) << "=";
    QTest::newRow("F9 on the type") << "Txtloaibaocao" << int(Qt::Key_F9) << "=";
    // The contrast case: the same F6 does act on a box that is not locked, turning 'ghi chú' into
    // empty text. Empty is thus a real expectation, which is why "unchanged" needs its own mark.
    QTest::newRow("F6 on the notes") << "Txtthuyetminh" << int(Qt::Key_F6) << "";
}

void TestFrmNSCDLocks::keysLeaveLockedBoxesAlone()
{
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(QString, after);
    // No stored report has this text, so a key that pasted would be noticed.
    QApplication::clipboard()->setText(QStringLiteral("B12-"));
    QWidget *w = m_h.window->findChild<QWidget *>(box);
    QVERIFY(w);
    const auto textOf = [w] {
        auto *note = qobject_cast<QPlainTextEdit *>(w);
        return note ? note->toPlainText() : qobject_cast<QLineEdit *>(w)->text();
    };
    const QString before = textOf();
    w->setFocus();
    QTRY_VERIFY(w->hasFocus());
    // hasFocus() also holds when a focus proxy has the keyboard, so the key goes to the widget
    // that really has it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(textOf(), after == QLatin1String("=") ? before : after);
    // Checked for every row, so a key pressed in the notes may not alter the locked boxes either.
    QCOMPARE(m_h.text("Txtloaibaocao"), ten("B07-"));
    QCOMPARE(m_h.text("Txtkybaocao"), QStringLiteral("Cả năm"));
}

QTEST_MAIN(TestFrmNSCDLocks)
#include "tst_frmnscdlocks.moc"
