/*
 * Builds the find-and-replace control: two reference boxes, eight instruction-kind filters, an up
 * or down direction, a result list and three action buttons. Each edit or filter change rebuilds
 * the shared request from korvex::CurrentSearch and positions it relative to the ladder cursor;
 * Find Next and the replace buttons then move through its results. A result's coilCount serves as
 * its mark: replacement happens only at -1, NoteReplaced records only 0, and FollowHistory writes
 * 0 or -1. done_ ties each recorded result to the history change that replaced it, so undo and
 * redo move the marks back and forth.
 */
#include "ui/panes/find/find_and_replace_ctrl.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <mutex>

#include "core/common/error_text.h"
#include "core/common/link_state.h"
#include "core/edit/cell_edit.h"
#include "core/edit/change_engine.h"
#include "core/edit/usage.h"
#include "core/ladder/parameter_code.h"
#include "core/project/project_data.h"
#include "core/project/project_parameters.h"
#include "core/project/ui_notify.h"
#include "ui/base/project_access.h"
#include "ui/base/ui_text.h"
#include "ui/base/ui_thread.h"
#include "ui/panes/find/find_result_list.h"
#include "ui/render/ladder_palette.h"

namespace {

// Parallel to kKindTexts and the check boxes: a checked box k adds kKindBits[k] to the filter.
const uint32_t kKindBits[8] = {korvex::find::OpenContact, korvex::find::CloseContact,  korvex::find::Coil,
                               korvex::find::SetCoil,     korvex::find::ResetCoil,     korvex::find::UpPulseCoil,
                               korvex::find::DownPulseCoil, korvex::find::FunctionBlock};
const char* const kKindTexts[8] = {"-| |-", "-|/|-", "-( )-", "-(S)-", "-(R)-", "-(U)-", "-(D)-", "-[F]-"};

}  // namespace

CFormFindAndReplaceCtrl::CFormFindAndReplaceCtrl(QWidget* parent) : QWidget(parent)
{
    setFont(render::NormalFont());
    find_ = new QLineEdit(this);
    find_->setObjectName(QStringLiteral("FindWhat"));
    replace_ = new QLineEdit(this);
    replace_->setObjectName(QStringLiteral("ReplaceWith"));

    auto* options = new QGroupBox(Lang(u"Find Option:", u"查找选项:"), this);
    auto* optionGrid = new QGridLayout(options);
    for (int k = 0; k < 8; ++k) {
        auto* box = new QCheckBox(QString::fromLatin1(kKindTexts[k]), options);
        box->setObjectName(QStringLiteral("FindKind%1").arg(k));
        box->setChecked(true);
        optionGrid->addWidget(box, k / 4, k % 4);
        kinds_[static_cast<size_t>(k)] = box;
        // A filter click re-runs the search at once and refills the list.
        connect(box, &QCheckBox::clicked, this, [this] {
            Search();
            Refill();
        });
    }
    auto* order = new QGroupBox(Lang(u"Result Option:", u"结果选项:"), this);
    auto* orderLayout = new QVBoxLayout(order);
    up_ = new QRadioButton(Lang(u"Search Up", u"向上搜索"), order);
    up_->setObjectName(QStringLiteral("SearchUp"));
    down_ = new QRadioButton(Lang(u"Search Down", u"向下搜索"), order);
    down_->setObjectName(QStringLiteral("SearchDown"));
    down_->setChecked(true);
    orderLayout->addWidget(up_);
    orderLayout->addWidget(down_);

    list_ = new CFindResultList(this);
    list_->setObjectName(QStringLiteral("FindResults"));
    // Room for the header and three results at least.
    list_->setMinimumHeight(list_->HeaderHeight() + 3 * list_->RowHeight() + 2 * list_->frameWidth());
    findNext_ = new QPushButton(Lang(u"Find Next", u"查找下一个"), this);
    findNext_->setObjectName(QStringLiteral("FindNext"));
    replaceOne_ = new QPushButton(Lang(u"Replace", u"替换"), this);
    replaceOne_->setObjectName(QStringLiteral("Replace"));
    replaceAll_ = new QPushButton(Lang(u"Replace All", u"全部替换"), this);
    replaceAll_->setObjectName(QStringLiteral("ReplaceAll"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->addWidget(new QLabel(Lang(u"Find What:", u"查找内容:"), this), 0, 0);
    grid->addWidget(find_, 0, 1);
    grid->addWidget(new QLabel(Lang(u"Replace With:", u"替换为:"), this), 1, 0);
    grid->addWidget(replace_, 1, 1);
    auto* groups = new QHBoxLayout;
    groups->addWidget(options, 1);
    groups->addWidget(order);
    grid->addLayout(groups, 2, 0, 1, 2);
    grid->addWidget(list_, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(findNext_);
    buttons->addWidget(replaceOne_);
    buttons->addWidget(replaceAll_);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);

    connect(find_, &QLineEdit::textChanged, this, &CFormFindAndReplaceCtrl::TextChanged);
    connect(replace_, &QLineEdit::textChanged, this, &CFormFindAndReplaceCtrl::TextChanged);
    find_->installEventFilter(this);
    replace_->installEventFilter(this);
    connect(findNext_, &QPushButton::clicked, this, &CFormFindAndReplaceCtrl::FindNext);
    connect(replaceOne_, &QPushButton::clicked, this, &CFormFindAndReplaceCtrl::ReplaceOne);
    connect(replaceAll_, &QPushButton::clicked, this, &CFormFindAndReplaceCtrl::ReplaceAll);
    connect(list_, &CFindResultList::RowClicked, this, &CFormFindAndReplaceCtrl::SelectRow);
    // Colours and button states are set for the initial empty text.
    ShowValidity(find_);
    ShowValidity(replace_);
    UpdateButtons();
}

bool CFormFindAndReplaceCtrl::ValidText(const QString& text)
{
    // A text is valid exactly when ParseParameter accepts it.
    return korvex::ParseParameter(text.toStdU16String()).has_value();
}

void CFormFindAndReplaceCtrl::ShowValidity(QLineEdit* edit)
{
    QPalette pal = edit->palette();
    const auto& colours = render::Palette();
    pal.setColor(QPalette::Text, colours[ValidText(edit->text()) ? render::colour::Reference
                                                                  : render::colour::InvalidReference]);
    edit->setPalette(pal);
}

void CFormFindAndReplaceCtrl::TextChanged()
{
    ShowValidity(find_);
    ShowValidity(replace_);
    Search();
    Refill();
    UpdateButtons();
}

bool CFormFindAndReplaceCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // When either box loses focus, a text that parses is rewritten in ParameterText's form;
    // setText then raises textChanged and a new search.
    if (event->type() == QEvent::FocusOut && (watched == find_ || watched == replace_)) {
        auto* edit = static_cast<QLineEdit*>(watched);
        if (auto p = korvex::ParseParameter(edit->text().toStdU16String())) {
            const QString canonical = QString::fromStdU16String(korvex::ParameterText(p->kind, p->value));
            // An empty form is never written, and identical text is not set again, which avoids a
            // needless search.
            if (!canonical.isEmpty() && canonical != edit->text())
                edit->setText(canonical);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CFormFindAndReplaceCtrl::Search()
{
    korvex::SearchRequest& request = korvex::CurrentSearch();
    request.findText = find_->text().toStdU16String();
    // The filter is rebuilt from zero as the OR of the checked kinds' bits.
    request.filter = 0;
    for (size_t k = 0; k < kinds_.size(); ++k)
        if (kinds_[k]->isChecked())
            request.filter |= kKindBits[k];
    request.first = request.end = -1;
    // The done_ records belong to the old result list, so they are cleared along with the range
    // markers.
    done_.clear();
    const projectaccess::ProjectAccess access;
    // Without project access the results are emptied and nothing is searched.
    if (!access) {
        request.results.clear();
        request.current = 0;
        return;
    }
    korvex::Search(request);
    // The results are positioned from the cursor location, or 0 when there is none, forward or
    // backward by the chosen direction.
    const korvex::LadderLocation cursor = korvex::CursorLocation().value_or(0);
    if (down_->isChecked())
        korvex::SeekForward(request, cursor);
    else
        korvex::SeekBackward(request, cursor);
}

void CFormFindAndReplaceCtrl::Refill() { list_->Refill(); }

void CFormFindAndReplaceCtrl::UpdateButtons()
{
    const bool findValid = ValidText(find_->text());
    const bool both = findValid && ValidText(replace_->text());
    findNext_->setEnabled(findValid);
    replaceOne_->setEnabled(both);
    // Replace All is also disabled while online.
    replaceAll_->setEnabled(both && !korvex::IsOnlineActive());
}

void CFormFindAndReplaceCtrl::Step(int16_t mark)
{
    korvex::SearchRequest& request = korvex::CurrentSearch();
    if (down_->isChecked())
        korvex::NextResult(request, mark);
    else
        korvex::PreviousResult(request, mark);
}

void CFormFindAndReplaceCtrl::ShowCurrent()
{
    const korvex::SearchRequest& request = korvex::CurrentSearch();
    if (request.HasCurrent())
        korvex::UiNotify(korvex::NotifyCode::FindShowLocation,
                         static_cast<int64_t>(request.results[request.current].location));
}

void CFormFindAndReplaceCtrl::FindNext()
{
    if (korvex::IsCommandActive() || !ValidText(find_->text()))
        return;
    // The first Find Next runs the search, and later ones step with mark -1.
    if (korvex::CurrentSearch().results.empty())
        Search();
    else
        Step(-1);
    Refill();
    ShowCurrent();
}

int16_t CFormFindAndReplaceCtrl::ReplaceCurrent()
{
    korvex::SearchRequest& request = korvex::CurrentSearch();
    try {
        korvex::ChangeReference(request.results[request.current].location, find_->text().toStdU16String(),
                                replace_->text().toStdU16String());
        return 0;
    } catch (const korvex::ErrorText&) {
        return 1;  // marked "Failed" without a message
    }
}

void CFormFindAndReplaceCtrl::ReplaceOne()
{
    if (korvex::IsCommandActive() || !ValidText(find_->text()) || !ValidText(replace_->text()))
        return;
    korvex::SearchRequest& request = korvex::CurrentSearch();
    // With no results, a replace press only searches; the next press does the replacing.
    if (request.results.empty()) {
        Search();
        Refill();
        return;
    }
    // Only a current result still at -1 is replaced, and ReplaceCurrent's 0 or 1 is passed to Step
    // as the mark.
    if (request.HasCurrent() && request.results[request.current].entry.coilCount == -1)
        Step(ReplaceCurrent());
    NoteReplaced();
    Refill();
    korvex::UiNotify(korvex::NotifyCode::LadderReplaced);
    ShowCurrent();
}

void CFormFindAndReplaceCtrl::ReplaceAll()
{
    if (korvex::IsCommandActive() || korvex::IsOnlineActive() || !ValidText(find_->text()) ||
        !ValidText(replace_->text()))
        return;
    korvex::SearchRequest& request = korvex::CurrentSearch();
    if (request.results.empty()) {
        Search();
        Refill();
        return;
    }
    // The history cursor before the first replacement, so that MergeChanges can fold every change
    // made since into one.
    const size_t firstChange = korvex::Project().history.cursor;
    // Replaces and steps while the current result is still at -1; the loop ends when none is
    // current or the current one is already marked.
    while (request.HasCurrent() && request.results[request.current].entry.coilCount == -1)
        Step(ReplaceCurrent());
    // One undo takes the whole replace-all back.
    try {
        const projectaccess::ProjectAccess access;
        if (access)
            korvex::MergeChanges(korvex::Project(), firstChange);
    } catch (const korvex::ErrorText&) {
    }
    NoteReplaced();
    Refill();
    korvex::UiNotify(korvex::NotifyCode::LadderReplaced);
    ShowCurrent();
}

void CFormFindAndReplaceCtrl::SelectRow(int row)
{
    korvex::SearchRequest& request = korvex::CurrentSearch();
    // Out-of-range rows, including negative ones, are ignored.
    if (row < 0 || static_cast<size_t>(row) >= request.results.size())
        return;
    request.current = static_cast<size_t>(row);
    Refill();
    ShowCurrent();
}

namespace {

std::vector<std::vector<uint16_t>> InsertedCode(const korvex::ProgramChange& change)
{
    std::vector<std::vector<uint16_t>> code;
    for (const auto& network : change.inserted) code.push_back(network->code);
    return code;
}

}  // namespace

void CFormFindAndReplaceCtrl::NoteReplaced()
{
    const projectaccess::ProjectAccess access;
    if (!access)
        return;
    const korvex::ChangeHistory& history = korvex::Project().history;
    // With no change in the history there is nothing to attribute a replacement to.
    if (history.cursor == 0)
        return;
    const korvex::ProgramChange& change = history.changes[history.cursor - 1];
    // The newest change, just before the cursor, is taken as the one that made this replacement,
    // keyed by cursor, start and inserted network code.
    const Done now{0, history.cursor, change.start, InsertedCode(change)};
    const auto& results = korvex::CurrentSearch().results;
    for (size_t i = 0; i < results.size(); ++i) {
        // Only results marked 0 are recorded; a result already recorded keeps its record unless
        // that change no longer holds.
        if (results[i].entry.coilCount != 0)
            continue;
        auto it = std::find_if(done_.begin(), done_.end(), [i](const Done& d) { return d.result == i; });
        if (it == done_.end()) {
            done_.push_back(now);
            done_.back().result = i;
        } else if (!StillDone(history, *it)) {  // replaced again after an undo
            *it = now;
            it->result = i;
        }
    }
}

bool CFormFindAndReplaceCtrl::StillDone(const korvex::ChangeHistory& history, const Done& d)
{
    // The history has not been walked back past it, and the change at its
    // place is the same one (not a new edit made after an undo).
    if (d.cursor == 0 || history.cursor < d.cursor || d.cursor > history.changes.size())
        return false;
    const korvex::ProgramChange& change = history.changes[d.cursor - 1];
    return change.start == d.start && InsertedCode(change) == d.code;
}

void CFormFindAndReplaceCtrl::FollowHistory()
{
    if (done_.empty())
        return;
    // Access is opened in OrForeignCall mode; without access the marks stay as they are.
    const projectaccess::ProjectAccess access(projectaccess::Mode::OrForeignCall);
    if (!access)
        return;
    const korvex::ChangeHistory& history = korvex::Project().history;
    auto& results = korvex::CurrentSearch().results;
    bool changed = false;
    for (const Done& d : done_) {
        if (d.result >= results.size())
            continue;
        const bool done = StillDone(history, d);
        int16_t& mark = results[d.result].entry.coilCount;
        // A recorded result is 0 while its change holds and -1 once it has been undone, which
        // makes it replaceable again.
        const int16_t want = done ? 0 : -1;
        changed = changed || mark != want;
        mark = want;
    }
    // The list is refilled only when some mark actually changed.
    if (changed)
        Refill();
}
