// Keeps the keyboard with the console pane: menus left with Esc or a choice,
// and dialogs or message boxes that close, hand the keys back to it instead of
// leaving the menu bar in its keyboard mode, where typed letters open menus.
#pragma once

class QMainWindow;
class QWidget;

void keepKeyboardOnConsole(QMainWindow* frame, QWidget* console);
