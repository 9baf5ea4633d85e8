/*
 * Implements a modal dialog that picks a catalogue function block, its pulse option, up to three
 * parameter texts and the comments of the references those parameters name. The constructor builds
 * the widgets and opens on the given code's group and entry. Group changes, list picks and typed
 * names all end in ChooseFunction, which sets chosen_ and shows, hides and rechecks the three node
 * rows. The filling_ flag silences the combo-box handlers while the code itself refills or
 * repositions the lists, so those changes do not re-enter ChooseGroup or ChooseFunction. Each
 * parameter field is rechecked on every text change, which recolours it and reloads its comment
 * when the named reference changes; accept stores the edited comments before closing.
 */
#include "ui/panes/ladder/ladder_edit_function_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ladder/parameter_code.h"
#include "core/project/project_parameters.h"
#include "ui/base/dialog_frame.h"
#include "ui/base/ui_text.h"
#include "ui/panes/ladder/ladder_dialog_support.h"

using korvex::FunctionDefinition;
using korvex::FunctionGroups;

namespace {

// Object names of the node rows' widgets, indexed by row 0..kNodeRows-1, so each array must hold
// kNodeRows entries.
constexpr int kParamIds[3] = {11046, 11047, 11048};
constexpr int kCommentIds[3] = {11049, 11050, 11051};
constexpr int kLabelIds[3] = {11052, 11053, 11054};

// Object names are the decimal text of the numeric ids, so 11045 becomes "11045".
QString IdName(int id) { return QString::number(id); }

// The group that lists `def`, preferring `first` when several do.
int GroupOf(const FunctionDefinition* def, int first)
{
    const auto& groups = FunctionGroups();
    auto lists = [&](int g) {
        const auto& e = groups[size_t(g)].entries;
        return std::find(e.begin(), e.end(), def) != e.end();
    };
    if (first >= 0 && first < int(groups.size()) && lists(first))
        return first;
    for (int g = 0; g < int(groups.size()); ++g)
        if (lists(g))
            return g;
    return -1;
}

// The entry named exactly `name`, searching `first` group before the others.
const FunctionDefinition* FindByName(const std::u16string& name, int first)
{
    const auto& groups = FunctionGroups();
    auto in = [&](int g) -> const FunctionDefinition* {
        for (const FunctionDefinition* def : groups[size_t(g)].entries)
            if (def->name == name)
                return def;
        return nullptr;
    };
    if (first >= 0 && first < int(groups.size()))
        if (const FunctionDefinition* def = in(first))
            return def;
    for (int g = 0; g < int(groups.size()); ++g)
        if (const FunctionDefinition* def = in(g))
            return def;
    return nullptr;
}

QLabel* HeaderLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

}  // namespace

// ranges_ is read once here and is used by every parse and canonical spelling for the dialog's
// lifetime.
CLadderEditFunctionDlg::CLadderEditFunctionDlg(int code, bool pulse, const std::vector<std::u16string>& params,
                                               QWidget* parent)
    : QDialog(parent), ranges_(dlg::ProjectReferenceRanges())
{
    UseDialogFrame(this);
    setObjectName(QStringLiteral("LadderEditFunctionDlg"));
    setWindowTitle(Lang(u"Edit - Function", u"编辑 - 功能块"));

    pulse_ = new QCheckBox(Lang(u"&Pulse(Alt+P)", u"脉冲(Alt+&P)"), this);
    pulse_->setObjectName(IdName(11045));
    pulse_->setChecked(pulse);

    group_ = new QComboBox(this);
    group_->setObjectName(IdName(11043));
    for (const korvex::FunctionGroup& g : FunctionGroups())
        group_->addItem(QString::fromStdU16String(g.name));

    function_ = new QComboBox(this);
    function_->setObjectName(IdName(11044));
    function_->setEditable(true);
    // The typed text is matched as it stands: no completion, no new items.
    function_->setCompleter(nullptr);
    function_->setInsertPolicy(QComboBox::NoInsert);
    function_->setMinimumContentsLength(10);

    description_ = new QLabel(this);
    description_->setObjectName(IdName(11055));
    description_->setWordWrap(true);
    description_->setFrameShape(QFrame::StyledPanel);
    description_->setFrameShadow(QFrame::Sunken);
    description_->setMargin(3);
    // Room for two text lines plus 8 px for frame and margin: a 15 px font gives 38 px.
    description_->setMinimumHeight(2 * description_->fontMetrics().height() + 8);
    description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    allowed_ = new QLabel(this);
    allowed_->setObjectName(IdName(11056));
    allowed_->setMinimumHeight(allowed_->fontMetrics().height() + 4);

    auto* grid = new QGridLayout;
    grid->setColumnStretch(2, 1);
    grid->setColumnMinimumWidth(1, 110);
    grid->setColumnMinimumWidth(2, 200);
    grid->addWidget(new QLabel(Lang(u"Group:", u"功能组:"), this), 0, 0);
    grid->addWidget(group_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(Lang(u"Function:", u"功能:"), this), 1, 0);
    grid->addWidget(function_, 1, 1);
    grid->addWidget(pulse_, 1, 2);
    grid->addWidget(description_, 2, 0, 1, 3);
    grid->setRowMinimumHeight(3, 6);
    grid->addWidget(HeaderLabel(Lang(u"Node", u"节点"), this), 4, 0);
    grid->addWidget(HeaderLabel(Lang(u"Parameter", u"参数"), this), 4, 1);
    grid->addWidget(HeaderLabel(Lang(u"Comment", u"注释"), this), 4, 2);
    // Parameter texts beyond kNodeRows are not shown, and rows without a given text start empty.
    for (int i = 0; i < kNodeRows; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(IdName(kLabelIds[i]));
        dlg::StyleNodeLabel(label);
        auto* param = new QLineEdit(this);
        param->setObjectName(IdName(kParamIds[i]));
        dlg::StyleReferenceField(param);
        if (size_t(i) < params.size())
            param->setText(QString::fromStdU16String(params[size_t(i)]));
        // The filter shows the node's allowed values on focus-in and rewrites the field to its
        // canonical form on focus-out.
        param->installEventFilter(this);
        auto* comment = new QLineEdit(this);
        comment->setObjectName(IdName(kCommentIds[i]));
        dlg::StyleCommentField(comment);
        // Rows keep their place when hidden, so the dialog does not jump
        // between functions of different sizes.
        for (QWidget* w : std::initializer_list<QWidget*>{label, param, comment}) {
            QSizePolicy sp = w->sizePolicy();
            sp.setRetainSizeWhenHidden(true);
            w->setSizePolicy(sp);
        }
        grid->addWidget(label, 5 + i, 0);
        grid->addWidget(param, 5 + i, 1);
        grid->addWidget(comment, 5 + i, 2);
        labels_[size_t(i)] = label;
        params_[size_t(i)] = param;
        comments_[size_t(i)] = comment;
    }
    grid->addWidget(allowed_, 8, 0, 1, 3);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    buttons->button(QDialogButtonBox::Ok)->setText(Lang(u"OK", u"确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Lang(u"Cancel", u"取消"));
    // Routed to the overridden accept so validation and comment storage run before the dialog
    // closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &CLadderEditFunctionDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Tab walks the choice of function first, then the rows: parameter, comment.
    QWidget* previous = group_;
    for (QWidget* w : std::initializer_list<QWidget*>{function_, pulse_, params_[0], comments_[0], params_[1],
                                                      comments_[1], params_[2], comments_[2]}) {
        setTabOrder(previous, w);
        previous = w;
    }

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addWidget(buttons);

    // Open on the given function inside its own group.
    const FunctionDefinition* given = korvex::FindFunction(uint32_t(code));
    // No preferred group: the first group that lists the code opens. A null entry gives -1, which
    // leaves the function list empty.
    const int group = GroupOf(given, -1);
    filling_ = true;
    group_->setCurrentIndex(group);
    filling_ = false;
    FillFunctions(group);
    if (group >= 0) {
        const auto& entries = FunctionGroups()[size_t(group)].entries;
        const auto at = std::find(entries.begin(), entries.end(), given) - entries.begin();
        function_->setCurrentIndex(int(at));
    }
    // The signal connections below do not exist yet, so the initial choice is applied by this
    // direct call rather than through currentIndexChanged.
    ChooseFunction(given);

    connect(group_, &QComboBox::currentIndexChanged, this, [this](int g) {
        if (!filling_)
            ChooseGroup(g);
    });
    // Activated as well as changed: picking the listed function again after
    // typing an unknown name must choose it again.
    auto pick = [this](int index) {
        // Index -1 arrives when the list is cleared or left without a current item.
        if (filling_ || index < 0)
            return;
        const int g = group_->currentIndex();
        if (g >= 0 && index < int(FunctionGroups()[size_t(g)].entries.size()))
            ChooseFunction(FunctionGroups()[size_t(g)].entries[size_t(index)]);
    };
    connect(function_, &QComboBox::currentIndexChanged, this, pick);
    connect(function_, &QComboBox::activated, this, pick);
    // textEdited fires only for user typing, not for setText or index changes, so the code's own
    // updates do not run the name search.
    connect(function_->lineEdit(), &QLineEdit::textEdited, this, &CLadderEditFunctionDlg::OnFunctionTyped);
    for (int i = 0; i < kNodeRows; ++i)
        connect(params_[size_t(i)], &QLineEdit::textChanged, this, [this, i] { Recheck(i); });

    setMinimumWidth(440);
    // The first parameter field takes the initial focus, which is also why setVisible clears its
    // selection.
    params_[0]->setFocus();
}

// Clearing and adding items emit currentIndexChanged, so filling_ stays set around them; group -1
// leaves the list empty.
void CLadderEditFunctionDlg::FillFunctions(int group)
{
    filling_ = true;
    function_->clear();
    if (group >= 0)
        for (const FunctionDefinition* def : FunctionGroups()[size_t(group)].entries)
            function_->addItem(QString::fromStdU16String(def->name));
    filling_ = false;
}

// An empty group, or -1, chooses nullptr, which hides all rows and disables the pulse box.
void CLadderEditFunctionDlg::ChooseGroup(int group)
{
    FillFunctions(group);
    const auto& groups = FunctionGroups();
    const bool any = group >= 0 && !groups[size_t(group)].entries.empty();
    function_->setCurrentIndex(any ? 0 : -1);
    ChooseFunction(any ? groups[size_t(group)].entries.front() : nullptr);
}

// An unknown name chooses nullptr while the typed text stays, so OK refuses until a listed name is
// entered. A name found only in another group switches the group quietly and refills the list
// before selecting the entry.
void CLadderEditFunctionDlg::OnFunctionTyped(const QString& text)
{
    const FunctionDefinition* def = FindByName(text.toStdU16String(), group_->currentIndex());
    if (!def) {
        ChooseFunction(nullptr);
        return;
    }
    const int group = GroupOf(def, group_->currentIndex());
    if (group != group_->currentIndex()) {
        filling_ = true;
        group_->setCurrentIndex(group);
        filling_ = false;
        FillFunctions(group);
    }
    const auto& entries = FunctionGroups()[size_t(group)].entries;
    filling_ = true;
    function_->setCurrentIndex(int(std::find(entries.begin(), entries.end(), def) - entries.begin()));
    filling_ = false;
    ChooseFunction(def);
}

// Recheck runs for every row, hidden ones included, so validity colours and comment fields follow
// the new function's allowed values.
void CLadderEditFunctionDlg::ChooseFunction(const FunctionDefinition* def)
{
    chosen_ = def;
    description_->setText(def ? QString::fromStdU16String(def->description) : QString());
    pulse_->setEnabled(def != nullptr);
    for (int i = 0; i < kNodeRows; ++i) {
        const bool visible = NodeVisible(i);
        if (visible) {
            // NodeVisible has already checked chosen_ and the node count, so indexing nodes is in
            // range here.
            const korvex::FunctionNode& node = def->nodes[size_t(i)];
            labels_[size_t(i)]->setText(QString::fromStdU16String(node.label));
            labels_[size_t(i)]->setToolTip(QString::fromStdU16String(node.description));
            params_[size_t(i)]->setToolTip(QString::fromStdU16String(node.description));
        }
        labels_[size_t(i)]->setVisible(visible);
        params_[size_t(i)]->setVisible(visible);
        comments_[size_t(i)]->setVisible(visible);
        Recheck(i);
    }
    // The values text belongs to the node that has the focus; its node may have changed.
    const int focused = NodeOf(focusWidget());
    allowed_->setText(focused >= 0 && NodeVisible(focused) ? QString::fromStdU16String(korvex::AllowedValuesText(
                                                                 chosen_->nodes[size_t(focused)].allowed))
                                                           : QString());
}

// A node whose allowed set is 0 takes no value and is hidden; a function with two nodes leaves row
// 2 hidden, and nodes past kNodeRows are never shown.
bool CLadderEditFunctionDlg::NodeVisible(int node) const
{
    return chosen_ && node >= 0 && node < kNodeRows && size_t(node) < chosen_->nodes.size() &&
           chosen_->nodes[size_t(node)].allowed != 0;
}

// nullopt when the text does not parse as a parameter within ranges_.
std::optional<CLadderEditFunctionDlg::Parsed> CLadderEditFunctionDlg::Parse(int node) const
{
    const auto p = korvex::ParseParameter(params_[size_t(node)]->text().toStdU16String(), ranges_);
    if (!p)
        return std::nullopt;
    return Parsed{p->kind, p->value};
}

// A shown node needs both a successful parse and a kind and value its allowed set accepts.
bool CLadderEditFunctionDlg::ParameterValid(int node) const
{
    if (!NodeVisible(node))
        return true;
    const auto p = Parse(node);
    return p && korvex::CheckParameter(chosen_->nodes[size_t(node)].allowed, p->kind, p->value);
}

// The comment field is reloaded only when the canonical reference changes, so an edit that leaves
// the same reference keeps the typed comment.
void CLadderEditFunctionDlg::Recheck(int node)
{
    const bool valid = ParameterValid(node);
    dlg::ShowValidity(params_[size_t(node)], valid);
    std::u16string owner;
    if (valid && NodeVisible(node)) {
        const auto p = Parse(node);
        // Parse cannot fail here: ParameterValid returned true for a visible node only after a
        // successful parse.
        if (dlg::TakesComment(p->kind))
            owner = korvex::ParameterText(p->kind, p->value, ranges_);
    }
    if (owner == commentOwners_[size_t(node)])
        return;
    commentOwners_[size_t(node)] = owner;
    // A comment that could not be read is not offered for editing, so OK never overwrites it.
    const auto comment = owner.empty() ? std::optional<std::u16string>(u"") : dlg::CommentOf(owner);
    comments_[size_t(node)]->setText(QString::fromStdU16String(comment.value_or(u"")));
    comments_[size_t(node)]->setEnabled(comment.has_value());
}

// Only a parsed text is rewritten, and only when its canonical spelling differs. The resulting
// textChanged runs Recheck, which finds the same owner and keeps the comment.
void CLadderEditFunctionDlg::ShowCanonical(int node)
{
    const auto p = Parse(node);
    if (!p)
        return;
    const QString canonical = QString::fromStdU16String(korvex::ParameterText(p->kind, p->value, ranges_));
    if (!canonical.isEmpty() && canonical != params_[size_t(node)]->text())
        params_[size_t(node)]->setText(canonical);
}

// -1 for any widget that is not a parameter field, including a null focus widget.
int CLadderEditFunctionDlg::NodeOf(const QObject* edit) const
{
    for (int i = 0; i < kNodeRows; ++i)
        if (params_[size_t(i)] == edit)
            return i;
    return -1;
}

// The base filter's result is returned, so the event is still delivered to the field.
bool CLadderEditFunctionDlg::eventFilter(QObject* watched, QEvent* event)
{
    const int node = NodeOf(watched);
    if (node >= 0 && event->type() == QEvent::FocusIn && NodeVisible(node))
        allowed_->setText(
            QString::fromStdU16String(korvex::AllowedValuesText(chosen_->nodes[size_t(node)].allowed)));
    if (node >= 0 && event->type() == QEvent::FocusOut) {
        ShowCanonical(node);
        allowed_->clear();
    }
    return QDialog::eventFilter(watched, event);
}

bool CLadderEditFunctionDlg::Pulse() const { return pulse_->isChecked(); }

// Sized to the chosen function's node count, which may exceed kNodeRows; hidden rows and nodes
// past row 3 stay empty. No function gives an empty vector.
std::vector<std::u16string> CLadderEditFunctionDlg::Parameters() const
{
    std::vector<std::u16string> out;
    if (!chosen_)
        return out;
    out.resize(chosen_->nodes.size());
    for (int i = 0; i < kNodeRows && size_t(i) < out.size(); ++i)
        if (NodeVisible(i))
            out[size_t(i)] = params_[size_t(i)]->text().toStdU16String();
    return out;
}

void CLadderEditFunctionDlg::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    // Showing a dialog selects the text of its first field; the selection
    // would hide the validity colour, so only the caret is placed.
    if (visible && params_[0]->hasSelectedText())
        params_[0]->end(false);
}

// Rows are handled in order, and the first invalid one stops; later rows are then not
// canonicalised.
void CLadderEditFunctionDlg::accept()
{
    if (!chosen_) {
        function_->setFocus();
        return;
    }
    for (int i = 0; i < kNodeRows; ++i) {
        if (NodeVisible(i))
            ShowCanonical(i);
        if (!ParameterValid(i)) {
            // This moves the focus to the next widget in tab order, not necessarily to the invalid
            // field.
            focusNextChild();
            return;
        }
    }
    std::vector<std::pair<std::u16string, std::u16string>> comments;
    for (int i = 0; i < kNodeRows; ++i) {
        const auto& owner = commentOwners_[size_t(i)];
        // Only visible rows that name a reference and whose comment could be read are stored.
        if (NodeVisible(i) && !owner.empty() && comments_[size_t(i)]->isEnabled())
            comments.emplace_back(owner, comments_[size_t(i)]->text().toStdU16String());
    }
    // A failed store keeps the dialog open with the typed comments.
    if (!dlg::StoreComments(comments))
        return;
    QDialog::accept();
}

bool EditFunctionDialog(QWidget* parent, int& code, bool& pulse, std::vector<std::u16string>& params)
{
    // A negative code is refused before the cast to uint32_t, which would turn it into a large
    // value.
    if (code < 0 || !korvex::FindFunction(uint32_t(code)))
        return false;
    CLadderEditFunctionDlg dlg(code, pulse, params, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // accept closes only with a chosen function, so Chosen is not null here.
    code = dlg.Chosen()->code;
    pulse = dlg.Pulse();
    params = dlg.Parameters();
    return true;
}
