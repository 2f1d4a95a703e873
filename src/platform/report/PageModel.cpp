/*
 * Gives a report's pages one by one, from the source when there is one and otherwise from the
 * stored list, and reads a page's texts in reading order.
 */
#include "platform/report/PageModel.h"

#include <algorithm>

namespace report {

Page PageModel::page(int index) const
{
    if (index < 0 || index >= pageCount())
        return {};
    return source ? source->page(index) : pages[index];
}

QStringList PageModel::pageTexts(int index) const
{
    // Kept for the whole method, since the sorted pointers point into its items.
    const Page pg = page(index);
    QVector<const PageItem *> texts;
    for (const PageItem &it : pg.items)
        if (it.kind == PageItem::Text && !it.text.isEmpty())
            texts << &it;
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem *a, const PageItem *b) {
        const double ay = a->rect.top(), by = b->rect.top();
        // Tops of 10.000 and 10.004 mm count as one line, ordered by their left edges.
        if (std::abs(ay - by) > 0.01)
            return ay < by;
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    out.reserve(texts.size());
    for (const PageItem *it : texts)
        out << it->text;
    return out;
}

} // namespace report
