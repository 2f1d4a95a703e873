#pragma once

#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <QVector>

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

enum class ItemKind { Text, Field, Formula, Sum, Count, Line, Box };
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
    bool amount = false;     // Vietnamese number notation
    qint64 divide = 1;
    int decimals = 0;
    bool blankZero = false;
    SumScope scope = SumScope::Auto;
    int scopeLevel = 0;      // group level for SumScope::Group
    bool running = false;
    int line = 0;            // line in the file, for messages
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
    QVector<SectionSpec> sections;

    ReportTemplate();
    // Reads a template; false with a message naming the line on a fault.
    static bool parse(const QString &text, ReportTemplate *out, QString *error);
    static bool load(const QString &path, ReportTemplate *out, QString *error);
    bool definesFormula(const QString &name) const { return formulas.contains(name.toLower()); }
};

} // namespace report
