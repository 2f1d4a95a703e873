/*
 * Answers questions about the asset window's mode, edit state and status caption by comparing
 * their texts, ignoring case for the first two.
 */
#include "assets/AssetContext.h"

#include "platform/text/Wildcard.h"

const QString kXemdanhmuc = QStringLiteral("Xem danh mục TSCĐ");
const QString kXemdachon = QStringLiteral("Xem tài sản đã chọn");
const QString kXembanghaomon = QStringLiteral("Xem bảng tính hao mòn TSCĐ");

// The ? stands for the accented letter, so "Xem tài sản đã chọn" matches and "Xem danh mục TSCĐ"
// does not.
bool matchesChosenCaption(const QString &caption)
{
    return matchesPattern(caption, QStringLiteral("* ch?n"));
}

bool TSCDContext::depreciationMode() const
{
    return mode.compare(QLatin1String("haomon"), Qt::CaseInsensitive) == 0;
}

bool TSCDContext::isState(const QString &word) const
{
    return state.compare(word, Qt::CaseInsensitive) == 0;
}

bool TSCDContext::viewing() const
{
    return isState(QStringLiteral("xem"));
}

bool TSCDContext::showsChosen() const
{
    return matchesChosenCaption(caption);
}
