#pragma once

#include "common/ui/TypedDates.h"
#include "search/SearchQuery.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The voucher search window: condition boxes, group boxes and options. It
// is hidden, never closed, by its commands, so the conditions stay.
class FrmTracuu : public QWidget {
    Q_OBJECT
public:
    // Shows the window (made on first use); false when it cannot be shown.
    static bool open();
    static FrmTracuu *current();

    SearchForm conditions() const;
    QLineEdit *box(const QString &name) const;
    // "&Tra cứu", "&Xoá ĐKiện", "&Kết thúc".
    void cmdtracuu_Click();
    void cmdxoa_Click();
    void cmdclose_Click();
    // Shows the window again with the conditions it holds.
    void showAgain();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit FrmTracuu(QWidget *parent = nullptr);
    void Form_Load();
    void hideWindow();
    void pickList(QLineEdit *box);
    void dateLeft(QLineEdit *box);
    bool finishDates();

    QComboBox *m_types = nullptr;
    QCheckBox *m_chuadinhkhoan = nullptr, *m_ghigiamNSCD = nullptr, *m_ghigiamNSNN = nullptr,
              *m_bangtonghop = nullptr;
    QString m_dateBefore;
    TypedDates m_dates{-1};
    QString m_Tenosotien;   // the amount box last typed into
};
