/*
 * Sends every message through one replaceable presenter, leaving text, kind and answer in the
 * application state. Presenter, closer and counter are function-local statics with working
 * defaults, so messages can be shown before a window layer has installed anything.
 */
#include "session/Thongbao.h"

#include "session/MessageCount.h"

#include "platform/report/ReportControl.h"
#include "session/AppState.h"

#include <QDebug>

namespace {
MessagePresenter &presenter()
{
    // Without a dialog the message is logged and a question answers "no", so nothing gets
    // confirmed unseen.
    static MessagePresenter p = [](const QString &text, const QString &kind) {
        qWarning().noquote() << "[" + kind + "]" << text;
        return kind.compare(QLatin1String("yesno"), Qt::CaseInsensitive) == 0 ? QStringLiteral("no")
                                                                              : QStringLiteral("ok");
    };
    return p;
}

std::function<void()> &closer()
{
    static std::function<void()> c = [] {};
    return c;
}

quint64 &shownCount()
{
    static quint64 n = 0;
    return n;
}
} // namespace

quint64 messagesShown()
{
    return shownCount();
}

QString Hienthongbao(const QString &text, const QString &kind)
{
    const QString k = kind.toLower();
    // Counted before the presenter runs; "thong bao" raises no count.
    if (k == QLatin1String("ok") || k == QLatin1String("yesno") || k == QLatin1String("chonkybaocao"))
        ++shownCount();
    AppState &s = app();
    s.Noidungthongbao = text;
    s.Kieuthongbao = kind;
    s.Traloi = presenter()(text, kind);
    return s.Traloi;
}

void closeNotice()
{
    closer()();
}

MessagePresenter setMessagePresenter(MessagePresenter p)
{
    MessagePresenter old = presenter();
    presenter() = std::move(p);
    // The report messenger calls Hienthongbao, so it follows later presenter changes too.
    ReportControl::setMessenger([](const QString &text) { Hienthongbao(text, QStringLiteral("ok")); });
    return old;
}

void setNoticeCloser(std::function<void()> c)
{
    closer() = std::move(c);
}
