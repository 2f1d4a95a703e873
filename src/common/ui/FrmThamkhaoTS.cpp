// The assets-in-use frame of the pick-from-list window.
#include "common/ui/FrmThamkhao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QTableView>

namespace {
constexpr int kTwips = 15;
}

void FrmThamkhao::buildAssetsFrame()
{
    m_frameTS = new QFrame(this);
    m_frameTS->setObjectName(QStringLiteral("FrameTSdangdung"));
    m_frameTS->setGeometry(0, 0, 6645 / kTwips, 2900 / kTwips);
    m_frameTS->hide();

    m_checkPB = new QCheckBox(QStringLiteral("Đơn vị"), m_frameTS);
    m_checkPB->setObjectName(QStringLiteral("Checkphongban"));
    m_checkPB->setGeometry(4, 4, 70, 20);
    m_txtPB = new QLineEdit(m_frameTS);
    m_txtPB->setObjectName(QStringLiteral("Txtchonphongban"));
    m_txtPB->setGeometry(76, 4, 120, 20);
    m_comboPB = new QComboBox(m_frameTS);
    m_comboPB->setObjectName(QStringLiteral("DBCombophongban"));
    m_comboPB->setGeometry(200, 4, 230, 20);

    m_checkTS = new QCheckBox(QStringLiteral("SH, tên, loại TS"), m_frameTS);
    m_checkTS->setObjectName(QStringLiteral("Checkloaits"));
    m_checkTS->setGeometry(4, 28, 120, 20);
    m_txtTS = new QLineEdit(m_frameTS);
    m_txtTS->setObjectName(QStringLiteral("Txtchonloaits"));
    m_txtTS->setGeometry(126, 28, 70, 20);
    m_comboTS = new QComboBox(m_frameTS);
    m_comboTS->setObjectName(QStringLiteral("DBComboloaits"));
    m_comboTS->setGeometry(200, 28, 230, 20);

    auto *grid = new QTableView(m_frameTS);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setGeometry(4, 52, 426, 136);
    connect(grid, &QTableView::doubleClicked, this, [this] { chonTrongLuoi(QStringLiteral("DBGrid1")); });
    // Entered in lower case, the form in which luoi() looks names up; buildGrids leaves this grid
    // out.
    m_grids.insert(QStringLiteral("dbgrid1"), grid);

    // clicked comes from the user alone, not from setChecked, so ticking a box in code does not
    // start a load.
    connect(m_checkPB, &QCheckBox::clicked, this, [this] { NapdsTSdangdung(); });
    connect(m_checkTS, &QCheckBox::clicked, this, [this] { NapdsTSdangdung(); });
    // textEdited reports typing but not setText, so a text filled in from the drop-down does not
    // cause a second load when the box is left.
    connect(m_txtPB, &QLineEdit::textEdited, this, [this] { m_txtPBChanged = true; });
    connect(m_txtTS, &QLineEdit::textEdited, this, [this] { m_txtTSChanged = true; });
    connect(m_comboPB, &QComboBox::activated, this, [this](int i) {
        m_txtPB->setText(m_comboPB->itemText(i));
        locTSChanged(m_checkPB);
    });
    // The drop-down shows "taisandanhap", but the filter box receives the "tenloaits" stored as
    // the item's data. The unit drop-down above uses its visible text for both.
    connect(m_comboTS, &QComboBox::activated, this, [this](int i) {
        m_txtTS->setText(m_comboTS->itemData(i).toString());
        locTSChanged(m_checkTS);
    });
}

// A filter's text changed: reload when its box is ticked, else tick it
// (which reloads).
void FrmThamkhao::locTSChanged(QCheckBox *check)
{
    // Ticking in code emits no clicked, so the call below is the one load in either case.
    if (!check->isChecked())
        check->setChecked(true);
    NapdsTSdangdung();
}

// Rebuilds m_list from the filter boxes as they stand, then refills the drop-downs. It runs when
// the list is first shown and after each filter change.
void FrmThamkhao::NapdsTSdangdung()
{
    LocTSdangdung loc;
    loc.theoPhongban = m_checkPB->isChecked();
    loc.phongban = m_txtPB->text();
    loc.theoLoaits = m_checkTS->isChecked();
    loc.loaits = m_txtTS->text();
    m_list.grid = QStringLiteral("DBGrid1");
    m_list.caption = QStringLiteral("Danh muc tai san dang su dung");
    m_list.columns = cotCuaLuoi(m_list.grid);
    // The rows are now held in m_list.owned, so a recordset shared by an earlier list must not
    // linger here.
    m_list.shared = nullptr;
    // The :: picks the free function; the member of the same name would otherwise hide it.
    m_list.owned = ::NapdsTSdangdung(loc);
    QTableView *grid = luoi(m_list.grid);
    m_model->setSource(m_list.rows(), m_list.columns);
    if (grid->model() != m_model) {
        grid->setModel(m_model);
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, grid] { syncCurrentRow(grid); });
    }
    // The last row becomes current: with 5 rows that is index 4. An empty list gets no current
    // row.
    if (m_list.owned.recordCount() > 0)
        grid->setCurrentIndex(m_model->index(m_list.owned.recordCount() - 1, 0));
    NapdslocTSdangdung();
}

void FrmThamkhao::NapdslocTSdangdung()
{
    // Taken before clear() empties the drop-down, so the choice can be restored after the refill.
    const QString shownUnit = m_comboPB->currentText();
    m_dsPB = dsPhongbanTSdangdung();
    {
        const QSignalBlocker block(m_comboPB);
        m_comboPB->clear();
        for (m_dsPB.moveFirst(); !m_dsPB.eof(); m_dsPB.moveNext())
            m_comboPB->addItem(m_dsPB.value(0).toString());
        // findText gives -1 for a unit no longer listed, which leaves the drop-down without a
        // choice.
        m_comboPB->setCurrentIndex(m_comboPB->findText(shownUnit));
    }
    m_dsTS = dsLoaitsTSdangdung(m_checkPB->isChecked(), shownUnit);
    const QSignalBlocker block(m_comboTS);
    m_comboTS->clear();
    for (m_dsTS.moveFirst(); !m_dsTS.eof(); m_dsTS.moveNext())
        m_comboTS->addItem(m_dsTS.value(QStringLiteral("taisandanhap")).toString(),
                           m_dsTS.value(QStringLiteral("tenloaits")));
    // Adding to an empty drop-down makes its first item current, so the choice is removed again;
    // otherwise a kind nobody picked would be displayed.
    m_comboTS->setCurrentIndex(-1);
}
