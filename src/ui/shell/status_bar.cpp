#include "ui/shell/status_bar.h"

#include <QLabel>
#include <mutex>

#include "core/common/link_state.h"
#include "core/edit/cell_edit.h"
#include "core/project/project_data.h"
#include "ui/base/command_table.h"
#include "ui/base/project_access.h"
#include "ui/base/ui_text.h"

namespace {
// Widths of panes 2..7 in letters "x", as their placeholder texts are long.
const int kWidths[6] = {22, 10, 10, 10, 22, 22};
}  // namespace

CMainStatusBar::CMainStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    // Pane 1 between help texts: the framework's idle message.
    auto* ready = new QLabel(Lang(u"Ready", u"就绪"), this);
    ready->setObjectName(QStringLiteral("StatusPane1"));
    addWidget(ready, 1);
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("StatusPane%1").arg(i + 2));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setFixedWidth(fontMetrics().horizontalAdvance(QString(kWidths[i], QLatin1Char('x'))) + 8);
        addPermanentWidget(label);
        panes_[static_cast<size_t>(i)] = label;
    }
}

QString CMainStatusBar::MemoryText(int used, int total)
{
    const int percent = total == 0 ? 0 : static_cast<int>(static_cast<long long>(used) * 100 / total);
    return QStringLiteral("U:%1(%2%) T:%3").arg(used).arg(percent).arg(total);
}

QString CMainStatusBar::CursorText(const Cursor& c)
{
    // Without a cursor there is nothing to say (not a row of -1).
    if (c.network < 0)
        return {};
    return QStringLiteral("P:%1 L:%2 X:%3 Y:%4 ").arg(c.network).arg(c.words).arg(c.x).arg(c.y);
}

void CMainStatusBar::Refresh()
{
    const shell::LinkSnapshot link = shell::ReadLink();
    panes_[0]->setText(shell::LinkModeText(link));
    // The run state is known once the log in has read it.
    panes_[1]->setText(link.online && !link.connecting
                           ? (link.running ? Lang(u"Run", u"运行") : Lang(u"Stop", u"停止"))
                           : QString());
    panes_[2]->setText(QStringLiteral("MSG:%1").arg(korvex::Link().messageCounter.load()));
    panes_[3]->setText(QStringLiteral("%1 ms").arg(korvex::Link().lastExchangeMs.load()));

    // Never wait for a worker that holds the project: keep the last texts then.
    const projectaccess::ProjectAccess access;
    if (!access)
        return;
    const korvex::ConfigTable& table = korvex::Project().configTable;
    panes_[4]->setText(
        MemoryText(table[korvex::cfg::UsedLadderMemory], table[korvex::cfg::TotalLadderMemory]));
    // The ladder cursor from the editing model; without one the pane is empty.
    panes_[5]->setText(CursorText(Cursor{korvex::CursorNetwork(), korvex::CursorCodeLength(), korvex::CursorX(),
                                         korvex::CursorY()}));
}

QString CMainStatusBar::PaneText(int pane) const { return panes_.at(static_cast<size_t>(pane - 2))->text(); }
