#pragma once

#include <QGroupBox>

class DepreciationModel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

// The depreciation view of the asset window (Framehaomon): the year list,
// the table's grid, its total and the Recompute button.
class TSCDDepreciationView : public QGroupBox {
    Q_OBJECT
public:
    explicit TSCDDepreciationView(QWidget *parent = nullptr);
    DepreciationModel *model() const { return m_model; }
    QComboBox *years() const { return m_years; }
    // The pane of the rate, amount and note (columns 4 to 6); the pane of
    // the asset (0 to 3) shares its model and selection.
    QTableView *grid() const { return m_grid; }
    QTableView *namesPane() const { return m_names; }
    // True for either pane or a cell editor in it.
    bool holds(const QWidget *w) const;
    QLineEdit *totalBox() const { return m_total; }
    QPushButton *recomputeButton() const { return m_recompute; }
    // Refills the year list, latest first, its text the latest year.
    void setYears(const QStringList &years);
    QString yearText() const;
    void setYearText(const QString &year);
    // The grid accepts typing (outside viewing).
    void setEditable(bool editable);
    // The cell being typed, in either pane, is committed and its editor closed.
    void finishCell();

signals:
    // The year list's text was chosen or typed and left.
    void yearChosen(const QString &year);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_years = nullptr;
    QTableView *m_grid = nullptr;
    QTableView *m_names = nullptr;
    QLineEdit *m_total = nullptr;
    QPushButton *m_recompute = nullptr;
    DepreciationModel *m_model = nullptr;
    QString m_entered;   // the year list's text when it got the focus
};
