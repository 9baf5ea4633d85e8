/*
 * Shows a modal picker over the module catalogue. A group combo box filters a name combo box whose
 * entries carry module IDs as item data. The current name drives a description label and a
 * four-row table of I/O counts. The constructor fills the groups and preselects the given module
 * before it connects the boxes; after that, a group change refills the names and a name change
 * refreshes the details. Ask wraps construction and exec.
 */
#include "ui/panes/iomap/user_map_select_module_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/settings/module_catalogue.h"
#include "ui/base/dialog_frame.h"
#include "ui/base/ui_text.h"

CUserMapSelectModuleDlg::CUserMapSelectModuleDlg(int moduleId, QWidget* owner) : QDialog(owner)
{
    UseDialogFrame(this);
    setObjectName(QStringLiteral("UserMapSelectModuleDlg"));
    setWindowTitle(Lang(u"Select Module", u"选择模块"));
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("11060"));
    name_ = new QComboBox(this);
    name_->setObjectName(QStringLiteral("11061"));
    description_ = new QLabel(this);
    description_->setObjectName(QStringLiteral("11062"));
    description_->setWordWrap(true);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("11063"));
    list_->setRootIsDecorated(false);
    list_->setColumnCount(2);
    list_->setHeaderLabels({Lang(u"Item", u"项目"), Lang(u"Value", u"值")});
    list_->header()->setStretchLastSection(false);
    list_->setColumnWidth(0, 140);
    list_->setColumnWidth(1, 140);
    const QString rows[4] = {Lang(u"Discrete Input", u"数字量输入"), Lang(u"Discrete Output", u"数字量输出"),
                             Lang(u"Analog Input", u"模拟量输入"), Lang(u"Analog Output", u"模拟量输出")};
    for (const QString& r : rows)
        new QTreeWidgetItem(list_, {r, QString()});
    list_->setMinimumWidth(286);
    // The height is fixed to four rows plus the header and a small margin, so the table never
    // scrolls; sizeHintForRow only has a value because the rows were added above.
    list_->setFixedHeight(list_->sizeHintForRow(0) * 4 + list_->header()->sizeHint().height() + 6);

    for (const std::u16string& g : korvex::Modules().GroupNames())
        type_->addItem(QString::fromStdU16String(g));
    const QString group = QString::fromStdU16String(korvex::Modules().GroupOf(moduleId));
    // findText gives -1 for a group the box does not list, and the first group is then used.
    type_->setCurrentIndex(std::max(0, type_->findText(group)));
    // The group was set before the connections below, so no second fill with -1 replaces
    // moduleId's selection.
    FillNames(moduleId);
    // A new group selects its first name, since -1 matches no item data.
    connect(type_, &QComboBox::currentIndexChanged, this, [this] { FillNames(-1); });
    connect(name_, &QComboBox::currentIndexChanged, this, &CUserMapSelectModuleDlg::ShowModule);

    auto* form = new QFormLayout;
    form->addRow(Lang(u"Module Type:", u"模块类型:"), type_);
    form->addRow(Lang(u"Module Name:", u"模块名称:"), name_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Lang(u"OK", u"确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Lang(u"Cancel", u"取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(description_);
    layout->addWidget(list_);
    layout->addWidget(buttons);
}

void CUserMapSelectModuleDlg::FillNames(int selectId)
{
    // Signals stay blocked while the list is rebuilt, so ShowModule runs once at the end and not
    // on every clear and add.
    const QSignalBlocker block(name_);
    name_->clear();
    for (const korvex::ModuleRecord* m : korvex::Modules().GroupRecords(type_->currentText().toStdU16String()))
        name_->addItem(QString::fromStdU16String(m->name), m->id);
    const int at = name_->findData(selectId);
    // A selectId that is not in the group falls back to the first name; an empty group leaves no
    // selection, which ModuleId reports as -1.
    name_->setCurrentIndex(at >= 0 ? at : (name_->count() ? 0 : -1));
    ShowModule();
}

int CUserMapSelectModuleDlg::ModuleId() const { return name_->currentIndex() < 0 ? -1 : name_->currentData().toInt(); }

void CUserMapSelectModuleDlg::ShowModule()
{
    const korvex::ModuleRecord* m = korvex::Modules().Find(ModuleId());
    description_->setText(m ? QString::fromStdU16String(m->description) : QString());
    const uint32_t counts[4] = {m ? m->discreteInputWords : 0, m ? m->discreteOutputWords : 0,
                                m ? m->analogInputChannels : 0, m ? m->analogOutputChannels : 0};
    for (int i = 0; i < 4; ++i) {
        QString value;
        // A zero count leaves the cell empty. The two discrete rows count 16-point words and the
        // two analog rows count channels; for example, discreteInputWords of 2 shows "2 x 16pt".
        if (counts[i])
            value = QString::number(counts[i]) + (i < 2 ? QStringLiteral(" x 16pt") : QStringLiteral(" x 1CH"));
        list_->topLevelItem(i)->setText(1, value);
    }
}

QStringList CUserMapSelectModuleDlg::Values() const
{
    QStringList v;
    for (int i = 0; i < 4; ++i)
        v << list_->topLevelItem(i)->text(1);
    return v;
}

std::optional<int> CUserMapSelectModuleDlg::Ask(int moduleId, QWidget* owner)
{
    if (!korvex::Modules().IsValid(moduleId))
        return std::nullopt;
    CUserMapSelectModuleDlg dlg(moduleId, owner);
    // OK with an empty name box counts as no choice, the same as Cancel.
    if (dlg.exec() != QDialog::Accepted || dlg.ModuleId() < 0)
        return std::nullopt;
    return dlg.ModuleId();
}
