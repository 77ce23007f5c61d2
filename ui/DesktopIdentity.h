// The program as the desktop knows it: the menu entry its windows belong to
// and the icon they show.
#pragma once

class QIcon;

// Names the application: that is also the folder of its settings under
// ~/.config and, on X11, the class of its windows, which the desktop entry's
// StartupWMClass gives. Ties the windows to the installed desktop entry and
// gives them the program's icon.
void SetDesktopIdentity();

// The icon of the installed theme, or else the copy built into the program
// (one run from its build folder has no other).
QIcon ProgramIcon();
