#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class Database;

// Simplified entry: the business templates (table nghiepvu), their groups
// and the panel each business code is entered in.

struct BusinessTemplate {
    QString manv, tennv, loaict, tkno, tkco, mucNSCD, tieumucNSCD;
};

// The entries of the group list List1 and the codes each group holds
// ("-tkptm-nkptm-...-"); entry 0 lists every template.
const QStringList &businessGroupNames();
QString businessGroupCodes(int entry);

// The templates of a group entry, in list order (stt). False with the reason.
bool readBusinessTemplates(Database &finance, int groupEntry, QVector<BusinessTemplate> *rows,
                           QString *error = nullptr);
// The first template of a code (case ignored), null when none.
const BusinessTemplate *templateByCode(const QVector<BusinessTemplate> &rows, const QString &manv);

// How a business code shows its panel. panel -1: the code is not known.
struct PanelLayout {
    int panel = -1;                   // 0..7
    QString payerCaption;             // lblnguoigiaodich; empty: unchanged
    QString contentCaption;           // lblnoidunggiaodich
    QString accountCaption;           // lbltaikhoanNHnoco
    QString itemCaption;              // lblmuc
    QString counterpartCaption;       // the panel's counterpart label; empty: row hidden
    bool budgetRow = false;           // the item, sub-item and indicator boxes
    bool fundRow = false;             // panels 4..6: the fund row
};
PanelLayout panelLayout(const QString &code);

// The counterpart box exists on this panel.
bool hasCounterpart(int panel);
// Title of panel 7.
QString emptyVoucherTitle();
