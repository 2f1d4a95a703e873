#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/ReportRows.h"

#include <QString>
#include <QSet>
#include <QStringList>
#include <QVariantList>

#include <functional>

class Database;
class QAbstractItemModel;
class Recordset;

// Twips of a margin given in millimetres: mm / 25 * 1440, halves to the
// even neighbour (10 -> 576, 30 -> 1728, 1 -> 58).
int marginTwips(double mm);

// The report control of a printing window: a template file, a preview
// title and position, margins, numbered formulas, section formats and the
// grouping flag, run over the rows it is bound to. run() opens a preview
// window when the window layer has installed one (installReportPreview());
// renderPdf() and renderPages() run the same report without a window.
class ReportControl {
public:
    static constexpr int FormulaCount = 81;         // slots 0..80
    static constexpr int SectionFormatCount = 5;    // slots 0..4

    ReportControl();

    void setReportFileName(const QString &path) { m_file = path; }
    QString reportFileName() const { return m_file; }
    void setWindowTitle(const QString &title) { m_title = title; }
    QString windowTitle() const { return m_title; }
    void setWindowLeft(int v) { m_left = v; }
    int windowLeft() const { return m_left; }
    void setWindowTop(int v) { m_top = v; }
    int windowTop() const { return m_top; }
    // Margins in twips; 0 keeps the template's own.
    void setMarginTop(int twips) { m_marginTop = twips; }
    int marginTop() const { return m_marginTop; }
    void setMarginBottom(int twips) { m_marginBottom = twips; }
    int marginBottom() const { return m_marginBottom; }
    // A formula text ("name = 'text'", "name =  12.5", "name = 1"); the
    // empty text clears the slot. False for a slot outside 0..80.
    bool setFormula(int slot, const QString &text);
    QString formula(int slot) const;
    // "GH1;T;X;X;X;X;X;X": show (T) or hide (F) a section; empty clears.
    bool setSectionFormat(int slot, const QString &text);
    QString sectionFormat(int slot) const;
    void setGroupingFlag(bool on) { m_grouping = on; }
    bool groupingFlag() const { return m_grouping; }

    // Every setting back to its default; the bound rows stay bound.
    void reset();

    // The rows a run reads, taken at the time of the run.
    void setRows(const report::ReportRows &rows);
    // A bound query is read for only the columns the template uses.
    void bindQuery(Database &db, const QString &sql, const QVariantList &params = {});
    void bindRecordset(const Recordset *rs);
    void bindModel(QAbstractItemModel *model);

    // Action 1 runs the report into a preview window (or, with no window
    // layer, only lays it out into lastPages()).
    bool setAction(int action);
    bool run();
    // Existence test of the report file; a missing file is told through the
    // message dialog.
    bool testTemplate();
    bool renderPdf(const QString &path);
    bool renderPages(report::PageModel *out);

    QString lastError() const { return m_error; }
    const report::PageModel &lastPages() const { return m_pages; }

    using PreviewOpener = std::function<void(const report::PageModel &pages, int left, int top)>;
    static void setPreviewOpener(PreviewOpener opener);
    static QString missingTemplateText(const QString &path);
    // Where the engine's messages to the user go (a missing template, a
    // printer that is not ready); the session installs its message channel.
    using Messenger = std::function<void(const QString &text)>;
    static void setMessenger(Messenger messenger);
    static void tellUser(const QString &text);

private:
    bool build(report::PageModel *out);
    bool fail(const QString &message);

    QString m_file, m_title, m_error;
    int m_left = 80, m_top = 80, m_marginTop = 0, m_marginBottom = 0;
    QStringList m_formulas, m_sectionFormats;
    bool m_grouping = false;
    // Reads the rows; `used` names the columns the template may read.
    std::function<bool(report::ReportRows *, QString *, const QSet<QString> &used)> m_source;
    report::PageModel m_pages;
};
