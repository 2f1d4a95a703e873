#include "DataSetFixture.h"
#include "VoucherSaves.h"
#include "FileLock.h"
#include "FullDisk.h"

#include "common/Dsthamkhao.h"
#include "ledger/KtraTaikhoan.h"
#include "session/AppState.h"
#include "vouchers/VoucherState.h"
#include "vouchers/VoucherDigest.h"
#include "vouchers/VoucherEdit.h"
#include "vouchers/WorkLines.h"
#include "vouchers/save/SaveChecks.h"
#include "vouchers/save/SaveWarnings.h"
#include "vouchers/save/TemplateLine.h"
#include "vouchers/save/VoucherSave.h"
#include "vouchers/save/VoucherWrite.h"

#include <QtTest>

#include <optional>

// Saving a voucher: the checks and questions before the write, and the
// write itself on real files, all or nothing.
class TestVoucherSave : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void headerChecks_data();
    void headerChecks();
    void panelChecks_data();
    void panelChecks();
    void lineRules_data();
    void lineRules();
    void templateVoucherByCode();
    void savesNewVoucher();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void unreadableAmountsRefused_data();
    void unreadableAmountsRefused();
    void voucherNumberAsTyped_data();
    void voucherNumberAsTyped();
    void registerGetsNewPairsOnce();
    void editReplacesLinesAndSummary();
    void editGainingMaterialPostsLedger();
    void editDroppingStockAndAssetLinesClearsTheirRecords();
    void summaryEditStoresOnlyTheSummary();
    void paymentOrderGoesToUNC();
    void simplifiedEntrySavesOneLine();
    void simplifiedEntryTakesTemplateItem();
    void failureLeavesEveryFile_data();
    void failureLeavesEveryFile();
    void editOfChangedVoucherWritesNothing_data();
    void editOfChangedVoucherWritesNothing();
    void failedCommitTellsItsReason();
    void saveWaitsForAnotherWriter_data();
    void saveWaitsForAnotherWriter();
    void codeStoredElsewhereUnderTheLock_data();
    void codeStoredElsewhereUnderTheLock();
    void savesWhileUnwrittenFilesAreLocked_data();
    void savesWhileUnwrittenFilesAreLocked();
    void savesAfterDataSetOrColumnsChange_data();
    void savesAfterDataSetOrColumnsChange();
    void defaultsInTheRowsReadAsInTheTable_data();
    void defaultsInTheRowsReadAsInTheTable();
    void stoppedWriteKeepsLineDefaults_data();
    void stoppedWriteKeepsLineDefaults();

private:
    static VoucherLine line(const QString &no, const QString &co, const QString &amount,
                            const QString &text = QStringLiteral("Chi tiền"));
    static void addLine(VoucherLine l);
    static SaveRequest request(const QString &type = QStringLiteral("Phiếu chi"),
                               const QString &code = QStringLiteral("PC 1"));
    static SaveRequest panelRequest(const BusinessTemplate &t, const QString &content, const QString &amount);
    static QStringList snapshot();
    static QByteArray editBase(qint64 id, bool paymentOrder = false);
    DataSetFixture *m_set = nullptr;
    MessageRecorder *m_messages = nullptr;
};

namespace {
int count(Database &db, const QString &sql, const QVariantList &p = {})
{
    return db.scalar(sql, p).toInt();
}
} // namespace

void TestVoucherSave::init()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "INSERT INTO qhetaikhoan (matkno, matkco) VALUES ('661', '111')"));
    QVERIFY(startVoucherSaves({"6612", "3531", "3121", "2131", "2111"}));
    m_messages = new MessageRecorder;
}

void TestVoucherSave::cleanup()
{
    setVoucherWriteStepHook({});
    delete m_messages;
    delete m_set;
    vouchers() = VoucherState();
}

VoucherLine TestVoucherSave::line(const QString &no, const QString &co, const QString &amount, const QString &text)
{
    VoucherLine l;
    l.cell(LineColumn::TKno) = no;
    l.cell(LineColumn::TKco) = co;
    l.cell(LineColumn::SotienVND) = amount;
    l.cell(LineColumn::Diengiai) = text;
    l.cell(LineColumn::Loaitien) = QStringLiteral("Đồng Việt Nam");
    l.cell(LineColumn::KPno) = QStringLiteral("Kinh phí CĐ");
    l.cell(LineColumn::KPco) = QStringLiteral("Kinh phí CĐ");
    l.cell(LineColumn::MucCD) = QStringLiteral("31");
    l.cell(LineColumn::TieumucCD) = QStringLiteral("01");
    l.ChitieuNSCD = QStringLiteral("Chi");
    if (no.startsWith(QLatin1String("112")))
        l.cell(LineColumn::TaikhoanNHno) = QStringLiteral("102");
    if (co.startsWith(QLatin1String("112")))
        l.cell(LineColumn::TaikhoanNHco) = QStringLiteral("102");
    return l;
}

void TestVoucherSave::addLine(VoucherLine l)
{
    QString error;
    QVERIFY2(writeWorkLine(app().DulieuHT, l, &error), qPrintable(error));
}

SaveRequest TestVoucherSave::request(const QString &type, const QString &code)
{
    SaveRequest r;
    r.mode = QStringLiteral("nap");
    r.header.loaict = type;
    r.header.sohieuct = code;
    r.header.ngayct = QStringLiteral("05/03/2026");
    r.header.Ngaynhap = QStringLiteral("05/03/2026");
    r.header.nguoigiaodich = QStringLiteral("Lê Thị O'Hoa");
    r.soct = QStringLiteral("1");
    return r;
}

// A simplified-entry receipt "PT 1" of a business template.
SaveRequest TestVoucherSave::panelRequest(const BusinessTemplate &t, const QString &content, const QString &amount)
{
    SaveRequest r = request(QStringLiteral("Phiếu thu"), QStringLiteral("PT 1"));
    r.settings.Dungtaikhoan = false;
    r.simplified = true;
    r.business = t;
    r.panel.Manghiepvu = t.manv;
    r.panel.noidunggiaodich = content;
    r.panel.strsotienvnd = amount;
    return r;
}

// Every row of every table of the four files the save writes.
QStringList TestVoucherSave::snapshot()
{
    AppState &s = app();
    return DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuHT, &s.DulieuHTTK, &s.DulieuVTTS});
}

QByteArray TestVoucherSave::editBase(qint64 id, bool paymentOrder)
{
    QByteArray base;
    QString error;
    [&] { QVERIFY2(storedVoucherDigest(app().DulieuTCCD, QStringLiteral("main"), paymentOrder, id, &base, &error),
                   qPrintable(error)); }();
    return base;
}

void TestVoucherSave::headerChecks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("lock");
    QTest::addColumn<QString>("message");
    const QString lockMessage = "Chỉ được nhập ngày chứng từ hoặc ngày nhập sau ngày khoá sổ kế toán 31/03/2026";
    QTest::newRow("passes") << "PC 1" << "01/04/2026" << "01/04/2026" << "31/03/2026" << "";
    QTest::newRow("no code") << " " << "01/04/2026" << "01/04/2026" << " "
                             << "Phải nhập loại chứng từ, số chứng từ và số hiệu chứng từ!";
    QTest::newRow("dates win") << "" << "01/04/2026" << "" << " " << "Phải điền ngày chứng từ và ngày nhập chứng từ!";
    QTest::newRow("on the lock date") << "PC 1" << "31/03/2026" << "01/04/2026" << "31/03/2026" << lockMessage;
    QTest::newRow("entered on it") << "PC 1" << "01/04/2026" << "31/03/2026" << "31/03/2026" << lockMessage;
}

void TestVoucherSave::headerChecks()
{
    QFETCH(QString, code);
    QFETCH(QString, date);
    QFETCH(QString, entered);
    QFETCH(QString, lock);
    VoucherHeader h;
    h.loaict = "Phiếu chi";
    h.sohieuct = code;
    h.ngayct = date;
    h.Ngaynhap = entered;
    QTEST(headerCheckMessage(h, "1", lock), "message");
}

void TestVoucherSave::panelChecks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("muc");
    QTest::addColumn<QString>("tieumuc");
    QTest::addColumn<bool>("enterprise");
    QTest::addColumn<QString>("message");
    const QString head = "(căn trái)\r\n";
    QTest::newRow("passes") << "TKPTM" << "1.000" << "23" << "01" << false << "";
    QTest::newRow("half an amount") << "TKPTM" << "0,5" << "23" << "01" << false << head + "- Cần nhập ô số tiền.";
    QTest::newRow("negative amount") << "TKPTM" << "-5" << "23" << "01" << false << "";
    QTest::newRow("item 21") << "TKPTM" << "1" << "21" << "01" << false
                             << head + "- Cần nhập đúng các mục thu từ 22 đến 24.";
    QTest::newRow("no item, no amount") << "TKPTM" << "abc" << "" << "" << false
                                        << head + "- Cần nhập ô số tiền.\r\n- Cần nhập mục thu NSCĐ.";
    QTest::newRow("22 00 upper level") << "TKPTM" << "1" << "22" << "00" << false
                                       << head + "- CĐ cấp trên cơ sở khi nhập mục thu 22, 24 phải chọn tiểu mục 01, "
                                                 "021 ..., không dùng tiểu mục '00'";
    QTest::newRow("22 00 enterprise") << "TKPTM" << "1" << "22" << "00" << true << "";
}

void TestVoucherSave::panelChecks()
{
    QFETCH(QString, code);
    QFETCH(QString, amount);
    QFETCH(QString, muc);
    QFETCH(QString, tieumuc);
    QFETCH(bool, enterprise);
    PanelInput p;
    p.Manghiepvu = code;
    p.strsotienvnd = amount;
    p.mucShown = true;
    p.mucNSCD = muc;
    p.tieumucNSCD = tieumuc;
    p.lblmuc = "Mục thu NSCĐ :";
    QTEST(panelCheckMessage(p, code, "Thu kinh phí", enterprise), "message");
}

void TestVoucherSave::lineRules_data()
{
    QTest::addColumn<QString>("no");
    QTest::addColumn<QString>("co");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("posting");
    QTest::addColumn<QString>("errors");
    QTest::addColumn<QString>("item");   // union item / sub-item
    QTest::newRow("passes") << "6612" << "1111" << "2026" << "" << "" << "" << "";
    QTest::newRow("005 alone") << "005" << "" << "2026" << "7-0001" << "Ghi tăng TS" << "" << "";
    QTest::newRow("6612 alone") << "6612" << "" << "2026" << "" << "" << "- Phải điền mã tài khoản nợ, tài khoản có! \r\n" << "";
    QTest::newRow("not in chart") << "9999" << "1111" << "2026" << "" << ""
                                  << "- Phải nhập lại TK nợ, không có TK 9999\r\n" << "";
    QTest::newRow("parent") << "111" << "1121" << "2026" << "" << "" << "- Phải chọn TK chi tiết của TK nợ 111\r\n" << "";
    QTest::newRow("2012 swaps") << "3121" << "3531" << "2012" << "" << ""
                                << "- Không dùng TK có là '3531'. Phải thay bằng TK '461'.\r\n"
                                   "- Không dùng TK nợ là '3121'. Phải thay bằng TK '311'.\r\n" << "";
    QTest::newRow("2011 keeps") << "3121" << "3531" << "2011" << "" << "" << "" << "";
    QTest::newRow("211 group 6") << "211" << "1111" << "2026" << "6-0001" << ""
                                 << "- Phải dùng F5 để điền loại bút toán phù hợp vào cột 'Loại bút toán TS'. \r\n"
                                    "- Phải chọn loại tài sản trong các nhóm 1-5. \r\n" << "";
    QTest::newRow("item 22 sub-item 00") << "6612" << "1111" << "2026" << "" << ""
                                         << "- áp mục 22 NSCĐ : Phải chọn tiểu mục 01, 021 ..., không dùng "
                                            "tiểu mục '00'\r\n"
                                         << "22/00";
    QTest::newRow("item 29 sub-item 00") << "6612" << "1111" << "2026" << "" << ""
                                         << "- áp mục 29 NSCĐ : Phải chọn tiểu mục 01, 02 ..., không dùng "
                                            "tiểu mục '00'\r\n"
                                         << "29/00";
    QTest::newRow("2131 group 1") << "2131" << "1111" << "2026" << "" << ""
                                  << "- Phải chọn loại tài sản nhóm 6 (TSCĐ vô hình). \r\n" << "";
}

void TestVoucherSave::lineRules()
{
    QFETCH(QString, no);
    QFETCH(QString, co);
    QFETCH(QString, year);
    QFETCH(QString, code);
    QFETCH(QString, posting);
    VoucherLine l = line(no, co, "1.000");
    l.cell(LineColumn::MasoVTTS) = code;
    l.cell(LineColumn::LoaibuttoanTS) = posting;
    QFETCH(QString, item);
    l.cell(LineColumn::MucCD) = item.section(QLatin1Char('/'), 0, 0);
    l.cell(LineColumn::TieumucCD) = item.section(QLatin1Char('/'), 1, 1);
    const LineRuleContext c{"Phiếu chi", true, false, year, "Kinh phí CĐ"};
    QTEST(lineErrors(l, c), "errors");
}

void TestVoucherSave::templateVoucherByCode()
{
    PanelInput p;
    p.nguoigiaodich = " Nguyễn Văn An ";
    p.diachidienthoai = "Hà Nội";
    p.noidunggiaodich = "Tạm ứng công tác";
    p.strsotienvnd = "1.000.000";
    p.strsotienvndthuathieu = "200.000";
    p.thuathieuShown = true;
    p.SHtaikhoannganhangnoco = "102010";
    p.tennganhangnoco = "Ngân hàng A";
    p.taikhoanNH = "555";
    p.tennganhang = "Kho bạc";
    p.mucNSCD = "31";
    p.tieumucNSCD = "01";
    BusinessTemplate t{"GCTM", "Giảm chi", "Phiếu thu", "1111", "661", "", ""};
    TemplateVoucher v = templateVoucher(VoucherHeader(), p, "GCTM", "Giảm chi tiền mặt", t);
    QCOMPARE(v.line.cell(LineColumn::Diengiai), QStringLiteral("Nguyễn Văn An - Hà Nội: Tạm ứng công tác"));
    QCOMPARE(v.header.Strtsovnd, QStringLiteral("1.200.000"));
    QCOMPARE(v.header.tsovnd, 1200000000);
    QCOMPARE(v.line.Sotienvnd, 1000000000);
    QCOMPARE(v.line.cell(LineColumn::MucCD), QStringLiteral("31"));
    QCOMPARE(v.line.idNSCD, 1);
    QVERIFY(v.line.cell(LineColumn::TaikhoanNHno).isEmpty());   // not a deposit
    QCOMPARE(v.line.cell(LineColumn::KPco), QStringLiteral("Kinh phí CĐ"));

    v = templateVoucher(VoucherHeader(), p, "RT", "Rút tiền", t);
    QCOMPARE(v.line.cell(LineColumn::TaikhoanNHco), QStringLiteral("102010"));
    QVERIFY(v.line.cell(LineColumn::MucCD).isEmpty());
    v = templateVoucher(VoucherHeader(), p, "CTG", "Chi tiền gửi", t);
    QCOMPARE(v.line.cell(LineColumn::TaikhoanNHco), QStringLiteral("102010"));
    QCOMPARE(v.line.cell(LineColumn::TaikhoanNHno), QStringLiteral("555"));
    p.nguoigiaodich.clear();
    QCOMPARE(templateDescription(p), QStringLiteral(" - Hà Nội: Tạm ứng công tác"));
}

void TestVoucherSave::savesNewVoucher()
{
    AppState &s = app();
    QVERIFY(DataSetFixture::run(s.DulieuTCCD, "INSERT INTO chitietUNC (idct, chitietctid, donvitinh) VALUES "
                                              "(7, 1, '2'), (7, 2, '2'), (8, 1, '1')"));
    VoucherLine a = line("6612", "1111", "1.500"), b = line("6612", "1111", "500", "Mua bút"),
                c = line("6612", "1121", "2.000");
    a.Sotienvnd = 999;   // stale number behind the text
    addLine(a);
    addLine(b);
    addLine(c);
    QVERIFY(DataSetFixture::run(s.DulieuHT, "UPDATE chitietcttemp SET chitietctid = 0 WHERE Diengiai = 'Mua bút'"));
    const int stamp = count(s.DulieuTCCD, "SELECT solanupdate FROM khoa");
    SaveRequest r = request();
    r.picked = {{7, 2}};
    ChannelSaveDialog dialog;
    const SaveResult res = Ghichungtu(r, dialog);
    QCOMPARE(int(res.outcome), int(SaveResult::Outcome::Saved));
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));

    Database &tc = s.DulieuTCCD;
    QSqlQuery h = tc.query("SELECT id, IDloaict, tsovnd, Strtsovnd, ngayctchuan, ngaynhapchuan, nguoigiaodich, soct "
                           "FROM chungtu");
    QVERIFY(h.next());
    QCOMPARE(h.value(0).toLongLong(), res.id);
    QCOMPARE(h.value(1).toLongLong(), res.id);
    QCOMPARE(h.value(2).toLongLong(), 4000000);
    QCOMPARE(h.value(3).toString(), QStringLiteral("4.000"));
    QCOMPARE(h.value(4).toString(), QStringLiteral("20260305"));
    QCOMPARE(h.value(5).toString(), QStringLiteral("20260305"));
    QCOMPARE(h.value(6).toString(), QStringLiteral("Lê Thị O'Hoa"));
    QCOMPARE(h.value(7).toInt(), 1);
    QCOMPARE(vouchers().IDhientai, res.id);

    QSqlQuery l = tc.query("SELECT chitietctid, Sotienvnd FROM chitietct WHERE idct = ? ORDER BY chitietctid", {res.id});
    QList<qint64> ids, amounts;
    while (l.next()) {
        ids << l.value(0).toLongLong();
        amounts << l.value(1).toLongLong();
    }
    QCOMPARE(ids.size(), 3);
    QCOMPARE(QSet<qint64>(ids.begin(), ids.end()).size(), 3);   // every line numbered, none twice
    QVERIFY(amounts.contains(1500000) && !amounts.contains(999));

    QSqlQuery t = tc.query("SELECT Matkno, Matkco, Sotienvnd, Strsotienvnd, Diengiai, chitietctid FROM tonghopchitietct "
                           "WHERE idct = ? ORDER BY rowid", {res.id});
    QVERIFY(t.next());
    QCOMPARE(t.value(1).toString(), QStringLiteral("1111"));
    QCOMPARE(t.value(2).toLongLong(), 2000000);
    QCOMPARE(t.value(3).toString(), QStringLiteral("2.000"));
    QCOMPARE(t.value(4).toString(), QStringLiteral("Mua bút + Chi tiền"));
    QCOMPARE(t.value(5).toInt(), 1);
    QVERIFY(t.next());
    QCOMPARE(t.value(1).toString(), QStringLiteral("1121"));
    QCOMPARE(t.value(5).toInt(), 2);
    QVERIFY(!t.next());

    QCOMPARE(count(tc, "SELECT solanupdate FROM khoa"), stamp + 1);
    QCOMPARE(tc.scalar("SELECT group_concat(donvitinh, ',') FROM (SELECT donvitinh FROM chitietUNC ORDER BY rowid)")
                 .toString(),
             QStringLiteral("2,1,1"));   // only the line this voucher picked
}

void TestVoucherSave::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("no");
    QTest::addColumn<QString>("co");
    QTest::addColumn<int>("idNSCD");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    const int refused = int(SaveResult::Outcome::Refused), saved = int(SaveResult::Outcome::Saved);
    const QString check = "Có muốn kiểm tra lại trước khi ghi đĩa không ?";
    QTest::newRow("duplicate code") << "Phiếu chi" << "6612" << "1111" << 0 << QStringList() << refused
                                    << "Đã có chứng từ dùng số hiệu 'PC 9'.\r\nCần dùng số chứng từ khác hoặc thêm chữ a, "
                                       "b... vào đuôi số hiệu CT đang dùng, ví dụ PC 9a.";
    QTest::newRow("line error") << "Phiếu chi" << "6612" << "" << 0 << QStringList() << refused
                                << "(căn trái)Dòng 1 :\r\n- Phải điền mã tài khoản nợ, tài khoản có! \r\n";
    QTest::newRow("warning, go back") << "Phiếu chi" << "6612" << "1111" << 1 << QStringList{"yes"} << refused
                                      << "(căn trái)\r\n- Dòng 1: Không được đánh dấu ghi giảm NSCĐ với tài khoản nợ "
                                         "6612\r\n\r\n" + check;
    QTest::newRow("warning, save") << "Phiếu chi" << "6612" << "1111" << 1 << QStringList{"no"} << saved << "";
    QTest::newRow("receipt without cash") << "Phiếu thu" << "6612" << "1121" << 0 << QStringList{"yes"} << refused
                                          << "Đang dùng phiếu thu, phải có ít nhất 1 dòng có định khoản nợ 111.\r\n" + check;
}

void TestVoucherSave::refusalsWriteNothing()
{
    QFETCH(QString, type);
    QFETCH(QString, no);
    QFETCH(QString, co);
    QFETCH(int, idNSCD);
    QFETCH(QStringList, answers);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    Database &tc = app().DulieuTCCD;
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (loaict, sohieuct) VALUES ('Phiếu chi', 'pc 9')"));
    VoucherLine l = line(no, co, "1.000");
    l.idNSCD = idNSCD;
    l.cell(LineColumn::KPno).clear();   // the default comes first
    addLine(l);
    m_messages->answers = answers;
    ChannelSaveDialog dialog;
    const SaveResult res = Ghichungtu(request(type, QTest::currentDataTag() == QByteArray("duplicate code") ? "PC 9" : "PC 1"),
                                      dialog);
    QCOMPARE(int(res.outcome), outcome);
    if (!message.isEmpty())
        QCOMPARE(m_messages->texts.value(0), message);
    QCOMPARE(count(tc, "SELECT count(*) FROM chungtu"), outcome == int(SaveResult::Outcome::Saved) ? 2 : 1);
    QCOMPARE(count(app().DulieuHT, "SELECT count(*) FROM chitietcttemp"), 1);
    if (QTest::currentDataTag() == QByteArray("warning, go back"))
        QCOMPARE(app().DulieuHT.scalar("SELECT tennguonkinhphino FROM chitietcttemp").toString(),
                 QStringLiteral("Kinh phí CĐ"));
}

void TestVoucherSave::unreadableAmountsRefused_data()
{
    QTest::addColumn<QStringList>("amounts");   // the đồng amount of each line
    QTest::addColumn<QString>("message");       // its start
    const QString notNumber = "' không phải là số!";
    QTest::newRow("letters") << QStringList{"abc"} << "(căn trái)Dòng 1 :\r\n- Số tiền VNĐ: 'abc" + notNumber;
    QTest::newRow("exponent") << QStringList{"1e308"} << "(căn trái)Dòng 1 :\r\n- Số tiền VNĐ: '1e308" + notNumber;
    QTest::newRow("two commas") << QStringList{"1.000", "1,5,5"}
                                << "(căn trái)Dòng 2 :\r\n- Số tiền VNĐ: '1,5,5" + notNumber;
    QTest::newRow("NaN") << QStringList{"NaN"} << "(căn trái)Dòng 1 :\r\n- Số tiền VNĐ: 'NaN" + notNumber;
    QTest::newRow("thirty nines") << QStringList{QString(30, '9')}
                                  << "(căn trái)Dòng 1 :\r\n- Số tiền VNĐ: '" + QString(30, '9') + "' quá lớn!";
    QTest::newRow("sum of two huge lines") << QStringList{"900.000.000.000.000", "900.000.000.000.000"}
                                           << "Tổng số tiền của chứng từ vượt quá 1.000.000.000.000.000";
}

// The save refuses a line whose amount does not read, by its number, and
// a voucher whose total leaves the range; nothing is written.
void TestVoucherSave::unreadableAmountsRefused()
{
    QFETCH(QStringList, amounts);
    QFETCH(QString, message);
    for (const QString &amount : amounts)
        addLine(line("6612", "1111", amount));
    ChannelSaveDialog dialog;
    const SaveResult res = Ghichungtu(request(), dialog);
    QCOMPARE(int(res.outcome), int(SaveResult::Outcome::Refused));
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY2(m_messages->texts.first().startsWith(message), qPrintable(m_messages->texts.first()));
    QCOMPARE(count(app().DulieuTCCD, "SELECT count(*) FROM chungtu"), 0);
    QCOMPARE(count(app().DulieuTCCD, "SELECT count(*) FROM chitietct"), 0);
}

void TestVoucherSave::voucherNumberAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("soct");      // stored, 0: refused
    QTest::addColumn<QString>("message");
    const QString range = "' không phải là số chứng từ! Cần nhập số nguyên từ 1 đến 2.147.483.647.";
    QTest::newRow("12") << "12" << qint64(12) << "";
    QTest::newRow("0012") << "0012" << qint64(12) << "";
    QTest::newRow("blanks around") << " 12 " << qint64(12) << "";
    QTest::newRow("highest") << "2147483647" << qint64(2147483647) << "";
    QTest::newRow("12abc") << "12abc" << qint64(0) << "'12abc" + range;
    QTest::newRow("-1") << "-1" << qint64(0) << "'-1" + range;
    QTest::newRow("+12") << "+12" << qint64(0) << "'+12" + range;
    QTest::newRow("0") << "0" << qint64(0) << "'0" + range;
    QTest::newRow("beyond the highest") << "2147483648" << qint64(0) << "'2147483648" + range;
    QTest::newRow("dotted") << "9.999.999.999.999.999" << qint64(0) << "'9.999.999.999.999.999" + range;
    QTest::newRow("twenty nines") << QString(20, '9') << qint64(0) << "'" + QString(20, '9') + range;
    QTest::newRow("empty") << "" << qint64(0) << "Phải nhập loại chứng từ, số chứng từ và số hiệu chứng từ!";
}

// The number is stored as typed, or the save refuses it and writes nothing.
void TestVoucherSave::voucherNumberAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(qint64, soct);
    QFETCH(QString, message);
    addLine(line("6612", "1111", "1.000"));
    SaveRequest r = request();
    r.soct = typed;
    const QStringList before = snapshot();
    ChannelSaveDialog dialog;
    const SaveResult res = Ghichungtu(r, dialog);
    if (soct == 0) {
        QCOMPARE(int(res.outcome), int(SaveResult::Outcome::Refused));
        QCOMPARE(m_messages->texts, QStringList{message});
        QCOMPARE(snapshot(), before);
        return;
    }
    QCOMPARE(int(res.outcome), int(SaveResult::Outcome::Saved));
    QCOMPARE(app().DulieuTCCD.scalar("SELECT soct FROM chungtu WHERE id = ?", {res.id}).toLongLong(), soct);
}

void TestVoucherSave::registerGetsNewPairsOnce()
{
    addLine(line("6612", "1111", "1"));
    addLine(line("6612", "1121", "2"));
    addLine(line("6612", "1121", "3"));
    SaveRequest r = request();
    ChannelSaveDialog dialog;
    QCOMPARE(int(Ghichungtu(r, dialog).outcome), int(SaveResult::Outcome::Saved));
    QCOMPARE(count(app().DulieuHTTK, "SELECT count(*) FROM qhetaikhoan"), 1);   // no warning met: no row

    addLine(line("6612", "1121", "2"));
    r.header.sohieuct = "PC 2";
    r.Quanhedacanhbao = "(6612,1121)";
    QCOMPARE(int(Ghichungtu(r, dialog).outcome), int(SaveResult::Outcome::Saved));
    QCOMPARE(app().DulieuHTTK.scalar("SELECT group_concat(matkno || '/' || matkco, ' ') FROM qhetaikhoan").toString(),
             QStringLiteral("661/111 661/112"));
    QVERIFY(KtraquanheTK("6612", "1121"));   // the list was read again
}

void TestVoucherSave::editReplacesLinesAndSummary()
{
    addLine(line("6612", "1111", "1.000"));
    ChannelSaveDialog dialog;
    SaveResult first = Ghichungtu(request(), dialog);
    QCOMPARE(int(first.outcome), int(SaveResult::Outcome::Saved));
    QVERIFY(DataSetFixture::run(app().DulieuHT, "DELETE FROM chitietcttemp"));
    addLine(line("6612", "1121", "3.000"));
    addLine(line("6612", "1121", "4.000"));
    SaveRequest r = request();   // the same code: the voucher itself is no duplicate
    r.mode = "sua";
    r.header.id = first.id;
    r.editBase = editBase(first.id);
    r.header.noidunggiaodich = "Sửa lại";
    // Not while the books are locked past its date.
    r.settings.Ngaykhoaso = "31/03/2026";
    const QStringList before = snapshot();
    QCOMPARE(int(Ghichungtu(r, dialog).outcome), int(SaveResult::Outcome::Refused));
    QVERIFY(m_messages->texts.value(0).contains("31/03/2026"));
    QCOMPARE(snapshot(), before);
    r.settings.Ngaykhoaso = " ";
    const SaveResult res = Ghichungtu(r, dialog);
    QCOMPARE(int(res.outcome), int(SaveResult::Outcome::Saved));
    QCOMPARE(res.id, first.id);
    Database &tc = app().DulieuTCCD;
    QCOMPARE(count(tc, "SELECT count(*) FROM chungtu"), 1);
    QCOMPARE(tc.scalar("SELECT noidunggiaodich FROM chungtu").toString(), QStringLiteral("Sửa lại"));
    QCOMPARE(count(tc, "SELECT tsovnd FROM chungtu"), 7000000);
    QCOMPARE(count(tc, "SELECT count(*) FROM chitietct WHERE idct = ?", {first.id}), 2);
    QCOMPARE(count(tc, "SELECT count(*) FROM chitietct WHERE Matkco = '1111'"), 0);
    QCOMPARE(count(tc, "SELECT count(*) FROM tonghopchitietct WHERE idct = ?", {first.id}), 1);
    QCOMPARE(count(tc, "SELECT Sotienvnd FROM tonghopchitietct"), 7000000);
}

void TestVoucherSave::editGainingMaterialPostsLedger()
{
    addLine(line("6612", "1111", "1.000"));
    ChannelSaveDialog dialog;
    const SaveResult first = Ghichungtu(request(), dialog);
    QCOMPARE(int(first.outcome), int(SaveResult::Outcome::Saved));
    VoucherLine stock = line("152", "1111", "20.000", "Nhập giấy");
    stock.cell(LineColumn::Doituongno) = "Kho 1";
    stock.cell(LineColumn::TenVTTS) = "Giấy";
    stock.cell(LineColumn::Soluong) = "10";
    stock.cell(LineColumn::Dongia) = "2.000";
    addLine(stock);
    SaveRequest r = request();
    r.mode = "sua";
    r.header.id = first.id;
    r.editBase = editBase(first.id);
    QCOMPARE(int(Ghichungtu(r, dialog).outcome), int(SaveResult::Outcome::Saved));
    Database &tc = app().DulieuTCCD;
    QCOMPARE(count(tc, "SELECT count(*) FROM vattuHH WHERE idct = ?", {first.id}), 1);
    QCOMPARE(count(tc, "SELECT soluongton FROM tonghopvattuHH WHERE tenvtts = 'Giấy'"), 10000);
}

void TestVoucherSave::editDroppingStockAndAssetLinesClearsTheirRecords()
{
    AppState &s = app();
    Database &tc = s.DulieuTCCD, &vtts = s.DulieuVTTS;
    VoucherLine stock = line("152", "1111", "20.000", "Nhập giấy");
    stock.cell(LineColumn::Doituongno) = "Kho 1";
    stock.cell(LineColumn::TenVTTS) = "Giấy";
    stock.cell(LineColumn::Soluong) = "10";
    stock.cell(LineColumn::Dongia) = "2.000";
    addLine(stock);
    VoucherLine asset = line("2111", "1111", "5.000", "Mua máy in");
    asset.cell(LineColumn::LoaibuttoanTS) = "Ghi tăng TS";
    asset.cell(LineColumn::MasoVTTS) = "1";
    asset.cell(LineColumn::TenVTTS) = "Máy in";
    asset.cell(LineColumn::Soluong) = "1";
    addLine(asset);
    const int assetStamp = count(vtts, "SELECT ifnull(solanupdate, 0) FROM khoa");
    ChannelSaveDialog dialog;
    SaveRequest r = request();
    const SaveResult first = Ghichungtu(r, dialog);
    QVERIFY2(first.outcome == SaveResult::Outcome::Saved, qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(count(tc, "SELECT count(*) FROM vattuHH WHERE idct = ?", {first.id}), 1);
    QCOMPARE(count(vtts, "SELECT count(*) FROM chitietNGHM"), 1);
    QCOMPARE(count(vtts, "SELECT ifnull(solanupdate, 0) FROM khoa"), assetStamp + 1);

    QVERIFY(DataSetFixture::run(s.DulieuHT, "DELETE FROM chitietcttemp"));
    addLine(line("6612", "1111", "1.000"));
    r.mode = "sua";
    r.header.id = first.id;
    r.editBase = editBase(first.id);
    QCOMPARE(int(Ghichungtu(r, dialog).outcome), int(SaveResult::Outcome::Saved));
    QCOMPARE(count(tc, "SELECT count(*) FROM vattuHH"), 0);
    QCOMPARE(count(tc, "SELECT count(*) FROM tonghopvattuHH"), 0);
    QCOMPARE(count(vtts, "SELECT count(*) FROM chitietNGHM"), 0);
    QCOMPARE(count(vtts, "SELECT count(*) FROM TSCD"), 0);
    QCOMPARE(count(vtts, "SELECT ifnull(solanupdate, 0) FROM khoa"), assetStamp + 2);
}

void TestVoucherSave::summaryEditStoresOnlyTheSummary()
{
    addLine(line("6612", "1111", "1.000"));
    addLine(line("6612", "1111", "2.000"));
    ChannelSaveDialog dialog;
    const SaveResult first = Ghichungtu(request(), dialog);
    QCOMPARE(int(first.outcome), int(SaveResult::Outcome::Saved));
    Database &tc = app().DulieuTCCD;
    const int stamp = count(tc, "SELECT solanupdate FROM khoa");
    QVERIFY(DataSetFixture::run(app().DulieuHT, "UPDATE tonghopchitietcttemp SET Diengiai = 'Chi hội nghị'"));
    SaveRequest r = request("Phiếu chi", "");   // no header check in this state
    r.mode = "suasuatonghopct";
    r.header.id = first.id;
    r.editBase = editBase(first.id);
    QCOMPARE(int(Ghichungtu(r, dialog).outcome), int(SaveResult::Outcome::Saved));
    QCOMPARE(tc.scalar("SELECT group_concat(Diengiai) FROM tonghopchitietct WHERE idct = ?", {first.id}).toString(),
             QStringLiteral("Chi hội nghị"));
    QCOMPARE(count(tc, "SELECT count(*) FROM chitietct WHERE idct = ?", {first.id}), 2);
    QCOMPARE(count(tc, "SELECT solanupdate FROM khoa"), stamp + 1);
    QVERIFY(m_messages->texts.isEmpty());
}

void TestVoucherSave::paymentOrderGoesToUNC()
{
    VoucherLine l = line("3311", "1121", "5.000");
    l.cell(LineColumn::Donvitinh) = "1";   // used by a saved voucher: stays so
    addLine(l);
    addLine(line("3311", "1121", "6.000"));
    SaveRequest r = request("Lập phiếu UNC", "UNC 1");
    r.settings.Dungtaikhoan = false;   // the lines pass without the chart
    ChannelSaveDialog dialog;
    const SaveResult res = Ghichungtu(r, dialog);
    QCOMPARE(int(res.outcome), int(SaveResult::Outcome::Saved));
    Database &tc = app().DulieuTCCD;
    QCOMPARE(count(tc, "SELECT count(*) FROM chungtu"), 0);
    QCOMPARE(count(tc, "SELECT IDloaict FROM UNC WHERE id = ?", {res.id}), 0);
    QCOMPARE(tc.scalar("SELECT group_concat(donvitinh || ':' || tenloaivtts || ':' || linkctts, ' ') FROM chitietUNC "
                       "WHERE idct = ?", {res.id}).toString(),
             QStringLiteral("1:UNC 1 (05/03):20260305 :UNC 1 (05/03):20260305"));
    QCOMPARE(count(tc, "SELECT count(*) FROM tonghopchitietct"), 0);

    // An edit replaces the order's own lines, not a voucher's of the same id.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (idct, chitietctid, Diengiai) VALUES (?, 1, 'Khác')", {res.id}));
    QVERIFY(DataSetFixture::run(app().DulieuHT, "DELETE FROM chitietcttemp"));
    addLine(line("3311", "1121", "7.000"));
    r.mode = "sua";
    r.header.id = res.id;
    r.editBase = editBase(res.id, true);
    QCOMPARE(int(Ghichungtu(r, dialog).outcome), int(SaveResult::Outcome::Saved));
    QCOMPARE(tc.scalar("SELECT group_concat(Sotienvnd) FROM chitietUNC WHERE idct = ?", {res.id}).toString(),
             QStringLiteral("7000000"));
    QCOMPARE(count(tc, "SELECT count(*) FROM chitietct WHERE idct = ?", {res.id}), 1);
}

void TestVoucherSave::simplifiedEntrySavesOneLine()
{
    Database &tc = app().DulieuTCCD;
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (loaict, sohieuct) VALUES ('Phiếu thu', 'PT 1')"));
    for (int i = 0; i < 3; ++i)
        addLine(line("6612", "1111", "9"));
    // A used code: the simplified entry does not check it.
    SaveRequest r = panelRequest({"TKPTM", "Thu kinh phí tiền mặt", "Phiếu thu", "1111", "511", "", ""},
                                 "Thu kinh phí", "2.000.000");
    r.panel.nguoigiaodich = "Công đoàn A";
    r.panel.mucShown = true;
    r.panel.mucNSCD = "23";
    r.panel.tieumucNSCD = "01";
    // A payment-order line taken into the lines the generated one replaces.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietUNC (idct, chitietctid, donvitinh) VALUES (7, 1, '2')"));
    r.picked = {{7, 1}};
    ChannelSaveDialog dialog;
    const SaveResult res = Ghichungtu(r, dialog);
    QCOMPARE(int(res.outcome), int(SaveResult::Outcome::Saved));
    QCOMPARE(tc.scalar("SELECT donvitinh FROM chitietUNC").toString(), QStringLiteral("2"));   // not used
    QSqlQuery h = tc.query("SELECT manv, tennv, tsovnd, nguoigiaodich FROM chungtu WHERE id = ?", {res.id});
    QVERIFY(h.next());
    QCOMPARE(h.value(0).toString(), QStringLiteral("TKPTM"));
    QCOMPARE(h.value(2).toLongLong(), 2000000000);
    QCOMPARE(h.value(3).toString(), QStringLiteral("Công đoàn A"));
    QSqlQuery l = tc.query("SELECT Matkno, Matkco, Diengiai, MucNSCD, Loaitien FROM chitietct WHERE idct = ?", {res.id});
    QVERIFY(l.next());
    QCOMPARE(l.value(1).toString(), QStringLiteral("511"));
    QCOMPARE(l.value(2).toString(), QStringLiteral("Công đoàn A: Thu kinh phí"));
    QCOMPARE(l.value(3).toString(), QStringLiteral("23"));
    QVERIFY(!l.next());
}

void TestVoucherSave::simplifiedEntryTakesTemplateItem()
{
    Database &tc = app().DulieuTCCD;
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO nghiepvu (manv, mucNSCD, tieumucNSCD) VALUES ('NKPTM', '31', '')"));
    ds().DsMLNSCD = Recordset::fromQuery(app().DulieuHT, "SELECT column1 AS muc, column2 AS tieumuc, column3 AS chitieu "
                                                         "FROM (VALUES ('29', '00', 'Khác'), ('31', '01', 'Lương'))");
    const SaveRequest r =
        panelRequest({"NKPTM", "Nhận kinh phí tiền mặt", "Phiếu thu", "1111", "461", "", ""}, "Nhận kinh phí", "1.000");
    ChannelSaveDialog dialog;
    const SaveResult res = Ghichungtu(r, dialog);
    QCOMPARE(int(res.outcome), int(SaveResult::Outcome::Saved));
    QCOMPARE(tc.scalar("SELECT MucNSCD || '/' || TieumucNSCD || '/' || ChitieuNSCD FROM chitietct WHERE idct = ?",
                       {res.id}).toString(),
             QStringLiteral("31/01/Lương"));
}

void TestVoucherSave::failureLeavesEveryFile_data()
{
    QTest::addColumn<QString>("step");      // the step the hook fails
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("file");      // the file a trigger fails a statement in; "busy": a reader blocks COMMIT
    QTest::addColumn<QString>("trigger");
    for (const char *step : {"qhetaikhoan", "chitietcttemp", "chungtu", "IDloaict", "idct", "chitietct", "vattuHH",
                             "tonghopchitietct", "chitietUNC", "khoá", "ghi"})
        QTest::newRow(step) << QString::fromUtf8(step) << false << QString() << QString();
    for (const char *step : {"chungtu", "xoá dòng cũ", "chitietct", "vattuHH", "khoá"})
        QTest::newRow((QByteArray("edit ") + step).constData()) << QString::fromUtf8(step) << true << QString()
                                                                << QString();
    // The statements themselves fail, past the hook.
    const QString raise = " BEGIN SELECT RAISE(ABORT, 'đĩa đầy'); END";
    QTest::newRow("second summary row") << QString() << false << "TCCD"
                                        << "CREATE TRIGGER full BEFORE INSERT ON tonghopchitietct WHEN (SELECT count(*) "
                                           "FROM tonghopchitietct WHERE idct = NEW.idct) >= 1" + raise;
    QTest::newRow("header insert") << QString() << false << "TCCD" << "CREATE TRIGGER full BEFORE INSERT ON chungtu" + raise;
    QTest::newRow("edit header update") << QString() << true << "TCCD"
                                        << "CREATE TRIGGER full BEFORE UPDATE ON chungtu" + raise;
    QTest::newRow("work-line numbers") << QString() << false << "HT"
                                       << "CREATE TRIGGER full BEFORE UPDATE OF Sotienvnd ON chitietcttemp" + raise;
    QTest::newRow("commit busy") << QString() << false << "busy" << QString();
    QTest::newRow("edit commit busy") << QString() << true << "busy" << QString();
}

void TestVoucherSave::failureLeavesEveryFile()
{
    QFETCH(QString, step);
    QFETCH(bool, editing);
    QFETCH(QString, file);
    QFETCH(QString, trigger);
    AppState &s = app();
    QVERIFY(DataSetFixture::run(s.DulieuTCCD, "INSERT INTO chitietUNC (idct, chitietctid, donvitinh) VALUES (7, 1, '2')"));
    VoucherLine stock = line("152", "1111", "20.000", "Nhập giấy");
    stock.cell(LineColumn::Doituongno) = "Kho 1";
    stock.cell(LineColumn::TenVTTS) = "Giấy";
    stock.cell(LineColumn::MasoVTTS) = "G1";
    stock.cell(LineColumn::Soluong) = "10";
    stock.cell(LineColumn::Dongia) = "2.000";
    addLine(stock);
    addLine(line("6612", "1121", "1.000"));
    addLine(line("6612", "1111", "1.000"));
    SaveRequest r = request();
    r.Quanhedacanhbao = "(6612,1121)";
    r.picked = {{7, 1}};
    ChannelSaveDialog dialog;
    if (editing) {
        const SaveResult first = Ghichungtu(r, dialog);
        QCOMPARE(int(first.outcome), int(SaveResult::Outcome::Saved));
        QVERIFY(count(s.DulieuTCCD, "SELECT count(*) FROM vattuHH") > 0);
        r.mode = "sua";
        r.header.id = first.id;
        r.editBase = editBase(first.id);
        r.header.noidunggiaodich = "Sửa";
        addLine(line("6612", "1111", "3.000"));
        // The first save used its line; the edit takes another one.
        QVERIFY(DataSetFixture::run(s.DulieuTCCD, "INSERT INTO chitietUNC (idct, chitietctid, donvitinh) VALUES (7, 2, '2')"));
        r.picked = {{7, 2}};
    }
    if (!trigger.isEmpty())
        QVERIFY(DataSetFixture::run(file == "HT" ? s.DulieuHT : s.DulieuTCCD, trigger));
    std::optional<FileReader> reader;
    if (file == "busy") {
        reader.emplace(s.DulieuTCCD.path());
        QVERIFY(reader->isValid());
    }
    const QStringList before = snapshot();
    setVoucherWriteStepHook([&](const QString &at) { return at != step; });
    m_messages->texts.clear();
    const SaveResult res = Ghichungtu(r, dialog);
    reader.reset();
    QCOMPARE(int(res.outcome), int(SaveResult::Outcome::Failed));
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY2(m_messages->texts.first().startsWith("Không ghi được chứng từ: "), qPrintable(m_messages->texts.first()));
    if (QTest::currentDataTag() == QByteArray("second summary row"))
        QVERIFY(m_messages->texts.first().contains("đĩa đầy"));
    const QStringList after = snapshot();
    QCOMPARE(after, before);
}

void TestVoucherSave::editOfChangedVoucherWritesNothing_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("otherMachine");
    QTest::addColumn<QString>("message");
    const QString gone = voucherGoneMessage(), changed = voucherChangedMessage();
    QTest::newRow("deleted") << "sua" << "DELETE FROM chitietct; DELETE FROM tonghopchitietct; DELETE FROM chungtu"
                             << gone;
    QTest::newRow("header deleted, lines left") << "sua" << "DELETE FROM chungtu" << gone;
    QTest::newRow("line changed") << "sua" << "UPDATE chitietct SET Diengiai = 'Máy B'" << changed;
    QTest::newRow("header changed") << "sua" << "UPDATE chungtu SET noidunggiaodich = 'Máy B'" << changed;
    QTest::newRow("line replaced") << "sua"
                                   << "DELETE FROM chitietct WHERE chitietctid = 1; INSERT INTO chitietct "
                                      "(idct, chitietctid, Matkno, Matkco, Sotienvnd) SELECT id, 1, '6612', "
                                      "'1111', 1000000 FROM chungtu"
                                   << changed;
    QTest::newRow("summary edit, deleted") << "suasuatonghopct" << "DELETE FROM tonghopchitietct; DELETE FROM chungtu"
                                           << gone;
    QTest::newRow("summary edit, summary changed") << "suasuatonghopct"
                                                   << "UPDATE tonghopchitietct SET Diengiai = 'Máy B'" << changed;
}

// Another machine deletes or changes the voucher while this one edits it:
// the save writes nothing and tells why.
void TestVoucherSave::editOfChangedVoucherWritesNothing()
{
    QFETCH(QString, mode);
    QFETCH(QString, otherMachine);
    QFETCH(QString, message);
    AppState &s = app();
    addLine(line("6612", "1111", "1.000"));
    ChannelSaveDialog dialog;
    const SaveResult first = Ghichungtu(request(), dialog);
    QCOMPARE(int(first.outcome), int(SaveResult::Outcome::Saved));
    SaveRequest r = request();
    r.mode = mode;
    r.header.id = first.id;
    QString error;
    QVERIFY2(mode == "sua" ? copyLinesForEdit(s.DulieuTCCD, s.DulieuHT, first.id, false, &error, &r.editBase)
                           : loadSummaryForEdit(s.DulieuTCCD, s.DulieuHT, first.id, &error, &r.editBase),
             qPrintable(error));
    QVERIFY(!r.editBase.isEmpty());
    QVERIFY(DataSetFixture::run(s.DulieuHT, mode == "sua" ? "UPDATE chitietcttemp SET Sotienvnd = 5000000, "
                                                            "StrSotienvnd = '5.000'"
                                                          : "UPDATE tonghopchitietcttemp SET Diengiai = 'Máy A'"));
    {
        Database other;
        QVERIFY(other.open(s.DulieuTCCD.path()));
        QVERIFY2(other.execScript(otherMachine), qPrintable(other.lastError()));
    }
    const QStringList before = snapshot();
    m_messages->texts.clear();
    const SaveResult res = Ghichungtu(r, dialog);
    QCOMPARE(int(res.outcome), int(SaveResult::Outcome::Failed));
    QCOMPARE(m_messages->texts, QStringList{writeFailedMessage(message)});
    QCOMPARE(snapshot(), before);
}

// A COMMIT that a full disk stops: the user reads that reason (in
// Vietnamese, the engine's words after it), not the ROLLBACK's that
// follows, and every file is as it was.
void TestVoucherSave::failedCommitTellsItsReason()
{
    addLine(line("6612", "1111", "1.000"));
    const QStringList before = snapshot();
    FullDisk disk(QFileInfo(app().DulieuTCCD.path()).fileName());
    setVoucherWriteStepHook([&](const QString &at) {
        if (at == QLatin1String("ghi"))
            disk.arm();
        return true;
    });
    ChannelSaveDialog dialog;
    const SaveResult res = Ghichungtu(request(), dialog);
    disk.arm(false);
    QCOMPARE(int(res.outcome), int(SaveResult::Outcome::Failed));
    QCOMPARE(m_messages->texts.size(), 1);
    const QString shown = m_messages->texts.first();
    QVERIFY2(shown.startsWith(QStringLiteral("Không ghi được chứng từ: Ổ đĩa đã đầy")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("database or disk is full")), qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("cannot rollback")), qPrintable(shown));
    QCOMPARE(snapshot(), before);
}

void TestVoucherSave::saveWaitsForAnotherWriter_data()
{
    QTest::addColumn<bool>("editing");
    QTest::newRow("new voucher") << false;
    QTest::newRow("edit") << true;   // the voucher opened is read again under the lock
}

// Another machine holds the finance file's write lock for a moment while a
// voucher is saved: the save waits for it and is written.
void TestVoucherSave::saveWaitsForAnotherWriter()
{
    QFETCH(bool, editing);
    AppState &s = app();
    addLine(line("6612", "1111", "1.000"));
    ChannelSaveDialog dialog;
    SaveRequest r = request();
    if (editing) {
        const SaveResult first = Ghichungtu(r, dialog);
        QCOMPARE(int(first.outcome), int(SaveResult::Outcome::Saved));
        r.mode = "sua";
        r.header.id = first.id;
        QString error;
        QVERIFY2(copyLinesForEdit(s.DulieuTCCD, s.DulieuHT, first.id, false, &error, &r.editBase), qPrintable(error));
        QVERIFY(DataSetFixture::run(s.DulieuHT, "UPDATE chitietcttemp SET Sotienvnd = 5000000, StrSotienvnd = '5.000'"));
    }
    FileLock other(s.DulieuTCCD.path(), FileLock::Write);
    QVERIFY2(other.isHeld(), qPrintable(other.error()));
    other.release(400);
    const SaveResult res = Ghichungtu(r, dialog);
    QCOMPARE(int(res.outcome), int(SaveResult::Outcome::Saved));
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(count(s.DulieuTCCD, "SELECT count(*) FROM chungtu WHERE sohieuct = 'PC 1'"), 1);
    QCOMPARE(count(s.DulieuTCCD, "SELECT group_concat(Sotienvnd) FROM chitietct WHERE idct = ?", {res.id}),
             editing ? 5000000 : 1000000);
}

void TestVoucherSave::codeStoredElsewhereUnderTheLock_data()
{
    QTest::addColumn<bool>("editing");
    QTest::newRow("new voucher") << false;
    QTest::newRow("edit to a code") << true;
}

// Another machine stores a voucher with the same code between this save's
// check and its write: the code is read again under the write lock, the
// save is refused with the duplicate-code message and one voucher holds it.
void TestVoucherSave::codeStoredElsewhereUnderTheLock()
{
    QFETCH(bool, editing);
    AppState &s = app();
    addLine(line("6612", "1111", "1.000"));
    ChannelSaveDialog dialog;
    SaveRequest r = request(QStringLiteral("Phiếu chi"), QStringLiteral("PC 12"));
    if (editing) {
        SaveRequest first = request(QStringLiteral("Phiếu chi"), QStringLiteral("PC 11"));
        const SaveResult saved = Ghichungtu(first, dialog);
        QCOMPARE(int(saved.outcome), int(SaveResult::Outcome::Saved));
        r.mode = "sua";
        r.header.id = saved.id;
        QString error;
        QVERIFY2(copyLinesForEdit(s.DulieuTCCD, s.DulieuHT, saved.id, false, &error, &r.editBase), qPrintable(error));
    }
    const QStringList before = DataSetFixture::snapshot({&s.DulieuTCCD});
    FileLock other(s.DulieuTCCD.path(), FileLock::Write,
                   QStringLiteral("INSERT INTO chungtu (loaict, sohieuct, soct) VALUES ('Phiếu chi', 'PC 12', 12);"));
    QVERIFY2(other.isHeld(), qPrintable(other.error()));
    other.release(400);
    const SaveResult res = Ghichungtu(r, dialog);
    QCOMPARE(int(res.outcome), int(SaveResult::Outcome::Refused));
    QCOMPARE(m_messages->texts, QStringList{"Đã có chứng từ dùng số hiệu 'PC 12'.\r\nCần dùng số chứng từ khác hoặc "
                                            "thêm chữ a, b... vào đuôi số hiệu CT đang dùng, ví dụ PC 12a."});
    QCOMPARE(count(s.DulieuTCCD, "SELECT count(*) FROM chungtu WHERE sohieuct = 'PC 12'"), 1);
    // Only the other machine's voucher was added.
    QStringList after = DataSetFixture::snapshot({&s.DulieuTCCD});
    QCOMPARE(after.size(), before.size() + 1);
    QCOMPARE(count(s.DulieuHT, "SELECT count(*) FROM chitietcttemp"), 1);
}

void TestVoucherSave::savesWhileUnwrittenFilesAreLocked_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("reference file") << "HTTK";
    QTest::newRow("assets file") << "VTTS";
}

// A voucher without new account pairs or asset lines writes neither the
// reference file nor the assets file, and so does not wait for another
// machine's write lock on them; its blank funding source gets the default
// in the same write.
void TestVoucherSave::savesWhileUnwrittenFilesAreLocked()
{
    QFETCH(QString, file);
    AppState &s = app();
    VoucherLine l = line("6612", "1111", "1.000");
    l.cell(LineColumn::KPno).clear();
    addLine(l);
    Database other;
    QVERIFY(other.open(file == "HTTK" ? s.DulieuHTTK.path() : s.DulieuVTTS.path()));
    QVERIFY(other.exec("BEGIN IMMEDIATE"));
    const int wait = Database::busyTimeout();
    Database::setBusyTimeout(200);
    ChannelSaveDialog dialog;
    const SaveResult res = Ghichungtu(request(), dialog);
    Database::setBusyTimeout(wait);
    other.exec("ROLLBACK");
    QCOMPARE(int(res.outcome), int(SaveResult::Outcome::Saved));
    QCOMPARE(s.DulieuTCCD.scalar("SELECT tennguonkinhphino FROM chitietct WHERE idct = ?", {res.id}).toString(),
             QStringLiteral("Kinh phí CĐ"));
    QCOMPARE(s.DulieuHT.scalar("SELECT tennguonkinhphino FROM chitietcttemp").toString(), QStringLiteral("Kinh phí CĐ"));
}

void TestVoucherSave::savesAfterDataSetOrColumnsChange_data()
{
    QTest::addColumn<bool>("another");
    QTest::newRow("another data set opened") << true;
    QTest::newRow("columns added") << false;
}

// The save keeps its connection, its statements and its column lists from
// one save to the next: a voucher saved after another data set is opened
// goes into that set, and columns the line and summary tables gained
// meanwhile are written.
void TestVoucherSave::savesAfterDataSetOrColumnsChange()
{
    QFETCH(bool, another);
    AppState &s = app();
    addLine(line("6612", "1111", "1.000"));
    ChannelSaveDialog dialog;
    QCOMPARE(int(Ghichungtu(request(), dialog).outcome), int(SaveResult::Outcome::Saved));
    const QString first = s.DulieuTCCD.path();
    if (another) {
        QVERIFY(m_set->openAnother(QStringLiteral("khác")));
        QVERIFY(DataSetFixture::run(s.DulieuHTTK, "INSERT INTO taikhoan (mataikhoan, tentaikhoan, lachitiet) "
                                                  "VALUES ('6612', 'x', 'CT')"));
        QVERIFY(Mobangthamkhao());
    } else {
        for (Database *db : {&s.DulieuTCCD, &s.DulieuHT})
            for (const char *table : {"chitietct", "tonghopchitietct"}) {
                const QString name = QString::fromLatin1(table) + (db == &s.DulieuHT ? "temp" : "");
                QVERIFY(DataSetFixture::run(*db, "ALTER TABLE " + name + " ADD COLUMN Ghichumoi TEXT DEFAULT '"
                                                     + (db == &s.DulieuHT ? "tạm" : "sổ") + "'"));
            }
    }
    QVERIFY(DataSetFixture::run(s.DulieuHT, "DELETE FROM chitietcttemp"));
    addLine(line("6612", "1111", "2.000"));
    if (!another)
        QVERIFY(DataSetFixture::run(s.DulieuHT, "UPDATE chitietcttemp SET Ghichumoi = 'dòng'"));
    const SaveResult res = Ghichungtu(request(QStringLiteral("Phiếu chi"), QStringLiteral("PC 2")), dialog);
    QCOMPARE(int(res.outcome), int(SaveResult::Outcome::Saved));
    Database &tc = s.DulieuTCCD;
    QCOMPARE(count(tc, "SELECT sum(Sotienvnd) FROM chitietct WHERE idct = ?", {res.id}), 2000000);
    QCOMPARE(count(tc, "SELECT sum(Sotienvnd) FROM tonghopchitietct WHERE idct = ?", {res.id}), 2000000);
    if (another) {
        QVERIFY(tc.path() != first);
        QCOMPARE(count(tc, "SELECT count(*) FROM chungtu"), 1);
        Database old;
        QVERIFY(old.open(first));
        QCOMPARE(count(old, "SELECT count(*) FROM chungtu WHERE sohieuct = 'PC 2'"), 0);
    } else {
        QCOMPARE(tc.scalar("SELECT Ghichumoi FROM chitietct WHERE idct = ?", {res.id}).toString(), QStringLiteral("dòng"));
        QCOMPARE(tc.scalar("SELECT Ghichumoi FROM tonghopchitietct WHERE idct = ?", {res.id}).toString(),
                 QStringLiteral("tạm"));
    }
}

void TestVoucherSave::defaultsInTheRowsReadAsInTheTable_data()
{
    QTest::addColumn<QVariant>("source");
    QTest::addColumn<QVariant>("currency");
    QTest::newRow("empty") << QVariant(QString()) << QVariant(QStringLiteral("Đồng Việt Nam"));
    QTest::newRow("spaces") << QVariant(QStringLiteral("   ")) << QVariant(QStringLiteral(" "));
    QTest::newRow("tab and line break") << QVariant(QStringLiteral("\t")) << QVariant(QStringLiteral("\r\n"));
    QTest::newRow("null") << QVariant() << QVariant();
    QTest::newRow("written") << QVariant(QStringLiteral(" Kinh phí khác")) << QVariant(QStringLiteral("USD"));
}

// The posting checks read the rows as the defaults leave them in the table.
void TestVoucherSave::defaultsInTheRowsReadAsInTheTable()
{
    QFETCH(QVariant, source);
    QFETCH(QVariant, currency);
    addLine(line("6612", "1111", "1.000"));
    addLine(line("6612", "1111", "2.000"));
    QVERIFY(DataSetFixture::run(app().DulieuHT,
                                "UPDATE chitietcttemp SET tennguonkinhphino = ?, Loaitien = ? WHERE chitietctid = 2",
                                {source, currency}));
    QStringList columns, after;
    QVector<QVariantList> rows, written;
    QString error;
    QVERIFY2(readSaveWorkLines(&columns, &rows, &error), qPrintable(error));
    fillRowDefaults(columns, rows, QStringLiteral("Kinh phí CĐ"));
    QVERIFY2(writeSaveLineDefaults(QStringLiteral("Kinh phí CĐ"), &error), qPrintable(error));
    QVERIFY2(readSaveWorkLines(&after, &written, &error), qPrintable(error));
    QCOMPARE(after, columns);
    QCOMPARE(written, rows);
    QCOMPARE(app().DulieuHT.scalar("SELECT count(*) FROM chitietcttemp WHERE chitietctid = 1 AND "
                                   "tennguonkinhphino = 'Kinh phí CĐ' AND Loaitien = 'Đồng Việt Nam'").toInt(),
             1);
}

void TestVoucherSave::stoppedWriteKeepsLineDefaults_data()
{
    QTest::addColumn<QString>("step");    // the step the hook stops at
    QTest::addColumn<int>("outcome");
    QTest::newRow("write fails") << "ghi" << int(SaveResult::Outcome::Failed);
    QTest::newRow("code taken under the lock") << "mở tệp" << int(SaveResult::Outcome::Refused);
}

// A blank source gets its default in the write; a write that stores
// nothing still leaves it in the work lines, as a save stopped at a
// question does.
void TestVoucherSave::stoppedWriteKeepsLineDefaults()
{
    QFETCH(QString, step);
    QFETCH(int, outcome);
    AppState &s = app();
    VoucherLine l = line("6612", "1111", "1.000");
    l.cell(LineColumn::KPno).clear();
    addLine(l);
    setVoucherWriteStepHook([&](const QString &at) {
        if (at != step)
            return true;
        if (outcome == int(SaveResult::Outcome::Failed))
            return false;
        Database other;
        return other.open(s.DulieuTCCD.path())
            && other.exec("INSERT INTO chungtu (loaict, sohieuct, soct) VALUES ('Phiếu chi', 'PC 1', 1)");
    });
    ChannelSaveDialog dialog;
    const SaveResult res = Ghichungtu(request(), dialog);
    QCOMPARE(int(res.outcome), outcome);
    QCOMPARE(count(s.DulieuTCCD, "SELECT count(*) FROM chitietct"), 0);
    QCOMPARE(s.DulieuHT.scalar("SELECT tennguonkinhphino || '|' || idct FROM chitietcttemp").toString(),
             QStringLiteral("Kinh phí CĐ|0"));
}

QTEST_MAIN(TestVoucherSave)
#include "tst_vouchersave.moc"
