/*
 * Maps each pane id to its caption, its dock object name and its form. The table kPanes is indexed
 * by korvex::PaneIndex, so its rows must follow that order. Captions pick English or Chinese
 * through Lang, while object names stay the same in both languages. CreatePaneForm builds the
 * pane's concrete form and names it after the dock.
 */
#include "ui/shell/pane_factory.h"

#include "core/common/language.h"
#include "ui/base/pane_form.h"
#include "ui/base/ui_text.h"
#include "ui/panes/comments/reference_comment_frm.h"
#include "ui/panes/config/config_table_frm.h"
#include "ui/panes/field/simulated_field_frm.h"
#include "ui/panes/find/find_and_replace_frm.h"
#include "ui/panes/iomap/user_map_frm.h"
#include "ui/panes/ladder/ladder_code_frm.h"
#include "ui/panes/latch/latch_coil_frm.h"
#include "ui/panes/output/output_message_frm.h"
#include "ui/panes/project_tree/project_manager_frm.h"
#include "ui/panes/status/status_info_frm.h"
#include "ui/panes/usage/reference_useage_frm.h"

namespace {

// One row per pane: the Latin-1 object name and the caption in each language.
struct PaneInfo {
    const char* objectName;
    const char16_t* english;
    const char16_t* chinese;
};

const PaneInfo kPanes[11] = {
    {"ProjectManagerPane", u"Project Manager", u"工程管理器"},
    {"PlcConfigurationPane", u"PLC Configuration", u"PLC配置"},
    {"LatchCoilPane", u"Latch Coil", u"断电保持线圈"},
    {"LadderCodePane", u"Ladder Code", u"梯形图"},
    {"UserMapPane", u"User I/O Map", u"用户I/O配置表"},
    {"ReferenceCommentPane", u"Reference Comment", u"参考注释"},
    {"StatusInformationPane", u"Status Information", u"状态信息"},
    {"ReferenceUseagePane", u"Reference Useage", u"参考引用"},
    {"FindAndReplacePane", u"Find And Replace", u"查找和替换"},
    {"OutputMessagePane", u"Output Message", u"输出信息"},
    {"SimulatedFieldPane", u"Simulated Field", u"模拟现场"},
};

}  // namespace

// The language is chosen at each call, so asking again after a language change gives the other
// text.
QString PaneCaption(PaneId pane)
{
    const PaneInfo& p = kPanes[korvex::PaneIndex(pane)];
    return Lang(p.english, p.chinese);
}

QString PaneObjectName(PaneId pane) { return QString::fromLatin1(kPanes[korvex::PaneIndex(pane)].objectName); }

CPaneForm* CreatePaneForm(PaneId pane, QWidget* parent)
{
    CPaneForm* form = nullptr;
    switch (pane) {
    case PaneId::Ladder: form = new CFormLadderCodeFrm(parent); break;
    case PaneId::Latch: form = new CFormLatchCoilFrm(parent); break;
    case PaneId::UserMap: form = new CFormUserMapFrm(parent); break;
    case PaneId::Status: form = new CFormStatusInfoFrm(parent); break;
    case PaneId::ProjectTree: form = new CFormProjectManagerFrm(parent); break;
    case PaneId::Config: form = new CFormConfigTableFrm(parent); break;
    case PaneId::Comments: form = new CFormReferenceCommentFrm(parent); break;
    case PaneId::Usage: form = new CFormReferenceUseageFrm(parent); break;
    case PaneId::Find: form = new CFormFindAndReplaceFrm(parent); break;
    case PaneId::Output: form = new CFormOutputMessageFrm(parent); break;
    // kFieldPane gets the simulated field form; any other id not listed above gets a plain
    // CPaneForm.
    default: form = pane == kFieldPane ? new CFormSimulatedFieldFrm(parent) : new CPaneForm(pane, parent); break;
    }
    // The form's object name is the dock's with "Form" added, so a dock named X holds a form named
    // XForm.
    form->setObjectName(PaneObjectName(pane) + QStringLiteral("Form"));
    return form;
}
