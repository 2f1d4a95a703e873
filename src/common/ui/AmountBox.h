#pragma once

#include <QtCore/qnamespace.h>

class QWidget;

// Amount-box helpers acting on a line edit, or on the cell editor of a grid
// being edited. Other controls are left alone.

// Regroups the run of digits around the caret.
void DinhdangsoText(QWidget *control);

// One key release in an amount box; sets FormState::Daxulyphim when the key
// was handled here (the caller then returns at once).
void GosoText(QWidget *control, Qt::KeyboardModifiers shift, int key, bool &noRegroup);

// Replaces a typed expression by its value; clears FormState::Khongdinhdang.
void TinhbieuthucText(QWidget *control);
