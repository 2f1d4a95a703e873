/*
 * Edits the budget index in two layouts, chosen by the title text: item and sub-item entries with
 * their groups, or type and section pairs. setTitle binds and shows the boxes of one layout, and
 * code1Box, code2Box, nameBox and abbrBox hide the difference, so typed and save work for both. A
 * save runs its tests, writes the list row, and on request carries a changed code or name into the
 * accounting data in app().DulieuTCCD. While viewing, the item and name boxes double as search
 * boxes, handled in keyReleased.
 */
#include "catalogs/ui/FrmMLNSNN.h"

#include "catalogs/CatalogPrint.h"
#include "common/SortKey.h"
#include "common/ui/BoxFocus.h"
#include "common/ui/SelectOnEntry.h"
#include "common/ui/WindowCall.h"
#include "platform/db/CommitFailure.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {
const QString kNap = QStringLiteral("nap");
const QString kSua = QStringLiteral("sua");
const QString kCrLf = QStringLiteral("\r\n");

// Codes, names and abbreviations are compared without regard to case, so "a1" and "A1" are the
// same value to the save.
bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

FrmMLNSNN::FrmMLNSNN(QWidget *parent) : ListEditorWindow(parent)
{
    setObjectName(QStringLiteral("frmMLNSNN"));
    setWindowTitle(QStringLiteral("Mục lục ngân sách"));
    resize(760, 560);
    m_title = addSettingBox("TxtloaiNS");
    m_itemGrid = addGrid("DBGrid1", {{QStringLiteral("Chitieu"), QStringLiteral("chitieu")},
                                     {QStringLiteral("Nhom"), QStringLiteral("nhom")},
                                     {QStringLiteral("Tieunhom"), QStringLiteral("tieunhom")},
                                     {QStringLiteral("muc"), QStringLiteral("muc")},
                                     {QStringLiteral("Tieumuc"), QStringLiteral("tieumuc")},
                                     {QStringLiteral("Chutat"), QStringLiteral("chutat")}});
    m_pairGrid = addGrid("DBGridLoaikhoan", {{QStringLiteral("Nội dung"), QStringLiteral("chitieu")},
                                             {QStringLiteral("Loại"), QStringLiteral("loai")},
                                             {QStringLiteral("Khoản"), QStringLiteral("khoan")},
                                             {QStringLiteral("Chữ tắt"), QStringLiteral("chutat")}});
    m_nhom = addEntryBox("Mnhom", "Label1", QStringLiteral("Nhóm"), 20, 0, 0);
    m_tieunhom = addEntryBox("Mtieunhom", "Label2", QStringLiteral("T.nhóm"), 20, 0, 1);
    m_muc = addEntryBox("Mmuc", "Label3", QStringLiteral("Mục"), 10, 0, 2);
    m_tieumuc = addEntryBox("Mtieumuc", "Label4", QStringLiteral("Tiểu mục"), 10, 0, 3);
    m_chitieu = addEntryBox("Mchitieu", "Label5", QStringLiteral("Chỉ tiêu"), 255, 1, 0);
    m_chutat = addEntryBox("Mchutat", "Lblchutat", QStringLiteral("Chữ tắt"), 20, 1, 1);
    headingsFromLabels(m_itemGrid, {"Label5", "Label1", "Label2", "Label3", "Label4", "Lblchutat"});
    // The name box is placed again to span columns 1 to 3 of the second row; the abbreviation's
    // label and box move to columns 4 and 5.
    entryGrid()->removeWidget(m_chitieu);
    entryGrid()->addWidget(m_chitieu, 1, 1, 1, 3);
    entryGrid()->removeWidget(m_chutat);
    entryGrid()->removeWidget(label("Lblchutat"));
    entryGrid()->addWidget(label("Lblchutat"), 1, 4);
    entryGrid()->addWidget(m_chutat, 1, 5);

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_frame->setFrameShape(QFrame::StyledPanel);
    auto *g = new QGridLayout(m_frame);
    // Each caption and box pair takes two grid columns, so column 2 puts the label in 4 and the
    // box in 5. These boxes are not made by addEntryBox, so the event filter is installed here.
    auto box = [this, g](const char *name, const char *labelName, const QString &caption, int maxLength, int row,
                         int column) {
        auto *l = new QLabel(caption, m_frame);
        l->setObjectName(QLatin1String(labelName));
        auto *b = new QLineEdit(m_frame);
        b->setObjectName(QLatin1String(name));
        b->setMaxLength(maxLength);
        b->installEventFilter(this);
        g->addWidget(l, row, column * 2);
        g->addWidget(b, row, column * 2 + 1);
        return b;
    };
    m_loai = box("mloai", "Lblloai", QStringLiteral("Loại"), 10, 0, 0);
    m_khoan = box("mkhoan", "Lblkhoan", QStringLiteral("Khoản"), 10, 0, 1);
    m_chutatLoaikhoan = box("mchutatloaikhoan", "Lblchutatloaikhoan", QStringLiteral("Chữ tắt"), 20, 0, 2);
    m_noidung = box("mnoidung", "Lblnoidung", QStringLiteral("Nội dung"), 255, 1, 0);
    g->removeWidget(m_noidung);
    g->addWidget(m_noidung, 1, 1, 1, 5);
    entryGrid()->addWidget(m_frame, 2, 0, 1, 6);
    cleanOnLeave(m_chitieu);
    // No entry boxes are registered with the base; Datchedomucluc sets the read-only state of the
    // boxes of both layouts.
    setEntryBoxes({});
    finishLayout();
    m_print = addCommandButton("Cmdin", QStringLiteral("&In"));
    connect(m_print, &QPushButton::clicked, this, &FrmMLNSNN::print);
    // Comes last because it binds, shows and hides the widgets created above and sets the state of
    // the print button.
    setTitle(QStringLiteral("Mục lục ngân sách NN"));
}

BudgetIndexKind FrmMLNSNN::kind() const
{
    return budgetIndexKind(m_title->text());
}

void FrmMLNSNN::setTitle(const QString &title)
{
    // The text is stored first because kind() is worked out from it.
    m_title->setText(title);
    const bool p = pairs();
    // Both layouts bind chitieu and chutat, so the former bindings must go before the boxes of the
    // other layout take over those fields.
    clearBindings();
    if (p) {
        bind(m_loai, QStringLiteral("loai"));
        bind(m_khoan, QStringLiteral("khoan"));
        bind(m_noidung, QStringLiteral("chitieu"));
        bind(m_chutatLoaikhoan, QStringLiteral("chutat"));
        setKeyBoxes(m_loai, m_chutatLoaikhoan);
    } else {
        bind(m_nhom, QStringLiteral("nhom"));
        bind(m_tieunhom, QStringLiteral("tieunhom"));
        bind(m_muc, QStringLiteral("muc"));
        bind(m_tieumuc, QStringLiteral("tieumuc"));
        bind(m_chitieu, QStringLiteral("chitieu"));
        bind(m_chutat, QStringLiteral("chutat"));
        setKeyBoxes(m_tieumuc, m_chutat);
    }
    m_frame->setVisible(p);
    for (QLineEdit *b : {m_nhom, m_tieunhom, m_muc, m_tieumuc, m_chitieu, m_chutat})
        b->setVisible(!p);
    for (const char *name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Lblchutat"})
        label(name)->setVisible(!p);
    setActiveGrid(p ? m_pairGrid : m_itemGrid);
    // Which boxes are locked depends on the layout too, so the current mode is applied again. An
    // empty mode() means viewing and is passed on as "xem".
    Datchedomucluc(mode().isEmpty() ? QStringLiteral("xem") : mode());
}

QString FrmMLNSNN::statusText(const QString &mode) const
{
    return modeWord(mode) + m_title->text();
}

// These four give the boxes by role: first code, second code, name and abbreviation. Code that
// goes through them needs no test of the layout, and a new box for one of these roles has to be
// entered here.
QLineEdit *FrmMLNSNN::code1Box() const { return pairs() ? m_loai : m_muc; }
QLineEdit *FrmMLNSNN::code2Box() const { return pairs() ? m_khoan : m_tieumuc; }
QLineEdit *FrmMLNSNN::nameBox() const { return pairs() ? m_noidung : m_chitieu; }
QLineEdit *FrmMLNSNN::abbrBox() const { return pairs() ? m_chutatLoaikhoan : m_chutat; }

QList<QLineEdit *> FrmMLNSNN::layoutBoxes() const
{
    if (pairs())
        return {m_loai, m_khoan, m_noidung, m_chutatLoaikhoan};
    return {m_nhom, m_tieunhom, m_muc, m_tieumuc, m_chitieu, m_chutat};
}

// Nhom and tieunhom are empty for pairs, whose layout has no such boxes. The texts are passed as
// typed, without trimming.
BudgetEntry FrmMLNSNN::typed() const
{
    return {pairs() ? QString() : m_nhom->text(), pairs() ? QString() : m_tieunhom->text(), code1Box()->text(),
            code2Box()->text(), nameBox()->text(), abbrBox()->text()};
}

void FrmMLNSNN::modeApplied(const QString &mode)
{
    Datchedomucluc(mode.isEmpty() ? QStringLiteral("xem") : mode);
}

// Sets the locks from scratch for "xem", "nap" or "sua", so it can be called repeatedly and in any
// order of modes.
void FrmMLNSNN::Datchedomucluc(const QString &mode)
{
    const bool viewing = mode == QLatin1String("xem");
    for (QLineEdit *b : {m_nhom, m_tieunhom, m_tieumuc, m_chutat, m_khoan, m_noidung, m_chutatLoaikhoan})
        b->setReadOnly(viewing);
    // Muc and chitieu stay writable even while viewing, because the user types the search text
    // there before pressing Enter. Loai stays writable as well.
    for (QLineEdit *b : {m_muc, m_chitieu, m_loai})
        b->setReadOnly(false);
    // A built-in index entry keeps everything but its abbreviation.
    if (mode == kSua && !pairs() && isTemplateRow())
        for (QLineEdit *b : {m_nhom, m_tieunhom, m_muc, m_tieumuc, m_chitieu})
            b->setReadOnly(true);
    // Printing is possible only while viewing, not with an entry half typed.
    if (m_print)
        m_print->setEnabled(viewing);
}

void FrmMLNSNN::lockRow(bool templateRow)
{
    button("cmdDelete")->setEnabled(!templateRow);
}

void FrmMLNSNN::enteringAdd()
{
    // A new entry starts from the current one's type, or group, subgroup and item.
    for (QLineEdit *b : {m_khoan, m_noidung, m_chutatLoaikhoan, m_tieumuc, m_chitieu, m_chutat})
        b->clear();
    // The values come from the current row and not from the boxes, because loai and muc are
    // writable while viewing and may hold typed search text.
    if (pairs()) {
        m_loai->setText(current(QStringLiteral("loai")).toString());
    } else {
        m_nhom->setText(current(QStringLiteral("nhom")).toString());
        m_tieunhom->setText(current(QStringLiteral("tieunhom")).toString());
        m_muc->setText(current(QStringLiteral("muc")).toString());
    }
}

void FrmMLNSNN::enteringEdit()
{
    // Applied with the edit mode so that the lock for built-in entries is decided for the row
    // being edited.
    Datchedomucluc(kSua);
}

// The sub-item box takes the keyboard on an add, an edit and their cancels,
// the item box after a save; the type/section layout keeps it in the type.
QWidget *FrmMLNSNN::entryFocus(const QString &) const
{
    return pairs() ? m_loai : m_tieumuc;
}

QWidget *FrmMLNSNN::viewFocus(const QString &, bool saved) const
{
    return pairs() ? m_loai : saved ? m_muc : m_tieumuc;
}

// Applies to the Union kind alone, and only during an add or edit. The trimmed item must have
// exactly two characters: "06" passes, "6" and "600" are refused. The entry is refused whatever
// showForWindow returns; its result just decides whether the keyboard goes back to the item box.
bool FrmMLNSNN::itemLengthRefused()
{
    if (kind() != BudgetIndexKind::Union || mode().isEmpty() || m_muc->text().trimmed().size() == 2)
        return false;
    if (showForWindow(this, QStringLiteral("Chỉ nhập mã mục của Mục lục NSCĐ là số có 2 chữ số !")))
        m_muc->setFocus();
    return true;
}

// Tests run before anything is written: required boxes, item length, code pair, abbreviation, then
// use in the data. Each early return on a failed test leaves the mode as it is, so the user can
// correct the entry and save again.
void FrmMLNSNN::save()
{
    if (mode().isEmpty())
        return;
    const bool editing = mode() == kSua;
    const BudgetIndexKind k = kind();
    const BudgetIndexTable t = budgetIndexTable(k);
    const BudgetEntry e = typed();
    if (e.code1.trimmed().isEmpty() || e.code2.trimmed().isEmpty() || e.name.trimmed().isEmpty()) {
        Hienthongbao(pairs() ? QStringLiteral("Phải điền đủ nội dung ở các ô loại, khoản, nội dung loại khoản, "
                                              "không được để ô trắng !")
                             : QStringLiteral("Phải điền nội dung ở các ô mục, tiểu mục, chỉ tiêu, không được để ô "
                                              "trắng !"));
        (pairs() ? m_loai : m_tieumuc)->setFocus();
        return;
    }
    if (itemLengthRefused())
        return;

    // The old codes and name are read before the write, since requery replaces the rows. They are
    // needed later to find the accounting lines that still carry them.
    const QString old1 = current(t.code1).toString(), old2 = current(t.code2).toString();
    const QString oldName = current(QStringLiteral("chitieu")).toString();
    QString error;
    // The pair and the abbreviation are tested against the whole table,
    // whatever rows the list shows.
    if (!editing || !same(e.code1 + e.code2, old1 + old2)) {
        // Reached for an add or a changed pair. An edit that keeps its codes skips the search,
        // which would otherwise find the very row being edited.
        QVariantMap found;
        if (findBudgetPair(listDatabase(), k, e.code1, e.code2, &found, &error)) {
            Hienthongbao((pairs() ? QStringLiteral("Không được dùng mã loại và khoản của chỉ tiêu ")
                                  : QStringLiteral("Không được dùng mã mục và tiểu mục của chỉ tiêu "))
                         + QStringLiteral(" : ") + found.value(t.code1).toString() + QLatin1Char('-')
                         + found.value(t.code2).toString() + QLatin1Char('-')
                         + found.value(QStringLiteral("chitieu")).toString());
            QLineEdit *b = code2Box();
            b->setFocus();
            b->setSelection(0, int(b->text().trimmed().size()));
            return;
        }
        // A false result means either that the pair is free or that the search failed; the error
        // text tells the two apart, so it must be tested before going on.
        if (!error.isEmpty()) {
            Hienthongbao(QStringLiteral("Lỗi dữ liệu:") + error);
            return;
        }
    }
    const QString abbr = e.abbreviation.trimmed();
    // A blank abbreviation is not tested, so several entries may have none. An edit that keeps its
    // abbreviation is not tested either, as it would meet itself.
    if (!abbr.isEmpty() && (!editing || !same(e.abbreviation, current(QStringLiteral("chutat")).toString()))) {
        if (keyTaken(abbr, abbrBox(), [](const QVariantMap &found) {
                return QStringLiteral("Chữ tắt '") + found.value(QStringLiteral("chutat")).toString()
                       + QStringLiteral("'  đã dùng cho chỉ tiêu '") + found.value(QStringLiteral("chitieu")).toString()
                       + QStringLiteral("' .") + kCrLf + QStringLiteral("Cần phải dùng chữ tắt khác!");
            }))
            return;
    }

    // Becomes true only for an edited entry that is used in the data and whose code or name
    // changed. A new group, subgroup or abbreviation alone is written to the list and not carried
    // further.
    bool carry = false;
    if (editing) {
        bool unchanged = same(e.code1, old1) && same(e.code2, old2) && same(e.name, oldName)
                         && same(e.abbreviation, current(QStringLiteral("chutat")).toString());
        // Group and subgroup are compared only in the item layout, because typed() leaves them
        // empty for pairs.
        if (!pairs())
            unchanged = unchanged && same(e.nhom, current(QStringLiteral("nhom")).toString())
                        && same(e.tieunhom, current(QStringLiteral("tieunhom")).toString());
        // Nothing differs, so the window returns to viewing without a write.
        if (unchanged) {
            enterViewing(true);
            (pairs() ? m_loai : m_muc)->setFocus();
            return;
        }
        const bool codeChanged = !same(e.code1, old1) || !same(e.code2, old2);
        // The search uses the old codes, as those are what the existing data holds.
        if (usedInData(t.usedField1, old1, t.usedField2, old2)) {
            carry = codeChanged || !same(e.name, oldName);
            const QString pair = old1 + QLatin1Char('-') + old2;
            // Only a changed code asks for consent here; a changed name goes straight on to the
            // write. Any answer but "yes" stops the save with the edit still open.
            if (codeChanged
                && Hienthongbao((pairs() ? QStringLiteral("Chú ý : Cặp Loại - khoản ")
                                         : QStringLiteral("Chú ý : Cặp Mục - Tiểu mục "))
                                    + pair + QStringLiteral(" đã được sử dụng!") + kCrLf + kCrLf
                                    + (pairs() ? QStringLiteral("Có thực sự muốn sửa đổi cặp loại-khoản này không ?")
                                               : QStringLiteral("Có thực sự muốn sửa đổi cặp mục-tiểu mục này "
                                                                "không ?")),
                                QStringLiteral("yesno"))
                       != QLatin1String("yes"))
                return;
        }
    }

    QVariantMap values = budgetRowValues(k, e);
    // A new Union entry also gets a running number. budgetRunningNumber supplies both the column
    // and the value for the item code, and a failure stops the save before anything is written. An
    // edit leaves the number out of its values, so it is not assigned again.
    if (!editing && k == BudgetIndexKind::Union) {
        QString column;
        qint64 number = 0;
        if (!budgetRunningNumber(listDatabase(), e.code1, &column, &number, &error)) {
            Hienthongbao(QStringLiteral("Lỗi dữ liệu:") + error);
            return;
        }
        values.insert(column, number);
    }
    // The position is noted before the write, and requery gets it together with the id of the
    // written row.
    const int row = rows().bookmark();
    // An id of 0 asks for a new row, and a result of 0 means the write failed; the entry then
    // stays open.
    const qint64 id = writeRow(editing ? currentId() : 0, values);
    if (!id)
        return;
    // The conditions run in order: the question is put only when carry is set, the data is changed
    // only after "yes", and the message appears only if that change fails. For example, editing
    // 100-01 to 100-02 when it is in use asks about the code first, writes the list row, then asks
    // whether to replace 100-01 in the data. The list row is already written by then, so a "no" or
    // a failure here does not undo it.
    if (carry
        && Hienthongbao((pairs() ? QStringLiteral("Có muốn cập nhật các nội dung vừa sửa cho loại-khoản  '")
                                 : QStringLiteral("Có muốn cập nhật các nội dung vừa sửa cho mục và tiểu mục '"))
                            + old1 + QLatin1Char('-') + old2 + QStringLiteral("' trong dữ liệu kế toán không ?"),
                        QStringLiteral("yesno"))
               == QLatin1String("yes")
        && !carryBudgetEntry(app().DulieuTCCD, k, old1, old2, e.code1, e.code2, e.name, &error))
        Hienthongbao(QStringLiteral("Đã ghi chỉ tiêu vào danh mục. ")
                     + failedChangeText(app().DulieuTCCD,
                                        QStringLiteral("Không cập nhật được file dữ liệu kế toán ") + app().DulieuTCCD.path()
                                            + QStringLiteral(" (dữ liệu kế toán chưa thay đổi): "),
                                        QStringLiteral("chỉ tiêu mới vào file dữ liệu kế toán ") + app().DulieuTCCD.path(),
                                        error));
    requery(id, row);
    enterViewing(true);
    (pairs() ? m_loai : m_muc)->setFocus();
}

void FrmMLNSNN::deleteRow()
{
    const BudgetIndexTable t = budgetIndexTable(kind());
    const QString text =
        pairs() ? QStringLiteral("Chú ý : Cặp Loại - khoản ") + m_loai->text() + QLatin1Char('-') + m_khoan->text()
                      + QStringLiteral(" đã được sử dụng!") + kCrLf + kCrLf
                      + QStringLiteral("Có thực sự muốn xoá cặp loại-khoản này không ?")
                : QStringLiteral("Chú ý : Cặp Mục - Tiểu mục ") + m_muc->text() + QLatin1Char('-') + m_tieumuc->text()
                      + QStringLiteral(" đã được sử dụng!") + kCrLf + kCrLf
                      + QStringLiteral("Có thực sự muốn xoá cặp mục-tiểu mục này không ?");
    // The codes searched for in the data are those of the stored row.
    if (deleteAfterQuestion(text, t.usedField1, current(t.code1).toString(), t.usedField2,
                            current(t.code2).toString()))
        m_tieumuc->setFocus();
}

void FrmMLNSNN::keyReleased(QObject *watched, QKeyEvent *event)
{
    const bool viewing = mode().isEmpty();
    switch (event->key()) {
    case Qt::Key_F4:
        // Works in any mode on the box that has the keyboard, but skips a read-only one, so a
        // locked value cannot be cleared this way.
        if (auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget()); box && !box->isReadOnly())
            box->clear();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter searches only while viewing, from the muc or chitieu box and with rows present.
        // The box chooses the field and the kind of condition, which is kept in Dieukientim() so
        // that F3 can use it again.
        if (viewing && (watched == m_muc || watched == m_chitieu) && rows().recordCount() > 0) {
            Dieukientim() = watched == m_muc ? Dieukien::batdau(QStringLiteral("muc"), m_muc->text().trimmed())
                                             : Dieukien::chua(QStringLiteral("chitieu"), m_chitieu->text().trimmed());
            findRow(Dieukientim(), false);
            m_itemGrid->setFocus();
        }
        return;
    case Qt::Key_F3:
        // Repeats the kept condition, passing true where Enter passes false. Without an earlier
        // search, or during an add or edit, the key does nothing.
        if (viewing && !Dieukientim().isEmpty() && rows().recordCount() > 0) {
            findRow(Dieukientim(), true);
            m_itemGrid->setFocus();
        }
        return;
    default:
        // The keys handled above return without reaching the base class; everything else is left
        // to it.
        ListEditorWindow::keyReleased(watched, event);
    }
}

bool FrmMLNSNN::eventFilter(QObject *watched, QEvent *event)
{
    // Only the two search boxes need treatment here; other objects go straight to the base class.
    if (watched != m_muc && watched != m_chitieu)
        return ListEditorWindow::eventFilter(watched, event);
    const BoxFocus focus = boxFocus(static_cast<QWidget *>(watched), event);
    // Selecting the whole text on entry lets the next search or code replace the old one by
    // typing.
    if (focus == BoxFocus::Entered)
        selectWholeOnEntry(static_cast<QLineEdit *>(watched), event);
    if (watched == m_muc && focus == BoxFocus::Left) {
        // Other reasons for losing the keyboard, such as switching to another window or opening a
        // menu, do not start the length test.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A click on a button leaves the test to that command (the save repeats it).
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason)
            queueOnWindow(this, [this] {
                // Queued so that it runs once the keyboard has settled, when focusWidget() names
                // the new holder. If that is a button, the test is skipped and no message gets in
                // the way of a cancel.
                if (!qobject_cast<QPushButton *>(QApplication::focusWidget()))
                    itemLengthRefused();
            });
    }
    return ListEditorWindow::eventFilter(watched, event);
}

void FrmMLNSNN::print()
{
    // Prints from the record source of the list, so the paper follows the rows the window is set
    // to show.
    const CatalogPrint p = budgetIndexPrint(kind(), recordSource());
    ReportControl rc;
    rc.setWindowTitle(m_title->text());
    QString error;
    // The message needs an error text; a false result without one ends quietly.
    if (!runCatalogPrint(rc, listDatabase(), app().Thumucchuongtrinh, p, &error) && !error.isEmpty())
        Hienthongbao(QStringLiteral("Không in được danh mục: ") + error);
}
