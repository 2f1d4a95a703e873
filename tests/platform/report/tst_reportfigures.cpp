#include "platform/report/ReportFormula.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportRows.h"
#include "platform/report/ReportTemplate.h"

#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

using report::PageItem;
using report::PageModel;

// A figure or a fixed label wider than its cell is drawn whole within the
// cell: smaller, or narrowed, never cut. Checked on the page model of every
// shipped template whose cells show amounts, with the figures a union office
// reaches; every fixed label of a shipped template fits its cell at its font.
class TestReportFigures : public QObject {
    Q_OBJECT
private slots:
    void narrowCellDrawsFigureWhole_data();
    void narrowCellDrawsFigureWhole();
    void summaryBookFiguresWhole_data();
    void summaryBookFiguresWhole();
    void templateFiguresWhole_data();
    void templateFiguresWhole();
    void templateLabelsFit_data();
    void templateLabelsFit();
    void templateFaultsFound_data();
    void templateFaultsFound();
};

namespace {

const qint64 kFigures[] = {120000000, 304500000, 9999999999};

QString templatePath(const QString &name)
{
    return QStringLiteral(DUMARET_SOURCE_DIR "/report/") + name;
}

bool looksLikeFigure(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\(?[-+]?\\d[\\d.,]*\\)?%?$"));
    return number.match(text).hasMatch();
}

// The width a text takes on paper at a font and size, measured at the PDF
// writer's resolution.
double textWidthMm(const report::FontSpec &f, double size, const QString &text)
{
    static QImage device = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(int(std::lround(1200 / 0.0254)));
        i.setDotsPerMeterY(int(std::lround(1200 / 0.0254)));
        return i;
    }();
    return QFontMetricsF(report::makeFont(f, size), &device).horizontalAdvance(text) * 25.4 / 1200;
}

double drawnWidthMm(const PageModel &m, const PageItem &it)
{
    const report::FontSpec &f = m.fonts[it.font];
    return textWidthMm(f, it.size > 0 ? it.size : f.size, it.text) * it.stretch;
}

// Every figure of the model is whole (not cut) and fits its cell at the size
// and width it is drawn with; returns the figures drawn.
QVector<PageItem> checkFigures(const PageModel &m, QString *fault)
{
    QVector<PageItem> figures;
    for (int p = 0; p < m.pageCount(); ++p)
        for (const PageItem &it : m.page(p).items) {
            if (it.kind != PageItem::Text || !looksLikeFigure(it.text))
                continue;
            figures << it;
            const double w = drawnWidthMm(m, it);
            if (fault->isEmpty() && (it.clip || w > it.rect.width() + 0.01))
                *fault = QStringLiteral("'%1' on page %2 at x %3: %4 mm drawn in a cell of %5 mm%6")
                             .arg(it.text).arg(p + 1).arg(it.rect.left()).arg(w).arg(it.rect.width())
                             .arg(it.clip ? QStringLiteral(", cut") : QString());
        }
    return figures;
}

bool layOut(const report::ReportTemplate &t, const report::ReportRows &rows, const QHash<QString, QVariant> &formulas,
            PageModel *out, QString *error)
{
    report::LayoutInput in;
    in.tpl = &t;
    in.rows = &rows;
    in.formulas = formulas;
    for (const report::SectionSpec &s : t.sections)
        in.sectionShown.insert(s.code(), true);
    return report::layoutReport(in, out, error);
}

} // namespace

// A plain and a bold amount in cells narrower than them.
void TestReportFigures::narrowCellDrawsFigureWhole_data()
{
    QTest::addColumn<double>("cell");
    QTest::addColumn<qint64>("figure");
    QTest::newRow("14,8 mm, 120.000.000") << 14.8 << qint64(120000000);
    QTest::newRow("14,8 mm, 9.999.999.999") << 14.8 << qint64(9999999999);
    QTest::newRow("8 mm, 9.999.999.999, below the smallest size") << 8.0 << qint64(9999999999);
    QTest::newRow("14,8 mm, -304.500.000") << 14.8 << qint64(-304500000);
}

void TestReportFigures::narrowCellDrawsFigureWhole()
{
    QFETCH(double, cell);
    QFETCH(qint64, figure);
    report::ReportTemplate t;
    QString error;
    QVERIFY2(report::ReportTemplate::parse(QStringLiteral(
                 "font default size=7\nfont bold size=7 bold\n"
                 "section detail height=5\n"
                 "  field ten 0 0 %1 5 border\n"
                 "  field so 20 0 %1 5 amount divide=1000 align=right border\n"
                 "  field so 40 0 %1 5 amount divide=1000 align=center border font=bold\n"
                 "  field so 60 0 %1 5 amount divide=1000 align=left border\n"
                 "  text \"Số CB CĐ chuyên trách:\" 80 0 %1 5 border\n")
                 .arg(cell),
             &t, &error),
             qPrintable(error));
    const QString name = QStringLiteral("Công đoàn cơ sở Trường Tiểu học số 1");
    report::ReportRows rows({QStringLiteral("ten"), QStringLiteral("so")}, {QVariantList{name, figure * 1000}});
    PageModel m;
    QVERIFY2(layOut(t, rows, {}, &m, &error), qPrintable(error));
    QString fault;
    const QVector<PageItem> figures = checkFigures(m, &fault);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(figures.size(), 3);
    for (const PageItem &it : figures) {
        QCOMPARE(it.text, report::vnNumber(figure));
        QVERIFY(it.size >= 5 - 1e-9);
    }
    // So is the template's own label; a text of the rows is still cut at its cell.
    bool labelWhole = false, cut = false;
    for (const PageItem &it : m.page(0).items) {
        labelWhole = labelWhole || (it.text == QStringLiteral("Số CB CĐ chuyên trách:") && !it.clip && it.size >= 5 - 1e-9
                                    && drawnWidthMm(m, it) <= it.rect.width() + 0.01);
        cut = cut || (it.text == name && it.clip && it.size == 0 && it.stretch == 1);
    }
    QVERIFY(labelWhole);
    QVERIFY(cut);
}

// Each volume of the summary book, one unit row whose every amount is the
// figure: the unit's line (plain), its group's "Cộng" and the "Tổng cộng"
// (bold) show the figure whole in every amount column.
void TestReportFigures::summaryBookFiguresWhole_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("figure");
    for (const QString &vol : {QString(), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                               QStringLiteral("6")})
        for (qint64 f : kFigures) {
            const QString file = QStringLiteral("brsothopqtoanthuchinscdn%1.rpt").arg(vol);
            QTest::newRow(qPrintable(file + QLatin1Char(' ') + report::vnNumber(f))) << file << f;
        }
}

void TestReportFigures::summaryBookFiguresWhole()
{
    QFETCH(QString, file);
    QFETCH(qint64, figure);
    report::ReportTemplate t;
    QString error;
    QVERIFY2(report::ReportTemplate::load(templatePath(file), &t, &error), qPrintable(error));
    QStringList columns = {QStringLiteral("IDdonvi"), QStringLiteral("delaidonvi"), QStringLiteral("tendonvibc")};
    QVariantList row = {1, 1, QStringLiteral("CĐ Trường Tiểu học Nam")};
    QSet<QString> amountColumns, literals = {QStringLiteral("1")};   // the row number
    for (const report::SectionSpec &s : std::as_const(t.sections))
        for (const report::ItemSpec &it : s.items)
            if (it.fmt.amount && (it.kind == report::ItemKind::Field || it.kind == report::ItemKind::Sum))
                amountColumns.insert(it.source.toLower());
            else if (it.kind == report::ItemKind::Text)
                for (const QString &word : it.source.split(QLatin1Char(' ')))
                    literals.insert(word);   // item numbers of the header
    QVERIFY(amountColumns.size() >= 10);
    for (const QString &c : std::as_const(amountColumns)) {
        columns << c;
        row << figure;
    }
    PageModel m;
    QVERIFY2(layOut(t, report::ReportRows(columns, {row}), {}, &m, &error), qPrintable(error));
    QString fault;
    const QVector<PageItem> figures = checkFigures(m, &fault);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    int plain = 0, bold = 0;
    for (const PageItem &it : figures) {
        if (literals.contains(it.text))
            continue;
        QCOMPARE(it.text, report::vnNumber(figure));
        (m.fonts[it.font].bold ? bold : plain) += 1;
    }
    QCOMPARE(plain, int(amountColumns.size()));
    QCOMPARE(bold, 2 * int(amountColumns.size()));
}

// Every template with amount cells, its amounts at each figure, with its
// fonts as they are and all made bold: every figure drawn is whole within
// its cell, and the figure itself is among them.
void TestReportFigures::templateFiguresWhole_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("figure");
    QTest::addColumn<bool>("bold");
    const QStringList files = QDir(QStringLiteral(DUMARET_SOURCE_DIR "/report")).entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name);
    int withAmounts = 0;
    for (const QString &file : files) {
        report::ReportTemplate t;
        QString error;
        QVERIFY2(report::ReportTemplate::load(templatePath(file), &t, &error), qPrintable(error));
        bool amounts = false;
        for (const report::SectionSpec &s : std::as_const(t.sections))
            for (const report::ItemSpec &it : s.items)
                amounts = amounts || it.fmt.amount;
        if (!amounts)
            continue;
        ++withAmounts;
        for (qint64 f : kFigures)
            for (bool bold : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2%3").arg(file, report::vnNumber(f), bold ? QStringLiteral(" bold") : QString())))
                    << file << f << bold;
    }
    QVERIFY(withAmounts >= 50);
}

void TestReportFigures::templateFiguresWhole()
{
    QFETCH(QString, file);
    QFETCH(qint64, figure);
    QFETCH(bool, bold);
    report::ReportTemplate t;
    QString error;
    QVERIFY2(report::ReportTemplate::load(templatePath(file), &t, &error), qPrintable(error));
    if (bold)
        for (report::FontSpec &f : t.fonts)
            f.bold = true;
    // Amount columns and formulas hold the figure (stored as the item divides
    // it back); group columns and other columns hold 1, dates a date.
    QHash<QString, QVariant> values;
    QHash<QString, QVariant> formulas;
    for (const report::SectionSpec &s : std::as_const(t.sections))
        for (const report::ItemSpec &it : s.items) {
            const QString name = it.source.toLower();
            if (it.fmt.amount && (it.kind == report::ItemKind::Field || it.kind == report::ItemKind::Sum))
                values.insert(name, figure * it.fmt.divide);
            else if (it.fmt.amount && it.kind == report::ItemKind::Formula)
                formulas.insert(name, figure * it.fmt.divide);
            else if (it.fmt.date && it.kind == report::ItemKind::Field && !values.contains(name))
                values.insert(name, QStringLiteral("20240331"));
        }
    QStringList columns;
    QVariantList row;
    QSet<QString> names = t.usedNames();
    for (const QString &g : std::as_const(t.groupColumns))
        names.insert(g.toLower());
    for (const QString &n : std::as_const(names)) {
        if (t.definesFormula(n) && !values.contains(n) && !t.groupColumns.contains(n, Qt::CaseInsensitive))
            continue;
        columns << n;
        row << values.value(n, 1);
    }
    if (columns.isEmpty()) {
        columns << QStringLiteral("x");
        row << 1;
    }
    PageModel m;
    QVERIFY2(layOut(t, report::ReportRows(columns, {row}), formulas, &m, &error), qPrintable(error));
    QString fault;
    const QVector<PageItem> figures = checkFigures(m, &fault);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    const QString whole = report::vnNumber(figure);
    bool seen = false;
    for (const PageItem &it : figures)
        seen = seen || it.text == whole;
    QVERIFY2(seen, qPrintable(QStringLiteral("%1 is not drawn").arg(whole)));
}

namespace {

// What a template draws past its printable area (the page less its margins)
// and the fixed texts that do not wrap and do not fit their cell less its
// padding at their font (in bold too where the item turns bold), page numbers
// at three digits: one line each, naming the template's line.
QStringList templateFaults(const report::ReportTemplate &t)
{
    static const QRegularExpression pageToken(QStringLiteral("\\{(page|pages|grouppage|grouppages)(:\\d)?\\}"));
    QSizeF page = QPageSize(t.paper).size(QPageSize::Millimeter);
    if (t.orientation == QPageLayout::Landscape)
        page.transpose();
    const double width = page.width() - t.marginLeft - t.marginRight;
    const double height = page.height() - t.marginTop - t.marginBottom;
    QStringList faults;
    for (const report::SectionSpec &s : std::as_const(t.sections))
        for (const report::ItemSpec &it : s.items) {
            const bool line = it.kind == report::ItemKind::Line;
            const double left = line ? std::min(it.x, it.w) : it.x, right = line ? std::max(it.x, it.w) : it.x + it.w;
            const double top = line ? std::min(it.y, it.h) : it.y, bottom = line ? std::max(it.y, it.h) : it.y + it.h;
            if (left < -0.01 || top < -0.01 || right > width + 0.01 || bottom > height + 0.01)
                faults << QStringLiteral("line %1: from %2 to %3 mm across, %4 to %5 mm down, past the printable %6 x %7 mm")
                              .arg(it.line).arg(left).arg(right).arg(top).arg(bottom).arg(width).arg(height);
            if (it.kind != report::ItemKind::Text || it.wrap)
                continue;
            report::FontSpec f = t.fonts.value(it.font.isEmpty() ? QStringLiteral("default") : it.font);
            f.bold = f.bold || !it.boldWhen.isEmpty();
            const double inner = it.w - 2 * it.pad;
            for (const QString &text : QString(it.source).replace(pageToken, QStringLiteral("999")).split(QLatin1Char('\n'))) {
                const double w = textWidthMm(f, f.size, text);
                if (w > inner + 0.01)
                    faults << QStringLiteral("line %1: \"%2\" %3 mm in %4 mm").arg(it.line).arg(text).arg(w, 0, 'f', 1).arg(inner, 0, 'f', 1);
            }
        }
    return faults;
}

} // namespace

// Every template of the report folder stays within its printable area and
// its fixed labels fit their cells.
void TestReportFigures::templateLabelsFit_data()
{
    QTest::addColumn<QString>("file");
    const QStringList files = QDir(QStringLiteral(DUMARET_SOURCE_DIR "/report")).entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << file;
}

void TestReportFigures::templateLabelsFit()
{
    QFETCH(QString, file);
    report::ReportTemplate t;
    QString error;
    QVERIFY2(report::ReportTemplate::load(templatePath(file), &t, &error), qPrintable(error));
    const QStringList faults = templateFaults(t);
    QVERIFY2(faults.isEmpty(), qPrintable(file + QLatin1String(": ") + faults.join(QLatin1String("; "))));
}

// The measure finds an item past each side of the printable area, a label
// too wide, and passes what stays within: A4 landscape with margins 15 and
// 10 mm leaves 272 mm across, 186 mm down.
void TestReportFigures::templateFaultsFound_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("fault");
    QTest::newRow("within") << "  text \"Quy ra VNĐ\" 248 0 24 5\n  line 0 5 272 5\n  box 0 0 272 180\n" << "";
    QTest::newRow("column past the right margin") << "  text \"Quy ra VNĐ\" 253 0 24 5\n" << "line 5: from 253 to 277 mm across";
    QTest::newRow("line past the right margin") << "  line 0 5 277 5\n" << "line 5: from 0 to 277 mm across";
    QTest::newRow("line drawn leftwards past it") << "  line 273 5 0 5\n" << "line 5: from 0 to 273 mm across";
    QTest::newRow("box past the bottom margin") << "  box 0 0 272 190\n" << "line 5: from 0 to 272 mm across, 0 to 190 mm down";
    QTest::newRow("left of the left margin") << "  field ten -2 0 30 5\n" << "line 5: from -2 to 28 mm across";
    QTest::newRow("label too wide") << "  text \"Quy ra VNĐ\" 0 0 10 5\n" << "line 5: \"Quy ra VNĐ\"";
}

void TestReportFigures::templateFaultsFound()
{
    QFETCH(QString, items);
    QFETCH(QString, fault);
    report::ReportTemplate t;
    QString error;
    QVERIFY2(report::ReportTemplate::parse(QStringLiteral("paper A4 landscape\nmargins left=15 top=12 right=10 bottom=12\n"
                                                          "font default size=8\nsection detail height=5\n")
                                               + items,
                                           &t, &error),
             qPrintable(error));
    const QStringList faults = templateFaults(t);
    if (fault.isEmpty()) {
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
        return;
    }
    QCOMPARE(faults.size(), 1);
    QVERIFY2(faults.first().startsWith(fault), qPrintable(faults.first()));
}

QTEST_MAIN(TestReportFigures)
#include "tst_reportfigures.moc"
