#pragma once

#include <QObject>

class FrmTSCD;

// The depreciation mode's "&Nhập mới" / "&Huỷ nhập" (the table of the fiscal
// year computed into the work table, or abandoned), "&Sửa" / "&Huỷ sửa" (the
// shown year's table copied into the work table, or the copy dropped) and
// "Tính lại hao mòn".
class TSCDDepreciationCommands : public QObject {
    Q_OBJECT
public:
    explicit TSCDDepreciationCommands(FrmTSCD *window);
    void cmdAdd_Click();
    void cmdsua_Click();
    void cmdtinhlaihaomon_Click();

private:
    // Builds the year's table and shows it; false (told to the user) when
    // it failed and the previous table stayed.
    bool build(const QString &year);
    void abandon();
    FrmTSCD *m_window;
};
