#pragma once

#include <QString>

#include <optional>

class Database;

// Chuyendong: moves a line of the work table chitietcttemp one place up or
// down by exchanging its order key chitietctid with its neighbour's, in one
// statement (the other lines and columns stay as they are). The line is
// named by its row. Returns the line's key after the move (its own key when
// it has no neighbour that way); nullopt when the line is missing or the
// write failed (nothing changed, the reason in *error).
std::optional<qint64> Chuyendong(Database &db, qint64 rowid, bool up, QString *error = nullptr);
