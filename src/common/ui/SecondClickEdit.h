#pragma once

class QAbstractItemView;

// A click on the cell that is already current opens its editor once no
// double-click follows (a double-click is the view's own), as the view's
// SelectedClicked trigger does; but a key typed meanwhile opens the editor
// at once and goes into it, where the view's trigger would drop it. The
// view's edit triggers say whether its cells may be edited at all.
void editOnSecondClick(QAbstractItemView *view);
