#pragma once

#include <QString>

#include <functional>

// The one channel for messages and questions. Kinds: "ok", "yesno",
// "chonkybaocao" and the notice "thong bao" (shown until closeNotice()).
// The answer ("ok", "yes", "no", "lap <period>", "xoa <period>") is returned
// and also left in the state's Traloi; the text and kind in Noidungthongbao
// and Kieuthongbao.
QString Hienthongbao(const QString &text, const QString &kind = QStringLiteral("ok"));
void closeNotice();

// The window layer installs the dialog; tests install a recorder.
using MessagePresenter = std::function<QString(const QString &text, const QString &kind)>;
MessagePresenter setMessagePresenter(MessagePresenter presenter);
void setNoticeCloser(std::function<void()> closer);
