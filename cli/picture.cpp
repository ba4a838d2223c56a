// Writing the drawing store as a PNG, SVG or PDF picture, all three painted
// by the same replay. Qt is started here and only here, so that a run without
// a picture never touches it.
#include "cli/picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QtGlobal>

#include <string>
#include <string_view>
#include <vector>

#include "graphics/draw_store.h"
#include "cli/picture_format.h"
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

// Drawing pixels per inch in the vector formats: a drawing pixel is a
// screen pixel of 1/96 inch.
constexpr int PIXELS_PER_INCH = 96;

// The drawing on white, its area's top-left corner at the device's origin.
void paint_drawing(QPainter& painter, const std::vector<DrawItem>& items, const std::vector<Point>& staffs,
                   const PixelBox& area) {
  painter.fillRect(QRectF(0, 0, static_cast<qreal>(area.right - area.left), static_cast<qreal>(area.bottom - area.top)),
                   Qt::white);
  painter.translate(static_cast<qreal>(-area.left), static_cast<qreal>(-area.top));
  painter.setFont(view_font());
  render_drawing(painter, items, staffs, area);
}

// Paints the picture into `out` in the format asked for; false, with the
// reason in `error`, when it cannot be made.
bool encode_picture(PictureFormat format, const std::vector<DrawItem>& items, const std::vector<Point>& staffs,
                    const PixelBox& area, QBuffer& out, std::string& error) {
  const int width = static_cast<int>(area.right - area.left);
  const int height = static_cast<int>(area.bottom - area.top);
  switch (format) {
    case PictureFormat::PNG: {
      QImage image(width, height, QImage::Format_RGB32);
      if (image.isNull()) {
        error = "no memory for a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
      }
      QPainter painter(&image);
      paint_drawing(painter, items, staffs, area);
      painter.end();
      return image.save(&out, "PNG");
    }
    case PictureFormat::SVG: {
      QSvgGenerator svg;
      svg.setOutputDevice(&out);
      svg.setSize(QSize(width, height));
      svg.setViewBox(QRect(0, 0, width, height));
      svg.setResolution(PIXELS_PER_INCH);
      svg.setTitle(QStringLiteral("Korvalen drawing"));
      QPainter painter;
      if (!painter.begin(&svg)) return false;
      paint_drawing(painter, items, staffs, area);
      return painter.end();
    }
    case PictureFormat::PDF: {
      QPdfWriter pdf(&out);
      pdf.setResolution(PIXELS_PER_INCH);
      pdf.setTitle(QStringLiteral("Korvalen drawing"));
      pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(width, height) / PIXELS_PER_INCH, QPageSize::Inch),
                                    QPageLayout::Portrait, QMarginsF()));
      QPainter painter;
      if (!painter.begin(&pdf)) return false;
      paint_drawing(painter, items, staffs, area);
      return painter.end();
    }
  }
  return false;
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

  QByteArray encoded;
  QBuffer buffer(&encoded);
  std::string reason;
  const PictureFormat format = picture_format(path);
  if (!buffer.open(QIODevice::WriteOnly) || !encode_picture(format, items, staffs, area, buffer, error)) {
    if (error.empty()) error = "cannot encode the picture " + path;
    return false;
  }
  if (!write_whole_file(path, std::string_view(encoded.constData(), static_cast<std::size_t>(encoded.size())), reason)) {
    error = "cannot write the picture " + path + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace kvl::cli
