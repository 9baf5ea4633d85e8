/*
 * Routes the reload and enable codes to the page's overrides; other codes are ignored.
 */
#include "ui/panes/config/config_table_page.h"

void CConfigTablePage::OnConfigNotification(int code)
{
    if (code == configcode::Reload)
        Reload();
    else if (code == configcode::Enable)
        RefreshEnabling(shell::ReadLink());
}
