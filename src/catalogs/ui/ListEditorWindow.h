#pragma once

#include "catalogs/ListStore.h"
#include "common/Dieukien.h"
#include "common/RecordsetModel.h"
#include "platform/db/Recordset.h"

#include <QDialog>
#include <QHash>
#include <QVariantMap>

#include <functional>
#include <memory>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;

// A modal editor of one list: the grid of its rows, a few entry boxes and the
// five buttons, in three modes: viewing (""), adding ("nap") and editing
// ("sua"). Each change goes through a ListStore.
class ListEditorWindow : public QDialog {
    Q_OBJECT
public:
    // The grids outlive the rows they show: they are let go of first.
    ~ListEditorWindow() override;

    // Points the window at its list: the file, the table written and the
    // record source shown. False (reason in *error) when the rows cannot be read.
    bool openList(Database &db, const ListTable &table, Database &stampDb, const QString &recordSource,
                  QString *error = nullptr);

    QString mode() const { return m_mode; }
    QString listName() const;
    void setListName(const QString &name);   // TxtTenbang
    void setStatus(const QString &text);     // lbltrangthai
    Recordset &rows() { return m_rows; }
    QLineEdit *nameBox() const { return m_nameBox; }
    // The openers' settings: a label's caption, a box's text or maximum length.
    void setLabelText(const char *name, const QString &text);
    void setBoxText(const char *name, const QString &text);
    void setBoxMaxLength(const char *name, int length);

protected:
    explicit ListEditorWindow(QWidget *parent);

    // Building: entry boxes go into entryGrid(), then finishLayout().
    QGridLayout *entryGrid() const { return m_entries; }
    // A box with its label at a row and column of label-and-box pairs; a box
    // may stretch over the pairs to its right (span).
    QLineEdit *addEntryBox(const char *name, const char *labelName, const QString &caption, int maxLength, int row,
                           int column = 0, int span = 1);
    // The name box of a short list: several lines high, a long name wraps.
    QLineEdit *addNameBox(const char *name, const char *labelName, const QString &caption, int maxLength, int row);
    QTableView *addGrid(const char *name, const QList<CotThamkhao> &columns);
    // The grid's column headings are the captions of these labels, in
    // column order, whatever the opener or the list kind makes them (a
    // null name keeps the column's heading); set when the window shows.
    void headingsFromLabels(QTableView *grid, const QList<const char *> &labels);
    QLineEdit *addSettingBox(const char *name);
    void finishLayout();
    // A further command button, placed before the button named before
    // ("&Kết thúc" unless told) (after finishLayout).
    QPushButton *addCommandButton(const char *name, const QString &caption, const char *before = "cmdclose");
    // The record source shown (its parameters, when any, are not kept).
    QString recordSource() const { return m_recordSource; }
    // The list's boxes: the name, the abbreviation, the position (when any).
    void setKeyBoxes(QLineEdit *name, QLineEdit *abbreviation, QLineEdit *position = nullptr);
    // Viewing shows the row's field in the box.
    void bind(QLineEdit *box, const QString &field);
    void clearBindings();
    void setActiveGrid(QTableView *grid);
    void setEntryBoxes(const QList<QLineEdit *> &boxes) { m_entryBoxes = boxes; }
    void cleanOnLeave(QLineEdit *box);
    QLabel *label(const char *name) const;

    bool changed(QLineEdit *box) const { return m_changed.value(box); }
    QVariant current(const QString &field) const;
    qint64 currentId() const;
    bool isTemplateRow() const;
    ListStore &store() { return *m_store; }
    const ListTable &listTable() const { return m_store->table(); }
    Database &listDatabase() const { return *m_db; }
    QPushButton *button(const char *name) const;

    // What differs between the editors.
    static QString modeWord(const QString &mode);   // "Nạp ", "Sửa ", "Xem "
    virtual QString statusText(const QString &mode) const;
    virtual QString statusAfterSave() const { return statusText(QString()); }
    // Checks before a save (messages shown); false stops the save.
    virtual bool checkEntry();
    // The direct write of an edit that keeps the abbreviation.
    virtual bool directChanged() const { return changed(m_nameBox); }
    virtual bool abbreviationTested() const { return true; }
    virtual QVariantMap rowValues(bool direct) const = 0;
    // The row lock of a template row (cothesua "K"): edit and delete.
    virtual void lockRow(bool templateRow);
    virtual void enteringAdd() {}
    // After "&Huỷ nạp" has shown the current row again.
    virtual void addCancelled() {}
    virtual void enteringEdit() {}
    // Where the keyboard goes on entering a mode ("nap", "sua"; none: it
    // stays where it was) and on the return to viewing from a mode (after a
    // save when saved).
    virtual QWidget *entryFocus(const QString &mode) const;
    virtual QWidget *viewFocus(const QString &fromMode, bool saved) const;
    virtual void rowShown() {}
    virtual bool canClose() { return true; }
    virtual void keyReleased(QObject *watched, QKeyEvent *event);
    // Called after the buttons and locks of a mode are set.
    virtual void modeApplied(const QString &mode) { Q_UNUSED(mode); }
    // The commands "&Ghi đĩa" and "&Xoá"; editors with a save of their own
    // replace them and end with enterViewing() / requery().
    virtual void save();
    virtual void deleteRow();
    void enterViewing(bool saved);
    // The keyboard given to a control by a command (none: left where it is).
    void giveFocus(QWidget *w);
    // Reads the rows again and stands on row id (or on the row at fallbackRow).
    void requery(qint64 id, int fallbackRow);
    // Shows the rows of another record source, standing on its first row.
    bool reopenRows(const QString &recordSource, const QVariantList &params = {});
    // True (the message shown, the box trimmed and selected) when another row
    // holds the key in the column (the abbreviation column unless told), or
    // when it cannot be looked up.
    bool keyTaken(const QString &key, QLineEdit *box, const std::function<QString(const QVariantMap &)> &message,
                  const QString &column = {});
    // Writes the row through the store; 0 with the message shown on failure.
    qint64 writeRow(qint64 id, const QVariantMap &values, qint64 position = 0);
    // True when the values are used in the data; a check that cannot run
    // counts as used and shows why.
    bool usedInData(const QString &field, const QString &value, const QString &field2 = {},
                    const QString &value2 = {});
    // The delete command for a row whose values may be used in the data:
    // then the question first, and any answer but "yes" keeps the row (false,
    // the keyboard left where it was).
    bool deleteAfterQuestion(const QString &question, const QString &field, const QString &value,
                             const QString &field2 = {}, const QString &value2 = {});
    QVBoxLayout *body() const { return m_body; }
    QTableView *grid() const { return m_grid; }

    // Every save starts here, whatever started it (the button, its access
    // key, Enter): the focused box is left first, so that its leave rules
    // clean or refuse its text; a rule that refused keeps the save from running.
    void startSave();
    bool leaveFocusedBox();

    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    void rowChanged();
    // The current row in the bound boxes, whatever they hold.
    void showRow();
    void moveTo(int row);
    // Search of the coded lists: from the first row (or the row after the
    // current one), back to the starting row when none matches.
    void findRow(const Dieukien &condition, bool next);
    QLineEdit *m_nameBox = nullptr, *m_abbrBox = nullptr, *m_positionBox = nullptr;

private:
    QLineEdit *placeEntryBox(QLineEdit *box, const char *name, const char *labelName, const QString &caption,
                             int maxLength, int row, int column, int span);
    void startAdd();
    void startEdit();
    void write(bool direct);
    void setModeLook(const QString &mode);
    void syncGrid();
    void refreshHeadings();

    QVBoxLayout *m_body = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    QString m_recordSource;
    QGridLayout *m_entries = nullptr;
    QLabel *m_status = nullptr;
    QLineEdit *m_listName = nullptr;
    QWidget *m_nav = nullptr;
    QLabel *m_navCaption = nullptr;
    QTableView *m_grid = nullptr;
    QList<QTableView *> m_grids;
    QHash<QTableView *, RecordsetModel *> m_models;
    QHash<QTableView *, QList<const char *>> m_headingLabels;
    QPushButton *m_add = nullptr, *m_edit = nullptr, *m_delete = nullptr, *m_update = nullptr, *m_close = nullptr;
    QList<QLineEdit *> m_entryBoxes;
    QList<QPair<QLineEdit *, QString>> m_bound;
    QHash<QLineEdit *, bool> m_changed;
    QString m_mode;
    Recordset m_rows;
    std::unique_ptr<ListStore> m_store;
    Database *m_db = nullptr;
    bool m_syncing = false;
};
