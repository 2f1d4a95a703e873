#pragma once

#include "platform/db/Recordset.h"

#include <QObject>
#include <QString>

#include <functional>

class NSCDHeader;
class QComboBox;
class QLineEdit;
class QTableView;
class RecordsetModel;
class QWidget;

// The header's unit lists: unit types, blocks and level-3 units beside
// their boxes, and the level-2 list DBGridtinhnganh that F5 opens. A pick
// fills its box only while a report is added or edited.
class NSCDUnitLists : public QObject {
    Q_OBJECT
public:
    // `window` holds the level-2 grid; `editing` tells whether the mode is "nap" or "sua".
    NSCDUnitLists(QWidget *window, NSCDHeader *header, std::function<bool()> editing);
    // Fills the type and block lists from the shared lists.
    void fillLists();
    // Opens the level-2 list on the first unit whose name holds `typed`.
    void Chondonvicap2(const QString &typed);
    // The level-3 list of the level-2 unit in TxtTendonvicap2.
    void Napdsquanhuyen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *addList(NSCDHeader *header, const char *name, const char *box);
    void pick(QComboBox *list, QLineEdit *box, const QString &value);
    void chooseLevel2();

    std::function<bool()> m_editing;
    QLineEdit *m_loaidonvi, *m_khoidonvi, *m_cap2, *m_cap3;
    QComboBox *m_loaidonviList, *m_khoidonviList, *m_quanhuyenList;
    QTableView *m_grid;
    Recordset m_tinhnganh;
    RecordsetModel *m_model;
    QString m_cap2Entered;
};
