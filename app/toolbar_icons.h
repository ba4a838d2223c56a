// The toolbar's icons: the desktop theme's where it has them, otherwise our
// own, drawn in code at each size a toolbar asks for.
#pragma once

#include <QIcon>

enum class ToolbarIcon { New, Open, Save, Cut, Copy, Paste, Print, About, Play, Stop };

// Our drawing of the icon, made at 16, 32 and 48 pixels: the toolbar's size on
// an ordinary screen and on 2x and 3x screens, each a drawing of its own
// rather than an enlarged small one.
QIcon drawnToolbarIcon(ToolbarIcon which);
// The icon theme's icon for the command when the theme has one, else ours.
QIcon toolbarIcon(ToolbarIcon which);
