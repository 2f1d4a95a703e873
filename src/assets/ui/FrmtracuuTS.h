#pragma once

#include "assets/AssetSearch.h"
#include "common/ui/TypedDates.h"

#include <QDialog>
#include <QPointer>

class FrmTSCD;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The asset search window: 48 condition boxes, six lists of values in use,
// the scope option and the wrong-rate box. It is hidden, not closed, by a
// search that found assets and by "&Kết thúc", so its conditions stay for
// the next opening, from this asset window or one opened later; its close
// box, or the end of the program, ends it.
class FrmtracuuTS : public QDialog {
    Q_OBJECT
public:
    // Made on first use over the program's main window, given the asset
    // window's scope option and lists ("Tra cứu TS"), not shown.
    static FrmtracuuTS *prepare(FrmTSCD *assets);
    // prepare() and then shown modally until hidden.
    static void showFor(FrmTSCD *assets);
    static FrmtracuuTS *current();

    AssetSearchForm conditions() const;
    QLineEdit *box(const QString &name) const;
    QCheckBox *wrongRateBox() const { return m_haomonsai; }
    QRadioButton *inUseOption() const { return m_dangsudung; }
    QComboBox *list(const QString &name) const;
    void cmdtracuu_Click();
    void cmdxoa_Click();
    void cmdclose_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit FrmtracuuTS(FrmTSCD *assets);
    void fillLists();
    void listPicked(QComboBox *list);
    void dateLeft(QLineEdit *box);
    bool finishDates();
    void keyReleased(QLineEdit *box, QKeyEvent *event);

    QPointer<FrmTSCD> m_assets;   // the asset window that showed it last
    QCheckBox *m_haomonsai = nullptr;
    QRadioButton *m_dangsudung = nullptr;
    QString m_Ngaycu;      // the date box's text when it got the focus
    TypedDates m_dates{0};
    QString m_Tenosotien;  // the number box last typed into
};
