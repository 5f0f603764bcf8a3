// "Changes since...": the earlier issue asked for, compared with this one, and
// the changes shown in a board list window of their own.
#pragma once

#include "app/app_context.h"

// The File menu's command: the picker of earlier issues, then the window.
void RunChangesSince(TAppContext& context);
