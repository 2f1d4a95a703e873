/*
 * Tests one voucher line against the posting rules and appends a message to the shared notice text
 * for each rule it breaks. The needed columns are checked first and copied once into a small text
 * holder, then the numbered blocks run in order on those copies, using wildcard patterns and sets
 * of three-character prefixes. The returned value tells whether the rules could be applied, not
 * whether the line passed: a caller has to look at the notice text for that.
 */
#include "ledger/Ktradinhkhoan.h"

#include "platform/db/Recordset.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"

#include <cstring>

namespace {

// Serves both as the list of columns that must exist and as the index of the copied texts, so a
// rule that reads a further column needs its name added here, in the same letter case as in the
// rule.
const char *const kColumns[] = {
    "matkno", "matkco", "loaitien", "StrSotienngoaite", "tennguonkinhphino", "tennguonkinhphico",
    "MucNSCD", "TieumucNSCD", "ChitieuNSCD", "TenVTTS", "Strsoluong", "Strdongia",
    "tendoituongno", "tendoituongco", "tenphongbanno", "tenphongbanco",
    "SHtaikhoannganhangno", "SHtaikhoannganhangco"};

constexpr int kColumnCount = int(sizeof kColumns / sizeof kColumns[0]);

// The line's texts, read once; a missing value (a file written before empty
// texts were stored as '') reads as the empty text.
class Line {
public:
    // The field indexes are used without a test, so the caller must have confirmed with hasField
    // that the columns exist.
    explicit Line(const Recordset &rs)
    {
        for (int i = 0; i < kColumnCount; ++i)
            m_texts[i] = rs.value(rs.fieldIndex(QLatin1String(kColumns[i]))).toString();
    }
    // A name that is not in kColumns yields an empty text, which a rule cannot tell from a missing
    // value. The static empty string is there because a reference is returned.
    const QString &text(const char *c) const
    {
        for (int i = 0; i < kColumnCount; ++i)
            if (std::strcmp(kColumns[i], c) == 0)
                return m_texts[i];
        static const QString none;
        return none;
    }
    bool like(const char *c, const char *pattern) const { return matchesPattern(text(c), QLatin1String(pattern)); }
    bool empty(const char *c) const { return text(c).isEmpty(); }
    bool trimmedEmpty(const char *c) const { return text(c).trimmed().isEmpty(); }
    // "," + the first three characters + "," occurs in the set.
    bool inSet(const char *c, const char *set) const
    {
        // The code 3121 becomes ",312," and is found in ",312,313,". The commas keep a short code
        // such as 31 from matching inside 312, and an empty code gives ",,", which the sets do not
        // contain.
        return QLatin1String(set).contains(QLatin1Char(',') + text(c).left(3) + QLatin1Char(','));
    }

private:
    QString m_texts[kColumnCount];
};

} // namespace

bool Ktradinhkhoan(const Recordset &rs)
{
    QString &t = app().Noidungthongbao;
    // Cleared before the early returns, so no message of a previously checked line survives them.
    t.clear();
    if (!app().Dungtaikhoan || rs.recordCount() == 0)
        return true;
    for (const char *c : kColumns)
        if (!rs.hasField(QLatin1String(c)))
            return false;
    const Line l(rs);

    // 1. Not posted (an off-balance account "00*" may stand alone).
    if ((l.trimmedEmpty("matkno") || l.trimmedEmpty("matkco")) && !(l.like("matkno", "00*") || l.like("matkco", "00*")))
        t = QStringLiteral("Chưa định khoản; ");

    // 2. Foreign-currency cash or deposit account.
    const bool foreignAccount = l.like("matkno", "11?2*") || l.like("matkco", "11?2*");
    const bool vndCurrency = l.like("loaitien", "*t nam*") || l.empty("loaitien");
    const bool noForeign = l.empty("StrSotienngoaite");
    // Debit 1112 with no currency name and no foreign amount breaks both halves, and the two
    // demands are joined by " và " into one message.
    if (foreignAccount && (vndCurrency || noForeign)) {
        t += QStringLiteral("Nếu đã định khoản 1112 hoặc 1122 thì ");
        if (vndCurrency)
            t += QStringLiteral("phải dùng tên loại tiền ngoại tệ");
        if (vndCurrency && noForeign)
            t += QStringLiteral(" và ");
        if (noForeign)
            t += QStringLiteral("phải có số tiền ngoại tệ");
        t += QStringLiteral("; ");
    }

    // 3. Foreign amount.
    const QString amount = l.text("StrSotienngoaite");
    // With a foreign amount, the currency must not be the dong and one side must be a foreign cash
    // account, except for debit 661 with credit 312. Without one, the currency must be named as
    // the dong: an empty name counts as dong in vndCurrency but still gets the message in the else
    // branch.
    if (!noForeign) {
        if (vndCurrency)
            t += QStringLiteral("Phải dùng tên loại tiền ngoại tệ của số tiền NT ") + amount + QStringLiteral("; ");
        if (!foreignAccount && !(l.like("matkno", "661*") && l.like("matkco", "312*")))
            t += QStringLiteral(" Phải dùng mã TK ngoại tệ 1112 hoặc 1122 ứng với số tiền NT ") + amount
                 + QStringLiteral("; ");
    } else if (!l.like("loaitien", "*t nam*")) {
        t += QStringLiteral("Phải dùng loại tiền là Đồng Việt Nam ") + QStringLiteral("; ");
    }

    // 4. Union budget codes, for union funding sources.
    if (l.like("tennguonkinhphino", "* C?") || l.like("tennguonkinhphico", "* C?")) {
        const char *payable = ",312,313,331,334,", *spending = ",661,511,341,353,354,631,531,";
        // True when a payable account stands opposite something other than a spending account.
        // Debit 312 with credit 111 must therefore carry no budget codes, while debit 661 with
        // credit 312 may, and the next test even requires them.
        const bool pair = (l.inSet("matkno", payable) && !l.inSet("matkco", spending))
                          || (l.inSet("matkco", payable) && !l.inSet("matkno", spending));
        if (pair && (!l.empty("MucNSCD") || !l.empty("TieumucNSCD")))
            t += QStringLiteral("Không áp mã số mục, tiểu mục cho định khoản này; ");
        const char *funds = ",341,353,354,461,";
        const bool budgeted = l.like("matkno", "5*") || l.like("matkco", "5*") || l.like("matkno", "661*")
                              || l.like("matkco", "661*") || l.inSet("matkno", funds) || l.inSet("matkco", funds);
        if (budgeted && (l.empty("MucNSCD") || l.empty("TieumucNSCD") || l.empty("ChitieuNSCD")))
            t += QStringLiteral("Thiếu mã số mục, tiểu mục, chỉ tiêu ngân sách CĐ; ");
    }

    // 5. Materials; 6. assets, when the materials test does not hold.
    if (l.like("matkno", "15*") || l.like("matkco", "15*")) {
        if (l.empty("TenVTTS") || l.empty("Strsoluong") || l.empty("Strdongia"))
            t += QStringLiteral("Thiếu tên, số lượng, đơn giá vật tư hàng hoá; ");
    } else {
        // An increase is an asset debited against cash or deposits (11x), a decrease an asset
        // credited against 466. Other asset postings, such as debit 211 with credit 331, are not
        // tested for name and quantity.
        const bool increase = (l.like("matkno", "211*") || l.like("matkno", "213*")) && l.like("matkco", "11*");
        const bool decrease = (l.like("matkco", "211*") || l.like("matkco", "213*")) && l.like("matkno", "466*");
        const bool offBalance = l.like("matkno", "005*") || l.like("matkco", "005*");
        if ((increase || decrease || offBalance) && (l.empty("TenVTTS") || l.empty("Strsoluong")))
            t += QStringLiteral("Thiếu tên, số lượng tài sản, dụng cụ lâu bền; ");
    }

    // 7. Parties and units.
    const QString counterpart = QStringLiteral("-311-312-313-331-341-342-354-462-465-662-");
    // Looks up the first three characters, so 3311 counts as 331. Either a party or a unit is
    // enough, and a text of blanks counts as missing.
    auto needsName = [&](const char *account, const char *party, const char *unit) {
        return !l.empty(account) && counterpart.contains(l.text(account).left(3), Qt::CaseInsensitive)
            && l.trimmedEmpty(party) && l.trimmedEmpty(unit);
    };
    if (needsName("matkno", "tendoituongno", "tenphongbanno"))
        t += QStringLiteral("Thiếu tên đơn vị nợ hoặc đối tượng nợ ứng với TK ") + l.text("matkno") + QStringLiteral("; ");
    if (needsName("matkco", "tendoituongco", "tenphongbanco"))
        t += QStringLiteral("Thiếu tên đơn vị có hoặc đối tượng có ứng với TK ") + l.text("matkco") + QStringLiteral("; ");

    // 8. Bank accounts, at most one message.
    if (l.like("matkno", "112*") && l.empty("SHtaikhoannganhangno"))
        t += QStringLiteral("Thiếu tên, số hiệu TK ngân hàng Nợ ứng với TK nợ ") + l.text("matkno") + QStringLiteral("; ");
    else if (l.like("matkco", "112*") && l.empty("SHtaikhoannganhangco"))
        t += QStringLiteral("Thiếu tên, số hiệu TK ngân hàng Có ứng với TK có ") + l.text("matkco") + QStringLiteral("; ");
    return true;
}
