#include "assets/ui/TSCDDepreciationView.h"

#include "assets/DepreciationModel.h"
#include "common/FormState.h"
#include "common/ui/Maytinh.h"
#include "session/Thongbao.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TSCDDepreciationView::TSCDDepreciationView(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("Framehaomon"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Chọn năm tính hao mòn"), this));
    m_years = new QComboBox(this);
    m_years->setObjectName(QStringLiteral("Combonamhaomon"));
    m_years->setEditable(true);
    m_years->setMinimumWidth(90);
    m_years->installEventFilter(this);
    top->addWidget(m_years);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("Tổng giá trị hao mòn :"), this));
    m_total = new QLineEdit(this);
    m_total->setObjectName(QStringLiteral("Txttonggiatrihaomon"));
    m_total->setReadOnly(true);
    m_total->setAlignment(Qt::AlignRight);
    m_total->setMaximumWidth(180);
    top->addWidget(m_total);
    top->addSpacing(20);
    m_recompute = new QPushButton(QStringLiteral("Tính lại hao mòn"), this);
    m_recompute->setObjectName(QStringLiteral("cmdtinhlaihaomon"));
    m_recompute->setAutoDefault(false);
    m_recompute->hide();
    top->addWidget(m_recompute);
    top->addStretch(1);
    column->addLayout(top);

    m_model = new DepreciationModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGridhaomon"));
    m_grid->setModel(m_model);
    m_grid->setColumnHidden(7, true);
    m_grid->setColumnHidden(8, true);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setColumnWidth(0, 260);
    for (int c = 1; c <= 5; ++c)
        m_grid->setColumnWidth(c, 120);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    column->addWidget(m_grid, 1);

    connect(m_years, &QComboBox::activated, this, [this] { emit yearChosen(m_years->currentText()); });
    connect(m_model, &DepreciationModel::refused, this, [](const QString &m) { Hienthongbao(m, QStringLiteral("ok")); });
    connect(m_model, &DepreciationModel::writeFailed, this, [](const QString &e) {
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + e, QStringLiteral("ok"));
    });
    connect(m_model, &DepreciationModel::totalChanged, m_total, &QLineEdit::setText);
    connect(m_grid, &QTableView::doubleClicked, this,
            [](const QModelIndex &i) { Momaytinh(i.data().toString()); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [] { forms().Khongdinhdang = false; });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [] { forms().Khongdinhdang = false; });
}

void TSCDDepreciationView::setYears(const QStringList &years)
{
    const QSignalBlocker block(m_years);
    m_years->clear();
    m_years->addItems(years);
    m_years->setCurrentIndex(years.isEmpty() ? -1 : 0);
    if (years.isEmpty())
        m_years->setEditText(QString());
}

QString TSCDDepreciationView::yearText() const
{
    return m_years->currentText().trimmed();
}

void TSCDDepreciationView::setYearText(const QString &year)
{
    const QSignalBlocker block(m_years);
    m_years->setEditText(year);
}

void TSCDDepreciationView::setEditable(bool editable)
{
    m_model->setEditable(editable);
    m_grid->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
}

bool TSCDDepreciationView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_years && event->type() == QEvent::FocusIn)
        m_entered = m_years->currentText();
    if (watched == m_years && event->type() == QEvent::FocusOut && m_years->currentText() != m_entered) {
        m_entered = m_years->currentText();
        emit yearChosen(m_years->currentText());
    }
    return QGroupBox::eventFilter(watched, event);
}
