// Where the console and the drawing fall on printed pages: breaks between
// rows that cut no drawing, and either a scale that fits the widest row to
// the page or long rows wrapped onto marked continuation strips. Pure
// arithmetic on rectangles, so that tests can check it without a printer.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

enum class PrintFit {
  FitWidth,  // the page shows everything across, scaled down when needed
  WrapRows,  // full size; what passes the right edge continues below
};

// One piece of the content placed on a page.
struct PrintSlice {
  QRect source;       // content coordinates
  QPoint target;      // top-left on the page's body, in page units
  bool continuation;  // the right-hand part of the rows of the slice above
};

struct PrintPage {
  std::vector<PrintSlice> slices;
};

struct PrintLayout {
  double scale = 1.0;  // page units per content pixel
  std::vector<PrintPage> pages;
};

// What the layout needs to know of the content.
struct PrintContent {
  QSize size;                 // everything the view paints
  int rowPitch;               // console rows start at multiples of it
  int columnWidth;            // one character of the console font
  int textLeft;               // where the console text starts in a row
  std::vector<QRect> blocks;  // console rows and drawing items: breaks avoid cutting them
};

// Width a continuation strip leaves at its left for its mark.
constexpr int CONTINUATION_GUTTER = 24;

// Lays the content out on pages whose body is `body` page units (screen
// pixels of 1/96 inch) large. Every page break falls on a row's edge that
// no block crosses, when there is one on the page; only a block taller
// than the page is cut.
PrintLayout layOutPages(const PrintContent& content, QSize body, PrintFit fit);
