/*
 * Keeps running cash and bank balances while a voucher is entered and warns when one falls below
 * zero. Ktrasodutien loads the summary of a kind the first time an account of that kind is
 * checked, lets runPass add the movement being entered to the matching slot, then builds the
 * display and the warning from the slots. BalanceMemory carries the state between calls: cash
 * slots come first, deposit slots after them, and Dalaytonghop names the kinds loaded. Within each
 * kind the used slots stand together from the start, and an empty key marks the end of them.
 */
#include "vouchers/Ktrasodutien.h"

#include "common/NumberText.h"
#include "ledger/Laptonghoptaikhoan.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"
#include "session/Thongbao.h"
#include "vouchers/NapRules.h"

namespace {

const QString kDong = QStringLiteral("Đồng Việt Nam");

bool like(const QString &text, const char *pattern)
{
    return matchesPattern(text, QLatin1String(pattern));
}

bool isDong(const QString &currency)
{
    return like(currency, "*Vi*nam");
}

// Amounts are held in thousandths: 1500000 is shown as 1500 đồng without decimals, while other
// currencies get two. An empty formatted text becomes "0", so a zero balance stays visible.
QString amountText(qint64 thousandths, bool dong)
{
    const QString t = Dinhdangso(thousandths / 1000.0, dong ? 0 : 2);
    return t.isEmpty() ? QStringLiteral("0") : t;
}

// An empty key frees the slot. The old balance may stay behind because a slot gets a new balance
// whenever it gets a key.
void clearSlots(BalanceMemory &m, int first, int end)
{
    for (int i = first; i < end; ++i) {
        m.entries[size_t(i)].key.clear();
        m.entries[size_t(i)].hasNew = false;
    }
}

// A balance that cannot be computed: told once; nothing of it is shown.
void tellFailure(BalanceMemory &m, const QString &reason)
{
    // Checks run repeatedly during entry, so the reason is told once and then held back until
    // Ktrasodutien has loaded successfully again.
    if (m.failureTold)
        return;
    m.failureTold = true;
    Hienthongbao(QStringLiteral("Không tính được số dư tiền mặt, tiền gửi nên chưa hiển thị số dư.") + QStringLiteral("\r\n")
                     + reason,
                 QStringLiteral("ok"));
}

// The stored lines of the voucher under edit are taken out of the
// balances of the entries [first, end). False with the reason when they
// cannot be read.
bool takeOutStoredVoucher(BalanceMemory &m, int first, int end, const BalanceContext &c, QString *error)
{
    for (int i = first; i < end; ++i) {
        BalanceSlot &s = m.entries[size_t(i)];
        if (s.key.isEmpty())
            continue;
        // Cash slots are keyed by account code and deposit slots by bank account number, so the
        // columns compared with the key differ.
        const bool cash = i < BalanceMemory::kCashEnd;
        const QString no = cash ? QStringLiteral("matkno") : QStringLiteral("SHtaikhoannganhangno");
        const QString co = cash ? QStringLiteral("matkco") : QStringLiteral("SHtaikhoannganhangco");
        const QString amount = isDong(s.loaitien) ? QStringLiteral("SotienVND") : QStringLiteral("Sotienngoaite");
        // The sign is reversed to undo what the voucher posted: with a balance of 5000, a stored
        // debit of 1000 gives -1000 and leaves 4000, and a stored credit of 1000 leads to 6000.
        // The column names go in through arg; the bound values must keep the order of the question
        // marks.
        QSqlQuery q = app().DulieuTCCD.query(
            QStringLiteral("SELECT sum(CASE WHEN %1 = ? THEN -%3 ELSE %3 END) FROM chitietct "
                           "WHERE (%1 = ? OR %2 = ?) AND loaitien = ? AND idct = ?")
                .arg(no, co, amount),
            {s.key, s.key, s.key, s.loaitien, c.voucherId});
        if (!q.isActive()) {
            *error = app().DulieuTCCD.lastError();
            return false;
        }
        // Without stored lines for this key the sum is NULL, which reads as 0 and leaves the
        // balance as it was.
        if (q.next())
            s.balance += q.value(0).toLongLong();
    }
    return true;
}

// Fills the entries [first, end) from the account summary of one kind.
// False when the summary failed: the kind stays unloaded (nothing shown,
// tried again on the next check).
bool loadSlots(BalanceMemory &m, int first, int end, bool deposits, const BalanceContext &c)
{
    clearSlots(m, first, end);
    // When editing, the summary ends at the voucher's own date; otherwise it covers the whole year
    // up to 31 December.
    const QString to = isEditing(c.mode) ? c.voucherNgayctchuan : c.Niendo + QStringLiteral("1231");
    const QString grouping = deposits ? QStringLiteral("matk,loaitien, SHtaikhoannganhang ")
                                      : QStringLiteral("matk,loaitien ");
    QString error;
    // Must run before the query below, which reads its result from tonghoptaikhoan.
    if (!Laptonghoptaikhoan(c.Niendo + QStringLiteral("0101"), to, deposits ? "112*" : "111*", {}, {}, {}, {}, {},
                            {}, grouping, 0, &error)) {
        tellFailure(m, error);
        return false;
    }
    QSqlQuery q = app().DulieuHT.query(QStringLiteral(
        "SELECT matk, loaitien, SHtaikhoannganhang, Soducuoikyvndno, Soducuoikyvndco, Soducuoikyngoaiteno, "
        "Soducuoikyngoaiteco FROM tonghoptaikhoan"));
    if (!q.isActive()) {
        tellFailure(m, app().DulieuHT.lastError());
        return false;
    }
    int i = first;
    while (i < end && q.next()) {
        const qint64 no = q.value(3).toLongLong(), co = q.value(4).toLongLong();
        // Accounts with neither a debit nor a credit closing balance in đồng take no slot, which
        // keeps the slots for accounts that hold something.
        if (no <= 0 && co <= 0)
            continue;
        BalanceSlot &s = m.entries[size_t(i++)];
        s.key = q.value(deposits ? 2 : 0).toString();
        s.loaitien = q.value(1).toString();
        // Debit less credit, so an overdrawn account is negative. Each slot counts in its own
        // currency, never in a mix of đồng and foreign amounts.
        s.balance = isDong(s.loaitien) ? no - co : q.value(5).toLongLong() - q.value(6).toLongLong();
    }
    // While editing, the stored lines of the voucher are taken out of this kind's balances.
    if (isEditing(c.mode) && !takeOutStoredVoucher(m, first, end, c, &error)) {
        // Balances that still contain the old version of the voucher would count it twice, so the
        // whole kind is emptied again.
        clearSlots(m, first, end);
        tellFailure(m, error);
        return false;
    }
    // Written last, so a kind that failed at any step above is still missing here and is loaded
    // again on the next check.
    m.Dalaytonghop += deposits ? QStringLiteral("tiengui") : QStringLiteral("quy");
    return true;
}

// The slot of an account (cash) or bank account number (deposits); -1 for none.
int findSlot(BalanceMemory &m, const QString &account, const QString &currency, const QString &bank)
{
    const bool cash = like(account, "111*");
    const int first = cash ? BalanceMemory::kCashFirst : BalanceMemory::kCashEnd;
    const int end = cash ? BalanceMemory::kCashEnd : BalanceMemory::kDepositEnd;
    const bool byKey = like(account, cash ? "1111*" : "1121*");
    const bool byKeyAndCurrency = like(account, cash ? "1112*" : "1122*");
    const QString key = cash ? account : bank;
    for (int i = first; i < end; ++i) {
        BalanceSlot &s = m.entries[size_t(i)];
        // Used slots stand together, so the first free one proves that the account is not in
        // memory; it is either taken for the account or the search ends.
        if (s.key.isEmpty()) {
            // An account without a balance in the summary starts from zero,
            // once its kind is loaded; a longer sub-account has no row of its own.
            const bool loaded = m.Dalaytonghop.contains(cash ? QLatin1String("quy") : QLatin1String("tiengui"),
                                                        Qt::CaseInsensitive);
            if (!loaded || !(byKey || byKeyAndCurrency) || key.trimmed().isEmpty() || (cash && account.size() != 4))
                return -1;
            s.key = key;
            s.loaitien = currency;
            s.balance = 0;
            s.hasNew = false;
            return i;
        }
        const bool sameKey = s.key.compare(key, Qt::CaseInsensitive) == 0;
        if (byKey && sameKey)
            return i;
        if (byKeyAndCurrency && sameKey && s.loaitien.compare(currency, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

struct Sums {
    qint64 vnd = 0, foreign = 0;
};

// The movement of the entry lines on one side; false when they cannot be read.
bool entrySums(bool debit, const QString &account, const QString &currency, const QString &bank, Sums &s)
{
    const QString side = debit ? QStringLiteral("no") : QStringLiteral("co");
    QSqlQuery q = app().DulieuHT.query(
        QStringLiteral("SELECT sum(SotienVND), sum(Sotienngoaite) FROM chitietcttemp WHERE matk%1 = ? "
                       "AND loaitien = ? AND ifnull(shtaikhoannganhang%1, '') = ifnull(?, '')")
            .arg(side),
        {account, currency, bank});
    if (!q.isActive())
        return false;
    if (q.next()) {
        s.vnd = q.value(0).toLongLong();
        s.foreign = q.value(1).toLongLong();
    }
    return true;
}

// Works the new balance out from the loaded one each time and leaves balance untouched, so
// repeated checks do not add the same movement twice. With a balance of 2000000, debits of 500000
// and credits of 3000000 the result is -500000, shown as -500 đồng.
void runPass(BalanceMemory &m, const QString &account, const QString &currency, const QString &bank,
             const BalanceContext &c)
{
    const int i = findSlot(m, account, currency, bank);
    if (i < 0)
        return;
    BalanceSlot &s = m.entries[size_t(i)];
    // The account, not the currency text, decides which amount column counts.
    const bool dong = like(account, "1111*") || like(account, "1121*");
    qint64 movement = 0;
    if (c.doubleEntry) {
        Sums d, k;
        // Uses the currency of the slot, since an account found by key alone may have been passed
        // with another one.
        if (!entrySums(true, account, s.loaitien, bank, d) || !entrySums(false, account, s.loaitien, bank, k)) {
            // Takes the earlier figure out of the display, so an outdated balance is not shown
            // after a failure.
            s.hasNew = false;
            tellFailure(m, app().DulieuHT.lastError());
            return;
        }
        movement = dong ? d.vnd - k.vnd : d.foreign - k.foreign;
    } else {
        const qint64 amount = wholeThousandths(c.panelAmount);
        const bool cash = i < BalanceMemory::kCashEnd;
        // With single entry the amount comes from the panel, and the template's debit account
        // gives its sign: money in when it belongs to the slot's kind, otherwise money out.
        const bool debit = like(c.templateDebit, cash ? "111*" : "112*");
        movement = (dong ? (debit ? amount : -amount) : 0);
    }
    s.newBalance = s.balance + movement;
    s.hasNew = true;
}

QString dongToVnd(QString text)
{
    return text.replace(kDong, QStringLiteral("VNĐ"), Qt::CaseInsensitive);
}

} // namespace

// With Dalaytonghop empty, the next check of either kind loads its summary anew. failureTold is
// left as it is, so a reset alone does not repeat a failure message.
void BalanceMemory::reset()
{
    Dalaytonghop.clear();
    for (BalanceSlot &s : entries) {
        s.key.clear();
        s.balance = 0;
        s.hasNew = false;
        s.newBalance = 0;
    }
}

BalanceResult Ktrasodutien(BalanceMemory &m, const QString &account, QString &currency, const QString &bankAccount,
                           QString &showFlag, const BalanceContext &c)
{
    // currency is passed by reference, so the caller's blank text is filled in as well.
    if (currency.trimmed().isEmpty())
        currency = kDong;
    // As long as no kind is loaded the flag is raised, so the first check shows its warning
    // whatever the caller had set.
    if (m.Dalaytonghop.isEmpty())
        showFlag = QStringLiteral("co");
    int loads = 0, failures = 0;
    auto load = [&](int first, int end, bool deposits) {
        ++loads;
        failures += loadSlots(m, first, end, deposits, c) ? 0 : 1;
    };
    if (like(account, "111*") && !m.Dalaytonghop.contains(QLatin1String("quy"), Qt::CaseInsensitive))
        load(BalanceMemory::kCashFirst, BalanceMemory::kCashEnd, false);
    if (like(account, "112*") && !m.Dalaytonghop.contains(QLatin1String("tiengui"), Qt::CaseInsensitive))
        load(BalanceMemory::kCashEnd, BalanceMemory::kDepositEnd, true);
    // Only a check that loaded something without failure allows a later failure to be told again.
    if (loads > 0 && failures == 0)
        m.failureTold = false;

    if (c.doubleEntry && like(c.lineDebit, "11*") && like(c.lineCredit, "11*")) {
        // Money moved between two such accounts changes both balances, so each side gets its own
        // pass with its own bank number.
        runPass(m, c.lineDebit, currency, c.lineDebitBank, c);
        runPass(m, c.lineCredit, currency, c.lineCreditBank, c);
    } else {
        runPass(m, account, currency, bankAccount, c);
    }

    QString cash, cashWarning, deposit, depositWarning;
    for (int i = BalanceMemory::kCashFirst; i < BalanceMemory::kDepositEnd; ++i) {
        const BalanceSlot &s = m.entries[size_t(i)];
        if (s.key.isEmpty()) {
            if (i < BalanceMemory::kCashEnd) {
                // Jumps over the free cash slots: the loop's increment then lands on the first
                // deposit slot.
                i = BalanceMemory::kCashEnd - 1;
                continue;
            }
            break;
        }
        // Slots keep their figure from earlier checks, so the display can list more accounts than
        // the one just checked.
        if (!s.hasNew)
            continue;
        const bool foreign = !isDong(s.loaitien);
        const QString amount = amountText(s.newBalance, !foreign);
        if (i < BalanceMemory::kCashEnd) {
            const QString piece = QLatin1Char(' ') + amount + QLatin1Char(' ') + s.loaitien + QStringLiteral(";  ");
            cash += piece;
            if (s.newBalance < 0)
                cashWarning += piece;
        } else {
            const QString piece = QStringLiteral("TK ") + s.key + QStringLiteral(" : ") + amount + QLatin1Char(' ')
                                + s.loaitien + QStringLiteral(";  ");
            deposit += piece;
            if (s.newBalance < 0)
                depositWarning += piece;
        }
    }
    if (!cash.trimmed().isEmpty())
        cash.prepend(QStringLiteral("Quỹ : "));
    QString message;
    if (!cashWarning.trimmed().isEmpty())
        message = QStringLiteral("Quỹ âm : ") + cashWarning;
    if (!depositWarning.trimmed().isEmpty())
        message += QStringLiteral("\r\nTài khoản tiền gửi âm : ") + depositWarning;

    BalanceResult r;
    r.display = dongToVnd(cash + deposit);
    r.warning = dongToVnd(message);
    // The warning is returned in any case; the flag only decides whether it is also shown to the
    // user here.
    if (showFlag.compare(QLatin1String("co"), Qt::CaseInsensitive) == 0 && !r.warning.trimmed().isEmpty()) {
        Hienthongbao(r.warning);
        r.shown = true;
    }
    return r;
}
