#pragma once

#include "common/RecordsetModel.h"

#include <functional>

// The lines of a report grid; a cell takes typing when the window says so,
// and a typed value goes through the window, which applies the cell rules
// and writes the line.
class NSCDLineModel : public RecordsetModel {
    Q_OBJECT
public:
    using Typable = std::function<bool(int row, int column)>;
    using Writer = std::function<bool(int row, int column, const QString &typed)>;
    explicit NSCDLineModel(QObject *parent = nullptr) : RecordsetModel(parent) {}
    void setEditing(Typable typable, Writer writer);

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    Typable m_typable;
    Writer m_writer;
};
