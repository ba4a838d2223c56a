// The window's exports: the console rows and the drawing painted by the
// view's own paint code into a PDF (vector), an SVG, or a PNG at the view's
// current scale or at twice the size; the shown staves as MIDI or WAV.
#include "app/export.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QtMath>

#include <algorithm>
#include <string>

#include "app/print_layout.h"
#include "app/quenbel_doc.h"
#include "app/quenbel_view.h"
#include "graphics/score_export.h"
#include "reader/file_output.h"

namespace {

// Drawing pixels per inch in the vector formats, as on a screen of 96 dpi.
constexpr int PIXELS_PER_INCH = 96;
// No side of a PNG may pass this: the console of a long session is taller
// than any picture a viewer opens.
constexpr int PNG_SIDE_LIMIT = 32767;
// The tallest PDF page readers accept is 200 inches; taller content goes on
// further pages, cut between console rows.
constexpr int PDF_PAGE_LIMIT = 200 * PIXELS_PER_INCH;

// Everything the view can paint, from its top-left corner.
void paintAll(CQuenbelView& view, QPainter& painter, const QRect& area) {
  painter.fillRect(area, Qt::white);
  view.paintContents(painter, area);
}

bool writeBytes(const QString& path, const QByteArray& bytes, QString& failure) {
  std::string reason;
  if (kvl::write_whole_file(path.toStdString(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                            reason))
    return true;
  failure = QStringLiteral("%1 に書き出せません: %2").arg(path, QString::fromStdString(reason));
  return false;
}

bool writePng(const ExportSource& source, const QString& path, QString& failure, double scale) {
  const QSize content = source.view->contentSize();
  const QSize pixels(qCeil(content.width() * scale), qCeil(content.height() * scale));
  if (pixels.width() > PNG_SIDE_LIMIT || pixels.height() > PNG_SIDE_LIMIT) {
    failure = QStringLiteral("画像が大きすぎます (%1 x %2 ﾋﾟｸｾﾙ)。PDF で書き出してください。").arg(pixels.width()).arg(pixels.height());
    return false;
  }
  QImage image(pixels, QImage::Format_RGB32);
  if (image.isNull()) {
    failure = QStringLiteral("画像のためのﾒﾓﾘが足りません。");
    return false;
  }
  image.setDevicePixelRatio(scale);
  QPainter painter(&image);
  paintAll(*source.view, painter, QRect(QPoint(0, 0), content));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return writeBytes(path, bytes, failure);
}

// The scale the view shows at: its zoom on this screen's pixels.
bool writePngAtViewScale(const ExportSource& source, const QString& path, QString& failure) {
  return writePng(source, path, failure, source.view->zoom() * source.view->devicePixelRatioF());
}

bool writePngTwice(const ExportSource& source, const QString& path, QString& failure) {
  return writePng(source, path, failure, 2.0);
}

bool writeSvg(const ExportSource& source, const QString& path, QString& failure) {
  const QSize content = source.view->contentSize();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(content);
  svg.setViewBox(QRect(QPoint(0, 0), content));
  svg.setResolution(PIXELS_PER_INCH);
  svg.setTitle(QStringLiteral("Quenbel"));
  QPainter painter(&svg);
  paintAll(*source.view, painter, QRect(QPoint(0, 0), content));
  painter.end();
  return writeBytes(path, bytes, failure);
}

// One page as large as the content, or pages of the tallest size readers
// take, broken as printing breaks them: between rows, clear of drawings.
bool writePdf(const ExportSource& source, const QString& path, QString& failure) {
  const PrintContent content = source.view->printContent();
  const QSize size = content.size;
  const PrintLayout layout = layOutPages(content, QSize(size.width(), PDF_PAGE_LIMIT), PrintFit::FitWidth);
  const int pageHeight = std::min(size.height(), PDF_PAGE_LIMIT);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  pdf.setResolution(PIXELS_PER_INCH);
  pdf.setTitle(QStringLiteral("Quenbel"));
  pdf.setCreator(QStringLiteral("Quenbel"));
  pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(size.width(), pageHeight) / PIXELS_PER_INCH, QPageSize::Inch),
                                QPageLayout::Portrait, QMarginsF()));
  QPainter painter(&pdf);
  // The logo and pictures go in as they are, never as JPEG.
  painter.setRenderHint(QPainter::LosslessImageRendering);
  for (std::size_t index = 0; index < layout.pages.size(); ++index) {
    if (index > 0) pdf.newPage();
    const QRect& page = layout.pages[index].slices.front().source;
    painter.save();
    painter.translate(0, -page.top());
    painter.setClipRect(page);
    paintAll(*source.view, painter, page);
    painter.restore();
  }
  painter.end();
  return writeBytes(path, bytes, failure);
}

// The score of the staves the view shows, as korvalen --midi and --wav write it.
bool writeSound(const ExportSource& source, const QString& path, QString& failure, kvl::SoundFile kind) {
  std::string error;
  if (kvl::write_sound_file(source.view->shownItems(), source.doc->session().drawing.staffs(), kind, source.tempo,
                            QFile::encodeName(path).toStdString(), error))
    return true;
  failure = QString::fromStdString(error);
  return false;
}

bool writeMidi(const ExportSource& source, const QString& path, QString& failure) {
  return writeSound(source, path, failure, kvl::SoundFile::midi);
}

bool writeWav(const ExportSource& source, const QString& path, QString& failure) {
  return writeSound(source, path, failure, kvl::SoundFile::wav);
}

QString filterOf(const ExportFormat& format) { return QStringLiteral("%1 (*.%2)").arg(format.name, format.suffix); }

}  // namespace

const std::vector<ExportFormat>& exportFormats() {
  static const std::vector<ExportFormat> formats = {
      {QStringLiteral("PDF"), QStringLiteral("pdf"), writePdf},
      {QStringLiteral("SVG"), QStringLiteral("svg"), writeSvg},
      {QStringLiteral("PNG 現在の倍率"), QStringLiteral("png"), writePngAtViewScale},
      {QStringLiteral("PNG 2倍"), QStringLiteral("png"), writePngTwice},
      {QStringLiteral("MIDI"), QStringLiteral("mid"), writeMidi},
      {QStringLiteral("WAV"), QStringLiteral("wav"), writeWav},
  };
  return formats;
}

bool exportDocument(QWidget* parent, const ExportSource& source) {
  QStringList filters;
  for (const ExportFormat& format : exportFormats()) filters << filterOf(format);
  QString chosen = filters.front();
  QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("ｴｸｽﾎﾟｰﾄ"), QString(),
                                              filters.join(QStringLiteral(";;")), &chosen);
  if (path.isEmpty()) return false;
  const ExportFormat* format = &exportFormats().front();
  for (const ExportFormat& candidate : exportFormats())
    if (filterOf(candidate) == chosen) format = &candidate;
  if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + format->suffix;
  QString failure;
  if (format->write(source, path, failure)) return true;
  QMessageBox::warning(parent, QStringLiteral("Quenbel"), failure);
  return false;
}
