#pragma once

#include <QString>

class QWidget;
class Recordset;

// Abbreviation expansion on a control: a QLineEdit (at its caret), a
// QPlainTextEdit (at its cursor) or an item view's current cell (at the end
// of the cell's text). Sets and returns Timthay.
bool Thaychutat(QWidget *control, int keyCode, Recordset &rs, const QString &fullField,
                const QString &secondField);
