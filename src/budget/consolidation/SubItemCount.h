#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// One report's lines of items 22, 24, 25 and 37 where the roll-ups make
// the item lines and 22/02 from the lines under them: the sub-item each
// line counts on, so that a figure held on such a line with no figure
// under it reaches its item once. keys: (item, sub-item) as stored;
// filled: whether each line holds a figure. A filled item line with no
// filled sub-item counts on 22/01, 24/02, 25/02 or 37/02; a filled 22/02
// with no filled three-digit line on 22/023; every other line keeps its own.
QStringList tieumucCong(const QList<QPair<QString, QString>> &keys, const QList<bool> &filled);

// Whether lines of that item are among those tieumucCong places.
bool laMucCong(const QString &masomuc);
