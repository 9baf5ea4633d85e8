#pragma once
// The normal text font of the panes and in-place editors: "Tahoma" at 11
// pixels, normal weight, or a sans-serif of that size where Tahoma is missing.

#include <QFont>

QFont NormalLadderFont();
