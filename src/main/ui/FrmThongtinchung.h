#pragma once

#include "main/Thongtinchung.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The unit's general information: the row of thongtinchung in the active
// reference file and the voucher preparer's name of this machine.
class FrmThongtinchung : public QDialog {
    Q_OBJECT
public:
    explicit FrmThongtinchung(QWidget *parent = nullptr);

    // The opener of the menu item: makes sure the row exists, loads it and
    // shows the one shared instance modal.
    static void open(QWidget *parent);
    static FrmThongtinchung *instance();
    // What the form tells when a typed ";" becomes ",".
    static QString separatorHint();

    // Reads the row into the boxes and options.
    void loadRow();
    // The two halves of it: the loading reads the options, the rates and the
    // preparer; showing the row fills the bound boxes, the address and the
    // district list.
    void loadOptions();
    void showRow();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    QLineEdit *addBox(QWidget *parent, const char *name, int maxLength);
    // A box bound to a column of thongtinchung.
    QLineEdit *addBoundBox(QWidget *parent, const char *column);
    QRadioButton *addOption(QGroupBox *group, const char *name, const QString &caption);
    void buildUnitTab(QWidget *tab);
    void buildModeTab(QWidget *tab);
    void buildPrintTab(QWidget *tab);
    void fillPicker(QComboBox *combo, const QList<PickItem> &items);
    void connectPicker(QComboBox *combo, QLineEdit *box);
    void refreshAddressAndDistricts();
    void rateChanged(const QString &text);
    void rateLeft(QLineEdit *box);
    // ";" separates the address from the code when stored: a typed one
    // becomes "," and a hint beside the box tells so.
    void refuseSeparator(QLineEdit *box);
    GeneralInfo collect() const;
    void closeByButton();
    bool unload();
    // Tells the user the form's values were not written; false once told.
    bool reportSaveFailure(const QString &error, bool mayBeStored);

    QHash<QString, QLineEdit *> m_boxes;   // by column name
    QLineEdit *m_address = nullptr, *m_code = nullptr, *m_preparer = nullptr;
    QLabel *m_hint = nullptr;          // the hint of a ";" typed, under its box
    QPointer<QLineEdit> m_hintBox;
    QTimer m_hintTime;
    QLineEdit *m_rateKP = nullptr, *m_rateDP = nullptr;
    QLineEdit *m_province = nullptr, *m_district = nullptr;
    QComboBox *m_provinces = nullptr, *m_districts = nullptr;
    QRadioButton *m_withAccounts = nullptr, *m_noAccounts = nullptr;
    QRadioButton *m_autoDate = nullptr, *m_noAutoDate = nullptr;
    QRadioButton *m_combined = nullptr, *m_unionOnly = nullptr;
    QRadioButton *m_printSummary = nullptr, *m_printPosting = nullptr;
    QCheckBox *m_twoLines = nullptr;
    QRadioButton *m_directUNC = nullptr, *m_noDirectUNC = nullptr;
    QRadioButton *m_severalSources = nullptr, *m_oneSource = nullptr;
    QPushButton *m_close = nullptr;
    bool m_closing = false;
    bool m_leaving = false;
    bool m_unloaded = false;
    bool m_saveFailureShown = false;   // a second close leaves without saving
};
