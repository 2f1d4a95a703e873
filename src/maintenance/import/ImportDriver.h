#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The command "Nhập dữ liệu từ máy khác" after its guard and administrator
// check: the user picks another machine's TCCD, HT or VTTS file; the file is
// checked read-only; its name (the file name only, never its folders)
// decides what is imported: the chosen file alone, a finance file with the
// companions of its folder, or every importable year of the folder; then
// the data set is reopened.
struct ImportUi {
    std::function<QString()> chooseFile;                 // "" when cancelled
    std::function<void(const QString &text)> showProgress;   // the notice of the years, "" closes it
};
void mnunhapdata_Click(const ImportUi &ui);

// What a chosen file is, by its name: "TC" (tccd*), "HTTK" (ht*), "VTTS"
// (vtts*), or "" when the program does not import it.
QString importKindOf(const QString &path);

// The years of the finance files (TCCD<yyyy>.MDB, any letter case) of a
// folder that can be imported: the data folder has no such file yet or it
// holds no voucher. Empty when fewer than two files were found or a
// target file does not open. At most 51 files are looked at.
QStringList importableYears(const QString &folder);

// The entry of a folder whose name equals the one given without regard to
// letter case, "" when none.
QString findInFolder(const QString &folder, const QString &name);
