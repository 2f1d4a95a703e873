#pragma once

#include <QString>

// Carries of a renamed catalog entry into the data, and the id relinks.
// Each runs in one transaction on the finance file's connection (the
// reference and assets files attached to it where needed) together with
// the change stamps; on failure nothing is changed and *error says why.
// Names are matched without regard to case (the columns' collation).

// A bank account's name and number on voucher and payment-order lines and
// opening balances.
bool carryBankAccount(const QString &oldName, const QString &oldNumber, const QString &newName,
                      const QString &newNumber, QString *error);

// A party's name, and its unit where the rows named the old unit with it.
bool carryParty(const QString &oldName, const QString &oldUnit, const QString &newName, const QString &newUnit,
                QString *error);

// A unit: its name on lines, balances and asset cards; name, code, type and
// block on budget-report headers.
struct UnitEntry {
    QString name, code, type, block;
};
bool carryUnit(const QString &oldName, const UnitEntry &unit, QString *error);

// Party and unit ids of voucher and payment-order lines from the catalog,
// by name (several entries of one name: the smallest id; no entry: 0).
bool relinkParties(QString *error);
bool relinkUnits(QString *error);
// The unit code of budget-report headers whose unit name is in the catalog.
bool relinkReportUnits(QString *error);
