#pragma once

#include <QObject>

class FrmTSCD;

// The register mode's "&Xoá": the current card deleted with its repairs,
// transfers and history.
class TSCDCardCommands : public QObject {
    Q_OBJECT
public:
    explicit TSCDCardCommands(FrmTSCD *window);
    void cmdDelete_Click();

private:
    FrmTSCD *m_window;
};
