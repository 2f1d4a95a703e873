#pragma once

#include <QString>

#include <functional>

// How many modal windows open while `act` runs and right after the first
// has closed, each closed by `close` ("Escape", "Return": its X key name)
// typed on the screen as a user does.
int modalOpenings(const std::function<void()> &act, const QString &close);
