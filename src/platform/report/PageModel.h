#pragma once

#include "platform/report/ReportTemplate.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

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
};

struct Page {
    QVector<PageItem> items;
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
    QVector<Page> pages;
    QVector<GroupMark> groups;
    bool groupTree = false;         // the grouping flag: show the group tree

    int pageCount() const { return int(pages.size()); }
    // Text lines of a page from top to bottom, left to right.
    QStringList pageTexts(int page) const;
    // The same lines joined by "\n".
    QString pageText(int page) const { return pageTexts(page).join(QLatin1Char('\n')); }
};

} // namespace report
