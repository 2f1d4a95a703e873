#pragma once

#include "vouchers/save/SaveRequest.h"

#include <QObject>

class FrmNap;
class QWidget;

// "&Ghi đĩa" of the voucher window: finishes the cell being typed, saves
// the voucher from the boxes, the panel and the work table, and shows the
// saved voucher in viewing. A voucher without lines cancels the entry; a
// refusal or a failed write leaves the entry as it was.
class NapSaveCommand : public QObject {
    Q_OBJECT
public:
    explicit NapSaveCommand(FrmNap *window);
    void cmdUpdate_Click();
    // What the window holds to save (tests read it too).
    SaveRequest request() const;

private:
    PanelInput panelInput() const;
    BusinessTemplate businessTemplate(const QString &manv) const;
    void showSaved(qint64 id);
    void backToEntry(int line, QWidget *before, QWidget *update, bool lines);
    FrmNap *m_w;
};
