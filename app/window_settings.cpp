/*
 * Each call opens the default QSettings store for one key; getters test the stored type or the
 * conversion before using a value, and return the default otherwise.
 */
#include "app/window_settings.h"

#include <QSettings>

#include <algorithm>
#include <cmath>

#include "app/quenbel_view.h"

namespace window_settings {

namespace {

const QString ZOOM_KEY = QStringLiteral("view/zoom");
const QString GEOMETRY_KEY = QStringLiteral("window/geometry");
const QString RECENT_FILES_KEY = QStringLiteral("recentFileList");

}  // namespace

double zoom() {
  bool ok = false;
  const double value = QSettings().value(ZOOM_KEY, 1.0).toDouble(&ok);
  // Text that does not convert, NaN or infinity gives 1.0; a finite value outside the view's range
  // is clamped to the nearer limit.
  if (!ok || !std::isfinite(value)) return 1.0;
  return std::clamp(value, CQuenbelView::MIN_ZOOM, CQuenbelView::MAX_ZOOM);
}

void setZoom(double zoom) { QSettings().setValue(ZOOM_KEY, zoom); }

QByteArray geometry() {
  const QVariant value = QSettings().value(GEOMETRY_KEY);
  return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

void setGeometry(const QByteArray& geometry) { QSettings().setValue(GEOMETRY_KEY, geometry); }

QStringList recentFiles() {
  const QVariant value = QSettings().value(RECENT_FILES_KEY);
  QStringList files;
  if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QString) {
    // A lone string reads as a one-item list; for example a, "", a, b, c, d, e yields a, b, c, d.
    for (const QString& file : value.toStringList())
      if (!file.isEmpty() && !files.contains(file) && files.size() < RECENT_FILE_COUNT) files.append(file);
  }
  return files;
}

void setRecentFiles(const QStringList& files) { QSettings().setValue(RECENT_FILES_KEY, files.mid(0, RECENT_FILE_COUNT)); }

void reset() { QSettings().clear(); }

}  // namespace window_settings
