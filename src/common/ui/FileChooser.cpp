/*
 * Puts Qt's widget file dialog before the user with Vietnamese texts and returns the chosen path
 * as a string. chooseFile() first asks the hook, and only without one does it install the
 * translator, build the dialog from the FileChoice, label it and run it. The texts come from two
 * places: a translator that answers for Qt's own classes, and explicit labels set on the single
 * dialog. The translator and the hook are process-wide and outlive a call, while the dialog lives
 * on the stack for one call.
 */
#include "common/ui/FileChooser.h"

#include "common/ui/KeyboardReturn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QHash>
#include <QSet>
#include <QTranslator>

namespace {
// Qt's texts looked up by their English source text.
class VietnameseTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // The base class calls itself empty when no translation file is loaded, and
    // installTranslator() sends no language change for an empty translator.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // Only these Qt classes are answered for, so an "Open" asked for by a class outside the
        // list keeps its own text.
        static const QSet<QByteArray> contexts{"QFileDialog", "QFileSystemModel", "QPlatformTheme",
                                               "QAbstractFileIconProvider", "QFileIconProvider",
                                               "QDialogButtonBox", "QMessageBox"};
        // A null string tells Qt to go on to the next translator and at last to the source text. A
        // source text missing from the table ends the same way, because value() gives a null
        // string for it.
        if (!context || !source || !contexts.contains(QByteArray(context)))
            return {};
        return table().value(QByteArray(source));
    }

private:
    static const QHash<QByteArray, QString> &table()
    {
        // Built once, at the first lookup. The key is the exact source text with its "&", which is
        // why "&Open" and "Open" are separate entries.
        static const QHash<QByteArray, QString> t = [] {
            static const char *const pairs[][2] = {
                {"Look in:", "Tìm trong:"},
                {"File &name:", "Tên &file:"},
                {"Files of type:", "Loại file:"},
                {"Directory:", "Thư mục:"},
                {"Directories", "Thư mục"},
                {"Back", "Quay lại"},
                {"Forward", "Tiếp"},
                {"Parent Directory", "Thư mục cha"},
                {"Create New Folder", "Tạo thư mục mới"},
                {"List View", "Xem danh sách"},
                {"Detail View", "Xem chi tiết"},
                {"&Rename", "Đổi &tên"},
                {"&Delete", "&Xoá"},
                {"Delete", "Xoá"},
                {"Show &hidden files", "Hiện các file ẩ&n"},
                {"&New Folder", "Thư mục &mới"},
                {"New Folder", "Thư mục mới"},
                {"&Open", "&Mở"},
                {"&Save", "&Ghi"},
                {"&Choose", "&Chọn"},
                {"Open", "Mở"},
                {"Save", "Ghi"},
                {"Save As", "Ghi thành"},
                {"Find Directory", "Tìm thư mục"},
                {"All Files (*)", "Tất cả các file (*)"},
                {"Recent Places", "Nơi dùng gần đây"},
                {"Name", "Tên"},
                {"Size", "Cỡ"},
                {"Type", "Loại"},
                {"Kind", "Loại"},
                {"Date Modified", "Ngày sửa"},
                {"Computer", "Máy tính"},
                {"My Computer", "Máy tính"},
                {"Drive", "Ổ đĩa"},
                {"Folder", "Thư mục"},
                {"File Folder", "Thư mục"},
                {"File", "File"},
                {"%1 File", "File %1"},
                {"Unknown", "Không rõ"},
                {"Cancel", "Thôi"},
                {"&Cancel", "&Thôi"},
                {"Close", "Đóng"},
                {"&Yes", "&Có"},
                {"&No", "&Không"},
                {"Yes", "Có"},
                {"No", "Không"},
                {"Are you sure you want to delete '%1'?", "Có thực sự muốn xoá '%1' không?"},
                {"Could not delete directory.", "Không xoá được thư mục."},
                {"%1 already exists.\nDo you want to replace it?", "Đã có %1.\nCó muốn ghi đè lên không?"},
                {"%1\nFile not found.\nPlease verify the correct file name was given.",
                 "%1\nKhông tìm thấy file.\nCần kiểm tra lại tên file."},
                {"%1\nDirectory not found.\nPlease verify the correct directory name was given.",
                 "%1\nKhông tìm thấy thư mục.\nCần kiểm tra lại tên thư mục."},
            };
            QHash<QByteArray, QString> h;
            for (const auto &p : pairs)
                h.insert(QByteArray(p[0]), QString::fromUtf8(p[1]));
            return h;
        }();
        return t;
    }
};

FileChooserHook &hook()
{
    // Being local to the function, the hook is constructed at the first call, whichever caller
    // comes first.
    static FileChooserHook h;
    return h;
}
} // namespace

void installVietnameseTexts()
{
    static VietnameseTexts *texts = nullptr;
    // Repeated calls do nothing. A call made before the application object exists leaves the
    // pointer null, so a later call can still install.
    if (texts || !QCoreApplication::instance())
        return;
    // The application owns the translator as its child and deletes it.
    texts = new VietnameseTexts(QCoreApplication::instance());
    QCoreApplication::installTranslator(texts);
}

void setVietnameseLabels(QFileDialog &dialog)
{
    // The accept button depends on the mode, so setAcceptMode() must have been called before:
    // "&Ghi" for saving, "&Mở" for opening.
    const bool save = dialog.acceptMode() == QFileDialog::AcceptSave;
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Tìm trong:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Tên &file:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Loại file:"));
    dialog.setLabelText(QFileDialog::Accept, save ? QStringLiteral("&Ghi") : QStringLiteral("&Mở"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("&Thôi"));
}

QString chooseFile(QWidget *parent, const FileChoice &choice)
{
    // With a hook set no dialog is made and the translator is not installed; the hook's result
    // goes back unchanged.
    if (hook())
        return hook()(choice);
    installVietnameseTexts();
    QFileDialog dialog(parent, choice.title, choice.folder);
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    // The labels, the translated texts and the object name belong to Qt's own widget dialog; a
    // native one would not show them.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(choice.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(choice.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!choice.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!choice.filters.isEmpty())
        dialog.setNameFilters(choice.filters);
    if (QDir(choice.folder).exists())
        dialog.setDirectory(choice.folder);
    // Set after the folder, since a bare file name is taken relative to the dialog's current
    // folder.
    if (!choice.file.isEmpty())
        dialog.selectFile(choice.file);
    setVietnameseLabels(dialog);
    // An accepted dialog without a selection counts as cancelled, which also keeps constFirst()
    // off an empty list.
    if (execKeepingKeyboard(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// An empty function brings the real dialog back, because chooseFile() tests the hook before using
// it.
void setFileChooserHook(FileChooserHook h)
{
    hook() = std::move(h);
}
