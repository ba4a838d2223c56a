// korvalen --picture OUT in each format its extension names: the files are
// read back by parsers (Qt's image reader, Qt SVG's renderer, poppler's
// pdfinfo and pdftoppm) and show the music example's staff where it lies.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <string>

namespace {

struct Finished {
  int status;
  QString errors;
};

Finished korvalen(const QStringList& arguments, const QString& directory) {
  QProcess process;
  process.setWorkingDirectory(directory);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(QStringLiteral(KORVALEN_PATH), arguments);
  process.waitForFinished(60000);
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

QString melody() { return QStringLiteral(SOURCE_DIR "/examples/melody.kvl"); }

// The staff of melody.kvl is five lines 420 pixels long; a picture shows it
// when five rows (or a few more, where a reader smooths) hold that much ink,
// and its margin stays white.
void expectStaff(const QImage& image) {
  ASSERT_FALSE(image.isNull());
  const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 160; };
  int lineRows = 0;
  for (int y = 0; y < image.height(); ++y) {
    int ink = 0;
    for (int x = 0; x < image.width(); ++x) ink += dark(x, y);
    lineRows += ink >= 400;
  }
  EXPECT_GE(lineRows, 5);
  EXPECT_LE(lineRows, 10);
  EXPECT_FALSE(dark(2, 2)) << "the margin stays white";
}

TEST(PictureFormats, EachExtensionWritesItsFormat) {
  QTemporaryDir dir;
  for (const char* name : {"melody.png", "melody.svg", "melody.pdf", "MELODY.SVG"}) {
    const Finished run = korvalen({QStringLiteral("--picture"), QString::fromLatin1(name), melody()}, dir.path());
    EXPECT_EQ(run.status, 0) << name << ": " << run.errors.toStdString();
  }

  expectStaff(QImage(dir.filePath(QStringLiteral("melody.png"))).convertToFormat(QImage::Format_RGB32));

  for (const char* name : {"melody.svg", "MELODY.SVG"}) {
    QSvgRenderer svg(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(svg.isValid()) << name;
    const QSize size = svg.viewBox().size();
    EXPECT_GT(size.width(), 400);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    svg.render(&painter);
    painter.end();
    expectStaff(image);
  }

  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {dir.filePath(QStringLiteral("melody.pdf"))});
  ASSERT_TRUE(info.waitForFinished(30000));
  ASSERT_EQ(info.exitCode(), 0) << info.readAllStandardError().toStdString();
  const QString details = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_TRUE(details.contains(QRegularExpression(QStringLiteral("Pages: +1\n")))) << details.toStdString();
  // At 96 pixels an inch the picture's pixels are 0.75 points each.
  const QImage png(dir.filePath(QStringLiteral("melody.png")));
  const QString pageWidth = QStringLiteral("Page size: +%1 x ").arg(png.width() * 0.75);
  EXPECT_TRUE(details.contains(QRegularExpression(pageWidth))) << details.toStdString();

  QProcess raster;
  raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                            QStringLiteral("-singlefile"), dir.filePath(QStringLiteral("melody.pdf")),
                                            dir.filePath(QStringLiteral("fromPdf"))});
  ASSERT_TRUE(raster.waitForFinished(30000));
  ASSERT_EQ(raster.exitCode(), 0);
  expectStaff(QImage(dir.filePath(QStringLiteral("fromPdf.png"))).convertToFormat(QImage::Format_RGB32));
}

TEST(PictureFormats, AnyOtherNameGetsAPng) {
  QTemporaryDir dir;
  const Finished run = korvalen({QStringLiteral("--picture"), QStringLiteral("melody.pic"), melody()}, dir.path());
  EXPECT_EQ(run.status, 0) << run.errors.toStdString();
  QFile file(dir.filePath(QStringLiteral("melody.pic")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(8).startsWith("\x89PNG"));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
