// The logo is built from a 3 x 5 letter table doubled in size; the welcome
// picture is painted once from simple shapes in pale colours.
#include "app/pixel_art.h"

#include <QPainter>

#include <algorithm>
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

// Blue letters with a white rim one pixel wide; the rest of the square stays
// clear, so that the second welcome text, whose ink starts at y = 24 under
// the square, is not wiped out by it.
QImage makeLogo() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  drawWord(image, "Quen", 1, 1);
  drawWord(image, "bel", 5, 12);
  const QImage letters = image;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      if (qAlpha(letters.pixel(x, y)) != 0) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (letters.valid(x + dx, y + dy) && qAlpha(letters.pixel(x + dx, y + dy)) != 0) image.setPixel(x, y, qRgb(255, 255, 255));
    }
  return image;
}

// The welcome texts stand at y = 0, 20, 100, 140 and 160 of the pane, each
// less than 24 pixels high, and run across the picture's whole width. Placed
// at y = 32, the picture keeps white in their rows and draws only in the three
// bands between them: rows 11 to 67, 92 to 107 and 152 to 199.
constexpr QColor STAFF_COLOUR(185, 198, 222);
constexpr QColor KEY_EDGE(196, 202, 214);
constexpr QColor BLACK_KEY(158, 168, 190);

// A staff with four pale notes climbing it.
void drawStaff(QPainter& painter) {
  painter.setPen(QPen(STAFF_COLOUR, 1));
  for (int line = 0; line < 5; ++line) painter.drawLine(4, 30 + 6 * line, 95, 30 + 6 * line);
  painter.drawLine(4, 30, 4, 54);
  painter.drawLine(95, 30, 95, 54);
  const struct {
    int x;
    int y;
    QColor colour;
  } notes[] = {{24, 51, QColor(236, 152, 172)}, {42, 45, QColor(240, 188, 124)}, {60, 39, QColor(150, 202, 152)},
               {78, 33, QColor(142, 176, 232)}};
  painter.setRenderHint(QPainter::Antialiasing);
  for (const auto& note : notes) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(note.colour);
    painter.save();
    painter.translate(note.x + 0.5, note.y + 0.5);
    painter.rotate(-20);
    painter.drawEllipse(QPointF(0, 0), 4.2, 2.9);
    painter.restore();
    painter.setPen(QPen(note.colour, 1.2));
    painter.drawLine(QPointF(note.x + 4.3, note.y - 0.5), QPointF(note.x + 4.3, note.y - 15.5));
  }
  painter.setRenderHint(QPainter::Antialiasing, false);
}

// A sound wave of thin bars around row 100.
void drawWave(QPainter& painter) {
  constexpr int HEIGHTS[] = {2, 4, 7, 10, 12, 9, 6, 8, 11, 13, 10, 7, 4, 6, 9, 12, 14, 11, 8, 5, 7, 10, 12, 9, 6, 4, 6, 8, 10, 7, 4, 2};
  int x = 2;
  for (int height : HEIGHTS) {
    const int top = 100 - height / 2;
    painter.fillRect(x, top, 2, std::max(2, height), QColor(196, 178, 230));
    x += 3;
  }
}

// A small keyboard of thirteen white keys.
void drawKeyboard(QPainter& painter) {
  constexpr int LEFT = 4;
  constexpr int TOP = 160;
  constexpr int KEY_WIDTH = 7;
  constexpr int KEY_HEIGHT = 34;
  for (int key = 0; key < 13; ++key) {
    painter.setPen(KEY_EDGE);
    painter.setBrush(Qt::white);
    painter.drawRect(LEFT + key * KEY_WIDTH, TOP, KEY_WIDTH, KEY_HEIGHT);
  }
  // Black keys follow the white ones that have a sharp: C D, F G A, and again.
  for (int key : {0, 1, 3, 4, 5, 7, 8, 10, 11})
    painter.fillRect(LEFT + key * KEY_WIDTH + 5, TOP + 1, 4, 20, BLACK_KEY);
}

QImage makeWelcomePicture() {
  QImage image(100, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  drawStaff(painter);
  drawWave(painter);
  drawKeyboard(painter);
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
