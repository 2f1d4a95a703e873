/*
 * Gives the header's unit boxes their drop-down lists and runs the pop-up grid of level-2 units.
 * Choices from the three drop-down lists go through pick and those from the grid through
 * chooseLevel2, and both change a box only while m_editing() is true. The level-3 list depends on
 * the level-2 name, so it is loaded again after a choice in the grid or when the box is left with
 * different text; m_cap2Entered holds the text to compare with. Keys and focus changes of the
 * boxes and the grid arrive in eventFilter.
 */
#include "budget/ui/NSCDUnitLists.h"

#include "budget/NSCDRegister.h"
#include "budget/NSCDUnitLists.h"
#include "budget/ui/NSCDHeader.h"
#include "common/Dsthamkhao.h"
#include "common/RecordsetModel.h"
#include "common/ui/BoxFocus.h"
#include "session/AppState.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>

namespace {
// Twips of the window's layout to pixels.
int px(int twips)
{
    // At 96 dots per inch a pixel is 1440 / 96 = 15 twips, so the grid width of 6600 becomes 440
    // pixels. The division drops any remainder.
    return twips / 15;
}
} // namespace

// The header must already contain the four boxes, because they are looked up by object name and
// used without a check.
NSCDUnitLists::NSCDUnitLists(QWidget *window, NSCDHeader *header, std::function<bool()> editing)
    : QObject(window), m_editing(std::move(editing))
{
    auto box = [header](const char *name) { return header->findChild<QLineEdit *>(QLatin1String(name)); };
    m_loaidonvi = box("Txtloaidonvi");
    m_khoidonvi = box("Txtkhoidonvi");
    m_cap2 = box("TxtTendonvicap2");
    m_cap3 = box("TxtTendonvicap3");
    m_loaidonviList = addList(header, "DBCombotenloaidonvi", "Txtloaidonvi");
    m_khoidonviList = addList(header, "DBCombotenkhoidonvi", "Txtkhoidonvi");
    m_quanhuyenList = addList(header, "DBCombotenquanhuyen", "TxtTendonvicap3");
    // Each connection captures its own list and box by value. The activated signal comes from a
    // choice by the user, not from setCurrentIndex, so resetting a list in code does not write
    // into its box.
    for (auto [list, target] : {std::pair{m_loaidonviList, m_loaidonvi}, {m_khoidonviList, m_khoidonvi},
                                {m_quanhuyenList, m_cap3}})
        connect(list, &QComboBox::activated, this, [this, list, target](int at) {
            // The block list shows abbreviation and name but gives the name.
            const QVariant kept = list->itemData(at);
            // Only the block list stores a separate value with its items; for the other two the
            // shown text is what goes into the box.
            pick(list, target, kept.isValid() ? kept.toString() : list->itemText(at));
        });
    m_cap2->installEventFilter(this);
    for (QLineEdit *b : {m_loaidonvi, m_khoidonvi, m_cap3})
        b->installEventFilter(this);

    m_grid = new QTableView(window);
    m_grid->setObjectName(QStringLiteral("DBGridtinhnganh"));
    m_model = new RecordsetModel(m_grid);
    // The model keeps a pointer to m_tinhnganh, so the member must be refilled in place and the
    // model reset after each query.
    m_model->setSource(&m_tinhnganh, {{QStringLiteral("Tên tỉnh, ngành, đơn vị trực thuộc VRN"), QStringLiteral("tendonvicap2")},
                                      {QStringLiteral("Chữ tắt"), QStringLiteral("chutat")}});
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->setGeometry(px(3870), px(3105), px(6600), px(3120));
    m_grid->hide();
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, &NSCDUnitLists::chooseLevel2);
}

QComboBox *NSCDUnitLists::addList(NSCDHeader *header, const char *name, const char *box)
{
    auto *list = new QComboBox;
    list->setObjectName(QLatin1String(name));
    // Only the button shows beside the box; the list opens wide enough to read.
    list->setFixedWidth(22);
    list->view()->setMinimumWidth(260);
    // Clicking the list's button leaves the keyboard focus in the text box.
    list->setFocusPolicy(Qt::NoFocus);
    header->attachList(box, list);
    return list;
}

void NSCDUnitLists::fillLists()
{
    auto fill = [](QComboBox *list, Recordset &rs, const char *shown, const char *kept) {
        list->clear();
        // The recordset is shared with other code, so its position is saved before the loop and
        // restored after it.
        const int at = rs.bookmark();
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            list->addItem(rs.value(QLatin1String(shown)).toString(),
                          kept ? rs.value(QLatin1String(kept)) : QVariant());
        rs.setBookmark(at);
        // A combo box selects its first item when filled; -1 leaves it with nothing chosen.
        list->setCurrentIndex(-1);
    };
    fill(m_loaidonviList, ds().Dsloaidonvi, "loaidonvi", nullptr);
    fill(m_khoidonviList, ds().Dskhoidonvi, "nguonmoi", "khoidonvi");
}

void NSCDUnitLists::pick(QComboBox *list, QLineEdit *box, const QString &value)
{
    // The selection is dropped even when the pick is refused, so the list does not keep showing a
    // choice that was not taken.
    list->setCurrentIndex(-1);
    if (!m_editing())
        return;
    box->setText(value);
    // setText clears the modified flag, so it has to be set afterwards for the pick to count as an
    // edit.
    box->setModified(true);
    box->setFocus();
}

// Reads the level-2 name as it stands in the box. The old items are removed first, so units of the
// previous name cannot remain.
void NSCDUnitLists::Napdsquanhuyen()
{
    QStringList names;
    docCot(app().DulieuHTTK, dsQuanhuyen(m_cap2->text()), names);
    m_quanhuyenList->clear();
    m_quanhuyenList->addItems(names);
    m_quanhuyenList->setCurrentIndex(-1);
}

void NSCDUnitLists::Chondonvicap2(const QString &typed)
{
    // Under the level-2 box, inside the window.
    QWidget *window = m_grid->parentWidget();
    const QPoint under = m_cap2->mapTo(window, QPoint(0, m_cap2->height()));
    // Keeps the grid inside the window. std::clamp needs an upper bound not below the lower one,
    // hence the max: a window 400 wide with a grid 440 wide gives 0 instead of -40, and the grid
    // starts at the left edge.
    m_grid->move(std::clamp(under.x(), 0, std::max(0, window->width() - m_grid->width())),
                 std::clamp(under.y(), 0, std::max(0, window->height() - m_grid->height())));
    m_grid->show();
    m_grid->raise();
    m_grid->setFocus();
    const BoundQuery q = dsTinhnganh();
    m_tinhnganh = Recordset::fromQuery(app().DulieuHTTK, q.sql, q.values);
    m_model->reset();
    const int row = dongTinhnganh(m_tinhnganh, typed);
    // A negative row means that no name fits; the list stays open without a row being chosen here.
    if (row < 0)
        return;
    m_tinhnganh.setBookmark(row);
    m_grid->setCurrentIndex(m_model->index(row, 0));
    m_grid->scrollTo(m_grid->currentIndex(), QAbstractItemView::PositionAtTop);
}

// Reached by double click and by Enter. Without editing or without a current row the box keeps its
// text, but the level-3 list is still loaded for it.
void NSCDUnitLists::chooseLevel2()
{
    const QModelIndex at = m_grid->currentIndex();
    if (m_editing() && at.isValid()) {
        m_cap2->setText(m_model->index(at.row(), 0).data().toString());
        m_cap2->setModified(true);
    }
    Napdsquanhuyen();
    // Updated before the focus returns, so that leaving the box later does not load the same list
    // again. Moving the focus also hides the grid, through the FocusOut branch of eventFilter.
    m_cap2Entered = m_cap2->text();
    m_cap2->setFocus();
}

bool NSCDUnitLists::eventFilter(QObject *watched, QEvent *event)
{
    // Alt+Down in a box opens the list beside it, as in a drop-down list.
    if (event->type() == QEvent::KeyPress && (watched == m_loaidonvi || watched == m_khoidonvi || watched == m_cap3)) {
        const auto *k = static_cast<QKeyEvent *>(event);
        // Alt+Up works like Alt+Down. Arrow keys without Alt, or with a further modifier, go on to
        // the box.
        if ((k->key() != Qt::Key_Down && k->key() != Qt::Key_Up) || k->modifiers() != Qt::AltModifier)
            return false;
        QComboBox *list = watched == m_loaidonvi ? m_loaidonviList : watched == m_khoidonvi ? m_khoidonviList : m_quanhuyenList;
        if (list->count() > 0)
            list->showPopup();
        // The key is consumed even when the list is empty and nothing opens.
        return true;
    }
    // The level-2 box is only watched: its events all go on to the box itself.
    if (watched == m_cap2) {
        const BoxFocus focus = boxFocus(m_cap2, event);
        if (focus == BoxFocus::Entered)
            m_cap2Entered = m_cap2->text();
        else if (focus == BoxFocus::Left && m_cap2Entered != m_cap2->text()) {
            m_cap2Entered = m_cap2->text();
            Napdsquanhuyen();
        }
        return false;
    }
    // Key presses that get this far are the grid's. A FocusOut may also come from one of the three
    // boxes with lists, and it hides the grid as well.
    if (event->type() == QEvent::FocusOut) {
        m_grid->hide();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chooseLevel2();
            return true;
        }
        // Escape closes the list without touching the box's text or the level-3 list.
        if (key == Qt::Key_Escape) {
            m_cap2->setFocus();
            m_grid->hide();
            return true;
        }
    }
    return false;
}
