#pragma once

#include <QString>

#include <functional>

// Builds the rows of a book under the wait cursor, then tells the user when
// the build failed or found nothing (rong, asked after a build that worked).
// True when there is something to print.
bool Lapsoin(const std::function<bool(QString *loi)> &lap, const std::function<bool()> &rong);
