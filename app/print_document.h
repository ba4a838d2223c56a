// Printing and its preview: the view's own paint code laid onto pages by
// the print layout, with the program file's name and the page number in a
// footer, and the print dialog's choice between fitting and wrapping.
#pragma once

#include <QString>

#include "app/print_layout.h"

class CQuenbelView;
class QPrinter;
class QPrintPreviewDialog;
class QWidget;

// Paints the console and the drawing onto the printer's pages.
void printView(QPrinter* printer, CQuenbelView* view, const QString& fileName, PrintFit fit);

// The print dialog's page of layout options; the choice is written to `fit`
// as the user makes it.
QWidget* createPrintOptions(PrintFit& fit);

// Puts the same choice on a print preview's toolbar; the preview is painted
// again when it changes.
void addPreviewOptions(QPrintPreviewDialog& preview, PrintFit& fit);
