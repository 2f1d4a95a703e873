/*
 * Lets the user replace one catalog value by another throughout the data. Picking a catalog loads
 * the values in use into the old-value box and the catalog's values into the new-value list; a
 * pick from that list is copied into the text box lying over it, and that text is what the
 * replacement receives. Key presses of the child controls pass through one event filter, which
 * adds F4 to clear, F5 to search and Enter to expand a short form. Search results come back
 * through the shared forms() state.
 */
#include "common/FormState.h"
#include "common/ui/FrameThaythe.h"

#include "common/Dsthamkhao.h"
#include "common/Thaythe.h"
#include "common/ui/Chonthamkhao.h"
#include "common/ui/ThaychutatDieukhien.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Positions are given in twips, 15 to the pixel.
constexpr int kTwips = 15;

// Integer division drops the remainder: 8790 gives 586 pixels, and 550 gives 36, not 37.
QRect twips(int left, int top, int width, int height)
{
    return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

// A value list whose drop-down opens on a row: the one the box's text
// begins, else the first.
class ValueCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // The base class must open the list first, because the selection is made in the open view. A
    // row already selected is left alone. Otherwise the match ignores case: with rows "An" and
    // "Phong", the text "ph" selects row 1. No match or an empty text gives -1, which qMax turns
    // into row 0.
    void showPopup() override
    {
        QComboBox::showPopup();
        if (count() == 0 || view()->selectionModel()->hasSelection())
            return;
        const int at = currentText().isEmpty() ? -1 : findText(currentText(), Qt::MatchStartsWith);
        view()->selectionModel()->setCurrentIndex(model()->index(qMax(at, 0), modelColumn(), rootModelIndex()),
                                                  QItemSelectionModel::ClearAndSelect);
    }
};

// Adding the first item to an empty combo box makes it current, so the index is set back to -1 at
// the end and nothing counts as chosen until the user picks. The recordset is left at its end.
void fill(QComboBox *combo, Recordset &rs)
{
    combo->clear();
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        combo->addItem(rs.value(QStringLiteral("Itemdadung")).toString());
    combo->setCurrentIndex(-1);
}
} // namespace

QString FrameThaythe::tieude()
{
    return QStringLiteral("Thay thế nội dung tham khảo đã dùng");
}

FrameThaythe::FrameThaythe(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Framethaythe"));
    // The parent's size is taken once, here; a later resize of the parent is not followed.
    setGeometry(parent ? parent->rect() : twips(120, 550, 8790, 4300));

    auto *warning = new QLabel(this);
    warning->setObjectName(QStringLiteral("Lblthaythe"));
    warning->setWordWrap(true);
    warning->setText(QStringLiteral("Chú ý : Không thực hiện chức năng này nếu chưa đọc kỹ tài liệu hướng dẫn. ")
                     + QStringLiteral("Cần sao lưu dữ liệu (backup) trước khi thực hiện việc thay thế các nội dung tham khảo. ")
                     + QStringLiteral("Sau khi kết thúc, cần kiểm tra lại các dữ liệu kế toán, vật tư, tài sản, ")
                     + QStringLiteral("báo cáo tài chính v.v.. nếu thấy bị lỗi phải khôi phục lại dữ liệu từ file backup. "));
    warning->setGeometry(twips(120, 270, 8520, 1095));

    auto label = [this](const char *name, const QString &text, QRect r) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(r);
    };
    label("Label5", QStringLiteral("Chọn bảng tham khảo"), twips(180, 1710, 2940, 330));
    label("Label6", QStringLiteral("Chọn nội dung cũ cần thay"), twips(180, 2160, 2895, 330));
    label("Label7", QStringLiteral("Chọn nội dung mới sẽ thay"), twips(180, 2610, 2940, 330));

    m_bang = new ValueCombo(this);
    m_bang->setObjectName(QStringLiteral("Combotenbangthamkhao"));
    m_bang->setGeometry(twips(2970, 1680, 5685, 345));
    // The titles are numbered from 1 and the list must reach index 15. Empty titles are skipped,
    // so a row is not a catalog number: with title 3 empty, title 4 stands in row 2. For this
    // reason the other methods go by the title's text and not by the row.
    const QStringList titles = Dsbangthamkhao();
    for (int i = 1; i <= 15; ++i)
        if (!titles.at(i).isEmpty())
            m_bang->addItem(titles.at(i));
    m_bang->setCurrentIndex(-1);

    m_cu = new ValueCombo(this);
    m_cu->setObjectName(QStringLiteral("DBCombo1"));
    m_cu->setEditable(true);
    // A typed old value stays in the edit box and is not added to the list.
    m_cu->setInsertPolicy(QComboBox::NoInsert);
    m_cu->setGeometry(twips(2970, 2115, 5685, 345));

    m_moi = new ValueCombo(this);
    m_moi->setObjectName(QStringLiteral("DBCombo2"));
    m_moi->setGeometry(twips(2970, 2580, 5685, 345));
    m_thaythe = new QLineEdit(this);
    m_thaythe->setObjectName(QStringLiteral("Txtthaythe"));
    // The text box covers the combo box except for its arrow: 361 pixels wide against 379, both
    // starting at 198, which leaves 18 pixels on the right to click. It has to stay on top, hence
    // raise().
    m_thaythe->setGeometry(twips(2970, 2565, 5415, 375));
    m_thaythe->raise();

    auto *replace = new QPushButton(QStringLiteral("&Thay"), this);
    replace->setObjectName(QStringLiteral("cmdthaythe"));
    replace->setGeometry(twips(5760, 3330, 1185, 330));
    auto *close = new QPushButton(QStringLiteral("&Kết thúc"), this);
    close->setObjectName(QStringLiteral("cmdketthuc"));
    close->setGeometry(twips(7290, 3330, 1185, 330));

    // activated comes only from a choice by the user, so the setCurrentIndex() calls in this class
    // do not start a reload.
    connect(m_bang, &QComboBox::activated, this, [this] { Combotenbangthamkhao_Click(); });
    connect(m_moi, &QComboBox::activated, this, [this](int i) { m_thaythe->setText(m_moi->itemText(i)); });
    connect(replace, &QPushButton::clicked, this, &FrameThaythe::cmdthaythe_Click);
    connect(close, &QPushButton::clicked, this, &FrameThaythe::ketthuc);

    // This has to follow the creation of the controls, since a widget made later would not be
    // watched. The search is recursive and so includes the edit box inside the old-value combo
    // box.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // The window opens with the keyboard on the catalog list.
    setFocusProxy(m_bang);
    m_bang->setFocus();
}

// An empty title means that no catalog is chosen; the mouse check in eventFilter() relies on this.
QString FrameThaythe::tenBang() const
{
    return m_bang->currentIndex() < 0 ? QString() : m_bang->currentText();
}

void FrameThaythe::Combotenbangthamkhao_Click()
{
    const QString title = tenBang();
    Recordset used = dsDadung(title);
    // Each recordset is taken over only if it opened; otherwise the earlier one and its list
    // remain. The two are independent of each other.
    if (used.isOpen()) {
        m_dadung = std::move(used);
        if (m_dadung.recordCount() > 0)
            m_dadung.moveLast();
        fill(m_cu, m_dadung);
    }
    Recordset catalog = dsBangthamkhao(title);
    if (catalog.isOpen()) {
        m_bangthamkhao = std::move(catalog);
        fill(m_moi, m_bangthamkhao);
    }
    // The old and new texts belonged to the catalog chosen before, so both are emptied.
    m_cu->setEditText(QString());
    m_thaythe->clear();
    m_cu->setFocus();
}

void FrameThaythe::cmdthaythe_Click()
{
    // The new value is read from the text box, not from the list under it, so typed values work as
    // well. After a finished replacement the catalog is loaded again, because the values in use
    // have changed. Missing input sends the keyboard to the catalog list, and with other results
    // the entries stay as they are.
    switch (Thaythedulieu(tenBang(), m_cu->currentText(), m_thaythe->text(), m_bangthamkhao)) {
    case KetquaThaythe::Thieunhap:
        m_bang->setFocus();
        break;
    case KetquaThaythe::Xong:
        Combotenbangthamkhao_Click();
        m_cu->setEditText(QString());
        m_thaythe->clear();
        m_cu->setFocus();
        break;
    default:
        break;
    }
}

bool FrameThaythe::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the text part arrives at the inner edit box and one on the arrow at the combo
    // box, so both are checked. Returning true swallows the click, and the list does not open
    // without a catalog.
    if (event->type() == QEvent::MouseButtonPress && (watched == m_cu || watched == m_cu->lineEdit())
        && tenBang().isEmpty()) {
        Hienthongbao(QStringLiteral("Phải chọn tên bảng tham khảo định dùng trước!"), QStringLiteral("ok"));
        m_bang->setFocus();
        return true;
    }
    // The keyboard of the old-value box is the combo box itself, which hands
    // the keys to its edit box; a key the edit box leaves comes back to the
    // combo box. Each key is handled once, at the combo box.
    if (event->type() == QEvent::KeyPress && watched != m_cu->lineEdit()) {
        auto *active = qobject_cast<QWidget *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Called on the press of the key. Apart from the two keys below, the event then goes on to
        // the control, so normal typing is unaffected.
        Form_KeyUp(active, key);
        // F4 and F5 are the window's in the value boxes, not the drop-down's.
        if ((key == Qt::Key_F4 || key == Qt::Key_F5) && (active == m_cu || active == m_moi))
            return true;
    }
    return QFrame::eventFilter(watched, event);
}

// Handles the keys for the control that received them. Searching works for catalogs 1 (units) and
// 2 (parties), expanding a short form for units only, and clearing for any catalog.
void FrameThaythe::Form_KeyUp(QWidget *active, int key)
{
    const int catalog = chisoBangthamkhao(tenBang());
    const bool units = catalog == 1, parties = catalog == 2;
    if (key == Qt::Key_F5 && (active == m_cu || active == m_thaythe)) {
        // The shared search condition is reset first, so one left from an earlier search does not
        // carry over.
        Dieukientim() = Dieukien();
        const bool old = active == m_cu;
        const QString text = old ? m_cu->currentText() : m_thaythe->text();
        const QString scope = old ? QStringLiteral("dadung") : QStringLiteral("bangthamkhao");
        if (units || parties) {
            // An empty box searches without a condition. Otherwise the name must contain the text
            // with its spaces tidied: "  Kho   A " searches for "Kho A".
            const Dieukien c = text.isEmpty()
                                   ? Dieukien()
                                   : Dieukien::chua(units ? QStringLiteral("tenphongban") : QStringLiteral("tendoituong"),
                                                    text.simplified());
            Chonthamkhao(units ? QStringLiteral("bangphongban") : QStringLiteral("Bangdoituong"), scope, c, {}, {},
                         window(), active);
            FormState &s = forms();
            // This value in Ketqua1 means there is no choice to take over, and the box keeps its
            // text. Otherwise the name is in Ketqua2 for units and in Ketqua1 for parties.
            if (s.Ketqua1 != QLatin1String("frmthamkhaodat")) {
                const QString chosen = units ? s.Ketqua2 : s.Ketqua1;
                if (old)
                    m_cu->setEditText(chosen);
                else
                    m_thaythe->setText(chosen);
            }
        }
        update();
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && active == m_thaythe && units) {
        Thaychutat(m_thaythe, 9999, ds().Dsphongban, QStringLiteral("tenphongban"), QStringLiteral("Maphongban"));
    } else if (key == Qt::Key_F4) {
        // Clearing the list leaves the text box over it untouched, and the other way round.
        if (active == m_thaythe)
            m_thaythe->clear();
        else if (active == m_cu)
            m_cu->setEditText(QString());
        else if (active == m_moi)
            m_moi->setCurrentIndex(-1);
    }
}
