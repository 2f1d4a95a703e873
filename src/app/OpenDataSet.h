#pragma once

#include <QString>

class DataSetMarkHold;

// Opens the five databases (active finance, active reference, local
// reference, active fixed-assets, work database) from the paths of the
// state, reads the book lock and the print orientation and sets the status
// text. A handle whose opening fails keeps what it held. False when any of
// the five failed to open. Marks the active data set's folder as in use by
// this program first (DataSetPresence.h); false, with nothing opened, when
// the user gave up waiting for a restore that holds the data set.
bool Mofiledulieu();

// Marks a data set's folder as in use by this program. While a restore
// holds the data set, asks whether to wait for its end ("Có") or to give up
// (false); giveUp says what "Không" does. A sole claim of this program on
// the folder is kept: the restore holding it ends it. With hold, the mark is
// taken into it and the program's own mark stays where it is. A restore of
// the data set that did not end is told once the mark is taken.
bool takeDataSetMark(const QString &dataFolder, const QString &giveUp, DataSetMarkHold *hold = nullptr);
// The question asked while a restore holds the data set of a folder.
QString restoreRunningText(const QString &dataFolder, const QString &giveUp);

// Reads the lock date from the finance file (creating table khoa when
// missing) and rebuilds the lock menu's caption; "Taocaption" only rebuilds
// the caption.
void Napkhoaso(const QString &mode = QString());

// Whether a unit type is an enterprise or an administrative unit
// ("Doanh nghi?p *" or "C? s? HCSN*").
bool isEnterpriseOrAdminUnit(const QString &loaidonvi);

// A rate is kept when its leading number lies between 0 and 100.
bool rateInRange(const QString &text);

// Reads the unit's options from thongtinchung of the active reference file.
void Napthongtinchung();
