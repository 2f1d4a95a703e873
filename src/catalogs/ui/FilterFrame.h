#pragma once

#include <QGroupBox>
#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The filter group of the name lists: check boxes, each with a text box or
// a drop-down. Typing a text ticks its box, blanking it clears the box, and
// any change of a ticked filter asks for the list again.
class FilterFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit FilterFrame(QWidget *parent);

    int addText(const char *check, const QString &caption, const char *box, int maxLength);
    int addCombo(const char *check, const QString &caption, const char *combo);
    // The cleaned text of a ticked filter, empty when it is clear or blank.
    QString text(int index) const;
    void setChoices(int index, const QStringList &values);
    QLineEdit *input(int index) const;
    // F4 in the filter's text box empties it.
    void clearOnF4(int index) { m_filters[index].clearsOnF4 = true; }
    // Entering the input, by the mouse too, selects its whole text.
    void selectOnEntry(int index) { m_filters[index].selectsOnEntry = true; }

signals:
    void changed();   // the list is to be built again
    void done();      // a pick in a drop-down or Enter: back to the list

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Filter {
        QCheckBox *check = nullptr;
        QLineEdit *box = nullptr;
        QComboBox *combo = nullptr;
        QString last;
        bool clearsOnF4 = false;
        bool selectsOnEntry = false;
    };
    int add(QCheckBox *check, QWidget *input, QLineEdit *box, QComboBox *combo);
    void left(int index);
    QList<Filter> m_filters;
};
