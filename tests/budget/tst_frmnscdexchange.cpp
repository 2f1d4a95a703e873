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
    void sendAndReceive();
    void refusalNamesTheColumnByItsCaption();

private:
    template <class T> T *child(const char *name) const { return m_window->findChild<T *>(QLatin1String(name)); }
    // Opens the window in `area` standing on the report of that unit.
    bool openOn(QMdiArea &area, const QString &unit);
    void closeWindow();
    DataSetFixture *m_data = nullptr;
    QPointer<FrmNSCD> m_window;
};

void TestFrmNSCDExchange::initTestCase()
{
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
    Database &f = app().DulieuTCCD;
    QVERIFY(f.exec(QStringLiteral("INSERT INTO baocaoNSCD (id, loaibaocao, kybaocao, tendonvi, loaidonvi) VALUES "
                                  "(1, ?, 'Cả năm', 'CĐ Trường A', 'Cơ sở HCSN TW'), (3, ?, 'Quý I', 'CĐ Trường B', '')"),
                   {tenLoaiTheoMa(QStringLiteral("B14-")), tenLoaiTheoMa(QStringLiteral("B07-"))}));
    QVERIFY(f.exec(QStringLiteral("INSERT INTO chitieuNSCD (IDdonvi, ploaibc, STT, masomuc, masotieumuc, Soquyettoan, "
                                  "StrSoquyettoan) VALUES (3, '1', 1, '22', '00', 2000, '2'), (3, '1', 2, '23', '00', 1000, '1')")));
    app().Quyennguoidung = QStringLiteral("QKs-Ts-Ns");
    app().Dungtaikhoan = true;
}

void TestFrmNSCDExchange::cleanupTestCase()
{
    NSCDExchangeCommands::setFileChooser({});
    delete m_data;
}

bool TestFrmNSCDExchange::openOn(QMdiArea &area, const QString &unit)
{
    area.resize(1260, 900);
    area.show();
    setWorkArea(&area);
    installNSCDCommands();
    if (!runCommand(QStringLiteral("NSCD")) || !(m_window = FrmNSCD::current()))
        return false;
    for (int i = 0; i < m_window->reports().recordCount(); ++i)
        if (m_window->reportValue(i, QStringLiteral("tendonvi")).toString() == unit) {
            m_window->moveTo(i);
            return true;
        }
    return false;
}

void TestFrmNSCDExchange::closeWindow()
{
    m_window->closeWindow();
    QVERIFY(QTest::qWaitFor([this] { return !m_window; }));
    setWorkArea(nullptr);
    setCommandOpener(QStringLiteral("NSCD"), {});
}

void TestFrmNSCDExchange::sendAndReceive()
{
    MessageRecorder messages;
    QMdiArea area;
    QVERIFY(openOn(area, QStringLiteral("CĐ Trường B")));
    QCOMPARE(m_window->currentReportId(), 3);
    child<QPushButton>("Cmdxuatfile")->click();
    QVERIFY(messages.texts.value(0).startsWith(QStringLiteral("Đã chuyển xong báo cáo đang xem vào file có tên là ")));
    const QStringList sent = QDir(app().Thumucchuongtrinh + QStringLiteral("/BCgui/2026")).entryList(QDir::Files);
    QCOMPARE(sent.size(), 1);
    // The file dialog opens in BCnhan, under its title.
    FileChoice shown;
    setFileChooserHook([&](const FileChoice &c) { return shown = c, QString(); });
    child<QPushButton>("Cmdnhapfile")->click();
    setFileChooserHook({});
    QCOMPARE(shown.title, QStringLiteral("Chọn file báo cáo tài chính"));
    QCOMPARE(shown.folder, app().Thumucchuongtrinh + QStringLiteral("/BCnhan"));
    QCOMPARE(messages.texts.size(), 1);
    // The same report comes back: replaced after the question, the register stands on it.
    NSCDExchangeCommands::setFileChooser([&] { return app().Thumucchuongtrinh + QStringLiteral("/BCgui/2026/") + sent.first(); });
    messages.answers = {QStringLiteral("yes"), QStringLiteral("ok")};
    child<QPushButton>("Cmdnhapfile")->click();
    QVERIFY(messages.texts.value(1).startsWith(QStringLiteral("Đã có báo cáo ")));
    QCOMPARE(messages.texts.value(2), QStringLiteral("Đã nhập xong dữ liệu trong file báo cáo được chọn!"));
    QCOMPARE(m_window->reports().recordCount(), 2);
    QVERIFY(m_window->currentReportId() > 3);
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT count(*) FROM chitieuNSCD WHERE IDdonvi = ?"),
                                     {m_window->currentReportId()}).toInt(),
             2);
    // In the own summaries the import does nothing.
    child<QPushButton>("Cmdchuyenchedo")->click();
    bool asked = false;
    NSCDExchangeCommands::setFileChooser([&] { return asked = true, QString(); });
    child<QPushButton>("Cmdnhapfile")->click();
    QVERIFY(!asked);
    QCOMPARE(messages.texts.size(), 3);
    if (!qEnvironmentVariable("I55_SHOT").isEmpty()) {
        child<QPushButton>("Cmdchuyenchedo")->click();
        QTest::qWait(300);
        area.grab().save(qEnvironmentVariable("I55_SHOT"));
    }
    closeWindow();
}

// A received file whose shown amount disagrees with its number: the refusal
// names the column as the report shows it, with its name after it.
void TestFrmNSCDExchange::refusalNamesTheColumnByItsCaption()
{
    MessageRecorder messages;
    QMdiArea area;
    QVERIFY(openOn(area, QStringLiteral("CĐ Trường B")));
    const QDir folder(app().Thumucchuongtrinh + QStringLiteral("/BCgui/2026"));
    for (const QString &f : folder.entryList(QDir::Files))
        QVERIFY(QFile::remove(folder.filePath(f)));
    child<QPushButton>("Cmdxuatfile")->click();
    const QString path = folder.filePath(folder.entryList(QDir::Files).value(0));
    {
        Database file;
        QVERIFY(file.open(path));
        QVERIFY(file.exec(QStringLiteral("UPDATE chitieutonghopNSCD SET StrSoquyettoan = 'mười' WHERE masomuc = '23'")));
    }
    messages.texts.clear();
    messages.answers = {QStringLiteral("yes")};   // the report received before is to be replaced
    NSCDExchangeCommands::setFileChooser([&] { return path; });
    child<QPushButton>("Cmdnhapfile")->click();
    QCOMPARE(messages.texts.size(), 2);
    QVERIFY2(messages.texts.last().contains(QStringLiteral("cột Số quyết toán (StrSoquyettoan) ghi \"mười\", không đúng "
                                                            "với số 1 của cột Số quyết toán (Soquyettoan).")),
             qPrintable(messages.texts.last()));
    closeWindow();
}

QTEST_MAIN(TestFrmNSCDExchange)
#include "tst_frmnscdexchange.moc"
