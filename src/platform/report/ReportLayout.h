#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/ReportRows.h"
#include "platform/report/ReportTemplate.h"

#include <QHash>
#include <QVariant>

namespace report {

struct LayoutInput {
    const ReportTemplate *tpl = nullptr;
    const ReportRows *rows = nullptr;
    QHash<QString, QVariant> formulas;     // lower-case name -> value
    QHash<QString, bool> sectionShown;     // section code ("GH1") -> shown
    double topMarginMm = -1;               // < 0: the template's
    double bottomMarginMm = -1;
    QString title;
    bool groupTree = false;
};

// Lays a template out over its rows into pages.
bool layoutReport(const LayoutInput &in, PageModel *out, QString *error);

} // namespace report
