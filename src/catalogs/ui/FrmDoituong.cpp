/*
 * Shows and edits the catalog of parties, with their unit, type and abbreviation. load() fills the
 * pickers and builds the list from listSource(), whose conditions come from the filter frame; the
 * entry boxes are then read by save(). Saving writes the catalog row first and, when the user
 * agrees, carries a changed name or unit into the accounting data, which sits in another database.
 * Lists of the used kinds draw on the table given by listTable(), and one of them renews the ids
 * on accounting lines in relink().
 */
#include "catalogs/ui/FrmDoituong.h"

#include "catalogs/CatalogState.h"
#include "catalogs/ListPrint.h"
#include "catalogs/NameCarry.h"
#include "catalogs/NameRules.h"
#include "catalogs/ui/FilterFrame.h"
#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/SortKey.h"
#include "common/Thaychutat.h"
#include "common/ui/BoxFocus.h"
#include "common/ui/MousePointer.h"
#include "common/ui/ThaychutatDieukhien.h"
#include "platform/db/CommitFailure.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QComboBox>
#include <QPushButton>
#include <QGridLayout>
#include <QHeaderView>
#include <QTableView>
#include <QLineEdit>
#include <QSqlQuery>

namespace {
// This kind has its own remembered source, and it is the one for which relink() touches the
// accounting data.
const QString kUsedKind = QStringLiteral("qrdoituongtrongchitietct");
const QString kName = QStringLiteral("tendoituong"), kUnit = QStringLiteral("tenphongban"),
              kType = QStringLiteral("loaidoituong"), kAbbr = QStringLiteral("chutat");

} // namespace

FrmDoituong::FrmDoituong(const QString &kind, bool fromMenu, QWidget *parent)
    : NameListWindow(parent, kind, fromMenu)
{
    setObjectName(QStringLiteral("frmdoituong"));
    setWindowTitle(QStringLiteral("Danh sách đối tượng quản lý"));
    resize(820, 600);
    addGrid("DBGrid1", {{QStringLiteral("Tên phòng ban"), QStringLiteral("Tenphongban")},
                        {QStringLiteral("Loại đối tượng"), QStringLiteral("Loaidoituong")},
                        {QStringLiteral("Tên đối tượng"), QStringLiteral("Tendoituong")},
                        {QStringLiteral("Chữ tắt"), kAbbr}});
    grid()->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grid()->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_unit = addEntryBox("Mphongban", "Lblphongban", QStringLiteral("Tên đơn vị"), 100, 0);
    m_type = addEntryBox("Mloaidoituong", "Lblloaidoituong", QStringLiteral("Loại đối tượng"), 100, 1);
    QLineEdit *name = addEntryBox("Mtendoituong", "Lbltendoituong", QStringLiteral("Tên đối tượng"), 100, 2);
    QLineEdit *abbr = addEntryBox("Mchutat", "Lblchutat", QStringLiteral("Chữ tắt"), 10, 3);
    m_unitId = addSettingBox("Midphongban");
    m_typeId = addSettingBox("Midloaidoituong");
    m_units = new QComboBox(this);
    m_units->setObjectName(QStringLiteral("DBCombophongban"));
    m_types = new QComboBox(this);
    m_types->setObjectName(QStringLiteral("DBComboloaidoituong"));
    // Rows 0 and 1 are those given to the unit and type boxes above, so the pickers stand beside
    // them.
    entryGrid()->addWidget(m_units, 0, 2);
    entryGrid()->addWidget(m_types, 1, 2);
    pickInto(m_units, m_unit, m_unitId);
    pickInto(m_types, m_type, m_typeId);
    setKeyBoxes(name, abbr);
    setEntryOrder({m_unit, m_type, name, abbr}, true);
    bind(m_unit, kUnit);
    bind(m_type, kType);
    bind(name, kName);
    bind(abbr, kAbbr);
    bind(m_unitId, QStringLiteral("idphongban"));
    bind(m_typeId, QStringLiteral("idloaidoituong"));
    cleanOnLeave(name);
    expandOnLeave(m_unit, m_unitId, QStringLiteral("Bangphongban"));
    expandOnLeave(m_type, m_typeId, QStringLiteral("Bangloaidoituong"));
    onBoxFinished(abbr, this, [this] {
        // The mode is empty while viewing, when the abbreviation is not being edited and needs no
        // check.
        if (mode().isEmpty())
            return;
        m_abbrBox->setText(Chuanhoachuoi(m_abbrBox->text()));
        // The check uses the name as it stands at this moment. A refused abbreviation is cleared
        // and the focus returns to its box.
        const QString problems = partyAbbreviationProblems(m_abbrBox->text(), m_nameBox->text());
        if (problems.isEmpty())
            return;
        Hienthongbao(QStringLiteral("(căn trái)") + problems);
        m_abbrBox->clear();
        m_abbrBox->setFocus();
    });
    finishLayout();

    auto *filters = new FilterFrame(this);
    // The returned indexes are kept because listSource() and fillFilterChoices() address the
    // filters by them.
    m_nameFilter = filters->addText("Checktendoituong", QStringLiteral("Chọn tên đối tượng"), "Txtchontendoituong", 100);
    m_typeFilter =
        filters->addCombo("Checkloaidoituong", QStringLiteral("Chọn loại đối tượng"), "DBComboloaidoituongdanhap");
    m_unitFilter = filters->addCombo("Checkphongban", QStringLiteral("Chọn đơn vị"), "DBCombophongbandanhap");
    addListParts(filters, "CmdCapnhatdanhsach", QStringLiteral("&Cập nhật danh sách"), false);
    setSelectOnEntry({m_unit, m_type, m_nameBox});
    filters->selectOnEntry(m_nameFilter);
    setStatus(QStringLiteral("xem danh sách đối tượng quản lý"));
}

// Copies a picked row into the text box and its id box, then moves on to the name. It relies on
// the item data stored by load(): the name under UserRole and the id under UserRole + 1. Picks
// made while viewing are ignored.
void FrmDoituong::pickInto(QComboBox *combo, QLineEdit *box, QLineEdit *idBox)
{
    connect(combo, &QComboBox::activated, this, [this, combo, box, idBox](int index) {
        if (mode().isEmpty())
            return;
        box->setText(combo->itemData(index, Qt::UserRole).toString());
        idBox->setText(combo->itemData(index, Qt::UserRole + 1).toString());
        m_nameBox->setFocus();
    });
}

// On leaving the box, tries to replace a typed abbreviation from the shared recordset, then cleans
// the text whether or not a replacement was made. The list name decides between units and types.
void FrmDoituong::expandOnLeave(QLineEdit *box, QLineEdit *idBox, const QString &list)
{
    connect(box, &QLineEdit::editingFinished, this, [box, idBox, list] {
        if (box->isReadOnly())
            return;
        const bool units = list == QLatin1String("Bangphongban");
        Recordset &rs = units ? ds().Dsphongban : ds().Dsloaidoituong;
        // When the replacement succeeds the id is read from the recordset's current row, so
        // nothing may move the recordset in between. A closed recordset skips the step and leaves
        // the id box as it was.
        if (rs.isOpen()
            && Thaychutat(box, PhimTaicho, rs, units ? QStringLiteral("tenphongban") : QStringLiteral("loaidoituong"),
                          units ? QStringLiteral("Maphongban") : QString()))
            idBox->setText(rs.value(QStringLiteral("id")).toString());
        box->setText(Chuanhoachuoi(box->text()));
    });
}

bool FrmDoituong::load()
{
    ListTable table{QStringLiteral("doituong"), kName};
    // The condition "where 0" opens the columns without rows; buildList() supplies the real
    // content further down.
    if (!openList(app().DulieuHTTK, table, app().DulieuHTTK, QStringLiteral("select * from doituong where 0")))
        return false;
    rememberedSource().clear();
    // The entry pickers: abbreviation, dash and name; a pick gives the name.
    for (auto [combo, sql] : {std::pair{m_units, "select chutat||' - '||tenphongban, tenphongban, id from phongban "
                                                 "order by matt"},
                              std::pair{m_types, "select chutat||' - '||loaidoituong, loaidoituong, id "
                                                 "from loaidoituong order by matt"}}) {
        // Emptying the picker first keeps a repeated load from doubling its items. A unit "KT"
        // named "Kế toán" is shown as "KT - Kế toán", while its item data holds "Kế toán" and the
        // id.
        combo->clear();
        QSqlQuery q = app().DulieuHTTK.query(QLatin1String(sql));
        while (q.next()) {
            combo->addItem(q.value(0).toString());
            combo->setItemData(combo->count() - 1, q.value(1), Qt::UserRole);
            combo->setItemData(combo->count() - 1, q.value(2), Qt::UserRole + 1);
        }
        // No item is current after filling, so the picker does not suggest a choice that was not
        // made.
        combo->setCurrentIndex(-1);
    }
    // The choices are filled after the list is built, since for the used kinds they are read from
    // the list's table.
    buildList();
    fillFilterChoices();
    return rows().isOpen();
}

// Builds the list query and appends one bound value for each active filter. With only the type
// filter set to "abc", the condition is "loaidoituong like ?" and the value "%abc%".
QString FrmDoituong::listSource(QVariantList *params) const
{
    QStringList conditions;
    for (auto [index, column] : {std::pair{m_unitFilter, "tenphongban"}, std::pair{m_typeFilter, "loaidoituong"},
                                 std::pair{m_nameFilter, "tendoituong"}}) {
        // text() is empty for an unticked or blank filter, so such a filter adds neither condition
        // nor value. Both lists grow in the same step, which keeps values and placeholders in the
        // same order.
        const QString text = filters()->text(index);
        if (text.isEmpty())
            continue;
        conditions << QStringLiteral(" (%1 like ? escape '\\') ").arg(QLatin1String(column));
        *params << containsPattern(text);
    }
    // "where 1" keeps the query valid with no conditions and lets the others follow with "and".
    QString sql = QStringLiteral("select * from %1 where 1 ").arg(listTable());
    if (!conditions.isEmpty())
        sql += QStringLiteral(" and ") + conditions.join(QStringLiteral(" and "));
    sql += usedKind() ? QStringLiteral(" order by loaidoituong collate VN, tendoituong collate VN")
                      : QStringLiteral(" order by loaidoituong,tenphongban,matt");
    return sql;
}

// Returns a reference into the shared catalog state, so assigning through it changes what other
// users of that state see, although the method is const.
QString &FrmDoituong::rememberedSource() const
{
    return listKind() == kUsedKind ? catalogs().NguonchondoituongKT : catalogs().Nguonchondoituong;
}

void FrmDoituong::fillFilterChoices()
{
    // The used kinds offer values found in their own table, the others those of the whole party
    // catalog.
    if (usedKind()) {
        const QString t = listTable();
        filters()->setChoices(m_unitFilter, columnValues(QStringLiteral("select distinct tenphongban collate VN from %1 "
                                                                      "order by 1")
                                                           .arg(t)));
        filters()->setChoices(m_typeFilter, columnValues(QStringLiteral("select distinct Loaidoituong collate VN from %1 "
                                                                      "where Loaidoituong<>'' order by 1")
                                                           .arg(t)));
    } else {
        filters()->setChoices(m_unitFilter, columnValues(QStringLiteral("select distinct tenphongban from doituong "
                                                                      "where trim(tenphongban)<>'' order by 1")));
        filters()->setChoices(m_typeFilter, columnValues(QStringLiteral("select distinct Loaidoituong from doituong "
                                                                      "where trim(Loaidoituong)<>'' order by 1")));
    }
}

QString FrmDoituong::statusText(const QString &mode) const
{
    if (mode == QLatin1String("nap"))
        return QStringLiteral("Nạp tên đối tượng quản lý mới");
    if (mode == QLatin1String("sua"))
        return QStringLiteral("Sửa tên đối tượng quản lý");
    return QStringLiteral("Xem danh sách đối tượng quản lý");
}

void FrmDoituong::lockRow(bool templateRow)
{
    // A built-in party can be edited, not deleted.
    if (QPushButton *b = button("cmdDelete"))
        b->setEnabled(!templateRow);
}

void FrmDoituong::enteringAdd()
{
    // A new party starts with the unit and type of the party shown.
    m_unit->setText(current(kUnit).toString());
    m_type->setText(current(kType).toString());
}

QVariantMap FrmDoituong::rowValues(bool) const
{
    Database &db = app().DulieuHTTK;
    // Unit and type are cleaned before the id lookup, so the ids belong to exactly the texts
    // stored. A unit that is not in the catalog is still saved, with the id 0.
    const QString unit = Chuanhoachuoi(m_unit->text()), type = Chuanhoachuoi(m_type->text());
    // The ids follow the names as they are saved, whatever the boxes held.
    return {{kUnit, unit},
            {QStringLiteral("idphongban"), idByName(db, QStringLiteral("phongban"), kUnit, unit)},
            {kName, Chuanhoachuoi(m_nameBox->text())},
            {kType, type},
            {QStringLiteral("idloaidoituong"), idByName(db, QStringLiteral("loaidoituong"), kType, type)},
            {kAbbr, Chuanhoachuoi(m_abbrBox->text())}};
}

// Checks the required boxes, asks about a name in use, tests the abbreviation, writes the row and
// then offers to carry the change. A return before writeRow() leaves the catalog as it was. Type
// and name are required, while unit and abbreviation may be blank.
void FrmDoituong::save()
{
    if (m_type->text().trimmed().isEmpty() || m_nameBox->text().trimmed().isEmpty()) {
        Hienthongbao(QStringLiteral("Phải điền nội dung ở các ô tên đối tượng, loại đối tượng, không được để ô "
                                    "trắng !"));
        m_nameBox->setFocus();
        return;
    }
    const bool editing = mode() == QLatin1String("sua");
    bool carry = false;
    // The old name and unit are read before the row is written, because carryParty() needs them to
    // find the accounting rows.
    const QString oldName = current(kName).toString().trimmed(), oldUnit = current(kUnit).toString();
    if (editing) {
        // The comparison respects letter case, so "an" changed to "An" is still saved. With no
        // difference at all the window returns to viewing without a write.
        if (sameSpelling(m_abbrBox->text(), current(kAbbr)) && sameSpelling(m_type->text(), current(kType))
            && sameSpelling(m_unit->text(), current(kUnit)) && sameSpelling(m_nameBox->text(), current(kName))) {
            enterViewing(true);
            return;
        }
        // A false result ends the save; otherwise carry tells whether to offer the update of the
        // accounting data later.
        if (!usedNameEdit(kName, oldName, !sameSpelling(m_unit->text(), oldUnit),
                          QStringLiteral("Chú ý : Tên đối tượng này đã được sử dụng!\r\n\r\nCó thực sự muốn "
                                         "sửa đổi tên đối tượng này không ?"),
                          &carry))
            return;
    }
    // The abbreviation is unique among all parties, whatever the list shows;
    // an empty one is never tested.
    const QString abbr = Chuanhoachuoi(m_abbrBox->text());
    // On an edit the test is skipped if the abbreviation is the same apart from letter case.
    // Changing "kt" to "KT" would otherwise meet the party's own row.
    if (!abbr.isEmpty() && (!editing || !sameText(abbr, current(kAbbr)))
        && keyTaken(abbr, m_abbrBox, [&](const QVariantMap &found) {
               return QStringLiteral("Chữ tắt '") + abbr + QStringLiteral("'  đã dùng cho đối tượng  '")
                      + found.value(kName).toString() + QStringLiteral("' .\r\nCần phải dùng chữ tắt khác!");
           }))
        return;
    const QVariantMap values = rowValues(false);
    // The id 0 asks for a new row. A zero result means nothing was written, so neither the carry
    // nor the refresh may follow.
    const qint64 id = writeRow(editing ? currentId() : 0, values);
    if (!id)
        return;
    // The catalog row is already stored here. Answering no leaves the old name in the accounting
    // data and keeps the new one in the catalog.
    if (carry
        && Hienthongbao(QStringLiteral("Có muốn cập nhật các nội dung vừa sửa cho đối tượng: '") + oldName
                            + QStringLiteral("' trong dữ liệu kế toán không ?"),
                        QStringLiteral("yesno"))
               == QLatin1String("yes")) {
        QString error;
        // The new name and unit come from the saved values, not from the boxes, so both databases
        // receive the same cleaned spelling. A failure is reported but does not undo the catalog
        // row.
        if (!carryParty(oldName, oldUnit, values.value(kName).toString(), values.value(kUnit).toString(), &error))
            Hienthongbao(failedChangeText(
                app().DulieuTCCD, QStringLiteral("Không cập nhật được dữ liệu kế toán, dữ liệu kế toán chưa thay đổi: "),
                QStringLiteral("tên đối tượng mới vào dữ liệu kế toán"), error));
    }
    // The refresh also runs after a refused or failed carry, since the catalog itself has changed.
    refreshAfterSave(id, ds().Dsdoituong, QStringLiteral("bangdoituong"));
}

void FrmDoituong::deleteRow()
{
    deleteAfterQuestion(QStringLiteral("Chú ý : Tên đối tượng này đã được sử dụng!\r\n\r\nCó thực sự muốn "
                                       "xoá tên đối tượng này không ?"),
                        kName, current(kName).toString());
}

void FrmDoituong::pick()
{
    // The result goes to the shared form state, name first and unit second, where the opener can
    // read it.
    forms().Ketqua1 = current(kName).toString();
    forms().Ketqua2 = current(kUnit).toString();
}

void FrmDoituong::print()
{
    // Prints the whole catalog in its own order, whatever filters are set.
    printList(QStringLiteral("brdoituong"), app().DulieuHTTK,
              QStringLiteral("select * from doituong order by loaidoituong, tenphongban, matt"));
}

void FrmDoituong::relink()
{
    setHourglass();
    QString error;
    // For other kinds the test stops at the first part and counts as success, so the accounting
    // data is not touched.
    const bool ok = listKind() != kUsedKind || relinkParties(&error);
    // The normal pointer is restored before a message can appear. afterRelink() then runs after a
    // failure too.
    setNormalPointer();
    if (!ok)
        Hienthongbao(failedChangeText(app().DulieuTCCD,
                                      QStringLiteral("Không cập nhật được danh sách, dữ liệu kế toán chưa thay đổi: "),
                                      QStringLiteral("mã đối tượng vào dữ liệu kế toán"), error));
    afterRelink();
}

// The keyboard goes to the unit on an edit and on its cancel, to the list
// after a save.
QWidget *FrmDoituong::entryFocus(const QString &mode) const
{
    return mode == QLatin1String("sua") ? m_unit : m_nameBox;
}

// A save is tested first, so it leads to the list from either mode; cancelling an add returns to
// the name box.
QWidget *FrmDoituong::viewFocus(const QString &fromMode, bool saved) const
{
    if (saved)
        return grid();
    return fromMode == QLatin1String("sua") ? m_unit : m_nameBox;
}
