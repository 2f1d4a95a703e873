#pragma once

#include "common/Ghilaithamkhao.h"

class QWidget;

// The write-back's view of a calling window found by control names: the
// window's objectName is its name, its children are found by objectName
// (without regard to case); an element of a box array is a child with the
// array's name and the dynamic property "chiso" = its index. The line grid
// "DBGridchitietct" is a QAbstractItemView; its columns are the model's.
class CuasoGoiTheoTen : public CuasoGoi {
public:
    explicit CuasoGoiTheoTen(QWidget *window) : m_window(window) {}
    QString tenCuaso() const override;
    QString chedorieng() const override;
    bool coDieukhien(const QString &name, int index = -1) const override;
    QString textCua(const QString &name, int index = -1) const override;
    bool datText(const QString &name, const QString &text, int index = -1) override;
    int cotHientai() const override;
    bool datCotLuoi(int column, const QString &text) override;
    void datFocus(const QString &name, int index = -1) override;

    QWidget *tim(const QString &name, int index = -1) const;

private:
    QWidget *m_window;
};
