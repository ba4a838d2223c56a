// The logo is built from a 3 x 5 letter table doubled in size; the welcome
// picture is painted once from simple shapes.
#include "app/pixel_art.h"

#include <QPainter>

#include <array>
#include <string_view>

namespace {

struct PixelLetter {
  char letter;
  std::array<std::string_view, 5> rows;
};

constexpr std::array<PixelLetter, 6> LETTERS{{
    {'Q', {"010", "101", "101", "110", "011"}},
    {'u', {"000", "101", "101", "101", "111"}},
    {'e', {"000", "110", "111", "100", "011"}},
    {'n', {"000", "110", "101", "101", "101"}},
    {'b', {"100", "100", "110", "101", "110"}},
    {'l', {"110", "010", "010", "010", "111"}},
}};

constexpr int LETTER_SCALE = 2;
constexpr int LETTER_STEP = 4 * LETTER_SCALE;

void drawWord(QImage& image, std::string_view word, int left, int top) {
  for (char c : word) {
    for (const PixelLetter& glyph : LETTERS) {
      if (glyph.letter != c) continue;
      for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 3; ++column)
          if (glyph.rows[row][column] == '1')
            for (int dy = 0; dy < LETTER_SCALE; ++dy)
              for (int dx = 0; dx < LETTER_SCALE; ++dx)
                image.setPixel(left + column * LETTER_SCALE + dx, top + row * LETTER_SCALE + dy, qRgb(0, 0, 255));
    }
    left += LETTER_STEP;
  }
}

QImage makeLogo() {
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(Qt::white);
  drawWord(image, "Quen", 1, 4);
  drawWord(image, "bel", 5, 18);
  return image;
}

QImage makeWelcomePicture() {
  QImage image(100, 200, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, 0, 140);
  sky.setColorAt(0, QColor(70, 130, 220));
  sky.setColorAt(1, QColor(200, 225, 255));
  painter.fillRect(0, 0, 100, 140, sky);
  painter.fillRect(0, 140, 100, 60, QColor(60, 150, 70));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 210, 60));
  painter.drawEllipse(QPointF(72, 34), 14, 14);
  painter.setBrush(QColor(40, 110, 50));
  painter.drawEllipse(QPointF(30, 142), 40, 18);
  painter.setBrush(QColor(110, 70, 40));
  painter.drawRect(QRectF(26, 100, 8, 40));
  painter.setBrush(QColor(30, 120, 45));
  painter.drawEllipse(QPointF(30, 92), 18, 22);
  return image;
}

}  // namespace

const QImage& quenbelLogo() {
  static const QImage logo = makeLogo();
  return logo;
}

const QImage& welcomePicture() {
  static const QImage picture = makeWelcomePicture();
  return picture;
}

QColor cellColour(std::uint8_t code) {
  if (code == 0) return Qt::black;
  if (code == 1) return Qt::blue;
  if (code == 9) return Qt::cyan;
  if (code < 15) return Qt::red;
  return Qt::black;
}
