/*
 * Works out what a report's sections show and turns them into items placed in millimetres from the
 * section's top. prepareRows() must come first: it checks the template's names against the data,
 * sorts the rows and records where groups start and end, which sums rely on. shown() then tells
 * whether a section appears, and prepare() gets its texts, breaks or shrinks them to their cells,
 * grows the section and moves lower items down. splitPrepared() cuts a result too tall for its
 * room. Fonts, text measures, wrapped lines and sums are cached, so the rows must stay as they are
 * once sums have been asked for.
 */
#include "platform/report/ReportSection.h"

#include "platform/report/ReportFormula.h"
#include "platform/report/ReportPainter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Text is measured at the PDF writer's resolution so that the lines break
// where the printed page breaks them.
constexpr double kMeasureDpi = 1200;
constexpr double kPxToMm = 25.4 / kMeasureDpi;
constexpr double kLinePad = 0.6;   // mm above and below a block of lines
// In mm; smaller differences count as none, so rounding causes no shift, cut or shrinking.
constexpr double kEps = 0.01;
constexpr char16_t kCachedLetters = 0x2000;   // Latin and Vietnamese letters, punctuation
constexpr double kSmallestPt = 5;   // a figure or label is made no smaller; below it, narrowed
constexpr double kSizeStep = 0.25;

// A text that shows a number ("1.500.000", "-12,5", "(300)"): drawn whole,
// never cut.
bool isFigure(const QString &text, const ValueFormat &f)
{
    static const QRegularExpression number(QStringLiteral("^\\(?[-+]?\\d[\\d.,]*\\)?%?$"));
    // "-12,5%" is a figure; "12/05" is not, nor is anything the format shows as a date or in
    // words.
    return !f.words && !f.date && !text.isEmpty() && number.match(text).hasMatch();
}

// Qt sizes a font by the resolution of the device it is measured on, so a single pixel set to 1200
// dpi is enough. 1200 / 0.0254 rounds to 47244 dots per metre.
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

} // namespace

// Names and sums as an expression of an item sees them.
class RowEnv : public ExprEnv {
public:
    RowEnv(SectionHost *h, const ItemSpec *it, const SectionSpec *s, const Ctx &c) : m_h(h), m_it(it), m_s(s), m_c(c) {}
    QVariant name(const QString &n) const override { return m_h->nameValue(n, m_c.row); }
    QVariant aggregate(bool count, const QString &column, const Expr &test) const override
    {
        // A section's own condition has no item, so an empty spec takes its place and the sum runs
        // with the default scope.
        static const ItemSpec plain;
        static const SectionSpec body;
        return m_h->aggregate(count, column, test, m_it ? *m_it : plain, m_s ? *m_s : body, m_c);
    }

private:
    SectionHost *m_h;
    const ItemSpec *m_it;
    const SectionSpec *m_s;
    Ctx m_c;
};

// Works on its own copies, because prepareRows() writes column numbers into the items and sorts
// the rows. m_in is then pointed at the copies, so that readers going through it see the same
// data. `in.tpl` and `in.rows` must not be null.
SectionHost::SectionHost(const LayoutInput &in) : m_in(in), m_t(*in.tpl), m_rows(*in.rows)
{
    m_in.tpl = &m_t;
    m_in.rows = &m_rows;
    fontIndex(QString(), false);
}

// A column hides a formula of the same name, and a name that is neither gives an invalid value.
// Columns are found without regard to case, but formulas only by their exact lower-case key.
QVariant SectionHost::nameValue(const QString &name, int row) const
{
    const int col = m_rows.column(name);
    if (col >= 0)
        return m_rows.value(row, col);
    return m_in.formulas.value(name);
}

// To be called once: m_groupCol is appended to, so a second call would add the group columns
// again. After a false return the groups have not been found.
bool SectionHost::prepareRows(QString *error)
{
    // Rows without any columns count as no data: names go unchecked, and the lookups give -1,
    // which value() answers with an invalid value.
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
    for (SectionSpec &s : m_t.sections)
        for (ItemSpec &it : s.items) {
            if ((it.kind == ItemKind::Field || it.kind == ItemKind::Sum) && !need(it.source, it.line))
                return false;
            // Kept in the item so that its cells are read later without a lookup by name.
            it.column = m_rows.column(it.source);
        }
    if (bound)
        for (const QString &name : m_t.usedNames())
            if (m_rows.column(name) < 0 && !m_t.definesFormula(name)) {
                *error = QStringLiteral("Mẫu báo cáo dùng tên '%1' không phải cột dữ liệu hay công thức").arg(name);
                return false;
            }
    if (m_t.sortGroups && !m_groupCol.isEmpty()) {
        // Stable sort on the group columns: numbers by value, texts without case.
        const int n = m_rows.count();
        struct Key { bool isNum; double num; QString text; };
        // Keys are worked out once for each row, not again at every comparison.
        QVector<QVector<Key>> keys(n);
        for (int r = 0; r < n; ++r)
            for (int col : std::as_const(m_groupCol)) {
                const QVariant v = m_rows.value(r, col);
                const QVariant num = asNumber(v);
                keys[r] << Key{num.isValid(), num.toDouble(), num.isValid() ? QString() : v.toString().trimmed().toCaseFolded()};
            }
        QVector<int> order(n);
        for (int r = 0; r < n; ++r)
            order[r] = r;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (int i = 0; i < keys[a].size(); ++i) {
                const Key &x = keys[a][i], &y = keys[b][i];
                // Numbers go before texts: 10, "a", 2 sort to 2, 10, "a".
                if (x.isNum != y.isNum)
                    return x.isNum;
                if (x.isNum ? x.num != y.num : x.text != y.text)
                    return x.isNum ? x.num < y.num : x.text < y.text;
            }
            // Rows equal in all group columns keep the order they came in, thanks to the stable
            // sort.
            return false;
        });
        m_rows.reorder(order);
    }
    // Has to follow the sort, as the group bounds are row indexes.
    findGroups();
    return true;
}

void SectionHost::findGroups()
{
    const int n = m_rows.count();
    const int lv = levels();
    // m_firstChange[r] is the outermost level, counted from 1, whose value differs from the row
    // above; lv + 1 means none does. Rows (A,1), (A,2), (B,2) give 1, 2, 1.
    m_firstChange.fill(lv + 1, n);
    m_groupStart.fill(QVector<int>(n), lv);
    m_groupEnd.fill(QVector<int>(n), lv);
    for (int r = 0; r < n; ++r) {
        if (r == 0) {
            m_firstChange[r] = 1;
            continue;
        }
        for (int l = 0; l < lv; ++l)
            if (m_rows.value(r, m_groupCol[l]) != m_rows.value(r - 1, m_groupCol[l])) {
                m_firstChange[r] = l + 1;
                break;
            }
    }
    for (int l = 0; l < lv; ++l) {
        int start = 0;
        for (int r = 0; r <= n; ++r) {
            // A group ends where its own level or an outer one changes; r == n closes the last.
            // Ends are one past the group's last row. With changes 1, 2, 1 the first level has
            // rows 0 to 1 and row 2, while the second has three groups of one row.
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

bool SectionHost::shown(const SectionSpec &s, const Ctx &c) const
{
    // The caller's setting replaces the template's hidden flag. The tests after it can only switch
    // the section off, so one that is off here stays off.
    bool on = m_in.sectionShown.value(s.code(), !s.hidden);
    auto truthy = [&](const QString &f) { return Expr::truthy(m_in.formulas.value(f)); };
    if (on && !s.ifFormula.isEmpty())
        on = truthy(s.ifFormula);
    if (on && !s.ifNotFormula.isEmpty())
        on = !truthy(s.ifNotFormula);
    // The cast is needed because a condition may ask for a sum, and aggregate() fills a cache.
    if (on && !s.when.isEmpty())
        on = s.when.test(RowEnv(const_cast<SectionHost *>(this), nullptr, &s, c));
    return on;
}

// Gives a font and its bold form separate indexes. They are handed out in order and not reused, so
// an index kept in an item stays good. An unknown name gets the default font's settings.
int SectionHost::fontIndex(const QString &name, bool bold)
{
    const QString key = (name.isEmpty() ? QStringLiteral("default") : name) + (bold ? QStringLiteral("|b") : QString());
    auto it = m_fontIndex.constFind(key);
    if (it != m_fontIndex.constEnd())
        return *it;
    const int i = int(m_fonts.size());
    FontSpec f = m_t.fonts.value(name.isEmpty() ? QStringLiteral("default") : name, m_t.fonts.value(QStringLiteral("default")));
    f.bold = f.bold || bold;
    m_fonts << f;
    m_fontIndex.insert(key, i);
    return i;
}

// Measured at the font's own size; a line that fitLine() makes smaller still takes this height.
double SectionHost::lineHeight(int font)
{
    auto it = m_lineHeight.constFind(font);
    if (it != m_lineHeight.constEnd())
        return *it;
    const FontSpec &f = m_fonts[font];
    const double h = QFontMetricsF(makeFont(f, f.size), &measureDevice()).lineSpacing() * kPxToMm;
    m_lineHeight.insert(font, h);
    return h;
}

double SectionHost::textWidth(const QString &text, int font)
{
    auto it = m_metrics.find(font);
    if (it == m_metrics.end()) {
        const FontSpec &f = m_fonts[font];
        it = m_metrics.insert(font, std::make_shared<QFontMetricsF>(makeFont(f, f.size), &measureDevice()));
    }
    return (*it)->horizontalAdvance(text) * kPxToMm;
}

// Sizes come in quarter points or are one of fitLine()'s limits, so equal sizes meet the same key
// although it is a double.
double SectionHost::textWidthAt(const QString &text, int font, double size)
{
    const QPair<int, double> key(font, size);
    auto it = m_sizedMetrics.find(key);
    if (it == m_sizedMetrics.end())
        it = m_sizedMetrics.insert(key, std::make_shared<QFontMetricsF>(makeFont(m_fonts[font], size), &measureDevice()));
    return (*it)->horizontalAdvance(text) * kPxToMm;
}

// Makes one line fit the width `w` by setting a smaller size, a stretch or a clip on the item. A
// line that fits already is left alone.
void SectionHost::fitLine(PageItem &ti, const ItemSpec &it, double w)
{
    const double full = textWidth(ti.text, ti.font);
    if (full <= w + kEps)
        return;
    // Only fixed texts and figures are shrunk. Other text keeps its size and is clipped, unless
    // its item wraps.
    if (it.kind != ItemKind::Text && !isFigure(ti.text, it.fmt)) {
        ti.clip = !it.wrap;
        return;
    }
    const double own = m_fonts[ti.font].size;
    // A font already under 5 points has its own size as the limit, which keeps the bounds of the
    // clamp in order.
    const double smallest = std::min(own, kSmallestPt);
    // The width goes nearly with the size; step down from that guess until it fits.
    double size = std::floor(own * w / full / kSizeStep) * kSizeStep;
    // At 10 points, a text 30 mm wide in a cell of 20 mm gives 6.67, rounded down to 6.5.
    size = std::clamp(size, smallest, own);
    double drawn = textWidthAt(ti.text, ti.font, size);
    // Letter widths do not follow the size exactly, so the guess is measured and lowered until it
    // fits or reaches the limit.
    while (drawn > w + kEps && size - kSizeStep >= smallest - kEps) {
        size -= kSizeStep;
        drawn = textWidthAt(ti.text, ti.font, size);
    }
    ti.size = size;
    // Too wide even at the smallest size: 25 mm in a cell of 20 mm gives 0.8 * 0.995 = 0.796. The
    // half percent keeps the last letter inside the edge.
    if (drawn > w + kEps && drawn > 0)
        ti.stretch = w / drawn * 0.995;
}

// A cheap test whether a line fits: the sum of the letters' own advances
// with room to spare either way; a text near the edge, or with marks that
// join the letter before, is measured properly.
SectionHost::Fit SectionHost::guessFit(const QString &text, int font, double widthMm)
{
    double w = 0;
    if (m_charWidth.size() <= font)
        m_charWidth.resize(font + 1);
    QVector<double> &cache = m_charWidth[font];
    // One slot for each letter below kCachedLetters; -1 marks one not measured yet.
    if (cache.isEmpty())
        cache.fill(-1, kCachedLetters);
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u >= kCachedLetters || u == u'\n' || ch.isMark())
            return Fit::Unsure;
        double &a = cache[u];
        if (a < 0)
            a = textWidth(QString(ch), font);
        w += a;
    }
    // A sum of 40 mm surely fits from 44.5 mm up and is surely too wide below 31.5 mm. Between the
    // two the caller has to measure.
    if (w * 1.1 + 0.5 <= widthMm)
        return Fit::Fits;
    return w * 0.8 > widthMm + 0.5 ? Fit::TooWide : Fit::Unsure;
}

// A field's value whose text has no line break, whatever its format.
bool SectionHost::singleLine(const QVariant &v, const ValueFormat &f)
{
    return v.typeId() == QMetaType::QString && !f.words && !f.zeroText.contains(QLatin1Char('\n'))
           && !v.toString().contains(QLatin1Char('\n'));
}

QStringList SectionHost::wrapLines(const QString &text, int font, double widthMm)
{
    // Texts come back often (the same description on many rows).
    const QString key = QString::number(font) + QLatin1Char('|') + QString::number(widthMm, 'g', 17) + QLatin1Char('|') + text;
    // The width is written with 17 digits, which tell two different doubles apart, and the text
    // comes last, so a bar inside it cannot be mistaken for a separator.
    const auto known = m_wrapped.constFind(key);
    if (known != m_wrapped.constEnd())
        return *known;
    // Emptying the whole cache bounds its memory. It must happen before `out` is taken, which
    // would otherwise refer to an erased entry.
    if (m_wrapped.size() >= 4096)
        m_wrapped.clear();
    QStringList &out = m_wrapped[key];
    const FontSpec &f = m_fonts[font];
    const QFont qf = makeFont(f, f.size);
    for (const QString &para : text.split(QLatin1Char('\n'))) {
        // An empty paragraph stays as an empty line: prepare() makes no item for it but counts its
        // height.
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
            // Padding wider than the cell makes the width negative; it is then taken as one pixel.
            line.setLineWidth(std::max(1.0, widthMm / kPxToMm));
            QString piece = para.mid(line.textStart(), line.textLength());
            // Blanks left at the break would push right-aligned and centred lines to the left.
            while (!piece.isEmpty() && piece.back().isSpace())
                piece.chop(1);
            out << piece;
        }
        tl.endLayout();
    }
    return out;
}

// Picks a range of rows from the scope, then answers with the difference of two running sums, so
// asking again for another range of the same column and test costs no new pass over the rows.
QVariant SectionHost::aggregate(bool count, const QString &column, const Expr &test, const ItemSpec &it,
                                const SectionSpec &s, const Ctx &c)
{
    const int n = m_rows.count();
    SumScope scope = it.scope;
    int level = it.scopeLevel;
    const bool pageSection = s.kind == SectionKind::PageHeader || s.kind == SectionKind::PageFooter;
    // Auto goes by the section the item stands in: a group section takes its own level, a page
    // section the rows of the page, and the others the whole report.
    if (scope == SumScope::Auto) {
        if (s.kind == SectionKind::GroupHeader || s.kind == SectionKind::GroupFooter) {
            scope = SumScope::Group;
            level = s.level;
        } else if (pageSection && !it.running) {
            scope = SumScope::Page;
        } else {
            scope = SumScope::Report;   // a running total on a page carries the pages before
        }
    }
    // `from` is the first row and `to` one past the last.
    int from = 0, to = n;
    // The context's row may lie outside the rows; the nearest real row then decides the group.
    const int row = std::clamp(c.row, 0, std::max(0, n - 1));
    if (scope == SumScope::Group && n > 0) {
        from = m_groupStart[level - 1][row];
        to = m_groupEnd[level - 1][row];
    } else if (scope == SumScope::Page) {
        from = pageFirstRow();
        to = c.done;
    }
    // A group of rows 10 to 19 with c.done at 13 adds rows 10, 11 and 12.
    if (it.running)
        to = std::min(to, c.done);
    // When nothing in the range is done yet, the range is empty and the result is 0.
    if (to < from)
        to = from;
    if (count && test.isEmpty())
        return qint64(to - from);
    const int col = count ? -1 : m_rows.column(column);
    // A count uses column -1, so it does not share a table with a sum under the same test.
    const QPair<int, const void *> key(col, test.id());
    auto pit = m_prefix.find(key);
    if (pit == m_prefix.end()) {
        // Whole numbers and others are added apart, so whole amounts stay exact in 64 bits. Values
        // 3, 4, 1.5 give whole 0, 3, 7, 7 and frac 0, 0, 0, 1.5; rows 1 to 2 are then (7 - 3) +
        // (1.5 - 0) = 5.5.
        Prefix p;
        p.whole.resize(n + 1);
        p.frac.resize(n + 1);
        for (int r = 0; r < n; ++r) {
            qint64 w = 0;
            double d = 0;
            // The test is run with each row as the current one, not with the place the sum is
            // asked from.
            if (test.isEmpty() || test.test(RowEnv(this, &it, &s, Ctx{r, r + 1}))) {
                // A value that asNumber() does not take as a number adds nothing.
                const QVariant v = count ? QVariant(qint64(1)) : asNumber(m_rows.value(r, col));
                if (v.typeId() == QMetaType::LongLong)
                    w = v.toLongLong();
                else if (v.isValid()) {
                    d = v.toDouble();
                    p.anyFrac = true;
                }
            }
            p.whole[r + 1] = p.whole[r] + w;
            p.frac[r + 1] = p.frac[r] + d;
        }
        // Entered only when complete: the test may itself ask for a sum, which adds to m_prefix
        // and could move a half-filled entry.
        pit = m_prefix.insert(key, p);
    }
    const qint64 w = pit->whole[to] - pit->whole[from];
    // One value that is not whole, anywhere in the table, makes the result a double for all
    // ranges, even those without it.
    if (!pit->anyFrac)
        return w;
    return double(w) + (pit->frac[to] - pit->frac[from]);
}

QString SectionHost::expandPageTokens(QString text, const Ctx &c) const
{
    static const QRegularExpression token(QStringLiteral("\\{(page|pages|grouppage|grouppages)(?::(\\d))?\\}"));
    if (!text.contains(QLatin1Char('{')))
        return text;
    QString out;
    qsizetype last = 0;
    for (auto m = token.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        QString v = pageToken(match.captured(1), c);
        // "{page:3}" on page 7 gives "007". Without a digit the width is 0 and the number stays as
        // it is.
        const int width = match.captured(2).toInt();
        if (width > 0)
            v = v.rightJustified(width, QLatin1Char('0'));
        out += text.mid(last, match.capturedStart() - last) + v;
        last = match.capturedEnd();
    }
    return out + text.mid(last);
}

QString SectionHost::itemText(const ItemSpec &it, const SectionSpec &s, const Ctx &c)
{
    QVariant v;
    switch (it.kind) {
    case ItemKind::Text:
        return expandPageTokens(it.source, c);
    case ItemKind::Field:
        v = m_rows.value(c.row, it.column);
        break;
    case ItemKind::Formula:
        v = m_in.formulas.value(it.source);
        break;
    case ItemKind::Sum:
    case ItemKind::Count:
        v = aggregate(it.kind == ItemKind::Count, it.source, it.where, it, s, c);
        break;
    case ItemKind::Calc:
        v = it.calc.eval(RowEnv(this, &it, &s, c));
        break;
    default:
        return {};
    }
    return formatValue(v, it.fmt);
}

// Runs in passes, since each needs the one before: texts and their lines, growth and shifts, the
// section's height, then the items. With `items` false it stops at the height, which has to agree
// with what the full run gives, or a section would not fit the room kept for it.
Prepared SectionHost::prepare(const SectionSpec &s, const Ctx &c, bool items)
{
    Prepared p;
    p.height = s.height;
    const double x0 = m_t.marginLeft;
    struct Block {
        const ItemSpec *spec;
        QStringList lines;
        int font;
        double lh = 0;      // 0: one line sitting in its cell
        double grow = 0;    // height beyond the item's own
        double shift = 0;   // pushed down by wrapped items above it
    };
    QVector<Block> blocks;
    QVector<const ItemSpec *> shapes;
    for (const ItemSpec &it : s.items) {
        // An item switched off takes no room and pushes nothing down.
        if (!it.when.isEmpty() && !it.when.test(RowEnv(this, &it, &s, c)))
            continue;
        if (it.kind == ItemKind::Line || it.kind == ItemKind::Box) {
            shapes << &it;
            continue;
        }
        const bool bold = !it.boldWhen.isEmpty() && it.boldWhen.test(RowEnv(this, &it, &s, c));
        // The item remembers its plain and its bold font index; a negative one has not been looked
        // up yet.
        int &font = it.fontAt[bold ? 1 : 0];
        if (font < 0)
            font = fontIndex(it.font, bold);
        Block b{&it, {}, font};
        // Sums, counts and computed values are one line; so is a number of
        // the rows, and a text without a line break that does not wrap.
        // Their text matters only when the items are made.
        static const QVariant none;
        const QVariant &v = it.kind == ItemKind::Field ? m_rows.value(c.row, it.column) : none;
        const bool oneLine = !it.wrap && (it.kind == ItemKind::Sum || it.kind == ItemKind::Count || it.kind == ItemKind::Calc
                                          || (it.kind == ItemKind::Field && v.typeId() != QMetaType::QString));
        // For the height alone, a single line needs no text: its block keeps lh and grow at 0, and
        // its lines are not read before the return below.
        if (!items && (oneLine || (!it.wrap && it.kind == ItemKind::Field && singleLine(v, it.fmt)))) {
            blocks << b;
            continue;
        }
        const QString text = itemText(it, s, c);
        const double inner = it.w - 2 * it.pad;
        const Fit fit = it.wrap ? guessFit(text, b.font, inner) : Fit::Unsure;
        // A figure stays on one line even in a wrapping item, and fitLine() shrinks it later. The
        // exact width is measured only when the cheap guess is unsure and the text has no line
        // break.
        if (it.wrap && (isFigure(text, it.fmt) || fit == Fit::Fits || (fit == Fit::Unsure && !text.contains(QLatin1Char('\n')) && textWidth(text, b.font) <= inner)))
            b.lines = QStringList(text);   // fits: no line breaking needed
        else if (oneLine)
            b.lines = QStringList(text);
        else if (it.wrap)
            b.lines = wrapLines(text, b.font, inner);
        else
            b.lines = text.split(QLatin1Char('\n'));
        if (b.lines.size() > 1 || it.wrap) {
            b.lh = lineHeight(b.font);
            // Three lines of 4 mm in a cell of 5 mm need 12 + 1.2 and so grow by 8.2 mm.
            b.grow = std::max(0.0, b.lines.size() * b.lh + 2 * kLinePad - it.h);
        }
        blocks << b;
    }
    // An item under a grown one moves down by that growth: one whose top is
    // at or below its bottom, or inside it over the width it takes (a dotted
    // line under a name, a row set close below it); the rest of a row moves
    // with the item of it that moves most.
    auto shiftAt = [&](double y, double left, double right) {
        double sh = 0;
        for (const Block &b : std::as_const(blocks)) {
            if (b.grow <= 0)
                continue;
            const ItemSpec &w = *b.spec;
            const bool below = w.y + w.h <= y + kEps;
            const bool inside = y > w.y + kEps && left < w.x + w.w - kEps && right > w.x + kEps;
            // The shift of the block above already holds what pushed that block down, so the
            // largest sum is taken and the sums are not added up.
            if (below || inside)
                sh = std::max(sh, b.shift + b.grow);
        }
        return sh;
    };
    bool anyGrow = false;
    for (const Block &b : std::as_const(blocks))
        anyGrow = anyGrow || b.grow > 0;
    QVector<QPair<double, double>> rowShift;   // top of a row -> its shift
    if (anyGrow) {
        QVector<int> byTop(blocks.size());
        for (int i = 0; i < blocks.size(); ++i)
            byTop[i] = i;
        // Rows are handled from the top down because shiftAt() reads the shifts of the blocks
        // above, which must be settled by then.
        std::stable_sort(byTop.begin(), byTop.end(), [&](int a, int b) { return blocks[a].spec->y < blocks[b].spec->y; });
        for (int i = 0; i < byTop.size();) {
            const double top = blocks[byTop[i]].spec->y;
            int j = i;
            double sh = 0;
            // Items whose tops differ from the first one's by no more than kEps make one row.
            for (; j < byTop.size() && blocks[byTop[j]].spec->y <= top + kEps; ++j) {
                const ItemSpec &it = *blocks[byTop[j]].spec;
                sh = std::max(sh, shiftAt(it.y, it.x, it.x + it.w));
            }
            for (int k = i; k < j; ++k)
                blocks[byTop[k]].shift = sh;
            rowShift << qMakePair(top, sh);
            i = j;
        }
    }
    auto shapeShift = [&](const ItemSpec &it) {
        const bool line = it.kind == ItemKind::Line;
        // For a line, `w` and `h` are not a size but the x and y of its other end, which may lie
        // to the left.
        const double left = line ? std::min(it.x, it.w) : it.x;
        const double right = line ? std::max(it.x, it.w) : it.x + it.w;
        double sh = shiftAt(it.y, left, right);
        // A shape level with a row's top moves with that row, even if no grown item stands above
        // the shape itself.
        for (const auto &r : std::as_const(rowShift))
            if (std::abs(r.first - it.y) <= kEps)
                sh = std::max(sh, r.second);
        return sh;
    };
    // The height starts at the template's and only grows. A block at 10 mm, pushed down by 3, with
    // two lines of 4 mm asks for 10 + 3 + 8 + 1.2 = 22.2 mm.
    for (const Block &b : std::as_const(blocks))
        if (b.lh > 0)
            p.height = std::max(p.height, b.spec->y + b.shift + b.lines.size() * b.lh + 2 * kLinePad);
        else if (b.shift > 0)
            p.height = std::max(p.height, b.spec->y + b.shift + b.spec->h);
    if (!items)
        return p;

    const double grow = p.height - s.height;
    // Shapes that touch the section's bottom in the template are kept on it when the section
    // grows, so rules and frames still meet the next section.
    auto reachesBottom = [&](double bottom) { return bottom >= s.height - kEps; };
    auto frame = [&](const ItemSpec &it, double top, double h) {
        PageItem box{PageItem::Box, QRectF(x0 + it.x, top, it.w, h), {}, 0, Align::Left, it.penWidth};
        box.lineStyle = it.lineStyle;
        box.shade = it.shade;
        box.outline = it.kind == ItemKind::Box || it.border;
        return box;
    };
    for (const ItemSpec *sp : std::as_const(shapes)) {
        const ItemSpec &it = *sp;
        const double sh = anyGrow ? shapeShift(it) : 0;
        if (it.kind == ItemKind::Line) {
            PageItem li{PageItem::Line, QRectF(QPointF(x0 + it.x, it.y + sh), QPointF(x0 + it.w, it.h + sh)), {}, 0,
                        Align::Left, it.penWidth};
            li.lineStyle = it.lineStyle;
            // The ends of an upright line are set one by one: a rule from 0 to 10 in a section
            // grown from 10 to 14 mm then runs from 0 to 14.
            if (grow > 0 && std::abs(it.x - it.w) < kEps) {
                if (reachesBottom(it.h))
                    li.rect.setBottom(it.h + grow);
                if (reachesBottom(it.y))
                    li.rect.setTop(it.y + grow);
            } else if (grow > 0 && reachesBottom(it.y) && reachesBottom(it.h)) {
                // A line lying along the bottom moves as a whole. Its place is set from the
                // template's y, so the shift it already got is not counted twice.
                li.rect.moveTop(it.y + grow);
            }
            p.items << li;
        } else {
            // The box already starts `sh` lower, so that much comes off its added height and its
            // foot lands on the new bottom.
            const double h = grow > 0 && reachesBottom(it.y + it.h) ? it.h + grow - sh : it.h;
            p.items << frame(it, it.y + sh, h);
        }
    }
    // Frames and fills go in before the texts, because items are painted in order and a fill would
    // cover a text that came first.
    for (const Block &b : std::as_const(blocks)) {
        const ItemSpec &it = *b.spec;
        if (it.border || it.shade > 0) {
            const double h = grow > 0 && reachesBottom(it.y + it.h) ? it.h + grow - b.shift : it.h + b.grow;
            p.items << frame(it, it.y + b.shift, h);
        }
    }
    for (const Block &b : std::as_const(blocks)) {
        const ItemSpec &it = *b.spec;
        const double x = x0 + it.x + it.pad, w = std::max(0.0, it.w - 2 * it.pad);
        const double y = it.y + b.shift;
        // A line height of 0 marks a single line that has the item's full cell to be centred in.
        if (b.lh == 0) {
            const QString &t = b.lines.value(0);
            if (!t.isEmpty()) {
                PageItem ti{PageItem::Text, QRectF(x, y, w, it.h), t, b.font, it.align, 0};
                fitLine(ti, it, w);
                p.items << ti;
            }
            continue;
        }
        // A block shorter than its cell sits in the cell's middle.
        const double top = y + std::max(kLinePad, (it.h - b.lines.size() * b.lh) / 2);
        // An empty line makes no item but keeps its room, as the places are reckoned from `i`.
        for (int i = 0; i < b.lines.size(); ++i)
            if (!b.lines[i].isEmpty()) {
                PageItem ti{PageItem::Text, QRectF(x, top + i * b.lh, w, b.lh), b.lines[i], b.font, it.align, 0};
                fitLine(ti, it, w);
                p.items << ti;
            }
    }
    return p;
}

// Divides a prepared section at a page's end: `p` keeps the upper part, `rest` gets the remainder
// measured from its own top, and the height used is returned. A result of 0 means there was no
// room, and both are then unchanged.
double splitPrepared(Prepared &p, double avail, Prepared *rest)
{
    double cut = avail;
    // The cut moves up to the top of a text it would run through: with 50 mm of room and a line
    // from 47 to 52, it falls at 47.
    for (const PageItem &it : std::as_const(p.items))
        if (it.kind == PageItem::Text && it.rect.top() < cut - kEps && it.rect.bottom() > cut + kEps)
            cut = std::min(cut, it.rect.top());
    if (cut <= kEps)
        cut = avail;   // one line taller than the room: cut through it
    if (cut <= kEps)
        return 0;
    Prepared top;
    top.height = cut;
    rest->height = p.height - cut;
    rest->items.clear();
    for (PageItem it : std::as_const(p.items)) {
        // A line may run upwards or to the left, so its rectangle is put in order before the
        // tests.
        const QRectF r = it.kind == PageItem::Line ? QRectF(it.rect.topLeft(), it.rect.bottomRight()).normalized() : it.rect;
        const bool spans = it.kind != PageItem::Text && r.top() < cut - kEps && r.bottom() > cut + kEps;
        // Boxes and upright lines are divided in two: one from 0 to 80 cut at 47 leaves 0 to 47
        // above and 0 to 33 below.
        if (spans && (it.kind == PageItem::Box || std::abs(it.rect.left() - it.rect.right()) < kEps)) {
            PageItem upper = it, lower = it;
            upper.rect = QRectF(QPointF(it.rect.left(), r.top()), QPointF(it.rect.right(), cut));
            lower.rect = QRectF(QPointF(it.rect.left(), 0), QPointF(it.rect.right(), r.bottom() - cut));
            top.items << upper;
            rest->items << lower;
        } else if (r.bottom() <= cut + kEps || (it.kind != PageItem::Text && r.top() < cut - kEps)) {
            // A slanted line that crosses the cut is not divided and stays whole in the upper
            // part.
            top.items << it;
        } else {
            it.rect.translate(0, -cut);
            rest->items << it;
        }
    }
    // Replaced only now, since the loop above still reads the items of `p`.
    p = std::move(top);
    return cut;
}

} // namespace report
