#pragma once

#include "platform/report/PageModel.h"

#include <QFont>
#include <QPointF>

class QPainter;

// The one drawing path of reports: the preview, the printer and the PDF
// writer all draw pages through drawPage().
namespace report {

// A template font at a point size, without hinting so that text measures
// the same on every device.
QFont makeFont(const FontSpec &spec, double pointSize);

// Draws one page with its top-left corner at `origin` (device units),
// `dotsPerMm` device units to the millimetre.
void drawPage(QPainter &painter, const PageModel &model, int page, const QPointF &origin, double dotsPerMm);

// Writes the pages first to last (0-based; every page by default) to a PDF
// file, whole or not at all: false, with why in `error`, when the file could
// not be written to its end, and a file of that name then stays as it was.
bool writePdf(const PageModel &model, const QString &path, QString *error, int first = 0, int last = -1);

} // namespace report
