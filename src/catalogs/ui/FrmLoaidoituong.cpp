/*
 * Sets up a ListEditorWindow with one grid and two bound boxes, a name and an abbreviation, and
 * supplies the values to store.
 */
#include "catalogs/ui/FrmLoaidoituong.h"

#include <QLineEdit>

FrmLoaidoituong::FrmLoaidoituong(QWidget *parent) : ListEditorWindow(parent)
{
    setObjectName(QStringLiteral("frmloaidoituong"));
    setWindowTitle(QStringLiteral("Danh sách tham khảo"));
    resize(560, 460);
    addGrid("DBGrid1", {{QStringLiteral("Loại đối tượng"), QStringLiteral("Loaidoituong")},
                        {QStringLiteral("Chữ tắt"), QStringLiteral("chutat")}});
    QLineEdit *name = addNameBox("Mloaidoituong", "Lblloaidoituong", QStringLiteral("Loại đối tượng"), 100, 0);
    QLineEdit *abbr = addEntryBox("Mchutat", "Lblchutat", QStringLiteral("Chữ tắt"), 10, 1);
    headingsFromLabels(grid(), {"Lblloaidoituong", "Lblchutat"});
    abbr->setMaximumWidth(160);
    setKeyBoxes(name, abbr);
    bind(name, QStringLiteral("loaidoituong"));
    bind(abbr, QStringLiteral("chutat"));
    cleanOnLeave(name);
    finishLayout();
}

// The name column is taken from listTable(), so one window can serve lists whose name columns
// differ. On the direct path the abbreviation is left out of the values.
QVariantMap FrmLoaidoituong::rowValues(bool direct) const
{
    QVariantMap v{{listTable().nameColumn, m_nameBox->text().trimmed()}};
    if (!direct)
        v.insert(QStringLiteral("chutat"), m_abbrBox->text().trimmed());
    return v;
}
