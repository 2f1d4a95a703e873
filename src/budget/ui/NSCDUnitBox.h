#pragma once

#include <QObject>
#include <QString>

class FrmNSCD;
class NSCDHeader;
class QEvent;
class NSCDSession;
class Recordset;
struct NSCDContext;

// The unit box Mtxttendonvi of the budget report window: in view mode it
// searches the register (F3 searches on), while adding or editing it takes
// a unit of the catalog by abbreviation or code, or from the list of F5.
class NSCDUnitBox : public QObject {
    Q_OBJECT
public:
    explicit NSCDUnitBox(FrmNSCD *window);
    // Run by the box's focus-in event, or by F3 past the last match (no event).
    void Mtxttendonvi_GotFocus(const QEvent *focusIn = nullptr);
    void Mtxttendonvi_LostFocus();
    void Dienthongtindonvi();
    // F5: the units pick list.
    void chonDonvi();
    // F3: the next report of the words searched last.
    void timTiep();
    void clearSearch() { m_Chuoitim.clear(); }
    // A new report began: leaving the box compares it with what it holds now.
    void addBegan();

private:
    FrmNSCD *m_w;
    NSCDContext &m_ctx;
    NSCDSession &m_session;
    Recordset &m_register;
    NSCDHeader *m_header;
    QString m_Chuoitim;   // the words of the last search, "F5" after a pick
    QString m_entered;    // the box's name and text when it took the focus
    int m_Vitritimcu = -1;
};
