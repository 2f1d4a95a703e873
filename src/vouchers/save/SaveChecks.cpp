/*
 * Tests a voucher before it is written and puts each problem into words for the user. The header
 * check keeps a single message, while the panel and line checks gather every problem they find
 * into one text. The line rules work on cell texts and a small context of unit options, and
 * firstLineErrorMessage runs them until a line fails. Only the search for a duplicate code queries
 * the finance file, so it alone reports a read failure apart from its message. In the other checks
 * an empty text means a pass.
 */
#include "vouchers/save/SaveChecks.h"

#include "common/DateText.h"
#include "common/NumberText.h"
#include "common/Dsthamkhao.h"
#include "ledger/KtraTaikhoan.h"
#include "platform/db/Database.h"
#include "platform/text/Val.h"
#include "platform/text/Wildcard.h"
#include "vouchers/NameIn.h"
#include "vouchers/Numbering.h"
#include "vouchers/save/SaveStatements.h"

namespace {

const QString kBreak = QStringLiteral("\r\n");

// Text made only of spaces counts as not filled in.
bool blank(const QString &s)
{
    return s.trimmed().isEmpty();
}

// Searches a shared list again read from its file.
bool listHas(Recordset &list, bool reread, const QString &field, const QString &name)
{
    if (reread)
        list.requery();
    // A list that is not open finds nothing, so the name is reported as missing from it.
    return list.isOpen() && list.findFirst(field, name);
}

} // namespace

// The dashes on both sides make the match cover a whole entry: "3531" is searched as "-353-" and
// found in "-353-511-". A code shorter than three characters is in no list.
bool prefixInList(const QString &code, const QString &list)
{
    return code.size() >= 3 && list.contains(QLatin1Char('-') + code.left(3) + QLatin1Char('-'), Qt::CaseInsensitive);
}

// One message is kept and a later check replaces an earlier one, so a missing or locked date is
// shown in place of a problem with the number.
QString headerCheckMessage(const VoucherHeader &h, const QString &soct, const QString &Ngaykhoaso)
{
    QString message;
    if (blank(h.loaict) || blank(soct) || blank(h.sohieuct))
        message = QStringLiteral("Phải nhập loại chứng từ, số chứng từ và số hiệu chứng từ!");
    else if (const QString problem = voucherNumberProblem(soct); !problem.isEmpty())
        message = problem;
    if (blank(h.ngayct) || blank(h.Ngaynhap)) {
        message = QStringLiteral("Phải điền ngày chứng từ và ngày nhập chứng từ!");
    } else {
        // Both dates and the lock date go through Chuanhoangay so that like is compared with like.
        // Equality is refused too: a voucher dated on the lock day itself does not pass.
        const QString lock = Chuanhoangay(Ngaykhoaso);
        if (Chuanhoangay(h.ngayct) <= lock || Chuanhoangay(h.Ngaynhap) <= lock)
            message = QStringLiteral("Chỉ được nhập ngày chứng từ hoặc ngày nhập sau ngày khoá sổ kế toán ")
                    + Ngaykhoaso;
    }
    return message;
}

// A box is tested only when its Shown flag is set, except the amount, which is always required.
// The items are independent, so the user sees all of them at once.
QString panelCheckMessage(const PanelInput &p, const QString &code, const QString &name, bool DonviDNHCSN)
{
    QStringList items;
    if (p.nguoigiaodichShown && blank(p.nguoigiaodich))
        items << QStringLiteral("- Cần nhập tên người hoặc tên đơn vị giao dịch vào ô '") + p.lblnguoigiaodich
                     + QLatin1Char('\'');
    if (p.noidungShown && blank(p.noidunggiaodich))
        items << QStringLiteral("- Cần nhập nội dung giao dịch.");
    // The caption is quoted without its last character, so "ABC:" gives "ABC". qMin keeps an empty
    // caption from being cut by more than its length, which chopped() does not allow.
    if (p.taikhoanNHShown && blank(p.taikhoanNH))
        items << QStringLiteral("- Cần nhập ") + p.lbltaikhoanNH.trimmed().chopped(qMin<qsizetype>(1, p.lbltaikhoanNH.trimmed().size()))
                     + QLatin1Char('.');
    if (p.SHnocoShown && blank(p.SHtaikhoannganhangnoco))
        items << (matchesPattern(p.lbltaikhoanNHnoco, QStringLiteral("*chuyển*"))
                      ? QStringLiteral("- Cần nhập tài khoản ngân hàng chuyển tiền.")
                      : QStringLiteral("- Cần nhập tài khoản ngân hàng nhận tiền."));
    // Zero counts as not filled in. amountProblem is asked only about an amount that is not zero,
    // so this box adds one item at most.
    if (blank(p.strsotienvnd) || Val(p.strsotienvnd) == 0)
        items << QStringLiteral("- Cần nhập ô số tiền.");
    else if (const QString problem = amountProblem(p.strsotienvnd); !problem.isEmpty())
        items << QStringLiteral("- Ô số tiền: ") + problem;
    if (p.mucShown) {
        const QString muc = p.mucNSCD;
        if (blank(muc)) {
            const QString &l = p.lblmuc;
            // The order matters: a caption starting "Ghi giảm mục thu" also fits "*thu*", and
            // would get the plain message if that pattern came first.
            items << (matchesPattern(l, QStringLiteral("Ghi giảm mục thu*"))   ? QStringLiteral("- Cần nhập mục thu phải ghi giảm.")
                      : matchesPattern(l, QStringLiteral("Ghi giảm mục chi*")) ? QStringLiteral("- Cần nhập mục chi phải ghi giảm.")
                      : matchesPattern(l, QStringLiteral("*thu*"))            ? QStringLiteral("- Cần nhập mục thu NSCĐ.")
                                                                              : QStringLiteral("- Cần nhập mục chi NSCĐ."));
        }
        const QString &panel = p.Manghiepvu;
        // The limits are compared as text: "221" lies between "22" and "24" and passes, while
        // "241" sorts after "24" and is refused. An empty item is skipped because it was reported
        // above.
        if ((matchesPattern(panel, QStringLiteral("TKPT*")) || matchesPattern(panel, QStringLiteral("GTT*")))
            && !muc.isEmpty() && (muc < QLatin1String("22") || muc > QLatin1String("24")))
            items << QStringLiteral("- Cần nhập đúng các mục thu từ 22 đến 24.");
        if ((matchesPattern(panel, QStringLiteral("CKPT*")) || matchesPattern(panel, QStringLiteral("GCT*")))
            && !muc.isEmpty() && (muc < QLatin1String("27") || muc > QLatin1String("35")))
            items << QStringLiteral("- Cần nhập đúng các mục chi từ 27 đến 35.");
        if (!DonviDNHCSN && (muc == QLatin1String("22") || muc == QLatin1String("24"))
            && p.tieumucNSCD == QLatin1String("00"))
            items << QStringLiteral("- CĐ cấp trên cơ sở khi nhập mục thu 22, 24 phải chọn tiểu mục 01, 021 ..., "
                                    "không dùng tiểu mục '00'");
    }
    // The business name picks the wording; a name that fits none of the three patterns adds no
    // item for the empty box.
    if (p.tendoituongShown && blank(p.tendoituongnoco)) {
        if (matchesPattern(name, QStringLiteral("*x? h?i*")))
            items << QStringLiteral("- Cần nhập tên quỹ.");
        else if (matchesPattern(name, QStringLiteral("*cho vay*")))
            items << QStringLiteral("- Cần nhập tên khoản cho vay, đầu tư.");
        else if (matchesPattern(name, QStringLiteral("*ph?i tr*")))
            items << QStringLiteral("- Cần nhập tên khoản phải trả.");
    }
    if (nameIn(code, {"TUTM", "TUTG", "CDTTCTM", "CDTTCTG", "CTGTM", "CTGTG", "TTUTM", "TTUTG", "TDTTCTM", "TDTTCTG",
                     "TTGTM", "TTGTG"})) {
        // Codes ending in TUTM, here TUTM and TTUTM, take the party from nguoigiaodich; the other
        // codes of the list take it from tendoituongnoco. An empty party is not searched for.
        const QString party = (matchesPattern(code, QStringLiteral("*TUTM")) ? p.nguoigiaodich : p.tendoituongnoco).trimmed();
        if (!party.isEmpty() && !listHas(ds().Dsdoituong, true, QStringLiteral("tendoituong"), party))
            items << QStringLiteral("- Cần dùng F5 để nhập đúng tên đối tượng từ bảng đối tượng.");
    }
    if (nameIn(code, {"TCDTG", "TCDTM", "CCDTG", "CCDTM"})) {
        // byPayer picks the box and also decides whether the list is read again: TCDTG and CCDTG
        // search a fresh Dsphongban, TCDTM and CCDTM search it as it stands.
        const bool byPayer = matchesPattern(code, QStringLiteral("*CDTG"));
        const QString unit = (byPayer ? p.nguoigiaodich : p.tendoituongnoco).trimmed();
        if (!unit.isEmpty() && !listHas(ds().Dsphongban, byPayer, QStringLiteral("tenphongban"), unit))
            items << QStringLiteral("- Cần dùng F5 để nhập đúng tên đơn vị từ bảng đơn vị.");
    }
    // Without this return the alignment mark alone would make a text that is not empty, and so a
    // refusal.
    if (items.isEmpty())
        return {};
    return QStringLiteral("(căn trái)") + kBreak + items.join(kBreak);
}

// The result tells only whether the file could be read: a duplicate gives true with *message
// filled. A caller must look at both.
bool duplicateCodeMessage(KeptStatements &kept, Database &finance, const QString &loaict, const QString &sohieuct,
                          qint64 exceptId, QString *message, QString *error)
{
    message->clear();
    const QString table = isPaymentOrderType(loaict) ? QStringLiteral("UNC") : QStringLiteral("chungtu");
    QString sql = QStringLiteral("SELECT 1 FROM main.") + table + QStringLiteral(" WHERE loaict = ? AND sohieuct = ?");
    QVariantList params{loaict, sohieuct};
    // The id condition is added only when needed. With the two tables this makes at most four
    // different texts, so few statements are kept; the values themselves are bound.
    if (exceptId != 0) {
        sql += QStringLiteral(" AND id <> ?");
        params << exceptId;
    }
    bool found = false;
    if (!kept.run(finance, sql + QStringLiteral(" LIMIT 1"), params, [&](sqlite3_stmt *) { found = true; })) {
        if (error)
            *error = finance.lastError();
        return false;
    }
    if (found)
        *message = QStringLiteral("Đã có chứng từ dùng số hiệu '") + sohieuct + QStringLiteral("'.") + kBreak
                 + QStringLiteral("Cần dùng số chứng từ khác hoặc thêm")
                 + QStringLiteral(" chữ a, b... vào đuôi số hiệu CT đang dùng, ví dụ ") + sohieuct
                 + QStringLiteral("a.");
    return true;
}

// Each rule adds its own message and none stops the others, so the user can correct the whole line
// at once. The rules on accounts in the Dungtaikhoan block are skipped when the unit does not use
// accounts; the later ones always run.
QString lineErrors(const VoucherLine &l, const LineRuleContext &c)
{
    QString out;
    auto add = [&](const QString &m) { out += m + kBreak; };
    const QString no = l.cell(LineColumn::TKno), co = l.cell(LineColumn::TKco);
    const QString amount = l.cell(LineColumn::SotienVND), posting = l.cell(LineColumn::LoaibuttoanTS);
    const QString foreign = l.cell(LineColumn::Sotienngoaite), currency = l.cell(LineColumn::Loaitien);
    const QString code = l.cell(LineColumn::MasoVTTS), muc = l.cell(LineColumn::MucCD);
    const QString tieumuc = l.cell(LineColumn::TieumucCD);

    if (blank(c.loaict) || c.loaict.compare(kTatcaCT, Qt::CaseInsensitive) == 0)
        add(QStringLiteral("- Phải chọn đúng loại chứng từ hợp lệ."));
    // A line with an asset posting may leave the amount empty.
    if (amount.isEmpty() && posting.isEmpty())
        add(QStringLiteral("- Phải nhập số tiền VNĐ hoặc phải xoá dòng này."));
    static const std::pair<LineColumn, const char *> amountCells[] = {
        {LineColumn::SotienVND, "Số tiền VNĐ"}, {LineColumn::Tygia, "Tỷ giá"}, {LineColumn::Sotienngoaite, "Số tiền NT"},
        {LineColumn::Soluong, "Số lượng"},      {LineColumn::Dongia, "Đơn giá"}};
    for (const auto &[column, name] : amountCells)
        if (const QString problem = amountProblem(l.cell(column)); !problem.isEmpty())
            add(QStringLiteral("- ") + QString::fromUtf8(name) + QStringLiteral(": ") + problem);
    if (c.Dungtaikhoan) {
        // One side may stay empty when the other starts with "00": debit "005" with no credit
        // passes, debit "111" with no credit does not.
        if ((blank(no) || blank(co)) && !no.startsWith(QLatin1String("00")) && !co.startsWith(QLatin1String("00")))
            add(QStringLiteral("- Phải điền mã tài khoản nợ, tài khoản có! "));
        // Result 1 is reported as an unknown account and 2 as one that needs a detail account. An
        // empty account is left to the rule above, and accounts starting with 511 may be used
        // without detail.
        const qint16 kno = KtraTKchitiet(no);
        if (kno == 1 && !blank(no))
            add(QStringLiteral("- Phải nhập lại TK nợ, không có TK ") + no);
        if (kno == 2 && !no.startsWith(QLatin1String("511")))
            add(QStringLiteral("- Phải chọn TK chi tiết của TK nợ ") + no);
        const qint16 kco = KtraTKchitiet(co);
        if (kco == 1 && !blank(co))
            add(QStringLiteral("- Phải nhập lại TK có, không có TK ") + co);
        if (kco == 2 && !co.startsWith(QLatin1String("511")))
            add(QStringLiteral("- Phải chọn TK chi tiết của TK có ") + co);
        // The year is compared as text, which is right for four digits: "2012" is the first to
        // pass, and an empty year leaves the rule off.
        if (c.Niendo > QLatin1String("2011")) {
            struct Swap {
                const char *list, *to;
            };
            // Each entry pairs a list of prefixes with the account to use instead: credit "3531"
            // falls under "-353-511-" and the message names 461.
            static const Swap swaps[] = {{"-353-511-", "461"}, {"-354-", "341"}, {"-312-", "311"}};
            for (const Swap &s : swaps)
                if (prefixInList(co, QLatin1String(s.list)))
                    add(QStringLiteral("- Không dùng TK có là '") + co + QStringLiteral("'. Phải thay bằng TK '")
                        + QLatin1String(s.to) + QStringLiteral("'."));
            for (const Swap &s : swaps)
                if (prefixInList(no, QLatin1String(s.list)))
                    add(QStringLiteral("- Không dùng TK nợ là '") + no + QStringLiteral("'. Phải thay bằng TK '")
                        + QLatin1String(s.to) + QStringLiteral("'."));
        }
    }
    if ((prefixInList(no, QStringLiteral("-211-213-214-005-")) || prefixInList(co, QStringLiteral("-211-213-214-005-")))
        && !blank(code) && posting.isEmpty())
        add(QStringLiteral("- Phải dùng F5 để điền loại bút toán phù hợp vào cột 'Loại bút toán TS'. "));
    // The two tests below exclude each other. A foreign amount needs a currency that is neither
    // empty nor đồng; without a foreign amount the currency must be đồng, so an empty one is
    // reported as well.
    const bool dong = matchesPattern(currency, QStringLiteral("*t nam*"));
    if (!foreign.isEmpty() && (dong || currency.isEmpty()))
        add(QStringLiteral("- Phải dùng tên loại tiền ngoại tệ của số tiền NT ") + foreign);
    if (foreign.isEmpty() && !dong)
        add(QStringLiteral("- Phải dùng F5 để chọn loại tiền là Đồng Việt Nam. "));
    if (blank(l.cell(LineColumn::Diengiai)))
        add(QStringLiteral("- Phải nhập nội dung diễn giải. "));
    // The first character of the code is its group. With an empty code, debit accounts 005 and 213
    // are reported because the group must match exactly, while 211 passes because empty text sorts
    // before "5".
    const QString group = code.left(1);
    if (no.startsWith(QLatin1String("005")) && group != QLatin1String("7"))
        add(QStringLiteral("- Phải chọn loại tài sản nhóm 7 (dụng cụ lâu bền). "));
    if (no.startsWith(QLatin1String("211")) && group.compare(QLatin1String("5"), Qt::CaseInsensitive) > 0)
        add(QStringLiteral("- Phải chọn loại tài sản trong các nhóm 1-5. "));
    if (no.startsWith(QLatin1String("213")) && group != QLatin1String("6"))
        add(QStringLiteral("- Phải chọn loại tài sản nhóm 6 (TSCĐ vô hình). "));
    const bool subItem00 = tieumuc == QLatin1String("00");
    if (!c.DonviDNHCSN && (muc == QLatin1String("22") || muc == QLatin1String("24")) && subItem00)
        add(QStringLiteral("- áp mục ") + muc
            + QStringLiteral(" NSCĐ : Phải chọn tiểu mục 01, 021 ..., không dùng tiểu mục '00'"));
    // Unlike the rule for 22 and 24, this one holds whatever DonviDNHCSN says.
    if ((muc == QLatin1String("29") || muc == QLatin1String("53")) && subItem00)
        add(QStringLiteral("- áp mục ") + muc
            + QStringLiteral(" NSCĐ : Phải chọn tiểu mục 01, 02 ..., không dùng tiểu mục '00'"));
    const QString state = QStringLiteral("Kinh ph? Nh? n??c");
    // The line's own source decides, and the default source counts only when that cell is empty.
    // So a 661 account with an empty source needs MucNSNN if Nguonmacdinh fits the pattern, but
    // not if the line names a source that does not.
    auto stateFunded = [&](const QString &account, const QString &source) {
        return account.left(3) == QLatin1String("661")
            && (matchesPattern(source, state) || (source.isEmpty() && matchesPattern(c.Nguonmacdinh, state)));
    };
    if ((stateFunded(no, l.cell(LineColumn::KPno)) || stateFunded(co, l.cell(LineColumn::KPco))) && blank(l.MucNSNN))
        add(QStringLiteral("- Đang dùng nguồn KP Nhà nước. Cần áp mục NSNN cho định khoản ") + no
            + QStringLiteral(" - ") + co);
    return out;
}

QString voucherTotalMessage(const QVector<VoucherLine> &lines)
{
    qint64 total = 0;
    bool fits = true;
    for (const VoucherLine &l : lines) {
        qint64 amount = 0;
        // Once an amount cannot be read or the sum overflows, fits stays false and the && skips
        // the remaining lines, so a broken total is never compared with the limit.
        fits = fits && readAmount(l.cell(LineColumn::SotienVND), &amount) == AmountReading::Ok
            && !qAddOverflow(total, amount, &total);
    }
    if (fits && total <= kAmountLimit && total >= -kAmountLimit)
        return {};
    // The limit is in the same unit as the amounts read; the message shows it divided by 1000.
    return QStringLiteral("Tổng số tiền của chứng từ vượt quá ") + Dinhdangso(double(kAmountLimit / 1000), 0)
         + QStringLiteral(", không ghi được. Cần tách thành nhiều chứng từ.");
}

// Lines after the first failing one are not checked. *index counts from 0 and the message from 1:
// index 2 is shown as "Dòng 3".
QString firstLineErrorMessage(const QVector<VoucherLine> &lines, const LineRuleContext &c, int *index)
{
    if (index)
        *index = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString errors = lineErrors(lines.at(i), c);
        if (!errors.isEmpty() && index)
            *index = i;
        if (!errors.isEmpty())
            return QStringLiteral("(căn trái)Dòng ") + QString::number(i + 1) + QStringLiteral(" :") + kBreak + errors;
    }
    return {};
}
