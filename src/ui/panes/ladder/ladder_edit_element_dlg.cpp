/*
 * Runs the "Edit - Element" dialog: a list of seven element kinds, a reference field, and a
 * comment field for that reference. Whenever the kind or the reference changes, Recheck colours
 * the reference by its validity and loads the comment of its canonical text. An empty reference
 * can be filled in with the next free input or coil, and this proposal follows kind changes until
 * the user edits it. accept stores the comment before closing.
 */
#include "ui/panes/ladder/ladder_edit_element_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <array>

#include "ui/base/command_ids.h"
#include "ui/base/dialog_frame.h"
#include "ui/base/ui_text.h"
#include "ui/panes/ladder/ladder_dialog_support.h"
#include "ui/panes/ladder/special_edit.h"
#include "ui/render/pictures.h"

using korvex::ElementKind;
using korvex::ReferenceKind;

namespace {

// ElementKind of each list position.
constexpr std::array<ElementKind, 7> kKindAt = {
    ElementKind::OpenContact, ElementKind::CloseContact, ElementKind::Coil,          ElementKind::SetCoil,
    ElementKind::ResetCoil,   ElementKind::UpPulseCoil,  ElementKind::DownPulseCoil,
};

struct KindName {
    const char16_t* english;
    const char16_t* chinese;
};
constexpr std::array<KindName, 7> kNames = {{
    {u"Open Contact", u"常开触点"},
    {u"Close Contact", u"常闭触点"},
    {u"Coil", u"线圈"},
    {u"Set Coil", u"置位线圈"},
    {u"Reset Coil", u"复位线圈"},
    {u"Up Pulse Coil", u"上升沿脉冲线圈"},
    {u"Down Pulse Coil", u"下降沿脉冲线圈"},
}};

}  // namespace

int CLadderCodeEditElementDlg::PositionOfKind(int kind)
{
    for (size_t i = 0; i < kKindAt.size(); ++i)
        if (static_cast<int>(kKindAt[i]) == kind)
            return static_cast<int>(i);
    // Returns -1 for any kind not among the seven; the constructor then falls back to position 0.
    return -1;
}

int CLadderCodeEditElementDlg::KindOfPosition(int position)
{
    // An out-of-range position, such as -1 from a list with nothing selected, yields 0.
    return position >= 0 && position < static_cast<int>(kKindAt.size()) ? static_cast<int>(kKindAt[size_t(position)])
                                                                         : 0;
}

CLadderCodeEditElementDlg::CLadderCodeEditElementDlg(int kind, const std::u16string& reference, QWidget* parent,
                                                     bool propose)
    : QDialog(parent), ranges_(dlg::ProjectReferenceRanges())
{
    UseDialogFrame(this);
    setObjectName(QStringLiteral("LadderCodeEditElementDlg"));
    setWindowTitle(Lang(u"Edit - Element", u"编辑 - 元件"));

    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("11040"));
    kind_->setIconSize(QSize(16, 16));
    // The toolbar's element buttons come in the same order as the list.
    for (size_t i = 0; i < kNames.size(); ++i)
        kind_->addItem(ButtonIcon(LadderTool(static_cast<int>(i))),
                       Lang(kNames[i].english, kNames[i].chinese));
    kind_->setCurrentIndex(std::max(PositionOfKind(kind), 0));

    reference_ = new CSpecialEdit(this);
    reference_->setObjectName(QStringLiteral("11041"));
    reference_->setMaxLength(5);
    dlg::StyleReferenceField(reference_);
    reference_->setText(QString::fromStdU16String(reference));

    comment_ = new QLineEdit(this);
    comment_->setObjectName(QStringLiteral("11042"));
    dlg::StyleCommentField(comment_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    buttons->button(QDialogButtonBox::Ok)->setText(Lang(u"OK", u"确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Lang(u"Cancel", u"取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CLadderCodeEditElementDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(Lang(u"Element:", u"元件:"), kind_);
    form->addRow(Lang(u"Reference:", u"地址:"), reference_);
    form->addRow(Lang(u"Comment:", u"注释:"), comment_);
    form->addRow(buttons);
    setMinimumWidth(300);

    // An empty proposal, not nullopt, makes Propose's check pass on the empty field so that it
    // fills it.
    if (propose && reference.empty()) {
        proposal_ = QString();
        Propose();
    }
    Recheck();
    // These handlers are connected after the fields are filled, so the setup's setText calls do
    // not trigger them.
    connect(kind_, &QComboBox::currentIndexChanged, this, [this] {
        Propose();
        Recheck();
    });
    connect(reference_, &QLineEdit::textChanged, this, [this] {
        // Once the user edits the field, the proposal is theirs to keep.
        if (proposal_ && reference_->text() != *proposal_)
            proposal_.reset();
        Recheck();
    });
    connect(reference_, &CSpecialEdit::kindLetter, this,
            [this](int letterKind) { kind_->setCurrentIndex(PositionOfKind(letterKind)); });
    connect(reference_, &CSpecialEdit::focusLeft, this, [this] { ShowCanonicalReference(); });

    reference_->setFocus();
}

int CLadderCodeEditElementDlg::Kind() const { return KindOfPosition(kind_->currentIndex()); }

std::u16string CLadderCodeEditElementDlg::Reference() const { return reference_->text().toStdU16String(); }

std::optional<korvex::Reference> CLadderCodeEditElementDlg::Parsed() const
{
    return korvex::ParseDataReference(Reference(), ranges_);
}

bool CLadderCodeEditElementDlg::ReferenceValid() const
{
    const auto ref = Parsed();
    if (!ref)
        return false;
    // A contact reads a coil or an input; a coil can only drive a coil.
    const bool contact = kind_->currentIndex() <= 1;
    // Positions 0 and 1 are the contacts. For example, a discrete input is valid for Close Contact
    // but invalid for Set Coil, while a coil reference is valid for every kind.
    return ref->kind == ReferenceKind::Coil || (contact && ref->kind == ReferenceKind::DiscreteInput);
}

void CLadderCodeEditElementDlg::Propose()
{
    // Only a field that still shows the untouched proposal is replaced; typed text, or a dialog
    // that made no proposal, is left alone.
    if (!proposal_ || reference_->text() != *proposal_)
        return;
    // A contact reads an input; a coil drives a coil.
    const bool contact = kind_->currentIndex() <= 1;
    const std::optional<korvex::Reference> next =
        dlg::NextFreeReference(contact ? ReferenceKind::DiscreteInput : ReferenceKind::Coil);
    // With no free number the proposal becomes empty text, and it is still kept as the proposal.
    const QString text = next ? QString::fromStdU16String(korvex::ReferenceText(next->kind, next->number)) : QString();
    proposal_ = text;
    reference_->setText(text);
    reference_->selectAll();
}

void CLadderCodeEditElementDlg::Recheck()
{
    const bool valid = ReferenceValid();
    dlg::ShowValidity(reference_, valid);
    // The owner is the canonical text, so different spellings of one reference load one comment,
    // and a reference that is unchanged does not reload the field.
    const std::u16string owner = valid ? korvex::ReferenceText(Parsed()->kind, Parsed()->number) : std::u16string();
    if (owner == commentOwner_)
        return;
    commentOwner_ = owner;
    // A comment that could not be read is not offered for editing, so OK never overwrites it.
    const auto comment = owner.empty() ? std::optional<std::u16string>(u"") : dlg::CommentOf(owner);
    comment_->setText(QString::fromStdU16String(comment.value_or(u"")));
    comment_->setEnabled(comment.has_value());
}

void CLadderCodeEditElementDlg::ShowCanonicalReference()
{
    // This runs when focus leaves the field and on OK, so the reference that is returned is the
    // canonical spelling.
    const auto ref = Parsed();
    if (!ref)
        return;
    const QString canonical = QString::fromStdU16String(korvex::ReferenceText(ref->kind, ref->number));
    if (canonical != reference_->text())
        reference_->setText(canonical);
}

void CLadderCodeEditElementDlg::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    // Showing a dialog selects the text of its first field; the selection
    // would hide the validity colour, so only the caret is placed. A
    // proposal stays selected: typing a reference replaces it.
    if (!visible)
        return;
    if (proposal_ && reference_->text() == *proposal_)
        reference_->selectAll();
    else if (reference_->hasSelectedText())
        reference_->end(false);
}

void CLadderCodeEditElementDlg::accept()
{
    // Canonicalising first makes Reference() below, and the caller's result, match the comment key
    // that Recheck read.
    ShowCanonicalReference();
    if (!ReferenceValid()) {
        // An invalid reference keeps the dialog open and moves focus on; the field's colour
        // already marks the error.
        focusNextChild();
        return;
    }
    // A disabled comment field is not written, and a busy store keeps the dialog open.
    if (comment_->isEnabled() && !dlg::StoreComments({{Reference(), comment_->text().toStdU16String()}}))
        return;
    QDialog::accept();
}

bool EditElementDialog(QWidget* parent, int& kind, std::u16string& reference)
{
    if (CLadderCodeEditElementDlg::PositionOfKind(kind) < 0)
        return false;
    // A proposal is requested only when the caller passes an empty reference.
    CLadderCodeEditElementDlg dlg(kind, reference, parent, reference.empty());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    kind = dlg.Kind();
    reference = dlg.Reference();
    return true;
}
