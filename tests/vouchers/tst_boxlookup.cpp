/*
 * Checks two functions that work on plain strings: boxLookup, which turns a box name, the window's
 * mode, two voucher codes, the Shift state and the texts of the boxes into a decision, and
 * splitUnitFill, which cuts one text into five fields. The first is driven by a table: each row
 * holds the input and the whole expected decision, flattened to strings and ints. The box texts
 * reach boxLookup through a callback over a map, so no window is created. The second is checked
 * directly on two literals.
 */
#include "vouchers/BoxLookup.h"

#include <QtTest>

// F5 in the boxes of the voucher window: which list, positioned how, and
// what is written back.
class TestBoxLookup : public QObject {
    Q_OBJECT
private slots:
    void lookups_data();
    void lookups();
    void unitFill();
};

namespace {
// Flattens a criterion to "field:pattern", or to an empty string when it is empty, so that three
// unused criteria compare as "||".
QString describe(const Dieukien &c)
{
    return c.isEmpty() ? QString() : c.field() + QLatin1Char(':') + c.pattern();
}
} // namespace

// Qt Test runs lookups() once for each row added here. The values of a row must follow the order
// and types of the columns below, since QFETCH reads them back by column name and type.
void TestBoxLookup::lookups_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("manv");
    QTest::addColumn<QString>("loaict");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("texts");   // name=text pairs joined by "|"
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("criteria");   // c1, c2, c3 joined by "|"
    QTest::addColumn<int>("write");
    QTest::addColumn<QString>("extra");      // budget part or balance box

    // The enum values travel as int, so the enums need no metatype registration to be stored in
    // the table or compared.
    const int pick = int(LookupAction::Pick), none = int(LookupAction::None);
    const int picker = int(LookupWrite::Picker), unit = int(LookupWrite::Unit), party = int(LookupWrite::Party);
    QTest::newRow("number in entry") << "Txtsoct" << "nap" << "" << "Phiếu thu" << false << ""
                                     << int(LookupAction::NextNumber) << "" << "||" << picker << "";
    QTest::newRow("number in viewing") << "txtSohieuct" << "xem" << "" << "Phiếu thu" << false << "" << none << ""
                                       << "||" << picker << "";
    QTest::newRow("date in edit") << "Txtngaynhap" << "sua" << "" << "" << false << "" << int(LookupAction::Today)
                                  << "" << "||" << picker << "";
    QTest::newRow("date in viewing") << "Txtngayct" << "xem" << "" << "" << false << "" << none << "" << "||"
                                     << picker << "";
    // The doubled blank in the typed name comes out as one: "Công  ty A" is searched as "*Công ty
    // A*".
    QTest::newRow("payer: parties") << "Txtnguoigiaodich" << "nap" << "" << "Phiếu thu" << false
                                    << "Txtnguoigiaodich=Công  ty A" << pick << "Bangdoituong"
                                    << "tendoituong:*Công ty A*||" << party << "";
    QTest::newRow("payer, Shift: units") << "Txtnguoigiaodich" << "nap" << "" << "Phiếu thu" << true
                                         << "Txtnguoigiaodich=Hội" << pick << "Bangphongban"
                                         << "tenphongban:*Hội*||" << unit << "";
    QTest::newRow("payer of a payment order: units")
        << "Txtnguoigiaodich" << "nap" << "" << "Lập phiếu UNC" << false << "" << pick << "Bangphongban" << "||"
        << unit << "";
    // Shift is down here as in the unit row above, yet the list stays the parties; the typed text
    // is matched against tenphongban instead of tendoituong.
    QTest::newRow("panel payer, ?CDTM: parties by unit")
        << "Mtxtnguoigiaodich" << "nap" << "TCDTM" << "Phiếu thu" << true << "Mtxtnguoigiaodich=Xã A" << pick
        << "Bangdoituong" << "tenphongban:*Xã A*||" << party << "";
    QTest::newRow("panel payer, bank type: units")
        << "Mtxtnguoigiaodich" << "nap" << "TKPTG" << "Báo có ngân hàng" << false << "" << pick << "Bangphongban"
        << "||" << unit << "";
    QTest::newRow("panel payer, cash: parties")
        << "Mtxtnguoigiaodich" << "nap" << "TKPTM" << "Phiếu thu" << false << "Mtxtnguoigiaodich=An" << pick
        << "Bangdoituong" << "tendoituong:*An*||" << party << "";
    // An empty box still gives a criterion here, the pattern "**", where the empty payer boxes
    // above give none.
    QTest::newRow("counterpart of ?CDT?, empty box")
        << "Mtxttendoituongnoco" << "nap" << "CCDTG" << "" << false << "" << pick << "Bangphongban"
        << "tenphongban:**||" << int(LookupWrite::UnitName) << "";
    QTest::newRow("counterpart, other code") << "Mtxttendoituongnoco" << "nap" << "CDTTCTM" << "" << false
                                             << "Mtxttendoituongnoco=Quỹ" << pick << "Bangdoituong"
                                             << "tendoituong:*Quỹ*||" << int(LookupWrite::PartyToCounterpart) << "";
    // The name goes in c1 and the account in c2, whichever of the two boxes was asked from. The
    // name's doubled blank is collapsed, unlike the blank kept in the next row.
    QTest::newRow("debit bank, cleaned") << "TxtSHtaikhoannganhangno" << "nap" << "" << "" << false
                                         << "TxtTennganhangno=Vietcom  bank|TxtSHtaikhoannganhangno=0011" << pick
                                         << "Bangnganhang"
                                         << "tennganhang:*Vietcom bank*|sohieutaikhoannganhang:*0011*|" << picker
                                         << "";
    // The blank after 0011 stays in the pattern, and the name box, absent from the texts, reads as
    // empty and leaves c1 unused.
    QTest::newRow("credit bank, as typed") << "TxtTennganhangco" << "sua" << "" << "" << false
                                           << "TxtSHtaikhoannganhangco=0011 " << pick << "Bangnganhang"
                                           << "|sohieutaikhoannganhang:*0011 *|" << picker << "";
    QTest::newRow("panel own bank: then the balance")
        << "Mtxttennganhangnoco" << "nap" << "RT" << "" << false << "" << pick << "Bangnganhang" << "||" << picker
        << "MtxtSHtaikhoannganhangnoco";
    // The code is given in lower case on purpose: it must be recognised in that form too.
    QTest::newRow("payee bank of CTG") << "MtxttaikhoanNH" << "nap" << "ctg" << "" << false << "MtxttaikhoanNH=12"
                                       << pick << "Bangnganhang" << "|sohieutaikhoannganhang:*12*|" << picker
                                       << "MtxttaikhoanNH";
    // Ignore is a different result from the None expected of a box without a list, so the two must
    // not be merged.
    QTest::newRow("payee bank of another code: nothing")
        << "Mtxttennganhang" << "nap" << "CKPTG" << "" << false << "" << int(LookupAction::Ignore) << "" << "||"
        << picker << "";
    // Codes match from their start, "460*", while names match anywhere, "*...*". The empty
    // Txtkhoan adds no second criterion.
    QTest::newRow("type and section") << "Txtkhoan" << "nap" << "" << "" << false << "Txtloai=460|Txtkhoan=" << pick
                                      << "Bangloaikhoan" << "loai:460*||" << picker << "";
    QTest::newRow("state item description") << "TxtchitieuNSNN" << "nap" << "" << "" << false
                                            << "TxtchitieuNSNN=Lương" << pick << "BangMLNSNN" << "||chitieu:*Lương*"
                                            << picker << "";
    // Viewing mode still opens this list; in the rows above it stops only the number and the date.
    QTest::newRow("union sub-item") << "TxttieumucNSCD" << "xem" << "" << "" << false
                                    << "TxtmucNSCD=31|TxttieumucNSCD=02" << pick << "BangMLNSCD"
                                    << "muc:31*|tieumuc:02*|" << picker << "";
    QTest::newRow("panel union item of a receipt") << "MtxtmucNSCD" << "nap" << "TKPTG" << "" << false
                                                   << "MtxtmucNSCD=22" << pick << "BangMLNSCD" << "muc:22*||"
                                                   << picker << "thu";
    QTest::newRow("panel union item of a payment") << "MtxtchitieuNSCD" << "nap" << "CKPTM" << "" << false << ""
                                                   << pick << "BangMLNSCD" << "||" << picker << "chi";
    QTest::newRow("a box without a list") << "Txtsoctgoc" << "nap" << "" << "" << false << "" << none << "" << "||"
                                          << picker << "";
}

void TestBoxLookup::lookups()
{
    QFETCH(QString, box);
    QFETCH(QString, mode);
    QFETCH(QString, manv);
    QFETCH(QString, loaict);
    QFETCH(bool, shift);
    QFETCH(QString, texts);
    QFETCH(int, action);
    QFETCH(QString, key);
    QFETCH(QString, criteria);
    QFETCH(int, write);
    QFETCH(QString, extra);

    QMap<QString, QString> boxes;
    // Splits at the first "=" only, so a text may itself hold "=", but never "|", which separates
    // the pairs.
    for (const QString &pair : texts.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        boxes.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    // The values follow the member order of BoxLookupInput. The callback holds boxes by reference,
    // so the map must outlive the call; a name not in it yields an empty text.
    BoxLookupInput in{box, mode, manv, loaict, shift, [&boxes](const QString &n) { return boxes.value(n); }};
    const BoxLookup r = boxLookup(in);
    QCOMPARE(int(r.action), action);
    QCOMPARE(r.key, key);
    QCOMPARE(describe(r.c1) + "|" + describe(r.c2) + "|" + describe(r.c3), criteria);
    QCOMPARE(int(r.write), write);
    // One column serves two fields: balanceBox is compared only when budgetPart is empty, so a row
    // expecting both would not notice a wrong balanceBox.
    QCOMPARE(r.budgetPart.isEmpty() ? r.balanceBox : r.budgetPart, extra);
    // Checked on every row without a column of its own: the flag must be set for the panel payer
    // box and clear for any other.
    QCOMPARE(r.payerToHeaderFirst, box == QLatin1String("Mtxtnguoigiaodich"));
}

// The blanks around each field are dropped. The fifth field takes the whole rest, so its own
// semicolon survives: "KB Ba Đình; số 2". A text without a semicolon is all address, and the
// account and treasury stay empty.
void TestBoxLookup::unitFill()
{
    const UnitFill f = splitUnitFill(QStringLiteral(" 12 Lê Lợi ; 0011;Vietcombank ; 1050; KB Ba Đình; số 2"));
    QCOMPARE(f.address, QStringLiteral("12 Lê Lợi"));
    QCOMPARE(f.account, QStringLiteral("0011"));
    QCOMPARE(f.bank, QStringLiteral("Vietcombank"));
    QCOMPARE(f.budgetCode, QStringLiteral("1050"));
    QCOMPARE(f.treasury, QStringLiteral("KB Ba Đình; số 2"));
    const UnitFill empty = splitUnitFill(QStringLiteral("Hà Nội"));
    QCOMPARE(empty.address, QStringLiteral("Hà Nội"));
    QVERIFY(empty.account.isEmpty() && empty.treasury.isEmpty());
}

// Runs without an application object, which is enough while the tests touch only strings; a test
// that needs widgets or an event loop would need another main macro.
QTEST_APPLESS_MAIN(TestBoxLookup)
#include "tst_boxlookup.moc"
