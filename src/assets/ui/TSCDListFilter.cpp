/*
 * Builds the frame that narrows the asset list and reports changes through signals, without
 * touching the asset list itself. A typed filter waits until its box is left, a combo pick is
 * copied into its box at once, and both end in applyFilter, which ticks the filter and asks for
 * one rebuild. fillContext hands the current choices to a TSCDContext, and fillLists loads the
 * combos from the database.
 */
#include "assets/ui/TSCDListFilter.h"

#include "assets/AssetList.h"
#include "common/ui/BoxFocus.h"
#include "platform/db/Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

TSCDListFilter::TSCDListFilter(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("Frameloaidanhsach"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    m_dangsudung = new QRadioButton(QStringLiteral("TS đang sử dụng"), this);
    m_dangsudung->setObjectName(QStringLiteral("Optiondangsudung"));
    m_dangsudung->setChecked(true);
    m_dathanhly = new QRadioButton(QStringLiteral("TS đã thanh lý"), this);
    m_dathanhly->setObjectName(QStringLiteral("Optiondathanhly"));
    m_chon = new QCheckBox(QStringLiteral("Chọn"), this);
    m_chon->setObjectName(QStringLiteral("Checkloc"));
    m_chon->setEnabled(false);
    auto *search = new QPushButton(QStringLiteral("Tra cứu TS"), this);
    search->setObjectName(QStringLiteral("cmdtracuu"));
    // In a dialog an auto-default button can be pressed by an Enter meant for a filter box.
    search->setAutoDefault(false);
    grid->addWidget(m_dangsudung, 0, 0);
    grid->addWidget(m_dathanhly, 0, 1);
    grid->addWidget(m_chon, 0, 2);
    grid->addWidget(search, 0, 3);
    // The order of these calls is the order of m_filters, which fillContext relies on to pair
    // filters with context fields.
    addFilter("Checkphongban", "Đơn vị", "Txtchonphongban", 1, 0);
    addFilter("Checkbophan", "Phòng", "Txtchonbophan", 2, 0);
    addFilter("Checkloaits", "SH, tên, loại TS", "Txtchonloaits", 3, 0);
    addFilter("Checknguyengia", "Nguyên giá", "Txtchonnguyengia", 4, 0);
    addFilter("CheckGiatriconlai", "G.trị còn lại", "Txtchongiatriconlai", 4, 2);
    auto makeList = [this, grid](const char *name, int row) {
        auto *list = new QComboBox(this);
        list->setObjectName(QLatin1String(name));
        list->setMinimumWidth(150);
        grid->addWidget(list, row, 2, 1, 2);
        return list;
    };
    m_units = makeList("DBCombophongban", 1);
    m_sections = makeList("DBCombobophan", 2);
    m_types = makeList("DBComboloaits", 3);

    // clicked fires once for a switch; toggled would fire for both radio buttons and rebuild
    // twice.
    connect(m_dangsudung, &QRadioButton::clicked, this, &TSCDListFilter::rebuildRequested);
    connect(m_dathanhly, &QRadioButton::clicked, this, &TSCDListFilter::rebuildRequested);
    connect(m_chon, &QCheckBox::toggled, this, &TSCDListFilter::chosenToggled);
    connect(search, &QPushButton::clicked, this, &TSCDListFilter::searchClicked);
    connect(m_units, &QComboBox::activated, this, [this] {
        m_unitText = m_units->currentText();
        // Emptied before listPicked asks for the rebuild, so that a section of the previous unit
        // does not narrow the new one.
        filter(QStringLiteral("Txtchonbophan")).box->clear();
        listPicked(m_units, "Txtchonphongban");
    });
    connect(m_sections, &QComboBox::activated, this, [this] {
        m_sectionText = m_sections->currentText();
        listPicked(m_sections, "Txtchonbophan");
    });
    connect(m_types, &QComboBox::activated, this, [this] { listPicked(m_types, "Txtchonloaits"); });
}

void TSCDListFilter::addFilter(const char *check, const char *caption, const char *box, int row, int column)
{
    auto *grid = static_cast<QGridLayout *>(layout());
    Filter f;
    f.check = new QCheckBox(QString::fromUtf8(caption), this);
    f.check->setObjectName(QLatin1String(check));
    f.box = new QLineEdit(this);
    f.box->setObjectName(QLatin1String(box));
    f.box->installEventFilter(this);
    grid->addWidget(f.check, row, column);
    grid->addWidget(f.box, row, column + 1);
    connect(f.check, &QCheckBox::toggled, this, &TSCDListFilter::rebuildRequested);
    // textEdited is sent for typing but not for setText, so texts copied from a combo are not
    // marked as waiting.
    connect(f.box, &QLineEdit::textEdited, this, [this, b = f.box] { m_changed.insert(b, true); });
    m_filters << f;
}

// The name must match exactly, including case. The returned Filter is a copy, but its pointers
// lead to the live widgets.
TSCDListFilter::Filter TSCDListFilter::filter(const QString &box) const
{
    for (const Filter &f : m_filters)
        if (f.box->objectName() == box)
            return f;
    return {};
}

// Setting a tick that is already set sends no toggled signal, so a ticked filter has to ask for
// the rebuild itself. Either way there is exactly one request.
void TSCDListFilter::applyFilter(const Filter &f)
{
    if (f.check->isChecked())
        emit rebuildRequested();
    else
        f.check->setChecked(true);   // its toggle rebuilds
}

// The item's data goes into the box, or its shown text when it has none. The mark of earlier
// typing is dropped, or leaving the box would apply the filter a second time.
void TSCDListFilter::listPicked(QComboBox *list, const char *boxName)
{
    const Filter f = filter(QLatin1String(boxName));
    const QVariant value = list->currentData();
    f.box->setText(value.isValid() ? value.toString() : list->currentText());
    m_changed.remove(f.box);
    applyFilter(f);
}

bool TSCDListFilter::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    const BoxFocus focus = boxFocus(box, event);
    // Entering a box selects its text so that typing replaces it; the two amount boxes are left
    // out.
    if (focus == BoxFocus::Entered && box != filter(QStringLiteral("Txtchonnguyengia")).box
        && box != filter(QStringLiteral("Txtchongiatriconlai")).box)
        box->selectAll();
    // An unmarked box yields false, so merely passing through one does not rebuild. The mark is
    // removed before applying, so one edit is applied once even if the rebuild moves the focus.
    if (focus == BoxFocus::Left && m_changed.value(box)) {
        m_changed.remove(box);
        applyFilter(filter(box->objectName()));
    }
    return QGroupBox::eventFilter(watched, event);
}

void TSCDListFilter::fillContext(TSCDContext &ctx) const
{
    ctx.dangsudung = m_dangsudung->isChecked();
    ctx.chon = m_chon->isChecked();
    // Matched to m_filters by position: index 3 pairs Txtchonnguyengia with nguyengia. A new
    // addFilter call needs its target at the same place here, or the loop runs past the array.
    // Texts are copied even for unticked filters.
    AssetFilter *targets[] = {&ctx.phongban, &ctx.bophan, &ctx.loaits, &ctx.nguyengia, &ctx.giatriconlai};
    for (int i = 0; i < m_filters.size(); ++i) {
        targets[i]->ticked = m_filters.at(i).check->isChecked();
        targets[i]->text = m_filters.at(i).box->text();
    }
    // These come from the remembered picks, because fillLists leaves the combos without a current
    // entry and currentText would then be empty.
    ctx.comboPhongban = m_unitText;
    ctx.comboBophan = m_sectionText;
}

void TSCDListFilter::fillLists(Database &vtts, const AssetFilterLists &lists)
{
    struct Fill {
        QComboBox *list;
        const AssetListQuery &query;
        int shown, value;
    };
    // Units and sections use column 0 both as the shown text and as the value. Types show column 0
    // but carry column 2, which is what listPicked writes into the box.
    for (const Fill &f : {Fill{m_units, lists.units, 0, 0}, Fill{m_sections, lists.sections, 0, 0},
                          Fill{m_types, lists.types, 0, 2}}) {
        QSqlQuery q = vtts.query(f.query.sql, f.query.values);
        // A failed query leaves that combo with its previous entries and the others are still
        // filled.
        if (!q.isActive())
            continue;
        const QSignalBlocker block(f.list);
        f.list->clear();
        while (q.next())
            f.list->addItem(q.value(f.shown).toString(), q.value(f.value));
        // Adding to an empty combo makes its first entry current; -1 leaves none chosen, so
        // nothing looks picked after a refill.
        f.list->setCurrentIndex(-1);
    }
}
