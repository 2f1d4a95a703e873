#pragma once

#include "platform/os/PresenceLock.h"

#include <QString>

#include <map>
#include <memory>

// Who holds the payment-order lines a voucher entry took: a lock of the
// entry on "<data folder>/unc-<token>.lck", held from its first take to its
// end. The token stands beside every line the entry holds (tenvtts while
// donvitinh is "2"), so any machine on the folder tells a line of an entry
// still running (its lock held) from one whose entry is gone: killed, or
// ended without its lines freed.
class PaymentOrderHolder {
public:
    PaymentOrderHolder() = default;
    PaymentOrderHolder(const PaymentOrderHolder &) = delete;
    PaymentOrderHolder &operator=(const PaymentOrderHolder &) = delete;
    ~PaymentOrderHolder() { end(); }

    // Takes the lock under a new token unless one is held for this folder;
    // false with the reason when the folder cannot be locked.
    bool hold(const QString &dataFolder, QString *error = nullptr);
    // The entry ended: the lock goes, and its file with it.
    void end();
    bool isHeld() const { return m_lock.isLocked(); }
    QString token() const { return m_token; }

private:
    PresenceLock m_lock;
    QString m_token, m_folder;
};

// The holder files of ended entries in a data folder, claimed: the lock of
// each taken on the file still at its path, so that no entry holds it. They
// are removed, still locked, when this goes. A file is removed only by the
// one holding its lock, and a holder re-checks after its lock that the file
// it locked is still at the path, so a file another program is about to
// lock is never removed from under it.
class EndedPaymentOrderHolders {
public:
    // Claims every holder file in the folder whose lock can be taken,
    // whether or not a line names its token.
    explicit EndedPaymentOrderHolders(const QString &dataFolder);
    ~EndedPaymentOrderHolders();
    EndedPaymentOrderHolders(const EndedPaymentOrderHolders &) = delete;
    EndedPaymentOrderHolders &operator=(const EndedPaymentOrderHolders &) = delete;

    // Whether the entry of the token has ended: its file claimed here, now
    // or before. False while it still runs, or when the folder cannot tell.
    bool claim(const QString &token);

private:
    QString m_folder;
    std::map<QString, std::unique_ptr<PresenceLock>> m_claimed;
};

// "<data folder>/unc-<token>.lck".
QString paymentOrderHolderFile(const QString &dataFolder, const QString &token);
// Whether a text is a token as hold() makes them (no other text names a file).
bool isPaymentOrderHolderToken(const QString &text);
