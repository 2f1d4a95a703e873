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

// Each template's fixed texts that do not wrap, page numbers at three
// digits: every line fits its cell less its padding at its font (and in bold
// where the item turns bold), so none is drawn smaller than the template says.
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
    static const QRegularExpression pageToken(QStringLiteral("\\{(page|pages|grouppage|grouppages)(:\\d)?\\}"));
    QStringList faults;
    for (const report::SectionSpec &s : std::as_const(t.sections))
        for (const report::ItemSpec &it : s.items) {
            if (it.kind != report::ItemKind::Text || it.wrap)
                continue;
            report::FontSpec f = t.fonts.value(it.font.isEmpty() ? QStringLiteral("default") : it.font);
            f.bold = f.bold || !it.boldWhen.isEmpty();
            const double inner = it.w - 2 * it.pad;
            for (const QString &line : QString(it.source).replace(pageToken, QStringLiteral("999")).split(QLatin1Char('\n'))) {
                const double w = textWidthMm(f, f.size, line);
                if (w > inner + 0.01)
                    faults << QStringLiteral("line %1: \"%2\" %3 mm in %4 mm").arg(it.line).arg(line).arg(w, 0, 'f', 1).arg(inner, 0, 'f', 1);
            }
        }
    QVERIFY2(faults.isEmpty(), qPrintable(file + QLatin1String(": ") + faults.join(QLatin1String("; "))));
}

QTEST_MAIN(TestReportFigures)
#include "tst_reportfigures.moc"
