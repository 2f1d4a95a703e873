/*
 * Runs Ktradinhkhoan over single voucher lines and compares the text it leaves in
 * app().Noidungthongbao, character for character, with the expected problems. A data row is a
 * short text that lineOf turns into the one record of chitietcttemp, and rules hands that record
 * to the check. The return value and the text are separate results: true is expected even for a
 * line full of problems, false for a record that lacks columns. Database and settings are both
 * reached through app(), so init has to build the fixture before a line can be stored.
 */
#include "DataSetFixture.h"

#include "ledger/Ktradinhkhoan.h"
#include "platform/db/Recordset.h"
#include "session/AppState.h"

#include <QtTest>

class TestKtradinhkhoan : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rules_data();
    void rules();
    void unitWithoutDoubleEntry();
    void missingColumn();

private:
    // Created by init and deleted by cleanup. QtTest calls both around each data row as well, so
    // the rows of rules do not share a fixture.
    DataSetFixture *m_set = nullptr;
};

namespace {

// One line in chitietcttemp: the currency is the đồng and every other
// column empty, unless the text ("column=value;...", "NULL" for null) says
// otherwise.
Recordset lineOf(const QString &columns)
{
    // A pair named Loaitien replaces this default: "Loaitien=USD" gives USD, "Loaitien=" the empty
    // text and "Loaitien=NULL" a null.
    QVariantMap values = {{"Loaitien", "Đồng Việt Nam"}};
    for (const QString &pair : columns.split(';', Qt::SkipEmptyParts)) {
        // section('=', 1) takes everything after the first "=", so a value may itself contain that
        // character.
        const QString value = pair.section('=', 1) + QStringLiteral("");   // "" rather than null
        values[pair.section('=', 0, 0)] = value == "NULL" ? QVariant() : QVariant(value);
    }
    // The map keeps its keys sorted, and keys() and values() follow the same order, so each mark
    // meets the value of its own column.
    QStringList marks(values.size(), "?");
    Database &work = app().DulieuHT;
    // The table is emptied first so that the returned recordset holds just the new line; rules
    // checks this with recordCount.
    work.exec("DELETE FROM chitietcttemp");
    DataSetFixture::run(work, "INSERT INTO chitietcttemp (" + values.keys().join(',') + ") VALUES ("
                                  + marks.join(',') + ")",
                        values.values());
    return Recordset::fromTable(work, "chitietcttemp");
}

} // namespace

void TestKtradinhkhoan::init()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    // The rows of rules_data need this switched on: with it off the check reports nothing, as
    // unitWithoutDoubleEntry shows.
    app().Dungtaikhoan = true;
}

void TestKtradinhkhoan::cleanup()
{
    delete m_set;
    m_set = nullptr;
}

void TestKtradinhkhoan::rules_data()
{
    QTest::addColumn<QString>("line");
    // The full text is compared, so the order of the messages, the "; " after each one and stray
    // blanks inside them all count. An empty text means that the line passes.
    QTest::addColumn<QString>("problems");
    QTest::newRow("passes") << "Matkno=1111;Matkco=5111" << "";
    QTest::newRow("no credit account") << "Matkno=111" << "Chưa định khoản; ";
    QTest::newRow("off-balance account alone")
        << "Matkno=005" << "Thiếu tên, số lượng tài sản, dụng cụ lâu bền; ";
    // The bank account number is filled in, so no message about bank details joins the two about
    // the currency.
    QTest::newRow("foreign deposit in đồng")
        << "Matkno=1122;Matkco=5111;Strsotienngoaite=100,00;SHtaikhoannganhangno=0011"
        << "Nếu đã định khoản 1112 hoặc 1122 thì phải dùng tên loại tiền ngoại tệ; "
           "Phải dùng tên loại tiền ngoại tệ của số tiền NT 100,00; ";
    // The missing amount costs two messages here: 1112 requires an amount, and a currency other
    // than the đồng is refused when there is none. The next row keeps the đồng and gets one
    // combined message instead.
    QTest::newRow("foreign cash without amount")
        << "Matkno=1112;Matkco=5111;Loaitien=USD"
        << "Nếu đã định khoản 1112 hoặc 1122 thì phải có số tiền ngoại tệ; Phải dùng loại tiền là Đồng Việt Nam ; ";
    QTest::newRow("foreign cash, đồng, no amount")
        << "Matkno=1112;Matkco=5111"
        << "Nếu đã định khoản 1112 hoặc 1122 thì phải dùng tên loại tiền ngoại tệ và phải có số tiền ngoại tệ; ";
    // The blank at the start belongs to the expected message.
    QTest::newRow("foreign amount on a VND account")
        << "Matkno=1111;Matkco=5111;Loaitien=USD;Strsotienngoaite=50,00"
        << " Phải dùng mã TK ngoại tệ 1112 hoặc 1122 ứng với số tiền NT 50,00; ";
    // A foreign amount passes here although neither account is 1112 or 1122.
    QTest::newRow("foreign amount, spending against payable")
        << "Matkno=6612;Matkco=3121;Loaitien=USD;Strsotienngoaite=50,00;Tendoituongco=Cty A" << "";
    QTest::newRow("empty currency") << "Matkno=1111;Matkco=5111;Loaitien=" << "Phải dùng loại tiền là Đồng Việt Nam ; ";
    QTest::newRow("union spending without budget item")
        << "Matkno=6612;Matkco=1111;tennguonkinhphino=Kinh phí CĐ"
        << "Thiếu mã số mục, tiểu mục, chỉ tiêu ngân sách CĐ; ";
    QTest::newRow("other funding, no budget message") << "Matkno=6612;Matkco=1111;tennguonkinhphino=Ngân sách" << "";
    QTest::newRow("payable with a budget item")
        << "Matkno=3312;Matkco=1111;Tennguonkinhphico=Đoàn phí CĐ;MucNSCD=22"
        << "Không áp mã số mục, tiểu mục cho định khoản này; Thiếu tên đơn vị nợ hoặc đối tượng nợ ứng với TK 3312; ";
    // A missing value (a file written before empty texts were stored as '')
    // counts as the empty text.
    QTest::newRow("payable, null credit account")
        << "Matkno=3312;Matkco=NULL;tennguonkinhphino=Kinh phí CĐ;MucNSCD=22;Tenphongbanno=Phòng A"
        << "Chưa định khoản; Không áp mã số mục, tiểu mục cho định khoản này; ";
    QTest::newRow("payable against deposit, party and bank account null")
        << "Matkno=331;Matkco=1121;Tendoituongno=NULL;Tenphongbanno=NULL;SHtaikhoannganhangco=NULL"
        << "Thiếu tên đơn vị nợ hoặc đối tượng nợ ứng với TK 331; "
           "Thiếu tên, số hiệu TK ngân hàng Có ứng với TK có 1121; ";
    QTest::newRow("material without unit price")
        << "Matkno=1521;Matkco=3311;Tendoituongco=Cty A;TenVTTS=Giấy;Strsoluong=10"
        << "Thiếu tên, số lượng, đơn giá vật tư hàng hoá; ";
    QTest::newRow("asset without quantity")
        << "Matkno=2111;Matkco=1121;SHtaikhoannganhangco=0011;TenVTTS=Máy in"
        << "Thiếu tên, số lượng tài sản, dụng cụ lâu bền; ";
    // Alone, 005 asks for the name and quantity of an asset; against 1521 the message for
    // materials, which also wants the unit price, takes its place.
    QTest::newRow("off-balance against material")
        << "Matkno=005;Matkco=1521" << "Thiếu tên, số lượng, đơn giá vật tư hàng hoá; ";
    // Both sides lack their bank details, yet only the debit side is reported. The next row gets
    // the credit message because its debit account is not a deposit.
    QTest::newRow("bank accounts, one message")
        << "Matkno=1121;Matkco=1121" << "Thiếu tên, số hiệu TK ngân hàng Nợ ứng với TK nợ 1121; ";
    QTest::newRow("credit bank account") << "Matkno=1111;Matkco=1121"
                                         << "Thiếu tên, số hiệu TK ngân hàng Có ứng với TK có 1121; ";
    QTest::newRow("payable named by blanks only")
        << "Matkno=1111;Matkco=3311;Tendoituongco=  " << "Thiếu tên đơn vị có hoặc đối tượng có ứng với TK 3311; ";
    QTest::newRow("null accounts") << "Matkno=NULL;Matkco=NULL" << "Chưa định khoản; ";
    QTest::newRow("null currency") << "Matkno=1111;Matkco=5111;Loaitien=NULL"
                                   << "Phải dùng loại tiền là Đồng Việt Nam ; ";
    QTest::newRow("null foreign amount")
        << "Matkno=1112;Matkco=5111;Loaitien=USD;Strsotienngoaite=NULL"
        << "Nếu đã định khoản 1112 hoặc 1122 thì phải có số tiền ngoại tệ; Phải dùng loại tiền là Đồng Việt Nam ; ";
}

void TestKtradinhkhoan::rules()
{
    QFETCH(QString, line);
    QFETCH(QString, problems);
    const Recordset rs = lineOf(line);
    QCOMPARE(rs.recordCount(), 1);
    // A text from an earlier check must be replaced, not extended; without this value the rows
    // that expect an empty text could pass even if nothing were written.
    app().Noidungthongbao = "left over";
    QVERIFY(Ktradinhkhoan(rs));
    QCOMPARE(app().Noidungthongbao, problems);
}

void TestKtradinhkhoan::unitWithoutDoubleEntry()
{
    app().Dungtaikhoan = false;
    app().Noidungthongbao = "left over";
    // With double entry on, this same line yields "Chưa định khoản; " (see "no credit account").
    QVERIFY(Ktradinhkhoan(lineOf("Matkno=111")));
    QCOMPARE(app().Noidungthongbao, QString());
}

void TestKtradinhkhoan::missingColumn()
{
    // Called only to store the line; the recordset it returns is dropped, and the query below
    // reads the same row with just two columns.
    lineOf("Matkno=111");
    const Recordset rs = Recordset::fromQuery(app().DulieuHT, "SELECT Matkno, Matkco FROM chitietcttemp");
    // Shows that the query itself worked, so the false below comes from the absent columns and not
    // from a closed recordset.
    QVERIFY(rs.isOpen());
    QVERIFY(!Ktradinhkhoan(rs));
    QCOMPARE(app().Noidungthongbao, QString());
}

// The guiless main starts a QCoreApplication, so no display is needed. The .moc include has to
// follow because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestKtradinhkhoan)
#include "tst_ktradinhkhoan.moc"
