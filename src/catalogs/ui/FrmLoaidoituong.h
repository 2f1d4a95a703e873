#pragma once

#include "catalogs/ui/ListEditorWindow.h"

// Editor of the lists of a name and an abbreviation: party types, funding
// sources and the abbreviations of this machine.
class FrmLoaidoituong : public ListEditorWindow {
    Q_OBJECT
public:
    explicit FrmLoaidoituong(QWidget *parent = nullptr);

protected:
    QVariantMap rowValues(bool direct) const override;
};
