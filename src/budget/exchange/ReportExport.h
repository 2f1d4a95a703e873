#pragma once

#include <QDate>
#include <QString>

// "Gửi file BC": writes the report on show into a report exchange file
// under BCgui/<year>/ for the level above.

// "Chưa tạo được file báo cáo tài chính! "
extern const QString kChuataoduocfile;

// The exchange file's name: the unit without diacritics (letters, digits,
// "-" and "_" only, at most 50), "-", the type code, the period code,
// ".mdb" and the day, month and year of `today` without leading zeros.
QString tenFileBaocao(const QString &unit, const QString &type, const QString &period, const QString &year,
                      const QDate &today);

struct GuifileResult {
    bool ok = false;
    QString path;      // the file written
    QString message;   // what to tell the user
};

// Exports report `id` of register `book` (its header and lines; the unit
// rows of an own summary book) into BCgui/<year>/<name>. An earlier file of
// the same name is replaced only once the new one is complete.
GuifileResult Guifilebaocao(const QString &unit, const QString &type, const QString &period, qint64 id,
                            const QString &book, const QDate &today = QDate::currentDate());

