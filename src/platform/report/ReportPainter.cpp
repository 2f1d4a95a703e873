/*
 * Turns laid-out pages, kept in millimetres, into painter calls and into a PDF file. Drawing a
 * page first builds the model's fonts at the target's scale, then walks the page's items in their
 * order, so a later item covers an earlier one. Writing a PDF draws the chosen pages through the
 * same path at 1200 dots per inch and commits the file only after the painter has ended without
 * error. Nothing is kept between calls: page, origin and scale come from the caller.
 */
#include "platform/report/ReportPainter.h"

#include "platform/os/WholeFile.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace report {

// The size in `spec` is not read here; callers pass their own, scaled for the device or reduced to
// fit a cell.
QFont makeFont(const FontSpec &spec, double pointSize)
{
    QFont f(spec.family);
    f.setPointSizeF(pointSize);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

void drawPage(QPainter &painter, const PageModel &model, int page, const QPointF &origin, double dotsPerMm)
{
    // An index outside the pages draws nothing and leaves the painter as it was.
    if (page < 0 || page >= model.pageCount())
        return;
    const Page pg = model.page(page);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Point sizes are for the device's logical resolution; scale them so a
    // 9-point font is 9 points on paper at any zoom.
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 72;
    // At 1200 dpi with 1200 / 25.4 dots to the millimetre the scale is 1. A 96 dpi screen zoomed
    // to twice its natural dots gives 2, so 9 points become 18.
    const double fontScale = dotsPerMm * 25.4 / dpi;
    QVector<QFont> fonts;
    fonts.reserve(model.fonts.size());
    for (const FontSpec &f : model.fonts)
        fonts << makeFont(f, f.size * fontScale);
    auto map = [&](const QPointF &p) { return origin + p * dotsPerMm; };
    painter.setBrush(Qt::NoBrush);
    // -1 says the painter's font is none of `fonts`, so the next item must set its own.
    int currentFont = -1;
    for (const PageItem &it : pg.items) {
        switch (it.kind) {
        case PageItem::Text: {
            const bool known = it.font >= 0 && it.font < fonts.size();
            if (known && it.size > 0) {
                // A figure made smaller to fit its cell.
                painter.setFont(makeFont(model.fonts[it.font], it.size * fontScale));
                // The painter now holds a one-off size; without forgetting the index, a following
                // item of the same font would come out small too.
                currentFont = -1;
            } else if (it.font != currentFont && known) {
                painter.setFont(fonts[it.font]);
                currentFont = it.font;
            }
            painter.setPen(Qt::black);
            int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
            flags |= it.align == Align::Right ? Qt::AlignRight : it.align == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft;
            const QRectF r(map(it.rect.topLeft()), map(it.rect.bottomRight()));
            if (it.stretch > 0 && it.stretch < 1) {
                // Narrowed letters: drawn in a cell as much wider, then squeezed into it.
                painter.save();
                // With the origin moved to the cell's left edge, the squeeze keeps that edge in
                // place. A cell 100 wide at stretch 0.8 is laid out 125 wide and lands on 100
                // again.
                painter.translate(r.left(), 0);
                painter.scale(it.stretch, 1);
                painter.drawText(QRectF(0, r.top(), r.width() / it.stretch, r.height()), flags, it.text);
                painter.restore();
            } else if (it.clip) {
                // Cut at the cell's sides only; the line keeps its full height.
                painter.save();
                painter.setClipRect(QRectF(r.left(), r.top() - r.height(), r.width(), 3 * r.height()));
                painter.drawText(r, flags, it.text);
                painter.restore();
            } else {
                painter.drawText(r, flags, it.text);
            }
            break;
        }
        case PageItem::Line:
        case PageItem::Box: {
            const double w = it.penWidth * dotsPerMm;
            // Below one device unit the width becomes 0, Qt's cosmetic pen, which still draws one
            // pixel.
            QPen pen(Qt::black, w < 1 ? 0 : w);
            pen.setCapStyle(it.lineStyle ? Qt::FlatCap : Qt::SquareCap);
            if (it.lineStyle == 1)
                pen.setDashPattern({0.6, 2.4});     // round dots, in pen widths
            else if (it.lineStyle == 2)
                pen.setStyle(Qt::DashLine);
            // The round cap adds half a pen width at both ends, so a dash of 0.6 shows as 1.6 and
            // the gap of 2.4 as 1.4.
            if (it.lineStyle == 1)
                pen.setCapStyle(Qt::RoundCap);
            if (it.kind == PageItem::Line) {
                painter.setPen(pen);
                painter.drawLine(map(it.rect.topLeft()), map(it.rect.bottomRight()));
                break;
            }
            const QRectF r(map(it.rect.topLeft()), map(it.rect.bottomRight()));
            // The fill goes down before the outline, which it would otherwise half cover. A shade
            // of 100 gives grey 0, which is black.
            if (it.shade > 0) {
                const int grey = int(std::lround(255 * (1 - it.shade / 100)));
                painter.fillRect(r, QColor(grey, grey, grey));
            }
            if (it.outline) {
                painter.setPen(pen);
                painter.drawRect(r);
            }
            break;
        }
        }
    }
    painter.restore();
}

bool writePdf(const PageModel &model, const QString &path, QString *error, int first, int last)
{
    const auto failed = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Looked up before the file is opened, so the message speaks of what was there before this
    // call.
    const QString kept = QFileInfo::exists(path)
                             ? QStringLiteral("\nFile '%1' đã có từ trước được giữ nguyên.").arg(path)
                             : QString();
    // The system's reason (a full disk, a disk error, a name too long).
    const auto cut = [&](const QString &why) {
        return failed(QStringLiteral("Không ghi được hết file PDF '%1': %2.%3").arg(path, why, kept));
    };
    first = std::max(0, first);
    // A range past the end is cut to the pages there are: 2 to 99 of five pages becomes 2 to 4.
    last = last < 0 ? model.pageCount() - 1 : std::min(last, model.pageCount() - 1);
    WholeFile file(path);
    if (!file.open())
        return failed(QStringLiteral("Không ghi được file PDF '%1': %2.").arg(path, file.errorString()));
    {
        const int resolution = 1200;
        // Writer and painter live only in this block, so both are done with the device before
        // commit(). The painter is declared last and so destroyed first, as it must not outlive
        // what it paints on.
        QPdfWriter writer(file.device());
        writer.setResolution(resolution);
        writer.setTitle(model.title);
        writer.setCreator(QStringLiteral("dumaret"));
        writer.setPageLayout(QPageLayout(QPageSize(model.paper), model.orientation, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer))
            return failed(QStringLiteral("Không ghi được file PDF '%1'.").arg(path));
        for (int i = first; i <= last; ++i) {
            // A new writer already stands on its first page.
            if (i > first)
                writer.newPage();
            drawPage(painter, model, i, QPointF(0, 0), resolution / 25.4);
        }
        // Ending the painter finishes the PDF, so a write error may show only here; returning now
        // skips the commit.
        if (!painter.end())
            return cut(file.errorString().isEmpty() ? QStringLiteral("lỗi khi tạo file PDF") : file.errorString());
    }
    if (!file.commit())
        return cut(file.errorString());
    return true;
}

} // namespace report
