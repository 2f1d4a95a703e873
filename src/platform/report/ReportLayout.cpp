#include "platform/report/ReportLayout.h"

#include "platform/report/ReportFormula.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportSection.h"

#include <algorithm>

namespace report {

namespace {

constexpr double kEps = 0.001;

// Everything a page's layout changes, so a page can be laid out again from
// the state its first step started in.
struct State {
    int page = -1;
    double y = 0, bodyBottom = 0;
    bool fresh = true, pendingBreak = false;
    int done = 0, pageFirstRow = 0;
};

struct Checkpoint {
    int step = -1;      // -1: before the first page
    State state;
};

// A level-1 group's first and last page, for {grouppage} and {grouppages}.
struct GroupPages {
    int first = 0, last = 0;
};

// Pagination is one pass over all rows that keeps only where each page
// starts; a page's items are made again when the page is looked at.
class Layouter : public PageSource, private SectionHost {
public:
    Layouter(const LayoutInput &in);
    bool paginate(PageModel *out, QString *error);
    Page page(int index) const override { return const_cast<Layouter *>(this)->materialize(index); }

private:
    Page materialize(int index);
    void step(int r);
    void placeAll(SectionKind kind, int level, const Ctx &c);
    void placeBody(const SectionSpec &s, const Ctx &c);
    void placeFitting(const SectionSpec &s, const Ctx &c);
    double heightOf(SectionKind kind, int level, const Ctx &c);
    double keepHeight(int r);
    void startPage();
    void finishPage(bool last);
    void newPage() { finishPage(false); startPage(); }
    void put(const Prepared &p, double y);
    bool visible(const SectionSpec &s, const Ctx &c) const;
    bool collecting() const { return m_target >= 0; }

    // SectionHost
    int pageNumber() const override { return m_s.page + 1; }
    int pageFirstRow() const override { return m_s.pageFirstRow; }
    QString pageToken(const QString &name, const Ctx &c) const override;

    PageModel *m_out = nullptr;
    double m_pageW = 0, m_pageH = 0, m_top = 0, m_bottom = 0;
    State m_s;
    Checkpoint m_stepStart;
    QVector<Checkpoint> m_checkpoints;   // per page
    QVector<GroupPages> m_groupPages;    // per level-1 group
    QVector<int> m_groupNo;              // per row: its level-1 group
    int m_pageCount = 0;
    int m_lastDetailPage = 0;
    int m_target = -1;                   // page being made; -1 while paginating
    bool m_stop = false;
    Page m_collected;
    QVector<QPair<int, Page>> m_cache;
};

Layouter::Layouter(const LayoutInput &in) : SectionHost(in) {}

QString Layouter::pageToken(const QString &name, const Ctx &c) const
{
    if (name == QLatin1String("page"))
        return QString::number(m_s.page + 1);
    if (name == QLatin1String("pages"))
        return collecting() ? QString::number(m_pageCount) : QStringLiteral("0");
    const int n = rows().count();
    const int g = n == 0 || m_groupNo.isEmpty() ? -1 : m_groupNo.value(std::clamp(c.row, 0, n - 1), -1);
    const GroupPages gp = g >= 0 && g < m_groupPages.size() ? m_groupPages[g] : GroupPages{0, m_pageCount - 1};
    if (name == QLatin1String("grouppage"))
        return QString::number(std::max(1, m_s.page - gp.first + 1));
    if (name == QLatin1String("grouppages"))
        return collecting() ? QString::number(std::max(1, gp.last - gp.first + 1)) : QStringLiteral("0");
    return {};
}

bool Layouter::visible(const SectionSpec &s, const Ctx &c) const
{
    if (s.pagePos == SectionSpec::FirstPage && m_s.page != 0)
        return false;
    if (s.pagePos == SectionSpec::NotFirstPage && m_s.page == 0)
        return false;
    return shown(s, c);
}

void Layouter::put(const Prepared &p, double y)
{
    if (m_s.page != m_target)
        return;
    for (PageItem it : p.items) {
        it.rect.translate(0, y);
        m_collected.items << it;
    }
}

double Layouter::heightOf(SectionKind kind, int level, const Ctx &c)
{
    double h = 0;
    for (const SectionSpec &s : tpl().sections)
        if (s.kind == kind && s.level == level && visible(s, c))
            h += prepare(s, c, false).height;
    return h;
}

// Height of the footers marked "keep" that follow row r, innermost first,
// as long as their groups end at r.
double Layouter::keepHeight(int r)
{
    double h = 0;
    const int n = rows().count();
    for (int l = levels(); l >= 1; --l) {
        if (groupEnd(l, r) != r + 1)
            break;
        for (const SectionSpec &s : tpl().sections)
            if (s.kind == SectionKind::GroupFooter && s.level == l && s.keep && visible(s, Ctx{r, r + 1}))
                h += prepare(s, Ctx{r, std::min(n, r + 1)}, false).height;
    }
    return h;
}

void Layouter::startPage()
{
    ++m_s.page;
    if (!collecting())
        m_checkpoints << m_stepStart;
    if (collecting() && m_s.page > m_target)
        m_stop = true;
    m_s.y = m_top;
    m_s.pageFirstRow = m_s.done;
    const int n = rows().count();
    const Ctx c{n == 0 ? -1 : std::min(m_s.done, n - 1), m_s.done};
    // The footers' grown height, not their design height, bounds the body.
    m_s.bodyBottom = m_pageH - m_bottom - heightOf(SectionKind::PageFooter, 0, c);
    m_s.fresh = true;
    // The report headers go on to the next pages when they do not fit; each
    // of those pages starts with its own page header.
    const int page = m_s.page;
    if (page == 0)
        for (const SectionSpec &s : tpl().sections)
            if (s.kind == SectionKind::ReportHeader && visible(s, c))
                placeFitting(s, c);
    if (m_s.page != page)
        return;
    for (const SectionSpec &s : tpl().sections)
        if (s.kind == SectionKind::PageHeader && visible(s, c)) {
            const Prepared p = prepare(s, c, collecting());
            put(p, m_s.y);
            m_s.y += p.height;
        }
    // Headers of the groups that go on from the page before.
    const int r = m_s.done;
    if (r > 0 && r < n)
        for (int l = 1; l <= levels(); ++l)
            if (groupStart(l, r) < r)
                for (const SectionSpec &s : tpl().sections)
                    if (s.kind == SectionKind::GroupHeader && s.level == l && s.repeat && visible(s, Ctx{r, r})) {
                        const Prepared p = prepare(s, Ctx{r, r}, collecting());
                        put(p, m_s.y);
                        m_s.y += p.height;
                    }
}

void Layouter::finishPage(bool last)
{
    const Ctx c{m_s.done - 1, m_s.done};
    QVector<Prepared> footers;
    double total = 0;
    for (const SectionSpec &s : tpl().sections) {
        if (s.kind != SectionKind::PageFooter || !visible(s, c))
            continue;
        if ((s.pagePos == SectionSpec::LastPage && !last) || (s.pagePos == SectionSpec::NotLastPage && last))
            continue;
        footers << prepare(s, c, collecting());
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
    if (!visible(s, c))
        return;
    if (m_s.pendingBreak) {
        m_s.pendingBreak = false;
        newPage();
    }
    placeFitting(s, c);
    m_s.pendingBreak = s.newPageAfter;
}

// Places a section where the page has come to. One that does not fit goes
// on, whole, to the next page, unless nothing but page headers is above it;
// one taller than a whole page is cut between lines of text.
void Layouter::placeFitting(const SectionSpec &s, const Ctx &c)
{
    Prepared p = prepare(s, c, collecting());
    if (m_s.y + p.height > m_s.bodyBottom + kEps && !m_s.fresh) {
        newPage();
        p = prepare(s, c, collecting());
    }
    if (m_s.y + p.height > m_s.bodyBottom + kEps && !collecting())
        p = prepare(s, c, true);   // the cut depends on where the lines are
    if (s.kind == SectionKind::Detail)
        m_lastDetailPage = m_s.page;
    while (m_s.y + p.height > m_s.bodyBottom + kEps) {
        Prepared rest;
        const double cut = splitPrepared(p, m_s.bodyBottom - m_s.y, &rest);
        if (cut <= kEps)
            break;
        put(p, m_s.y);
        m_s.fresh = false;
        newPage();
        p = std::move(rest);
    }
    put(p, m_s.y);
    m_s.y += p.height;
    m_s.fresh = false;
}

void Layouter::placeAll(SectionKind kind, int level, const Ctx &c)
{
    for (const SectionSpec &s : tpl().sections)
        if (s.kind == kind && s.level == level)
            placeBody(s, c);
}

// One step: row r with the footers before it and the headers of the groups
// it starts; step n ends the report.
void Layouter::step(int r)
{
    const int n = rows().count();
    const int lv = levels();
    if (r < 0) {
        startPage();
        return;
    }
    if (r == n) {
        if (n > 0)
            for (int l = lv; l >= 1; --l)
                placeAll(SectionKind::GroupFooter, l, Ctx{n - 1, n});
        if (!collecting() && !m_groupPages.isEmpty())
            m_groupPages.last().last = m_s.page;
        m_s.pendingBreak = false;
        placeAll(SectionKind::ReportFooter, 0, Ctx{n - 1, n});
        finishPage(true);
        return;
    }
    const int change = firstChange(r);
    if (r > 0)
        for (int l = lv; l >= change; --l)
            placeAll(SectionKind::GroupFooter, l, Ctx{r - 1, r});
    if (!collecting() && change == 1 && !m_groupPages.isEmpty())
        m_groupPages.last().last = m_s.page;
    const Ctx c{r, r};
    if (change <= lv) {
        // Keep the group headers with the group's first row.
        double need = heightOf(SectionKind::Detail, 0, Ctx{r, r + 1}) + keepHeight(r);
        for (int l = change; l <= lv; ++l)
            need += heightOf(SectionKind::GroupHeader, l, c);
        if (!m_s.fresh && (m_s.pendingBreak || m_s.y + need > m_s.bodyBottom + kEps)) {
            m_s.pendingBreak = false;
            newPage();
        }
        for (int l = change; l <= lv; ++l) {
            if (!collecting())
                m_out->groups << GroupMark{l, rows().value(r, groupColumn(l)).toString(), m_s.page};
            placeAll(SectionKind::GroupHeader, l, c);
        }
    } else if (!m_s.fresh) {
        // A group's last row goes with the footers kept with it.
        const double keep = keepHeight(r);
        if (keep > 0 && m_s.y + heightOf(SectionKind::Detail, 0, Ctx{r, r + 1}) + keep > m_s.bodyBottom + kEps)
            newPage();
    }
    placeAll(SectionKind::Detail, 0, Ctx{r, r + 1});
    if (!collecting() && lv > 0 && change == 1)
        m_groupPages << GroupPages{m_lastDetailPage, m_lastDetailPage};
    m_s.done = r + 1;
}

bool Layouter::paginate(PageModel *out, QString *error)
{
    if (!prepareRows(error))
        return false;
    m_out = out;
    QSizeF size = QPageSize(tpl().paper).size(QPageSize::Millimeter);
    if (tpl().orientation == QPageLayout::Landscape)
        size.transpose();
    m_pageW = size.width();
    m_pageH = size.height();
    m_top = input().topMarginMm >= 0 ? input().topMarginMm : tpl().marginTop;
    m_bottom = input().bottomMarginMm >= 0 ? input().bottomMarginMm : tpl().marginBottom;
    out->title = input().title;
    out->paper = tpl().paper;
    out->orientation = tpl().orientation;
    out->sizeMm = size;
    out->groupTree = input().groupTree;

    const int n = rows().count();
    if (levels() > 0) {
        m_groupNo.resize(n);
        int g = -1;
        for (int r = 0; r < n; ++r) {
            if (firstChange(r) == 1)
                ++g;
            m_groupNo[r] = g;
        }
    }
    for (int r = -1; r <= n; ++r) {
        m_stepStart = Checkpoint{r, m_s};
        step(r);
    }
    m_pageCount = m_s.page + 1;
    out->fonts = fonts();
    out->sourcePages = m_pageCount;
    m_out = nullptr;
    return true;
}

Page Layouter::materialize(int index)
{
    for (const auto &c : std::as_const(m_cache))
        if (c.first == index)
            return c.second;
    if (index < 0 || index >= m_checkpoints.size())
        return {};
    const Checkpoint cp = m_checkpoints[index];
    m_target = index;
    m_stop = false;
    m_collected = Page();
    m_s = cp.state;
    const int n = rows().count();
    for (int r = cp.step; r <= n && !m_stop; ++r)
        step(r);
    m_target = -1;
    Page out = std::move(m_collected);
    m_collected = Page();
    m_cache.prepend(qMakePair(index, out));
    if (m_cache.size() > 4)
        m_cache.removeLast();
    return out;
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
    auto l = std::make_shared<Layouter>(in);
    QString why;
    if (!l->paginate(out, &why)) {
        *out = PageModel();
        if (error)
            *error = why;
        return false;
    }
    out->source = l;
    return true;
}

} // namespace report
