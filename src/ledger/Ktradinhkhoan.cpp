#include "ledger/Ktradinhkhoan.h"

#include "platform/db/Recordset.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"

namespace {

// Three-valued logic: a test on a null column is undecided, and an
// undecided condition counts as not met.
enum class Tri { No, Unknown, Yes };

Tri tri(bool b) { return b ? Tri::Yes : Tri::No; }
Tri all(Tri a, Tri b) { return (a == Tri::No || b == Tri::No) ? Tri::No : (a == Tri::Yes && b == Tri::Yes) ? Tri::Yes : Tri::Unknown; }
Tri any(Tri a, Tri b) { return (a == Tri::Yes || b == Tri::Yes) ? Tri::Yes : (a == Tri::No && b == Tri::No) ? Tri::No : Tri::Unknown; }
Tri negate(Tri a) { return a == Tri::Unknown ? a : tri(a == Tri::No); }
bool met(Tri a) { return a == Tri::Yes; }

const char *const kColumns[] = {
    "matkno", "matkco", "loaitien", "StrSotienngoaite", "tennguonkinhphino", "tennguonkinhphico",
    "MucNSCD", "TieumucNSCD", "ChitieuNSCD", "TenVTTS", "Strsoluong", "Strdongia",
    "tendoituongno", "tendoituongco", "tenphongbanno", "tenphongbanco",
    "SHtaikhoannganhangno", "SHtaikhoannganhangco"};

class Line {
public:
    explicit Line(const Recordset &rs) : m_rs(rs) {}
    QVariant value(const char *c) const { return m_rs.value(QLatin1String(c)); }
    QString text(const char *c) const { return value(c).toString(); }   // null joins as ""
    Tri like(const char *c, const char *pattern) const
    {
        const QVariant v = value(c);
        return v.isNull() ? Tri::Unknown : tri(matchesPattern(v.toString(), QLatin1String(pattern)));
    }
    Tri empty(const char *c) const
    {
        const QVariant v = value(c);
        return v.isNull() ? Tri::Unknown : tri(v.toString().isEmpty());
    }
    Tri trimmedEmpty(const char *c) const
    {
        const QVariant v = value(c);
        return v.isNull() ? Tri::Unknown : tri(v.toString().trimmed().isEmpty());
    }
    // "," + the first three characters + "," occurs in the set (null joins as "").
    bool inSet(const char *c, const char *set) const
    {
        return QLatin1String(set).contains(QLatin1Char(',') + text(c).left(3) + QLatin1Char(','));
    }

private:
    const Recordset &m_rs;
};

} // namespace

bool Ktradinhkhoan(const Recordset &rs)
{
    QString &t = app().Noidungthongbao;
    t.clear();
    if (!app().Dungtaikhoan || rs.recordCount() == 0)
        return true;
    for (const char *c : kColumns)
        if (!rs.hasField(QLatin1String(c)))
            return false;
    const Line l(rs);

    // 1. Not posted (an off-balance account "00*" may stand alone).
    if (met(all(any(l.trimmedEmpty("matkno"), l.trimmedEmpty("matkco")),
                 negate(any(l.like("matkno", "00*"), l.like("matkco", "00*"))))))
        t = QStringLiteral("Chưa định khoản; ");

    // 2. Foreign-currency cash or deposit account.
    const Tri foreignAccount = any(l.like("matkno", "11?2*"), l.like("matkco", "11?2*"));
    const Tri vndCurrency = any(l.like("loaitien", "*t nam*"), l.empty("loaitien"));
    const Tri noForeign = l.empty("StrSotienngoaite");
    if (met(all(foreignAccount, any(vndCurrency, noForeign)))) {
        t += QStringLiteral("Nếu đã định khoản 1112 hoặc 1122 thì ");
        if (met(vndCurrency))
            t += QStringLiteral("phải dùng tên loại tiền ngoại tệ");
        if (met(vndCurrency) && met(noForeign))
            t += QStringLiteral(" và ");
        if (met(noForeign))
            t += QStringLiteral("phải có số tiền ngoại tệ");
        t += QStringLiteral("; ");
    }

    // 3. Foreign amount.
    const QString amount = l.text("StrSotienngoaite");
    if (met(negate(noForeign))) {
        if (met(vndCurrency))
            t += QStringLiteral("Phải dùng tên loại tiền ngoại tệ của số tiền NT ") + amount + QStringLiteral("; ");
        if (met(all(negate(foreignAccount), negate(all(l.like("matkno", "661*"), l.like("matkco", "312*"))))))
            t += QStringLiteral(" Phải dùng mã TK ngoại tệ 1112 hoặc 1122 ứng với số tiền NT ") + amount
                 + QStringLiteral("; ");
    } else if (met(negate(l.like("loaitien", "*t nam*")))) {
        t += QStringLiteral("Phải dùng loại tiền là Đồng Việt Nam ") + QStringLiteral("; ");
    }

    // 4. Union budget codes, for union funding sources.
    if (met(any(l.like("tennguonkinhphino", "* C?"), l.like("tennguonkinhphico", "* C?")))) {
        const char *payable = ",312,313,331,334,", *spending = ",661,511,341,353,354,631,531,";
        const bool pair = (l.inSet("matkno", payable) && !l.inSet("matkco", spending))
                          || (l.inSet("matkco", payable) && !l.inSet("matkno", spending));
        if (pair && met(any(negate(l.empty("MucNSCD")), negate(l.empty("TieumucNSCD")))))
            t += QStringLiteral("Không áp mã số mục, tiểu mục cho định khoản này; ");
        const char *funds = ",341,353,354,461,";
        const Tri budgeted = any(any(any(l.like("matkno", "5*"), l.like("matkco", "5*")),
                                     any(l.like("matkno", "661*"), l.like("matkco", "661*"))),
                                 tri(l.inSet("matkno", funds) || l.inSet("matkco", funds)));
        const Tri missing = any(any(l.empty("MucNSCD"), l.empty("TieumucNSCD")), l.empty("ChitieuNSCD"));
        if (met(all(budgeted, missing)))
            t += QStringLiteral("Thiếu mã số mục, tiểu mục, chỉ tiêu ngân sách CĐ; ");
    }

    // 5. Materials; 6. assets, when the materials test does not hold.
    if (met(any(l.like("matkno", "15*"), l.like("matkco", "15*")))) {
        if (met(any(any(l.empty("TenVTTS"), l.empty("Strsoluong")), l.empty("Strdongia"))))
            t += QStringLiteral("Thiếu tên, số lượng, đơn giá vật tư hàng hoá; ");
    } else {
        const Tri increase = all(any(l.like("matkno", "211*"), l.like("matkno", "213*")), l.like("matkco", "11*"));
        const Tri decrease = all(any(l.like("matkco", "211*"), l.like("matkco", "213*")), l.like("matkno", "466*"));
        const Tri offBalance = any(l.like("matkno", "005*"), l.like("matkco", "005*"));
        if (met(any(any(increase, decrease), offBalance))
            && met(any(l.empty("TenVTTS"), l.empty("Strsoluong"))))
            t += QStringLiteral("Thiếu tên, số lượng tài sản, dụng cụ lâu bền; ");
    }

    // 7. Parties and units.
    const QString counterpart = QStringLiteral("-311-312-313-331-341-342-354-462-465-662-");
    auto needsName = [&](const char *account, const char *party, const char *unit) {
        const QVariant a = l.value(account);
        const Tri listed = a.isNull() ? Tri::Unknown : tri(counterpart.contains(a.toString().left(3), Qt::CaseInsensitive));
        return met(all(all(listed, negate(l.empty(account))), all(l.trimmedEmpty(party), l.trimmedEmpty(unit))));
    };
    if (needsName("matkno", "tendoituongno", "tenphongbanno"))
        t += QStringLiteral("Thiếu tên đơn vị nợ hoặc đối tượng nợ ứng với TK ") + l.text("matkno") + QStringLiteral("; ");
    if (needsName("matkco", "tendoituongco", "tenphongbanco"))
        t += QStringLiteral("Thiếu tên đơn vị có hoặc đối tượng có ứng với TK ") + l.text("matkco") + QStringLiteral("; ");

    // 8. Bank accounts, at most one message.
    if (met(all(l.like("matkno", "112*"), l.empty("SHtaikhoannganhangno"))))
        t += QStringLiteral("Thiếu tên, số hiệu TK ngân hàng Nợ ứng với TK nợ ") + l.text("matkno") + QStringLiteral("; ");
    else if (met(all(l.like("matkco", "112*"), l.empty("SHtaikhoannganhangco"))))
        t += QStringLiteral("Thiếu tên, số hiệu TK ngân hàng Có ứng với TK có ") + l.text("matkco") + QStringLiteral("; ");
    return true;
}
