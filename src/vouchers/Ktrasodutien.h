#pragma once

#include <QString>

#include <array>

// Memory of the cash and bank balance check (Bangsodutien, Dalaytonghop):
// entries 0..10 for cash accounts (key: the account), 11..30 for deposits
// (key: the bank account number). A slot's balance comes from the account
// summary; its new balance adds the movement of the voucher being entered.
struct BalanceSlot {
    QString key;            // account or bank account number; empty = free
    QString loaitien;       // currency; kept over a reset
    qint64 balance = 0;     // thousandths (dong or foreign)
    bool hasNew = false;
    qint64 newBalance = 0;  // thousandths
};

struct BalanceMemory {
    static constexpr int kCashFirst = 0, kCashEnd = 11, kDepositEnd = 31;
    std::array<BalanceSlot, 31> entries;
    QString Dalaytonghop;   // "quy", "tiengui" once each kind was loaded
    // A balance could not be computed and the user was told; cleared once
    // a summary succeeds again, so a lasting failure is told once.
    bool failureTold = false;

    // Start of an entry or an edit: everything but the currencies emptied.
    void reset();
};

// What the check reads of the window.
struct BalanceContext {
    QString mode;                       // Txtchedorieng
    qint64 voucherId = 0;               // current voucher (edit state)
    QString voucherNgayctchuan;         // its "yyyymmdd"
    QString Niendo;
    bool doubleEntry = true;            // Dungtaikhoan
    // The grid's current line: debit/credit account and bank account numbers.
    QString lineDebit, lineDebitBank, lineCredit, lineCreditBank;
    // Entry by business type: the panel's amount and the template's debit account.
    QString panelAmount, templateDebit;
};

struct BalanceResult {
    QString display;   // "Quỹ : ..." and the deposit texts; empty: nothing to show
    QString warning;   // the negative balances; empty: none
    bool shown = false;  // the warning went to the message dialog
};

// Ktrasodutien: brings the balance of an account (cash "111*" by account and
// currency, deposits "112*" by bank account number) up to date with the
// voucher being entered (the entry lines of the work database). currency becomes "Đồng Việt Nam" when blank; showFlag becomes
// "co" on the first check after a reset. With showFlag "co" a negative
// balance is shown through the message channel. A zero-balance account
// gets a slot of its own, so a payment from it is warned too. When the
// summary (or the voucher under edit) cannot be read, the failure is told
// once, nothing of that kind is shown, and the next check tries again.
BalanceResult Ktrasodutien(BalanceMemory &memory, const QString &account, QString &currency,
                           const QString &bankAccount, QString &showFlag, const BalanceContext &context);
