#include "BudgetWindowHarness.h"
#include "DataSetFixture.h"

#include "app/MainCommands.h"
#include "budget/ReportTypes.h"
#include "budget/ui/FrmNSCD.h"
#include "budget/ui/NSCDCommands.h"
#include "budget/ui/NSCDExchangeCommands.h"
#include "common/ui/FileChooser.h"
#include "common/ui/WorkArea.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>

// The exchange buttons of the budget report window: "Gửi file BC" writes
// the report on show under BCgui, "Nhập file BC" takes a file into the
// received reports and stands on it.
class TestFrmNSCDExchange : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void sendAndReceive();
    void refusalNamesTheColumnByItsCaption();
    void ownReportReceivedAfterTheQuestion();
    void importWhileAddingAsksFirst();

private:
    // Opens the window standing on the report of that unit.
    bool openOn(const QString &unit, bool doubleEntry = true);
    // The received report files under BCgui/<year>, emptied first when asked.
    QDir sentFolder(bool empty = false) const;
    DataSetFixture *m_data = nullptr;
    BudgetWindowHarness m_h;
};

void TestFrmNSCDExchange::initTestCase()
{
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
    Database &f = app().DulieuTCCD;
    QVERIFY(f.exec(QStringLiteral("INSERT INTO baocaoNSCD (id, loaibaocao, kybaocao, tendonvi, loaidonvi) VALUES "
                                  "(1, ?, 'Cả năm', 'CĐ Trường A', 'Cơ sở HCSN TW'), (3, ?, 'Quý I', 'CĐ Trường B', ''), "
                                  "(5, ?, 'Quý II', 'LĐLĐ Huyện 1', 'Cơ quan LĐLĐ quận')"),
                   {tenLoaiTheoMa(QStringLiteral("B14-")), tenLoaiTheoMa(QStringLiteral("B07-")),
                    tenLoaiTheoMa(QStringLiteral("B07-"))}));
    QVERIFY(f.exec(QStringLiteral("INSERT INTO chitieuNSCD (IDdonvi, ploaibc, STT, masomuc, masotieumuc, Soquyettoan, "
                                  "StrSoquyettoan) VALUES (3, '1', 1, '22', '00', 2000, '2'), (3, '1', 2, '23', '00', 1000, '1'), "
                                  "(5, '1', 1, '22', '00', 4000, '4')")));
    QVERIFY(app().DulieuHTTK.exec(QStringLiteral("UPDATE thongtinchung SET tendonvi = 'LĐLĐ Huyện 1'")));
}

void TestFrmNSCDExchange::cleanupTestCase()
{
    delete m_data;
}

void TestFrmNSCDExchange::cleanup()
{
    NSCDExchangeCommands::setFileChooser({});
    m_h.close();
}

bool TestFrmNSCDExchange::openOn(const QString &unit, bool doubleEntry)
{
    installNSCDCommands();
    if (!m_h.open(QStringLiteral("QKs-Ts-Ns"), doubleEntry))
        return false;
    for (int i = 0; i < m_h.window->reports().recordCount(); ++i)
        if (m_h.window->reportValue(i, QStringLiteral("tendonvi")).toString() == unit) {
            m_h.typeRecord(QString::number(i + 1));
            return m_h.text("Mtxttendonvi") == unit;
        }
    return false;
}

QDir TestFrmNSCDExchange::sentFolder(bool empty) const
{
    const QDir folder(app().Thumucchuongtrinh + QStringLiteral("/BCgui/2026"));
    for (const QString &f : folder.entryList(QDir::Files))
        if (empty)
            QFile::remove(folder.filePath(f));
    return folder;
}

void TestFrmNSCDExchange::sendAndReceive()
{
    QVERIFY(openOn(QStringLiteral("CĐ Trường B")));
    MessageRecorder &messages = *m_h.messages;
    QCOMPARE(m_h.window->currentReportId(), 3);
    sentFolder(true);
    QVERIFY(m_h.press("Cmdxuatfile"));
    QVERIFY(messages.texts.value(0).startsWith(QStringLiteral("Đã chuyển xong báo cáo đang xem vào file có tên là ")));
    const QStringList sent = sentFolder().entryList(QDir::Files);
    QCOMPARE(sent.size(), 1);
    // The file dialog opens in BCnhan, under its title.
    FileChoice shown;
    setFileChooserHook([&](const FileChoice &c) { return shown = c, QString(); });
    QVERIFY(m_h.press("Cmdnhapfile"));
    setFileChooserHook({});
    QCOMPARE(shown.title, QStringLiteral("Chọn file báo cáo tài chính"));
    QCOMPARE(shown.folder, app().Thumucchuongtrinh + QStringLiteral("/BCnhan"));
    QCOMPARE(messages.texts.size(), 1);
    // The same report comes back: replaced after the question, the register stands on it.
    NSCDExchangeCommands::setFileChooser([&] { return sentFolder().filePath(sent.first()); });
    messages.answers = {QStringLiteral("yes"), QStringLiteral("ok")};
    QVERIFY(m_h.press("Cmdnhapfile"));
    QVERIFY(messages.texts.value(1).startsWith(QStringLiteral("Đã có báo cáo ")));
    QCOMPARE(messages.texts.value(2), QStringLiteral("Đã nhập xong dữ liệu trong file báo cáo được chọn!"));
    QCOMPARE(m_h.window->reports().recordCount(), 3);
    QVERIFY(m_h.window->currentReportId() > 5);
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT count(*) FROM chitieuNSCD WHERE IDdonvi = ?"),
                                     {m_h.window->currentReportId()}).toInt(),
             2);
    // In the own summaries the import does nothing.
    QVERIFY(m_h.press("Cmdchuyenchedo"));
    bool asked = false;
    NSCDExchangeCommands::setFileChooser([&] { return asked = true, QString(); });
    m_h.press("Cmdnhapfile");
    QVERIFY(!asked);
    QCOMPARE(messages.texts.size(), 3);
}

// A received file whose shown amount disagrees with its number: the refusal
// names the column as the report shows it, with its name after it.
void TestFrmNSCDExchange::refusalNamesTheColumnByItsCaption()
{
    QVERIFY(openOn(QStringLiteral("CĐ Trường B")));
    MessageRecorder &messages = *m_h.messages;
    const QDir folder = sentFolder(true);
    QVERIFY(m_h.press("Cmdxuatfile"));
    const QString path = folder.filePath(folder.entryList(QDir::Files).value(0));
    {
        Database file;
        QVERIFY(file.open(path));
        QVERIFY(file.exec(QStringLiteral("UPDATE chitieutonghopNSCD SET StrSoquyettoan = 'mười' WHERE masomuc = '23'")));
    }
    messages.texts.clear();
    messages.answers = {QStringLiteral("yes")};   // the report received before is to be replaced
    NSCDExchangeCommands::setFileChooser([&] { return path; });
    QVERIFY(m_h.press("Cmdnhapfile"));
    QCOMPARE(messages.texts.size(), 2);
    QVERIFY2(messages.texts.last().contains(QStringLiteral("cột Số quyết toán (StrSoquyettoan) ghi \"mười\", không đúng "
                                                            "với số 1 của cột Số quyết toán (Soquyettoan).")),
             qPrintable(messages.texts.last()));
}

// A report file of the working unit itself is received like any other: its
// earlier copy is replaced once the user agrees, and kept on "no".
void TestFrmNSCDExchange::ownReportReceivedAfterTheQuestion()
{
    QVERIFY(openOn(QStringLiteral("LĐLĐ Huyện 1")));
    MessageRecorder &messages = *m_h.messages;
    const QDir folder = sentFolder(true);
    QVERIFY(m_h.press("Cmdxuatfile"));
    const QString path = folder.filePath(folder.entryList(QDir::Files).value(0));
    NSCDExchangeCommands::setFileChooser([&] { return path; });
    auto ownReports = [] {
        return app().DulieuTCCD.scalar(QStringLiteral("SELECT group_concat(b.id || ':' || c.StrSoquyettoan) FROM baocaoNSCD b "
                                                       "JOIN chitieuNSCD c ON c.IDdonvi = b.id WHERE b.tendonvi = "
                                                       "'LĐLĐ Huyện 1'")).toString();
    };
    messages.texts.clear();
    messages.answers = {QStringLiteral("no")};
    QVERIFY(m_h.press("Cmdnhapfile"));
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts.first().startsWith(QStringLiteral("Đã có báo cáo ")), qPrintable(messages.texts.first()));
    QCOMPARE(ownReports(), QStringLiteral("5:4"));
    messages.texts.clear();
    messages.answers = {QStringLiteral("yes"), QStringLiteral("ok")};
    QVERIFY(m_h.press("Cmdnhapfile"));
    QCOMPARE(messages.texts.value(1), QStringLiteral("Đã nhập xong dữ liệu trong file báo cáo được chọn!"));
    const qint64 id = m_h.window->currentReportId();
    QVERIFY(id > 5);
    QCOMPARE(ownReports(), QString::number(id) + QStringLiteral(":4"));
    QCOMPARE(m_h.text("Mtxttendonvi"), QStringLiteral("LĐLĐ Huyện 1"));
}

// A unit without double-entry accounts keeps "Nhập file BC" while a report is
// added; pressed then, it asks before the new report is dropped.
void TestFrmNSCDExchange::importWhileAddingAsksFirst()
{
    QVERIFY(openOn(QStringLiteral("CĐ Trường B"), false));
    MessageRecorder &messages = *m_h.messages;
    int chosen = 0;
    NSCDExchangeCommands::setFileChooser([&] { return ++chosen, QString(); });
    QVERIFY(m_h.press("cmdAdd"));
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("nap"));
    QVERIFY(m_h.child<QPushButton>("Cmdnhapfile")->isEnabled());
    m_h.typeUnit(QStringLiteral("CĐ Trường D"));
    messages.texts.clear();
    messages.answers = {QStringLiteral("no")};
    QVERIFY(m_h.press("Cmdnhapfile"));
    QCOMPARE(messages.kinds, QStringList{QStringLiteral("yesno")});
    QCOMPARE(chosen, 0);
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("nap"));
    QCOMPARE(m_h.text("Mtxttendonvi"), QStringLiteral("CĐ Trường D"));
    messages.answers = {QStringLiteral("yes")};
    QVERIFY(m_h.press("Cmdnhapfile"));
    QCOMPARE(chosen, 1);
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(m_h.text("Mtxttendonvi"), QStringLiteral("CĐ Trường B"));
    QCOMPARE(m_h.window->reports().recordCount(), 3);
    // Still on after the add, and in editing.
    QVERIFY(m_h.child<QPushButton>("Cmdnhapfile")->isEnabled());
    QVERIFY(m_h.press("cmdsua"));
    QVERIFY(m_h.child<QPushButton>("Cmdnhapfile")->isEnabled());
    messages.answers = {QStringLiteral("yes")};
    QVERIFY(m_h.press("Cmdnhapfile"));
    QCOMPARE(chosen, 2);
    QCOMPARE(m_h.text("Txtchedorieng"), QStringLiteral("xem"));
}

QTEST_MAIN(TestFrmNSCDExchange)
#include "tst_frmnscdexchange.moc"
