#pragma once

#include "platform/os/PresenceLock.h"

#include <QString>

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

// "<data folder>/unc-<token>.lck".
QString paymentOrderHolderFile(const QString &dataFolder, const QString &token);
// Whether a text is a token as hold() makes them (no other text names a file).
bool isPaymentOrderHolderToken(const QString &text);
