/*
 * Builds one hidden table view for each definition in reportGrids() and later shows the one that
 * fits a report type. The views share one layout, so whichever is visible fills the whole place.
 * show() hides the others, then gives the chosen view its lines, hidden columns and background,
 * while Lammoiluoi() only switches visibility. Names are looked up in lower case.
 */
#include "budget/ui/NSCDReportGrids.h"

#include "budget/ReportGrids.h"
#include "budget/ui/NSCDLineModel.h"
#include "common/ui/CellCommitDelegate.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// A run of blanks in a caption breaks the header into two lines; a long
// caption without one breaks at the blank nearest its middle.
QString headerText(const QString &caption)
{
    // Matches two or more blanks; a single one is left for the search below.
    static const QRegularExpression blanks(QStringLiteral("  +"));
    QString text = caption;
    text.replace(blanks, QStringLiteral("\n"));
    if (text.contains(QLatin1Char('\n')) || text.size() <= 14)
        return text;
    int best = -1;
    // "Du toan duoc giao" has 17 characters and its middle at 8; of the blanks at 2, 7 and 12 the
    // one at 7 is nearest and becomes the break. On a tie the earlier one stays.
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char(' ') && (best < 0 || qAbs(i - text.size() / 2) < qAbs(best - text.size() / 2)))
            best = i;
    // A blank at position 0 would give an empty first line, so it is not used.
    if (best > 0)
        text[best] = QLatin1Char('\n');
    return text;
}

QList<CotThamkhao> columnsOf(const GridDef &def)
{
    QList<CotThamkhao> columns;
    for (const GridColumn &c : def.columns)
        columns << CotThamkhao{headerText(c.caption), c.field};
    return columns;
}
} // namespace

NSCDReportGrids::NSCDReportGrids(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    for (const GridDef &def : reportGrids()) {
        auto *view = new QTableView(this);
        view->setObjectName(def.name);
        auto *model = new NSCDLineModel(view);
        // Columns without lines: the view needs its columns before widths can be set, and the
        // lines come with show().
        model->setSource(nullptr, columnsOf(def));
        view->setModel(model);
        view->setSelectionBehavior(QAbstractItemView::SelectItems);
        view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        view->setItemDelegate(new CellEditorDelegate(view));
        view->verticalHeader()->setDefaultSectionSize(20);
        view->verticalHeader()->hide();
        view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        view->setWordWrap(false);
        const bool horizontal = laLuoiNgang(def.name);
        for (int i = 0; i < def.columns.size(); ++i) {
            const QString f = def.columns[i].field.toLower();
            const int width = f == QLatin1String("chitieu") || f == QLatin1String("tendonvibc") ? 300
                              : f == QLatin1String("masomuc") || f == QLatin1String("masotieumuc")
                                      || f == QLatin1String("stt")
                                  ? 48
                                  : horizontal ? 110 : 130;
            view->setColumnWidth(i, width);
        }
        view->horizontalHeader()->setMinimumHeight(40);
        view->hide();
        column->addWidget(view, 1);
        m_grids.insert(def.name.toLower(), view);
        m_models.insert(view, model);
    }
}

// Null for an unknown name, which the callers here test for.
QTableView *NSCDReportGrids::grid(const QString &name) const
{
    return m_grids.value(name.toLower());
}

QTableView *NSCDReportGrids::shown() const
{
    for (QTableView *v : m_grids)
        if (!v->isHidden())
            return v;
    return nullptr;
}

void NSCDReportGrids::Lammoiluoi(const QString &name, bool visible)
{
    if (QTableView *v = grid(name))
        v->setVisible(visible);
    update();
}

QString NSCDReportGrids::show(const QString &type, Recordset *lines, const QColor &background)
{
    const GridChoice choice = Hienluoibaocao(type);
    // A type without a grid hides them all, and the name returned is then empty.
    for (QTableView *v : m_grids)
        if (!choice.isValid() || v->objectName().compare(choice.grid, Qt::CaseInsensitive) != 0)
            v->hide();
    QTableView *v = grid(choice.grid);
    if (!v)
        return {};
    RecordsetModel *model = m_models.value(v);
    model->setSource(lines, columnsOf(*gridDef(choice.grid)));
    // Each column is set both ways, because the view may still carry the hidden columns of the
    // type shown before.
    for (int i = 0; i < model->columnCount(); ++i)
        v->setColumnHidden(i, choice.hidden.contains(i));
    QPalette p = v->palette();
    p.setColor(QPalette::Base, background);
    v->setPalette(p);
    v->show();
    return v->objectName();
}

void NSCDReportGrids::setEditing(std::function<bool(int row, int column)> typable,
                                 std::function<bool(int row, int column, const QString &typed)> writer)
{
    // The cast holds because the constructor puts only NSCDLineModel objects in m_models. The
    // callbacks get a row and a column but not the grid, so they must find out for themselves
    // which one is shown.
    for (RecordsetModel *m : m_models)
        static_cast<NSCDLineModel *>(m)->setEditing(typable, writer);
}
