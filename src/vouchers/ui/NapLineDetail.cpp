/*
 * Shows the details of one voucher line in a panel of named boxes, with two tick boxes whose flags
 * are kept in hidden boxes. The constructor builds the controls, locks them and shows an empty
 * line; after that showLine refills them from the line it is given. Both a click and a refill end
 * in reductionClicked, which lets reductionBox settle the tick and its flag.
 */
#include "vouchers/ui/NapLineDetail.h"

#include "vouchers/NapRules.h"
#include "vouchers/ui/NapBoxes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

namespace {
const QStringList &lineBoxes()
{
    // These names have to match the boxes made in the constructor. The two hidden flag boxes are
    // left out, so locking does not go through them.
    static const QStringList names = {
        "TxtTennganhangco", "TxtTennganhangno", "TxtSHtaikhoannganhangco", "TxtSHtaikhoannganhangno",
        "TxtmucNSCD", "TxtmucNSNN", "Txtloai", "Txtkhoan", "TxttieumucNSCD", "TxttieumucNSNN",
        "TxtchitieuNSCD", "TxtchitieuNSNN", "Txtchitieuloaikhoan",
    };
    return names;
}
} // namespace

NapLineDetail::NapLineDetail(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Frame2"));
    setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(3);

    m_lineLabel = new QLabel(this);
    m_lineLabel->setObjectName(QStringLiteral("lbldongchitietct"));
    grid->addWidget(m_lineLabel, 0, 0);
    addNapBox(this, grid, "TxtmucNSCD", QStringLiteral("Mục CĐ"), 0, 1);
    addNapBox(this, grid, "TxttieumucNSCD", QStringLiteral("TM CĐ"), 0, 3);
    addNapBox(this, grid, "TxtchitieuNSCD", QStringLiteral("Chỉ tiêu CĐ"), 0, 5);
    addNapBox(this, grid, "TxtTennganhangno", QStringLiteral("NH (nợ)"), 0, 7);
    addNapBox(this, grid, "TxtSHtaikhoannganhangno", QStringLiteral("T.khoản NH (nợ)"), 0, 9);
    m_reductionCD = new QCheckBox(QStringLiteral("Ghi giảm NSCĐ"), this);
    m_reductionCD->setObjectName(QStringLiteral("CheckghigiamNSCD"));
    grid->addWidget(m_reductionCD, 0, 11);
    addNapBox(this, grid, "TxtmucNSNN", QStringLiteral("Mục NSNN"), 1, 1);
    addNapBox(this, grid, "TxttieumucNSNN", QStringLiteral("TM NSNN"), 1, 3);
    addNapBox(this, grid, "TxtchitieuNSNN", QStringLiteral("Chỉ tiêu NSNN"), 1, 5);
    addNapBox(this, grid, "TxtTennganhangco", QStringLiteral("NH (có)"), 1, 7);
    addNapBox(this, grid, "TxtSHtaikhoannganhangco", QStringLiteral("T.khoản NH (có)"), 1, 9);
    m_reductionNN = new QCheckBox(QStringLiteral("Ghi giảm NSNN"), this);
    m_reductionNN->setObjectName(QStringLiteral("CheckghigiamNSNN"));
    grid->addWidget(m_reductionNN, 1, 11);
    addNapBox(this, grid, "Txtloai", QStringLiteral("Loại"), 2, 1);
    addNapBox(this, grid, "Txtkhoan", QStringLiteral("Khoản"), 2, 3);
    addNapBox(this, grid, "Txtchitieuloaikhoan", QStringLiteral("Loại khoản"), 2, 5);
    for (const char *code : {"TxtmucNSCD", "TxttieumucNSCD", "TxtmucNSNN", "TxttieumucNSNN", "Txtloai", "Txtkhoan"})
        box(code)->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    for (int c : {6, 8, 10})
        grid->setColumnStretch(c, 1);
    // These hold idNSCD and idNSNN as text, which lets the flags be read and set by object name
    // like the visible boxes.
    for (const char *name : {"txtidNSCD", "TxtidNSNN"}) {
        auto *hidden = new QLineEdit(this);
        hidden->setObjectName(QLatin1String(name));
        hidden->hide();
    }
    // clicked comes only from the user's action, not from setChecked, so filling the panel does
    // not announce a tick. The signal goes out after the rule has run, when tick and flag are
    // settled.
    connect(m_reductionCD, &QCheckBox::clicked, this, [this] {
        reductionClicked(m_reductionCD, "TxtmucNSCD", "txtidNSCD");
        emit reductionTicked();
    });
    connect(m_reductionNN, &QCheckBox::clicked, this, [this] {
        reductionClicked(m_reductionNN, "TxtmucNSNN", "TxtidNSNN");
        emit reductionTicked();
    });
    // Both calls come last because they work on boxes and tick boxes that must exist by then;
    // showLine uses the result of box() without a null test.
    setLocked(true);
    showLine(nullptr, -1);
}

QLineEdit *NapLineDetail::box(const char *name) const
{
    return findChild<QLineEdit *>(QLatin1String(name));
}

void NapLineDetail::showLine(const VoucherLine *line, int row, const VoucherLine *typed)
{
    // While the panel is held, its label, boxes and ticks all stay as they are.
    if (m_held)
        return;
    m_lineLabel->setText(lineLabel(line ? row : -1));
    const VoucherLine empty;
    // A stored line wins over a typed one, and with neither the boxes go blank. A typed line is
    // shown without a row number, since the label gets -1 whenever line is null.
    const VoucherLine &l = line ? *line : typed ? *typed : empty;
    box("TxtmucNSCD")->setText(l.cell(LineColumn::MucCD));
    box("TxttieumucNSCD")->setText(l.cell(LineColumn::TieumucCD));
    box("TxtchitieuNSCD")->setText(l.ChitieuNSCD);
    box("TxtmucNSNN")->setText(l.MucNSNN);
    box("TxttieumucNSNN")->setText(l.TieumucNSNN);
    box("TxtchitieuNSNN")->setText(l.ChitieuNSNN);
    box("Txtloai")->setText(l.Loai);
    box("Txtkhoan")->setText(l.Khoan);
    box("Txtchitieuloaikhoan")->setText(l.Chitieuloaikhoan);
    box("TxtTennganhangno")->setText(l.cell(LineColumn::NHno));
    box("TxtSHtaikhoannganhangno")->setText(l.cell(LineColumn::TaikhoanNHno));
    box("TxtTennganhangco")->setText(l.cell(LineColumn::NHco));
    box("TxtSHtaikhoannganhangco")->setText(l.cell(LineColumn::TaikhoanNHco));
    box("txtidNSCD")->setText(QString::number(l.idNSCD));
    box("TxtidNSNN")->setText(QString::number(l.idNSNN));
    // setText leaves the cursor at the end, which would show only the tail of a text longer than
    // its box.
    for (QLineEdit *b : findChildren<QLineEdit *>())
        b->setCursorPosition(0);
    // The boxes follow the line's flags, then their rule runs as on a click.
    m_reductionCD->setChecked(l.idNSCD == 1);
    m_reductionNN->setChecked(l.idNSNN == 1);
    reductionClicked(m_reductionCD, "TxtmucNSCD", "txtidNSCD");
    reductionClicked(m_reductionNN, "TxtmucNSNN", "TxtidNSNN");
}

void NapLineDetail::reductionClicked(QCheckBox *check, const char *itemBox, const char *flagBox)
{
    // Reads the item box, so showLine has to fill the boxes before calling this. The rule may
    // overturn the tick just made, and without writeFlag the flag box keeps the number it had.
    const ReductionBox r = reductionBox(box(itemBox)->text(), check->isChecked());
    check->setChecked(r.ticked);
    if (r.writeFlag)
        box(flagBox)->setText(QString::number(r.flag));
}

void NapLineDetail::setLocked(bool locked)
{
    // The tick boxes are disabled separately because lockNapBoxes is given only the names of line
    // edits.
    lockNapBoxes(this, lineBoxes(), locked);
    m_reductionCD->setEnabled(!locked);
    m_reductionNN->setEnabled(!locked);
}
