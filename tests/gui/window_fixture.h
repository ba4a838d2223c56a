// The main window built for a test and driven offscreen, with helpers that
// read its painted pixels in the view's own coordinates at any scale factor.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>

#include <functional>
#include <memory>
#include <string>

#include "app/main_frame.h"
#include "app/quenbel_doc.h"
#include "app/quenbel_view.h"
#include "app/window_settings.h"

inline bool waitUntil(const std::function<bool()>& done, int milliseconds = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QCoreApplication::processEvents();
  return true;
}

inline bool isInk(QRgb pixel) { return qGray(pixel) < 128; }

// The device pixels covering a rectangle given in the view's own coordinates:
// under a scale factor the painted image has more pixels than the view.
inline QRect devicePixels(const QImage& image, const QRect& area) {
  const qreal ratio = image.devicePixelRatio();
  const QRect scaled(QPoint(qFloor(area.left() * ratio), qFloor(area.top() * ratio)),
                     QPoint(qCeil((area.right() + 1) * ratio) - 1, qCeil((area.bottom() + 1) * ratio) - 1));
  return scaled.intersected(image.rect());
}

// Whether any pixel of the rectangle is dark.
inline bool hasInk(const QImage& image, const QRect& area) {
  const QRect pixels = devicePixels(image, area);
  for (int y = pixels.top(); y <= pixels.bottom(); ++y)
    for (int x = pixels.left(); x <= pixels.right(); ++x)
      if (isInk(image.pixel(x, y))) return true;
  return false;
}

// The colour at the middle of the view's pixel (x, y).
inline QRgb pixelAt(const QImage& image, int x, int y) {
  const qreal ratio = image.devicePixelRatio();
  return image.pixel(qFloor((x + 0.5) * ratio), qFloor((y + 0.5) * ratio));
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from the stored settings of a first run.
    window_settings::reset();
    m_frame = std::make_unique<CMainFrame>(m_fileLineCount, false);
    m_frame->resize(900, 800);
    m_frame->show();
    QCoreApplication::processEvents();
  }

  void TearDown() override { m_frame.reset(); }

  CQuenbelDoc* doc() const { return m_frame->document(); }
  CQuenbelView* view() const { return m_frame->view(); }
  std::string console() const { return doc()->session().console_lines.joined(); }

  QString writeProgram(const QString& name, const QByteArray& text) {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
  }

  void open(const QByteArray& program, const QString& name = QStringLiteral("test.kvl")) {
    ASSERT_TRUE(doc()->openFile(writeProgram(name, program)));
    ASSERT_TRUE(settle());
  }

  bool settle() {
    return waitUntil([this] { return doc()->run() && doc()->run()->channel().idle(); });
  }

  void type(const char* line) {
    QTest::keyClicks(view(), QString::fromLatin1(line));
    QTest::keyClick(view(), Qt::Key_Return);
    ASSERT_TRUE(settle());
  }

  QImage paint() {
    QCoreApplication::processEvents();
    return view()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  int m_fileLineCount = 0;
  QTemporaryDir m_dir;
  std::unique_ptr<CMainFrame> m_frame;
};
