/*
 * Shows one of three coded lists for viewing, searching, adding, editing, deleting and printing.
 * The table name that setList puts into a hidden setting box decides which list it is, and kind()
 * reads it back. The base window drives the modes and calls the overrides here as rows and modes
 * change. Saving replaces the base's own steps: it tests code and abbreviation, writes the row
 * and, for an edited account, also updates its group. setList has to run before rows are shown,
 * because boxes, columns and locks depend on kind().
 */
#include "catalogs/ui/FrmTaikhoan.h"

#include "catalogs/CatalogPrint.h"
#include "catalogs/RatePush.h"
#include "common/NumberText.h"
#include "common/ui/SelectOnEntry.h"
#include "platform/db/CommitFailure.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace {
const QString kNap = QStringLiteral("nap");
const QString kSua = QStringLiteral("sua");

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The third value as the window shows it: at most two decimals, no
// trailing zeros (after cancelling an add a fraction shows exactly two,
// 12,50); an empty value or "0" as it stands.
QString thirdText(const QVariant &v, bool twoDecimals = false)
{
    const QString t = v.toString();
    if (t.isEmpty() || t == QLatin1String("0"))
        return t;
    const bool typed = v.typeId() == QMetaType::QString;
    const double value = typed ? Docso(t, 1000) / 1000.0 : v.toDouble();
    // Rounding comes before the test for a fraction: 12.999 rounds to 13, equals its own whole
    // part and counts as whole, while 12.5 stays a fraction.
    const bool fraction = roundHalfEven(value, 2) != std::trunc(roundHalfEven(value, 2));
    return Dinhdangso(value, twoDecimals && fraction ? 2 : 102);
}
} // namespace

FrmTaikhoan::FrmTaikhoan(QWidget *parent) : ListEditorWindow(parent)
{
    setObjectName(QStringLiteral("frmtaikhoan"));
    setWindowTitle(QStringLiteral("Danh mục tham khảo"));
    resize(820, 560);
    m_table = addSettingBox("Txttenbangtrongmdb");
    m_codeField = addSettingBox("Txttentruongmaso");
    // The column order is relied on elsewhere: headingsFromLabels pairs labels with columns by
    // position, and setList hides columns 2 and 4 by number.
    addGrid("DBGrid1", {{QStringLiteral("Tentaikhoan"), QStringLiteral("Tentaikhoan")},
                        {QStringLiteral("Mataikhoan"), QStringLiteral("Mataikhoan")},
                        {QStringLiteral("chuyensodu"), QStringLiteral("chuyensodu")},
                        {QStringLiteral("Chữ tắt"), QStringLiteral("chutat")},
                        {QStringLiteral("donvitinh"), QStringLiteral("donvitinh")}});
    m_name = addEntryBox("Mtentaikhoan", "Lbltentk", QStringLiteral("Tên tài khoản"), 255, 0, 0);
    m_code = addEntryBox("Mmataikhoan", "Lblmatk", QStringLiteral("Mã tài khoản"), 10, 1, 0);
    m_third = addEntryBox("Msonhom", "Lblsonhom", QStringLiteral("Chuyển số dư"), 10, 2, 0);
    m_abbr = addEntryBox("Mchutat", "Lblchutat", QStringLiteral("Bảng C.đối TK"), 10, 3, 0);
    m_unit = addEntryBox("Mdonvitinh", "Lbldonvitinh", QStringLiteral("Đơn vị tính"), 10, 4, 0);
    headingsFromLabels(grid(), {"Lbltentk", "Lblmatk", "Lblsonhom", "Lblchutat", "Lbldonvitinh"});
    const QPalette::ColorRole base = QPalette::Base;
    for (QLineEdit *b : {m_name, m_code}) {
        QPalette p = b->palette();
        p.setColor(base, QColor(255, 255, 192));
        b->setPalette(p);
    }
    m_third->setAlignment(Qt::AlignCenter);
    m_abbr->setAlignment(Qt::AlignCenter);
    for (QLineEdit *b : {m_third, m_abbr, m_unit})
        b->setMaximumWidth(160);

    m_flags = new QGroupBox(this);
    m_flags->setObjectName(QStringLiteral("Frame1"));
    auto *v = new QVBoxLayout(m_flags);
    // The order must match kAccountFlags, since rowShown and typed() pair check box i with flag i.
    const QList<QPair<const char *, QString>> checks{{"Checkphongban", QStringLiteral("Đơn vị")},
                                                     {"Checkdoituong", QStringLiteral("Đối tượng")},
                                                     {"Checknganhang", QStringLiteral("Ngân hàng")},
                                                     {"Checkloaitien", QStringLiteral("Loại tiền")},
                                                     {"Checknguonkinhphi", QStringLiteral("Nguồn KP")},
                                                     {"Checkmlnsnn", QStringLiteral("MLNSNN")}};
    for (const auto &[name, text] : checks) {
        auto *c = new QCheckBox(text, m_flags);
        c->setObjectName(QLatin1String(name));
        v->addWidget(c);
        m_checks << c;
    }
    entryGrid()->addWidget(m_flags, 2, 2, 3, 1);
    entryGrid()->setColumnStretch(1, 1);
    m_flags->hide();
    setKeyBoxes(m_name, m_abbr);
    // The third box is left unbound because its value has to pass through thirdText; rowShown
    // fills it after the bound boxes.
    bind(m_name, QStringLiteral("Tentaikhoan"));
    bind(m_code, QStringLiteral("Mataikhoan"));
    bind(m_abbr, QStringLiteral("chutat"));
    bind(m_unit, QStringLiteral("Donvitinh"));
    cleanOnLeave(m_name);
    setEntryBoxes({});
    // This creates the button row, so it must precede addCommandButton. It also reaches
    // modeApplied while m_print is still null, which is why that method tests the pointer and is
    // called again below.
    finishLayout();
    m_rates = addCommandButton("cmdtylehaomon", QStringLiteral("Cập nhật Tỷ lệ HM"));
    m_rates->hide();
    m_print = addCommandButton("Cmdin", QStringLiteral("&In"));
    connect(m_rates, &QPushButton::clicked, this, &FrmTaikhoan::pushRates);
    connect(m_print, &QPushButton::clicked, this, &FrmTaikhoan::print);
    modeApplied(QString());
}

// The table name is stored first, so that kind() gives the new answer when modeApplied runs at the
// end and sets the locks for this list. The captions chosen here also supply the grid headings,
// the texts of save messages and the headings handed to print().
void FrmTaikhoan::setList(const QString &table)
{
    const CodeListKind k = codeListKind(table);
    m_table->setText(codeListTable(k).table);
    m_codeField->setText(codeListTable(k).codeColumn);
    QLabel *unitCaption = label("Lbldonvitinh");
    switch (k) {
    case CodeListKind::Accounts:
        m_code->setMaxLength(10);
        setStatus(QStringLiteral("Xem danh mục tài khoản"));
        setLabelText("Lbltentk", QStringLiteral("Tên tài khoản"));
        setLabelText("Lblmatk", QStringLiteral("Mã tài khoản"));
        setLabelText("Lblsonhom", QStringLiteral("Chuyển số dư"));
        m_flags->show();
        unitCaption->setText(QStringLiteral("Chọn nhóm"));
        m_unit->hide();
        setLabelText("Lblchutat", QStringLiteral("Bảng C.đối TK"));
        setListName(QStringLiteral("tài khoản"));
        break;
    case CodeListKind::AssetCategories:
        m_rates->show();
        m_name->setMaxLength(100);
        m_code->setMaxLength(20);
        setStatus(QStringLiteral("Xem danh mục TSCĐ và dụng cụ lâu bền"));
        setLabelText("Lbltentk", QStringLiteral("Tên tài sản cố định"));
        setLabelText("Lblmatk", QStringLiteral("Mã TSCĐ"));
        setLabelText("Lblsonhom", QStringLiteral("Hao mòn"));
        setLabelText("Lblchutat", QStringLiteral("Chữ tắt"));
        setListName(QStringLiteral("TSCĐ và dụng cụ lâu bền"));
        break;
    case CodeListKind::Materials:
        m_name->setMaxLength(150);
        m_code->setMaxLength(20);
        label("Lblsonhom")->setText(QString());
        label("Lblsonhom")->hide();
        m_third->setEnabled(false);
        setStatus(QStringLiteral("Xem danh mục vật tư hàng hoá"));
        setLabelText("Lbltentk", QStringLiteral("Tên, quy cách, chất lượng vật tư HH"));
        setLabelText("Lblmatk", QStringLiteral("Mã vật tư, HH"));
        setLabelText("Lblchutat", QStringLiteral("Chữ tắt"));
        setListName(QStringLiteral("vật tư hàng hoá"));
        break;
    }
    // Accounts have no unit (its caption heads the flags), materials no third value.
    grid()->setColumnHidden(2, k == CodeListKind::Materials);
    grid()->setColumnHidden(4, k == CodeListKind::Accounts);
    // The flags' panel sits beside the unit caption ("Chọn nhóm") for accounts.
    if (k == CodeListKind::Accounts) {
        // The flags' panel fills rows 2 to 4 of layout column 2, so row 1 of that column puts the
        // caption directly above it. The caption leaves its old cell first, so that the layout
        // holds it once.
        entryGrid()->removeWidget(unitCaption);
        entryGrid()->addWidget(unitCaption, 1, 2);
    }
    modeApplied(mode());
}

CodeListKind FrmTaikhoan::kind() const
{
    return codeListKind(m_table->text());
}

QString FrmTaikhoan::caption(const char *labelName) const
{
    const QLabel *l = label(labelName);
    return l ? l->text() : QString();
}

QString FrmTaikhoan::statusText(const QString &mode) const
{
    return modeWord(mode) + QStringLiteral("danh mục ") + listName();
}

// Runs at the end of the base's setModeLook, so its settings override the general ones. The order
// inside matters too: the rule for the mode comes first, then the locks of a built-in row, then
// the rule for materials.
void FrmTaikhoan::modeApplied(const QString &mode)
{
    const bool viewing = mode.isEmpty();
    const CodeListKind k = kind();
    // Name and code stay writable even while viewing, because they then take the search text that
    // Enter looks for.
    m_name->setReadOnly(false);
    m_code->setReadOnly(false);
    m_third->setReadOnly(viewing);
    m_abbr->setReadOnly(viewing);
    m_unit->setReadOnly(viewing);
    if (mode == kSua && isTemplateRow()) {
        // A built-in row keeps its name, code and unit, a category its rate.
        m_name->setReadOnly(true);
        m_code->setReadOnly(true);
        m_unit->setReadOnly(true);
        m_third->setReadOnly(k == CodeListKind::AssetCategories);
    }
    if (k == CodeListKind::Materials)
        m_third->setReadOnly(true);
    m_flags->setEnabled(!viewing);
    if (m_print) {
        m_print->setEnabled(viewing);
        m_rates->setEnabled(viewing);
    }
}

// Unlike the base, this leaves editing open on a built-in row. modeApplied then locks the boxes
// that must not change, and the abbreviation stays editable.
void FrmTaikhoan::lockRow(bool templateRow)
{
    button("cmdDelete")->setEnabled(!templateRow);
}

// startAdd shows the current row again before it calls this, so the values that are kept are the
// row's own and not a search text typed over them.
void FrmTaikhoan::enteringAdd()
{
    // The code, third value, unit and flags of the current row stay, so
    // that a sub-code extends the code shown.
    m_name->clear();
    m_abbr->clear();
}

// Runs after enterViewing has refilled the boxes, so this text replaces the one that rowShown has
// just set.
void FrmTaikhoan::addCancelled()
{
    if (kind() != CodeListKind::Materials)
        m_third->setText(thirdText(current(QStringLiteral("chuyensodu")), true));
}

// Completes showRow with the values that a plain binding cannot show. Without a current row the
// third box becomes empty and an account's flags are unchecked, because current() then returns an
// invalid value whose toInt() is 0.
void FrmTaikhoan::rowShown()
{
    const CodeListKind k = kind();
    if (k != CodeListKind::Materials)
        m_third->setText(thirdText(current(QStringLiteral("chuyensodu"))));
    if (k == CodeListKind::Accounts)
        for (int i = 0; i < m_checks.size(); ++i)
            m_checks.at(i)->setChecked(current(QLatin1String(kAccountFlags[size_t(i)])).toInt() != 0);
    m_flags->setVisible(k == CodeListKind::Accounts);
}

CodeEntry FrmTaikhoan::typed() const
{
    CodeEntry e{m_name->text(), m_code->text(), m_third->text(), m_abbr->text(), m_unit->text(), {}};
    for (int i = 0; i < m_checks.size(); ++i)
        e.flags[size_t(i)] = m_checks.at(i)->isChecked();
    return e;
}

// A failed test or write leaves the mode as it is, so the typed values remain and can be
// corrected. No row is written before the tests have passed.
void FrmTaikhoan::save()
{
    if (mode().isEmpty())
        return;
    const bool editing = mode() == kSua;
    const CodeListKind k = kind();
    const CodeListTable t = codeListTable(k);
    const CodeEntry e = typed();
    if (e.name.trimmed().isEmpty() || e.code.trimmed().isEmpty()) {
        Hienthongbao(QStringLiteral("Phải điền nội dung ở các ô ") + caption("Lbltentk") + QLatin1Char(',')
                     + caption("Lblmatk") + QStringLiteral(", không được để ô trắng !"));
        m_name->setFocus();
        return;
    }
    // Codes and abbreviations are tested against the whole table.
    if (!editing || !same(e.code, current(QStringLiteral("Mataikhoan")).toString())) {
        const QString code = caption("Lblmatk");
        // keyTaken has already told the user when it returns true. It also does so when the lookup
        // itself failed, so a code that could not be tested is not written.
        if (keyTaken(
                e.code.trimmed(), m_code,
                [&](const QVariantMap &found) {
                    return code + QStringLiteral("  '") + found.value(t.codeColumn).toString()
                           + QStringLiteral("'  đã dùng cho   '") + found.value(t.nameColumn).toString()
                           + QStringLiteral("' .\r\nCần phải dùng ") + code + QStringLiteral(" khác!");
                },
                t.codeColumn))
            return;
    }
    const QString abbr = e.abbreviation.trimmed();
    if (t.abbreviationUnique && !abbr.isEmpty()
        && (!editing || !same(e.abbreviation, current(QStringLiteral("chutat")).toString()))) {
        if (keyTaken(abbr, m_abbr, [&t](const QVariantMap &found) {
                return QStringLiteral("Chữ tắt '") + found.value(QStringLiteral("chutat")).toString()
                       + QStringLiteral("'  đã dùng cho '") + found.value(t.nameColumn).toString()
                       + QStringLiteral("' .\r\nCần phải dùng chữ tắt khác!");
            }))
            return;
    }
    // An edited account hands its settings to its group in the same transaction.
    if (editing && k == CodeListKind::Accounts)
        store().setExtraWrite([e](Database &db, qint64, QString *error) { return updateAccountGroup(db, e, error); });
    else
        store().setExtraWrite(nullptr);
    const int row = rows().bookmark();
    const qint64 id = writeRow(editing ? currentId() : 0, codeRowValues(k, e));
    // The extra write belongs to this one save. Left in place, it would run again with the old
    // entry at a later write through the same store.
    store().setExtraWrite(nullptr);
    if (!id)
        return;
    m_listChanged = true;
    // The mode is still set here, so requery moves to the saved row without touching the boxes;
    // enterViewing then fills them from the stored values.
    requery(id, row);
    enterViewing(true);
}

// Tests the same conditions as the base's deleteRow, so the flag is raised when the base goes on
// to remove a row and not when it merely returns the focus.
void FrmTaikhoan::deleteRow()
{
    if (mode().isEmpty() && rows().recordCount() > 0 && !rows().bof() && !rows().eof())
        m_listChanged = true;
    ListEditorWindow::deleteRow();
}

bool FrmTaikhoan::canClose()
{
    // At every close, not only after a change here: flags left behind by a
    // close whose write failed, or by a program ended before its close, are
    // put right. Flags that agree with the codes are not written.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = Capnhatlachitiet(listDatabase(), m_table->text(), m_codeField->text(), &error);
    QApplication::restoreOverrideCursor();
    if (!ok)
        Hienthongbao(QStringLiteral("Không cập nhật được mã chi tiết của danh mục: ") + error
                     + QStringLiteral("\r\nMã chi tiết sẽ được cập nhật lại khi đóng danh mục này lần sau."));
    // After a failure the flag is set even if nothing was edited here. The window still closes,
    // since the user has been told.
    m_listChanged = !ok;
    return true;
}

void FrmTaikhoan::keyReleased(QObject *watched, QKeyEvent *event)
{
    const bool viewing = mode().isEmpty();
    switch (event->key()) {
    case Qt::Key_F4:
        // The focused widget is used rather than the watched one, and a writable search box is
        // cleared while viewing too, which the base would not do.
        if (auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget()); box && !box->isReadOnly())
            box->clear();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (viewing && (watched == m_name || watched == m_code) && rows().recordCount() > 0) {
            // The condition is kept because moving to the found row overwrites the typed text. F3
            // can then repeat the search from the grid, where the focus goes next.
            m_search = watched == m_code ? Dieukien::batdau(QStringLiteral("Mataikhoan"), m_code->text().trimmed())
                                         : Dieukien::chua(QStringLiteral("Tentaikhoan"), m_name->text().trimmed());
            findRow(m_search, false);
            findChild<QWidget *>(QStringLiteral("DBGrid1"))->setFocus();
        }
        return;
    case Qt::Key_F3:
        if (viewing && !m_search.isEmpty() && rows().recordCount() > 0) {
            findRow(m_search, true);
            findChild<QWidget *>(QStringLiteral("DBGrid1"))->setFocus();
        }
        return;
    default:
        ListEditorWindow::keyReleased(watched, event);
    }
}

// The base's giveFocus sends a FocusIn even to a box that already has the focus, so its text is
// selected in that case as well.
bool FrmTaikhoan::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_name || watched == m_code) && event->type() == QEvent::FocusIn)
        selectWholeOnEntry(static_cast<QLineEdit *>(watched), event);
    return ListEditorWindow::eventFilter(watched, event);
}

void FrmTaikhoan::pushRates()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = Capnhattylehaomon(app().DulieuVTTS, app().FileHTTK, &error);
    QApplication::restoreOverrideCursor();
    if (ok)
        Hienthongbao(rateUpdatedText());
    else
        Hienthongbao(failedChangeText(app().DulieuVTTS,
                                      QStringLiteral("Không cập nhật được tỷ lệ hao mòn, dữ liệu tài sản chưa thay đổi: "),
                                      QStringLiteral("tỷ lệ hao mòn vào dữ liệu tài sản"), error));
}

// The captions are handed over in the order of the grid columns. For materials the third one is
// empty, because setList clears that label.
void FrmTaikhoan::print()
{
    const CatalogPrint p =
        codeListPrint(kind(), recordSource(),
                      {caption("Lbltentk"), caption("Lblmatk"), caption("Lblsonhom"), caption("Lblchutat"),
                       caption("Lbldonvitinh")});
    ReportControl rc;
    QString error;
    // A print that returns false without an error text ends without a message.
    if (!runCatalogPrint(rc, listDatabase(), app().Thumucchuongtrinh, p, &error) && !error.isEmpty())
        Hienthongbao(QStringLiteral("Không in được danh mục: ") + error);
}
