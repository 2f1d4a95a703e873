/*
 * Turns a template, the caller's settings and a source of rows into laid-out pages. The bind
 * methods and setRows() only store a function that build() calls later, once the template is
 * loaded and the settings have passed their checks. run(), renderPdf() and renderPages() each
 * build into m_pages first and then show, write or copy the result. A failure returns false and
 * leaves its text in m_error. The preview opener and the messenger are shared by all controls.
 */
#include "platform/report/ReportControl.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/report/ReportFormula.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportTemplate.h"

#include <QAbstractItemModel>
#include <QDebug>
#include <QFileInfo>
#include <QPointer>

#include <cmath>

using namespace report;

int marginTwips(double mm)
{
    // 57.6 twips to the millimetre: 10 gives 576.
    return int(std::nearbyint(mm * 1440.0 / 25.0));   // default rounding: halves to even
}

namespace {
ReportControl::PreviewOpener &opener()
{
    static ReportControl::PreviewOpener o;
    return o;
}
} // namespace

void ReportControl::setPreviewOpener(PreviewOpener o)
{
    opener() = std::move(o);
}

ReportControl::ReportControl()
{
    reset();
}

// The bound source of rows and the pages last built are left as they are.
void ReportControl::reset()
{
    m_file.clear();
    m_title.clear();
    m_error.clear();
    m_left = 80;
    m_top = 80;
    m_marginTop = 0;
    m_marginBottom = 0;
    // Both lists get their full length here, because build() indexes every slot without a check.
    m_formulas = QStringList(QVector<QString>(FormulaCount));
    m_sectionFormats = QStringList(QVector<QString>(SectionFormatCount));
    m_grouping = false;
}

bool ReportControl::setFormula(int slot, const QString &text)
{
    if (slot < 0 || slot >= FormulaCount)
        return fail(QStringLiteral("Vị trí công thức %1 nằm ngoài 0..%2").arg(slot).arg(FormulaCount - 1));
    // Stored unparsed: a faulty text is reported by build(), not here.
    m_formulas[slot] = text;
    return true;
}

QString ReportControl::formula(int slot) const
{
    // A slot out of range gives an empty text, with no error set.
    return m_formulas.value(slot);
}

bool ReportControl::setSectionFormat(int slot, const QString &text)
{
    if (slot < 0 || slot >= SectionFormatCount)
        return fail(QStringLiteral("Vị trí định dạng section %1 nằm ngoài 0..%2").arg(slot).arg(SectionFormatCount - 1));
    m_sectionFormats[slot] = text;
    return true;
}

QString ReportControl::sectionFormat(int slot) const
{
    return m_sectionFormats.value(slot);
}

void ReportControl::setRows(const ReportRows &rows)
{
    // The function holds its own copy of the rows, so every build starts from the same ones.
    m_source = [rows](ReportRows *out, QString *, const QSet<QString> &) {
        *out = rows;
        return true;
    };
}

void ReportControl::bindQuery(Database &db, const QString &sql, const QVariantList &params)
{
    // Only the address is kept and the query runs at each build, so the database must outlive the
    // binding.
    Database *d = &db;
    m_source = [d, sql, params](ReportRows *out, QString *error, const QSet<QString> &used) {
        if (ReportRows::fromSql(*d, sql, params, used, out, error))
            return true;
        *error = QStringLiteral("Lỗi đọc dữ liệu báo cáo: %1").arg(*error);
        return false;
    };
}

void ReportControl::bindRecordset(const Recordset *rs)
{
    // The recordset is held by plain pointer and must live as long as the binding; whether it is
    // open is asked at each build.
    m_source = [rs](ReportRows *out, QString *error, const QSet<QString> &) {
        if (!rs || !rs->isOpen()) {
            *error = QStringLiteral("Dữ liệu báo cáo chưa mở");
            return false;
        }
        *out = ReportRows::fromRecordset(*rs);
        return true;
    };
}

void ReportControl::bindModel(QAbstractItemModel *model)
{
    // Becomes null when the model is destroyed, so a later build fails with a message instead of
    // using a dead pointer.
    QPointer<QAbstractItemModel> m(model);
    m_source = [m](ReportRows *out, QString *error, const QSet<QString> &) {
        if (!m) {
            *error = QStringLiteral("Dữ liệu báo cáo chưa mở");
            return false;
        }
        *out = ReportRows::fromModel(*m);
        return true;
    };
}

QString ReportControl::missingTemplateText(const QString &path)
{
    return QStringLiteral("Không tìm thấy file '") + path + QStringLiteral("'!\n")
           + QStringLiteral("Cần copy lại file này từ đĩa gốc mới có thể in sổ này được.");
}

bool ReportControl::testTemplate()
{
    // A folder at that path does not count as a template.
    if (!m_file.isEmpty() && QFileInfo(m_file).isFile())
        return true;
    m_error = missingTemplateText(m_file);
    tellUser(m_error);
    return false;
}

namespace {
ReportControl::Messenger &messenger()
{
    // Until setMessenger() is called, messages go to the log as warnings.
    static ReportControl::Messenger m = [](const QString &text) { qWarning().noquote() << text; };
    return m;
}
} // namespace

void ReportControl::setMessenger(Messenger m)
{
    messenger() = std::move(m);
}

void ReportControl::tellUser(const QString &text)
{
    messenger()(text);
}

// Returns false so that callers can record the error and leave in one statement; it does not tell
// the user.
bool ReportControl::fail(const QString &message)
{
    m_error = message;
    return false;
}

bool ReportControl::build(PageModel *out)
{
    m_error.clear();
    if (!testTemplate())
        return false;
    ReportTemplate tpl;
    QString why;
    if (!ReportTemplate::load(m_file, &tpl, &why))
        return fail(why);

    LayoutInput in;
    in.tpl = &tpl;
    // The template's own formulas go in first, so that the values set in slots come after them and
    // take their place.
    for (auto it = tpl.formulas.cbegin(); it != tpl.formulas.cend(); ++it)
        in.formulas.insert(it.key(), it.value());
    for (int i = 0; i < FormulaCount; ++i) {
        if (m_formulas[i].isEmpty())
            continue;
        FormulaValue f;
        if (!parseFormula(m_formulas[i], &f, &why))
            return fail(QStringLiteral("Công thức %1: %2").arg(i).arg(why));
        // A name the template does not define stops the report, rather than being passed over.
        if (!tpl.definesFormula(f.name))
            return fail(QStringLiteral("Mẫu báo cáo '%1' không có công thức '%2' (công thức %3)")
                            .arg(m_file, f.name).arg(i));
        in.formulas.insert(f.name, f.value);
    }
    for (int i = 0; i < SectionFormatCount; ++i) {
        if (m_sectionFormats[i].isEmpty())
            continue;
        const QStringList parts = m_sectionFormats[i].split(QLatin1Char(';'));
        const QString show = parts.value(1).trimmed().toUpper();
        // "gh1; f" hides section GH1 and "gh1;T" shows it; "gh1" alone or "gh1;yes" is refused.
        // Parts after the second are ignored.
        if (parts.size() < 2 || parts[0].trimmed().isEmpty() || (show != QLatin1String("T") && show != QLatin1String("F")))
            return fail(QStringLiteral("Định dạng section %1 không hợp lệ: %2").arg(i).arg(m_sectionFormats[i]));
        in.sectionShown.insert(parts[0].trimmed().toUpper(), show == QLatin1String("T"));
    }

    *out = PageModel();   // the last report's rows go before the next are read
    ReportRows rows;
    // With no source bound the report is laid out with no rows. The query comes after the checks
    // above, so a bad setting fails before any data is read and leaves the caller's earlier pages
    // in place.
    if (m_source && !m_source(&rows, &why, tpl.usedNames()))
        return fail(why);
    in.rows = &rows;
    // Only the last extension is dropped: "a.b.rpt" gives "a.b".
    in.title = m_title.isEmpty() ? QFileInfo(m_file).completeBaseName() : m_title;
    in.groupTree = m_grouping;
    // Zero or less keeps the layout's own margin; 720 twips give 12.7 mm.
    if (m_marginTop > 0)
        in.topMarginMm = m_marginTop * 25.4 / 1440.0;
    if (m_marginBottom > 0)
        in.bottomMarginMm = m_marginBottom * 25.4 / 1440.0;
    if (!layoutReport(in, out, &why))
        return fail(QStringLiteral("Mẫu báo cáo '%1': %2").arg(m_file, why));
    return true;
}

bool ReportControl::setAction(int action)
{
    // 1 is the one action accepted, and it does the same as run().
    if (action != 1)
        return fail(QStringLiteral("Lệnh in %1 không được hỗ trợ").arg(action));
    return run();
}

bool ReportControl::run()
{
    if (!build(&m_pages))
        return false;
    // With no opener set the pages are still built, and the call succeeds.
    if (opener())
        opener()(m_pages, m_left, m_top);
    return true;
}

bool ReportControl::renderPdf(const QString &path)
{
    if (!build(&m_pages))
        return false;
    QString why;
    if (!writePdf(m_pages, path, &why))
        return fail(why);
    return true;
}

bool ReportControl::renderPages(PageModel *out)
{
    if (!build(&m_pages))
        return false;
    // The copy shares its page source with m_pages; a null out just builds.
    if (out)
        *out = m_pages;
    return true;
}
