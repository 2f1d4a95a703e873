#pragma once

#include "platform/report/PageModel.h"

#include <QWidget>

// One page of a laid-out report on screen, drawn by the report painter.
class ReportPageView : public QWidget {
    Q_OBJECT
public:
    explicit ReportPageView(const report::PageModel *model, QWidget *parent = nullptr);
    void setPage(int page);
    int page() const { return m_page; }
    void setZoom(double zoom);   // 1.0 = paper size on screen
    double zoom() const { return m_zoom; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double dotsPerMm() const;
    const report::PageModel *m_model;
    int m_page = 0;
    double m_zoom = 1.0;
};
