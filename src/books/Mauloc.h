#pragma once

#include <QString>

// A LIKE pattern (with ESCAPE '\') that holds the text anywhere, the text
// taken literally: its %, _ and \ match only themselves.
QString Mauchua(QString text);
