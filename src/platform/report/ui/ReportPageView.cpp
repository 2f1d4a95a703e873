/*
 * Paints one page of a model it doesn't own, which must outlive the widget; size and drawing share
 * one scale.
 */
#include "platform/report/ui/ReportPageView.h"

#include "platform/report/ReportPainter.h"

#include <QPainter>

ReportPageView::ReportPageView(const report::PageModel *model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    // Qt skips clearing the background, so paintEvent must fill the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(sizeHint());
}

double ReportPageView::dotsPerMm() const
{
    // At 96 dpi and zoom 1.0 this is about 3.78, making 210 mm 794 pixels.
    return m_zoom * logicalDpiX() / 25.4;
}

QSize ReportPageView::sizeHint() const
{
    return (m_model->sizeMm * dotsPerMm()).toSize();
}

void ReportPageView::setPage(int page)
{
    m_page = page;
    update();
}

void ReportPageView::setZoom(double zoom)
{
    m_zoom = zoom;
    setFixedSize(sizeHint());
    update();
}

void ReportPageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    report::drawPage(p, *m_model, m_page, QPointF(0, 0), dotsPerMm());
}
