/*
 * Lays out one grid and three bound boxes for a short list: a name, an abbreviation and a
 * position. The general add, edit and save handling stays in ListEditorWindow; the overrides here
 * supply status text, checks, values to store and locks. The caption of the name label decides
 * whether the voucher type rules apply, and both checkEntry and rowValues ask isVoucherTypes for
 * it.
 */
#include "catalogs/ui/FrmKhoidonvi.h"

#include "common/ui/SelectOnEntry.h"
#include "session/Thongbao.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Refused as a voucher type name in any letter case; the other lists may use it.
const QString kReserved = QStringLiteral("Lập phiếu UNC");
}

FrmKhoidonvi::FrmKhoidonvi(QWidget *parent) : ListEditorWindow(parent)
{
    setObjectName(QStringLiteral("frmkhoidonvi"));
    setWindowTitle(QStringLiteral("Danh mục tham khảo"));
    resize(600, 480);
    addSettingBox("Txttenbangtrongmdb")->setMaxLength(100);
    addGrid("DBGrid1", {{QStringLiteral("Khối đơn vị"), QStringLiteral("khoidonvi")},
                        {QStringLiteral("chutat"), QStringLiteral("chutat")},
                        {QStringLiteral("Thứ tự"), QStringLiteral("Matt")}});
    QLineEdit *name = addNameBox("Mkhoidonvi", "Lblloaidoituong", QStringLiteral("Khối đơn vị"), 150, 0);
    QLineEdit *abbr = addEntryBox("Mchutat", "Label1", QStringLiteral("Chữ tắt"), 10, 1);
    QLineEdit *position = addEntryBox("Mmatt", "Label3", QStringLiteral("Thứ tự"), 10, 2);
    headingsFromLabels(grid(), {"Lblloaidoituong", "Label1", "Label3"});
    abbr->setMaximumWidth(160);
    position->setMaximumWidth(80);
    setKeyBoxes(name, abbr, position);
    bind(name, QStringLiteral("khoidonvi"));
    bind(abbr, QStringLiteral("chutat"));
    bind(position, QStringLiteral("matt"));
    cleanOnLeave(name);
    finishLayout();
}

// A new window answers false, because the constructor captions the label "Khối đơn vị". The
// caption has to be changed to exactly "Loại chứng từ" before the voucher rules take effect.
bool FrmKhoidonvi::isVoucherTypes() const
{
    const QLabel *caption = label("Lblloaidoituong");
    return caption && caption->text() == QStringLiteral("Loại chứng từ");
}

QString FrmKhoidonvi::statusText(const QString &mode) const
{
    return modeWord(mode) + QStringLiteral("danh mục ") + listName();
}

bool FrmKhoidonvi::checkEntry()
{
    if (isVoucherTypes() && m_nameBox->text().compare(kReserved, Qt::CaseInsensitive) == 0) {
        Hienthongbao(QStringLiteral("Không được đặt tên phiếu là 'Lập phiếu UNC'."));
        return false;
    }
    return ListEditorWindow::checkEntry();
}

// A changed abbreviation does not count here, just as rowValues leaves it out on the direct path.
bool FrmKhoidonvi::directChanged() const
{
    return changed(m_nameBox) || changed(m_positionBox);
}

QVariantMap FrmKhoidonvi::rowValues(bool direct) const
{
    // Trimming comes before the cut to 50 characters, so leading blanks do not use up the limit.
    QString name = m_nameBox->text().trimmed();
    if (isVoucherTypes())
        name = name.left(50);
    QVariantMap v{{listTable().nameColumn, name}};
    if (!direct)
        v.insert(QStringLiteral("chutat"), m_abbrBox->text().trimmed());
    return v;
}

void FrmKhoidonvi::lockRow(bool templateRow)
{
    button("cmdDelete")->setEnabled(!templateRow);
}

void FrmKhoidonvi::enteringAdd()
{
    // Proposes the place after the last row: 4 rows give 5, an empty list gives 1.
    m_positionBox->setText(QString::number(rows().recordCount() + 1));
}

void FrmKhoidonvi::enteringEdit()
{
    m_nameBox->setReadOnly(isTemplateRow());
}

// The position box selects from the caret to the end on entry, so that typing
// replaces the proposed position (a Tab selects it all already).
bool FrmKhoidonvi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_positionBox && event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent *>(event)->reason() != Qt::TabFocusReason
        && static_cast<QFocusEvent *>(event)->reason() != Qt::BacktabFocusReason)
        selectOnEntry(m_positionBox, event, [box = m_positionBox] {
            // With "12" and the caret after the 1, this selects "2". The length passed is that of
            // the whole text, and QLineEdit stops the selection at the end.
            box->setSelection(box->cursorPosition(), int(box->text().size()));
        });
    return ListEditorWindow::eventFilter(watched, event);
}
