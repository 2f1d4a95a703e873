/*
 * Plans the print of one voucher: reads its header, its lines and the unit's profile, then builds
 * the list of forms to open, each with template, row query and formulas. Lapphieuin drives the
 * rest and only plans, opening no preview itself. Cash forms go first, then the goods form, the
 * payment order and the journal sheets, and cashForms counts the leading cash ones for the code
 * that runs the plan. The lines are read once into memory; the cash and goods forms filter them by
 * account prefix, while the bank totals are gathered during the reading. Amounts stay whole
 * thousandths until printedAmount turns them into text.
 */
#include "vouchers/print/VoucherPrint.h"

#include "app/DataFileCheck.h"
#include "common/AmountWords.h"
#include "common/SortKey.h"
#include "ledger/KtrabuttoanVTTS.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"
#include "session/Thongbao.h"
#include "vouchers/print/PrintTexts.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kStageData = QStringLiteral("lập dữ liệu in");
const QString kStageLines = QStringLiteral("xử lý dữ liệu in");
// Serves both as the suffix gatherCash puts on the form name and as the mark cashForm looks for to
// print in the foreign currency, so the two uses must keep the same text.
const QString kForeign = QStringLiteral("ngoại tệ");

struct Header {
    QString sohieuct, ngayct, nguoigiaodich, diachi, noidung, soctgoc, tennganhang, taikhoan, masonsnn, makhobac;
};

struct Line {
    QString no, co, diengiai, loaitien, strtygia, nganhangco, taikhoanco;
    // Whole thousandths, the unit printedAmount expects: 1500000 đồng is held as 1500000000.
    qint64 vnd = 0, ngoaite = 0;
};

// The unit's profile: a column by name, "" for a Null or a missing row.
struct Profile {
    QSqlRecord rec;
    bool isNull(const char *c) const { return rec.isEmpty() || rec.isNull(QLatin1String(c)); }
    QString operator[](const char *c) const { return rec.isEmpty() ? QString() : rec.value(QLatin1String(c)).toString(); }
};

// Patterns are Latin-1 literals, so `?` takes the place of an accented letter: "Phi?u thu" stands
// for "Phiếu thu". Without a closing `*` the pattern has to cover the whole text, which is why
// "Phi?u thu" and "Phi?u thu*" are not interchangeable.
bool matches(const QString &type, const char *pattern)
{
    return matchesPattern(type, QLatin1String(pattern));
}

// The text before the value must stay exactly " = '", because PrintForm::value and PrintForm::has
// search for it. A caller may pass " '" as close to leave a blank before the ending quote.
QString formula(const QString &name, const QString &value, const char *close = "'")
{
    return name + QStringLiteral(" = '") + value + QLatin1String(close);
}

QString reportPath(const PrintSources &s, const QString &name)
{
    return s.programFolder + QStringLiteral("/report/") + name;
}

// Cash values of one direction ("thu" or "chi").
struct Cash {
    QString descriptions, no, co, currency, rates, formName;
    qint64 vnd = 0, foreign = 0;
};

// Collects the lines with a 111 account on the side of dir: `no` for "thu", `co` for "chi". A line
// moving cash from 1112 to 1111 therefore counts in both directions, once for each call.
Cash gatherCash(const QVector<Line> &lines, const QString &dir, const QString &formName)
{
    Cash c;
    c.formName = formName;
    const bool thu = dir == QLatin1String("thu");
    for (const Line &l : lines) {
        if (!(thu ? matches(l.no, "111*") : matches(l.co, "111*")))
            continue;
        addDescription(c.descriptions, l.diengiai, QStringLiteral("  +  "));
        addAccount(c.no, l.no);
        addAccount(c.co, l.co);
        c.vnd += l.vnd;
        // Lines without a foreign amount add only to vnd. The first line with one names the
        // currency.
        if (l.ngoaite > 0) {
            if (c.currency.isEmpty())
                c.currency = l.loaitien;
            c.foreign += l.ngoaite;
            // The name gets its suffix only when the cash account itself is 1112, and only once. A
            // line on 1111 with a foreign amount leaves the name alone, so cashForm still prints
            // that form in đồng.
            if (matches(thu ? l.no : l.co, "1112*") && !c.formName.contains(kForeign))
                c.formName += QStringLiteral(" (") + kForeign + QLatin1Char(')');
            addDescription(c.rates, l.strtygia, QStringLiteral(", "));
        }
    }
    return c;
}

// The name in the local reference file wins over the profile's when it is not blank. No local
// file, a failed query, a missing row or a blank name all leave the profile's name in place.
QString preparer(const PrintSources &s, const Profile &p)
{
    QString name = p["nguoilapphieu"];
    if (s.local) {
        QSqlQuery q = s.local->query(QStringLiteral("SELECT nguoilapphieu FROM thongtinchung"));
        if (q.next() && !q.value(0).toString().trimmed().isEmpty())
            name = q.value(0).toString();
    }
    return name;
}

// `extra` stands directly before ORDER BY, so it has to end with a blank. Both values go in
// through a single arg call, which does not scan inserted text again; the percent sign of a LIKE
// '15%' in `extra` is thus left as it is.
QString joinedRows(const QString &lines, const QString &extra = {})
{
    return QStringLiteral("SELECT * FROM chungtu, %1 WHERE chungtu.id = ? AND %1.idct = chungtu.id %2"
                          "ORDER BY chitietctid")
        .arg(lines, extra);
}

// Builds the receipt or payment form from values gatherCash has already summed for the same dir.
// Whether it prints in đồng or in the foreign currency hangs on the form name alone, not on
// c.foreign.
PrintForm cashForm(const PrintSources &s, const Header &h, const Profile &p, const Cash &c, const QString &dir,
                   qint64 idct)
{
    PrintForm f;
    const bool thu = dir == QLatin1String("thu");
    f.kind = thu ? PrintForm::Receipt : PrintForm::Payment;
    f.file = reportPath(s, thu ? (s.InA5ngang ? QStringLiteral("brphieuthu3n.rpt") : QStringLiteral("brphieuthu3d.rpt"))
                               : (s.InA5ngang ? QStringLiteral("brphieuchi2n.rpt") : QStringLiteral("brphieuchi2d.rpt")));
    f.title = thu ? QStringLiteral("Phieu thu") : QStringLiteral("Phieu chi");
    f.stage = QStringLiteral("lập phiếu");
    f.sql = joinedRows(QStringLiteral("chitietct"));
    f.params = {idct};

    // The voucher's own content goes before the joined line descriptions. Up to 95 characters stay
    // on one line; a longer text is cut at a blank no earlier than 70, or hard at 110 when there
    // is none.
    const QString source = h.noidung.trimmed().isEmpty() ? c.descriptions : h.noidung;
    const ThreeLines content = source.size() <= 95 ? ThreeLines{source, {}, {}} : cutThreeLines(source, 95, 70, 110, 110);
    TextCut address{h.diachi, QStringLiteral("  ")};
    if (h.diachi.size() > 85)
        address = cutAtBlank(h.diachi, 85, 65, 85);

    const bool foreign = c.formName.contains(kForeign, Qt::CaseInsensitive);
    QString amount, sotien, words;
    if (!foreign) {
        amount = printedAmount(c.vnd, 0);
        sotien = amount + QStringLiteral(" đồng");
        words = wordsInDong(amount);
    } else {
        amount = printedAmount(c.foreign, 2);
        sotien = amount + QLatin1Char(' ') + c.currency;
        words = wordsInCurrency(amount, c.currency);
    }
    // The two leading blanks guarantee that cutAtBlank finds a blank, so its fallback of 0 never
    // applies. At worst the first piece is just these blanks and the words all go to the second
    // line.
    words = QStringLiteral("  ") + words;
    const TextCut inWords = words.size() <= 65 ? TextCut{words, QStringLiteral("  ")} : cutAtBlank(words, 65, 0, 0);

    QVector<QPair<QString, QString>> v = {
        {QStringLiteral("matkno"), c.no},
        {QStringLiteral("matkco"), c.co},
        {QStringLiteral("sohieuct"), h.sohieuct},
        {QStringLiteral("ngaythang"), printedDate(h.ngayct)},
        {QStringLiteral("nguoigiaodich"), h.nguoigiaodich},
        {QStringLiteral("noidunggiaodich"), content.line1},
        {QStringLiteral("noidunggiaodich1"), content.line2 + QLatin1Char(' ')},
        {QStringLiteral("noidunggiaodich2"), content.line3 + QLatin1Char(' ')},
        {QStringLiteral("diachidienthoai"), address.first},
        {QStringLiteral("diachidienthoai1"), address.rest},
        {QStringLiteral("sotien"), sotien},
        {QStringLiteral("bangchu1"), inWords.first},
        {QStringLiteral("bangchu2"), inWords.rest},
        {QStringLiteral("soctgoc"), h.soctgoc},
        {QStringLiteral("tenphieu"), c.formName},
        {QStringLiteral("tendonvi"), p["tendonvi"]},
        {QStringLiteral("diachi"), p["diachidienthoai"]},
        {QStringLiteral("thutruong"), p["nguoikythay"].trimmed().isEmpty() ? p["tenthutruong"] : p["nguoikythay"]},
        {QStringLiteral("chucdanhphutrachketoan"), p["chucdanhphutrachketoan"]},
        {QStringLiteral("phutrachketoan"), p["phutrachketoan"]},
        {QStringLiteral("nguoilapphieu"), preparer(s, p)},
        {QStringLiteral("nguoinop"), h.nguoigiaodich},
        {QStringLiteral("thuquy"), p["thuquy"]},
    };
    // The part after the last semicolon is given as a code of its own, while the slot `diachi`
    // keeps the whole text. For "12 Main Street; 1234567" the value is " 1234567", with its
    // leading blank.
    const QString unitAddress = p["diachidienthoai"];
    if (unitAddress.contains(QLatin1Char(';')))
        v.append({QStringLiteral("MasodonviSDNS"), unitAddress.mid(unitAddress.lastIndexOf(QLatin1Char(';')) + 1)});
    if (foreign) {
        v.append({QStringLiteral("tygia"), c.rates});
        v.append({QStringLiteral("sotienquydoivnd"), printedAmount(c.vnd, 0)});
    }
    // The place in the list is the slot number, so the fixed entries take slots 0 to 22 and an
    // entry put in between would shift all that follow. The optional ones come last for that
    // reason: `tygia` gets slot 23, or 24 when the unit code is there.
    for (int i = 0; i < v.size(); ++i)
        f.formulas.append({i, formula(v[i].first, v[i].second)});
    return f;
}

// Sums and describes the lines with a 15 account on either side, the same choice the LIKE '15%'
// condition makes for the printed rows. The two must change together, or the amount in words no
// longer fits the rows shown.
PrintForm goodsForm(const PrintSources &s, const Header &h, const Profile &p, const QVector<Line> &lines,
                    const QString &type, bool receipt, qint64 idct)
{
    QString descriptions, no, co;
    qint64 total = 0;
    for (const Line &l : lines) {
        if (!matches(l.no, "15*") && !matches(l.co, "15*"))
            continue;
        // A goods voucher starts from its content, any other (or one
        // without content) from its first line.
        if (descriptions.isEmpty() && (matches(type, "Phi?u xu?t") || matches(type, "Phi?u nh?p")))
            descriptions = h.noidung;
        // Once the content has been taken over, the first line already goes to the else branch and
        // is added to it. With content "Nhập gạo tháng 5" a line "gạo" adds nothing, as the text
        // holds it already, while "vận chuyển" is appended after "  +  ".
        if (descriptions.trimmed().isEmpty())
            descriptions = l.diengiai;
        else
            addDescription(descriptions, l.diengiai, QStringLiteral("  +  "));
        addAccount(no, l.no);
        addAccount(co, l.co);
        total += l.vnd;
    }
    PrintForm f;
    f.kind = receipt ? PrintForm::GoodsReceipt : PrintForm::GoodsIssue;
    f.file = reportPath(s, receipt ? QStringLiteral("brphieunhap1.rpt") : QStringLiteral("brphieuxuat1.rpt"));
    f.title = receipt ? QStringLiteral("Phieu nhap") : QStringLiteral("Phieu xuat");
    f.stage = receipt ? QStringLiteral("lập phiếu nhập") : QStringLiteral("lập phiếu xuất");
    f.sql = joinedRows(QStringLiteral("chitietct"), QStringLiteral("AND (Matkno LIKE '15%' OR Matkco LIKE '15%') "));
    f.params = {idct};
    const ThreeLines content =
        descriptions.size() <= 100 ? ThreeLines{descriptions, {}, {}} : cutThreeLines(descriptions, 100, 85, 100, 115);
    const QVector<QPair<QString, QString>> v = {
        {QStringLiteral("ngaythang"), printedDate(h.ngayct)},
        {QStringLiteral("diachidienthoai"), p["diachidienthoai"]},
        {QStringLiteral("tendonvi"), p["tendonvi"]},
        {QStringLiteral("chucdanhphutrachketoan"), p["chucdanhphutrachketoan"]},
        {QStringLiteral("phutrachketoan"), p["phutrachketoan"]},
        {QStringLiteral("thukho"), p["thukho"]},
        {QStringLiteral("nguoilapphieu"), p["nguoilapphieu"]},
        {QStringLiteral("matkno"), no},
        {QStringLiteral("matkco"), co},
        {QStringLiteral("noidunggiaodich"), content.line1},
        {QStringLiteral("noidunggiaodich2"), content.line2},
        {QStringLiteral("noidunggiaodich3"), content.line3},
        {QStringLiteral("bangchu"), wordsInDong(printedAmount(total, 0))},
    };
    for (int i = 0; i < v.size(); ++i)
        f.formulas.append({i, formula(v[i].first, v[i].second)});
    return f;
}

// Gathered in the line pass of Lapphieuin from the lines whose `co` is a 112 account.
struct Bank {
    QString name, account, descriptions;
    qint64 total = 0;
};

// Fills *out and returns false with the database's message in *error when the template lookup
// fails. Slots are given one by one here, so the order of the set calls does not number them; the
// order still matters where several calls cut pieces from the same `work`.
bool paymentOrder(const PrintSources &s, const Header &h, const Profile &p, const Bank &b, bool unc, qint64 idct,
                  PrintForm *out, QString *error)
{
    PrintForm &f = *out;
    f.sql = QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(unc ? QStringLiteral("UNC") : QStringLiteral("chungtu"));
    f.params = {idct};
    f.kind = PrintForm::PaymentOrder;
    f.title = QStringLiteral("Mau uy nhiem chi");
    f.stage = QStringLiteral("lập ủy nhiệm chi");
    f.file = reportPath(s, QStringLiteral("brunckb.rpt"));
    QSqlQuery q = s.httk->query(
        QStringLiteral("SELECT MauUNC FROM nganhang WHERE Sohieutaikhoannganhang = ? ORDER BY ID LIMIT 1"), {b.account});
    if (!q.isActive()) {
        *error = s.httk->lastError();
        return false;
    }
    // The bank's MauUNC is tried first as a part of the name and then as a whole file name: "ct"
    // gives "bruncct.rpt". When neither file is found, or the account has no row or a blank
    // MauUNC, brunckb.rpt stays.
    if (q.next()) {
        const QString mau = q.value(0).toString().trimmed();
        if (!mau.isEmpty()) {
            const QString named = reportPath(s, QStringLiteral("brunc") + mau + QStringLiteral(".rpt"));
            if (!Timfile(named).isEmpty())
                f.file = named;
            else if (!Timfile(reportPath(s, mau)).isEmpty())
                f.file = reportPath(s, mau);
        }
    }
    // Both flags come from the file finally chosen, so they must be set after the lookup. `ct`
    // selects other line lengths, and `kb` adds " đồng" to the amount.
    const bool ct = matchesPattern(f.file, QStringLiteral("*uncct*"));
    const bool kb = matchesPattern(f.file, QStringLiteral("*brunckb.rpt"));
    auto set = [&](int slot, const QString &name, const QString &value, const char *close = "'") {
        f.formulas.append({slot, formula(name, value, close)});
    };
    set(2, QStringLiteral("sohieuct"), h.sohieuct);
    set(3, QStringLiteral("ngaythang"), printedDate(h.ngayct, QStringLiteral("Lập ngày ")));
    QString work = h.nguoigiaodich;
    set(4, QStringLiteral("tendonvinhan"), Catdong(work, 57));
    set(29, QStringLiteral("tendonvinhan2"), Catdong(work, 150));

    // The name's cuts may have left text in `work`. It has to be emptied, since a non-empty `work`
    // below means that the address carried more parts.
    work.clear();
    // The address may hold up to four parts. From "Hà Nội; 0011; Bank X; 9087" come the address
    // "Hà Nội", the account "0011", the bank "Bank X" and the code " 9087".
    const int semi = int(h.diachi.indexOf(QLatin1Char(';')));
    if (semi >= 0) {
        set(20, QStringLiteral("diachi"), h.diachi.left(semi));
        work = h.diachi.mid(semi + 1).trimmed();
    } else {
        set(20, QStringLiteral("diachi"), h.diachi);
    }
    if (!work.isEmpty()) {
        const int a = int(work.indexOf(QLatin1Char(';')));
        if (a >= 0) {
            set(5, QStringLiteral("SotaikhoanNHno"), work.left(a));
            work = work.mid(a + 1).trimmed();
        } else {
            set(5, QStringLiteral("SotaikhoanNHno"), work);
            // With only an account after the address nothing remains for the bank, and the two
            // bank lines are printed empty instead of repeating the account.
            work.clear();
        }
        const int c = int(work.indexOf(QLatin1Char(';')));
        if (!work.isEmpty() && c >= 0) {
            set(22, QStringLiteral("MaNSNNdonvinhantien"), work.mid(c + 1));
            work = work.left(c).trimmed();
        }
        set(6, QStringLiteral("tennganhangno"), Catdong(work, ct ? 72 : 47));
        set(7, QStringLiteral("tennganhangno2"), Catdong(work, 150));
    } else {
        // Without further parts in the address, the bank, account and codes come from the header's
        // own fields. Only this branch sets slot 24.
        work = h.tennganhang;
        set(6, QStringLiteral("tennganhangno"), Catdong(work, ct ? 72 : 50));
        set(7, QStringLiteral("tennganhangno2"), Catdong(work, 100));
        set(5, QStringLiteral("SotaikhoanNHno"), h.taikhoan);
        set(22, QStringLiteral("MaNSNNdonvinhantien"), h.masonsnn);
        set(24, QStringLiteral("makhobac"), h.makhobac);
    }

    set(11, QStringLiteral("sotaikhoanNHco"), b.account);
    QString total = printedAmount(b.total, 0);
    // printedAmount gives "" for zero. The "0" is put in before wordsInDong, so the figure and the
    // words are made from the same text.
    if (total.isEmpty())
        total = QStringLiteral("0");
    set(8, QStringLiteral("sotien"), kb ? total + QStringLiteral(" đồng") : total);
    work = wordsInDong(total);
    set(9, QStringLiteral("bangchu1"), Catdong(work, ct ? 60 : 85));
    set(10, QStringLiteral("bangchu2"), Catdong(work, 120));
    work = b.name;
    set(12, QStringLiteral("tennganhangco"), Catdong(work, ct ? 72 : 47));
    set(13, QStringLiteral("tennganhangco2"), Catdong(work, 150));

    // The three cuts share one text and must run in this order. Slots 15 and 16 close with " '",
    // so their value is at least one blank even when the text ended on an earlier line.
    work = h.noidung.isEmpty() ? b.descriptions : h.noidung;
    set(14, QStringLiteral("noidunggiaodich"), Catdong(work, ct ? 65 : 75));
    set(15, QStringLiteral("noidunggiaodich1"), Catdong(work, ct ? 80 : 100), " '");
    set(16, QStringLiteral("noidunggiaodich2"), Catdong(work, ct ? 120 : 110), " '");

    // isNull is also true when the profile has no row, so four blanks are printed then as well.
    work = p.isNull("tendonvi") ? QStringLiteral("    ") : p["tendonvi"];
    set(17, QStringLiteral("tendonvi"), Catdong(work, 58));
    set(28, QStringLiteral("tendonvi2"), Catdong(work, 150));
    set(18, QStringLiteral("thutruong"), p["tenthutruong"]);
    set(19, QStringLiteral("phutrachketoan"), p["phutrachketoan"]);
    work = p["diachidienthoai"];
    // Splits at the last semicolon: what follows is the unit's code, what precedes it the address.
    // Without a semicolon the whole text is the address and slot 21 stays unset.
    const int last = int(work.lastIndexOf(QLatin1Char(';')));
    if (last >= 0) {
        set(21, QStringLiteral("MasodonviSDNS"), work.mid(last + 1));
        work = work.left(last).trimmed();
    }
    set(23, QStringLiteral("diachidonvitratien"), work);
    return true;
}

// Builds one journal sheet. a4Answer belongs to the caller and is shared by the passes of one
// print, so the answer given for the first sheet also holds for the second.
PrintForm journalSheet(const PrintSources &s, const Header &h, const Profile &p, int variant, const QString &type,
                       int estimateTenths, QString &a4Answer, qint64 idct)
{
    // variant: 0 summary, 1 named by type, 2 detailed
    PrintForm f;
    f.kind = PrintForm::Journal;
    QString name;
    if (variant == 0) {
        name = QStringLiteral("phiếu hạch toán tổng hợp");
        f.title = QStringLiteral("Phieu hach toan tong hop");
    } else if (variant == 1) {
        name = type;
        f.title = Taomasapxep(type, -1);
    } else {
        name = QStringLiteral("phiếu hạch toán");
        f.title = QStringLiteral("Phieu hach toan");
    }
    f.stage = QStringLiteral("lập ") + name;
    f.sql = joinedRows(variant == 0 ? QStringLiteral("tonghopchitietct") : QStringLiteral("chitietct"));
    f.params = {idct};
    f.file = reportPath(s, s.InA5ngang ? QStringLiteral("brctgs3n.rpt") : QStringLiteral("brctgs3d.rpt"));
    // More than 100 tenths means over ten rows. A line with a description of up to 45 characters
    // counts 12, so eight such lines (96) stay on A5 and nine (108) raise the question. Without an
    // askA4 function the answer is A5.
    if (estimateTenths > 100) {
        if (a4Answer.isEmpty())
            a4Answer = s.askA4 && s.askA4() ? QStringLiteral("InA4") : QStringLiteral("InA5");
        if (a4Answer == QLatin1String("InA4"))
            f.file = reportPath(s, QStringLiteral("brctgs4.rpt"));
    }
    f.formulas = {
        {3, formula(QStringLiteral("ngaythang"), printedDate(h.ngayct))},
        {15, formula(QStringLiteral("tenphieu"), name)},
        {16, formula(QStringLiteral("tendonvi"), p["tendonvi"])},
        {18, formula(QStringLiteral("chucdanhphutrachketoan"), p["chucdanhphutrachketoan"])},
        {19, formula(QStringLiteral("phutrachketoan"), p["phutrachketoan"])},
        {20, formula(QStringLiteral("nguoilapphieu"), preparer(s, p))},
    };
    return f;
}

} // namespace

// The head includes " = '", so asking for "diachi" does not find "diachidienthoai". For "tendonvi
// = 'ABC'" the head is 12 of 16 characters, and the length 16 - 12 - 1 = 3 leaves out the closing
// quote.
QString PrintForm::value(const QString &name) const
{
    const QString head = name + QStringLiteral(" = '");
    for (const auto &f : formulas)
        if (f.second.startsWith(head))
            return f.second.mid(head.size(), f.second.size() - head.size() - 1);
    return {};
}

// Tells a formula set to an empty value from one not set at all, for which value() gives "" alike.
bool PrintForm::has(const QString &name) const
{
    const QString head = name + QStringLiteral(" = '");
    for (const auto &f : formulas)
        if (f.second.startsWith(head))
            return true;
    return false;
}

// The integer division rounds up: 0 characters give 2, 45 give 12 and 46 give 22.
int journalRowTenths(const QString &diengiai)
{
    const int n = int(diengiai.trimmed().size());
    return 10 * ((n + 44) / 45) + 2;
}

QString missingVoucherTemplateText(const QString &path, const QString &programFolder)
{
    return QStringLiteral("Không tìm thấy file ") + path + QStringLiteral("\r\n")
           + QStringLiteral("Cần chép lại file này trong thư mục REPORT trên đĩa gốc chương trình vào thư mục ")
           + programFolder + QStringLiteral("/report");
}

// The result points at the databases inside the AppState and owns none of them. `local` is set
// only when the local file is another one than the active file and is open, as preparer takes a
// non-null pointer for a file worth asking.
PrintSources currentPrintSources()
{
    AppState &a = app();
    PrintSources s;
    s.tc = &a.DulieuTCCD;
    s.httk = &a.DulieuHTTK;
    if (a.FileHTTK.compare(a.FileHTTKlocal, Qt::CaseInsensitive) != 0 && a.DulieuHTTKlocal.isOpen())
        s.local = &a.DulieuHTTKlocal;
    s.programFolder = a.Thumucchuongtrinh;
    s.InA5ngang = a.InA5ngang;
    s.Intonghop = a.Intonghop;
    s.InUNC = a.InUNC;
    s.InPIN = a.InPIN;
    s.askA4 = [] {
        return Hienthongbao(QStringLiteral("Chứng từ ghi sổ này có nhiều dòng, có thể sẽ in ra nhiều trang A5! "
                                           "Có muốn in ra trang A4 không ?"),
                            QStringLiteral("yesno"))
               == QLatin1String("yes");
    };
    return s;
}

// Runs in fixed steps: flags, header, kind, lines, profile, then the forms. `fail` reads `stage`
// by reference, so the message names the step reached at that moment and `stage` must be set
// before the calls it describes. A voucher that is not found gets its own message without a stage.
bool Lapphieuin(const PrintSources &s, qint64 idct, const QString &type, PrintPlan *plan, QString *error)
{
    *plan = PrintPlan();
    const bool unc = matches(type, "L?p phi?u UNC");
    QString stage = kStageData;
    auto fail = [&](const QString &detail) {
        *error = QStringLiteral("Gặp lỗi khi đang ") + stage;
        if (!detail.isEmpty())
            *error += QLatin1Char('\n') + detail;
        return false;
    };

    // Line flags; a receipt or issue type prints its goods form even
    // without a material line, the form then following the type.
    PostingFlags flags;
    QString scanError;
    if (!KtrabuttoanVTTS(*s.tc, idct, type, &flags, &scanError))
        return fail(scanError);
    bool material = flags.Covattu, materialReceipt = flags.Lanhapvattu;
    bool cashIn = flags.Cothutienmat, cashOut = flags.Cochitienmat;

    QSqlQuery hq = s.tc->query(QStringLiteral("SELECT sohieuct, ngayct, nguoigiaodich, Diachidienthoai, noidunggiaodich, "
                                              "SoCTgoc, tennganhang, taikhoan, masonsnn, makhobac FROM %1 WHERE id = ?")
                                   .arg(unc ? QStringLiteral("UNC") : QStringLiteral("chungtu")),
                               {idct});
    if (!hq.isActive())
        return fail(s.tc->lastError());
    if (!hq.next()) {
        *error = QStringLiteral("Chưa có chứng từ!");
        return false;
    }
    Header h;
    // The pointers follow the column order of the SELECT above; a column added or moved there has
    // to be matched here and in the loop's bound.
    QString *hv[] = {&h.sohieuct, &h.ngayct,      &h.nguoigiaodich, &h.diachi,   &h.noidung,
                     &h.soctgoc,  &h.tennganhang, &h.taikhoan,      &h.masonsnn, &h.makhobac};
    for (int i = 0; i < 10; ++i)
        *hv[i] = hq.value(i).toString();

    // Kind decision.
    QString dir;
    QString formName = type;
    const bool thuType = matches(type, "Phi?u thu"), chiType = matches(type, "Phi?u chi");
    if (thuType && cashIn) {
        dir = QStringLiteral("thu");
    } else if (chiType && cashOut) {
        dir = QStringLiteral("chi");
    } else if (matches(type, "Phi?u xu?t") || matches(type, "Phi?u nh?p")) {
        // The type decides the direction only when no material line did; otherwise the flag from
        // the lines stands.
        if (!material)
            materialReceipt = matches(type, "Phi?u nh?p");
        material = true;
    }
    // Runs after the first choice and can replace it. A "Phiếu chi" with cash both in and out was
    // set to "chi" above and becomes "thu" here; its payment form then follows as the second cash
    // form.
    if (!thuType && cashIn)
        dir = QStringLiteral("thu");
    else if (!chiType && cashOut)
        dir = QStringLiteral("chi");
    if (!dir.isEmpty())
        formName = dir == QLatin1String("thu") ? QStringLiteral("phiếu thu") : QStringLiteral("phiếu chi");
    const bool formDue = material || !dir.isEmpty();

    // The line pass.
    stage = kStageLines;
    QSqlQuery lq = s.tc->query(QStringLiteral("SELECT Matkno, Matkco, Diengiai, Loaitien, strtygia, Tennganhangco, "
                                              "SHtaikhoannganhangco, Sotienvnd, Sotienngoaite FROM %1 "
                                              "WHERE idct = ? ORDER BY chitietctid")
                                   .arg(unc ? QStringLiteral("chitietUNC") : QStringLiteral("chitietct")),
                               {idct});
    if (!lq.isActive())
        return fail(s.tc->lastError());
    QVector<Line> lines;
    Bank bank;
    int estimate = 0;
    while (lq.next()) {
        Line l;
        QString *lv[] = {&l.no, &l.co, &l.diengiai, &l.loaitien, &l.strtygia, &l.nganhangco, &l.taikhoanco};
        for (int i = 0; i < 7; ++i)
            *lv[i] = lq.value(i).toString();
        l.vnd = lq.value(7).toLongLong();
        l.ngoaite = lq.value(8).toLongLong();
        estimate += journalRowTenths(l.diengiai);
        if (matches(l.co, "112*")) {
            // The total covers all the 112 lines, but name and account are those of the last one.
            // Unlike addDescription, the joining here keeps repeated descriptions.
            bank.total += l.vnd;
            bank.name = l.nganhangco;
            bank.account = l.taikhoanco;
            if (!bank.descriptions.trimmed().isEmpty())
                bank.descriptions += QStringLiteral(" + ");
            bank.descriptions += l.diengiai;
        }
        lines.append(l);
    }

    QSqlQuery pq = s.httk->query(QStringLiteral("SELECT * FROM thongtinchung"));
    if (!pq.isActive())
        return fail(s.httk->lastError());
    Profile p;
    if (pq.next())
        p.rec = pq.record();

    stage = QStringLiteral("lập phiếu");
    if (formDue) {
        if (!dir.isEmpty()) {
            const Cash c = gatherCash(lines, dir, formName);
            plan->forms.append(cashForm(s, h, p, c, dir, idct));
            const bool thu = dir == QLatin1String("thu");
            // When cash moves in the other direction too, a second form is built from the same
            // lines under its own name.
            if (thu ? cashOut : cashIn) {
                const QString other = thu ? QStringLiteral("chi") : QStringLiteral("thu");
                const Cash c2 = gatherCash(lines, other, thu ? QStringLiteral("phiếu chi") : QStringLiteral("phiếu thu"));
                plan->forms.append(cashForm(s, h, p, c2, other, idct));
            }
            // Taken before the goods form is added, so that it counts cash forms only; it stays 0
            // for a voucher without them.
            plan->cashForms = int(plan->forms.size());
        }
        if (material)
            plan->forms.append(goodsForm(s, h, p, lines, type, materialReceipt, idct));
    }

    // Needs a bank name or account from the lines, and either the payment order type or the option
    // InUNC. A payment order ends here without journal sheets.
    if ((!bank.name.isEmpty() || !bank.account.isEmpty()) && (unc || s.InUNC)) {
        PrintForm f;
        QString e;
        if (!paymentOrder(s, h, p, bank, unc, idct, &f, &e))
            return fail(e);
        plan->forms.append(f);
    }
    if (unc)
        return true;

    // Journal passes.
    const bool proper = !matches(type, "Phi?u thu*") && !matches(type, "Phi?u chi*") && !matches(type, "Phi?u xu?t*")
                        && !matches(type, "Phi?u nh?p*");
    // A single line may go without some of the sheets; InPIN turns this exception off.
    const bool single = lines.size() == 1 && !s.InPIN;
    QString a4;
    bool printedByType = false;
    // Pass 2 runs only for a proper type and makes the sheet named by type. Pass 1 makes the
    // summary when Intonghop is set and there is more than a single line; otherwise the detailed
    // sheet, unless pass 2 has printed or a single cash line makes it needless. A proper type with
    // three lines thus gets two sheets with Intonghop and one without.
    for (int pass = proper ? 2 : 1; pass > 0; --pass) {
        int variant;
        if (s.Intonghop && pass == 1) {
            if (single)
                break;
            variant = 0;
        } else if (printedByType && pass == 1) {
            break;
        } else if (pass == 2) {
            variant = 1;
            printedByType = true;
        } else {
            if (single && (cashIn || cashOut))
                break;
            variant = 2;
        }
        plan->forms.append(journalSheet(s, h, p, variant, type, estimate, a4, idct));
    }
    return true;
}
