#include "DataSetFixture.h"
#include "VoucherSaves.h"

#include "ledger/Xoachungtu.h"
#include "search/AccountingCheck.h"
#include "session/AppState.h"
#include "vouchers/VoucherState.h"
#include "vouchers/WorkLines.h"
#include "vouchers/save/VoucherSave.h"

#include <QtTest>

// A cell the user leaves empty in the voucher grid is stored as '' on its
// way from the work lines to the voucher lines and the stock card, so the
// ledgers that group or match on it see one key.
class TestEmptyTexts : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void gridLineStoresEmptyTexts();
    void stockCardWithEmptyUnit();
    void postingWarningsForEmptyParty();

private:
    static VoucherLine line(const QString &no, const QString &co, const QString &amount);
    qint64 save(const QString &code);
    DataSetFixture *m_set = nullptr;
    MessageRecorder *m_messages = nullptr;
    QStringList m_questions;
};

namespace {

// Records the questions before the write and lets the save go on.
class GoOnDialog : public SaveDialog {
public:
    explicit GoOnDialog(QStringList &asked) : m_asked(asked) {}
    void tell(const QString &text) override { m_asked << text; }
    bool wantsToCheck(const QString &text) override
    {
        m_asked << text;
        return false;
    }

private:
    QStringList &m_asked;
};

int count(Database &db, const QString &sql, const QVariantList &p = {})
{
    return db.scalar(sql, p).toInt();
}

} // namespace

void TestEmptyTexts::init()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    QVERIFY(startVoucherSaves());
    m_messages = new MessageRecorder;
    m_questions.clear();
}

void TestEmptyTexts::cleanup()
{
    delete m_messages;
    delete m_set;
    vouchers() = VoucherState();
}

// A line as the grid holds it: only the cells typed have a text.
VoucherLine TestEmptyTexts::line(const QString &no, const QString &co, const QString &amount)
{
    VoucherLine l;
    l.cell(LineColumn::TKno) = no;
    l.cell(LineColumn::TKco) = co;
    l.cell(LineColumn::SotienVND) = amount;
    l.cell(LineColumn::Diengiai) = QStringLiteral("Dòng ") + no;
    l.cell(LineColumn::Loaitien) = QStringLiteral("Đồng Việt Nam");
    return l;
}

// Saves the work lines as a new voucher; its id.
qint64 TestEmptyTexts::save(const QString &code)
{
    SaveRequest r;
    r.mode = QStringLiteral("nap");
    r.header.loaict = QStringLiteral("Phiếu chi");
    r.header.sohieuct = code;
    r.header.ngayct = QStringLiteral("05/03/2026");
    r.header.Ngaynhap = QStringLiteral("05/03/2026");
    r.soct = code.right(1);
    GoOnDialog dialog(m_questions);
    const SaveResult res = Ghichungtu(r, dialog);
    if (res.outcome != SaveResult::Outcome::Saved)
        qWarning() << res.message << m_questions << m_messages->texts;
    return res.outcome == SaveResult::Outcome::Saved ? res.id : 0;
}

void TestEmptyTexts::gridLineStoresEmptyTexts()
{
    VoucherLine l = line("661", "1111", "1.000");
    QString error;
    QVERIFY2(writeWorkLine(app().DulieuHT, l, &error), qPrintable(error));
    QCOMPARE(count(app().DulieuHT, "SELECT count(*) FROM chitietcttemp WHERE tennguonkinhphino IS NULL OR "
                                   "Tendoituongno IS NULL OR MucNSNN IS NULL OR Donvitinh IS NULL"),
             0);
    const qint64 id = save("PC 1");
    QVERIFY(id > 0);
    Database &tc = app().DulieuTCCD;
    QCOMPARE(count(tc, "SELECT count(*) FROM chitietct WHERE idct = ?", {id}), 1);
    QCOMPARE(count(tc, "SELECT count(*) FROM chitietct WHERE idct = ? AND Tendoituongno = '' AND Tenphongbanno = '' "
                       "AND MucNSNN = '' AND TieumucNSNN = '' AND SHtaikhoannganhangco = '' AND Donvitinh = '' AND "
                       "Loai = '' AND Khoan = ''",
                   {id}),
             1);
    QCOMPARE(count(tc, "SELECT count(*) FROM chungtu WHERE id = ? AND SoCTgoc = '' AND taikhoan = ''", {id}), 1);
}

// A receipt of 5 with no unit runs the stock card to 5; a second receipt
// of 3 to 8; deleting the first leaves 3 on the second.
void TestEmptyTexts::stockCardWithEmptyUnit()
{
    auto receipt = [this](const QString &code, const QString &quantity, const QString &amount) {
        VoucherLine l = line("152", "331", amount);
        l.cell(LineColumn::Doituongno) = QStringLiteral("Kho 1");
        l.cell(LineColumn::Doituongco) = QStringLiteral("Công ty A");
        l.cell(LineColumn::TenVTTS) = QStringLiteral("Giấy");
        l.cell(LineColumn::Soluong) = quantity;
        l.cell(LineColumn::Dongia) = QStringLiteral("2.000");
        QString error;
        app().DulieuHT.exec(QStringLiteral("DELETE FROM chitietcttemp"));
        if (!writeWorkLine(app().DulieuHT, l, &error))
            qWarning() << error;
        return save(code);
    };
    Database &tc = app().DulieuTCCD;
    const qint64 first = receipt("PN 1", "5", "10.000");
    QVERIFY(first > 0);
    QCOMPARE(count(tc, "SELECT Soluongton FROM vattuHH WHERE idct = ?", {first}), 5000);
    const qint64 second = receipt("PN 2", "3", "6.000");
    QVERIFY(second > 0);
    QCOMPARE(count(tc, "SELECT Soluongton FROM vattuHH WHERE idct = ?", {second}), 8000);
    QCOMPARE(count(tc, "SELECT SotienVNDton FROM vattuHH WHERE idct = ?", {second}), 16000000);

    QString message;
    QVERIFY2(Xoachungtu(tc, app().FileVTTS, first, false, QStringLiteral("2026"), &message), qPrintable(message));
    QCOMPARE(count(tc, "SELECT count(*) FROM vattuHH"), 1);
    QCOMPARE(count(tc, "SELECT Soluongton FROM vattuHH WHERE idct = ?", {second}), 3000);
    QCOMPARE(count(tc, "SELECT SotienVNDton FROM vattuHH WHERE idct = ?", {second}), 6000000);
}

// A payable paid from a deposit with no party and no bank account: the
// posting checks warn before the write, and the accounting data check
// lists the line afterwards.
void TestEmptyTexts::postingWarningsForEmptyParty()
{
    VoucherLine l = line("331", "1121", "5.000");
    QString error;
    QVERIFY2(writeWorkLine(app().DulieuHT, l, &error), qPrintable(error));
    const qint64 id = save("PC 1");
    QVERIFY(id > 0);
    const QString asked = m_questions.join('\n');
    QVERIFY2(asked.contains(QStringLiteral("Thiếu tên đơn vị nợ hoặc đối tượng nợ ứng với TK 331")), qPrintable(asked));
    QVERIFY2(asked.contains(QStringLiteral("Thiếu tên, số hiệu TK ngân hàng Có ứng với TK có 1121")),
             qPrintable(asked));

    const CheckOutcome o = Kiemtradulieuketoan(app());
    QCOMPARE(int(o.status), int(CheckOutcome::Status::Listed));
    const QString listed =
        app().DulieuHT.scalar("SELECT group_concat(diengiai, '|') FROM chitietcttemp WHERE idct = ?", {id}).toString();
    QVERIFY2(listed.contains(QStringLiteral("Thiếu tên đơn vị nợ hoặc đối tượng nợ ứng với TK 331")), qPrintable(listed));
    QVERIFY2(listed.contains(QStringLiteral("Thiếu tên, số hiệu TK ngân hàng Có ứng với TK có 1121")),
             qPrintable(listed));
}

QTEST_GUILESS_MAIN(TestEmptyTexts)
#include "tst_emptytexts.moc"
