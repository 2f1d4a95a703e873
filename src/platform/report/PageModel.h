#pragma once

#include "platform/report/ReportTemplate.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace report {

// One drawn thing of a page, in millimetres from the paper's top left.
struct PageItem {
    enum Kind { Text, Line, Box };
    Kind kind = Text;
    QRectF rect;            // lines: from topLeft to bottomRight
    QString text;           // one line of text, already wrapped
    int font = 0;           // index into PageModel::fonts
    Align align = Align::Left;
    double penWidth = 0.2;
    bool clip = false;      // text: cut at the cell's left and right edges
    double size = 0;        // text: point size drawn, 0 the font's own
    double stretch = 1;     // text: width drawn, below 1 narrowed from the cell's anchor
    int lineStyle = 0;      // 0 solid, 1 dotted, 2 dashed
    double shade = 0;       // boxes: percent of grey inside
    bool outline = true;    // boxes: draw the frame
};

struct Page {
    QVector<PageItem> items;
};

// Lays pages out on demand, so that a long report keeps only the pages
// being looked at.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual Page page(int index) const = 0;
};

// Where a group starts, for the preview's group tree.
struct GroupMark {
    int level = 1;
    QString value;
    int page = 0;
};

// The laid-out report that the preview, the printer and the PDF writer draw.
struct PageModel {
    QString title;
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF sizeMm;                  // paper size as oriented
    QVector<FontSpec> fonts;
    QVector<Page> pages;            // pages laid out beforehand; else the source's
    std::shared_ptr<const PageSource> source;
    int sourcePages = 0;
    QVector<GroupMark> groups;
    bool groupTree = false;         // the grouping flag: show the group tree

    int pageCount() const { return source ? sourcePages : int(pages.size()); }
    Page page(int index) const;
    // Text lines of a page from top to bottom, left to right.
    QStringList pageTexts(int page) const;
    // The same lines joined by "\n".
    QString pageText(int page) const { return pageTexts(page).join(QLatin1Char('\n')); }
};

} // namespace report
