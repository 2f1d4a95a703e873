#pragma once

#include <QString>

// The calling window of a pick, as the write-back sees it. Each window that
// picks implements it (or uses the lookup by control names of the window
// layer). Controls are named as in the windows; an element of a box array
// is a name with an index (-1: a single box). The line grid is
// "DBGridchitietct": its text is the text of its current cell.
class CuasoGoi {
public:
    virtual ~CuasoGoi() = default;
    virtual QString tenCuaso() const = 0;
    // The text of the state box Txtchedorieng; a null text when there is none.
    virtual QString chedorieng() const = 0;
    virtual bool coDieukhien(const QString &name, int index = -1) const = 0;
    virtual QString textCua(const QString &name, int index = -1) const = 0;
    // False when the window lacks the control; the write-back goes on.
    virtual bool datText(const QString &name, const QString &text, int index = -1) = 0;
    // Current column of the line grid, -1 without one.
    virtual int cotHientai() const = 0;
    // Writes a column of the line grid's current row.
    virtual bool datCotLuoi(int column, const QString &text) = 0;
    virtual void datFocus(const QString &name, int index = -1) = 0;
};

// The control that held the typed text and takes the choice.
struct DieukhienDich {
    QString name;
    int index = -1;
};

// Writes the chosen row (Ketqua1, 2, 5, 6) into the calling window after a
// pick of the list key; shownGrid is the grid the list window showed.
void Ghilaithamkhao(CuasoGoi &caller, const QString &key, const DieukhienDich &target, const QString &shownGrid);
