#pragma once

#include "common/NumberText.h"

// Regroups the rate box after a digit, Delete or Backspace: the text in
// Vietnamese notation, the caret kept where the text left of it is unchanged,
// else just before the text that stood right of it, else at the end.
BoxText groupRateBox(const BoxText &box);

// The rate of a currency in thousandths, from the rate text as typed.
qint64 rateThousandths(const QString &text);
