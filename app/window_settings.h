// The window's settings that outlive a run (zoom, geometry, recent files),
// read back checked: a value of the wrong type, out of range or unreadable
// gives the default, so no stored value can keep the window from working.
#pragma once

#include <QByteArray>
#include <QStringList>

namespace window_settings {

constexpr int RECENT_FILE_COUNT = 4;

double zoom();
void setZoom(double zoom);
QByteArray geometry();
void setGeometry(const QByteArray& geometry);
QStringList recentFiles();
void setRecentFiles(const QStringList& files);
// Forgets every stored setting (the --reset-settings option).
void reset();

}  // namespace window_settings
