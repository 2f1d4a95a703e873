#pragma once

#include <functional>

class QHBoxLayout;
class QLabel;
class QString;
class QWidget;

// The top line the search windows share: their title in large bold letters,
// then "&Tra cứu" (cmdtracuu), "&Xoá ĐKiện" (cmdxoa) and "&Kết thúc" (cmdclose).
// The title label goes to *title when asked.
QHBoxLayout *searchTitleBar(QWidget *owner, const QString &caption, const std::function<void()> &search,
                            const std::function<void()> &clear, const std::function<void()> &close,
                            QLabel **title = nullptr);
