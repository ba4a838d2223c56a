// Writing the drawing store as a PNG picture. Qt is started here and only
// here, so that a run without a picture never touches it.
#include "cli/picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtGlobal>

#include <string>
#include <string_view>
#include <vector>

#include "graphics/draw_store.h"
#include "graphics/render/render_drawing.h"
#include "reader/file_output.h"

namespace kvl::cli {

namespace {

// Blank pixels around the drawing on every side.
constexpr long long PICTURE_MARGIN = 8;
// Larger pictures are refused: far-apart items would otherwise ask for
// gigabytes of image.
constexpr long long PICTURE_SIDE_LIMIT = 16384;

// The view's font: 20 pixels high, fixed pitch.
QFont view_font() {
  QFont font(QStringLiteral("Courier New"));
  font.setPixelSize(20);
  font.setFixedPitch(true);
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

// Qt's offscreen platform asks for the session's runtime folder, which a
// terminal run without a desktop session lacks; no picture needs it, so that
// warning is not passed on. Every other message goes where it went.
QtMessageHandler passed_on = nullptr;

void quiet_about_runtime_folder(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  passed_on(type, context, message);
}

}  // namespace

bool pictures_available() { return true; }

bool write_picture(const DrawStore& store, const std::string& path, std::string& error) {
  const std::vector<DrawItem> items = store.items();
  const std::vector<Point> staffs = store.staffs();
  PixelBox area = drawing_bounds(items, staffs);
  if (area.empty()) {
    area = PixelBox{0, 0, 1, 1};
  } else {
    area.left -= PICTURE_MARGIN;
    area.top -= PICTURE_MARGIN;
    area.right += PICTURE_MARGIN;
    area.bottom += PICTURE_MARGIN;
  }
  if (area.left < -RENDER_COORDINATE_LIMIT || area.top < -RENDER_COORDINATE_LIMIT ||
      area.right > RENDER_COORDINATE_LIMIT || area.bottom > RENDER_COORDINATE_LIMIT) {
    error = "the drawing reaches farther from the origin than a picture may (" +
            std::to_string(RENDER_COORDINATE_LIMIT) + " pixels)";
    return false;
  }
  const long long width = area.right - area.left;
  const long long height = area.bottom - area.top;
  if (width > PICTURE_SIDE_LIMIT || height > PICTURE_SIDE_LIMIT) {
    error = "the drawing spans " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels, more than a picture may (" + std::to_string(PICTURE_SIDE_LIMIT) + " a side)";
    return false;
  }

  qputenv("QT_QPA_PLATFORM", "offscreen");
  passed_on = qInstallMessageHandler(quiet_about_runtime_folder);
  int argc = 1;
  char name[] = "korvalen";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);

  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  if (image.isNull()) {
    error = "no memory for a picture of " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels";
    return false;
  }
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.translate(static_cast<qreal>(-area.left), static_cast<qreal>(-area.top));
  painter.setFont(view_font());
  render_drawing(painter, items, staffs, area);
  painter.end();
  QByteArray png;
  QBuffer buffer(&png);
  std::string reason;
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
    error = "cannot encode the picture " + path;
    return false;
  }
  if (!write_whole_file(path, std::string_view(png.constData(), static_cast<std::size_t>(png.size())), reason)) {
    error = "cannot write the picture " + path + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace kvl::cli
