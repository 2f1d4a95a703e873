/*
 * Works out how the line grid reacts when the cursor moves or a cell changes: which account
 * messages to show, which balances to refresh, what to fill in and which column to scroll to. The
 * functions read the VoucherLine and return a message, a call or a column for the grid to act on;
 * completeLine alone changes the line. Two things live on between calls and belong to the caller:
 * the text of pairs already questioned, and the ColumnGroups that remember each group's first
 * column.
 */
#include "vouchers/GridRules.h"

#include "common/NumberText.h"
#include "ledger/KtraTaikhoan.h"
#include "ledger/AssetPostings.h"
#include "ledger/KtrabuttoanVTTS.h"
#include "vouchers/AmountCells.h"

namespace {
using C = LineColumn;

// Compares the first three characters, so sub-account "3311" counts as 331 and an empty code fits
// nothing.
bool oneOf(const QString &code, std::initializer_list<const char *> list)
{
    const QString head = code.left(3);
    for (const char *p : list)
        if (head == QLatin1String(p))
            return true;
    return false;
}
} // namespace

QString accountLeftMessage(const QString &code)
{
    if (code.isEmpty())
        return {};
    // Results other than 1 and 2 count as an account that may be used.
    switch (KtraTKchitiet(code)) {
    case 1:
        return QStringLiteral("Không có tài khoản ") + code + QStringLiteral(" trong hệ thống tài khoản đang dùng!");
    case 2:
        return QStringLiteral("Không dùng tài khoản ") + code
            + QStringLiteral(" được vì tài khoản này có chi tiết, phải chọn tài khoản chi tiết!");
    default:
        return {};
    }
}

QString cellMoveMessage(const VoucherLine &l, int lastColumn, int column, bool sameLine, QString &warned,
                        bool pickListOpen)
{
    const bool leftAccount = lastColumn == int(C::TKno) || lastColumn == int(C::TKco);
    if (!leftAccount || !sameLine)
        return {};
    QString message = accountLeftMessage(l.cell(lastColumn));
    // An open pick list silences only a faulty account. When the account is in order, the question
    // about the pair below can still be asked.
    if (!message.isEmpty() && pickListOpen)
        return {};
    const QString debit = l.cell(C::TKno), credit = l.cell(C::TKco);
    // The pair is judged once the cursor has left both account cells and both are filled; until
    // then the user may still be completing it.
    if (column == int(C::TKno) || column == int(C::TKco) || debit.isEmpty() || credit.isEmpty())
        return message;
    // The brackets keep one pair from being found inside another: "111,33" occurs in "111,331",
    // but "(111,33)" does not occur in "(111,331)".
    const QString pair = QLatin1Char('(') + debit + QLatin1Char(',') + credit + QLatin1Char(')');
    if (KtraquanheTK(debit, credit) || warned.contains(pair))
        return message;
    warned += pair;
    // Each message on a line of its own.
    if (!message.isEmpty())
        message += QLatin1Char('\n');
    return message + QStringLiteral("Cần kiểm tra lại việc định khoản nợ, có đã chính xác chưa ? \n(TK nợ : ") + debit
        + QStringLiteral("; TK có : ") + credit + QLatin1Char(')');
}

QString budgetItemNotNeeded(const VoucherLine &l, int column)
{
    if ((column != int(C::MucCD) && column != int(C::TieumucCD)) || l.cell(C::MucCD).isEmpty())
        return {};
    const auto payable = {"312", "313", "331", "334"};
    const auto budget = {"661", "511", "341", "353", "354", "631", "531"};
    const QString d = l.cell(C::TKno), c = l.cell(C::TKco);
    // Debit 331 with credit 111 gives the message, since neither side is a budget account. Debit
    // 331 with credit 661 gives none.
    if ((oneOf(d, payable) && !oneOf(c, budget)) || (oneOf(c, payable) && !oneOf(d, budget)))
        return QStringLiteral("Không cần áp mã mục cho định khoản ") + d + QLatin1Char('-') + c;
    return {};
}

QVector<BalanceCall> liveBalanceCalls(const VoucherLine &l, int column)
{
    const auto call = [&](C account, C bank) {
        return BalanceCall{l.cell(account), l.cell(C::Loaitien), l.cell(bank)};
    };
    const auto begins = [&](C c, const char *p) { return l.cell(c).startsWith(QLatin1String(p)); };
    const C col = C(column);
    QVector<BalanceCall> calls;
    // A currency change suits both branches, so with 111 on both sides only the debit account is
    // called.
    if ((col == C::TKno || col == C::Loaitien) && begins(C::TKno, "111"))
        calls << call(C::TKno, C::TaikhoanNHno);
    else if ((col == C::TKco || col == C::Loaitien) && begins(C::TKco, "111"))
        calls << call(C::TKco, C::TaikhoanNHco);
    // A deposit is identified by its bank account number, so nothing is called while that cell is
    // empty.
    if ((col == C::NHno || col == C::TaikhoanNHno || col == C::TKno) && !l.cell(C::TaikhoanNHno).isEmpty()
        && begins(C::TKno, "112"))
        calls << call(C::TKno, C::TaikhoanNHno);
    else if ((col == C::TKco || col == C::NHco || col == C::TaikhoanNHco) && !l.cell(C::TaikhoanNHco).isEmpty()
             && begins(C::TKco, "112"))
        calls << call(C::TKco, C::TaikhoanNHco);
    return calls;
}

// The debit side wins when both accounts begin with 11. For such a transfer Ktrasodutien takes
// both sides from its context.
std::optional<BalanceCall> lineBalanceCall(const VoucherLine &l)
{
    if (l.cell(C::TKno).startsWith(QLatin1String("11")))
        return BalanceCall{l.cell(C::TKno), l.cell(C::Loaitien), l.cell(C::TaikhoanNHno)};
    if (l.cell(C::TKco).startsWith(QLatin1String("11")))
        return BalanceCall{l.cell(C::TKco), l.cell(C::Loaitien), l.cell(C::TaikhoanNHco)};
    return std::nullopt;
}

void completeLine(VoucherLine &l, int column, bool severalFundingSources)
{
    if (l.cell(C::Loaitien).trimmed().isEmpty())
        l.cell(C::Loaitien) = QStringLiteral("Đồng Việt Nam");
    if (!severalFundingSources)
        return;
    QString &no = l.cell(C::KPno), &co = l.cell(C::KPco);
    // Only the side just edited is copied, and only into an empty one, so a source already given
    // is not overwritten.
    if (column == int(C::KPno) && !no.trimmed().isEmpty() && co.trimmed().isEmpty())
        co = no;
    else if (column == int(C::KPco) && !co.isEmpty() && no.isEmpty())
        no = co;
}

bool isAssetPostingLine(const VoucherLine &l, const QString &linkCTTS)
{
    return isAssetLine({l.cell(C::TKno), l.cell(C::TKco), l.cell(C::MasoVTTS), l.cell(C::TenVTTS), linkCTTS,
                        l.cell(C::LoaibuttoanTS)});
}

bool changesTotal(int column)
{
    return isAmountColumn(column);
}

QString totalText(qint64 thousandths)
{
    const double dong = double(thousandths) / 1000.0;
    return dong == 0 ? QString() : Dinhdangso(dong, 0);
}

int columnGroup(int column)
{
    if (column <= 11)
        return 1;
    if (column <= 16)
        return 2;
    if (column <= 18)
        return 3;
    return 4;
}

std::optional<int> Hiennhomcot(ColumnGroups &g, int column, int firstShown, int gridWidth)
{
    const int previous = g.previous;
    // Stored before the first return, so that the next call measures its step from this column
    // even when nothing scrolls.
    g.previous = column;
    // A step of at most one column onto 14 to 17 leaves the view alone: moving from 16 to 17
    // enters another group without scrolling.
    if (qAbs(column - previous) <= 1 && column >= 14 && column <= 17)
        return std::nullopt;
    const int group = columnGroup(column);
    int &entry = g.first[size_t(group - 1)];
    if (group == 1) {
        if (entry == -1) {
            // Column 0 has width 0 when hidden, and then column 1 opens the group.
            entry = g.widths[0] > 0 ? 0 : 1;
            return entry;
        }
        return entry != firstShown ? std::optional<int>(entry) : std::nullopt;
    }
    if (entry != -1)
        return entry != firstShown ? std::optional<int>(entry) : std::nullopt;
    const int last = group == 2 ? 16 : group == 3 ? 18 : 24;
    int sum = 0, result = 0;
    // Walks left from the group's last column while the widths fit. With columns of 1000 and a
    // grid of 5500 the limit is 5000: for group 2, columns 16 down to 12 add up to 5000 and column
    // 11 would exceed it, so 12 is shown first.
    for (int i = last; i >= 0; --i) {
        sum += g.widths[size_t(i)];
        if (sum > gridWidth - 500)
            break;
        result = i;
    }
    entry = result;
    return entry;
}
