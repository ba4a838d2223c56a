// Each icon is drawn on a grid of 16 x 16 units whose outlines run through the
// middle of a unit, so that at 16, 32 and 48 pixels every straight edge
// falls on whole pixels.
#include "app/toolbar_icons.h"

#include <QPainter>
#include <QPixmap>

#include <initializer_list>

namespace {

constexpr int SIZES[] = {16, 32, 48};
constexpr double GRID = 16.0;

constexpr QColor OUTLINE(64, 66, 76);
constexpr QColor PAPER(255, 255, 255);
constexpr QColor PAPER_SHADE(222, 226, 234);
constexpr QColor TEXT_LINE(150, 160, 182);
constexpr QColor METAL(200, 206, 216);

QPen outline(const QColor& colour = OUTLINE) { return QPen(colour, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin); }

void drawPage(QPainter& p, const QRectF& page) {
  p.setPen(outline());
  p.setBrush(PAPER);
  p.drawRect(page);
}

void drawTextLines(QPainter& p, double left, double right, std::initializer_list<double> rows) {
  p.setPen(outline(TEXT_LINE));
  for (double y : rows) p.drawLine(QPointF(left, y), QPointF(right, y));
}

// A sheet with its top right corner folded down.
void drawNew(QPainter& p) {
  p.setPen(outline());
  p.setBrush(PAPER);
  p.drawPolygon(QPolygonF({{3.5, 1.5}, {9.5, 1.5}, {12.5, 4.5}, {12.5, 14.5}, {3.5, 14.5}}));
  p.setBrush(PAPER_SHADE);
  p.drawPolygon(QPolygonF({{9.5, 1.5}, {12.5, 4.5}, {9.5, 4.5}}));
}

// A folder with its front flap opened towards the viewer.
void drawOpen(QPainter& p) {
  p.setPen(outline(QColor(120, 84, 20)));
  p.setBrush(QColor(214, 160, 52));
  p.drawPolygon(QPolygonF({{1.5, 3.5}, {5.5, 3.5}, {6.5, 4.5}, {12.5, 4.5}, {12.5, 13.5}, {1.5, 13.5}}));
  p.setBrush(QColor(246, 206, 100));
  p.drawPolygon(QPolygonF({{1.5, 13.5}, {3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}}));
}

// A floppy disk: blue case, metal shutter with its window, white label.
void drawSave(QPainter& p) {
  p.setPen(outline(QColor(28, 50, 104)));
  p.setBrush(QColor(52, 98, 180));
  p.drawPolygon(QPolygonF({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}));
  p.setBrush(METAL);
  p.drawRect(QRectF(4.5, 1.5, 7, 4));
  p.fillRect(QRectF(9, 2, 2, 3), QColor(52, 98, 180));
  p.setBrush(PAPER);
  p.drawRect(QRectF(3.5, 8.5, 9, 6));
  drawTextLines(p, 5.5, 10.5, {10.5, 12.5});
}

// Open scissors, blades up, red handle rings below.
void drawCut(QPainter& p) {
  p.setPen(QPen(QColor(96, 100, 114), 1.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(5.6, 10.4), QPointF(11.5, 1.5));
  p.drawLine(QPointF(10.4, 10.4), QPointF(4.5, 1.5));
  p.setPen(QPen(QColor(196, 48, 48), 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(4.5, 12.5), 2.3, 2.3);
  p.drawEllipse(QPointF(11.5, 12.5), 2.3, 2.3);
  p.setPen(Qt::NoPen);
  p.setBrush(OUTLINE);
  p.drawEllipse(QPointF(8, 6.3), 0.9, 0.9);
}

// Two sheets, the copy lying over the original.
void drawCopy(QPainter& p) {
  drawPage(p, QRectF(1.5, 1.5, 8, 10));
  drawTextLines(p, 3.5, 7.5, {3.5, 5.5});
  drawPage(p, QRectF(6.5, 4.5, 8, 10));
  drawTextLines(p, 8.5, 12.5, {7.5, 9.5, 11.5});
}

// A clipboard holding a sheet.
void drawPaste(QPainter& p) {
  p.setPen(outline(QColor(110, 74, 34)));
  p.setBrush(QColor(180, 128, 66));
  p.drawRect(QRectF(2.5, 2.5, 11, 12));
  drawPage(p, QRectF(4.5, 5.5, 7, 8));
  drawTextLines(p, 6.5, 9.5, {8.5, 10.5});
  p.setPen(outline());
  p.setBrush(METAL);
  p.drawRect(QRectF(5.5, 1.5, 5, 3));
}

// A printer with a sheet going in at the back and one coming out in front.
void drawPrint(QPainter& p) {
  drawPage(p, QRectF(4.5, 1.5, 7, 6));
  p.setPen(outline());
  p.setBrush(QColor(170, 174, 186));
  p.drawRect(QRectF(1.5, 6.5, 13, 6));
  p.fillRect(QRectF(11, 8, 2, 1), QColor(70, 176, 84));
  drawPage(p, QRectF(4.5, 10.5, 7, 4));
  drawTextLines(p, 6.5, 9.5, {12.5});
}

// The letter i on a blue disc.
void drawAbout(QPainter& p) {
  p.setPen(outline(QColor(26, 68, 150)));
  p.setBrush(QColor(48, 110, 210));
  p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
  p.setPen(Qt::NoPen);
  p.setBrush(PAPER);
  p.drawEllipse(QPointF(8, 4.75), 1.15, 1.15);
  p.drawRect(QRectF(7, 6.75, 2, 5.5));
}

// A green triangle pointing right.
void drawPlay(QPainter& p) {
  p.setPen(outline(QColor(24, 100, 40)));
  p.setBrush(QColor(60, 170, 80));
  p.drawPolygon(QPolygonF({{3.5, 2.5}, {13.5, 8}, {3.5, 13.5}}));
}

// A dark red square.
void drawStop(QPainter& p) {
  p.setPen(outline(QColor(110, 24, 24)));
  p.setBrush(QColor(196, 52, 52));
  p.drawRect(QRectF(3.5, 3.5, 9, 9));
}

void drawIcon(QPainter& p, ToolbarIcon which) {
  switch (which) {
    case ToolbarIcon::New: return drawNew(p);
    case ToolbarIcon::Open: return drawOpen(p);
    case ToolbarIcon::Save: return drawSave(p);
    case ToolbarIcon::Cut: return drawCut(p);
    case ToolbarIcon::Copy: return drawCopy(p);
    case ToolbarIcon::Paste: return drawPaste(p);
    case ToolbarIcon::Print: return drawPrint(p);
    case ToolbarIcon::About: return drawAbout(p);
    case ToolbarIcon::Play: return drawPlay(p);
    case ToolbarIcon::Stop: return drawStop(p);
  }
}

const char* themeName(ToolbarIcon which) {
  switch (which) {
    case ToolbarIcon::New: return "document-new";
    case ToolbarIcon::Open: return "document-open";
    case ToolbarIcon::Save: return "document-save";
    case ToolbarIcon::Cut: return "edit-cut";
    case ToolbarIcon::Copy: return "edit-copy";
    case ToolbarIcon::Paste: return "edit-paste";
    case ToolbarIcon::Print: return "document-print";
    case ToolbarIcon::About: return "help-about";
    case ToolbarIcon::Play: return "media-playback-start";
    case ToolbarIcon::Stop: return "media-playback-stop";
  }
  return "";
}

QPixmap drawnPixmap(ToolbarIcon which, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / GRID, size / GRID);
  drawIcon(painter, which);
  painter.end();
  return QPixmap::fromImage(image);
}

}  // namespace

QIcon drawnToolbarIcon(ToolbarIcon which) {
  QIcon icon;
  for (int size : SIZES) icon.addPixmap(drawnPixmap(which, size));
  return icon;
}

QIcon toolbarIcon(ToolbarIcon which) { return QIcon::fromTheme(QString::fromLatin1(themeName(which)), drawnToolbarIcon(which)); }
