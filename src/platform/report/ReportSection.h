#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/ReportLayout.h"

#include <QFontMetricsF>
#include <QHash>
#include <QVector>

// Section-level work of the layout: which sections and items show for a
// row, their texts, sums over rows, and the items of one section placed
// and grown by wrapped text.
namespace report {

struct Ctx {
    int row = -1;    // row whose columns fields show
    int done = 0;    // rows counted by running totals
};

struct Prepared {
    double height = 0;
    QVector<PageItem> items;
};

// Cuts a section at most `avail` high, between lines of text; the part
// below goes to `rest`. Returns where it cut (0: it cannot be cut).
double splitPrepared(Prepared &p, double avail, Prepared *rest);

class SectionHost {
public:
    explicit SectionHost(const LayoutInput &in);
    virtual ~SectionHost() = default;

protected:
    // Checks the columns, sorts the rows for the groups and finds the groups.
    bool prepareRows(QString *error);
    // The items of a section for a row; only heights unless `items`.
    Prepared prepare(const SectionSpec &s, const Ctx &c, bool items);
    bool shown(const SectionSpec &s, const Ctx &c) const;

    const ReportTemplate &tpl() const { return m_t; }
    const ReportRows &rows() const { return m_rows; }
    const LayoutInput &input() const { return m_in; }
    const QVector<FontSpec> &fonts() const { return m_fonts; }
    int levels() const { return int(m_groupCol.size()); }
    int groupColumn(int level) const { return m_groupCol[level - 1]; }
    int firstChange(int r) const { return m_firstChange[r]; }
    int groupStart(int level, int r) const { return m_groupStart[level - 1][r]; }
    int groupEnd(int level, int r) const { return m_groupEnd[level - 1][r]; }

    virtual int pageNumber() const = 0;
    virtual int pageFirstRow() const = 0;    // first row of the current page
    // {page}, {pages}, {grouppage}, {grouppages} for the row of c.
    virtual QString pageToken(const QString &name, const Ctx &c) const = 0;

private:
    friend class RowEnv;
    struct Prefix {
        QVector<qint64> whole;
        QVector<double> frac;
        bool anyFrac = false;
    };
    QVariant aggregate(bool count, const QString &column, const Expr &test, const ItemSpec &it,
                       const SectionSpec &s, const Ctx &c);
    QVariant nameValue(const QString &name, int row) const;
    QString itemText(const ItemSpec &it, const SectionSpec &s, const Ctx &c);
    QString expandPageTokens(QString text, const Ctx &c) const;
    int fontIndex(const QString &name, bool bold);
    double lineHeight(int font);
    double textWidth(const QString &text, int font);
    double textWidthAt(const QString &text, int font, double size);
    // A line of text in a cell `w` wide: a figure or a template's own text
    // too wide is drawn smaller (narrowed below the smallest size), any other
    // text is cut.
    void fitLine(PageItem &ti, const ItemSpec &it, double w);
    enum class Fit { Fits, TooWide, Unsure };
    Fit guessFit(const QString &text, int font, double widthMm);
    static bool singleLine(const QVariant &v, const ValueFormat &f);
    QStringList wrapLines(const QString &text, int font, double widthMm);
    void findGroups();

    LayoutInput m_in;
    ReportTemplate m_t;
    ReportRows m_rows;
    QVector<FontSpec> m_fonts;
    QHash<QString, int> m_fontIndex;
    QHash<int, double> m_lineHeight;
    QHash<int, std::shared_ptr<QFontMetricsF>> m_metrics;
    QHash<QPair<int, double>, std::shared_ptr<QFontMetricsF>> m_sizedMetrics;
    QVector<int> m_groupCol;                 // column per level (index 0 = level 1)
    QVector<int> m_firstChange;              // per row: outermost level that changes
    QVector<QVector<int>> m_groupStart, m_groupEnd;  // [level-1][row]
    QHash<QPair<int, const void *>, Prefix> m_prefix;   // column + test -> sums from the first row
    QVector<QVector<double>> m_charWidth;    // per font: advance per letter, -1 not yet known
    QHash<QString, QStringList> m_wrapped;   // font, width and text -> its lines
};

} // namespace report
