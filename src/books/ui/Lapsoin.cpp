/*
 * Runs a build, then its emptiness test, and reports whether printing can go on.
 */
#include "books/ui/Lapsoin.h"

#include "session/Thongbao.h"

#include <QApplication>

bool Lapsoin(const std::function<bool(QString *loi)> &lap, const std::function<bool()> &rong)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString loi;
    const bool ok = lap(&loi);
    // Restored before any message, so the user does not answer it under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        Hienthongbao(QStringLiteral("Có lỗi khi tổng hợp số liệu sổ.\n") + loi);
        return false;
    }
    if (rong()) {
        Hienthongbao(QStringLiteral("Không tìm thấy chứng từ nào như điều kiện đặt ra!"));
        return false;
    }
    return true;
}
