/*
 * Keeps one process-wide ViewOptions, created on first use; ResetViewOptions stores its initial
 * values back field by field.
 */
#include "core/common/view_options.h"

namespace korvex {

ViewOptions& View()
{
    static ViewOptions options;
    return options;
}

void ResetViewOptions()
{
    ViewOptions& v = View();
    v.scaleIndex = 0;
    v.showReference = true;
    v.showComment = true;
    v.numberFormat = 0;
    v.showLinkWarnings = false;
}

}  // namespace korvex
