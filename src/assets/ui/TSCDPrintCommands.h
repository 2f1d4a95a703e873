#pragma once

#include "platform/report/ReportControl.h"

#include <QList>
#include <QObject>

class FrmTSCD;
class QLineEdit;
class QWidget;

// The asset window's print buttons and its margin box "Đặt lề (mm)":
// "In &Thẻ TS" prints the card, repairs and transfers of the asset on show;
// "In &Danh mục TS" the office asset book of the listed assets, and in the
// depreciation mode "In &Bảng hao mòn" the year's depreciation table.
class TSCDPrintCommands : public QObject {
    Q_OBJECT
public:
    explicit TSCDPrintCommands(FrmTSCD *window);
    void Cmdin_Click();
    void Cmdindanhmuc_Click();
    const ReportControl &report() const { return m_report; }

private:
    void printCard();
    void printList();
    // Runs the report set up into its preview; a run that fails is told.
    void run();
    void listAfterPreviews(const QList<QWidget *> &before);
    void correctMargin();
    FrmTSCD *m_window;
    QLineEdit *m_margin;
    ReportControl m_report;
};
