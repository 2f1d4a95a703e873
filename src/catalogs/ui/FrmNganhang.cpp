/*
 * Edits the list of bank and treasury accounts on top of the shared list editor. The constructor
 * creates the entry boxes and binds them to their columns; after that the mode word steers the
 * window: empty for viewing, "nap" for adding, "sua" for editing. Saving goes through fixed
 * stages: required boxes, unchanged row, warning for an account already used in accounting,
 * abbreviation test, write, and an optional carry of the new name and number into the accounting
 * data. That carry finds the account by its old name and number, so both are read before the
 * write.
 */
#include "catalogs/ui/FrmNganhang.h"

#include "catalogs/ListPrint.h"
#include "catalogs/NameCarry.h"
#include "catalogs/NameRules.h"
#include "platform/db/CommitFailure.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

namespace {
// The use tests in save() and deleteRow() pass the account number under another column name,
// SHtaikhoannganhang, so kNumber cannot stand in for it there.
const QString kName = QStringLiteral("tennganhang"), kAccount = QStringLiteral("tentaikhoannganhang"),
              kNumber = QStringLiteral("sohieutaikhoannganhang"), kAbbr = QStringLiteral("chutat"),
              kTemplate = QStringLiteral("MauUNC");

} // namespace

FrmNganhang::FrmNganhang(QWidget *parent) : ListEditorWindow(parent)
{
    setObjectName(QStringLiteral("frmnganhang"));
    setWindowTitle(QStringLiteral("Danh sách ngân hàng, kho bạc"));
    resize(820, 520);
    addGrid("DBGrid1", {{QStringLiteral("Tên ngân hàng"), kName},
                        {QStringLiteral("Tên tài khoản NH, KB"), kAccount},
                        {QStringLiteral("Số hiệu tài khoản NH, KB"), kNumber},
                        {QStringLiteral("Chữ tắt"), kAbbr},
                        {QStringLiteral("Mẫu UNC"), kTemplate}});
    QLineEdit *name =
        addEntryBox("Mtennganhang", "Lbltennganhang", QStringLiteral("Tên ngân hàng, kho bạc"), 100, 0);
    m_account = addEntryBox("Mtentaikhoannganhang", "Lbltentaikhoannganhang",
                            QStringLiteral("Loại tiền hoặc tên TKNH"), 255, 1);
    m_number = addEntryBox("Msohieutaikhoannganhang", "Lblsohieutaikhoannganhang",
                           QStringLiteral("Số hiệu tài khoản NH"), 50, 2);
    QLineEdit *abbr = addEntryBox("Mchutat", "Lblchutat", QStringLiteral("Chữ tắt"), 10, 3);
    m_template = addEntryBox("MmauUNC", "LblmauUNC", QStringLiteral("Mẫu UNC"), 50, 4);
    // The combo just helps to fill the template box beside it. rowValues() stores the text of the
    // box, so the combo's own selection is not saved.
    m_templates = new QComboBox(this);
    m_templates->setObjectName(QStringLiteral("Combo1"));
    m_templates->addItems(paymentOrderTemplates());
    // Filling an empty combo makes its first item current, which would look like a template
    // already chosen for the row.
    m_templates->setCurrentIndex(-1);
    entryGrid()->addWidget(m_templates, 4, 2);
    // activated comes from a choice by the user, not from setCurrentIndex(). While viewing, the
    // mode is empty and the choice must not alter the template shown for the current row.
    connect(m_templates, &QComboBox::activated, this, [this](int index) {
        if (!mode().isEmpty())
            m_template->setText(m_templates->itemText(index));
    });
    setKeyBoxes(name, abbr);
    bind(name, kName);
    bind(m_account, kAccount);
    bind(m_number, kNumber);
    bind(abbr, kAbbr);
    bind(m_template, kTemplate);
    for (QLineEdit *box : {name, m_account, m_number})
        cleanOnLeave(box);
    finishLayout();
    setStatus(QStringLiteral("xem danh sách ngân hàng, kho bạc"));
}

QString FrmNganhang::statusText(const QString &mode) const
{
    if (mode == QLatin1String("nap"))
        return QStringLiteral("Nạp tên ngân hàng, kho bạc mới");
    if (mode == QLatin1String("sua"))
        return QStringLiteral("Sửa danh sách ngân hàng, kho bạc");
    return QStringLiteral("Xem danh sách ngân hàng, kho bạc");
}

void FrmNganhang::enteringAdd()
{
    // Several accounts of one bank follow each other: the bank name stays.
    m_nameBox->setText(current(kName).toString());
}

// Gives the texts as they stand in the boxes. The abbreviation is free of outer blanks because
// save() trims its box before asking for these values.
QVariantMap FrmNganhang::rowValues(bool) const
{
    return {{kName, m_nameBox->text()},
            {kAccount, m_account->text()},
            {kNumber, m_number->text()},
            {kTemplate, m_template->text()},
            {kAbbr, m_abbrBox->text()}};
}

void FrmNganhang::save()
{
    const bool editing = mode() == QLatin1String("sua");
    // The three tests share one string and a later one overwrites an earlier one, so a single
    // message appears: with both the name and the number blank, it is the one about the number.
    QString empty;
    if (m_nameBox->text().trimmed().isEmpty())
        empty = QStringLiteral("Phải điền nội dung ô tên ngân hàng, kho bạc, không được để ô trắng !");
    if (m_account->text().trimmed().isEmpty())
        empty = QStringLiteral("Phải điền nội dung ô tên tài khoản (tiền gửi có kỳ hạn, tiền Việt, USD ...), "
                               "không được để ô trắng !");
    if (m_number->text().trimmed().isEmpty())
        empty = QStringLiteral("Phải điền nội dung ô số hiệu tài khoản ngân hàng, không được để ô trắng !");
    if (!empty.isEmpty()) {
        Hienthongbao(empty);
        return;
    }

    const QString oldName = current(kName).toString(), oldNumber = current(kNumber).toString();
    bool usedRenamed = false;
    if (editing) {
        // A row left as it was is not written again; the window goes straight back to viewing,
        // without the use test or any question.
        if (sameSpelling(m_nameBox->text(), current(kName)) && sameSpelling(m_account->text(), current(kAccount))
            && sameSpelling(m_number->text(), current(kNumber)) && sameSpelling(m_abbrBox->text(), current(kAbbr))
            && sameSpelling(m_template->text(), current(kTemplate))) {
            enterViewing(true);
            return;
        }
        // Accounting data refers to an account by name and number, so a change to the currency
        // text, abbreviation or template alone raises no question. The lookup takes the old pair,
        // since the new one is not stored yet. Answering "no" leaves the window in editing with
        // the typed texts intact.
        if (!sameSpelling(m_nameBox->text(), oldName) || !sameSpelling(m_number->text(), oldNumber)) {
            if (usedInData(kName, oldName, QStringLiteral("SHtaikhoannganhang"), oldNumber)) {
                if (Hienthongbao(QStringLiteral("Chú ý : Tên và số hiệu TK ngân hàng này đã được sử dụng trong "
                                                "phần kế toán!\r\n\r\nCó thực sự muốn ghi đĩa việc sửa đổi "
                                                "này không ?"),
                                 QStringLiteral("yesno"))
                    == QLatin1String("no"))
                    return;
                usedRenamed = true;
            }
        }
    }

    // An abbreviation is stored without blanks around it and is unique in the
    // whole table; an empty one is never tested, nor the row's own.
    m_abbrBox->setText(m_abbrBox->text().trimmed());
    const QString abbr = m_abbrBox->text();
    // On editing, an abbreviation equal to the stored one skips the lookup, which would otherwise
    // find the row itself: " NH1 " typed over "NH1" is trimmed and passes. A taken abbreviation
    // ends the save with the mode unchanged.
    if (!abbr.isEmpty() && (!editing || !sameText(abbr, current(kAbbr).toString().trimmed()))
        && keyTaken(abbr, m_abbrBox, [](const QVariantMap &found) {
               return QStringLiteral("Chữ tắt  '") + found.value(kAbbr).toString() + QStringLiteral("'  đã dùng cho  '")
                      + found.value(kName).toString() + QStringLiteral("' .\r\nCần phải dùng chữ tắt khác!");
           }))
        return;

    // The position is noted before the write, so that requery() gets both the id of the written
    // row and the place the list had.
    const int row = rows().bookmark();
    // Id 0 asks for a new row, another id names the row to change. A result of 0 means nothing was
    // written, and the window stays in its mode.
    const qint64 id = writeRow(editing ? currentId() : 0, rowValues(false));
    if (!id)
        return;
    // By now the catalogue row is stored. Declining the carry, or a failure in it, does not undo
    // that; the list is requeried in each case.
    if (usedRenamed
        && Hienthongbao(QStringLiteral("Có muốn thay tên và số hiệu tài khoản ngân hàng này cho tài khoản cũ '")
                            + oldName + QStringLiteral("' - '") + oldNumber
                            + QStringLiteral("' đã có trong dữ liệu kế toán không?"),
                        QStringLiteral("yesno"))
               == QLatin1String("yes")) {
        QString error;
        if (carryBankAccount(oldName, oldNumber, m_nameBox->text(), m_number->text(), &error))
            Hienthongbao(QStringLiteral("Đã cập nhật xong!"));
        else
            Hienthongbao(failedChangeText(
                app().DulieuTCCD, QStringLiteral("Không cập nhật được dữ liệu kế toán, dữ liệu kế toán chưa thay đổi: "),
                QStringLiteral("tài khoản ngân hàng mới vào dữ liệu kế toán"), error));
    }
    requery(id, row);
    enterViewing(true);
}

// Takes the stored name and number of the current row, not the box texts, as the pair to look for
// in the accounting data.
void FrmNganhang::deleteRow()
{
    deleteAfterQuestion(QStringLiteral("Tài khoản ngân hàng này đã được sử dụng trong phần kế toán.\r\n\r\n"
                                       "Có thực sự muốn xoá tài khoản ngân hàng này không ?"),
                        kName, current(kName).toString(), QStringLiteral("SHtaikhoannganhang"),
                        current(kNumber).toString());
}
