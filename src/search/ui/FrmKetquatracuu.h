#pragma once

#include "search/SearchRun.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QTableView;
class ResultRowsModel;

// The result list of a search or of the accounting data check: the lines
// found, the number of vouchers and the totals, printing, and the opening
// of the vouchers in the voucher window.
class FrmKetquatracuu : public QWidget {
    Q_OBJECT
public:
    // Shows the rows in a new window (the previous one is closed first).
    static FrmKetquatracuu *open(const Qrtracuu &query, SearchRows rows, const QString &status);
    static FrmKetquatracuu *current();
    ~FrmKetquatracuu() override;

    const SearchRows &rows() const { return m_rows; }
    int currentRow() const;
    void setCurrentRow(int row);
    // "&In", "&Sửa", "&Kết thúc".
    bool Cmdin_Click();
    void cmdsua_Click();
    void cmdclose_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeFrame();
    FrmKetquatracuu(const Qrtracuu &query, SearchRows rows, QWidget *parent = nullptr);
    void showCurrent();
    void recordNumberEntered();
    void unload();
    bool checkMode() const;

    Qrtracuu m_query;
    SearchRows m_rows;
    ResultRowsModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QLineEdit *m_recnum = nullptr;
    QLabel *m_status = nullptr;
    bool m_unloaded = false;
};
