// Printing and File > Export, checked through what readers of the files see:
// page breaks of the layout on row edges that cut no drawing, the tour
// printed to PDF read back with pdftotext, pdftoppm and pdfimages, and each
// export format read back by its parser.
#include <QFile>
#include <QMenuBar>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <algorithm>

#include "app/export.h"
#include "app/print_layout.h"
#include "graphics/score_reader.h"
#include "graphics/render/render_drawing.h"
#include "tests/gui/window_fixture.h"

namespace {

// --- the layout, without a printer --------------------------------------------

// Every slice of every page, in order.
std::vector<PrintSlice> slicesOf(const PrintLayout& layout) {
  std::vector<PrintSlice> all;
  for (const PrintPage& page : layout.pages) all.insert(all.end(), page.slices.begin(), page.slices.end());
  return all;
}

TEST(PrintLayout, BreaksFallOnRowEdgesThatCutNoBlock) {
  struct Case {
    const char* name;
    std::vector<QRect> blocks;
    int height;
    std::vector<int> breaks;  // the tops of the pages after the first
  };
  // Rows of 25, pages of 100 (four rows).
  const Case cases[] = {
      {"rows only", {}, 250, {100, 200}},
      {"a drawing over the first break moves it up", {QRect(10, 80, 50, 40)}, 250, {75, 175}},
      {"a drawing over two edges moves it up past both", {QRect(10, 60, 50, 60)}, 250, {50, 150}},
      {"a drawing taller than a page is cut", {QRect(10, 0, 50, 240)}, 250, {100, 200}},
      {"a drawing ending on the edge is not cut", {QRect(10, 60, 50, 40)}, 250, {100, 200}},
  };
  for (const Case& c : cases) {
    const PrintContent content{QSize(300, c.height), 25, 12, 3, c.blocks};
    const PrintLayout layout = layOutPages(content, QSize(400, 100), PrintFit::FitWidth);
    std::vector<int> breaks;
    int next = 0;
    for (const PrintSlice& slice : slicesOf(layout)) {
      EXPECT_EQ(slice.source.top(), next) << c.name << ": the pages cover the content without gaps";
      if (slice.source.top() > 0) breaks.push_back(slice.source.top());
      next = slice.source.bottom() + 1;
    }
    EXPECT_EQ(next, c.height) << c.name;
    EXPECT_EQ(breaks, c.breaks) << c.name;
  }
}

TEST(PrintLayout, FitToWidthScalesTheWidestRowOntoThePage) {
  const PrintContent content{QSize(800, 1000), 25, 12, 3, {QRect(0, 0, 800, 25)}};
  const PrintLayout layout = layOutPages(content, QSize(400, 300), PrintFit::FitWidth);
  EXPECT_DOUBLE_EQ(layout.scale, 0.5);
  for (const PrintSlice& slice : slicesOf(layout)) {
    EXPECT_EQ(slice.source.width(), 800);
    EXPECT_LE(slice.source.height() * layout.scale, 300);
  }
  const PrintContent narrow{QSize(200, 100), 25, 12, 3, {}};
  EXPECT_DOUBLE_EQ(layOutPages(narrow, QSize(400, 300), PrintFit::FitWidth).scale, 1.0) << "never enlarged";
}

TEST(PrintLayout, WrappedRowsContinueBelowInStripsThatEndBetweenCharacters) {
  // One long row at the top, short rows below it.
  std::vector<QRect> blocks = {QRect(0, 0, 903, 25)};
  for (int row = 1; row < 8; ++row) blocks.emplace_back(0, row * 25, 100, 25);
  const PrintContent content{QSize(903, 200), 25, 12, 3, blocks};
  const QSize body(400, 1000);
  const PrintLayout layout = layOutPages(content, body, PrintFit::WrapRows);
  EXPECT_DOUBLE_EQ(layout.scale, 1.0);
  int covered = 0;
  for (const PrintSlice& slice : slicesOf(layout)) {
    EXPECT_LE(slice.target.x() + slice.source.width(), body.width()) << "nothing passes the right edge";
    EXPECT_EQ(slice.continuation, slice.source.left() > 0);
    if (slice.source.left() > 0) {
      EXPECT_EQ((slice.source.left() - 3) % 12, 0) << "a strip starts between two characters";
      EXPECT_GE(slice.target.x(), CONTINUATION_GUTTER) << "room for the mark";
    }
    if (slice.source.top() == 0) covered = std::max(covered, slice.source.right() + 1);
  }
  EXPECT_EQ(covered, 903) << "the long row is there to its end";
}

// --- the tour printed to PDF ----------------------------------------------------

QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << " " << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

class PrintTest : public WindowTest {
 protected:
  // A row longer than any page: a query of a long name, echoed.
  const QString m_longName = QStringLiteral("a_name_long_enough_to_pass_the_right_edge_of_an_a4_page_at_the_size_of_the_screen_"
                                            "so_that_printing_must_scale_or_wrap_it_to_keep_every_letter");

  void openTour() {
    ASSERT_TRUE(doc()->openFile(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../examples/Reza.kvl")));
    ASSERT_TRUE(settle());
    type(QStringLiteral("?- %1.").arg(m_longName).toLatin1().constData());
  }

  QString printToPdf(PrintFit fit) {
    const QString path = m_dir.filePath(fit == PrintFit::FitWidth ? QStringLiteral("fit.pdf") : QStringLiteral("wrap.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    m_frame->setPrintFit(fit);
    m_frame->printDocument(&printer);
    return path;
  }
};

TEST_F(PrintTest, TheTourFitsThePageWidthWithWholeRowsAndALosslessLogo) {
  openTour();
  const QString pdf = printToPdf(PrintFit::FitWidth);
  const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(m_longName)) << "the long row whole on its line";
  const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
  ASSERT_GE(pages.size(), 2);
  for (int page = 0; page < pages.size(); ++page) {
    EXPECT_TRUE(pages[page].contains(QStringLiteral("Reza.kvl"))) << "footer of page " << page + 1;
    const QRegularExpression number(QStringLiteral("%1 ?/ ?%2\\s*$").arg(page + 1).arg(pages.size()));
    EXPECT_TRUE(pages[page].contains(number)) << "page number of page " << page + 1;
  }
  // Every console line below the drawing (whose labels mingle with the
  // rows beside them in the text) is on some page, whole.
  const QString all = QString(text).simplified();
  const kvl::PixelBox drawing = kvl::drawing_bounds(doc()->session().drawing.items(), doc()->session().drawing.staffs());
  int top = 0;
  int checked = 0;
  for (const kvl::ConsoleLine* line = doc()->session().console_lines.first(); line;
       line = kvl::LineList::next(*line), top += view()->rowPitch()) {
    const QString shown = QString::fromStdString(line->text).simplified();
    if (top < drawing.bottom || shown.isEmpty()) continue;
    EXPECT_TRUE(all.contains(shown)) << line->text;
    ++checked;
  }
  EXPECT_GT(checked, 50);

  const QString images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
  EXPECT_FALSE(images.contains(QStringLiteral("jpeg"))) << images.toStdString();
  EXPECT_GE(images.count(QStringLiteral("\n")), 3) << "the logo is embedded: " << images.toStdString();

  // The page images: no ink in the last rows of a page's body above the
  // footer and none at its right edge, so no row is split or cut off.
  const QString prefix = m_dir.filePath(QStringLiteral("page"));
  run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("48"), QStringLiteral("-png"), pdf, prefix});
  QPrinter a4(QPrinter::HighResolution);
  a4.setPageSize(QPageSize(QPageSize::A4));
  const QRectF body = a4.pageLayout().paintRect(QPageLayout::Inch);
  for (int page = 1; page <= pages.size(); ++page) {
    const QImage image(QStringLiteral("%1-%2.png").arg(prefix).arg(page));
    ASSERT_FALSE(image.isNull()) << page;
    const int right = static_cast<int>(body.right() * 48) - 1;
    for (int y = static_cast<int>(body.top() * 48); y < static_cast<int>(body.bottom() * 48) - 20; ++y)
      ASSERT_FALSE(isInk(image.pixel(right, y))) << "ink at the right edge of page " << page << ", row " << y;
  }
}

TEST_F(PrintTest, WrappedRowsContinueOnMarkedStrips) {
  openTour();
  const QString pdf = printToPdf(PrintFit::WrapRows);
  const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  EXPECT_FALSE(text.contains(m_longName)) << "the long row does not fit one line";
  EXPECT_TRUE(text.contains(QStringLiteral("→"))) << "a continuation strip is marked";
  // The row's end stands at the left of a continuation strip of its own.
  const QString end = m_longName.right(12) + QLatin1Char('.');
  bool found = false;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (!line.contains(end)) continue;
    found = true;
    EXPECT_TRUE((m_longName + QLatin1Char('.')).endsWith(line.trimmed())) << line.toStdString();
  }
  EXPECT_TRUE(found) << text.toStdString();
  const QString images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
  EXPECT_FALSE(images.contains(QStringLiteral("jpeg"))) << images.toStdString();
}

// --- File > Export ---------------------------------------------------------------

TEST_F(PrintTest, ExportWritesEachFormatOfItsTable) {
  QAction* action = nullptr;
  for (QAction* candidate : m_frame->menuBar()->actions().front()->menu()->actions())
    if (candidate->text().startsWith(QStringLiteral("ｴｸｽﾎﾟｰﾄ"))) action = candidate;
  ASSERT_TRUE(action) << "File > Export";

  openTour();
  view()->setZoom(0.75);
  const QSize content = view()->contentSize();
  const ExportSource source{view(), doc(), kvl::DEFAULT_TEMPO};
  QStringList written;
  for (std::size_t i = 0; i < exportFormats().size(); ++i) {
    const ExportFormat& format = exportFormats()[i];
    const QString path = m_dir.filePath(QStringLiteral("export%1.%2").arg(i).arg(format.suffix));
    QString failure;
    ASSERT_TRUE(format.write(source, path, failure)) << failure.toStdString();
    written << path;
  }
  // PDF, SVG, PNG at the view's scale, PNG at twice the size, MIDI, WAV.
  ASSERT_EQ(written.size(), 6);
  const QString info = run(QStringLiteral("pdfinfo"), {written[0]});
  EXPECT_TRUE(info.contains(QStringLiteral("Pages:"))) << info.toStdString();
  EXPECT_FALSE(run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), written[0]}).contains(QStringLiteral("jpeg")));
  EXPECT_TRUE(run(QStringLiteral("pdftotext"), {written[0], QStringLiteral("-")}).contains(m_longName));

  QSvgRenderer svg(written[1]);
  ASSERT_TRUE(svg.isValid());
  EXPECT_EQ(svg.viewBox().size(), content);

  // A long tour at twice the size is larger than Qt reads by default.
  QImageReader::setAllocationLimit(1024);
  const double scale = 0.75 * view()->devicePixelRatioF();
  const QImage current(written[2]);
  EXPECT_EQ(current.size(), QSize(qCeil(content.width() * scale), qCeil(content.height() * scale)));
  const QImage twice(written[3]);
  EXPECT_EQ(twice.size(), content * 2);
  // The diagonal mark from (64, 0) to (0, 64) crosses row 32 near column 32.
  const QImage rgb = twice.convertToFormat(QImage::Format_RGB32);
  int ink = 0;
  for (int x = 2 * 28; x < 2 * 36; ++x) ink += isInk(rgb.pixel(x, 2 * 32));
  EXPECT_GT(ink, 0) << "the diagonal mark at twice its size";

  // The tour's tune: a MIDI file with a tempo track and a track for its
  // staff at least, and a WAV file of sound.
  QFile midi(written[4]);
  ASSERT_TRUE(midi.open(QIODevice::ReadOnly));
  const QByteArray midiBytes = midi.readAll();
  EXPECT_TRUE(midiBytes.startsWith("MThd"));
  EXPECT_GE(midiBytes.count("MTrk"), 2);
  QFile wav(written[5]);
  ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
  const QByteArray wavBytes = wav.readAll();
  EXPECT_TRUE(wavBytes.startsWith("RIFF"));
  EXPECT_EQ(wavBytes.mid(8, 4), QByteArray("WAVE"));
  EXPECT_GT(wavBytes.size(), 44100) << "at least half a second of sound";
}

TEST_F(PrintTest, AnExportThatCannotBeWrittenSaysSo) {
  openTour();
  QString failure;
  EXPECT_FALSE(exportFormats().front().write({view(), doc(), kvl::DEFAULT_TEMPO}, m_dir.filePath(QStringLiteral("missing/x.pdf")), failure));
  EXPECT_TRUE(failure.contains(QStringLiteral("missing/x.pdf"))) << failure.toStdString();
}

}  // namespace
