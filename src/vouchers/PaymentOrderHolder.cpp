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
    const QString token = QUuid::createUuid().toString(QUuid::Id128);
    if (m_lock.lock(paymentOrderHolderFile(folder, token), PresenceLock::Mode::Exclusive, error)
        != PresenceLock::Result::Ok)
        return false;
    m_token = token;
    m_folder = folder;
    return true;
}

void PaymentOrderHolder::end()
{
    if (!isHeld())
        return;
    // Removed while locked: whoever locks the name later finds its entry gone.
    QFile::remove(m_lock.file());
    m_lock.unlock();
    m_token.clear();
    m_folder.clear();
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
