/*
 * Edits two different lists in one window: currencies with their rates, or users with their
 * rights. The text of m_kind selects the list, setFormKind rebinds the same four boxes and swaps
 * the grid, and most overrides then branch on isUsers(). For users the position box holds the
 * stored rights text, and the check boxes are a view of it: rowShown unpacks the text into them,
 * and rightsClicked packs them back into text during an add or edit. Closing the users list goes
 * through a further test in canClose.
 */
#include "catalogs/ui/FrmLoaitien.h"

#include "catalogs/RateBox.h"
#include "session/Thongbao.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {
const QString kNap = QStringLiteral("nap");
const QString kSua = QStringLiteral("sua");
}

FrmLoaitien::FrmLoaitien(QWidget *parent) : ListEditorWindow(parent)
{
    setObjectName(QStringLiteral("frmloaitien"));
    setWindowTitle(QStringLiteral("Danh mục tham khảo"));
    resize(620, 560);
    m_kind = addSettingBox("Txtkieuform");
    m_currencies = addGrid("DBGrid1", {{QStringLiteral("Loại tiền"), QStringLiteral("loaitien")},
                                       {QString(), QStringLiteral("chutat")},
                                       {QStringLiteral("Thứ tự"), QStringLiteral("matt")},
                                       {QStringLiteral("Chuỗi Tỷ giá"), QStringLiteral("Stygia")}});
    m_users = addGrid("DBGrid2", {{QStringLiteral("hoten"), QStringLiteral("hoten")},
                                  {QStringLiteral("tentrenmang"), QStringLiteral("tentrenmang")},
                                  {QStringLiteral("quyenhan"), QStringLiteral("quyenhan")},
                                  {QStringLiteral("matkhau"), QStringLiteral("matkhau")}});
    QLineEdit *name = addEntryBox("Mloaitien", "Labelloaitien", QStringLiteral("Loại tiền"), 50, 0);
    QLineEdit *abbr = addEntryBox("Mchutat", "Labelchutat", QStringLiteral("Chữ tắt"), 10, 1);
    QLineEdit *position = addEntryBox("Mmatt", "Labelmatt", QStringLiteral("Thứ tự"), 50, 2);
    m_rate = addEntryBox("Mstygia", "Labeltygia", QStringLiteral("Tỷ giá so với VNĐ"), 50, 3);
    headingsFromLabels(m_currencies, {"Labelloaitien", "Labelchutat", "Labelmatt", nullptr});
    headingsFromLabels(m_users, {"Labelloaitien", "Labelchutat", "Labelmatt", "Labeltygia"});
    m_rate->setAlignment(Qt::AlignRight);
    abbr->setMaximumWidth(200);
    position->setMaximumWidth(200);
    m_rate->setMaximumWidth(200);
    setKeyBoxes(name, abbr, position);

    m_rights = new QGroupBox(QStringLiteral("Quyền hạn"), this);
    m_rights->setObjectName(QStringLiteral("Framequyenhan"));
    auto *g = new QGridLayout(m_rights);
    auto check = [this, g](const char *objectName, const QString &caption, int row, int column) {
        auto *c = new QCheckBox(caption, m_rights);
        c->setObjectName(QLatin1String(objectName));
        g->addWidget(c, row, column);
        // The signal also fires when code changes a box, not just on a click, so rightsClicked has
        // to tell viewing from editing by itself.
        connect(c, &QCheckBox::toggled, this, &FrmLoaitien::rightsClicked);
        return c;
    };
    m_quantri = check("Checkquantri", QStringLiteral("Quyền quản trị"), 0, 0);
    m_napketoan = check("Checknapketoan", QStringLiteral("Nhập sửa kế toán"), 1, 0);
    m_xemketoan = check("Checkxemketoan", QStringLiteral("Xem kế toán"), 1, 1);
    m_naptaisan = check("Checknaptaisan", QStringLiteral("Nhập sửa tài sản"), 2, 0);
    m_xemtaisan = check("Checkxemtaisan", QStringLiteral("Xem tài sản"), 2, 1);
    m_napNSCD = check("ChecknapNSCD", QStringLiteral("Nhập sửa báo cáo"), 3, 0);
    m_xemNSCD = check("CheckxemNSCD", QStringLiteral("Xem báo cáo"), 3, 1);
    entryGrid()->addWidget(m_rights, 0, 2, 4, 1);
    finishLayout();
    // Binds the boxes and activates a grid at once, so the window has a working kind before a
    // caller chooses another.
    setFormKind(QStringLiteral("loaitien"));
    setStatus(QStringLiteral("xem danh mục loại tiền"));
}

bool FrmLoaitien::isUsers() const
{
    // The match is exact; any other text, an empty one included, means the currencies.
    return m_kind->text() == QLatin1String("nguoidung");
}

void FrmLoaitien::setFormKind(const QString &kind)
{
    // The kind is stored first because isUsers() reads it back from this box. The old bindings are
    // then dropped, or the boxes would stay tied to the fields of the former kind as well.
    m_kind->setText(kind);
    clearBindings();
    const bool users = isUsers();
    // The order must match the four bind calls below. For users this puts quyenhan in the position
    // box and matkhau in the rate box, which is why later code reads those values from boxes with
    // currency names.
    const QStringList fields = users ? QStringList{"hoten", "tentrenmang", "quyenhan", "matkhau"}
                                     : QStringList{"loaitien", "chutat", "matt", "Stygia"};
    bind(m_nameBox, fields.at(0));
    bind(m_abbrBox, fields.at(1));
    bind(m_positionBox, fields.at(2));
    bind(m_rate, fields.at(3));
    setActiveGrid(users ? m_users : m_currencies);
    m_rights->setVisible(users);
    if (users) {
        m_abbrBox->setMaxLength(50);
        m_rate->setAlignment(Qt::AlignLeft);
        label("Labelchutat")->setText(QStringLiteral("Tên trên mạng"));
        label("Labelloaitien")->setText(QStringLiteral("Họ tên người dùng"));
        label("Labelmatt")->setText(QStringLiteral("Quyền hạn"));
        label("Labeltygia")->setText(QStringLiteral("Mật khẩu"));
        // The position box is left out of the entry boxes and made read-only, since the rights
        // text is built from the check boxes and is not typed.
        setEntryBoxes({m_nameBox, m_abbrBox, m_rate});
        m_positionBox->setReadOnly(true);
        setStatus(QStringLiteral("Xem danh sách người dùng"));
    }
}

QString FrmLoaitien::statusText(const QString &mode) const
{
    if (isUsers())
        return mode == kNap   ? QStringLiteral("Nhập tên, quyền hạn người dùng mới")
               : mode == kSua ? QStringLiteral("Sửa tên, quyền hạn người dùng")
                              : QStringLiteral("Xem danh sách người dùng");
    return mode == kNap ? QStringLiteral("Nạp tên loại tiền mới")
           : mode == kSua ? QStringLiteral("Sửa loại tiền")
                          : QStringLiteral("Xem danh mục loại tiền");
}

QString FrmLoaitien::statusAfterSave() const
{
    return isUsers() ? QStringLiteral("Quản lý người dùng") : statusText(QString());
}

// Currencies need just a name that is not blank. Users are judged by checkUser, whose empty
// message means the entry is accepted; any other message is shown and the keyboard returns to the
// name.
bool FrmLoaitien::checkEntry()
{
    if (!isUsers()) {
        if (!m_nameBox->text().trimmed().isEmpty())
            return true;
        Hienthongbao(QStringLiteral("Phải điền nội dung ô loại tiền, không được để ô trắng !"));
        m_nameBox->setFocus();
        return false;
    }
    const bool editing = mode() == kSua;
    // The row's id is passed only when an edit changed the name or the network name. An add, or an
    // edit of nothing but the password or rights, passes 0.
    const qint64 edited = editing && (changed(m_nameBox) || changed(m_abbrBox)) ? currentId() : 0;
    const QString message =
        checkUser(listDatabase(),
                  {m_nameBox->text(), m_abbrBox->text(), m_rate->text(), m_positionBox->text()}, edited, editing);
    if (message.isEmpty())
        return true;
    Hienthongbao(message);
    m_nameBox->setFocus();
    return false;
}

// For users the position box carries the rights, so a change of rights counts here; a change of
// the abbreviation or rate box alone does not.
bool FrmLoaitien::directChanged() const
{
    return changed(m_nameBox) || changed(m_positionBox);
}

QVariantMap FrmLoaitien::rowValues(bool direct) const
{
    if (isUsers()) {
        QVariantMap v{{QStringLiteral("hoten"), m_nameBox->text()},
                      {QStringLiteral("quyenhan"), m_positionBox->text()},
                      {QStringLiteral("matkhau"), m_rate->text()}};
        if (!direct)
            v.insert(QStringLiteral("tentrenmang"), m_abbrBox->text());
        return v;
    }
    // The direct path of the home currency stores no rate.
    if (direct && m_nameBox->text().contains(QStringLiteral("ồng Việt Nam"), Qt::CaseInsensitive))
        m_rate->clear();
    // The rate goes into two columns, as typed in Stygia and converted by rateThousandths in
    // Tygia. Both are read after the clear above, so for the home currency on the direct path both
    // come from an empty box.
    QVariantMap v{{QStringLiteral("loaitien"), m_nameBox->text()},
                  {QStringLiteral("Stygia"), m_rate->text()},
                  {QStringLiteral("Tygia"), rateThousandths(m_rate->text())}};
    if (!direct)
        v.insert(QStringLiteral("chutat"), m_abbrBox->text());
    return v;
}

void FrmLoaitien::lockRow(bool templateRow)
{
    button("cmdDelete")->setEnabled(!templateRow);
}

void FrmLoaitien::enteringAdd()
{
    if (!isUsers()) {
        m_positionBox->setText(QString::number(rows().recordCount() + 1));
        return;
    }
    m_positionBox->setReadOnly(true);
    m_rights->setEnabled(true);
    // Starts from the boxes as they stand, so for a list that has users the three entry rights of
    // the row last shown carry over to the new one.
    RightsBoxes b = rightsBoxes();
    // The first user is proposed as administrator with the three entry rights. Later users start
    // without the administrator right and with accounting as the one view right, so a row showing
    // quantri and napketoan proposes napketoan and xemketoan.
    if (rows().recordCount() == 0) {
        b = {};
        b.quantri = b.napketoan = b.naptaisan = b.napNSCD = true;
    } else {
        b.quantri = false;
        b.xemketoan = true;
        b.xemtaisan = b.xemNSCD = false;
    }
    setRightsBoxes(b);
    // Called explicitly because setChecked emits nothing for a box that already has the wanted
    // state. If no box changed, the rights text would otherwise not be rebuilt for the new user.
    rightsClicked();
}

void FrmLoaitien::enteringEdit()
{
    m_nameBox->setReadOnly(isTemplateRow());
    if (isUsers()) {
        m_positionBox->setReadOnly(true);
        // Needed at each edit, since rowShown disables the group whenever it shows a user.
        m_rights->setEnabled(true);
    }
}

void FrmLoaitien::rowShown()
{
    if (!isUsers())
        return;
    // Setting the boxes fires rightsClicked, which leaves the rights text alone while mode() is
    // empty, so showing a row does not rewrite it.
    setRightsBoxes(Hienquyenhan(m_positionBox->text()));
    m_rights->setEnabled(false);
}

RightsBoxes FrmLoaitien::rightsBoxes() const
{
    RightsBoxes b;
    b.quantri = m_quantri->isChecked();
    b.napketoan = m_napketoan->isChecked();
    b.xemketoan = m_xemketoan->isChecked();
    b.naptaisan = m_naptaisan->isChecked();
    b.xemtaisan = m_xemtaisan->isChecked();
    b.napNSCD = m_napNSCD->isChecked();
    b.xemNSCD = m_xemNSCD->isChecked();
    return b;
}

// During an add or edit each box that changes rebuilds the rights text at once, so the text passes
// through partial states; it is right after the last box is set.
void FrmLoaitien::setRightsBoxes(const RightsBoxes &b)
{
    m_quantri->setChecked(b.quantri);
    m_napketoan->setChecked(b.napketoan);
    m_xemketoan->setChecked(b.xemketoan);
    m_naptaisan->setChecked(b.naptaisan);
    m_xemtaisan->setChecked(b.xemtaisan);
    m_napNSCD->setChecked(b.napNSCD);
    m_xemNSCD->setChecked(b.xemNSCD);
}

// Taoquyenhan: the rights box follows the boxes while adding or editing.
void FrmLoaitien::rightsClicked()
{
    // Without the mode test, moving through the rows would overwrite the text being displayed with
    // a repacked copy.
    if (isUsers() && !mode().isEmpty())
        m_positionBox->setText(Taoquyenhan(rightsBoxes()));
}

// The users list is never left without an administrator, whichever way it closes.
bool FrmLoaitien::canClose()
{
    if (!isUsers())
        return true;
    // userListClosing decides from the stored list. BuiltInUser switches to the built-in user and
    // lets the window close, while Refuse keeps it open until the rights are corrected.
    switch (userListClosing(listDatabase())) {
    case UserListClose::BuiltInUser:
        useBuiltInUser();
        return true;
    case UserListClose::Refuse:
        Hienthongbao(QStringLiteral("Bắt buộc phải bấm nút sửa và bổ sung quyền quản trị Q cho ít nhất một người "
                                    "trong danh sách!"));
        m_nameBox->setFocus();
        return false;
    case UserListClose::Close:
        break;
    }
    return true;
}

void FrmLoaitien::keyReleased(QObject *watched, QKeyEvent *event)
{
    // The base class sees the key first; the regrouping below then works on whatever text it left.
    ListEditorWindow::keyReleased(watched, event);
    const int key = event->key();
    const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
    // Regrouping is limited to keys that can alter the number. Arrow keys, Home and End pass by,
    // so they can move the caret without the text being set again.
    if (isUsers() || watched != m_rate || m_rate->text().isEmpty() || mode().isEmpty()
        || !(digit || key == Qt::Key_Delete || key == Qt::Key_Backspace))
        return;
    // Text and caret are converted together. The caret is set after the text because setText moves
    // it to the end, which would disturb typing in the middle of a number.
    const BoxText grouped = groupRateBox({m_rate->text(), m_rate->cursorPosition(), 0});
    m_rate->setText(grouped.text);
    m_rate->setCursorPosition(grouped.caret);
}
