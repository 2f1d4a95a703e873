#pragma once

#include <QString>

class ReportControl;
struct BaocaoIn;

// The print command of the budget report window for a vertical report:
// template check, the print work table, the figures and formulas, the
// report into its preview and, for a report of another unit, the approval
// notice after it. A horizontal type or a type without a template does
// nothing. Problems are told through the message dialog; false when nothing
// was printed or a step failed.
bool Inbaocaodoc(ReportControl &report, const BaocaoIn &bc);

// The message of a missing template.
QString thieuMauText(const QString &path);
