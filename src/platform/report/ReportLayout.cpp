#include "platform/report/ReportLayout.h"

#include "platform/report/ReportFormula.h"
#include "platform/report/ReportPainter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include <cmath>

namespace report {

namespace {

// Text is measured at the PDF writer's resolution so that the lines break
// where the printed page breaks them.
constexpr double kMeasureDpi = 1200;
constexpr double kPxToMm = 25.4 / kMeasureDpi;
constexpr double kLinePad = 0.6;   // mm above and below a block of lines

QImage &measureDevice()
{
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(int(std::lround(kMeasureDpi / 0.0254)));
        i.setDotsPerMeterY(int(std::lround(kMeasureDpi / 0.0254)));
        return i;
    }();
    return img;
}

struct Ctx {
    int row = -1;    // row whose columns fields show
    int done = 0;    // rows counted by running totals
};

struct Prepared {
    double height = 0;
    QVector<PageItem> items;
};

// Sums of one column from the first row to any row.
struct Prefix {
    QVector<qint64> whole;
    QVector<double> frac;
    bool anyFrac = false;
};

class Layouter {
public:
    Layouter(const LayoutInput &in, PageModel *out) : m_in(in), m_t(*in.tpl), m_rows(*in.rows), m_out(out) {}
    bool run(QString *error);

private:
    bool check(QString *error);
    void prepareGroups();
    bool visible(const SectionSpec &s) const;
    double lineHeight(int font);
    QStringList wrapLines(const QString &text, int font, double widthMm);
    int fontIndex(const QString &name);
    QString itemText(const ItemSpec &it, const SectionSpec &s, const Ctx &c);
    QVariant sumOf(const ItemSpec &it, const SectionSpec &s, const Ctx &c);
    Prepared prepare(const SectionSpec &s, const Ctx &c);
    void put(const Prepared &p, double y);
    void startPage();
    void finishPage();
    void placeBody(const SectionSpec &s, const Ctx &c);
    double heightOf(SectionKind kind, int level, const Ctx &c);
    bool truthy(const QString &formula) const;

    const LayoutInput &m_in;
    const ReportTemplate &m_t;
    const ReportRows &m_rows;
    PageModel *m_out;

    double m_pageW = 0, m_pageH = 0, m_top = 0, m_bottom = 0;
    double m_y = 0, m_bodyBottom = 0;
    bool m_fresh = true, m_pendingBreak = false;
    int m_done = 0, m_pageFirstRow = 0;
    QVector<int> m_groupCol;                 // column per level (index 0 = level 1)
    QVector<int> m_firstChange;              // per row: outermost level that changes
    QVector<QVector<int>> m_groupStart, m_groupEnd;  // [level-1][row]
    QHash<int, Prefix> m_prefix;
    QHash<QString, int> m_fontIndex;
    QHash<int, double> m_lineHeight;
    QVector<QPair<int, int>> m_pagesTokens;  // items holding {pages}
};

bool Layouter::check(QString *error)
{
    const bool bound = !m_rows.columns().isEmpty();
    auto need = [&](const QString &col, int line) {
        if (!bound || m_rows.column(col) >= 0)
            return true;
        *error = line > 0 ? QStringLiteral("Mẫu báo cáo dùng cột '%1' (dòng %2) mà dữ liệu không có").arg(col).arg(line)
                          : QStringLiteral("Mẫu báo cáo nhóm theo cột '%1' mà dữ liệu không có").arg(col);
        return false;
    };
    for (const QString &g : m_t.groupColumns) {
        if (!need(g, 0))
            return false;
        m_groupCol << m_rows.column(g);
    }
    for (const SectionSpec &s : m_t.sections)
        for (const ItemSpec &it : s.items)
            if ((it.kind == ItemKind::Field || it.kind == ItemKind::Sum) && !need(it.source, it.line))
                return false;
    return true;
}

void Layouter::prepareGroups()
{
    const int n = m_rows.count();
    const int levels = int(m_groupCol.size());
    m_firstChange.fill(levels + 1, n);
    m_groupStart.fill(QVector<int>(n), levels);
    m_groupEnd.fill(QVector<int>(n), levels);
    for (int r = 0; r < n; ++r) {
        if (r == 0) {
            m_firstChange[r] = 1;
            continue;
        }
        for (int l = 0; l < levels; ++l)
            if (m_rows.value(r, m_groupCol[l]) != m_rows.value(r - 1, m_groupCol[l])) {
                m_firstChange[r] = l + 1;
                break;
            }
    }
    for (int l = 0; l < levels; ++l) {
        int start = 0;
        for (int r = 0; r <= n; ++r) {
            if (r == n || (r > 0 && m_firstChange[r] <= l + 1)) {
                for (int k = start; k < r; ++k) {
                    m_groupStart[l][k] = start;
                    m_groupEnd[l][k] = r;
                }
                start = r;
            }
        }
    }
}

bool Layouter::truthy(const QString &formula) const
{
    const QVariant v = m_in.formulas.value(formula);
    const QVariant n = asNumber(v);
    if (n.isValid())
        return n.toDouble() != 0;
    return !v.toString().trimmed().isEmpty();
}

bool Layouter::visible(const SectionSpec &s) const
{
    bool shown = m_in.sectionShown.value(s.code(), !s.hidden);
    if (shown && !s.ifFormula.isEmpty())
        shown = truthy(s.ifFormula);
    if (shown && !s.ifNotFormula.isEmpty())
        shown = !truthy(s.ifNotFormula);
    return shown;
}

int Layouter::fontIndex(const QString &name)
{
    const QString key = name.isEmpty() ? QStringLiteral("default") : name;
    auto it = m_fontIndex.constFind(key);
    if (it != m_fontIndex.constEnd())
        return *it;
    const int i = int(m_out->fonts.size());
    m_out->fonts << m_t.fonts.value(key, m_t.fonts.value(QStringLiteral("default")));
    m_fontIndex.insert(key, i);
    return i;
}

double Layouter::lineHeight(int font)
{
    auto it = m_lineHeight.constFind(font);
    if (it != m_lineHeight.constEnd())
        return *it;
    const FontSpec &f = m_out->fonts[font];
    const double h = QFontMetricsF(makeFont(f, f.size), &measureDevice()).lineSpacing() * kPxToMm;
    m_lineHeight.insert(font, h);
    return h;
}

QStringList Layouter::wrapLines(const QString &text, int font, double widthMm)
{
    QStringList out;
    const FontSpec &f = m_out->fonts[font];
    const QFont qf = makeFont(f, f.size);
    for (const QString &para : text.split(QLatin1Char('\n'))) {
        if (para.isEmpty()) {
            out << QString();
            continue;
        }
        QTextLayout tl(para, qf, &measureDevice());
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        tl.setTextOption(opt);
        tl.beginLayout();
        for (;;) {
            QTextLine line = tl.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(std::max(1.0, widthMm / kPxToMm));
            QString piece = para.mid(line.textStart(), line.textLength());
            while (!piece.isEmpty() && piece.back().isSpace())
                piece.chop(1);
            out << piece;
        }
        tl.endLayout();
    }
    return out;
}

QVariant Layouter::sumOf(const ItemSpec &it, const SectionSpec &s, const Ctx &c)
{
    const int n = m_rows.count();
    SumScope scope = it.scope;
    int level = it.scopeLevel;
    if (scope == SumScope::Auto) {
        if (s.kind == SectionKind::GroupHeader || s.kind == SectionKind::GroupFooter) {
            scope = SumScope::Group;
            level = s.level;
        } else if (s.kind == SectionKind::PageHeader || s.kind == SectionKind::PageFooter) {
            scope = SumScope::Page;
        } else {
            scope = SumScope::Report;
        }
    }
    int from = 0, to = n;
    const int row = std::clamp(c.row, 0, std::max(0, n - 1));
    if (scope == SumScope::Group && n > 0) {
        from = m_groupStart[level - 1][row];
        to = m_groupEnd[level - 1][row];
    } else if (scope == SumScope::Page) {
        from = m_pageFirstRow;
        to = c.done;
    }
    if (it.running)
        to = std::min(to, c.done);
    if (to < from)
        to = from;
    if (it.kind == ItemKind::Count)
        return qint64(to - from);
    const int col = m_rows.column(it.source);
    auto pit = m_prefix.find(col);
    if (pit == m_prefix.end()) {
        Prefix p;
        p.whole.resize(n + 1);
        p.frac.resize(n + 1);
        for (int r = 0; r < n; ++r) {
            const QVariant v = asNumber(m_rows.value(r, col));
            qint64 w = 0;
            double d = 0;
            if (v.typeId() == QMetaType::LongLong)
                w = v.toLongLong();
            else if (v.isValid()) {
                d = v.toDouble();
                p.anyFrac = true;
            }
            p.whole[r + 1] = p.whole[r] + w;
            p.frac[r + 1] = p.frac[r] + d;
        }
        pit = m_prefix.insert(col, p);
    }
    const qint64 w = pit->whole[to] - pit->whole[from];
    if (!pit->anyFrac)
        return w;
    return double(w) + (pit->frac[to] - pit->frac[from]);
}

QString Layouter::itemText(const ItemSpec &it, const SectionSpec &s, const Ctx &c)
{
    QVariant v;
    switch (it.kind) {
    case ItemKind::Text:
        return it.source;
    case ItemKind::Field:
        v = m_rows.value(c.row, m_rows.column(it.source));
        break;
    case ItemKind::Formula:
        v = m_in.formulas.value(it.source);
        break;
    case ItemKind::Sum:
    case ItemKind::Count:
        v = sumOf(it, s, c);
        break;
    default:
        return {};
    }
    if (v.isNull())
        return {};
    const QVariant n = (it.amount || it.blankZero || it.divide != 1) ? asNumber(v) : QVariant();
    if (n.isValid()) {
        if (it.blankZero && n.toDouble() == 0)
            return {};
        if (it.amount || it.divide != 1)
            return vnNumber(n, it.divide, it.decimals);
    }
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

Prepared Layouter::prepare(const SectionSpec &s, const Ctx &c)
{
    Prepared p;
    p.height = s.height;
    const double x0 = m_t.marginLeft;
    struct TextBlock { const ItemSpec *spec; QStringList lines; int font; double lh; };
    QVector<TextBlock> blocks;
    for (const ItemSpec &it : s.items) {
        if (it.kind == ItemKind::Line || it.kind == ItemKind::Box)
            continue;
        TextBlock b{&it, {}, fontIndex(it.font), 0};
        QString text = itemText(it, s, c);
        if (it.kind == ItemKind::Text)
            text.replace(QLatin1String("{page}"), QString::number(m_out->pages.size()));
        if (it.wrap)
            b.lines = wrapLines(text, b.font, it.w - 2 * it.pad);
        else
            b.lines = text.split(QLatin1Char('\n'));
        if (b.lines.size() > 1 || it.wrap) {
            b.lh = lineHeight(b.font);
            p.height = std::max(p.height, it.y + b.lines.size() * b.lh + 2 * kLinePad);
        }
        blocks << b;
    }
    const double grow = p.height - s.height;
    auto reachesBottom = [&](double bottom) { return bottom >= s.height - 0.01; };
    for (const ItemSpec &it : s.items) {
        if (it.kind == ItemKind::Line) {
            PageItem li{PageItem::Line, QRectF(QPointF(x0 + it.x, it.y), QPointF(x0 + it.w, it.h)), {}, 0, Align::Left, it.penWidth};
            if (grow > 0 && std::abs(it.x - it.w) < 0.01) {
                if (reachesBottom(it.h))
                    li.rect.setBottom(it.h + grow);
                if (reachesBottom(it.y))
                    li.rect.setTop(it.y + grow);
            } else if (grow > 0 && reachesBottom(it.y) && reachesBottom(it.h)) {
                li.rect.moveTop(it.y + grow);
            }
            p.items << li;
        } else if (it.kind == ItemKind::Box || it.border) {
            double h = it.h;
            if (grow > 0 && reachesBottom(it.y + it.h))
                h += grow;
            p.items << PageItem{PageItem::Box, QRectF(x0 + it.x, it.y, it.w, h), {}, 0, Align::Left, it.penWidth};
        }
    }
    for (const TextBlock &b : blocks) {
        const ItemSpec &it = *b.spec;
        const double x = x0 + it.x + it.pad, w = std::max(0.0, it.w - 2 * it.pad);
        if (b.lh == 0) {
            if (!b.lines.value(0).isEmpty())
                p.items << PageItem{PageItem::Text, QRectF(x, it.y, w, it.h), b.lines.value(0), b.font, it.align, 0};
            continue;
        }
        // A block shorter than its cell sits in the cell's middle.
        const double top = it.y + std::max(kLinePad, (it.h - b.lines.size() * b.lh) / 2);
        for (int i = 0; i < b.lines.size(); ++i)
            if (!b.lines[i].isEmpty())
                p.items << PageItem{PageItem::Text, QRectF(x, top + i * b.lh, w, b.lh), b.lines[i], b.font, it.align, 0};
    }
    return p;
}

void Layouter::put(const Prepared &p, double y)
{
    Page &page = m_out->pages.last();
    const int pageIndex = int(m_out->pages.size()) - 1;
    for (PageItem it : p.items) {
        it.rect.translate(0, y);
        if (it.kind == PageItem::Text && it.text.contains(QLatin1String("{pages}")))
            m_pagesTokens << qMakePair(pageIndex, int(page.items.size()));
        page.items << it;
    }
}

double Layouter::heightOf(SectionKind kind, int level, const Ctx &c)
{
    double h = 0;
    for (const SectionSpec &s : m_t.sections)
        if (s.kind == kind && s.level == level && visible(s))
            h += prepare(s, c).height;
    return h;
}

void Layouter::startPage()
{
    m_out->pages.append(Page());
    m_y = m_top;
    m_pageFirstRow = m_done;
    const int n = m_rows.count();
    const Ctx c{n == 0 ? -1 : std::min(m_done, n - 1), m_done};
    // The footer's grown height, not its design height, bounds the body.
    m_bodyBottom = m_pageH - m_bottom - heightOf(SectionKind::PageFooter, 0, c);
    for (SectionKind k : {SectionKind::ReportHeader, SectionKind::PageHeader}) {
        if (k == SectionKind::ReportHeader && m_out->pages.size() > 1)
            continue;
        for (const SectionSpec &s : m_t.sections)
            if (s.kind == k && visible(s)) {
                const Prepared p = prepare(s, c);
                put(p, m_y);
                m_y += p.height;
            }
    }
    m_fresh = true;
}

void Layouter::finishPage()
{
    const Ctx c{m_done - 1, m_done};
    QVector<Prepared> footers;
    double total = 0;
    for (const SectionSpec &s : m_t.sections)
        if (s.kind == SectionKind::PageFooter && visible(s)) {
            footers << prepare(s, c);
            total += footers.last().height;
        }
    double y = m_pageH - m_bottom - total;
    for (const Prepared &p : footers) {
        put(p, y);
        y += p.height;
    }
}

void Layouter::placeBody(const SectionSpec &s, const Ctx &c)
{
    if (!visible(s))
        return;
    if (m_pendingBreak) {
        m_pendingBreak = false;
        finishPage();
        startPage();
    }
    Prepared p = prepare(s, c);
    if (m_y + p.height > m_bodyBottom + 0.001 && !m_fresh) {
        finishPage();
        startPage();
        p = prepare(s, c);
    }
    put(p, m_y);
    m_y += p.height;
    m_fresh = false;
    m_pendingBreak = s.newPageAfter;
}

bool Layouter::run(QString *error)
{
    if (!check(error))
        return false;
    QSizeF size = QPageSize(m_t.paper).size(QPageSize::Millimeter);
    if (m_t.orientation == QPageLayout::Landscape)
        size.transpose();
    m_pageW = size.width();
    m_pageH = size.height();
    m_top = m_in.topMarginMm >= 0 ? m_in.topMarginMm : m_t.marginTop;
    m_bottom = m_in.bottomMarginMm >= 0 ? m_in.bottomMarginMm : m_t.marginBottom;
    m_out->title = m_in.title;
    m_out->paper = m_t.paper;
    m_out->orientation = m_t.orientation;
    m_out->sizeMm = size;
    m_out->groupTree = m_in.groupTree;
    fontIndex(QString());
    prepareGroups();

    const int n = m_rows.count();
    const int levels = int(m_groupCol.size());
    auto placeAll = [&](SectionKind kind, int level, const Ctx &c) {
        for (const SectionSpec &s : m_t.sections)
            if (s.kind == kind && s.level == level)
                placeBody(s, c);
    };
    startPage();
    for (int r = 0; r < n; ++r) {
        const int change = m_firstChange[r];
        if (r > 0)
            for (int l = levels; l >= change; --l)
                placeAll(SectionKind::GroupFooter, l, Ctx{r - 1, r});
        const Ctx c{r, r};
        if (change <= levels) {
            // Keep the group headers with the group's first row.
            double need = heightOf(SectionKind::Detail, 0, Ctx{r, r + 1});
            for (int l = change; l <= levels; ++l)
                need += heightOf(SectionKind::GroupHeader, l, c);
            if (!m_fresh && (m_pendingBreak || m_y + need > m_bodyBottom + 0.001)) {
                m_pendingBreak = false;
                finishPage();
                startPage();
            }
            for (int l = change; l <= levels; ++l) {
                m_out->groups << GroupMark{l, m_rows.value(r, m_groupCol[l - 1]).toString(), int(m_out->pages.size()) - 1};
                placeAll(SectionKind::GroupHeader, l, c);
            }
        }
        placeAll(SectionKind::Detail, 0, Ctx{r, r + 1});
        m_done = r + 1;
    }
    if (n > 0)
        for (int l = levels; l >= 1; --l)
            placeAll(SectionKind::GroupFooter, l, Ctx{n - 1, n});
    m_pendingBreak = false;
    placeAll(SectionKind::ReportFooter, 0, Ctx{n - 1, n});
    finishPage();

    const QString total = QString::number(m_out->pages.size());
    for (const auto &pi : std::as_const(m_pagesTokens))
        m_out->pages[pi.first].items[pi.second].text.replace(QLatin1String("{pages}"), total);
    return true;
}

} // namespace

bool layoutReport(const LayoutInput &in, PageModel *out, QString *error)
{
    if (!in.tpl || !in.rows || !out) {
        if (error)
            *error = QStringLiteral("Thiếu mẫu hoặc dữ liệu báo cáo");
        return false;
    }
    *out = PageModel();
    QString why;
    Layouter l(in, out);
    if (!l.run(&why)) {
        if (error)
            *error = why;
        return false;
    }
    return true;
}

} // namespace report
