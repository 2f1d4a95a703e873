#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;
class QWidget;

// Qt's own texts of the file dialogs and the standard buttons, in
// Vietnamese (Qt ships no Vietnamese translation of its own).
void installVietnameseTexts();

// One showing of the program's file dialog.
struct FileChoice {
    QString title;
    QString folder;         // the folder it opens in
    QString file;           // a file name proposed (save dialogs)
    QStringList filters;    // "File Access (*.mdb)" ...
    bool save = false;
    bool confirmOverwrite = true;
};

// The dialog's own labels and buttons in Vietnamese.
void setVietnameseLabels(QFileDialog &dialog);

// Shows the dialog; the path chosen, "" when cancelled. The keyboard goes
// back to where it was.
QString chooseFile(QWidget *parent, const FileChoice &choice);

// The hook tests put in place of the dialog.
using FileChooserHook = std::function<QString(const FileChoice &)>;
void setFileChooserHook(FileChooserHook hook);
