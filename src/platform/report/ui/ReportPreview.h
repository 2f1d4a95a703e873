#pragma once

#include "platform/report/PageModel.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QTreeWidget;
class ReportPageView;

// The modeless preview of one report run: page navigation, zoom, print
// through the system's printer dialog and export to PDF. It belongs to the
// modal window it was opened from, else to the window in use, and stays in
// front of it; closed, it brings the next preview of the same print to the
// front, and the last one gives the keyboard back to the control that had
// it when the report ran.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(const report::PageModel &model, QWidget *parent = nullptr);

    // Makes ReportControl::run() open a preview window for each run.
    static void install();
    // The preview whose message (a failed export or print) is being shown:
    // the message belongs to it.
    static QWidget *telling();

    int page() const;           // 0-based
    void setPage(int page);
    double zoom() const;
    void setZoom(double zoom);
    const report::PageModel &pages() const { return m_model; }

    bool exportPdf(const QString &path);   // no dialog
    bool printTo(QPrinter &printer);       // pages of the printer's range

public slots:
    void firstPage() { setPage(0); }
    void previousPage() { setPage(page() - 1); }
    void nextPage() { setPage(page() + 1); }
    void lastPage() { setPage(m_model.pageCount() - 1); }
    void print();
    void exportWithDialog();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildGroupTree();
    // The latest opened of the other previews open from the same window.
    ReportPreview *nextOfTheSamePrint() const;
    void tell(const QString &text);
    report::PageModel m_model;
    ReportPageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageCount = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QTreeWidget *m_groups = nullptr;
    QPointer<QWidget> m_returnWindow;
    QPointer<QWidget> m_returnControl;
    int m_opened = 0;
};
