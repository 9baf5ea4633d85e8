/*
 * Lets a table edit through only while the link is idle; otherwise it shows a refusal built from
 * three messages joined in order, and says no.
 */
#include "core/iomap/change_guard.h"

#include "core/common/common_messages.h"
#include "core/common/link_state.h"
#include "core/common/ui_services.h"
#include "core/iomap/iomap_messages.h"

namespace korvex {

bool AllowOffLineChange()
{
    if (IsLinkIdle())
        return true;
    Services().MessageBox(Text(msg::CanNotChangeOnLine) + Text(msg::LineBreak) + Text(msg::ChangeOffLineHint),
                          mb::Ok | mb::IconInformation);
    return false;
}

}  // namespace korvex
