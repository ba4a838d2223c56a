// Printing the view page by page: each slice of the layout is painted by
// paintContents, clipped to its rows; continuation strips get a mark in
// their gutter; every page ends with a footer.
#include "app/print_document.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/quenbel_view.h"

namespace {

// Page units are screen pixels; at 600 dpi one unit is 600 / 96 = 6.25 printer dots.
constexpr double SCREEN_DPI = 96.0;
// Page units (screen pixels) below the body for the footer.
constexpr int FOOTER_HEIGHT = 28;
const QColor MARK_COLOUR(120, 120, 120);

QFont footerFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  return font;
}

// A continuation strip's mark: a grey bar down its gutter with an arrow at
// the top, so a reader sees the rows above go on here.
void paintContinuationMark(QPainter& painter, const QRect& strip) {
  painter.save();
  painter.setPen(QPen(MARK_COLOUR, 2));
  // The bar runs down the middle of the gutter; the arrow is right-aligned in the top 16 units of
  // the same gutter.
  const int x = CONTINUATION_GUTTER / 2;
  painter.drawLine(x, strip.top() + 2, x, strip.bottom() - 2);
  painter.setFont(footerFont());
  painter.drawText(QRect(0, strip.top(), CONTINUATION_GUTTER - 4, 16), Qt::AlignRight | Qt::AlignTop,
                   QStringLiteral("→"));
  painter.restore();
}

void paintFooter(QPainter& painter, const QSize& body, const QString& fileName, int page, int pages) {
  painter.save();
  // A width of 0 is a cosmetic pen, so the rule is one device pixel thick at any scale.
  painter.setPen(QPen(MARK_COLOUR, 0));
  painter.drawLine(0, body.height() + 6, body.width(), body.height() + 6);
  painter.setPen(Qt::black);
  painter.setFont(footerFont());
  // The text line starts 10 units below the body and is FOOTER_HEIGHT - 10 = 18 units high; the
  // name goes left and "page / pages" goes right.
  const QRect line(0, body.height() + 10, body.width(), FOOTER_HEIGHT - 10);
  painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, fileName);
  painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 / %2").arg(page).arg(pages));
  painter.restore();
}

}  // namespace

void printView(QPrinter* printer, CQuenbelView* view, const QString& fileName, PrintFit fit) {
  QPainter painter(printer);
  // The logo and pictures go in as they are, never as JPEG.
  painter.setRenderHint(QPainter::LosslessImageRendering);
  const double dots = printer->resolution() / SCREEN_DPI;
  const QRect paper = printer->pageLayout().paintRectPixels(printer->resolution());
  // A 600 dpi paint rect 4800 dots wide gives a body 768 units wide; the footer's 28 units come
  // off the height.
  const QSize body(static_cast<int>(paper.width() / dots), static_cast<int>(paper.height() / dots) - FOOTER_HEIGHT);
  const PrintLayout layout = layOutPages(view->printContent(), body, fit);
  const QString name = fileName.isEmpty() ? QString() : QFileInfo(fileName).fileName();
  const int pages = static_cast<int>(layout.pages.size());
  for (int index = 0; index < pages; ++index) {
    // The painter opened the first page, so a new page is asked for only before the second and
    // later ones.
    if (index > 0) printer->newPage();
    painter.save();
    painter.scale(dots, dots);
    for (const PrintSlice& slice : layout.pages[index].slices) {
      // Only the continuation mark uses this rectangle: the slice's size after the layout's scale,
      // placed at its target.
      const QRect placed(slice.target, (QSizeF(slice.source.size()) * layout.scale).toSize());
      if (slice.continuation) paintContinuationMark(painter, placed);
      painter.save();
      // Move to the target, scale, then shift so the source's top-left lands there; the clip is in
      // content coordinates, so neighbouring rows and columns do not bleed into the slice.
      painter.translate(slice.target);
      painter.scale(layout.scale, layout.scale);
      painter.translate(-slice.source.topLeft());
      painter.setClipRect(slice.source);
      view->paintContents(painter, slice.source);
      painter.restore();
    }
    paintFooter(painter, body, name, index + 1, pages);
    painter.restore();
  }
}

QWidget* createPrintOptions(PrintFit& fit) {
  auto* page = new QWidget;
  page->setWindowTitle(QStringLiteral("ﾚｲｱｳﾄ"));
  auto* fitWidth = new QRadioButton(QStringLiteral("ﾍﾟｰｼﾞの幅に合わせて縮小する"), page);
  auto* wrapRows = new QRadioButton(QStringLiteral("長い行を次の行に折り返す"), page);
  fitWidth->setChecked(fit == PrintFit::FitWidth);
  wrapRows->setChecked(fit == PrintFit::WrapRows);
  // The buttons are exclusive, so the one turned off also signals; only the one turned on writes.
  // fit is held by reference and must outlive the page.
  QObject::connect(fitWidth, &QRadioButton::toggled, page, [&fit](bool on) { if (on) fit = PrintFit::FitWidth; });
  QObject::connect(wrapRows, &QRadioButton::toggled, page, [&fit](bool on) { if (on) fit = PrintFit::WrapRows; });
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(fitWidth);
  layout->addWidget(wrapRows);
  layout->addStretch();
  return page;
}

void addPreviewOptions(QPrintPreviewDialog& preview, PrintFit& fit) {
  auto* bar = preview.findChild<QToolBar*>();
  auto* shown = preview.findChild<QPrintPreviewWidget*>();
  // Without the preview's own toolbar and widget, no choice is added.
  if (!bar || !shown) return;
  auto* choice = new QComboBox(bar);
  choice->addItems({QStringLiteral("幅に合わせる"), QStringLiteral("折り返す")});
  choice->setCurrentIndex(fit == PrintFit::FitWidth ? 0 : 1);
  QObject::connect(choice, &QComboBox::currentIndexChanged, shown, [&fit, shown](int index) {
    fit = index == 0 ? PrintFit::FitWidth : PrintFit::WrapRows;
    // updatePreview asks for paintRequested again, so the pages are laid out anew with the new
    // fit.
    shown->updatePreview();
  });
  bar->addSeparator();
  bar->addWidget(choice);
}
