#pragma once

#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <QSet>
#include <QVector>

#include "platform/report/ReportExpr.h"
#include "platform/report/ReportFormula.h"

// A report template as read from its text file (format: report/README.md).
// Geometry is in millimetres.
namespace report {

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

enum class ItemKind { Text, Field, Formula, Sum, Count, Calc, Line, Box };
enum class SumScope { Auto, Group, Report, Page };
enum class Align { Left, Center, Right };

struct ItemSpec {
    ItemKind kind = ItemKind::Text;
    QString source;          // literal text, column or formula name
    double x = 0, y = 0, w = 0, h = 0;   // lines: x1 y1 x2 y2
    QString font;            // font name, empty: "default"
    Align align = Align::Left;
    bool wrap = false;
    bool border = false;
    double pad = 0.5;
    double penWidth = 0.2;
    ValueFormat fmt;         // amount, divide, decimals, brackets, zero, date, words
    SumScope scope = SumScope::Auto;
    int scopeLevel = 0;      // group level for SumScope::Group
    bool running = false;
    Expr where;              // sums and counts: only the rows that pass
    Expr calc;               // calc items: the value
    Expr when;               // shown only when the test passes
    Expr boldWhen;           // bold when the test passes
    int lineStyle = 0;       // 0 solid, 1 dotted, 2 dashed
    double shade = 0;        // percent of grey behind the item
    int line = 0;            // line in the file, for messages
    int column = -1;         // fields and sums: the rows' column (set by the layout)
    mutable int fontAt[2] = {-1, -1};   // font index, plain and bold (set by the layout)
};

enum class SectionKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };

struct SectionSpec {
    SectionKind kind = SectionKind::Detail;
    int level = 0;           // group level of group headers and footers
    double height = 0;
    bool hidden = false;
    bool newPageAfter = false;
    QString ifFormula;       // shown only when this formula is set and not 0
    QString ifNotFormula;    // hidden when this formula is set and not 0
    Expr when;               // shown only when the test on the row passes
    enum PagePos { AnyPage, FirstPage, NotFirstPage, LastPage, NotLastPage };
    PagePos pagePos = AnyPage;
    bool repeat = false;     // group header: again on each continued page
    bool keep = false;       // group footer: kept with the group's last row
    QVector<ItemSpec> items;
    // Code used by section formats: RH, PH, GH1, D, GF1, PF, RF.
    QString code() const;
};

struct ReportTemplate {
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginLeft = 15, marginTop = 15, marginRight = 15, marginBottom = 15;
    QHash<QString, FontSpec> fonts;          // "default" always present
    QHash<QString, QString> formulas;        // lower-case name -> default value
    QStringList groupColumns;                // level 1 first
    bool sortGroups = false;                 // stable sort of the rows on the group columns
    QHash<QString, QPair<double, double>> columns;   // column model: name -> x, width
    QVector<SectionSpec> sections;

    ReportTemplate();
    // Reads a template; false with a message naming the line on a fault.
    static bool parse(const QString &text, ReportTemplate *out, QString *error);
    static bool load(const QString &path, ReportTemplate *out, QString *error);
    bool definesFormula(const QString &name) const { return formulas.contains(name.toLower()); }
    // Names of the rows' columns the template may read (lower case): fields,
    // sums, group columns and the names its expressions use.
    QSet<QString> usedNames() const;
};

} // namespace report
