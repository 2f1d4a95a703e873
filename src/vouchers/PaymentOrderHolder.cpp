#include "vouchers/PaymentOrderHolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

bool PaymentOrderHolder::hold(const QString &dataFolder, QString *error)
{
    const QString folder = QDir::cleanPath(dataFolder);
    if (isHeld() && folder == m_folder)
        return true;
    end();
    // A new file that another program's freeing found before it was locked
    // is that program's to remove: the entry goes on under a new token.
    QString reason;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QString token = QUuid::createUuid().toString(QUuid::Id128);
        const PresenceLock::Result r =
            m_lock.lock(paymentOrderHolderFile(folder, token), PresenceLock::Mode::Exclusive, &reason);
        if (r == PresenceLock::Result::Ok && m_lock.isAtPath()) {
            m_token = token;
            m_folder = folder;
            return true;
        }
        m_lock.unlock();
        if (r != PresenceLock::Result::Ok && r != PresenceLock::Result::HeldElsewhere)
            break;
    }
    if (error)
        *error = reason.isEmpty() ? QStringLiteral("Không giữ được tệp khoá của chứng từ đang nhập") : reason;
    return false;
}

void PaymentOrderHolder::end()
{
    if (!isHeld())
        return;
    // Removed while locked: whoever locks the name later finds its entry gone.
    if (m_lock.isAtPath())
        QFile::remove(m_lock.file());
    m_lock.unlock();
    m_token.clear();
    m_folder.clear();
}

EndedPaymentOrderHolders::EndedPaymentOrderHolders(const QString &dataFolder) : m_folder(QDir::cleanPath(dataFolder))
{
    const QStringList files = QDir(m_folder).entryList({QStringLiteral("unc-*.lck")}, QDir::Files | QDir::Hidden);
    for (const QString &name : files) {
        const QString token = name.mid(4, name.size() - 8);
        if (isPaymentOrderHolderToken(token))
            claim(token);
    }
}

EndedPaymentOrderHolders::~EndedPaymentOrderHolders()
{
    for (auto &[token, lock] : m_claimed)
        if (lock->isAtPath())
            QFile::remove(lock->file());
}

bool EndedPaymentOrderHolders::claim(const QString &token)
{
    if (m_claimed.count(token))
        return true;
    if (!isPaymentOrderHolderToken(token))
        return false;
    auto lock = std::make_unique<PresenceLock>();
    // Another program's freeing may remove the file between its open here
    // and the lock: its entry has ended all the same; the name is locked anew.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (lock->lock(paymentOrderHolderFile(m_folder, token), PresenceLock::Mode::Exclusive)
            != PresenceLock::Result::Ok)
            return false;   // its entry still runs, or the folder cannot tell
        if (lock->isAtPath()) {
            m_claimed.emplace(token, std::move(lock));
            return true;
        }
        lock->unlock();
    }
    return false;
}

QString paymentOrderHolderFile(const QString &dataFolder, const QString &token)
{
    return QDir::cleanPath(dataFolder) + QStringLiteral("/unc-") + token + QStringLiteral(".lck");
}

bool isPaymentOrderHolderToken(const QString &text)
{
    static const QRegularExpression token(QStringLiteral("^[0-9a-f]{32}$"));
    return token.match(text).hasMatch();
}
