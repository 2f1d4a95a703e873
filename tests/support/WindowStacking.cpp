/*
 * Asks the X server about window stacking by running the xprop tool and reading the window ids
 * from its output. A failed or timed-out call gives empty text, hence an empty list, which
 * inFront() reports as a window that is not stacked and transientFor() as 0.
 */
#include "WindowStacking.h"

#include <QProcess>
#include <QRegularExpression>

namespace {
QString xprop(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), args);
    if (!p.waitForFinished(5000) || p.exitCode() != 0)
        return {};
    return QString::fromLatin1(p.readAllStandardOutput());
}

QList<WId> windowIds(const QString &text)
{
    QList<WId> ids;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    // Only the text after the first '#' is searched: "window id # 0x1a, 0x2b" gives 26 and 43.
    for (auto it = hex.globalMatch(text.section(QLatin1Char('#'), 1)); it.hasNext();)
        ids << it.next().captured().toULongLong(nullptr, 16);
    return ids;
}

QString nameOf(QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}
} // namespace

namespace stacking {

QList<WId> order()
{
    return windowIds(xprop({QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}));
}

QString inFront(QWidget *front, const QList<QWidget *> &behind)
{
    const QList<WId> stack = order();
    const qsizetype at = stack.indexOf(front->window()->winId());
    if (at < 0)
        return nameOf(front) + QStringLiteral(" is not stacked");
    for (QWidget *w : behind) {
        // A window missing from the list gives -1 and so does not count as above the front one.
        const qsizetype other = stack.indexOf(w->window()->winId());
        if (other > at)
            return nameOf(w) + QStringLiteral(" is stacked above ") + nameOf(front);
    }
    return {};
}

WId transientFor(QWidget *w)
{
    const QList<WId> ids = windowIds(xprop({QStringLiteral("-id"), QString::number(w->window()->winId()),
                                            QStringLiteral("WM_TRANSIENT_FOR")}));
    return ids.value(0);
}

} // namespace stacking
